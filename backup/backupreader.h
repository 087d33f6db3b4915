#pragma once

#include "backup/backupformat.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QIODevice;

namespace kr::backup
{

// The longest line the reader holds where no section says otherwise (header lines, picture list,
// lines that are skipped unread).
constexpr qsizetype LongestLine = 64 * 1024;

// The lines of a backup file, read in large pieces. A line ends at LF; a CR before it is dropped.
// A line is never held whole beyond the limit asked for, so memory stays bounded whatever the file.
class LineReader
{
public:
    explicit LineReader(QIODevice* device);
    // The next line (valid until the next call); false at the end of the file. A line longer than
    // LongestLine throws FileError.
    bool next(QByteArrayView* line);
    enum class Status { Line, End, TooLong };
    // The next line of at most limit bytes. On TooLong, line holds the first limit bytes and the
    // rest of the line is still unread: skipRest() passes over it.
    Status read(QByteArrayView* line, qsizetype limit);
    void skipRest();
    // 1-based number of the line last read.
    int lineNumber() const { return m_line; }

private:
    bool fill();
    QIODevice* m_device;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_atEnd = false;
    int m_line = 0;
};

// The longest row line of a section that its columns can hold: longer lines are refused unread.
qsizetype longestRow(const Section& section);

// One field of a row, converted as its column's form says.
struct Value {
    bool null = true;
    qint64 integer = 0;
    double decimal = 0;
    QByteArrayView text; // Windows-1252
    DateParts date;
};

// Receives what the reader finds. The restore stores it; the check only counts it.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // A known section starts (its table is to be emptied and refilled).
    virtual void beginSection(const Section& section, int line) = 0;
    // One row in the order of section.columns; picture holds t_studio's picture bytes.
    virtual void row(const Section& section, const std::vector<Value>& values, const QByteArray& picture,
                     int line) = 0;
    virtual void endSection() = 0;
    // Whether row() needs the picture bytes (the check needs only their size).
    virtual bool wantsPictureBytes() const { return true; }
    // The size of a theater's picture, checked against its column before the row.
    virtual void pictureChecked(int /*theater*/, qint64 /*size*/) {}
};

// Captions and bar steps of a run.
struct Progress {
    std::function<void()> show; // the label and the bar come into view
    std::function<void(const QString&)> caption;
    std::function<void(int)> bar;
    // A remark on what the run passes over (sections of the group not chosen, Administrator rows).
    std::function<void(const QString&)> note;
    void tell(const QString& text) const
    {
        if (note)
            note(text);
    }
    void setCaption(const QString& text) const
    {
        if (caption)
            caption(text);
    }
    void showBar() const
    {
        if (show)
            show();
    }
    void setBar(int value) const
    {
        if (bar)
            bar(value);
    }
};

// What the preconditions of a restore find in a backup set before anything is changed.
struct RestoreSet {
    enum Refusal {
        None,
        NoFile,
        NoKonfigurasi,
        MissingPicture,
        BadPictureEntry,
        NoTransaksi,
        EmptyPicture,
        PictureTooLarge,
        PictureNotRegular
    };
    Refusal refusal = None;
    QString message;    // the text shown for a refusal
    int line = 0;       // the line a refusal concerns
    QString path;       // the backup file
    QByteArray header;  // line 1
    QByteArray groups;  // line 2
    QString backupDate; // line 1 from its 13th character on
    bool holdsKonfigurasi = false;
    bool holdsTransaksi = false;
    std::array<QString, 5> pictures; // picture file of theater 1 to 4 (index 0 unused)
};

// Preconditions 3 to 6 of a restore for the chosen groups (path already resolved).
RestoreSet inspectRestoreSet(const QString& path, bool konfigurasi, bool transaksi);

// Reads the sections of the chosen groups from a file positioned after its header lines (line 2,
// or line 3 when the configuration group is chosen) and hands each row to the sink. Throws
// FileError for a bad value, a missing picture and a file that ends before its end line.
void readSections(LineReader& in, bool konfigurasi, bool transaksi, const std::array<QString, 5>& pictures,
                  RowSink& sink, const Progress& progress);

// The same reading with the picture files given as bytes (for in-memory sets).
using PictureLoader = std::function<QByteArray(int theater, int line)>;
void readSections(LineReader& in, bool konfigurasi, bool transaksi, const PictureLoader& pictures,
                  RowSink& sink, const Progress& progress);

// The pictures of a set: the size of a theater's picture (-1 when the set has none) and its bytes.
struct PictureSource {
    std::function<qint64(int theater, int line)> size;
    std::function<QByteArray(int theater, int line)> bytes;
};
void readSections(LineReader& in, bool konfigurasi, bool transaksi, const PictureSource& pictures,
                  RowSink& sink, const Progress& progress);
// The picture files of an inspected set.
PictureSource pictureFiles(const std::array<QString, 5>& pictures);

// Whether one group of a set can be restored on its own, as a restore of that group alone reads it.
struct GroupCheck {
    bool held = false;       // line 2 names the group
    bool restorable = false; // a restore of the group alone reads it to its end
    QString problem;         // why not: the refusal or the error, as the restore tells it
    int line = 0;            // the line it concerns (0: none)
    bool dateError = false;  // a stamp or day that failed the date check
};

// What a backup set holds, read as a restore of every group it holds would read it, and as a
// restore of each group alone, without a database. A refusal of the preconditions of every group
// comes back in set; the faults of a group in its GroupCheck.
struct SetSummary {
    RestoreSet set;
    std::vector<std::pair<QString, qint64>> rows; // rows per section, in file order
    qint64 pictureBytes = 0;
    GroupCheck konfigurasi;
    GroupCheck transaksi;
};
SetSummary inspectBackupSet(const QString& path);
// The same, throwing the first group's fault as FileError.
SetSummary checkBackupSet(const QString& path);

// Every message the restore can show for a backup set.
namespace text
{
QString noFile(const QString& name);
inline const QString NoKonfigurasi = QStringLiteral("File Backup Tidak Berisi Data Konfigurasi");
inline const QString NoTransaksi = QStringLiteral("File Backup Tidak Berisi Data Transaksi");
QString badPictureEntry(const QString& entry);
QString emptyPicture(const QString& entry, int theater);
QString pictureTooLarge(const QString& entry, int theater);
QString pictureNotRegular(const QString& entry, int theater);
QString skippedSection(const QString& table, bool konfigurasi, int line);
QString skippedAdministrator(int line);
} // namespace text

} // namespace kr::backup
