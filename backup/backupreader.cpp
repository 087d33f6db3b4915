#include "backup/backupreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kr::backup
{

namespace
{

constexpr qint64 ChunkSize = 1 << 20;

QString columnName(const Section& section, const Column& column)
{
    return section.table + QLatin1Char('.') + column.name;
}

[[noreturn]] void typeMismatch(const Section& section, const Column& column, QByteArrayView field, int line)
{
    if (field.isEmpty())
        throw FileError(13, QStringLiteral("Type mismatch: kolom %1 kosong").arg(columnName(section, column)),
                        line);
    throw FileError(13,
                    QStringLiteral("Type mismatch: kolom %1 bukan angka \"%2\"")
                        .arg(columnName(section, column), fromWindows1252(field)),
                    line);
}

void convert(const Section& section, const Column& column, QByteArrayView field, Value& value, int line)
{
    value = Value();
    if (field.isEmpty()) {
        if (column.required)
            typeMismatch(section, column, field, line);
        return;
    }
    value.null = false;
    switch (column.form) {
    case Form::Int16:
    case Form::Int32: {
        const qint64 limit = column.form == Form::Int16 ? 32767 : 2147483647;
        const NumberCheck result = parseInteger(field, -limit - 1, limit, &value.integer);
        if (result == NumberCheck::OutOfRange)
            throw FileError(6,
                            QStringLiteral("Overflow: kolom %1 \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line);
        if (result != NumberCheck::Ok)
            typeMismatch(section, column, field, line);
        break;
    }
    case Form::Decimal:
        if (parseDecimal(field, &value.decimal) != NumberCheck::Ok)
            typeMismatch(section, column, field, line);
        break;
    case Form::Text:
    case Form::TextStored:
        value.text = field;
        break;
    case Form::Stamp:
    case Form::Day:
        if (checkDate(field, &value.date) != DateCheck::Ok)
            throw FileError(13,
                            QStringLiteral("Data Tanggal Tidak Benar: kolom %1 \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line, true);
        break;
    case Form::PlainDate:
    case Form::PlainStamp:
        if (!parsePlainDate(field, &value.date))
            throw FileError(13,
                            QStringLiteral("Type mismatch: kolom %1 bukan tanggal \"%2\"")
                                .arg(columnName(section, column), fromWindows1252(field)),
                            line);
        break;
    case Form::Picture:
        break;
    }
}

[[noreturn]] void endedEarly(const QByteArray& endLine, int line)
{
    throw FileError(62,
                    QStringLiteral("Input past end of file: file backup berakhir sebelum baris \"%1\"")
                        .arg(QString::fromLatin1(endLine)),
                    line);
}

} // namespace

// ---- LineReader

LineReader::LineReader(QIODevice* device) : m_device(device) {}

bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_position);
    m_position = 0;
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + ChunkSize);
    const qint64 got = m_device->read(m_buffer.data() + old, ChunkSize);
    if (got < 0)
        throw AppError(57, QStringLiteral("Device I/O error: ") + m_device->errorString());
    m_buffer.resize(old + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

bool LineReader::next(QByteArrayView* line)
{
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', m_position);
        if (lf >= 0) {
            qsizetype end = lf;
            if (end > m_position && m_buffer.at(end - 1) == '\r')
                --end;
            *line = QByteArrayView(m_buffer.constData() + m_position, end - m_position);
            m_position = lf + 1;
            ++m_line;
            return true;
        }
        if (!fill()) {
            if (m_position >= m_buffer.size())
                return false;
            // The last line without a line end.
            qsizetype end = m_buffer.size();
            if (m_buffer.at(end - 1) == '\r')
                --end;
            *line = QByteArrayView(m_buffer.constData() + m_position, end - m_position);
            m_position = m_buffer.size();
            ++m_line;
            return true;
        }
    }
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
} // namespace text

// ---- Preconditions

RestoreSet inspectRestoreSet(const QString& path, bool konfigurasi, bool transaksi)
{
    RestoreSet set;
    set.path = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        set.refusal = RestoreSet::NoFile;
        set.message = text::noFile(path);
        return set;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") +
                               file.errorString());
    LineReader in(&file);
    QByteArrayView line;
    if (in.next(&line))
        set.header = line.toByteArray();
    if (in.next(&line))
        set.groups = line.toByteArray();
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
            if (!entry.bare || entry.theater == 0) {
                set.refusal = RestoreSet::BadPictureEntry;
                set.message = text::badPictureEntry(entry.name);
                set.line = 3;
                return set;
            }
            const QString picture = folder.filePath(entry.name);
            if (!QFileInfo(picture).isFile()) {
                set.refusal = RestoreSet::MissingPicture;
                set.message = text::noFile(entry.name);
                set.line = 3;
                return set;
            }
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

void readSections(LineReader& in, bool konfigurasi, bool transaksi, const std::array<QString, 5>& pictures,
                  RowSink& sink, const Progress& progress)
{
    const PictureLoader loader = [&pictures](int theater, int line) {
        const QString path = pictures[static_cast<size_t>(theater)];
        if (path.isEmpty())
            throw FileError(
                9,
                QStringLiteral("Subscript out of range: tidak ada file gambar untuk studio %1").arg(theater),
                line);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(53, QStringLiteral("File not found: ") + path, line);
        return file.readAll();
    };
    readSections(in, konfigurasi, transaksi, loader, sink, progress);
}

void readSections(LineReader& in, bool konfigurasi, bool transaksi, const PictureLoader& pictures,
                  RowSink& sink, const Progress& progress)
{
    if (!konfigurasi && !transaksi)
        return;
    QByteArray endLine = transaksi ? EndLine : SeparatorLine;
    QByteArrayView line;
    if (!konfigurasi) {
        // Only the transaction group: everything up to the separator is passed over.
        for (;;) {
            if (!in.next(&line))
                endedEarly(SeparatorLine, in.lineNumber());
            if (line == QByteArrayView(SeparatorLine))
                break;
        }
    }
    const Section* current = nullptr;
    bool open = false;
    std::vector<Value> values;
    RowFields fields;
    for (;;) {
        if (!in.next(&line))
            endedEarly(endLine, in.lineNumber());
        if (line == QByteArrayView(endLine))
            break;
        const int number = in.lineNumber();
        if (line.startsWith("^t_")) {
            const QByteArrayView name = line.sliced(1);
            progress.setCaption(QStringLiteral("Restoring ") + fromWindows1252(name) + QStringLiteral("..."));
            if (open) {
                sink.endSection();
                open = false;
            }
            current = findSection(name);
            if (current) {
                sink.beginSection(*current, number);
                open = true;
                if (current->restoreBar >= 0)
                    progress.setBar(current->restoreBar);
                values.assign(current->columns.size(), Value());
            }
            continue;
        }
        if (line == QByteArrayView(SeparatorLine) || !current)
            continue;
        const int count = splitRow(line, fields);
        if (count > MaxFields)
            throw FileError(9,
                            QStringLiteral("Subscript out of range: baris berisi %1 kolom, paling banyak %2")
                                .arg(count)
                                .arg(MaxFields),
                            number);
        QByteArray picture;
        for (size_t c = 0; c < current->columns.size(); ++c) {
            const Column& column = current->columns[c];
            if (column.form == Form::Picture) {
                const qint64 theater = values[0].integer;
                if (values[0].null || theater < 1 || theater > 4)
                    throw FileError(9, QStringLiteral("Subscript out of range: nomor studio %1").arg(theater),
                                    number);
                picture = pictures(static_cast<int>(theater), number);
                continue;
            }
            convert(*current, column, fields[static_cast<size_t>(column.field)], values[c], number);
        }
        sink.row(*current, values, picture, number);
    }
    if (open)
        sink.endSection();
}

namespace
{
class CountingSink : public RowSink
{
public:
    explicit CountingSink(SetSummary& summary) : m_summary(summary) {}
    void beginSection(const Section& section, int) override { m_summary.rows.emplace_back(section.table, 0); }
    void row(const Section&, const std::vector<Value>&, const QByteArray& picture, int) override
    {
        ++m_summary.rows.back().second;
        m_summary.pictureBytes += picture.size();
    }
    void endSection() override {}

private:
    SetSummary& m_summary;
};
} // namespace

SetSummary checkBackupSet(const QString& path)
{
    SetSummary summary;
    const RestoreSet first = inspectRestoreSet(path, false, false);
    if (first.refusal != RestoreSet::None) {
        summary.set = first;
        return summary;
    }
    const bool konf = first.holdsKonfigurasi;
    const bool tran = first.holdsTransaksi;
    summary.set = inspectRestoreSet(path, konf, tran);
    if (summary.set.refusal != RestoreSet::None)
        return summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") +
                               file.errorString());
    LineReader in(&file);
    QByteArrayView line;
    for (int i = 0; i < (konf ? 3 : 2); ++i)
        in.next(&line);
    CountingSink sink(summary);
    readSections(in, konf, tran, summary.set.pictures, sink, Progress());
    if (!konf && !tran) {
        // Neither group: the header line twice, then the separator.
        if (!in.next(&line) || line != QByteArrayView(SeparatorLine))
            throw FileError(62, QStringLiteral("Input past end of file: baris \"%%%\" tidak ada"),
                            in.lineNumber());
    }
    return summary;
}

} // namespace kr::backup
