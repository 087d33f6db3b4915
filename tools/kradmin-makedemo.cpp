// kradmin-makedemo FOLDER: makes the demonstration cinema's backup set (FOLDER/demo.dat and its
// picture files demo.gb1 ... demo.gb4). It draws four floor plans, lays seats over them, adds
// shows, operators, preferences and eight weeks of sales to an empty database, and writes the set with the
// console's own backup. Run through demo/make-demo.sh; the set it makes is kept in the repository.
#include "app/startup.h"
#include "backup/setwriter.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/db.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace kr;

namespace
{

// Seat corners are stored as pixel × 15; for example a seat at x = 60 pixels is stored as x1 =
// 900.
constexpr int Twips = 15; // per pixel

// 256 colours: the picture's own when it has no more, else Qt's choice.
QImage indexed(const QImage& source)
{
    // Works from 32-bit RGB, so each pixel is one QRgb value that can be compared directly.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> colours;
    // The scan stops as soon as 257 colours are found. At 256 the test still lets one more in, and
    // 257 is the sign that the picture has more colours than a palette can hold.
    for (int y = 0; y < rgb.height() && colours.size() <= 256; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (!colours.contains(line[x]) && colours.size() <= 256)
                colours.append(line[x]);
        }
    }
    if (colours.size() <= 256)
        return rgb.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
    // With more than 256 colours, Qt picks the 256-entry palette itself.
    return rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// ---- A small GIF writer (Qt reads GIF but does not write it): 256 colours, LZW.
QByteArray encodeGif(const QImage& source)
{
    const QImage image = indexed(source);
    // The table is padded with black up to exactly 256 entries, because the header flag below
    // announces a table of 256 colours.
    QList<QRgb> colours = image.colorTable();
    colours.resize(256, qRgb(0, 0, 0));
    const int w = image.width(), h = image.height();

    // The GIF89a header and the logical screen size, written with 16-bit little-endian numbers as
    // the GIF format requires.
    QByteArray out("GIF89a");
    auto put16 = [&out](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(w);
    put16(h);
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries
    // Background colour index 0 and no pixel aspect ratio.
    out.append('\0');
    out.append('\0');
    // Three bytes, red, green and blue, for each of the 256 entries.
    for (QRgb c : colours) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    // The image descriptor starts: position 0,0, full width and height, then a flags byte of 0,
    // meaning no local colour table and no interlacing.
    out.append(static_cast<char>(0x2C));
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    out.append('\0');
    out.append(static_cast<char>(8)); // LZW minimum code size

    // With 8-bit pixels, codes 0–255 are the pixels themselves, 256 is the clear code and 257 the
    // end code, so the first free code is 258.
    const int clear = 256, end = 257;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0, codeSize = 9, next = 258;
    // Packs each code least-significant bit first into a bit accumulator and moves out whole
    // bytes. At most 7 bits wait plus a 12-bit code, so 32 bits are enough.
    auto emitCode = [&](int code) {
        bits |= static_cast<quint32>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // Maps (prefix code << 8 | pixel) to the code of that longer string. Codes stay below 4096, so
    // the key fits in 20 bits.
    std::unordered_map<quint32, int> table;
    emitCode(clear);
    // -1 means no string has begun; the first pixel starts one.
    int prefix = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int pixel = line[x];
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            const quint32 key = (static_cast<quint32>(prefix) << 8) | static_cast<quint32>(pixel);
            const auto found = table.find(key);
            // A known string plus this pixel becomes the new prefix, and matching goes on to find
            // the longest known string.
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            // Emits the longest known string and adds "that string + pixel" as a new code. Code
            // sizes grow from 9 bits: adding code 512 makes next 513, which passes 1 << 9, so
            // codes from then on take 10 bits, up to 12.
            emitCode(prefix);
            if (next < 4096) {
                table.emplace(key, next++);
                if (next > (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            } else {
                // When all 4096 codes are used, a clear code is sent and the table and code size
                // start over, instead of adding an entry.
                emitCode(clear);
                table.clear();
                next = 258;
                codeSize = 9;
            }
            // The pixel that did not fit begins the next string.
            prefix = pixel;
        }
    }
    // Flushes the string still pending, then the end code, then any partly filled byte.
    emitCode(prefix);
    emitCode(end);
    if (bitCount > 0)
        data.append(static_cast<char>(bits & 0xFF));
    // The code bytes go out as sub-blocks of at most 255 bytes, each preceded by its length. A
    // zero-length block and the trailer byte then end the file.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - i);
        out.append(static_cast<char>(n));
        out.append(data.constData() + i, n);
    }
    out.append('\0');
    out.append(static_cast<char>(0x3B));
    return out;
}

// GIF goes through the writer above, and BMP is reduced to a 256-colour palette first. Any other
// format goes to QImage::save() with quality 85, which counts only for formats that use a quality,
// such as JPEG.
QByteArray encode(const QImage& image, const char* format)
{
    if (qstrcmp(format, "GIF") == 0)
        return encodeGif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage toSave = qstrcmp(format, "BMP") == 0 ? indexed(image) : image;
    if (!toSave.save(&buffer, format, 85))
        throw AppError(AppError::GeneralFailure, QStringLiteral("cannot encode ") + QLatin1String(format));
    return bytes;
}

// ---- Theaters

struct Theater {
    int number;
    // "BMP", "JPG" or "GIF": chooses the path taken in encode().
    const char* format;
    // Stored as it stands in the studio row's layout field.
    QString layout;
    // Each time becomes one jamN field of the studio row and one show of every sales day.
    QStringList times;
    int rows;
    int seatsPerRow;
    int aisleAfter; // seats before the middle aisle
    QColor wall;
    QColor seat;
};

// A seat's square on the floor plan in pixels and its name, the row letter followed by the seat's
// place in the row counted from 1, such as "C11".
struct Seat {
    QRect rect; // pixels
    QString number;
};

// The picture's size follows from the seat grid. Theater 1, with 20 seats, 12 rows and a 34-pixel
// aisle, gets 120 + 20 × 28 + 34 = 714 pixels across and 150 + 12 × 28 + 70 = 556 down.
QList<Seat> drawFloorPlan(const Theater& t, QImage* image)
{
    const int seat = 22, gap = 6, aisle = 34, margin = 60;
    const int width = margin * 2 + t.seatsPerRow * (seat + gap) + aisle;
    const int height = 150 + t.rows * (seat + gap) + 70;
    *image = QImage(width, height, QImage::Format_RGB32);
    image->fill(QColor(245, 241, 232));
    QPainter p(image);
    // With antialiasing off for the shapes and the text, edges add no blended shades, so the
    // picture keeps few distinct colours for indexed() to use as they are.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Walls, screen, doors, title.
    p.setPen(QPen(t.wall, 6));
    p.drawRect(8, 8, width - 16, height - 16);
    p.fillRect(margin, 30, width - 2 * margin, 16, QColor(60, 60, 70));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(margin, 30, width - 2 * margin, 16), Qt::AlignCenter, QStringLiteral("LAYAR"));
    p.setPen(t.wall);
    p.drawText(QRect(0, 56, width, 24), Qt::AlignCenter, QStringLiteral("STUDIO %1").arg(t.number));
    // Two door bars along the bottom wall, one at each corner, labelled below.
    p.fillRect(width - 70, height - 14, 50, 8, QColor(150, 90, 40));
    p.fillRect(20, height - 14, 50, 8, QColor(150, 90, 40));
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRect(width - 80, height - 40, 70, 20), Qt::AlignCenter, QStringLiteral("PINTU"));
    p.drawText(QRect(10, height - 40, 70, 20), Qt::AlignCenter, QStringLiteral("PINTU"));

