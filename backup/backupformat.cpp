/*
 * Reads and writes the text form of a backup: rows of fields each closed by '|' in Windows-1252
 * bytes, with the day-first dates, integers and decimals those fields hold, and the table sections
 * that say which columns each table writes and in what order. The low-level readers work on byte
 * views and answer with DateCheck and NumberCheck values; the QString overloads convert to
 * Windows-1252 first and then call them. sections() builds the section list once, fills each
 * column's description and required flag from the column catalogue, and rewrites each reading
 * statement so every written column is a sort key. The other helpers derive the names around a
 * backup file: its base name, the picture files per theater, the header groups line, and the path
 * box's extension and folder rules.
 */
#include "backup/backupformat.h"

#include "core/columns.h"
#include "core/schema.h"
#include "platform/ownfiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <charconv>
#include <cstring>

namespace kr::backup
{

namespace
{

// Only space and tab count as blanks; other whitespace such as a carriage return stays part of the
// text.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    // All-blank or empty text ends with begin equal to end, giving an empty view.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Characters from a 1-based position, as many as there are up to count.
QByteArrayView mid(QByteArrayView text, qsizetype position1, qsizetype count)
{
    // The position is 1-based, so it must be at least 1; a start past the end gives an empty view
    // and a count running past the end is cut, so mid("2024", 3, 4) gives "24".
    const qsizetype start = position1 - 1;
    if (start >= text.size())
        return {};
    return text.sliced(start, std::min(count, text.size() - start));
}

bool numberIn(QByteArrayView text, int minimum, int maximum, int* value)
{
    // The value is written only when parseInteger accepts the text, so on false the caller's
    // variable keeps what it held; the range check keeps the narrowing to int exact for every
    // range passed in this file.
    qint64 v = 0;
    if (parseInteger(text, minimum, maximum, &v) != NumberCheck::Ok)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// "h:mm" or "h:mm:ss" with one or two digits each.
bool isTimeText(QByteArrayView text)
{
    // Counts digits since the last colon and colons seen: "10:20" and "1:2:3" pass, while "10:",
    // ":10", "123:4" and "1:2:3:4" fail, and any character other than a digit or colon fails at
    // once.
    int parts = 0, digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 2)
                return false;
        } else if (c == ':') {
            if (digits == 0 || ++parts > 2)
                return false;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0 && parts >= 1;
}

// A column of a section; its description (and so whether the restore requires it) is filled in
// once the section knows its table.
Column col(const char* name, Form form, int field)
{
    // required starts false and description null; sections() fills both from the column catalogue
    // before any section is handed out.
    return Column{QString::fromLatin1(name), form, false, field, nullptr};
}

// The reading statement of a section ordered by every column it writes: rows whose named sort
// columns are equal come in one order on every engine and path. Operators are sorted by their id as
// it is written (trimmed); nulls come first on every engine.
QString withWholeSortOrder(const Section& section)
{
    const QString sql = section.backupSql;
    // Example: t_seat's "... order by std,idx" keeps std and idx first and appends x1, y1, x2, y2,
    // nomor, status and chg_dt, each with " nulls first"; a statement without an order clause,
    // such as t_ref's, is ordered by all its written columns in field order.
    const qsizetype at = sql.indexOf(QLatin1String(" order by "));
    QStringList keys;
    if (at >= 0) {
        // The keys are split on bare commas, so the written order clause has no blanks after them;
        // 10 is the length of " order by ".
        for (const QString& key : sql.mid(at + 10).split(QLatin1Char(',')))
            keys << (section.table == QLatin1String("t_user") && key == QLatin1String("uid")
                         ? QStringLiteral("trim(uid)")
                         : key);
    }
    // Columns with field -1, such as t_studio's picture, are not written as fields and take no
    // part in the order; the rest follow their field number, not their listing order, so t_film's
    // status (5) comes before chg_dt (6).
    std::vector<const Column*> byField;
    for (const Column& column : section.columns) {
        if (column.field >= 0)
            byField.push_back(&column);
    }
    std::sort(byField.begin(), byField.end(),
              [](const Column* a, const Column* b) { return a->field < b->field; });
    // For t_user the key trim(uid) is already in the list, so the plain uid is appended too and
    // only orders ids that are equal once trimmed.
    for (const Column* column : byField) {
        if (!keys.contains(column->name))
            keys << column->name;
    }
    QStringList order;
    for (const QString& key : keys)
        order << key + QStringLiteral(" nulls first");
    return (at >= 0 ? sql.left(at) : sql) + QStringLiteral(" order by ") + order.join(QLatin1Char(','));
}

} // namespace

// ---- Windows-1252

int windows1252Byte(char16_t c)
{
    return columns::windows1252Byte(c);
}

bool appendWindows1252(QByteArray& out, const char16_t* text, qsizetype length)
{
    // Characters below 0x80 are copied as they are and others go through the catalogue's
    // Windows-1252 table; on the first character with no byte the function answers false, with the
    // bytes of the characters before it already appended to out.
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        const int b = columns::windows1252Byte(c);
        if (b < 0)
            return false;
        out.append(static_cast<char>(b));
    }
    return true;
}

