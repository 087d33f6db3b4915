/*
 * Turns values handed over by the database into the text of a backup set's row fields, checking
 * each against its column's description before it is appended to an Out buffer. Every failed check
 * ends in refuseValue, which reads this thread's t_place to pick the outcome: ReadAgain for a
 * quick reading, Unheld with the message listed for a safety backup, or AppError otherwise.
 * appendStored parses the text SQLite keeps by the column's form and then takes the same checked
 * paths. The messages name the row from t_place.section and t_place.row, so the caller keeps those
 * current while it writes.
 */
#include "backup/valuetext.h"

#include <charconv>
#include <limits>

namespace kr::backup
{

thread_local Place t_place;

namespace
{

void appendNumber(Out& out, qint64 value)
{
    // 24 bytes hold any qint64: at most 19 digits and a sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr - buffer);
}

// Writes exactly width digits, zero-padded from the right, so 7 at width 2 gives "07"; the buffer
// allows a width of at most 8.
void appendDigits(Out& out, int value, int width)
{
    char buffer[8];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, width);
}

void appendDate(Out& out, Form form, int year, int month, int day, int hour, int minute, int second)
{
    // For 5 March 2026 at 00:00:00, Stamp gives "05-03-2026 00:00:00" and Day gives "05-03-2026",
    // while the plain forms give "2026-03-05" with no time at all, because a midnight time is left
    // off.
    switch (form) {
    case Form::Stamp:
    case Form::Day:
        appendDigits(out, day, 2);
        out.append('-');
        appendDigits(out, month, 2);
        out.append('-');
        appendDigits(out, year, 4);
        if (form == Form::Day)
            return;
        break;
    default: // plain dates
        appendDigits(out, year, 4);
        out.append('-');
        appendDigits(out, month, 2);
        out.append('-');
        appendDigits(out, day, 2);
        if (hour == 0 && minute == 0 && second == 0)
            return;
        break;
    }
    out.append(' ');
    appendDigits(out, hour, 2);
    out.append(':');
    appendDigits(out, minute, 2);
    out.append(':');
    appendDigits(out, second, 2);
}

void appendDecimalText(Out& out, double value)
{
    QByteArray text;
    char buffer[64];
    // Fixed notation with the shortest digits that read back as the same double, so 25000.5 gives
    // "25000.5"; a value too long for 64 characters goes through appendDecimal instead.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (error == std::errc()) {
        out.append(buffer, end - buffer);
        return;
    }
    appendDecimal(text, value);
    out.append(text);
}

// Appends characters the code page carries; plain ASCII bytes go as they are.
bool appendEncoded(Out& out, const char16_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
        // A negative byte means the code page has no character for this one; the caller then rolls
        // back what was already appended.
        const int b = text[i] < 0x80 ? text[i] : windows1252Byte(text[i]);
        if (b < 0)
            return false;
        out.append(static_cast<char>(b));
    }
    return true;
}
bool appendEncoded(Out& out, const char* text, int length)
{
    out.append(text, length);
    return true;
}
QString textOf(const char16_t* text, int length)
{
    return QString::fromUtf16(text, length);
}
QString textOf(const char* text, int length)
{
    return QString::fromLatin1(text, length);
}

// Empty when no section is set, so messages outside a set's rows carry no row suffix.
QString rowText()
{
    if (!t_place.section)
        return QString();
    return QStringLiteral(" (baris ke-%1 %2)").arg(t_place.row).arg(t_place.section->table);
}

template <typename Char> bool hasFormatBreak(const Char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const Char c = text[i];
        // These characters cannot stand inside a field of the set's lines.
        if (c == '|' || c == '\r' || c == '\n' || c == 0)
            return true;
    }
    return false;
}

template <typename Char> void appendTextOf(Out& out, const Char* text, int length, const Column& column)
{
    const columns::Description& d = *column.description;
    // Spaces are taken off both ends only; a field of spaces alone becomes empty and is judged as
    // an empty value.
    if (d.trimmed) {
        while (length > 0 && text[0] == ' ') {
            ++text;
            --length;
        }
        while (length > 0 && text[length - 1] == ' ')
            --length;
    }
    if (length == 0) {
        emptyValue(column);
        return;
    }
    // Marks where this field began, so a value found unfit partway through encoding leaves no
    // partial bytes behind.
    const qsizetype before = out.size();
    // The width is compared in code units of the given text, before encoding.
    if (length > d.width || hasFormatBreak(text, length) || !appendEncoded(out, text, length)) {
        out.truncate(before);
        const QString whole = textOf(text, length);
        // A verdict from the column's description explains the refusal; without one, the value
        // fits the description but the set's format still cannot carry it.
        const columns::Verdict v = columns::checkText(d, whole);
        if (v)
            refuseValue(v);
        throw AppError(AppError::InvalidCall,
                       QStringLiteral("Invalid procedure call or argument: kolom %1 %2 tidak dapat dibackup")
                           .arg(d.qualifiedName(), columns::shownText(whole)));
    }
}

QString shownStored(QByteArrayView text)
{
    return columns::shownText(QString::fromUtf8(text.data(), text.size()));
}

} // namespace

