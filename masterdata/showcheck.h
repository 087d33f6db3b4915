#pragma once

#include <QDate>
#include <QString>

namespace kr
{

// What the show window holds when Save is clicked, as typed.
struct ShowEntry {
    QString theater; // the theater box's text
    QString title;
    QString price;
    QString first; // "dd-mm-yyyy"
    QString last;
};

// The runs already stored that a show must fit between. The show window asks the show store; the
// rule's tests answer from a table.
class ShowNeighbours
{
public:
    virtual ~ShowNeighbours() = default;
    // The last day of the theater's latest run; invalid when it has none.
    virtual QDate latestEnd(int theater) = 0;
    // The last day of the theater's runs that start before first; invalid when there is none.
    virtual QDate previousEnd(int theater, const QDate& first) = 0;
    // The first day of the theater's earliest run that starts after first; invalid when there is none.
    virtual QDate nextStart(int theater, const QDate& first) = 0;
};

// The verdict on a show. When accepted, the values are what is stored; when refused with a
// message, focus names the box to correct (whose text is then selected where select is true).
// A refusal without a message is a theater box that holds no theater: nothing is said.
struct ShowVerdict {
    enum class Box { None, Title, Price, First, Last };
    bool accepted = false;
    QString message;
    Box focus = Box::None;
    bool select = false;

    int theater = 0;
    QString title; // trimmed
    double price = 0;
    QDate first;
    QDate last;
};

// The checks of a show's save, in their order: the title, the price, the two days as typed and in
// order, then the stored runs. A new show (editedFirst invalid) starts no earlier than the theater's
// latest run ends. An edited show, found by the first day it had (editedFirst), starts no earlier
// than the runs before it end and ends no later than the next one starts. Only the neighbours a
// check needs are asked, in that order. Store failures leave as AppError.
ShowVerdict checkShow(const ShowEntry& entry, const QDate& editedFirst, ShowNeighbours& neighbours);

} // namespace kr
