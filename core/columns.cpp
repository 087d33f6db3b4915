/*
 * Holds one fixed description of each stored column: its kind, whether it is required, its range,
 * width, scale and byte limit. It checks values against those descriptions. build fills the list
 * once through Builder; all() keeps it, find() indexes it by "table.column" and ofTable filters
 * it. verdict sends a QVariant by the column's kind to checkInteger, checkDecimal, checkDateTime,
 * checkText or checkBinary. Each returns an empty Verdict or a refusal carrying a problem and a
 * message, and check reduces that to an optional message. The character helpers map text to and
 * from Windows-1252 bytes and decide which characters the backup can carry.
 */
#include "core/columns.h"

#include "core/seatedges.h"
#include "platform/apperror.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kr::columns
{

namespace
{

// The characters of bytes 0x80 to 0x9F; the five bytes Windows leaves unassigned map to the C1
// control of the same value, as Windows itself reads them.
constexpr char16_t High1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The 16-bit bounds are every integer column's default; the 32-bit pair is given to
// t_studio.nofilm only.
constexpr qint64 Int16Min = -32768;
constexpr qint64 Int16Max = 32767;
constexpr qint64 Int32Min = -2147483647 - 1;
constexpr qint64 Int32Max = 2147483647;
// NUMERIC(15,2): thirteen digits before the point, two after it.
constexpr double MoneyLimit = 9999999999999.99;
// The number of digits after the point that checkDecimal allows for every decimal column.
constexpr int MoneyScale = 2;

// Appends the descriptions of one table to list. The reference that add returns points into the
// vector and lasts only until the next push_back may reallocate it, so each helper fills it at
// once.
struct Builder {
    std::vector<Description>& list;
    QString table;

    Description& add(const char* name, Kind kind, bool required)
    {
        Description d;
        d.table = table;
        d.name = QString::fromLatin1(name);
        d.kind = kind;
        d.required = required;
        list.push_back(d);
        return list.back();
    }
    // Without bounds a column takes the 16-bit range, so that every t_ref integer accepts -32768
    // to 32767.
    void integer(const char* name, bool required, qint64 minimum = Int16Min, qint64 maximum = Int16Max)
    {
        Description& d = add(name, Kind::Integer, required);
        d.minimum = minimum;
        d.maximum = maximum;
    }
    void decimal(const char* name, bool required)
    {
        Description& d = add(name, Kind::Decimal, required);
        d.decimalLimit = MoneyLimit;
        d.scale = MoneyScale;
    }
    // trimmed makes a text of blanks only count as empty. When carried is false, the check of the
    // characters against the backup is skipped, as for the prt, logon and ip columns.
    void text(const char* name, int width, bool required, bool trimmed = true, bool carried = true)
    {
        Description& d = add(name, Kind::Text, required);
        d.width = width;
        d.trimmed = trimmed;
        d.carried = carried;
    }
    void stamp(const char* name, bool required) { add(name, Kind::DateTime, required); }
    void day(const char* name, bool required) { add(name, Kind::Date, required); }
    // Pictures are limited to PictureLimit bytes; the refusal shows the limit in MB as well.
    void binary(const char* name, bool required)
    {
        add(name, Kind::Binary, required).maxBytes = PictureLimit;
    }
};

// The order of the calls here is the order that all() and ofTable return, table by table.
std::vector<Description> build()
{
    std::vector<Description> list;
    {
        Builder b{list, QStringLiteral("t_studio")};
        // The theater number names the picture file of the set (".gb1" to ".gb4").
        b.integer("std", true, 1, 4);
        b.text("layout", 255, true);
        b.binary("gambar", true);
        b.text("jam1", 5, true);
        for (const char* jam : {"jam2", "jam3", "jam4", "jam5", "jam6", "jam7", "jam8"})
            b.text(jam, 5, false);
        b.stamp("showdate", false);
        b.text("showtime", 5, false);
        b.integer("nofilm", false, Int32Min, Int32Max);
        b.stamp("chg_dt", false);
    }
    {
        Builder b{list, QStringLiteral("t_seat")};
        for (const char* name : {"std", "idx"})
            b.integer(name, true);
        // The edges of a seat as the seat map shows it again (see seatedges.h).
        for (const char* name : {"x1", "y1", "x2", "y2"}) {
            b.integer(name, true, seatedges::StoredMinimum, seatedges::StoredMaximum);
            // list.back() is the description the call just added, so only the four edges refuse
            // zero.
            list.back().zeroRefused = true;
        }
        b.text("nomor", 255, false);
        b.text("status", 1, false);
        b.stamp("chg_dt", false);
    }
    {
        Builder b{list, QStringLiteral("t_film")};
        b.integer("std", true);
        b.text("judul", 50, true);
        b.decimal("tiket", true);
        b.day("dari_tgl", false);
        b.day("sampai_tgl", false);
        b.integer("status", false);
        b.stamp("chg_dt", false);
        b.integer("nofilm", true);
    }
    {
        Builder b{list, QStringLiteral("t_ref")};
        b.integer("sold_c", true);
        b.integer("chosed_c", true);
        b.integer("else_c", true);
        b.integer("max_chose", true);
        b.integer("lama", false);
        b.integer("buka", true);
        b.integer("tutup", true);
        b.text("pc1", 15, true);
        b.text("pc2", 15, false);
        b.text("pc3", 15, false);
        b.text("pc4", 15, false);
        b.integer("printer", false);
        for (const char* prt : {"prt1", "prt2", "prt3", "prt4"})
            b.text(prt, 255, false, true, false);
        b.stamp("chg_dt", false);
    }
    {
        Builder b{list, QStringLiteral("t_user")};
        b.text("uid", 10, true);
        b.text("name", 50, true);
        b.text("passwd", 255, true);
        b.text("prive", 1, true);
        b.text("status", 1, true);
        b.text("logon", 1, false, true, false);
        b.text("ip", 15, false, true, false);
        b.stamp("chg_dt", false);
        b.stamp("curtime", false);
        b.integer("std", false);
        b.integer("curstd", false);
    }
    {
        Builder b{list, QStringLiteral("t_transaksi")};
        b.text("notiket", 30, true);
        b.integer("std", true);
        b.text("kursi", 255, true);
        b.integer("urutan", true);
        b.text("showtime", 5, true);
        b.text("operator", 10, true);
        b.text("pc", 15, true);
        b.integer("noprt", true);
        b.text("status", 10, true);
        b.stamp("chg_dt", false);
        b.integer("nofilm", true);
    }
    {
        Builder b{list, QStringLiteral("t_jurtrn")};
        b.integer("std", true);
        b.text("showtime", 5, true);
        b.day("tgl", true);
        b.integer("nofilm", true);
        b.integer("tiket", true);
        b.decimal("jumlah", true);
        b.stamp("chg_dt", false);
        b.text("uid", 10, true);
        b.integer("totseat", true);
        // Written as stored, blanks included.
        b.text("opr", 10, true, false);
    }
    return list;
}

// The message is "Kolom ", the qualified name, then the detail, which starts with its own space or
// colon.
Verdict refuse(Problem problem, const Description& column, const QString& detail)
{
    Verdict v;
    v.problem = problem;
    v.message = QStringLiteral("Kolom ") + column.qualifiedName() + detail;
    return v;
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

// Also true for length 0, but checkText tests the length first.
bool allBlanks(const char16_t* text, qsizetype length)
{
    return std::all_of(text, text + length, [](char16_t c) { return isTrimmedBlank(c); });
}

} // namespace

// ---- Descriptions

const std::vector<Description>& all()
{
    // A function-local static, built once on first use. The list is never changed afterwards, so
    // the pointers that find and ofTable hand out stay valid.
    static const std::vector<Description> list = build();
    return list;
}

const Description* find(const QString& table, const QString& column)
{
    // The index holds pointers into the list from all(); QHash::insert replaces, so a repeated
    // qualified name would keep only the last description.
    static const QHash<QString, const Description*> index = [] {
        QHash<QString, const Description*> h;
        for (const Description& d : all())
            h.insert(d.qualifiedName(), &d);
        return h;
    }();
    // Matching is exact and case-sensitive; an unknown column gives nullptr.
    return index.value(table + QLatin1Char('.') + column, nullptr);
}

std::vector<const Description*> ofTable(const QString& table)
{
    std::vector<const Description*> list;
    for (const Description& d : all()) {
        if (d.table == table)
            list.push_back(&d);
    }
    return list;
}

// ---- Verdicts

int Verdict::errorNumber() const
{
    // Any problem other than OutOfRange and Missing, such as TooLong, Character or NotValid, maps
    // to InvalidCall.
    switch (problem) {
    case Problem::OutOfRange:
        return AppError::Overflow;
    case Problem::Missing:
        return AppError::InvalidUseOfNull;
    default:
        return AppError::InvalidCall;
    }
}

Verdict checkEmpty(const Description& column)
{
    // An empty value of an optional column passes.
    if (column.required)
        return refuse(Problem::Missing, column, QStringLiteral(" kosong"));
    return {};
}

Verdict checkInteger(const Description& column, qint64 value)
{
    // The range is tested before zero, so a zero outside the range gets the range message, and the
    // zero message appears only for a zero that lies within it.
    if (value < column.minimum || value > column.maximum)
        return refuse(Problem::OutOfRange, column,
                      QStringLiteral(": nilai %1 di luar batas %2 sampai %3")
                          .arg(value)
                          .arg(column.minimum)
                          .arg(column.maximum));
    if (value == 0 && column.zeroRefused)
        return refuse(
            Problem::OutOfRange, column,
            QStringLiteral(": nilai 0 tidak dapat disimpan (kursi bertepi 0 tidak tampil di peta kursi)"));
    return {};
}

Verdict checkDecimal(const Description& column, double value)
{
    // The value's text only for a refusal: the backup checks every value of its decimal columns.
    const auto shown = [value] { return QString::number(value, 'g', 17); };
    // NaN and infinities are refused first, then magnitudes above 9999999999999.99 of either sign.
    if (!std::isfinite(value) || std::fabs(value) > column.decimalLimit)
        return refuse(Problem::OutOfRange, column,
                      QStringLiteral(": nilai %1 di luar batas -%2 sampai %2")
                          .arg(shown(), QString::number(column.decimalLimit, 'f', 2)));
    // The backup writes the shortest plain text that reads back as the same value; a value with
    // more digits after the point than the column keeps would be rounded where it is stored.
    char buffer[400];
    // std::to_chars in fixed form without a precision writes the shortest text that reads back as
    // the same double: 12.5 gives "12.5", 0.001 gives "0.001". Because the magnitude is already
    // bounded, even a tiny value like 1e-300 (about 302 characters) fits the 400-byte buffer and
    // is then refused by the length test.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (error != std::errc() || end - buffer > DecimalTextLength)
        return refuse(
            Problem::OutOfRange, column,
            QStringLiteral(": nilai %1 berisi lebih dari %2 angka").arg(shown()).arg(DecimalTextLength));
    const char* point = std::find(buffer, end, '.');
    // Text without a point is a whole number and passes. "0.001" has three digits after the point,
    // more than the scale of 2, so it is refused.
    if (point != end && end - point - 1 > column.scale)
        return refuse(Problem::OutOfRange, column,
                      QStringLiteral(": nilai %1 berisi lebih dari %2 angka di belakang koma")
                          .arg(QString::fromLatin1(buffer, end - buffer))
                          .arg(column.scale));
    return {};
}

Verdict checkDateTime(const Description& column, const QDate& day, const QTime& time)
{
    // An invalid date counts as an empty value.
    if (!day.isValid())
        return checkEmpty(column);
    if (day < EarliestDate || day > LatestDate) {
        QString shown = dayText(day);
        // The time is shown only for a DateTime column with a valid time.
        if (column.kind == Kind::DateTime && time.isValid())
            shown += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
        return refuse(Problem::OutOfRange, column,
                      QStringLiteral(": tanggal %1 di luar batas %2 sampai %3")
                          .arg(shown, dayText(EarliestDate), dayText(LatestDate)));
    }
    return {};
}

Verdict checkDateParts(const Description& column, int year, int month, int day, int hour, int minute,
                       int second)
{
    // The parts are checked before a QDate is built. A date such as 31-02 is then refused with
    // every part shown zero-padded, instead of becoming an invalid QDate that checkDateTime would
    // take as empty.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return refuse(Problem::OutOfRange, column,
                      QStringLiteral(": tanggal %1-%2-%3 %4:%5:%6 bukan tanggal yang dapat dibackup")
                          .arg(day, 2, 10, QLatin1Char('0'))
                          .arg(month, 2, 10, QLatin1Char('0'))
                          .arg(year, 4, 10, QLatin1Char('0'))
                          .arg(hour, 2, 10, QLatin1Char('0'))
                          .arg(minute, 2, 10, QLatin1Char('0'))
                          .arg(second, 2, 10, QLatin1Char('0')));
    return checkDateTime(column, QDate(year, month, day), QTime(hour, minute, second));
}

Verdict checkText(const Description& column, const char16_t* text, qsizetype length)
{
    // Only trimmed columns treat blanks as empty; t_jurtrn.opr keeps its blanks and goes on to the
    // width and character checks.
    if (length == 0 || (column.trimmed && allBlanks(text, length)))
        return checkEmpty(column);
    // The width counts UTF-16 code units.
    if (length > column.width)
        return refuse(Problem::TooLong, column,
                      QStringLiteral(": teks %1 lebih panjang dari %2 karakter")
                          .arg(shownText(text, length))
                          .arg(column.width));
    if (!column.carried)
        return {};
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        // The first offending character decides the message, and the pipe, CR, LF and NUL are
        // tested before the code page.
        if (c == u'|' || c == u'\r' || c == u'\n' || c == 0)
            return refuse(Problem::Character, column,
                          QStringLiteral(": teks %1 berisi \"|\", CR, LF atau NUL yang tidak dapat dibackup")
                              .arg(shownText(text, length)));
        if (windows1252Byte(c) < 0)
            return refuse(Problem::Character, column,
                          QStringLiteral(": teks %1 berisi karakter di luar Windows-1252 yang tidak dapat "
                                         "dibackup")
                              .arg(shownText(text, length)));
    }
    return {};
}