    QList<Seat> seats;
    for (int r = 0; r < t.rows; ++r) {
        const QChar letter(u'A' + r);
        // Rows start at y = 100 and are 28 pixels apart, so theater 1's last row L lies at y =
        // 408.
        const int y = 100 + r * (seat + gap);
        p.setPen(t.wall);
        p.drawText(QRect(margin - 40, y, 30, seat), Qt::AlignCenter, QString(letter));
        p.drawText(QRect(width - margin + 10, y, 30, seat), Qt::AlignCenter, QString(letter));
        for (int s = 0; s < t.seatsPerRow; ++s) {
            // Seats from aisleAfter on shift right by the aisle. In theater 1 the 11th seat lies
            // at 60 + 10 × 28 + 34 = 374.
            const int x = margin + s * (seat + gap) + (s >= t.aisleAfter ? aisle : 0);
            const QRect rect(x, y, seat, seat);
            p.setPen(QPen(t.seat.darker(150), 1));
            p.setBrush(t.seat);
            p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
            seats.append({rect, QString(letter) + QString::number(s + 1)});
        }
    }
    return seats;
}

// The first day of the sales history: eight weeks before the demonstration's day (1 December).
const QDate SalesFrom(2026, 10, 6);
const QDate DemoDay(2026, 12, 1);

