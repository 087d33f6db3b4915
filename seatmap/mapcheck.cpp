#include "seatmap/mapcheck.h"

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
    const double x2 = static_cast<double>(s.Left) + s.Width;
    const double y1 = s.Top;
    const double y2 = static_cast<double>(s.Top) + s.Height;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool overlap(const Box& a, const Box& b)
{
    // Edges that only touch (a row laid without a gap) are not an overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

StoredNumbers storedNumbersOf(const SlotModel& model)
{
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
    for (const SeatRow& row : rows) {
        if (row.idx < 1 || row.idx > MaxSlot)
            continue;
        if (static_cast<size_t>(row.idx) >= stored.size())
            stored.resize(static_cast<size_t>(row.idx) + 1);
        stored[static_cast<size_t>(row.idx)] = row.nomor.trimmed();
    }
    return stored;
}

std::vector<Finding> duplicateNumbers(const SlotModel& model)
{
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
                             QString::number(seats.size()) + QStringLiteral(" Kursi")});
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
    const double cellWidth = std::max({median(widths), (extent.right - extent.left) / MaxCells, 1.0});
    const double cellHeight = std::max({median(heights), (extent.bottom - extent.top) / MaxCells, 1.0});
    const int columns = std::min(MaxCells, static_cast<int>((extent.right - extent.left) / cellWidth) + 1);
    const int rows = std::min(MaxCells, static_cast<int>((extent.bottom - extent.top) / cellHeight) + 1);
    const auto column = [&](double x) {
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
            found.push_back(
                {FindingKind::Overlap,
                 {e.slot, lower},
                 seatName(model, e.slot) + QStringLiteral(" Menumpuk ") + seatName(model, lower)});
        }
    }
    return found;
}

std::vector<Finding> seatsOutsidePicture(const SlotModel& model, const QSizeF& pictureTwips)
{
    std::vector<Finding> found;
    if (pictureTwips.isEmpty())
        return found;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Box b = boxOf(model.seat(i));
        if (b.left < 0 || b.top < 0 || b.right > pictureTwips.width() || b.bottom > pictureTwips.height())
            found.push_back({FindingKind::OutsidePicture,
                             {i},
                             seatName(model, i) + QStringLiteral(" Di Luar Gambar Denah")});
    }
    return found;
}

std::vector<Finding> emptyNumbers(const SlotModel& model)
{
    std::vector<Finding> found;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i) && model.seat(i).nomor.trimmed().isEmpty())
            found.push_back(
                {FindingKind::EmptyNumber,
                 {i},
                 QStringLiteral("Kursi Di Slot ") + QString::number(i) + QStringLiteral(" Tidak Bernomor")});
    }
    return found;
}

QHash<QString, int> goneNumbers(const SlotModel& model, const StoredNumbers& stored)
{
    QSet<QString> present;
    present.reserve(model.seatCount());
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            present.insert(model.seat(i).nomor.trimmed());
    }
    QHash<QString, int> goneFrom;
    for (size_t slot = 1; slot < stored.size(); ++slot) {
        const QString number = stored[slot].trimmed();
        if (!number.isEmpty() && !present.contains(number) && !goneFrom.contains(number))
            goneFrom.insert(number, static_cast<int>(slot));
    }
    return goneFrom;
}

std::vector<StrandedTicket> strandedTickets(const SlotModel& model, const StoredNumbers& stored,
                                            const std::vector<SoldTicket>& tickets)
{
    std::vector<StrandedTicket> stranded;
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
        const StrandedTicket* first = nullptr;
        const StrandedTicket* earliest = nullptr;
        int count = 0;
    };
    QHash<QString, int> index;
    std::vector<Group> groups;
    const auto earlier = [](const SoldTicket& a, const SoldTicket& b) {
        return a.showDate != b.showDate ? a.showDate < b.showDate : a.showTime < b.showTime;
    };
    for (const StrandedTicket& t : stranded) {
        const QString number = t.sold.seat.trimmed();
        auto it = index.constFind(number);
        if (it == index.constEnd()) {
            it = index.insert(number, static_cast<int>(groups.size()));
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
        if (!t.renumbered) {
            what = QStringLiteral("Kursi ") + quoted(number) + QStringLiteral(" Dihapus");
        } else {
            f.seats = {t.slot};
            what = QStringLiteral("Nomor Kursi ") + quoted(number) + QStringLiteral(" Diganti Menjadi ") +
                   quoted(t.renumberedTo.trimmed());
        }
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
    std::vector<Finding> all = duplicateNumbers(model);
    const auto append = [&all](std::vector<Finding>&& more) {
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(overlappingSeats(model));
    append(seatsOutsidePicture(model, pictureTwips));
    append(emptyNumbers(model));
    append(strandedFindings(strandedTickets(model, stored, tickets)));
    return all;
}

QString showMoment(const SoldTicket& ticket)
{
    return ticket.showDate.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') +
           ticket.showTime.trimmed();
}

QString strandQuestion(int theater, const std::vector<StrandedTicket>& stranded)
{
    constexpr int Named = 10;
    QString text = QStringLiteral("Peta Kursi Theater ") + QString::number(theater) +
                   QStringLiteral(" Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya Sudah Terjual:");
    const int shown = std::min(Named, static_cast<int>(stranded.size()));
    for (int i = 0; i < shown; ++i) {
        const SoldTicket& sold = stranded[static_cast<size_t>(i)].sold;
        text += QStringLiteral("\r\nTheater ") + QString::number(theater) + QStringLiteral(", Kursi ") +
                sold.seat.trimmed() + QStringLiteral(", ") + showMoment(sold);
    }
    const int rest = static_cast<int>(stranded.size()) - shown;
    if (rest > 0)
        text += QStringLiteral("\r\n... Dan ") + QString::number(rest) + QStringLiteral(" Tiket Lainnya");
    return text + QStringLiteral("\r\nTetap Simpan Data ?");
}

} // namespace kr
