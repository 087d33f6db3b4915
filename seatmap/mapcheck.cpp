/*
 * Checks a seat map held in a SlotModel (slots 1 to LastHotspotIndex) and reports Findings:
 * duplicate numbers, overlapping seats, seats outside the picture, seats without numbers, and sold
 * tickets whose seat number is gone from the map. checkMap runs these checks in a fixed order and
 * then fills in each finding's seat number. The StoredNumbers/StoredLayout helpers turn rows read
 * by idx into numbers by slot, using the layout of the last save to tell how idx relates to slot.
 * goneNumbers and strandedTickets compare those stored numbers with the current map, and
 * strandedFindings and strandQuestion turn the result into text.
 */
#include "seatmap/mapcheck.h"

#include "core/seatedges.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace kr
{

namespace
{

QString quoted(const QString& number)
{
    return QLatin1Char('\'') + number + QLatin1Char('\'');
}

// How a seat is named in a finding: its number, or its slot when it has none.
QString seatName(const SlotModel& model, int slot)
{
    const QString number = model.seat(slot).nomor;
    if (number.trimmed().isEmpty())
        return QStringLiteral("Kursi Di Slot ") + QString::number(slot);
    return QStringLiteral("Kursi ") + quoted(number);
}

// A seat's rectangle with its edges in order (a stored seat may have them reversed).
struct Box {
    double left, top, right, bottom;
};

Box boxOf(const Seat& s)
{
    const double x1 = s.Left;
    // The sums are done in double. Example: Left 100 with Width -40 gives left 60 and right 100.
    const double x2 = static_cast<double>(s.Left) + s.Width;
    const double y1 = s.Top;
    const double y2 = static_cast<double>(s.Top) + s.Height;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Example: boxes spanning x 0 to 100 and x 100 to 200 share only x = 100, so the result is false.
bool overlap(const Box& a, const Box& b)
{
    // Edges that only touch (a row laid without a gap) are not an overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // Works on its own copy, which nth_element only partly reorders. For an even count it returns
    // the upper of the two middle values ({1,2,3,4} gives 3); an empty list gives 0.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

StoredNumbers storedNumbersOf(const SlotModel& model)
{
    // There is one entry per slot from 0 to LastHotspotIndex. Entry 0 and slots without a seat
    // stay null, and numbers are copied untrimmed, unlike in the rows variant.
    StoredNumbers stored(static_cast<size_t>(model.LastHotspotIndex) + 1);
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            stored[static_cast<size_t>(i)] = model.seat(i).nomor;
    }
    return stored;
}

StoredNumbers storedNumbersOf(const std::vector<SeatRow>& rows)
{
    // A row read is a slot of its idx, seat shown or not: a save writes only the seats shown, so the
    // number of a row that made none is gone after it. A later row of one idx wins, as in loading.
    StoredNumbers stored;
    // Rows come in idx order: the last names the highest slot.
    if (!rows.empty())
        stored.reserve(static_cast<size_t>(std::clamp(rows.back().idx, 0, MaxSlot)) + 1);
    // putStoredNumber drops rows outside 1..MaxSlot and grows the vector for any idx beyond the
    // reservation.
    for (const SeatRow& row : rows)
        putStoredNumber(&stored, row.idx, row.nomor);
    return stored;
}

void putStoredNumber(StoredNumbers* stored, int idx, const QString& nomor)
{
    // idx 0 and out-of-range idx are ignored. The vector grows to reach idx, filling any gap with
    // null strings, and the number is stored trimmed.
    if (idx < 1 || idx > MaxSlot)
        return;
    if (static_cast<size_t>(idx) >= stored->size())
        stored->resize(static_cast<size_t>(idx) + 1);
    (*stored)[static_cast<size_t>(idx)] = nomor.trimmed();
}

StoredLayout storedLayoutOf(const std::vector<SeatRow>& rows)
{
    StoredLayout layout;
    layout.byIdx = storedNumbersOf(rows);
    // Rows read back stay where they lie, so idx i is in slot i.
    layout.slotOfIdx.resize(layout.byIdx.size());
    for (size_t i = 0; i < layout.slotOfIdx.size(); ++i)
        layout.slotOfIdx[i] = static_cast<int>(i);
    return layout;
}

StoredLayout storedLayoutOf(const SlotModel& model)
{
    // The save numbers the seats 1, 2, 3 ... in slot order.
    StoredLayout layout;
    // Example: seats in slots 2 and 5 give byIdx {null, n2, n5} and slotOfIdx {0, 2, 5}. Entry 0
    // is a placeholder so that idx values index both vectors directly.
    layout.byIdx.reserve(static_cast<size_t>(model.seatCount()) + 1);
    layout.slotOfIdx.reserve(static_cast<size_t>(model.seatCount()) + 1);
    layout.byIdx.push_back(QString());
    layout.slotOfIdx.push_back(0);
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        layout.byIdx.push_back(model.seat(i).nomor.trimmed());
        layout.slotOfIdx.push_back(i);
    }
    return layout;
}

StoredNumbers storedNumbersNow(const std::vector<SeatRow>& rows, const StoredLayout& last)
{
    return storedNumbersNow(storedNumbersOf(rows), last);
}

namespace
{
// Whether two sets of stored numbers by idx are the same; a null and an empty text are one: no
// number stored in that idx.
bool sameNumbers(const StoredNumbers& a, const StoredNumbers& b)
{
    const size_t n = std::max(a.size(), b.size());
    // Entry 0 is skipped. Entries past the end of the shorter vector count as null, so vectors of
    // different lengths can still match.
    for (size_t i = 1; i < n; ++i) {
        const QString x = i < a.size() ? a[i] : QString();
        const QString y = i < b.size() ? b[i] : QString();
        if (x.isEmpty() != y.isEmpty() || x != y)
            return false;
    }
    return true;
}
} // namespace

bool storedInPlace(const StoredNumbers& byIdx, const StoredLayout& last)
{
    // In place means at least one idx, a layout covering every idx, the same numbers, and each idx
    // i sitting in slot i.
    if (byIdx.size() <= 1 || last.slotOfIdx.size() < byIdx.size() || !sameNumbers(byIdx, last.byIdx))
        return false;
    for (size_t i = 1; i < byIdx.size(); ++i) {
        if (last.slotOfIdx[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

StoredNumbers storedNumbersNow(StoredNumbers byIdx, const StoredLayout& last)
{
    // In that case numbers by idx are already numbers by slot; only the placeholder entry is
    // cleared.
    if (storedInPlace(byIdx, last)) {
        byIdx[0] = QString();
        return byIdx;
    }
    // Numbers that differ from the last save's layout, or a layout too short for them, are
    // returned unchanged, each idx taken as its slot.
    if (!sameNumbers(byIdx, last.byIdx) || last.slotOfIdx.size() < byIdx.size())
        return byIdx;
    StoredNumbers bySlot;
    if (byIdx.size() <= 1)
        return bySlot;
    const auto lastIdx = last.slotOfIdx.begin() + static_cast<std::ptrdiff_t>(byIdx.size());
    // Sized for the highest slot among the idx entries in use.
    bySlot.reserve(static_cast<size_t>(std::max(0, *std::max_element(last.slotOfIdx.begin() + 1, lastIdx))) +
                   1);
    // Example: slotOfIdx {0, 2, 5} and byIdx {null, A1, A2} give a bySlot of size 6, with A1 in
    // slot 2 and A2 in slot 5. Entries mapped to a slot below 1 are dropped.
    for (size_t i = 1; i < byIdx.size(); ++i) {
        const int slot = last.slotOfIdx[i];
        if (slot < 1)
            continue;
        if (static_cast<size_t>(slot) >= bySlot.size())
            bySlot.resize(static_cast<size_t>(slot) + 1);
        bySlot[static_cast<size_t>(slot)] = byIdx[i];
    }
    return bySlot;
}

std::vector<Finding> storedSeatsNotShown(const std::vector<SeatRow>& rows)
{
    std::vector<Finding> found;
    // Edges are widened to qint64 for storedSeatShown; a missing edge stays missing.
    const auto edge = [](const std::optional<int>& e) -> std::optional<qint64> {
        if (!e)
            return std::nullopt;
        return *e;
    };
    const auto shownEdge = [](const std::optional<int>& e) {
        return e ? QString::number(*e) : QStringLiteral("kosong");
    };
    for (const SeatRow& row : rows) {
        // idx 0 places the template, which is no seat.
        if (row.idx == 0)
            continue;
        // A row whose idx is out of slot range is reported even when its edges alone would be
        // shown.
        const bool slotOk = row.idx >= 1 && row.idx <= MaxSlot;
        if (slotOk && seatedges::storedSeatShown(edge(row.x1), edge(row.y1), edge(row.x2), edge(row.y2)))
            continue;
        const QString number = row.nomor.trimmed();
        // The finding lists no slot because the seat is not on the map. Its text gives the number,
        // the idx and all four edges, with a fixed word for a missing edge.
        found.push_back({FindingKind::NotShown,
                         {},
                         (number.isEmpty() ? QStringLiteral("Kursi Tanpa Nomor")
                                           : QStringLiteral("Kursi ") + quoted(number)) +
                             QStringLiteral(" (idx ") + QString::number(row.idx) + QStringLiteral(", ") +
                             shownEdge(row.x1) + QLatin1Char(',') + shownEdge(row.y1) + QLatin1Char(',') +
                             shownEdge(row.x2) + QLatin1Char(',') + shownEdge(row.y2) +
                             QStringLiteral(") Tersimpan Tetapi Tidak Tampil; Simpan Akan Menghapusnya"),
                         QString()});
    }
    return found;
}

namespace
{
QString ticketKey(const SoldTicket& t)
{
    // Newlines separate the ticket, its trimmed seat and its show moment, so the three together
    // form one key.
    return t.ticket + QLatin1Char('\n') + t.seat.trimmed() + QLatin1Char('\n') + showMoment(t);
}
} // namespace

bool strandingCovered(const std::vector<StrandedTicket>& now, const std::vector<StrandedTicket>& accepted)
{
    // True when every ticket stranded now was already among the accepted ones. An empty list is
    // always covered, and accepted may hold extra tickets.
    QSet<QString> keys;
    keys.reserve(static_cast<qsizetype>(accepted.size()));
    for (const StrandedTicket& t : accepted)
        keys.insert(ticketKey(t.sold));
    return std::all_of(now.begin(), now.end(),
                       [&keys](const StrandedTicket& t) { return keys.contains(ticketKey(t.sold)); });
}

int slotOfFinding(const SlotModel& model, const Finding& finding)
{
    // Findings that list no slot, such as not-shown or removed seats, map to slot 0.
    if (finding.seats.isEmpty())
        return 0;
    const int slot = finding.seats.first();
    // The number is compared exactly, untrimmed, just as checkMap copies seatNumber from the
    // model.
    if (slot >= 1 && model.hasSeat(slot) && model.seat(slot).nomor == finding.seatNumber)
        return slot;
    // The slot holds another seat now, or none: the seat is the one that carries its number, if one
    // alone does.
    int found = 0;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i) || model.seat(i).nomor != finding.seatNumber)
            continue;
        // A second seat carrying the number makes the match ambiguous, which gives 0.
        if (found != 0)
            return 0;
        found = i;
    }
    return found;
}

std::vector<Finding> duplicateNumbers(const SlotModel& model)
{
    // QHash has no stable order, so order keeps the numbers as first met in slot order. Each
    // finding lists its slots in ascending order. Blank numbers are skipped here, since
    // emptyNumbers reports them.
    QHash<QString, QList<int>> slotsOf;
    QStringList order;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const QString number = model.seat(i).nomor.trimmed();
        if (number.isEmpty())
            continue;
        QList<int>& seats = slotsOf[number];
        if (seats.isEmpty())
            order.append(number);
        seats.append(i);
    }
    std::vector<Finding> found;
    for (const QString& number : order) {
        const QList<int>& seats = slotsOf.value(number);
        if (seats.size() < 2)
            continue;
        found.push_back({FindingKind::DuplicateNumber, seats,
                         QStringLiteral("Nomor Kursi ") + quoted(number) + QStringLiteral(" Dipakai ") +
                             QString::number(seats.size()) + QStringLiteral(" Kursi"),
                         QString()});
    }
    return found;
}

std::vector<Finding> overlappingSeats(const SlotModel& model)
{
    struct Entry {
        int slot;
        Box box;
    };
    std::vector<Entry> seats;
    seats.reserve(static_cast<size_t>(model.seatCount()));
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            seats.push_back({i, boxOf(model.seat(i))});
    }
    std::vector<Finding> found;
    if (seats.size() < 2)
        return found;

    // A grid over the seats' extent with cells about one seat large (never more than 256 by 256):
    // each seat is compared only with the seats of the cells it covers.
    Box extent = seats.front().box;
    std::vector<double> widths;
    std::vector<double> heights;
    widths.reserve(seats.size());
    heights.reserve(seats.size());
    for (const Entry& e : seats) {
        extent.left = std::min(extent.left, e.box.left);
        extent.top = std::min(extent.top, e.box.top);
        extent.right = std::max(extent.right, e.box.right);
        extent.bottom = std::max(extent.bottom, e.box.bottom);
        widths.push_back(e.box.right - e.box.left);
        heights.push_back(e.box.bottom - e.box.top);
    }
    constexpr int MaxCells = 256;
    // Example: seats 200 wide spread over 20000 units give max(200, 78.1, 1) = 200, so there are
    // 101 columns. The two lower bounds cap the grid at 256 per side and keep every cell at least
    // 1 unit wide.
    const double cellWidth = std::max({median(widths), (extent.right - extent.left) / MaxCells, 1.0});
    const double cellHeight = std::max({median(heights), (extent.bottom - extent.top) / MaxCells, 1.0});
    const int columns = std::min(MaxCells, static_cast<int>((extent.right - extent.left) / cellWidth) + 1);
    const int rows = std::min(MaxCells, static_cast<int>((extent.bottom - extent.top) / cellHeight) + 1);
    const auto column = [&](double x) {
        // Clamping puts an edge that lies exactly on the far side of the extent into the last
        // column or row.
        return std::clamp(static_cast<int>((x - extent.left) / cellWidth), 0, columns - 1);
    };
    const auto row = [&](double y) {
        return std::clamp(static_cast<int>((y - extent.top) / cellHeight), 0, rows - 1);
    };
    std::vector<std::vector<int>> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows));

    // Seats in slot order: each is compared with the lower seats already in its cells, and the first
    // it lies over is named.
    for (int k = 0; k < static_cast<int>(seats.size()); ++k) {
        const Entry& e = seats[static_cast<size_t>(k)];
        const int c1 = column(e.box.left);
        const int c2 = column(e.box.right);
        const int r1 = row(e.box.top);
        const int r2 = row(e.box.bottom);
        // Holds the index into seats of the first earlier seat found lying under this one. Once it
        // is found, the search stops, but the seat is still added to every cell it covers so later
        // seats can meet it.
        int under = -1;
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                std::vector<int>& cell =
                    cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
                if (under < 0) {
                    for (int other : cell) {
                        if (overlap(e.box, seats[static_cast<size_t>(other)].box)) {
                            under = other;
                            break;
                        }
                    }
                }
                cell.push_back(k);
            }
        }
        if (under >= 0) {
            const int lower = seats[static_cast<size_t>(under)].slot;
            // The later slot comes first and gives seatNumber in checkMap. Only the first overlap
            // per seat is reported, so each pair is reported at most once.
            found.push_back({FindingKind::Overlap,
                             {e.slot, lower},
                             seatName(model, e.slot) + QStringLiteral(" Menumpuk ") + seatName(model, lower),
                             QString()});
        }
    }
    return found;
}