// A show's run as stored, for the sales history.
struct ShowRun {
    // The theater, film number and ticket price of one film's run from `from` to `to`, both days
    // included.
    int theater;
    int nofilm;
    int price;
    QDate from, to;
};

// Who sells at which station (the active operators and the theaters they may sell for).
struct Cashier {
    const char* uid;
    const char* pc;
    // Theater n is bit n−1, so 15 covers theaters 1–4, 3 covers theaters 1 and 2, and 12 covers
    // theaters 3 and 4.
    int theaters; // bit n-1 for theater n
};
const Cashier Cashiers[] = {
    {"ani", "192.168.1.101", 15},
    {"budi", "192.168.1.102", 3},
    {"citra", "192.168.1.103", 12},
};

// How full a show is on average: evenings and weekends fuller, a film's first week fuller.
double demand(const QDate& day, const QString& showtime, const ShowRun& run)
{
    // The hour is read from the first two characters, so "20:00" gives 20.
    const int hour = showtime.left(2).toInt();
    double share = 0.08;
    if (hour >= 18)
        share *= 2.4;
    else if (hour >= 15)
        share *= 1.4;
    // dayOfWeek() counts Monday as 1, so 6 and 7 are the weekend and 5 is Friday. A Saturday 20:00
    // show in a film's first week gets 0.08 × 2.4 × 1.9 × 1.5 = 0.5472.
    if (day.dayOfWeek() >= 6)
        share *= 1.9;
    else if (day.dayOfWeek() == 5)
        share *= 1.3;
    if (run.from.daysTo(day) < 7)
        share *= 1.5;
    return share;
}

// The seats in the order buyers take them: the middle seats of the middle rows (a little towards
// the back) first, the front rows and the sides last, with a little chance in it.
QList<Seat> seatsInDemandOrder(const Theater& t, const QList<Seat>& seats, QRandomGenerator& random)
{
    QList<QPair<double, int>> scored;
    for (int i = 0; i < seats.size(); ++i) {
        const int row = seats.at(i).number.at(0).unicode() - u'A';
        const int col = seats.at(i).number.mid(1).toInt() - 1;
        // The favoured row lies 60% of the way back. With 12 rows that is row index 6.6, so row G
        // (index 6) scores 0.6 / 12 = 0.05. Both offsets are divided by the grid size so that
        // theaters of any size compare alike.
        const double rowOff = std::abs(row - (t.rows - 1) * 0.6) / t.rows;
        const double colOff = std::abs(col - (t.seatsPerRow - 1) / 2.0) / t.seatsPerRow;
        // Row distance weighs 1.2 times column distance. A random part of up to 0.25 lets nearby
        // seats swap places.
        scored.append({rowOff * 1.2 + colOff + random.generateDouble() * 0.25, i});
    }
    // Pairs sort by score and then by index, so the lowest score, the most wanted seat, comes
    // first.
    std::sort(scored.begin(), scored.end());
    QList<Seat> ordered;
    for (const auto& [score, i] : scored)
        ordered.append(seats.at(i));
    return ordered;
}

