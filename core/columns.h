#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// One description of every column of the seven tables: what a value must be so that the database,
// the backup file and the restore all carry it unchanged. Every path that writes the database (the
// restore, the seat map save, the administration windows) and the backup check values here before
// anything is changed or written.
namespace kr::columns
{

enum class Kind {
    Integer,  // whole number within minimum..maximum
    Decimal,  // money: finite, magnitude at most decimalLimit, at most scale digits after the point
    Date,     // a day without time of day, within the date range
    DateTime, // a day and a time of day (whole seconds), within the date range
    Text,     // at most width characters
    Binary    // bytes (the floor plan picture): 1 to maxBytes when present
};

struct Description {
    QString table;
    QString name;
    Kind kind = Kind::Text;
    qint64 minimum = 0; // integers
    qint64 maximum = 0;
    // An integer of 0 is refused (a seat's edge: the seat map shows no seat with an edge of 0).
    bool zeroRefused = false;
    double decimalLimit = 0; // decimals
    int scale = 0;           // decimals: digits the column keeps after the point
    int width = 0;           // texts, in characters
    qint64 maxBytes = 0;     // binary
    // The restore requires the value (an empty field refuses the set), so no writer may leave it
    // empty either.
    bool required = false;
    // Written to the backup file trimmed of surrounding blanks (otherwise as stored).
    bool trimmed = true;
    // Travels in the backup set (t_user.logon and ip, t_ref.prt1 to prt4 do not).
    bool carried = true;

    QString qualifiedName() const { return table + QLatin1Char('.') + name; }
};

// Dates every date column carries: the backup's date check reads 1601 to 9999.
inline const QDate EarliestDate(1601, 1, 1);
inline const QDate LatestDate(9999, 12, 31);
// The longest plain decimal text of a decimal value (sign, digits, point).
constexpr int DecimalTextLength = 40;
// The largest floor plan picture a theater row may hold: 64 MiB.
constexpr qint64 PictureLimit = qint64(64) << 20;

// Every column of the seven tables, table by table.
const std::vector<Description>& all();
// The description of one column; nullptr for a name that is not one of the seven tables' columns.
const Description* find(const QString& table, const QString& column);
// The columns of one table, in the order of its definition.
std::vector<const Description*> ofTable(const QString& table);

// Why a value is refused.
enum class Problem {
    None,
    Missing,    // empty (null, or blanks only where written trimmed) though required
    NotValid,   // not a value of the kind at all (no number, no date)
    OutOfRange, // number or date outside the range, decimal too large or finer than its scale
    TooLong,    // text longer than its width, picture larger than the limit
    Character   // a character the backup format cannot carry
};

struct Verdict {
    Problem problem = Problem::None;
    QString message; // empty when the value fits
    explicit operator bool() const { return problem != Problem::None; }
    // The classic runtime error number a run reports it with: 6 overflow for numbers out of range,
    // 94 invalid use of null for a missing value, else 5 invalid procedure call or argument.
    int errorNumber() const;
};

// Checks one value against its column. Null QVariants (and an invalid date) are the empty value.
// Texts come as QString, numbers as any number, dates as QDate or QDateTime, pictures as QByteArray.
// Answers the reason, with a message naming the table, the column and the value, in the form
//   Kolom t_film.judul: teks "..." lebih panjang dari 50 karakter
Verdict verdict(const Description& column, const QVariant& value);
// The same by name; an unknown column answers Problem::NotValid.
Verdict verdict(const QString& table, const QString& column, const QVariant& value);
// The message alone: nullopt when the value fits.
std::optional<QString> check(const QString& table, const QString& column, const QVariant& value);
std::optional<QString> check(const Description& column, const QVariant& value);

// The checks by kind, for paths that hold raw values (the backup reader and writer).
Verdict checkInteger(const Description& column, qint64 value);
Verdict checkDecimal(const Description& column, double value);
Verdict checkDateTime(const Description& column, const QDate& day, const QTime& time);
// The same from the parts a driver hands over; parts that make no date (year 0, month 13) are out
// of range.
Verdict checkDateParts(const Description& column, int year, int month, int day, int hour, int minute,
                       int second);
// A present text (after trimming where the column is written trimmed; the caller trims). An empty
// text of a required column is Missing.
Verdict checkText(const Description& column, const char16_t* text, qsizetype length);
Verdict checkText(const Description& column, const QString& text);
// A picture of size bytes (0 is Missing for a required column).
Verdict checkBinary(const Description& column, qint64 size);
// The empty value (null, empty text): Missing when the column is required.
Verdict checkEmpty(const Description& column);

// ---- Characters of the backup format
// The byte of a character in Windows-1252, -1 when the code page has none.
int windows1252Byte(char16_t c);
// The character of a Windows-1252 byte.
char16_t windows1252Char(unsigned char byte);
// A character a text field of the backup file can carry: in Windows-1252 and none of "|", CR, LF,
// NUL.
bool carriesCharacter(char16_t c);
// The blanks that trimming removes.
inline bool isTrimmedBlank(char16_t c)
{
    return c == u' ';
}
// How a value is shown inside a message: texts quoted, shortened to 40 characters, with CR, LF and
// NUL spelt out.
QString shownText(const QString& text);
QString shownText(const char16_t* text, qsizetype length);

} // namespace kr::columns