std::vector<Finding> seatsOutsidePicture(const SlotModel& model, const QSizeF& pictureTwips)
{
    std::vector<Finding> found;
    // QSizeF::isEmpty is true when the width or height is not positive, and then the check is
    // skipped.
    if (pictureTwips.isEmpty())
        return found;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Box b = boxOf(model.seat(i));
        // A seat whose edge lies exactly on the picture's edge counts as inside.
        if (b.left < 0 || b.top < 0 || b.right > pictureTwips.width() || b.bottom > pictureTwips.height())
            found.push_back({FindingKind::OutsidePicture,
                             {i},
                             seatName(model, i) + QStringLiteral(" Di Luar Gambar Denah"),
                             QString()});
    }
    return found;
}

std::vector<Finding> emptyNumbers(const SlotModel& model)
{
    std::vector<Finding> found;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        // A number of only whitespace counts as empty.
        if (model.hasSeat(i) && model.seat(i).nomor.trimmed().isEmpty())
            found.push_back(
                {FindingKind::EmptyNumber,
                 {i},
                 QStringLiteral("Kursi Di Slot ") + QString::number(i) + QStringLiteral(" Tidak Bernomor"),
                 QString()});
    }
    return found;
}

QHash<QString, int> goneNumbers(const SlotModel& model, const StoredNumbers& stored)
{
    // A number its slot still carries is present. The others may be carried by another seat: they are
    // looked for among all the seats, which holds in memory only the numbers that moved (none after a
    // mere move of seats), not every number of a large theater.
    const auto carried = [&model](int slot) {
        // An empty slot carries a null number, so any number stored for it counts as gone from
        // that slot.
        return model.hasSeat(slot) ? model.seat(slot).nomor.trimmed() : QString();
    };
    QHash<QString, int> goneFrom;
    for (size_t slot = 1; slot < stored.size(); ++slot) {
        const QString number = stored[slot].trimmed();
        // A number stored in several slots keeps the first of them.
        if (!number.isEmpty() && carried(static_cast<int>(slot)) != number && !goneFrom.contains(number))
            goneFrom.insert(number, static_cast<int>(slot));
    }
    // Example: slot 3 stored A5 and now carries A6. If no seat carries A5, the result is {A5: 3};
    // if slot 7 now carries A5, it is dropped.
    for (int i = 1; i <= model.LastHotspotIndex && !goneFrom.isEmpty(); ++i) {
        if (model.hasSeat(i))
            goneFrom.remove(carried(i));
    }
    return goneFrom;
}