// Eight weeks of sales of a theater: for each show of each day its tickets (t_transaksi, one row
// per seat) and one journal line per cashier who sold for it (t_jurtrn); now and then a journal
// line that does not match its printed tickets.
void sellWeeks(const Theater& t, const QList<Seat>& seats, const QList<ShowRun>& runs)
{
    // A fixed seed for each theater (20261 to 20264) makes every run draw the same sales, so the
    // set comes out the same each time.
    QRandomGenerator random(static_cast<quint32>(2026 * 10 + t.number));
    QList<const Cashier*> cashiers;
    // Only cashiers whose mask has the theater's bit sell there; theater 3 is bit 4, which gives
    // ani and citra.
    for (const Cashier& c : Cashiers) {
        if (c.theaters & (1 << (t.number - 1)))
            cashiers.append(&c);
    }
    for (QDate day = SalesFrom; day < DemoDay; day = day.addDays(1)) {
        const ShowRun* run = nullptr;
        // The last run in the list that covers the day wins. A day that no run covers has no
        // sales.
        for (const ShowRun& r : runs) {
            if (r.theater == t.number && r.from <= day && day <= r.to)
                run = &r;
        }
        if (!run)
            continue;
        // Counts tickets across all shows of the day in this theater, so ticket numbers run on
        // from one show to the next.
        int ticketOfDay = 0;
        for (const QString& showtime : t.times) {
            // The average share is scaled by a random factor between 0.6 and 1.4.
            const double share = demand(day, showtime, *run) * (0.6 + 0.8 * random.generateDouble());
            // The share is capped at 0.97 and rounded to the nearest whole seat: 240 seats at 0.5
            // sell 120, and at the cap they sell 233.
            const int sold = std::min(static_cast<int>(seats.size() * std::min(share, 0.97) + 0.5),
                                      static_cast<int>(seats.size()));
            // A fresh order for every show, because the random part of the score changes each
            // time.
            const QList<Seat> order = seatsInDemandOrder(t, seats, random);
            const QTime start = QTime::fromString(showtime, QStringLiteral("HH:mm"));
            QList<int> perCashier(cashiers.size(), 0);
            for (int i = 0; i < sold; ++i) {
                const int c = static_cast<int>(random.bounded(cashiers.size()));
                ++perCashier[c];
                ++ticketOfDay;
                // Sold up to three hours before the show, not before the box office opens at 10:00.
                const QTime opening(10, 0);
                // A random number of seconds before the show, below the smaller of three hours and
                // the time since 10:00. A 12:30 show draws from 9000 seconds, an 11:00 show from
                // 3600. The floor of 1 keeps bounded() valid.
                const int before =
                    static_cast<int>(random.bounded(std::max(1, std::min(180 * 60, opening.secsTo(start)))));
                // Ticket numbers read ddMM-theater-count, for example "0611-1-0001" for the first
                // ticket of 6 November in theater 1.
                Db::insert(QStringLiteral("t_transaksi"),
                           {{QStringLiteral("notiket"), QStringLiteral("%1-%2-%3")
                                                            .arg(day.toString(QStringLiteral("ddMM")))
                                                            .arg(t.number)
                                                            .arg(ticketOfDay, 4, 10, QLatin1Char('0'))},
                            {QStringLiteral("std"), t.number},
                            {QStringLiteral("kursi"), order.at(i).number},
                            {QStringLiteral("urutan"), i + 1},
                            {QStringLiteral("showtime"), showtime},
                            {QStringLiteral("operator"), QString::fromLatin1(cashiers.at(c)->uid)},
                            {QStringLiteral("pc"), QString::fromLatin1(cashiers.at(c)->pc)},
                            {QStringLiteral("noprt"), 1},
                            {QStringLiteral("status"), QStringLiteral("1")},
                            {QStringLiteral("chg_dt"), QDateTime(day, start.addSecs(-before))},
                            {QStringLiteral("nofilm"), run->nofilm}});
            }
            for (int c = 0; c < cashiers.size(); ++c) {
                if (perCashier.at(c) == 0)
                    continue;
                // About one journal line in forty counts a ticket more or less than were printed.
                int tickets = perCashier.at(c);
                // The one-in-forty chance changes the count by one. It only goes down while more
                // than one ticket was sold, so a journal line never counts zero.
                if (random.bounded(40) == 0)
                    tickets += random.bounded(2) == 0 && tickets > 1 ? -1 : 1;
                Db::insert(QStringLiteral("t_jurtrn"),
                           {{QStringLiteral("std"), t.number},
                            {QStringLiteral("showtime"), showtime},
                            {QStringLiteral("tgl"), day},
                            {QStringLiteral("nofilm"), run->nofilm},
                            {QStringLiteral("tiket"), tickets},
                            {QStringLiteral("jumlah"), tickets * run->price},
                            {QStringLiteral("chg_dt"), QDateTime(day, start.addSecs(-60))},
                            {QStringLiteral("uid"), QString::fromLatin1(cashiers.at(c)->uid)},
                            {QStringLiteral("totseat"), static_cast<int>(seats.size())},
                            {QStringLiteral("opr"), QString::fromLatin1(cashiers.at(c)->uid)}});
            }
        }
    }
}