QByteArray toWindows1252(const QString& text, bool* ok)
{
    QByteArray out;
    // The reserve is exact because each converted character gives one byte; ok, when given, says
    // whether every character converted, and on false the result holds only the bytes before the
    // first unconverted one.
    out.reserve(text.size());
    const bool done = appendWindows1252(out, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    if (ok)
        *ok = done;
    return out;
}

void windows1252ToUtf16(QByteArrayView bytes, char16_t* out)
{
    // out must have room for bytes.size() units: one UTF-16 unit is written per byte.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = columns::windows1252Char(static_cast<unsigned char>(bytes[i]));
    }
}

QString fromWindows1252(QByteArrayView bytes)
{
    // The string is sized to the byte count and every unit is then written by windows1252ToUtf16,
    // so none stays uninitialized.
    QString text(bytes.size(), Qt::Uninitialized);
    windows1252ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// ---- Rows

int splitRow(QByteArrayView line, RowFields& fields)
{
    // Each field is the text before a '|', so "a||b|" gives 3 with fields "a", empty and "b", and
    // text after the last bar is not a field; fields past MaxFields are counted but not stored, so
    // a return above MaxFields means the row had more fields than the array holds.
    fields.fill(QByteArrayView());
    int n = 0;
    qsizetype position = 0;
    for (;;) {
        const qsizetype bar = line.indexOf('|', position);
        if (bar < 0)
            break;
        if (n < MaxFields && bar > position)
            fields[static_cast<size_t>(n)] = line.sliced(position, bar - position);
        ++n;
        position = bar + 1;
    }
    return n;
}

QStringList splitRow(const QString& line)
{
    // The list holds at most MaxFields entries whatever count the byte split returns.
    const QByteArray bytes = toWindows1252(line);
    RowFields fields;
    const int n = std::min(splitRow(bytes, fields), MaxFields);
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << fromWindows1252(fields[static_cast<size_t>(i)]);
    return list;
}

// ---- Dates

QDateTime DateParts::toDateTime() const
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

DateCheck checkDate(QByteArrayView s, DateParts* result)
{
    // Trace for "05-03-2024 10:20:30": p1 is 3 and p2 is 6, the year is read at positions 7 to 10,
    // the rest " 10:20:30" passes isTimeText, and the time is read from places 12, 15 and 18. A
    // misplaced separator or short year gives FormatError; a number out of range or a day that
    // does not exist gives ValueError.
    DateParts parts;
    // The first "-" ends the day: one or two characters before it.
    const qsizetype p1 = s.indexOf('-') + 1;
    // indexOf answers -1 when there is no '-', so p1 of 0 means none.
    if (p1 == 0 || p1 > 3)
        return DateCheck::FormatError;
    // The day is a number from 1 to 31.
    if (!numberIn(s.first(p1 - 1), 1, 31, &parts.day))
        return DateCheck::ValueError;
    // The second "-" ends the month: one or two characters after the first.
    const qsizetype p2 = s.indexOf('-', p1) + 1;
    if (p2 == 0 || p2 > 6)
        return DateCheck::FormatError;
    // The month is a number from 1 to 12.
    if (!numberIn(s.sliced(p1, p2 - p1 - 1), 1, 12, &parts.month))
        return DateCheck::ValueError;
    // Four characters of year, a number from 1 to 9999.
    const QByteArrayView yearText = mid(s, p2 + 1, 4);
    if (yearText.size() < 4)
        return DateCheck::FormatError;
    if (!numberIn(yearText, 1, 9999, &parts.year))
        return DateCheck::ValueError;
    // The whole text must be a date (and time): a real day, nothing but a time after the year.
    if (!QDate::isValid(parts.year, parts.month, parts.day) || parts.year < 1601)
        return DateCheck::ValueError;
    // rest starts right after the four year characters; text there must begin with a blank and be
    // a time, so "05-03-2024x" and "05-03-2024 10" are refused.
    const QByteArrayView rest = s.sliced(p2 + 4);
    const QByteArrayView restTrimmed = trimmed(rest);
    if (!restTrimmed.isEmpty() && (!isBlank(rest.front()) || !isTimeText(restTrimmed)))
        return DateCheck::ValueError;
    // A time from its fixed places (hh:mm:ss after a blank), each part in its range.
    if (s.size() >= 11) {
        if (!numberIn(mid(s, 12, 2), 0, 23, &parts.hour) || !numberIn(mid(s, 15, 2), 0, 59, &parts.minute) ||
            !numberIn(mid(s, 18, 2), 0, 59, &parts.second))
            return DateCheck::ValueError;
        parts.hasTime = true;
    }
    // result may be null to only check the text; it is written only on Ok.
    if (result)
        *result = parts;
    return DateCheck::Ok;
}

DateCheck checkDate(const QString& text, DateParts* result)
{
    // Conversion stops at a character with no Windows-1252 byte, so the check sees only the bytes
    // before it.
    return checkDate(QByteArrayView(toWindows1252(text)), result);
}

bool parsePlainDate(QByteArrayView text, DateParts* result)
{
    // Takes year-first "yyyy-mm-dd" with an optional time of exactly nine characters " hh:mm:ss";
    // "2024-03-05 10:20" is refused here, while text of another shape such as "05-03-2024" goes to
    // checkDate and is read day first. On the year-first path result is written without a null
    // check.
    const QByteArrayView s = trimmed(text);
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
        DateParts parts;
        if (!numberIn(s.first(4), 1, 9999, &parts.year) || !numberIn(s.sliced(5, 2), 1, 12, &parts.month) ||
            !numberIn(s.sliced(8, 2), 1, 31, &parts.day) ||
            !QDate::isValid(parts.year, parts.month, parts.day))
            return false;
        const QByteArrayView rest = s.sliced(10);
        if (!rest.isEmpty()) {
            if (rest.size() != 9 || rest[0] != ' ' || rest[3] != ':' || rest[6] != ':' ||
                !numberIn(rest.sliced(1, 2), 0, 23, &parts.hour) ||
                !numberIn(rest.sliced(4, 2), 0, 59, &parts.minute) ||
                !numberIn(rest.sliced(7, 2), 0, 59, &parts.second))
                return false;
            parts.hasTime = true;
        }
        *result = parts;
        return true;
    }
    return checkDate(s, result) == DateCheck::Ok;
}

