#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kr
{

// The theaters (t_studio): the layout picture and the show times of each. Every
// function runs on the shared connection and throws AppError when the database fails.
namespace theaterstore
{

// A theater as the theater window shows it: texts trimmed, a Null text empty.
struct Theater {
    QString layout;
    std::array<QString, 8> times; // jam1 ... jam8
    QDateTime changed;
    // What the sales program keeps in the row (its current show); a save writes them back as read.
    QVariant showdate;
    QVariant showtime;
    QVariant nofilm;
};

// What the theater window writes for a theater.
struct TheaterValues {
    QString layout;
    std::array<QString, 8> times; // trimmed; jam2 ... jam8 are written only when not empty
    QDateTime stamp;
    QVariant showdate;
    QVariant showtime;
    QVariant nofilm;
    QByteArray picture;
};

// A theater's layout picture, as the main window writes it to its layout files.
struct TheaterPicture {
    int theater = 0;
    QString layout; // trimmed
    QByteArray picture;
};

// The number of the first stored theater as the row holds it (trimmed text); empty when none is stored.
QString firstTheater();
// A theater's row; when several carry the number the last one read counts. nullopt when none does.
std::optional<Theater> readTheater(int theater);
// Writes a theater's row. Whatever row the theater has goes first, in the same transaction as the
// new one arriving: a failure leaves the old row in place, and a row another console stored since
// this one looked is replaced rather than joined by a second.
void writeTheater(int theater, const TheaterValues& values);
// Whether sales of the theater are stored.
bool hasSales(int theater);
// Removes the theater's row.
void deleteTheater(int theater);
// Hands take the layout picture of every stored theater numbered 1 to 4, one at a time in the order
// the database hands them, so that only one picture is held at once. An exception from take ends
// the reading and goes on to the caller.
void eachPicture(const std::function<void(const TheaterPicture&)>& take);

} // namespace theaterstore

} // namespace kr
