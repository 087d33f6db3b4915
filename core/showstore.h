#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kr
{

// The shows of the theaters with their ticket prices (t_film). Every function runs on the shared
// connection and throws AppError when the database fails.
namespace showstore
{

// A show as stored. number is the show's number (nofilm), Null for a show stored without one.
struct Show {
    int theater = 0;
    QString title;
    double price = 0;
    QDate first;
    QDate last;
    QDateTime changed;
    QVariant number;
};

// What finds one show: its theater and first day, and its number where it has one (two one-day runs
// of a theater may share their day).
struct ShowKey {
    int theater = 0;
    QDate first;
    QVariant number; // Null: the show has no number
};

// What the show window writes.
struct ShowValues {
    int theater = 0;
    QString title;
    double price = 0;
    QDate first;
    QDate last;
    QDateTime stamp;
};

// Every show, by theater and first day.
std::vector<Show> readShows();
// One show; when several rows fit the key the last one read counts. nullopt when none does.
std::optional<Show> readShow(const ShowKey& key);

// The last day of the theater's latest run; invalid when the theater has no show.
QDate latestEnd(int theater);
// The last day of the runs that start before first; invalid when there is none.
QDate previousEnd(int theater, const QDate& first);
// The first day of the earliest run that starts after first; invalid when there is none.
QDate nextStart(int theater, const QDate& first);

// Adds a show under the next free number (one above the highest, 1 in an empty table). The number
// is taken and the row added in one transaction. Answers the number.
int addShow(const ShowValues& values);
// Replaces the show the key finds by the values; it keeps its number. The old row goes only
// together with the new one taking its place.
void replaceShow(const ShowKey& key, const ShowValues& values);
// Whether sales, sales journal or a theater's current show refer to the show number.
bool showInUse(const QVariant& number);
// Removes the show the key finds.
void deleteShow(const ShowKey& key);

} // namespace showstore

} // namespace kr
