#pragma once

#include "core/preferencestore.h"

#include <QString>
#include <array>
#include <optional>

namespace kr
{

// The address of a sales computer: four dotted parts, the first 1 to 223, the middle two 0 to 255,
// the last 0 to 254. Each part is plain decimal digits. The text is taken as it is (trim it first).
bool tesip(const QString& address);

// A limit box's number: an optional sign and decimal digits, within 16 bits. False when the text is
// no such number.
bool toWholeNumber(const QString& text, qint16* value);

// What the preferences window holds when Save is clicked.
struct PreferenceInput {
    int chosen = -1; // index of the set option of each colour grid, -1 when none is set
    int sold = -1;
    int other = -1;
    QString mch;
    QString lama;
    QString buka;
    QString tutup;
    std::array<QString, 4> pc;
    std::array<QString, 4> prt;
    bool print = false;
};

// The first check of the save that refuses, or none.
struct PreferenceRefusal {
    bool refused = false;
    int tab = 0;               // 0 "Warna", 1 "Komputer"
    QString focus;             // objectName of the box to correct; empty: the focus stays
    bool select = false;       // the box's whole text is selected too
    bool messageFirst = false; // the message is shown before the tab switches
    QString message;
};

// The checks of the save, in their order. When none refuses, values receives what is written.
PreferenceRefusal checkPreferences(const PreferenceInput& input, PreferenceValues* values);

// The option a stored seat colour sets in its grid: the colour's index, -1 (none set) for a Null
// or a number outside the colour table.
int storedColourOption(const std::optional<qint16>& stored);

} // namespace kr