std::vector<StrandedTicket> strandedTickets(const SlotModel& model, const StoredNumbers& stored,
                                            const std::vector<SoldTicket>& tickets)
{
    std::vector<StrandedTicket> stranded;
    // With no tickets, the scan in goneNumbers is not needed.
    if (tickets.empty())
        return stranded;
    const QHash<QString, int> goneFrom = goneNumbers(model, stored);
    for (const SoldTicket& sold : tickets) {
        const auto it = goneFrom.constFind(sold.seat.trimmed());
        if (it == goneFrom.constEnd())
            continue;
        StrandedTicket t;
        t.sold = sold;
        t.slot = it.value();
        // The slot holds another seat now: it was renumbered; else it was removed.
        t.renumbered = model.hasSeat(t.slot);
        if (t.renumbered)
            t.renumberedTo = model.seat(t.slot).nomor;
        stranded.push_back(std::move(t));
    }
    return stranded;
}

std::vector<Finding> strandedFindings(const std::vector<StrandedTicket>& stranded)
{
    // One finding per seat number, in the order its first ticket came; the earliest show is named.
    struct Group {
        // These point into stranded, which lives until the caller's full expression ends; every
        // text is built before this function returns.
        const StrandedTicket* first = nullptr;
        const StrandedTicket* earliest = nullptr;
        int count = 0;
    };
    QHash<QString, int> index;
    std::vector<Group> groups;
    const auto earlier = [](const SoldTicket& a, const SoldTicket& b) {
        // Dates are compared first, then show times as text.
        return a.showDate != b.showDate ? a.showDate < b.showDate : a.showTime < b.showTime;
    };
    for (const StrandedTicket& t : stranded) {
        const QString number = t.sold.seat.trimmed();
        auto it = index.constFind(number);
        if (it == index.constEnd()) {
            it = index.insert(number, static_cast<int>(groups.size()));
            // A new group starts at count 0 and is counted just below like every other ticket.
            groups.push_back({&t, &t, 0});
        }
        Group& g = groups[static_cast<size_t>(it.value())];
        ++g.count;
        if (earlier(t.sold, g.earliest->sold))
            g.earliest = &t;
    }
    std::vector<Finding> found;
    for (const Group& g : groups) {
        const StrandedTicket& t = *g.first;
        const QString number = t.sold.seat.trimmed();
        Finding f;
        f.kind = FindingKind::StrandedTicket;
        QString what;
        // A removed seat gives no slot, so checkMap leaves seatNumber empty. A renumbered one
        // points at its slot, which now holds the new number.
        if (!t.renumbered) {
            what = QStringLiteral("Kursi ") + quoted(number) + QStringLiteral(" Dihapus");
        } else {
            f.seats = {t.slot};
            what = QStringLiteral("Nomor Kursi ") + quoted(number) + QStringLiteral(" Diganti Menjadi ") +
                   quoted(t.renumberedTo.trimmed());
        }
        // The renumbering is described from the group's first ticket, while the show named is the
        // earliest one.
        f.text = what + QStringLiteral(", Padahal Ada ") + QString::number(g.count) +
                 QStringLiteral(" Tiket Terjual (Pertunjukan ") + showMoment(g.earliest->sold) +
                 (g.count > 1 ? QStringLiteral(" Dan Seterusnya)") : QStringLiteral(")"));
        found.push_back(std::move(f));
    }
    return found;
}