// ---- Numbers

NumberCheck parseInteger(QByteArrayView text, qint64 minimum, qint64 maximum, qint64* result)
{
    // Example: " -42 " trims to "-42", reads 42, is negated to -42 and then meets the range check;
    // a lone "+" or "-" is NotANumber.
    QByteArrayView s = trimmed(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s = s.sliced(1);
    }
    // At most 18 digits are read, which always fits in qint64, so the loop cannot overflow; longer
    // all-digit text is OutOfRange and longer text with any other character NotANumber.
    if (s.isEmpty() || s.size() > 18)
        return s.isEmpty() ? NumberCheck::NotANumber
                           : (std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })
                                  ? NumberCheck::OutOfRange
                                  : NumberCheck::NotANumber);
    qint64 value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return NumberCheck::NotANumber;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < minimum || value > maximum)
        return NumberCheck::OutOfRange;
    *result = value;
    return NumberCheck::Ok;
}

NumberCheck parseDecimal(QByteArrayView text, double* result)
{
    // One decimal sign, point or comma, is taken and written as a point, and a sign only as the
    // first character; '+' is left out of the buffer because std::from_chars does not accept it.
    // Example: "-1,5" becomes "-1.5" and reads -1.5, while "1.2.3" and "1-2" are NotANumber.
    const QByteArrayView s = trimmed(text);
    char buffer[64];
    // Text of 64 or more characters is refused so the copy fits the buffer.
    if (s.isEmpty() || s.size() >= static_cast<qsizetype>(sizeof(buffer)))
        return NumberCheck::NotANumber;
    int digits = 0, signs = 0;
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == '.' || c == ',') && signs == 0) {
            ++signs;
            c = '.';
        } else if (!((c == '-' || c == '+') && i == 0)) {
            return NumberCheck::NotANumber;
        }
        if (c != '+')
            buffer[n++] = c;
    }
    if (digits == 0)
        return NumberCheck::NotANumber;
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, value);
    // A value too large for a double gives OutOfRange, any other failure NotANumber.
    if (error != std::errc() || end != buffer + n)
        return error == std::errc::result_out_of_range ? NumberCheck::OutOfRange : NumberCheck::NotANumber;
    *result = value;
    return NumberCheck::Ok;
}