bulk::Type bulkType(Form form)
{
    switch (form) {
    case Form::Int16:
    case Form::Int32:
        return bulk::Type::Int;
    case Form::Decimal:
        return bulk::Type::Double;
    case Form::Text:
    case Form::TextStored:
    case Form::Picture:
        return bulk::Type::Text;
    case Form::Stamp:
    case Form::PlainStamp:
        return bulk::Type::Timestamp;
    case Form::Day:
    case Form::PlainDate:
        return bulk::Type::Date;
    }
    // Reached only for a value outside the listed forms.
    return bulk::Type::Text;
}

bool isAscii(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

void refuseValue(const columns::Verdict& verdict)
{
    // A quick reading neither lists nor reports: the whole section is read again the careful way.
    if (t_place.quick)
        throw ReadAgain();
    const QString text = verdictText(verdict) + rowText();
    if (t_place.unheld) {
        // The same message is listed once, however many rows repeat it.
        if (!t_place.unheld->contains(text))
            t_place.unheld->append(text);
        throw Unheld();
    }
    throw AppError(verdict.errorNumber(), text + QStringLiteral("; backup ini tidak akan dapat direstore"));
}

void refuseForm(const Column& column, const QString& detail)
{
    columns::Verdict v;
    v.problem = columns::Problem::NotValid;
    v.message = QStringLiteral("Kolom ") + column.description->qualifiedName() + detail;
    refuseValue(v);
}

void emptyValue(const Column& column)
{
    if (const columns::Verdict v = columns::checkEmpty(*column.description))
        refuseValue(v);
}

void appendText(Out& out, const char* text, int length, const Column& column)
{
    appendTextOf(out, text, length, column);
}

void appendText(Out& out, const char16_t* text, int length, const Column& column)
{
    appendTextOf(out, text, length, column);
}

void appendChecked(Out& out, const Column& column, qint64 value)
{
    if (const columns::Verdict v = columns::checkInteger(*column.description, value))
        refuseValue(v);
    appendNumber(out, value);
}

void appendChecked(Out& out, const Column& column, double value)
{
    if (const columns::Verdict v = columns::checkDecimal(*column.description, value))
        refuseValue(v);
    appendDecimalText(out, value);
}

void appendChecked(Out& out, const Column& column, int year, int month, int day, int hour, int minute,
                   int second)
{
    if (const columns::Verdict v =
            columns::checkDateParts(*column.description, year, month, day, hour, minute, second))
        refuseValue(v);
    appendDate(out, column.form, year, month, day, hour, minute, second);
}

void appendStored(Out& out, const Column& column, QByteArrayView text)
{
    const columns::Description& d = *column.description;
    switch (column.form) {
    case Form::Int16:
    case Form::Int32: {
        qint64 n = 0;
        // Parses over the whole qint64 range; appendChecked then applies the column's own minimum
        // and maximum.
        switch (
            parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &n)) {
        case NumberCheck::Ok:
            appendChecked(out, column, n);
            return;
        // The text is an integer beyond qint64, so it is outside any column's bounds as well.
        case NumberCheck::OutOfRange: {
            columns::Verdict v;
            v.problem = columns::Problem::OutOfRange;
            v.message = QStringLiteral("Kolom %1: nilai %2 di luar batas %3 sampai %4")
                            .arg(d.qualifiedName(), shownStored(text))
                            .arg(d.minimum)
                            .arg(d.maximum);
            refuseValue(v);
        }
        // Falls to refuseForm below; the out-of-range case never reaches it, because refuseValue
        // does not return.
        case NumberCheck::NotANumber:
            break;
        }
        refuseForm(column, QStringLiteral(": %1 bukan bilangan bulat").arg(shownStored(text)));
    }
    case Form::Decimal: {
        // SQLite writes a real number with an exponent when it is very large or small.
        QByteArrayView s = text.trimmed();
        double value = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The whole trimmed text must be consumed, so "12abc" and an empty text are both refused.
        if (s.isEmpty() || error != std::errc() || end != s.data() + s.size())
            refuseForm(column, QStringLiteral(": %1 bukan angka").arg(shownStored(text)));
        appendChecked(out, column, value);
        return;
    }
    case Form::Stamp:
    case Form::Day:
    case Form::PlainDate:
    case Form::PlainStamp: {
        bulk::DateTime t;
        if (!bulk::parseStamp(text.data(), static_cast<int>(text.size()), &t))
            refuseForm(column, QStringLiteral(": %1 bukan tanggal").arg(shownStored(text)));
        // A date column cannot hold a time; writing only the date would give back different data
        // on restore.
        if (d.kind == columns::Kind::Date && (t.hour != 0 || t.minute != 0 || t.second != 0))
            refuseForm(
                column,
                QStringLiteral(": %1 berisi jam, kolom ini hanya menyimpan tanggal").arg(shownStored(text)));
        appendChecked(out, column, t.year, t.month, t.day, t.hour, t.minute, t.second);
        return;
    }
    default:
        break;
    }
    // The text forms end here, trimmed, checked and encoded as any other text field.
    appendText(out, text.data(), static_cast<int>(text.size()), column);
}

} // namespace kr::backup