std::vector<Finding> checkMap(const SlotModel& model, const QSizeF& pictureTwips, const StoredNumbers& stored,
                              const std::vector<SoldTicket>& tickets)
{
    // Findings come in this order: duplicates, overlaps, outside the picture, empty numbers,
    // stranded tickets.
    std::vector<Finding> all = duplicateNumbers(model);
    const auto append = [&all](std::vector<Finding>&& more) {
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(overlappingSeats(model));
    append(seatsOutsidePicture(model, pictureTwips));
    append(emptyNumbers(model));
    append(strandedFindings(strandedTickets(model, stored, tickets)));
    for (Finding& f : all) {
        // The untrimmed number of the first slot is copied here; slotOfFinding later uses it to
        // find the seat again after edits.
        if (!f.seats.isEmpty() && model.hasSeat(f.seats.first()))
            f.seatNumber = model.seat(f.seats.first()).nomor;
    }
    return all;
}

QString showMoment(const SoldTicket& ticket)
{
    // The date is written as day-month-year with a four-digit year, followed by a space and the
    // trimmed time.
    return ticket.showDate.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') +
           ticket.showTime.trimmed();
}

QString strandQuestion(int theater, const std::vector<StrandedTicket>& stranded)
{
    constexpr int Lines = 10;
    constexpr int NumbersPerLine = 5;
    // The tickets by seat and show, in the order their first ticket came.
    struct Line {
        const SoldTicket* first = nullptr;
        QStringList tickets;
    };
    std::vector<Line> lines;
    QHash<QString, size_t> lineOf;
    for (const StrandedTicket& t : stranded) {
        // Seat and show moment form the key, so tickets for one seat in two shows make two lines.
        const QString key = t.sold.seat.trimmed() + QLatin1Char('\n') + showMoment(t.sold);
        auto it = lineOf.constFind(key);
        if (it == lineOf.constEnd()) {
            it = lineOf.insert(key, lines.size());
            lines.push_back({&t.sold, {}});
        }
        lines[it.value()].tickets.append(t.sold.ticket);
    }
    QString text = QStringLiteral("Peta Kursi Theater ") + QString::number(theater) +
                   QStringLiteral(" Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya Sudah Terjual:");
    // At most 10 lines are written; the tickets of all later lines are added up in rest.
    const size_t shown = std::min(static_cast<size_t>(Lines), lines.size());
    qsizetype rest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (i >= shown) {
            rest += line.tickets.size();
            continue;
        }
        const qsizetype count = line.tickets.size();
        // Example: a line with 7 tickets lists the first 5 and then the count 2.
        QString numbers = line.tickets.mid(0, NumbersPerLine).join(QStringLiteral(", "));
        if (count > NumbersPerLine)
            numbers += QStringLiteral(" Dan ") + QString::number(count - NumbersPerLine) +
                       QStringLiteral(" Lainnya");
        // Lines are separated by CRLF.
        text += QStringLiteral("\r\nTheater ") + QString::number(theater) + QStringLiteral(", Kursi ") +
                line.first->seat.trimmed() + QStringLiteral(", ") + showMoment(*line.first) +
                QStringLiteral(": ") + QString::number(count) + QStringLiteral(" Tiket (") + numbers +
                QLatin1Char(')');
    }
    if (rest > 0)
        text += QStringLiteral("\r\n... Dan ") + QString::number(rest) + QStringLiteral(" Tiket Lainnya");
    return text + QStringLiteral("\r\nTetap Simpan Data ?");
}

} // namespace kr
