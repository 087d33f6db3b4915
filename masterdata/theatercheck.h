#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kr
{

// What the theater window holds when Save is clicked, as typed.
struct TheaterEntry {
    QString layout;           // the layout box's text
    bool layoutFound = false; // the trimmed layout path names a regular file
    std::array<QString, 8> times;
};

// The verdict on a theater's save. A refusal names the box to correct (time: which of the eight
// time boxes, 0 for the first); select: its whole text is selected as well.
struct TheaterVerdict {
    enum class Box { None, Layout, Time };
    bool accepted = false;
    QString message;
    Box focus = Box::None;
    int time = 0;
    bool select = false;
    // The time boxes the check reached and wrote in their normal form (see tesjam), with that form;
    // the window shows it whether the save goes on or not.
    std::array<std::optional<QString>, 8> normalised;
};

// True when the layout box and every time box hold nothing but blanks: Save and Delete do nothing.
bool theaterEntryBlank(const TheaterEntry& entry);

// The checks of a theater's save, in their order: the layout path given, fit for its column, a
// BMP, JPG or GIF file that exists; then the show times from the first: the first one given, each
// one a time of day, no time after a gap, and each later than the one before.
TheaterVerdict checkTheater(const TheaterEntry& entry);

} // namespace kr