void appendDecimal(QByteArray& out, double value)
{
    char buffer[64];
    // Fixed notation with the fewest digits that read back as the same double: 12500.5 gives
    // "12500.5" and 3 gives "3". When the digits need more than 64 characters, as very large
    // values do, two-decimal text from QByteArray::number is appended instead.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (error != std::errc()) {
        out.append(QByteArray::number(value, 'f', 2));
        return;
    }
    out.append(buffer, end - buffer);
}

// ---- Tables

const std::vector<Section>& sections()
{
    // A function-local static: built once on the first call even with several threads, and kept
    // for the program's life, so pointers handed out by findSection stay valid.
    static const std::vector<Section> list = [] {
        std::vector<Section> s;
        s.push_back(
            Section{QStringLiteral("t_studio"),
                    true,
                    QStringLiteral(
                        "Select std,layout,jam1,jam2,jam3,jam4,jam5,"
                        "jam6,jam7,jam8,showdate,showtime,nofilm,chg_dt,gambar From t_studio order by std"),
                    {},
                    QStringLiteral("Delete from t_studio"),
                    {},
                    {col("std", Form::Int16, 0), col("layout", Form::Text, 1), col("jam1", Form::Text, 2),
                     col("jam2", Form::Text, 3), col("jam3", Form::Text, 4), col("jam4", Form::Text, 5),
                     col("jam5", Form::Text, 6), col("jam6", Form::Text, 7), col("jam7", Form::Text, 8),
                     col("jam8", Form::Text, 9), col("showdate", Form::Stamp, 10),
                     col("showtime", Form::Text, 11), col("nofilm", Form::Int32, 12),
                     col("chg_dt", Form::Stamp, 13), col("gambar", Form::Picture, -1)},
                    14,
                    -1});
        s.push_back(Section{
            QStringLiteral("t_film"),
            true,
            QStringLiteral(
                "Select std,judul,tiket,dari_tgl,sampai_tgl,chg_dt,status,nofilm From t_film order by std"),
            {},
            QStringLiteral("Delete from t_film"),
            {},
            {col("std", Form::Int16, 0), col("judul", Form::Text, 1), col("tiket", Form::Decimal, 2),
             col("dari_tgl", Form::Day, 3), col("sampai_tgl", Form::Day, 4), col("chg_dt", Form::Stamp, 6),
             col("status", Form::Int16, 5), col("nofilm", Form::Int16, 7)},
            8,
            5});
        s.push_back(Section{
            QStringLiteral("t_ref"),
            true,
            QStringLiteral("Select sold_c,chosed_c,max_chose,else_c,buka,tutup,pc1,pc2,pc3,pc4,printer,lama,"
                           "chg_dt From t_ref"),
            {},
            QStringLiteral("Delete from t_ref"),
            {},
            {col("sold_c", Form::Int16, 0), col("chosed_c", Form::Int16, 1), col("max_chose", Form::Int16, 2),
             col("else_c", Form::Int16, 3), col("buka", Form::Int16, 4), col("tutup", Form::Int16, 5),
             col("pc1", Form::Text, 6), col("pc2", Form::Text, 7), col("pc3", Form::Text, 8),
             col("pc4", Form::Text, 9), col("printer", Form::Int16, 10), col("lama", Form::Int16, 11),
             col("chg_dt", Form::Stamp, 12)},
            13,
            10});
        s.push_back(Section{
            QStringLiteral("t_seat"),
            true,
            QStringLiteral("Select std,idx,x1,y1,x2,y2,nomor,status,chg_dt From t_seat order by std,idx"),
            {},
            QStringLiteral("Delete from t_seat"),
            {},
            {col("std", Form::Int16, 0), col("idx", Form::Int16, 1), col("x1", Form::Int16, 2),
             col("y1", Form::Int16, 3), col("x2", Form::Int16, 4), col("y2", Form::Int16, 5),
             col("nomor", Form::Text, 6), col("status", Form::Text, 7), col("chg_dt", Form::Stamp, 8)},
            9,
            15});
        // Both the reading and the deleting statement bind schema::SuperUid, so that user's row is
        // neither written to a backup nor removed by the delete statement.
        s.push_back(Section{
            QStringLiteral("t_user"),
            true,
            QStringLiteral("Select uid,name,passwd,prive,status,chg_dt,"
                           "std,curtime,curstd From t_user where uid <> ? order by uid"),
            {schema::SuperUid},
            QStringLiteral("Delete from t_user where uid <> ?"),
            {schema::SuperUid},
            {col("uid", Form::Text, 0), col("name", Form::Text, 1), col("passwd", Form::Text, 2),
             col("prive", Form::Text, 3), col("status", Form::Text, 4), col("chg_dt", Form::Stamp, 5),
             col("std", Form::Int16, 6), col("curtime", Form::PlainStamp, 7), col("curstd", Form::Int16, 8)},
            9,
            20});
        s.push_back(Section{
            QStringLiteral("t_transaksi"),
            false,
            QStringLiteral(
                "Select notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm From "
                "t_transaksi order by std"),
            {},
            QStringLiteral("Delete from t_transaksi"),
            {},
            {col("notiket", Form::Text, 0), col("std", Form::Int16, 1), col("kursi", Form::Text, 2),
             col("urutan", Form::Int16, 3), col("showtime", Form::Text, 4), col("operator", Form::Text, 5),
             col("pc", Form::Text, 6), col("noprt", Form::Int16, 7), col("status", Form::Text, 8),
             col("chg_dt", Form::Stamp, 9), col("nofilm", Form::Int16, 10)},
            11,
            20,
            true});
        s.push_back(Section{
            QStringLiteral("t_jurtrn"),
            false,
            QStringLiteral(
                "Select std,showtime,tgl,nofilm,tiket,jumlah,chg_dt,uid,totseat,opr From t_jurtrn order by "
                "std"),
            {},
            QStringLiteral("Delete from t_jurtrn"),
            {},
            {col("std", Form::Int16, 0), col("showtime", Form::Text, 1), col("tgl", Form::PlainDate, 2),
             col("nofilm", Form::Int16, 3), col("tiket", Form::Int16, 4), col("jumlah", Form::Decimal, 5),
             col("chg_dt", Form::Stamp, 6), col("uid", Form::Text, 7), col("totseat", Form::Int16, 8),
             col("opr", Form::TextStored, 9)},
            10,
            20,
            true});
        for (Section& section : s) {
            for (Column& column : section.columns) {
                // Every column must exist in the catalogue for its table: description is read at
                // once for required, and Q_ASSERT checks it only in debug builds.
                column.description = columns::find(section.table, column.name);
                Q_ASSERT(column.description);
                column.required = column.description->required;
            }
            // Rewritten after the descriptions are set; withWholeSortOrder reads only the order
            // clause, the table name and the field numbers.
            section.backupSql = withWholeSortOrder(section);
        }
        return s;
    }();
    return list;
}