Verdict checkText(const Description& column, const QString& text)
{
    return checkText(column, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

Verdict checkBinary(const Description& column, qint64 size)
{
    // A size of zero or less counts as empty.
    if (size <= 0)
        return checkEmpty(column);
    // The MB figure is maxBytes shifted right by 20, rounded down.
    if (size > column.maxBytes)
        return refuse(Problem::TooLong, column,
                      QStringLiteral(": gambar %1 byte lebih besar dari batas %2 byte (%3 MB)")
                          .arg(size)
                          .arg(column.maxBytes)
                          .arg(column.maxBytes >> 20));
    return {};
}

Verdict verdict(const Description& column, const QVariant& value)
{
    // A null or invalid QVariant goes to the empty check whatever the column's kind.
    if (value.isNull() || !value.isValid())
        return checkEmpty(column);
    switch (column.kind) {
    case Kind::Integer: {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // A double must convert exactly: 3.0 gives 3 and passes, while 2.5 gives 2, which differs
        // from 2.5, so it is refused.
        if (!ok || (value.typeId() == QMetaType::Double && value.toDouble() != static_cast<double>(n)))
            return refuse(Problem::NotValid, column,
                          QStringLiteral(": %1 bukan bilangan bulat").arg(shownText(value.toString())));
        return checkInteger(column, n);
    }
    case Kind::Decimal: {
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (!ok)
            return refuse(Problem::NotValid, column,
                          QStringLiteral(": %1 bukan angka").arg(shownText(value.toString())));
        return checkDecimal(column, n);
    }
    case Kind::Date:
    case Kind::DateTime: {
        QDateTime moment;
        // Only QDate and QDateTime values are taken, a QDate at midnight; a date given as text is
        // refused as not a date.
        if (value.typeId() == QMetaType::QDate)
            moment = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            moment = value.toDateTime();
        else
            return refuse(Problem::NotValid, column,
                          QStringLiteral(": %1 bukan tanggal").arg(shownText(value.toString())));
        return checkDateTime(column, moment.date(), moment.time());
    }
    case Kind::Text:
        return checkText(column, value.toString());
    case Kind::Binary:
        // Only the byte count is checked, of the value as toByteArray gives it.
        return checkBinary(column, value.toByteArray().size());
    }
    // Reached only if kind holds a value outside the enumerators handled above.
    return {};
}

Verdict verdict(const QString& table, const QString& column, const QVariant& value)
{
    const Description* d = find(table, column);
    // An unknown column is refused as NotValid, never as empty.
    if (!d) {
        Verdict v;
        v.problem = Problem::NotValid;
        v.message =
            QStringLiteral("Kolom ") + table + QLatin1Char('.') + column + QStringLiteral(" tidak dikenal");
        return v;
    }
    return verdict(*d, value);
}

std::optional<QString> check(const Description& column, const QVariant& value)
{
    const Verdict v = verdict(column, value);
    // A Verdict tests true when it is a refusal; an empty one gives nullopt.
    if (v)
        return v.message;
    return std::nullopt;
}

std::optional<QString> check(const QString& table, const QString& column, const QVariant& value)
{
    const Verdict v = verdict(table, column, value);
    if (v)
        return v.message;
    return std::nullopt;
}

// ---- Characters

int windows1252Byte(char16_t c)
{
    // ASCII and 0xA0 to 0xFF map to the same byte. Any other code unit is searched for in the
    // 32-entry table, and one not found gives -1, which includes surrogate halves, so characters
    // beyond the Basic Multilingual Plane are refused.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (High1252[i] == c)
            return 0x80 + i;
    }
    return -1;
}

char16_t windows1252Char(unsigned char byte)
{
    // The reverse of windows1252Byte: 0x80 to 0x9F go through the table, every other byte maps to
    // itself.
    return (byte >= 0x80 && byte < 0xA0) ? High1252[byte - 0x80] : char16_t(byte);
}

// The same per-character rule that checkText applies to carried columns.
bool carriesCharacter(char16_t c)
{
    return c != u'|' && c != u'\r' && c != u'\n' && c != 0 && windows1252Byte(c) >= 0;
}

// At most the first 40 code units are shown, with CR, LF and NUL written as escapes, "..." added
// when the text is longer, and the whole in double quotes: a 50-unit text shows 40 units and
// "...".
QString shownText(const char16_t* text, qsizetype length)
{
    constexpr qsizetype Shown = 40;
    QString s = QString::fromUtf16(text, std::min(length, Shown));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QChar(0), QLatin1String("\\0"));
    if (length > Shown)
        s += QStringLiteral("...");
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString shownText(const QString& text)
{
    return shownText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

} // namespace kr::columns