// Days of December 2026, the month of the demonstration.
QDateTime stamp(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

void fillDatabase(const QString& folder)
{
    const QList<Theater> theaters = {
        {1,
         "BMP",
         QStringLiteral("C:\\KARCISA\\DENAH\\STUDIO1.BMP"),
         {QStringLiteral("12:30"), QStringLiteral("15:00"), QStringLiteral("17:30"), QStringLiteral("20:00")},
         12,
         20,
         10,
         QColor(120, 30, 30),
         QColor(200, 60, 60)},
        {2,
         "JPG",
         QStringLiteral("C:\\KARCISA\\DENAH\\STUDIO2.JPG"),
         {QStringLiteral("13:00"), QStringLiteral("16:00"), QStringLiteral("19:00")},
         10,
         18,
         9,
         QColor(30, 60, 120),
         QColor(70, 110, 200)},
        {3,
         "GIF",
         QStringLiteral("C:\\KARCISA\\DENAH\\STUDIO3.GIF"),
         {QStringLiteral("11:00"), QStringLiteral("14:00"), QStringLiteral("17:00"), QStringLiteral("20:30")},
         9,
         16,
         8,
         QColor(30, 100, 50),
         QColor(80, 170, 90)},
        {4,
         "GIF",
         QStringLiteral("C:\\KARCISA\\DENAH\\STUDIO4.GIF"),
         {QStringLiteral("12:00"), QStringLiteral("18:45"), QStringLiteral("21:15")},
         8,
         14,
         7,
         QColor(90, 60, 20),
         QColor(220, 160, 60)},
    };
    // Keeps each theater's seats in the same order as theaters, for sellWeeks() below.
    QList<QList<Seat>> seatsOf;
    for (const Theater& t : theaters) {
        QImage image;
        const QList<Seat> seats = drawFloorPlan(t, &image);
        seatsOf.append(seats);
        Fields studio = {{QStringLiteral("std"), t.number},
                         {QStringLiteral("layout"), t.layout},
                         {QStringLiteral("gambar"), encode(image, t.format)},
                         {QStringLiteral("chg_dt"), stamp(1, 8)}};
        for (int i = 0; i < t.times.size(); ++i)
            studio.append({QStringLiteral("jam%1").arg(i + 1), t.times.at(i)});
        Db::insert(QStringLiteral("t_studio"), studio);
        // Seat indexes start at 1 and follow the drawing order, row by row from A and left to
        // right.
        int idx = 0;
        for (const Seat& s : seats) {
            Db::insert(QStringLiteral("t_seat"),
                       {{QStringLiteral("std"), t.number},
                        {QStringLiteral("idx"), ++idx},
                        {QStringLiteral("x1"), s.rect.x() * Twips},
                        {QStringLiteral("y1"), s.rect.y() * Twips},
                        {QStringLiteral("x2"), (s.rect.x() + s.rect.width()) * Twips},
                        {QStringLiteral("y2"), (s.rect.y() + s.rect.height()) * Twips},
                        {QStringLiteral("nomor"), s.number},
                        {QStringLiteral("status"), QStringLiteral("1")},
                        {QStringLiteral("chg_dt"), stamp(1, 8, 30)}});
        }
        // PNG previews are written only when a PREVIEW-FOLDER was given.
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QStringLiteral("preview%1.png").arg(t.number)));
    }

    struct Show {
        int std;
        const char* title;
        int price;
        QDate from, to;
    };
    const QList<Show> shows = {
        {1, "Laskar Pelangi", 35000, QDate(2026, 12, 1), QDate(2026, 12, 20)},
        {1, "Ada Apa dengan Cinta?", 40000, QDate(2026, 12, 20), QDate(2027, 1, 15)},
        {2, "Petualangan Sherina", 30000, QDate(2026, 12, 1), QDate(2027, 1, 10)},
        {3, "Naga Bonar", 30000, QDate(2026, 12, 5), QDate(2026, 12, 31)},
        {3, "Pengabdi Setan", 45000, QDate(2027, 1, 1), QDate(2027, 1, 31)},
        {4, "Kereta Api Terakhir", 25000, QDate(2026, 12, 1), QDate(2027, 2, 28)},
        // The eight weeks of sales before the demonstration's day.
        {1, "Habibie dan Ainun", 40000, SalesFrom, QDate(2026, 10, 31)},
        {1, "Dilan 1990", 35000, QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {2, "Sang Pemimpi", 30000, SalesFrom, QDate(2026, 11, 15)},
        {2, "Keluarga Cemara", 30000, QDate(2026, 11, 16), QDate(2026, 11, 30)},
        {3, "Warkop DKI Reborn", 35000, SalesFrom, QDate(2026, 11, 5)},
        {3, "Gundala", 40000, QDate(2026, 11, 6), QDate(2026, 12, 4)},
        {4, "Kartini", 25000, SalesFrom, QDate(2026, 11, 30)},
    };
    // Film numbers follow the list order from 1. The run gets nofilm + 1 before the insert's
    // ++nofilm stores the same number, so Laskar Pelangi is film 1.
    int nofilm = 0;
    QList<ShowRun> runs;
    for (const Show& s : shows) {
        runs.append({s.std, nofilm + 1, s.price, s.from, s.to});
        Db::insert(QStringLiteral("t_film"), {{QStringLiteral("std"), s.std},
                                              {QStringLiteral("judul"), QString::fromUtf8(s.title)},
                                              {QStringLiteral("tiket"), s.price},
                                              {QStringLiteral("dari_tgl"), s.from},
                                              {QStringLiteral("sampai_tgl"), s.to},
                                              {QStringLiteral("status"), 1},
                                              {QStringLiteral("chg_dt"), stamp(1, 9)},
                                              {QStringLiteral("nofilm"), ++nofilm}});
    }

    // One row of preferences, stored as these values stand.
    Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 13},
                                         {QStringLiteral("chosed_c"), 11},
                                         {QStringLiteral("else_c"), 15},
                                         {QStringLiteral("max_chose"), 10},
                                         {QStringLiteral("lama"), 120},
                                         {QStringLiteral("buka"), 60},
                                         {QStringLiteral("tutup"), 30},
                                         {QStringLiteral("pc1"), QStringLiteral("192.168.1.101")},
                                         {QStringLiteral("pc2"), QStringLiteral("192.168.1.102")},
                                         {QStringLiteral("pc3"), QStringLiteral("192.168.1.103")},
                                         {QStringLiteral("pc4"), QStringLiteral("192.168.1.104")},
                                         {QStringLiteral("printer"), 0},
                                         {QStringLiteral("chg_dt"), stamp(1, 9, 30)}});

    struct Operator {
        const char* uid;
        const char* name;
        const char* password;
        const char* prive;
        const char* status;
        int theaters;
    };
    // std is the same theater mask as in Cashiers. dedi is stored with status "0" and sells no
    // tickets in the history.
    const QList<Operator> operators = {
        {"ani", "Ani Rahayu", "ani123", "1", "1", 15},
        {"budi", "Budi Santoso", "budi123", "0", "1", 3},
        {"citra", "Citra Lestari", "citra123", "0", "1", 12},
        {"dedi", "Dedi Kurniawan", "dedi123", "0", "0", 1},
    };
    for (const Operator& o : operators)
        Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QString::fromLatin1(o.uid)},
                                              {QStringLiteral("name"), QString::fromLatin1(o.name)},
                                              // Operators' passwords stay as the sales stations read them.
                                              {QStringLiteral("passwd"), QString::fromLatin1(o.password)},
                                              {QStringLiteral("prive"), QString::fromLatin1(o.prive)},
                                              {QStringLiteral("status"), QString::fromLatin1(o.status)},
                                              {QStringLiteral("logon"), QStringLiteral("0")},
                                              {QStringLiteral("chg_dt"), stamp(1, 10)},
                                              {QStringLiteral("std"), o.theaters}});

    // Runs after the films are stored; each theater draws from its own seed.
    for (int i = 0; i < theaters.size(); ++i)
        sellWeeks(theaters.at(i), seatsOf.at(i), runs);

    // A first afternoon of sales in theater 1.
    for (int i = 0; i < 12; ++i) {
        Db::insert(
            QStringLiteral("t_transaksi"),
            {{QStringLiteral("notiket"), QStringLiteral("0112-1-%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("std"), 1},
             {QStringLiteral("kursi"), QStringLiteral("F%1").arg(i + 5)},
             {QStringLiteral("urutan"), i + 1},
             {QStringLiteral("showtime"), QStringLiteral("12:30")},
             {QStringLiteral("operator"), i < 6 ? QStringLiteral("ani") : QStringLiteral("budi")},
             {QStringLiteral("pc"),
              i < 6 ? QStringLiteral("192.168.1.101") : QStringLiteral("192.168.1.102")},
             {QStringLiteral("noprt"), 1},
             {QStringLiteral("status"), QStringLiteral("1")},
             {QStringLiteral("chg_dt"), stamp(1, 11, 40 + i)},
             {QStringLiteral("nofilm"), 1}});
    }
    // One journal line each for ani and budi. Their 6 + 6 tickets match the twelve printed, at
    // film 1's price of 35000, with 240 seats = 12 rows × 20.
    for (const char* uid : {"ani", "budi"})
        Db::insert(QStringLiteral("t_jurtrn"), {{QStringLiteral("std"), 1},
                                                {QStringLiteral("showtime"), QStringLiteral("12:30")},
                                                {QStringLiteral("tgl"), QDate(2026, 12, 1)},
                                                {QStringLiteral("nofilm"), 1},
                                                {QStringLiteral("tiket"), 6},
                                                {QStringLiteral("jumlah"), 6 * 35000},
                                                {QStringLiteral("chg_dt"), stamp(1, 12, 25)},
                                                {QStringLiteral("uid"), QString::fromLatin1(uid)},
                                                {QStringLiteral("totseat"), 240},
                                                {QStringLiteral("opr"), QString::fromLatin1(uid)}});
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication starts, so drawing and fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setUpApplication();
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        err << "Usage: kradmin-makedemo FOLDER [PREVIEW-FOLDER]\n"
               "Writes the demonstration cinema's backup set FOLDER/demo.dat with demo.gb1 ... demo.gb4;\n"
               "with PREVIEW-FOLDER also the four floor plans as PNG files to look at.\n";
        return 2;
    }
    try {
        // The working database lies in a temporary folder that QTemporaryDir removes when work
        // goes out of scope at the end of the try block.
        QTemporaryDir work;
        const QString database = QDir(work.path()).filePath(QStringLiteral("demo.db"));
        schema::createSqliteDatabase(database);
        Db::openConnectionString(QStringLiteral("DRIVER=SQLite3;Database=") + database);
        {
            // All inserts are made inside one transaction and committed together.
            Transaction transaction;
            fillDatabase(args.size() > 2 ? args.at(2) : QString());
            transaction.commit();
        }
        // A fixed moment for the header line.
        Clock::setFixed(QDateTime(QDate(2026, 12, 1), QTime(7, 0)));
        // mkpath() creates FOLDER and any missing parents before the set is written into it.
        QDir().mkpath(args.at(1));
        // Both groups are written, Konfigurasi and Transaksi, so the demonstration set restores
        // whole.
        backup::writeBackup(QDir(args.at(1)).absoluteFilePath(QStringLiteral("demo.dat")), true, true);
        // The connection is closed while the temporary database still exists, before work removes
        // its folder.
        Db::close();
    } catch (const AppError& e) {
        err << "kradmin-makedemo: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
