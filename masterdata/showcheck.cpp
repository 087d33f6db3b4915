/*
 * Checks a show's Save in a fixed order and returns the first refusal, or an accepted verdict
 * carrying the values to store. All four boxes must be filled before any is read. Then come the
 * title, the price, the two days and the theater. The stored runs, reached through ShowNeighbours,
 * are checked last, so the store is asked only once everything typed has passed.
 */
#include "masterdata/showcheck.h"

#include "core/schema.h"
#include "masterdata/datecheck.h"
#include "masterdata/entrycheck.h"
#include "masterdata/ticketprice.h"

namespace kr
{

namespace
{

const QString DateFormatHint = QStringLiteral("\rFormat [dd-mm-yyyy]");
const QString StartTooEarly = QStringLiteral("Tanggal Mulai Pertunjukan Harus Lebih Besar atau") +
                              QStringLiteral("\rSama Dengan Tanggal Akhir Pertunjukan Sebelumnya");
const QString EndTooLate = QStringLiteral("Tanggal Akhir Pertunjukan Harus Lebih Kecil atau") +
                           QStringLiteral("\rSama Dengan Tanggal Awal Pertunjukan Berikutnya");

// The verdict it builds keeps accepted false and its stored values at their defaults; callers pass
// select false for an empty box, where there is nothing to select.
ShowVerdict refuse(const QString& message, ShowVerdict::Box focus, bool select)
{
    ShowVerdict v;
    v.message = message;
    v.focus = focus;
    v.select = select;
    return v;
}

} // namespace

ShowVerdict checkShow(const ShowEntry& entry, const QDate& editedFirst, ShowNeighbours& neighbours)
{
    using Box = ShowVerdict::Box;
    // The values are filled in as each check passes, but only the last step sets accepted, so an
    // early return never carries an accepted verdict.
    ShowVerdict accepted;

    // Every box must be filled before any of them is read.
    if (entry.title.isEmpty())
        return refuse(QStringLiteral("Judul Film / Pertunjukan Harus Diisi"), Box::Title, false);
    // The title as stored: not blanks alone, nothing a backup cannot carry.
    accepted.title = entry.title.trimmed();
    // The trimmed title, not the typed one, is what entryRefusal judges for the t_film judul
    // column; a message from it refuses with the title text selected.
    if (const auto refusal = entryRefusal(QStringLiteral("t_film"), QStringLiteral("judul"), accepted.title,
                                          QStringLiteral("Judul Film / Pertunjukan")))
        return refuse(*refusal, Box::Title, true);
    if (entry.price.isEmpty())
        return refuse(QStringLiteral("Harga Tiket Harus Diisi"), Box::Price, false);
    if (entry.first.isEmpty())
        return refuse(QStringLiteral("Tanggal Mulai Pertunjukan Harus Diisi"), Box::First, false);
    if (entry.last.isEmpty())
        return refuse(QStringLiteral("Tanggal Akhir Pertunjukan Harus Diisi"), Box::Last, false);

    // The price: a number, not negative, and within what the column holds.
    switch (checkTicketPrice(entry.price, &accepted.price)) {
    case TicketPriceCheck::NotANumber:
        return refuse(QStringLiteral("Harga Tiket Harus Diisi Angka"), Box::Price, true);
    case TicketPriceCheck::Negative:
        return refuse(QStringLiteral("Harga Tiket Tidak Boleh Negatif"), Box::Price, true);
    case TicketPriceCheck::Valid:
        break;
    }
    // The price reaches its column check only after it has been read as a number of zero or more,
    // so accepted.price is already set here.
    if (const auto refusal = entryRefusal(QStringLiteral("t_film"), QStringLiteral("tiket"), accepted.price,
                                          QStringLiteral("Harga Tiket")))
        return refuse(*refusal, Box::Price, true);

    // The two days: each well formed and in the calendar, the last not before the first.
    const ShowDate first = checkShowDate(entry.first);
    // Only the format errors carry the format hint; a well formed text that is no day in the
    // calendar gets the plain message.
    if (first.result == ShowDate::Result::FormatError)
        return refuse(QStringLiteral("Format Tanggal Mulai Pertunjukan Salah") + DateFormatHint, Box::First,
                      true);
    if (first.result == ShowDate::Result::ValueError)
        return refuse(QStringLiteral("Tanggal Mulai Pertunjukan Salah"), Box::First, true);
    const ShowDate last = checkShowDate(entry.last);
    if (last.result == ShowDate::Result::FormatError)
        return refuse(QStringLiteral("Format Tanggal Akhir Pertunjukan Salah") + DateFormatHint, Box::Last,
                      true);
    if (last.result == ShowDate::Result::ValueError)
        return refuse(QStringLiteral("Tanggal Akhir Pertunjukan Salah"), Box::Last, true);
    // A one-day run passes, since daysTo gives 0; a last day one day before the first gives -1 and
    // refuses.
    if (first.day.daysTo(last.day) < 0)
        return refuse(QStringLiteral("Tanggal Akhir Pertunjukan Harus Lebih Besar") +
                          QStringLiteral("\rDari Tanggal Awal Pertunjukan"),
                      Box::Last, true);
    accepted.first = first.day;
    accepted.last = last.day;

    // Only the four theaters reach the store; the box offers nothing else.
    bool ok = false;
    // A theater text that is no number, or a number isTheater rejects, gives a blank verdict: no
    // message and no focus, which the header describes as saying nothing.
    accepted.theater = entry.theater.trimmed().toInt(&ok);
    if (!ok || !schema::isTheater(accepted.theater))
        return ShowVerdict();

    // A theater runs one show at a time: the run must fit between the stored ones.
    if (!editedFirst.isValid()) {
        const QDate latest = neighbours.latestEnd(accepted.theater);
        if (latest.isValid() && accepted.first < latest)
            return refuse(StartTooEarly, Box::First, true);
    } else {
        // An edited show's neighbours are found around its old first day, not its new dates;
        // either end may touch a neighbour on the same day.
        const QDate previous = neighbours.previousEnd(accepted.theater, editedFirst);
        if (previous.isValid() && accepted.first < previous)
            return refuse(StartTooEarly, Box::First, true);
        const QDate next = neighbours.nextStart(accepted.theater, editedFirst);
        if (next.isValid() && next < accepted.last)
            return refuse(EndTooLate, Box::Last, true);
    }
    accepted.accepted = true;
    return accepted;
}

} // namespace kr
