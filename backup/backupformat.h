#pragma once

#include "core/columns.h"
#include "platform/apperror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The backup file set: a line-oriented text file in Windows-1252 with CR LF line ends, and one
// picture file per theater beside it. Everything here works without a database.
namespace kr::backup
{

// ---- Fixed lines and texts
inline const QByteArray HeaderPrefix = QByteArrayLiteral("Backup Tgl. ");
inline const QByteArray KonfigurasiFlag = QByteArrayLiteral("Konfigurasi");
inline const QByteArray TransaksiFlag = QByteArrayLiteral("Transaksi");
inline const QByteArray NoPictures = QByteArrayLiteral("===");
inline const QByteArray SeparatorLine = QByteArrayLiteral("%%%");
inline const QByteArray EndLine = QByteArrayLiteral("$$$");
inline const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// ---- Windows-1252
// Appends the text in Windows-1252; answers false (and appends nothing more) at the first character
// the code page cannot carry.
bool appendWindows1252(QByteArray& out, const char16_t* text, qsizetype length);
QByteArray toWindows1252(const QString& text, bool* ok = nullptr);
// The byte of one character, -1 when the code page has none.
int windows1252Byte(char16_t c);
QString fromWindows1252(QByteArrayView bytes);
// Writes the bytes as UTF-16 into out (which must hold bytes.size() units).
void windows1252ToUtf16(QByteArrayView bytes, char16_t* out);

// ---- Rows
constexpr int MaxFields = 14;
using RowFields = std::array<QByteArrayView, MaxFields>;
// Splits a row line at its "|" characters. Every field is ended by "|"; text after the last "|" is
// ignored. Answers how many fields the line holds (may exceed MaxFields; only the first MaxFields
// are kept). Fields not present are empty.
int splitRow(QByteArrayView line, RowFields& fields);
// The same for a text, as a list of the fields present (for checks and tests).
QStringList splitRow(const QString& line);

// ---- The date check of stamps and days ("dd-mm-yyyy" or "dd-mm-yyyy hh:mm:ss"), day first always.
enum class DateCheck { Ok, FormatError, ValueError };
struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    QDateTime toDateTime() const;
};
DateCheck checkDate(QByteArrayView text, DateParts* result);
DateCheck checkDate(const QString& text, DateParts* result);

// Plain dates (t_jurtrn.tgl, t_user.curtime): written "yyyy-mm-dd", with " hh:mm:ss" when the value
// has a time of day; read back in that form or day first ("dd-mm-yyyy[ hh:mm:ss]").
bool parsePlainDate(QByteArrayView text, DateParts* result);

// Numbers: optional blanks and sign, digits; decimals take "." or "," as their decimal sign.
enum class NumberCheck { Ok, NotANumber, OutOfRange };
NumberCheck parseInteger(QByteArrayView text, qint64 minimum, qint64 maximum, qint64* result);
NumberCheck parseDecimal(QByteArrayView text, double* result);
// The shortest plain decimal text of a value ("25000", "12500.5").
void appendDecimal(QByteArray& out, double value);

// ---- Tables and their rows in the file
enum class Form {
    Int16,      // 16-bit integer
    Int32,      // integer of the column's own width (t_studio.nofilm)
    Decimal,    // money
    Text,       // trimmed when written
    TextStored, // written as stored (t_jurtrn.opr)
    Stamp,      // "dd-mm-yyyy hh:mm:ss", date check, date and time column
    Day,        // "dd-mm-yyyy", date check, date column
    PlainDate,  // plain date of a date column
    PlainStamp, // plain date of a date and time column
    Picture     // t_studio.gambar: travels in the picture file, not in the row
};

struct Column {
    QString name;
    Form form;
    bool required; // from the column's description
    int field;     // 0-based position in the row line; -1 for the picture
    const columns::Description* description;
};

struct Section {
    QString table;
    bool configuration; // group "Konfigurasi" (else "Transaksi")
    QString backupSql;  // the reading statement of the backup, columns in select order
    QStringList binds;  // its bound values
    QString deleteSql;  // the emptying statement of the restore
    QStringList deleteBinds;
    std::vector<Column> columns; // in the order of the restore's column list
    int fieldCount;              // fields of a row line
    int restoreBar;              // progress bar value when the restore starts the section; -1 = unchanged
    // The restore's delete takes every row, of a table that grows with the sales: the restore may
    // empty it as new (bulk::Session::emptyWhole).
    bool replacedWhole = false;
};

// The seven sections in the order of the file.
const std::vector<Section>& sections();
// The section of a known table name, nullptr for any other name.
const Section* findSection(QByteArrayView table);

// ---- Header lines and file names
// Line 2 from the chosen groups; with neither it repeats the header line.
QByteArray groupsLine(bool konfigurasi, bool transaksi, const QByteArray& header);
// The file name without folder and extension.
QString baseName(const QString& path);
// A backup file named demo.dat (any case) carries demonstration data.
bool isDemonstrationFile(const QString& path);
// Picture list entry and picture file path of a theater.
QString pictureEntry(const QString& backupPath, int theater);
QString picturePath(const QString& backupPath, int theater);
// Why the picture list cannot name the pictures of a set of that path: the first character of its
// file name that the list cannot carry ("&" ends an entry, "\\" and ":" make it a path, a line end
// or a control character breaks the line, and the code page has no byte for some), told by itself
// and its code; empty when the name is fine.
QString setNameProblem(const QString& backupPath);

struct PictureListEntry {
    QString name;     // as written in the list
    int theater = 0;  // 1 to 4, 0 when the entry's last character is no theater number
    bool bare = true; // no folder in the name
};
// The "&"-terminated entries of line 3 ("===" and empty entries give none).
QList<PictureListEntry> parsePictureList(QByteArrayView line);

// ---- The path box rules shared by backup and restore
struct ExtensionRule {
    enum Result { Keep, Append, Refuse } result = Keep;
    QString text;           // the text the box gets
    int selectionStart = 0; // on Refuse: the part to select
    int selectionLength = 0;
};
ExtensionRule extensionRule(const QString& boxText);
// A name without any folder part is one in the application data folder.
bool isBareName(const QString& path);
QString resolveBackupPath(const QString& trimmedPath);
QString applicationDataFolder();

// The description of a value outside its column, after the classic error's own name ("Overflow: ",
// "Invalid use of Null: " ...), as backup, check and restore report it.
QString verdictText(const columns::Verdict& verdict);

// ---- Errors of a backup file: the line where it was found comes with it.
class FileError : public AppError
{
public:
    // The classic runtime error numbers: 6 overflow, 9 out of range, 13 type mismatch, 53 file not found,
    // 62 input past end of file.
    FileError(int number, const QString& description, int line, bool dateError = false)
        : AppError(number, line > 0 ? description + QStringLiteral(" (baris %1)").arg(line) : description),
          m_line(line), m_dateError(dateError)
    {
    }
    int line() const { return m_line; }
    // A stamp or day that failed the date check.
    bool isDateError() const { return m_dateError; }

private:
    int m_line;
    bool m_dateError;
};

} // namespace kr::backup
