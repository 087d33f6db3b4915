/*
 * Reads a backup file set back in: it checks the header, group and picture lines and the picture
 * files, then streams the section and row lines and converts each field by its column's form. Each
 * field is checked against the column's description before the row goes to a RowSink. LineReader
 * keeps one buffer, hands out views into it and caps every line, so an overlong line is never held
 * whole. readSections is the one pass for any sink, with picture sizes and bytes taken from a
 * PictureSource. That source is built from file paths by pictureFiles, or from a byte loader with
 * a one-picture cache. inspect checks each group alone and then both together; inspectBackupSet
 * keeps the problems per group, and checkBackupSet rethrows the first one.
 */
#include "backup/backupreader.h"

#include "core/schema.h"
#include "platform/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <memory>

namespace kr::backup
{

namespace
{

// ChunkSize is the most one fill takes from any device. SmallChunk is the least taken from a file
// whose remaining size is known.
constexpr qint64 ChunkSize = 256 * 1024;
constexpr qint64 SmallChunk = 4 * 1024;

// The description pointer is looked up on the first call only and kept in a function-local static.
const columns::Description& pictureColumn()
{
    static const columns::Description* d =
        columns::find(QStringLiteral("t_studio"), QStringLiteral("gambar"));
    return *d;
}

QString columnName(const Section& section, const Column& column)
{
    return section.table + QLatin1Char('.') + column.name;
}

// An empty field (a required column left blank) and a field that is no number give two different
// messages.
[[noreturn]] void typeMismatch(const Section& section, const Column& column, QByteArrayView field, int line)
{
    if (field.isEmpty())
        throw FileError(AppError::TypeMismatch,
                        QStringLiteral("Type mismatch: kolom %1 kosong").arg(columnName(section, column)),
                        line);
    throw FileError(AppError::TypeMismatch,
                    QStringLiteral("Type mismatch: kolom %1 bukan angka \"%2\"")
                        .arg(columnName(section, column), fromWindows1252(field)),
                    line);
}

// Blanks around a text that the backup writes trimmed.
QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0, end = text.size();
    // Only spaces are trimmed, not tabs: "  ab " gives "ab", and "   " gives an empty view.
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.sliced(begin, end - begin);
}

// A value outside its column's description: the restore refuses it before storing anything.
[[noreturn]] void outsideColumn(const columns::Verdict& verdict, int line)
{
    throw FileError(verdict.errorNumber(), verdictText(verdict), line);
}

// Text is stored as its Windows-1252 bytes and is decoded only to build an error message.
void convertText(const Column& column, QByteArrayView field, Value& value, int line)
{
    const columns::Description& d = *column.description;
    // Example: width 20 and a 5000-byte field decode just 21 bytes, enough for checkText to tell
    // the column's limit is exceeded.
    if (field.size() > d.width) {
        // Only as much as shows that the text is too long is decoded.
        const QString head = fromWindows1252(field.first(d.width + 1));
        outsideColumn(columns::checkText(d, reinterpret_cast<const char16_t*>(head.utf16()), head.size()),
                      line);
    }
    // Every byte is a character of the code page; CR and NUL are the ones the format cannot carry
    // (a "|" or an LF would have ended the field).
    if (field.contains('\r') || field.contains('\0')) {
        const QString text = fromWindows1252(field);
        outsideColumn(columns::checkText(d, text), line);
    }
    value.text = field;
}

// Dispatches on the column's form. Every failure throws a FileError carrying the row's line
// number, so nothing of a bad row reaches the sink.
void convert(const Section& section, const Column& column, QByteArrayView field, Value& value, int line)
{
    // Values are reused from row to row, so each one is reset first; an empty optional field
    // leaves it as Value() makes it.
    value = Value();
    // Texts the backup writes trimmed come back trimmed, so that the next backup writes them alike.
    if (column.form == Form::Text)
        field = trimBlanks(field);
    if (field.isEmpty()) {
        if (column.required)
            typeMismatch(section, column, field, line);
        return;
    }
    const columns::Description& d = *column.description;
    value.null = false;
    switch (column.form) {
    case Form::Int16:
    case Form::Int32: {
        // The full 64-bit range is parsed first, so that "99999999999999999999" reports Overflow
        // while "70000" in a 16-bit column reaches checkInteger and gets the column's own verdict.
        const NumberCheck result = parseInteger(field, std::numeric_limits<qint64>::min(),
                                                std::numeric_limits<qint64>::max(), &value.integer);
        if (result == NumberCheck::OutOfRange)
            throw FileError(AppError::Overflow,
                            QStringLiteral("Overflow: kolom %1 \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line);
        if (result != NumberCheck::Ok)
            typeMismatch(section, column, field, line);
        if (const columns::Verdict v = columns::checkInteger(d, value.integer))
            outsideColumn(v, line);
        break;
    }
    case Form::Decimal: {
        const NumberCheck result = parseDecimal(field, &value.decimal);
        if (result != NumberCheck::Ok)
            typeMismatch(section, column, field, line);
        if (const columns::Verdict v = columns::checkDecimal(d, value.decimal))
            outsideColumn(v, line);
        break;
    }
    case Form::Text:
    case Form::TextStored:
        convertText(column, field, value, line);
        break;
    case Form::Stamp:
    case Form::Day:
        // Only this case marks the error as a date error, which checkGroup copies into
        // GroupCheck::dateError.
        if (checkDate(field, &value.date) != DateCheck::Ok)
            throw FileError(AppError::TypeMismatch,
                            QStringLiteral("Data Tanggal Tidak Benar: kolom %1 \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line, true);
        break;
    case Form::PlainDate:
    case Form::PlainStamp:
        if (!parsePlainDate(field, &value.date))
            throw FileError(AppError::TypeMismatch,
                            QStringLiteral("Type mismatch: kolom %1 bukan tanggal \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line);
        // A plain date without a time gives hour, minute and second 0 from DateParts, so
        // checkDateTime sees midnight.
        if (const columns::Verdict v =
                columns::checkDateTime(d, QDate(value.date.year, value.date.month, value.date.day),
                                       QTime(value.date.hour, value.date.minute, value.date.second)))
            outsideColumn(v, line);
        break;
    // The picture column never reaches here from readSections, which handles it before convert;
    // the case keeps the switch complete.
    case Form::Picture:
        break;
    }
}

// The longest text a field of a column can hold in a valid row.
qsizetype longestField(const Column& column)
{
    const columns::Description& d = *column.description;
    // Integers get 24 characters and decimals 64, which leaves room for a sign, blanks and many
    // digits. Texts get exactly their width, and binary gets 0 because it never travels in a row.
    switch (d.kind) {
    case columns::Kind::Integer:
        return 24;
    case columns::Kind::Decimal:
        return 64;
    case columns::Kind::Date:
    case columns::Kind::DateTime:
        return 32;
    case columns::Kind::Text:
        return d.width;
    case columns::Kind::Binary:
        return 0;
    }
    return 0;
}

// A row line longer than its section allows: the first field too long for its column is named.
[[noreturn]] void rowTooLong(const Section& section, QByteArrayView head, int line)
{
    // head is only the first limit bytes of the line, so the last field may be cut and have no
    // closing "|".
    RowFields fields;
    splitRow(head, fields);
    // The field the limit cut has no "|" yet: it is the last one with text.
    qsizetype start = 0;
    for (const Column& column : section.columns) {
        if (column.field < 0)
            continue;
        QByteArrayView field = fields[static_cast<size_t>(column.field)];
        if (field.isEmpty()) {
            // Possibly the cut field: whatever follows the last "|" of the head.
            const qsizetype bars = std::count(head.begin(), head.end(), '|');
            if (column.field == bars) {
                start = head.lastIndexOf('|') + 1;
                field = head.sliced(start);
            }
        }
        if (column.form == Form::Text)
            field = trimBlanks(field);
        // Text fields are trimmed first, as convert trims them, so trailing blanks alone do not
        // make a text too long.
        if (field.size() > longestField(column)) {
            // For a text column convertText throws its own column verdict (too long, or a CR or
            // NUL), which is more precise than the message below.
            if (column.form == Form::Text || column.form == Form::TextStored) {
                Value ignored;
                convertText(column, field, ignored, line);
            }
            throw FileError(
                AppError::InvalidCall,
                QStringLiteral("Invalid procedure call or argument: kolom %1 \"%2...\" terlalu panjang")
                    .arg(columnName(section, column), fromWindows1252(field.first(40))),
                line);
        }
    }
    // When no single field is too long, the total still is: the message gives longestRow, the same
    // limit the reader applied.
    throw FileError(
        AppError::InvalidCall,
        QStringLiteral("Invalid procedure call or argument: baris %1 lebih panjang dari %2 karakter")
            .arg(section.table)
            .arg(longestRow(section)),
        line);
}

[[noreturn]] void endedEarly(const QByteArray& endLine, int line)
{
    throw FileError(AppError::InputPastEnd,
                    QStringLiteral("Input past end of file: file backup berakhir sebelum baris \"%1\"")
                        .arg(QString::fromLatin1(endLine)),
                    line);
}

} // namespace

// ---- LineReader

LineReader::LineReader(QIODevice* device) : m_device(device) {}

// Returns whether new bytes arrived. Once a read has returned nothing, every later call returns
// false without touching the device.
bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    // The consumed part is dropped and the unread tail moves to offset 0. Any view returned
    // earlier by read() points into this buffer and is stale after a fill.
    m_buffer.remove(0, m_position);
    m_position = 0;
    const qsizetype old = m_buffer.size();
    // From a file no more than what is left of it and a byte more, to see its end (at least a small
    // piece, for a file whose size says nothing): a small file takes a small buffer.
    qint64 chunk = ChunkSize;
    if (!m_device->isSequential()) {
        // Example: 1000 bytes left asks for 1001, raised to 4096; 1,000,000 bytes left asks for
        // 1000001, cut to 262144. The buffer is reserved exactly only below the full chunk.
        chunk = std::clamp<qint64>(m_device->size() - m_device->pos() + 1, SmallChunk, ChunkSize);
        if (chunk < ChunkSize)
            m_buffer.reserve(old + chunk);
    }
    m_buffer.resize(old + chunk);
    const qint64 got = m_device->read(m_buffer.data() + old, chunk);
    // A failed read throws; a read of zero bytes marks the end, so a device that ends returns End
    // and not an error.
    if (got < 0)
        throw AppError(AppError::DeviceIoError,
                       QStringLiteral("Device I/O error: ") + m_device->errorString());
    m_buffer.resize(old + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

// Answers Line with a view that has no CR LF, TooLong with the first limit bytes and the position
// not advanced (the caller skips with skipRest or throws), or End when nothing is left unread.
// Line and TooLong both count a line.
LineReader::Status LineReader::read(QByteArrayView* line, qsizetype limit)
{
    qsizetype searched = m_position;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', searched);
        if (lf >= 0) {
            qsizetype end = lf;
            // A lone LF at the read position gives an empty line. The guard keeps the byte before
            // it, which belongs to the previous line or lies before the buffer, from being taken
            // as a CR.
            if (end > m_position && m_buffer.at(end - 1) == '\r')
                --end;
            // Example: limit 10 and a 12-byte line before CR LF gives TooLong with its first 10
            // bytes.
            if (end - m_position > limit) {
                *line = QByteArrayView(m_buffer.constData() + m_position, limit);
                ++m_line;
                return Status::TooLong;
            }
            *line = QByteArrayView(m_buffer.constData() + m_position, end - m_position);
            m_position = lf + 1;
            ++m_line;
            return Status::Line;
        }
        // A CR LF may still follow the limit's last byte.
        if (m_buffer.size() - m_position > limit + 1) {
            *line = QByteArrayView(m_buffer.constData() + m_position, limit);
            // With more than limit+1 unread bytes and no LF, the line cannot fit even if a CR LF
            // came next. Example: limit 10 with 12 bytes unread is too long, while 11 could still
            // be 10 bytes and a CR.
            ++m_line;
            return Status::TooLong;
        }
        // What was searched stays searched once fill() moves the unread part to the front.
        searched = m_buffer.size() - m_position;
        if (!fill()) {
            // At the end either nothing is unread (End) or the tail is a last line without LF,
            // whose trailing CR is dropped like any other.
            if (m_position >= m_buffer.size())
                return Status::End;
            // The last line without a line end.
            qsizetype end = m_buffer.size();
            if (m_buffer.at(end - 1) == '\r')
                --end;
            *line = QByteArrayView(m_buffer.constData() + m_position, end - m_position);
            m_position = m_buffer.size();
            ++m_line;
            return Status::Line;
        }
    }
}

// Passes the rest of a TooLong line by moving past its LF. Buffered bytes are discarded as it
// goes, so the line is never kept whole; at end of data everything is consumed.
void LineReader::skipRest()
{
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', m_position);
        if (lf >= 0) {
            m_position = lf + 1;
            return;
        }
        m_position = m_buffer.size();
        if (!fill())
            return;
    }
}

// Used for the header lines: true for a line, false at the end, and a line over LongestLine throws
// with its line number instead of being cut.
bool LineReader::next(QByteArrayView* line)
{
    switch (read(line, LongestLine)) {
    case Status::Line:
        return true;
    case Status::End:
        return false;
    case Status::TooLong:
        break;
    }
    throw FileError(AppError::InvalidCall,
                    QStringLiteral("Invalid procedure call or argument: baris lebih panjang dari %1 karakter")
                        .arg(LongestLine),
                    m_line);
}

// One "|" per field plus each column's longest text. Example: an integer (24), a text of width 30
// and a day (32) in 3 fields give 3 + 86 + 256 = 345.
qsizetype longestRow(const Section& section)
{
    qsizetype length = section.fieldCount;
    for (const Column& column : section.columns)
        length += longestField(column);
    // Room for blanks around fields and for text after the last field, which is ignored.
    return length + 256;
}

// ---- Messages

namespace text
{
QString noFile(const QString& name)
{
    return QStringLiteral("File Backup : ") + name + QStringLiteral("\r\nFile Tidak Ada !");
}
QString badPictureEntry(const QString& entry)
{
    return QStringLiteral("File Backup : ") + entry + QStringLiteral("\r\nNama File Gambar Tidak Benar !");
}
QString emptyPicture(const QString& entry, int theater)
{
    return QStringLiteral("File Backup : ") + entry +
           QStringLiteral("\r\nFile Gambar Studio %1 Kosong !").arg(theater);
}
QString pictureNotRegular(const QString& entry, int theater)
{
    return QStringLiteral("File Backup : ") + entry +
           QStringLiteral("\r\nFile Gambar Studio %1 Bukan File Biasa (Link atau Lainnya) !").arg(theater);
}
// PictureLimit >> 20 gives whole megabytes rounded down: 5,242,880 bytes show as 5.
QString pictureTooLarge(const QString& entry, int theater)
{
    return QStringLiteral("File Backup : ") + entry +
           QStringLiteral("\r\nFile Gambar Studio %1 Lebih Besar dari %2 MB !")
               .arg(theater)
               .arg(columns::PictureLimit >> 20);
}
QString skippedSection(const QString& table, bool konfigurasi, int line)
{
    return QStringLiteral("Bagian ^%1 dilewati: bukan bagian dari data %2 yang direstore (baris %3)")
        .arg(table, konfigurasi ? QStringLiteral("Konfigurasi") : QStringLiteral("Transaksi"))
        .arg(line);
}
QString skippedAdministrator(int line)
{
    return QStringLiteral("Baris Administrator ($@&@$) di t_user dilewati (baris %1)").arg(line);
}
} // namespace text

// ---- Preconditions

RestoreSet inspectRestoreSet(const QString& path, bool konfigurasi, bool transaksi)
{
    // Only the first problem is reported: each refusal returns at once, except a missing
    // transaction group, which is checked last and still returns the set.
    RestoreSet set;
    set.path = path;
    const QFileInfo info(path);
    // A missing path or a folder is a refusal with a message; a file that exists but cannot be
    // opened throws instead.
    if (!info.isFile()) {
        set.refusal = RestoreSet::NoFile;
        set.message = text::noFile(path);
        return set;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathAccessError, QStringLiteral("Path/File access error: ") + path +
                                                      QStringLiteral(": ") + file.errorString());
    LineReader in(&file);
    QByteArrayView line;
    // A file of fewer than two lines leaves header or groups empty, and an empty groups line holds
    // neither group.
    if (in.next(&line))
        set.header = line.toByteArray();
    if (in.next(&line))
        set.groups = line.toByteArray();
    // The date text follows the 12 bytes of HeaderPrefix; a header shorter than that gives an
    // empty date.
    set.backupDate =
        fromWindows1252(QByteArrayView(set.header).sliced(std::min<qsizetype>(12, set.header.size())));
    set.holdsKonfigurasi = set.groups.contains(KonfigurasiFlag);
    set.holdsTransaksi = set.groups.contains(TransaksiFlag);

    if (konfigurasi) {
        if (!set.holdsKonfigurasi) {
            set.refusal = RestoreSet::NoKonfigurasi;
            set.message = text::NoKonfigurasi;
            set.line = 2;
            return set;
        }
        QByteArray pictureLine;
        if (in.next(&line))
            pictureLine = line.toByteArray();
        const QDir folder = info.absoluteDir();
        for (const PictureListEntry& entry : parsePictureList(pictureLine)) {
            // An entry with a folder part, or whose last character is no theater number 1 to 4, is
            // refused before any file is opened.
            if (!entry.bare || entry.theater == 0) {
                set.refusal = RestoreSet::BadPictureEntry;
                set.message = text::badPictureEntry(entry.name);
                set.line = 3;
                return set;
            }
            // Pictures are looked up beside the backup file, in its absolute folder.
            const QString picture = folder.filePath(entry.name);
            // A picture is a file of its own: a link is not followed (it could name any file the
            // user may read).
            QFile pictureFile;
            const ownfiles::Opened opened = ownfiles::openRegular(picture, pictureFile);
            if (opened == ownfiles::Opened::NotRegular) {
                set.refusal = RestoreSet::PictureNotRegular;
                set.message = text::pictureNotRegular(entry.name, entry.theater);
                set.line = 3;
                return set;
            }
            if (opened != ownfiles::Opened::Ok) {
                set.refusal = RestoreSet::MissingPicture;
                set.message = text::noFile(entry.name);
                set.line = 3;
                return set;
            }
            // A picture the theater row cannot hold: none at all, or more than the limit.
            if (const columns::Verdict v = columns::checkBinary(pictureColumn(), pictureFile.size())) {
                // checkBinary answers Missing for a size of zero and another problem for a size
                // over the limit; the two get different refusals.
                const bool empty = v.problem == columns::Problem::Missing;
                set.refusal = empty ? RestoreSet::EmptyPicture : RestoreSet::PictureTooLarge;
                set.message = empty ? text::emptyPicture(entry.name, entry.theater)
                                    : text::pictureTooLarge(entry.name, entry.theater);
                set.line = 3;
                return set;
            }
            // Slots 1 to 4 are used and slot 0 never is; a theater listed twice keeps the later
            // path.
            set.pictures[static_cast<size_t>(entry.theater)] = picture;
        }
    }
    if (transaksi && !set.holdsTransaksi) {
        set.refusal = RestoreSet::NoTransaksi;
        set.message = text::NoTransaksi;
        set.line = 2;
    }
    return set;
}

// ---- Sections

PictureSource pictureFiles(const std::array<QString, 5>& pictures)
{
    // Each call opens the picture again by its path, so size and bytes of one theater open the
    // file separately; bytes checks its own opened file again.
    PictureSource source;
    // pictures is captured by copy, so the source keeps the paths after the caller's array is
    // gone. A theater with no path, one not in the picture list, throws Subscript out of range.
    const auto pathOf = [pictures](int theater, int line) {
        const QString path = pictures[static_cast<size_t>(theater)];
        if (path.isEmpty())
            throw FileError(
                AppError::SubscriptOutOfRange,
                QStringLiteral("Subscript out of range: tidak ada file gambar untuk studio %1").arg(theater),
                line);
        return path;
    };
    // The same opened file is checked and read: a regular file, not a link, within the limit.
    const auto open = [pathOf](int theater, int line, QFile& file) {
        const QString path = pathOf(theater, line);
        switch (ownfiles::openRegular(path, file)) {
        case ownfiles::Opened::Ok:
            return;
        case ownfiles::Opened::NotRegular:
            throw FileError(AppError::PathAccessError,
                            QStringLiteral("Path/File access error: file gambar studio %1 bukan file biasa "
                                           "(link atau lainnya): ")
                                    .arg(theater) +
                                path,
                            line);
        case ownfiles::Opened::Missing:
        case ownfiles::Opened::Failed:
            break;
        }
        throw FileError(AppError::FileNotFound, QStringLiteral("File not found: ") + path, line);
    };
    source.size = [open](int theater, int line) -> qint64 {
        QFile file;
        open(theater, line, file);
        return file.size();
    };
    source.bytes = [open](int theater, int line) {
        QFile file;
        open(theater, line, file);
        // The size first: a picture the column cannot hold is refused before any buffer is made for
        // it, and a buffer is only as large as the picture.
        const qint64 size = file.size();
        if (const columns::Verdict v = columns::checkBinary(pictureColumn(), size))
            outsideColumn(v, line);
        // One byte more than the size shows a file that grew since; it is read on, never beyond the
        // limit, and refused as its size then says.
        QByteArray bytes = file.read(size + 1);
        // Example: size 100 asks for 101 bytes. Getting 101 means the file grew, so chunks are
        // read until the data ends or more than PictureLimit bytes are held, and checkBinary then
        // refuses the larger size.
        while (bytes.size() > size && bytes.size() <= columns::PictureLimit) {
            const QByteArray more = file.read(std::min(ChunkSize, columns::PictureLimit + 1 - bytes.size()));
            if (more.isEmpty())
                break;
            bytes += more;
        }
        if (const columns::Verdict v = columns::checkBinary(pictureColumn(), bytes.size()))
            outsideColumn(v, line);
        return bytes;
    };
    return source;
}

void readSections(LineReader& in, bool konfigurasi, bool transaksi, const std::array<QString, 5>& pictures,
                  RowSink& sink, const Progress& progress)
{
    readSections(in, konfigurasi, transaksi, pictureFiles(pictures), sink, progress);
}

void readSections(LineReader& in, bool konfigurasi, bool transaksi, const PictureLoader& pictures,
                  RowSink& sink, const Progress& progress)
{
    // The bytes are loaded once for their size and handed over with the row.
    auto loaded = std::make_shared<std::pair<int, QByteArray>>(0, QByteArray());
    // The pair is shared by both lambdas through the shared_ptr. It starts at theater 0, which
    // never matches 1 to 4, so the first bytes call for a theater not sized yet loads anew.
    PictureSource source;
    // size loads the whole picture and keeps it; the bytes call that follows for the same theater
    // returns it without a second load.
    source.size = [pictures, loaded](int theater, int line) -> qint64 {
        loaded->first = theater;
        loaded->second = pictures(theater, line);
        return loaded->second.size();
    };
    source.bytes = [pictures, loaded](int theater, int line) {
        if (loaded->first == theater)
            return loaded->second;
        return pictures(theater, line);
    };
    readSections(in, konfigurasi, transaksi, source, sink, progress);
}

// Reads from the line after the header lines to the end line of the chosen groups. Rows go to sink
// as they are converted, and the first bad line throws with its number, after which endSection is
// not called.
void readSections(LineReader& in, bool konfigurasi, bool transaksi, const PictureSource& pictures,
                  RowSink& sink, const Progress& progress)
{
    // With neither group nothing is read; readGroups checks that case itself.
    if (!konfigurasi && !transaksi)
        return;
    // The configuration group ends at "%%%" and the transaction group at "$$$", so a restore of
    // both reads past the separator.
    QByteArray endLine = transaksi ? EndLine : SeparatorLine;
    QByteArrayView line;
    // A line that is passed over unread: never held whole, whatever its length.
    const auto skipping = [&in, &line]() {
        // Lines outside a known section are read under LongestLine; a longer one is skipped to its
        // LF and compared as an empty line.
        const LineReader::Status status = in.read(&line, LongestLine);
        if (status == LineReader::Status::TooLong) {
            in.skipRest();
            line = QByteArrayView();
        }
        return status != LineReader::Status::End;
    };
    // Only the transaction group: the configuration sections are skipped unread up to the
    // separator, and a file without one ends early.
    if (!konfigurasi) {
        // Only the transaction group: everything up to the separator is passed over.
        for (;;) {
            if (!skipping())
                endedEarly(SeparatorLine, in.lineNumber());
            if (line == QByteArrayView(SeparatorLine))
                break;
        }
    }
    const Section* current = nullptr;
    bool open = false;
    std::vector<Value> values;
    RowFields fields;
    // What a restore could otherwise lose without a word: a section read twice empties the table
    // again, a second preferences row or a second row for a theater replaces the first.
    std::vector<const Section*> seen;
    // refRows counts the t_ref rows stored, and refLine is the line of its section header (0 when
    // absent). theaterLines holds the line of each theater's row, with 0 for none.
    int refRows = 0;
    int refLine = 0;
    std::array<int, 5> theaterLines{};
    for (;;) {
        if (current) {
            // Inside a section the limit is that section's longestRow, and a longer row throws
            // with the field that is too long.
            const LineReader::Status status = in.read(&line, longestRow(*current));
            if (status == LineReader::Status::End)
                endedEarly(endLine, in.lineNumber());
            if (status == LineReader::Status::TooLong)
                rowTooLong(*current, line, in.lineNumber());
        } else if (!skipping()) {
            endedEarly(endLine, in.lineNumber());
        }
        // The end line is compared before the section test, so "%%%" ends a configuration-only
        // read while in a read of both groups it is passed over below.
        if (line == QByteArrayView(endLine))
            break;
        const int number = in.lineNumber();
        // An unknown table name leaves current null, so its rows are skipped silently until the
        // next section header.
        if (line.startsWith("^t_")) {
            const QByteArrayView name = line.sliced(1);
            progress.setCaption(QStringLiteral("Restoring ") + fromWindows1252(name) + QStringLiteral("..."));
            // The previous section is closed before the next one is looked up, so the sink sees
            // begin and end pairs in file order.
            if (open) {
                sink.endSection();
                open = false;
            }
            current = findSection(name);
            // A section of the group not chosen is passed over: a restore replaces only the chosen
            // groups.
            if (current && !(current->configuration ? konfigurasi : transaksi)) {
                progress.tell(text::skippedSection(current->table, current->configuration, number));
                current = nullptr;
            }
            if (current) {
                // A table met twice throws, because beginning it again would empty the table a
                // second time.
                if (std::find(seen.begin(), seen.end(), current) != seen.end())
                    throw FileError(
                        AppError::InvalidCall,
                        QStringLiteral("Invalid procedure call or argument: bagian ^%1 ada dua kali")
                            .arg(current->table),
                        number);
                seen.push_back(current);
                if (current->table == QLatin1String("t_ref"))
                    refLine = number;
                sink.beginSection(*current, number);
                open = true;
                if (current->restoreBar >= 0)
                    progress.setBar(current->restoreBar);
                // One Value per restore column, reused for every row of the section.
                values.assign(current->columns.size(), Value());
            }
            continue;
        }
        // The separator and rows outside any section being read are passed over.
        if (line == QByteArrayView(SeparatorLine) || !current)
            continue;
        // More than MaxFields fields throws, since the fields beyond MaxFields are not kept.
        const int count = splitRow(line, fields);
        if (count > MaxFields)
            throw FileError(AppError::SubscriptOutOfRange,
                            QStringLiteral("Subscript out of range: baris berisi %1 kolom, paling banyak %2")
                                .arg(count)
                                .arg(MaxFields),
                            number);
        // The Administrator's row is never created, replaced or deleted by a set.
        if (current->table == QLatin1String("t_user") &&
            trimBlanks(fields[0]) == QByteArrayView(schema::SuperUid.toLatin1())) {
            progress.tell(text::skippedAdministrator(number));
            continue;
        }
        // The counter grows only for rows past the Administrator check. A second t_ref row throws
        // before anything of it is converted.
        if (current->table == QLatin1String("t_ref") && ++refRows > 1)
            throw FileError(
                AppError::InvalidCall,
                QStringLiteral("Invalid procedure call or argument: t_ref berisi lebih dari satu baris"),
                number);
        QByteArray picture;
        for (size_t c = 0; c < current->columns.size(); ++c) {
            const Column& column = current->columns[c];
            if (column.form == Form::Picture) {
                // The theater number must be column 0, converted before the picture column in this
                // loop.
                const qint64 theater = values[0].integer;
                if (values[0].null || theater < 1 || theater > 4)
                    throw FileError(AppError::SubscriptOutOfRange,
                                    QStringLiteral("Subscript out of range: nomor studio %1").arg(theater),
                                    number);
                const int t = static_cast<int>(theater);
                // A second row for a theater throws and names the line of the first one.
                if (const int first = theaterLines[static_cast<size_t>(t)])
                    throw FileError(
                        AppError::InvalidCall,
                        QStringLiteral("Invalid procedure call or argument: studio %1 sudah ada di baris %2")
                            .arg(t)
                            .arg(first),
                        number);
                theaterLines[static_cast<size_t>(t)] = number;
                const qint64 size = pictures.size(t, number);
                // A negative size from the source means no picture for the theater.
                if (size < 0)
                    throw FileError(
                        AppError::SubscriptOutOfRange,
                        QStringLiteral("Subscript out of range: tidak ada file gambar untuk studio %1")
                            .arg(t),
                        number);
                if (const columns::Verdict v = columns::checkBinary(*column.description, size)) {
                    if (v.problem == columns::Problem::Missing)
                        throw FileError(
                            AppError::InvalidUseOfNull,
                            QStringLiteral("Invalid use of Null: file gambar studio %1 kosong").arg(t),
                            number);
                    outsideColumn(v, number);
                }
                // The sink learns the size in every case; the bytes are fetched only when it asks
                // for them, so a counting pass never reads a picture whole.
                sink.pictureChecked(t, size);
                if (sink.wantsPictureBytes())
                    picture = pictures.bytes(t, number);
                continue;
            }
            convert(*current, column, fields[static_cast<size_t>(column.field)], values[c], number);
        }
        // picture stays empty for sections without a picture column and for sinks that do not want
        // the bytes.
        sink.row(*current, values, picture, number);
    }
    // A configuration restore keeps the one preferences row the sales stations read.
    if (refLine > 0 && refRows == 0)
        throw FileError(AppError::InvalidUseOfNull,
                        QStringLiteral("Invalid use of Null: bagian ^t_ref tidak berisi baris"), refLine);
    if (open)
        sink.endSection();
}

namespace
{
// Counts rows per table and picture bytes without storing anything; rows are added to the last
// table begun.
class CountingSink : public RowSink
{
public:
    explicit CountingSink(SetSummary& summary) : m_summary(summary) {}
    // Each section adds a pair with a count of 0, so a section without rows still appears in the
    // summary.
    void beginSection(const Section& section, int) override { m_summary.rows.emplace_back(section.table, 0); }
    void row(const Section&, const std::vector<Value>&, const QByteArray&, int) override
    {
        ++m_summary.rows.back().second;
    }
    void endSection() override {}
    bool wantsPictureBytes() const override { return false; }
    void pictureChecked(int, qint64 size) override { m_summary.pictureBytes += size; }

private:
    SetSummary& m_summary;
};
} // namespace

namespace
{
// Reads one group, or both, from the line after the header lines, counting into summary.
void readGroups(const QString& path, bool konf, bool tran, const RestoreSet& set, SetSummary& summary)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathAccessError, QStringLiteral("Path/File access error: ") + path +
                                                      QStringLiteral(": ") + file.errorString());
    LineReader in(&file);
    QByteArrayView line;
    for (int i = 0; i < (konf ? 3 : 2); ++i)
        in.next(&line);
    CountingSink sink(summary);
    // Progress() is passed default-built, and pictures come from the paths that inspectRestoreSet
    // checked.
    readSections(in, konf, tran, set.pictures, sink, Progress());
    if (!konf && !tran) {
        // Neither group: the header line twice, then the separator.
        if (!in.next(&line) || line != QByteArrayView(SeparatorLine))
            throw FileError(AppError::InputPastEnd,
                            QStringLiteral("Input past end of file: baris \"%%%\" tidak ada"),
                            in.lineNumber());
    }
}

// A restore of one group alone: its preconditions, then every line it reads.
GroupCheck checkGroup(const QString& path, bool konf, SetSummary& summary, std::exception_ptr* fault)
{
    GroupCheck group;
    // A group the file does not hold is neither checked nor restorable, and has no problem.
    group.held = konf ? summary.set.holdsKonfigurasi : summary.set.holdsTransaksi;
    if (!group.held)
        return group;
    // The preconditions are checked as a restore of this group alone would check them, so the
    // picture list counts only for the configuration group.
    const RestoreSet set = inspectRestoreSet(path, konf, !konf);
    if (set.refusal != RestoreSet::None) {
        group.problem = set.message;
        group.line = set.line;
        return group;
    }
    SetSummary counted;
    try {
        // Counts go to a local summary and join the caller's only on success, so a group that
        // fails adds no rows.
        readGroups(path, konf, !konf, set, counted);
    } catch (const FileError& e) {
        group.problem = e.text();
        group.line = e.line();
        group.dateError = e.isDateError();
        // Only the first FileError is kept for rethrowing; errors of any other type leave
        // checkGroup at once.
        if (fault && !*fault)
            *fault = std::current_exception();
        return group;
    }
    group.restorable = true;
    summary.rows.insert(summary.rows.end(), counted.rows.begin(), counted.rows.end());
    summary.pictureBytes += counted.pictureBytes;
    return group;
}

SetSummary inspect(const QString& path, std::exception_ptr* fault)
{
    SetSummary summary;
    // A first pass asks for neither group: it only finds the file and reads its two header lines,
    // which tell what it holds.
    const RestoreSet first = inspectRestoreSet(path, false, false);
    if (first.refusal != RestoreSet::None) {
        summary.set = first;
        return summary;
    }
    const bool konf = first.holdsKonfigurasi;
    const bool tran = first.holdsTransaksi;
    // Preconditions of every held group together; a refusal here is reported after the per-group
    // checks have run.
    summary.set = inspectRestoreSet(path, konf, tran);
    if (!konf && !tran) {
        // A file holding neither group is read through to its separator; a failure throws out of
        // inspect.
        readGroups(path, false, false, summary.set, summary);
        return summary;
    }
    // Each group is checked alone, so one group's problem does not hide whether the other could be
    // restored.
    summary.konfigurasi = checkGroup(path, true, summary, fault);
    summary.transaksi = checkGroup(path, false, summary, fault);
    if (summary.set.refusal != RestoreSet::None)
        return summary;
    // A restore of both groups reads the file once from line 4 to its end.
    if (summary.konfigurasi.restorable && summary.transaksi.restorable == tran) {
        // Runs only when the configuration group is restorable and the transaction group is
        // restorable or not held. An error this joint pass meets throws out of inspect, and its
        // counts are not kept.
        SetSummary both;
        readGroups(path, konf, tran, summary.set, both);
    }
    return summary;
}
} // namespace

// Problems of each group are recorded in the summary and never thrown.
SetSummary inspectBackupSet(const QString& path)
{
    return inspect(path, nullptr);
}

// Both groups are checked before the first stored FileError is rethrown, so its line is the first
// problem met.
SetSummary checkBackupSet(const QString& path)
{
    std::exception_ptr fault;
    SetSummary summary = inspect(path, &fault);
    if (fault)
        std::rethrow_exception(fault);
    return summary;
}

} // namespace kr::backup