const Section* findSection(QByteArrayView table)
{
    for (const Section& s : sections()) {
        // The name is compared as Latin-1 bytes; an unknown table gives nullptr.
        if (table == QByteArrayView(s.table.toLatin1()))
            return &s;
    }
    return nullptr;
}

QString verdictText(const columns::Verdict& verdict)
{
    switch (verdict.errorNumber()) {
    case 6:
        return QStringLiteral("Overflow: ") + verdict.message;
    case 94:
        return QStringLiteral("Invalid use of Null: ") + verdict.message;
    default:
        return QStringLiteral("Invalid procedure call or argument: ") + verdict.message;
    }
}

// ---- Header lines and names

QByteArray groupsLine(bool konfigurasi, bool transaksi, const QByteArray& header)
{
    // Both groups give the two flags joined by '|', one group its flag alone; with neither the
    // given header line is returned unchanged.
    if (konfigurasi && transaksi)
        return KonfigurasiFlag + '|' + TransaksiFlag;
    if (konfigurasi)
        return KonfigurasiFlag;
    if (transaksi)
        return TransaksiFlag;
    return header;
}

QString baseName(const QString& path)
{
    QString name = path;
    // Either slash counts as a folder separator and only the last dot starts the extension:
    // "C:\data\toko.lama.dat" gives "toko.lama", a name without a dot stays whole, and ".dat"
    // gives an empty name.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

bool isDemonstrationFile(const QString& path)
{
    // Compared in upper case, so "demo.dat" and "D:/x/Demo.DAT" both count.
    return baseName(path).toUpper() == QLatin1String("DEMO");
}

QString pictureEntry(const QString& backupPath, int theater)
{
    // Only the base name, with the theater number after ".gb": "C:/x/toko.dat" and theater 3 give
    // "toko.gb3".
    return baseName(backupPath) + QStringLiteral(".gb") + QString::number(theater);
}

QString picturePath(const QString& backupPath, int theater)
{
    // Keeps the folder and drops the last four characters, which for a path ending ".dat" removes
    // the extension: "C:/x/toko.dat" and theater 2 give "C:/x/toko.gb2".
    return backupPath.left(backupPath.size() - 4) + QStringLiteral(".gb") + QString::number(theater);
}

QString setNameProblem(const QString& backupPath)
{
    const QString name = baseName(backupPath);
    // A character is refused when it is '&', which closes each entry of the picture list, a
    // backslash, a colon or a control character, or when it has no Windows-1252 byte, which
    // includes every character beyond U+FFFF. The first refused one is named: "a&b.dat" gives the
    // message with "&" and U+0026, while a control character is shown by its code alone.
    for (const char32_t c : name.toUcs4()) {
        const bool control = c < 0x20 || c == 0x7f;
        const bool breaks = c == U'&' || c == U'\\' || c == U':' || control;
        if (!breaks && (c < 0x80 || (c <= 0xffff && windows1252Byte(static_cast<char16_t>(c)) >= 0)))
            continue;
        const QString shown = control ? QString() : QStringLiteral("\"%1\" ").arg(QString::fromUcs4(&c, 1));
        const QString code =
            QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        return QStringLiteral("Nama File Backup Tidak Boleh Berisi Karakter %1(U+%2): %3")
            .arg(shown, code, name);
    }
    // An empty string means the name has no refused character.
    return QString();
}

QList<PictureListEntry> parsePictureList(QByteArrayView line)
{
    QList<PictureListEntry> entries;
    if (line == QByteArrayView(NoPictures))
        return entries;
    qsizetype position = 0;
    for (;;) {
        // Each name is closed by '&', so text after the last one is not read and empty entries
        // between two '&' are skipped: "toko.gb1&toko.gb3&" gives two entries, theaters 1 and 3.
        const qsizetype amp = line.indexOf('&', position);
        if (amp < 0)
            break;
        if (amp > position) {
            PictureListEntry entry;
            const QByteArrayView name = line.sliced(position, amp - position);
            entry.name = fromWindows1252(name);
            const char last = name.back();
            // A last character outside 1 to 4 gives theater 0; bare is false when the name holds a
            // slash, backslash or colon.
            entry.theater = (last >= '1' && last <= '4') ? last - '0' : 0;
            entry.bare = !name.contains('/') && !name.contains('\\') && !name.contains(':');
            entries.append(entry);
        }
        position = amp + 1;
    }
    return entries;
}

// ---- Path box rules

ExtensionRule extensionRule(const QString& boxText)
{
    ExtensionRule rule;
    const QString s = boxText.trimmed();
    // Example: "laporan" becomes "laporan.dat" (Append), "x.DAT" is kept as typed, and "x.txt" is
    // refused with the selection on "txt", start 2 and length 3; a name ending ".dat" is kept
    // whatever dots come before it.
    const bool endsDat = s.toUpper().endsWith(QLatin1String(".DAT"));
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0 && !endsDat) {
        rule.result = ExtensionRule::Refuse;
        rule.text = boxText;
        // Start and length count in the trimmed text, while text is the box as typed.
        rule.selectionStart = static_cast<int>(dot + 1);
        rule.selectionLength = static_cast<int>(s.size() - (dot + 1));
    } else if (!endsDat) {
        rule.result = ExtensionRule::Append;
        rule.text = s + QStringLiteral(".dat");
    } else {
        rule.result = ExtensionRule::Keep;
        rule.text = boxText;
    }
    return rule;
}

bool isBareName(const QString& path)
{
    return !path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char(':')) &&
           !path.contains(QLatin1Char('/'));
}

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString resolveBackupPath(const QString& trimmedPath)
{
    // A path with any folder or drive separator is used as given; a bare name goes into the
    // application data folder, which is created first, so "toko.dat" becomes that folder's
    // "toko.dat".
    if (!isBareName(trimmedPath))
        return trimmedPath;
    const QString folder = applicationDataFolder();
    ownfiles::makeFolder(folder);
    return QDir(folder).filePath(trimmedPath);
}

} // namespace kr::backup
