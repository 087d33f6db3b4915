#include "backup/backuprun.h"

#include "backup/backupsets.h"
#include "core/schema.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/odbcbulk.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace kr::backup
{

namespace
{

constexpr qsizetype FlushSize = 1 << 20;

// The text of the file being built: a plain growing buffer, cheaper per character than QByteArray.
class Out
{
public:
    Out() { m_data.resize(FlushSize + 65536); }
    void append(char c)
    {
        if (m_size == m_data.size())
            grow(1);
        m_data[m_size++] = c;
    }
    void append(const char* text, qsizetype length)
    {
        if (m_size + static_cast<size_t>(length) > m_data.size())
            grow(static_cast<size_t>(length));
        std::memcpy(m_data.data() + m_size, text, static_cast<size_t>(length));
        m_size += static_cast<size_t>(length);
    }
    void append(QByteArrayView text) { append(text.data(), text.size()); }
    qsizetype size() const { return static_cast<qsizetype>(m_size); }
    void truncate(qsizetype size) { m_size = static_cast<size_t>(size); }
    const char* data() const { return m_data.data(); }
    bool isEmpty() const { return m_size == 0; }
    void clear() { m_size = 0; }

private:
    void grow(size_t extra) { m_data.resize(std::max(m_data.size() * 2, m_size + extra)); }
    std::vector<char> m_data;
    size_t m_size = 0;
};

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
    return bulk::Type::Text;
}

QStringList columnNames(const Section& section)
{
    QStringList names;
    for (const Column& c : section.columns)
        names << c.name;
    return names;
}

void appendNumber(Out& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr - buffer);
}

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
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (error == std::errc()) {
        out.append(buffer, end - buffer);
        return;
    }
    appendDecimal(text, value);
    out.append(text);
}

// A text field: trimmed unless stored as is; refused when the format cannot carry it.
bool isAscii(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Appends characters the code page carries; plain ASCII bytes go as they are.
bool appendEncoded(Out& out, const char16_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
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

// A field the restore must have: an empty one would make the set impossible to restore, so the
// backup stops instead of reporting success.
[[noreturn]] void missingRequired(const Section& section, const Column& column)
{
    throw AppError(94, QStringLiteral("Invalid use of Null: kolom %1.%2 kosong; backup ini tidak akan dapat "
                                      "direstore")
                           .arg(section.table, column.name));
}

template <typename Char>
void appendText(Out& out, Form form, const Char* text, int length, const Section& section,
                const Column& column, bool strict)
{
    if (form != Form::TextStored) {
        while (length > 0 && text[0] == ' ') {
            ++text;
            --length;
        }
        while (length > 0 && text[length - 1] == ' ')
            --length;
    }
    if (strict && length == 0 && column.required)
        missingRequired(section, column);
    if (!strict) {
        // The safety copy before a restore keeps what it can rather than stop the restore.
        for (int i = 0; i < length; ++i) {
            const Char c = text[i];
            if (c == '|' || c == '\r' || c == '\n')
                out.append(' ');
            else if (!appendEncoded(out, &c, 1))
                out.append('?');
        }
        return;
    }
    for (int i = 0; i < length; ++i) {
        if (text[i] == '|' || text[i] == '\r' || text[i] == '\n')
            throw AppError(
                5, QStringLiteral("Invalid procedure call or argument: teks kolom %1.%2 berisi \"|\", "
                                  "CR atau LF dan tidak dapat dibackup: \"%3\"")
                       .arg(section.table, column.name,
                            textOf(text, length)
                                .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                                .replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    }
    const qsizetype before = out.size();
    if (!appendEncoded(out, text, length)) {
        out.truncate(before);
        throw AppError(
            5, QStringLiteral("Invalid procedure call or argument: teks kolom %1.%2 berisi karakter di "
                              "luar Windows-1252 dan tidak dapat dibackup: \"%3\"")
                   .arg(section.table, column.name, textOf(text, length)));
    }
}

[[noreturn]] void fileFailure(const QString& path, const QString& reason)
{
    throw AppError(75, QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") + reason);
}

// The files of one backup set, under temporary names until commit().
class SetWriter
{
public:
    explicit SetWriter(const QString& path) : m_main(path)
    {
        if (!m_main.open(QIODevice::WriteOnly))
            fileFailure(path, m_main.errorString());
    }

    Out& buffer() { return m_buffer; }
    void endLine()
    {
        m_buffer.append("\r\n", 2);
        if (m_buffer.size() >= FlushSize)
            flush();
    }
    void line(QByteArrayView text)
    {
        m_buffer.append(text);
        endLine();
    }
    void picture(const QString& path, const QByteArray& bytes)
    {
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size())
            fileFailure(path, file->errorString());
        m_pictures.push_back(std::move(file));
    }
    void commit()
    {
        flush();
        for (auto& picture : m_pictures) {
            if (!picture->commit())
                fileFailure(picture->fileName(), picture->errorString());
        }
        if (!m_main.commit())
            fileFailure(m_main.fileName(), m_main.errorString());
    }

private:
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        if (m_main.write(m_buffer.data(), m_buffer.size()) != m_buffer.size())
            fileFailure(m_main.fileName(), m_main.errorString());
        m_buffer.clear();
    }

    QSaveFile m_main;
    std::vector<std::unique_ptr<QSaveFile>> m_pictures;
    Out m_buffer;
};

// A field of t_studio as read through the query way.
void appendStudioField(Out& out, const Section& section, const Column& column, const QVariant& value,
                       bool strict)
{
    if (value.isNull()) {
        if (strict && column.required)
            missingRequired(section, column);
        return;
    }
    switch (column.form) {
    case Form::Int16:
    case Form::Int32:
        appendNumber(out, value.toLongLong());
        break;
    case Form::Stamp: {
        const QDateTime t = toDateTime(value);
        if (t.isValid())
            appendDate(out, column.form, t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                       t.time().minute(), t.time().second());
        break;
    }
    default: {
        const QString text = value.toString();
        appendText(out, column.form, reinterpret_cast<const char16_t*>(text.utf16()),
                   static_cast<int>(text.size()), section, column, strict);
        break;
    }
    }
}

void writeStudios(SetWriter& writer, const QString& path, const Section& section, bool strict)
{
    QSqlQuery q = Db::query(section.backupSql);
    while (q.next()) {
        const QVariant picture = q.value(14);
        const int theater = q.value(0).toInt();
        if (picture.isNull())
            throw AppError(94, QStringLiteral("Invalid use of Null: gambar studio %1 kosong").arg(theater));
        writer.picture(picturePath(path, theater), picture.toByteArray());
        Out& out = writer.buffer();
        for (int field = 0; field < section.fieldCount; ++field) {
            const Column& column = section.columns[static_cast<size_t>(field)];
            appendStudioField(out, section, column, q.value(field), strict);
            out.append('|');
        }
        writer.endLine();
    }
}

void writeRows(SetWriter& writer, const Section& section, bool strict)
{
    std::vector<bulk::Type> types;
    for (const Column& c : section.columns)
        types.push_back(bulkType(c.form));
    // Result column of each field of the row line.
    std::vector<int> byField(static_cast<size_t>(section.fieldCount), -1);
    for (size_t c = 0; c < section.columns.size(); ++c)
        byField[static_cast<size_t>(section.columns[c].field)] = static_cast<int>(c);

    bulk::Reader reader(section.backupSql, types, section.binds);
    for (int rows = reader.fetch(); rows > 0; rows = reader.fetch()) {
        for (int r = 0; r < rows; ++r) {
            Out& out = writer.buffer();
            for (int field = 0; field < section.fieldCount; ++field) {
                const int c = byField[static_cast<size_t>(field)];
                const Column& column = section.columns[static_cast<size_t>(c)];
                if (reader.isNull(c, r) && strict && column.required)
                    missingRequired(section, column);
                if (!reader.isNull(c, r)) {
                    switch (types[static_cast<size_t>(c)]) {
                    case bulk::Type::Int:
                        appendNumber(out, reader.intValue(c, r));
                        break;
                    case bulk::Type::Double:
                        appendDecimalText(out, reader.doubleValue(c, r));
                        break;
                    case bulk::Type::Text: {
                        int length = 0;
                        if (reader.utf8()) {
                            const char* text = reader.utf8Text(c, r, &length);
                            if (isAscii(text, length)) {
                                appendText(out, column.form, text, length, section, column, strict);
                            } else {
                                const QString wide = QString::fromUtf8(text, length);
                                appendText(out, column.form, reinterpret_cast<const char16_t*>(wide.utf16()),
                                           static_cast<int>(wide.size()), section, column, strict);
                            }
                        } else {
                            const char16_t* text = reader.text(c, r, &length);
                            appendText(out, column.form, text, length, section, column, strict);
                        }
                        break;
                    }
                    case bulk::Type::Timestamp:
                    case bulk::Type::Date: {
                        const bulk::DateTime t = reader.dateTime(c, r);
                        appendDate(out, column.form, t.year, t.month, t.day, t.hour, t.minute, t.second);
                        break;
                    }
                    }
                }
                out.append('|');
            }
            writer.endLine();
        }
    }
}

// Stores the rows of the sections in the database.
class DatabaseSink : public RowSink
{
public:
    DatabaseSink(bool demonstration, const QString& localIp)
        : m_demonstration(demonstration), m_localIp(localIp.toStdU16String())
    {
    }

    void beginSection(const Section& section, int) override
    {
        QVariantList binds;
        for (const QString& b : section.deleteBinds)
            binds << b;
        Db::statement(section.deleteSql, binds);
        if (section.table == QLatin1String("t_studio"))
            return;
        std::vector<bulk::Type> types;
        for (const Column& c : section.columns)
            types.push_back(bulkType(c.form));
        m_inserter = std::make_unique<bulk::Inserter>(section.table, columnNames(section), types);
        m_isRef = section.table == QLatin1String("t_ref");
    }

    void row(const Section& section, const std::vector<Value>& values, const QByteArray& picture,
             int) override
    {
        if (!m_inserter) {
            storeStudio(section, values, picture);
            return;
        }
        for (size_t c = 0; c < values.size(); ++c) {
            const Value& v = values[c];
            const int column = static_cast<int>(c);
            if (v.null) {
                m_inserter->setNull(column);
                continue;
            }
            switch (section.columns[c].form) {
            case Form::Int16:
            case Form::Int32:
                m_inserter->setInt(column, static_cast<int32_t>(v.integer));
                break;
            case Form::Decimal:
                m_inserter->setDouble(column, v.decimal);
                break;
            case Form::Text:
            case Form::TextStored:
            case Form::Picture:
                // Demonstration data names this computer as sales computer 1.
                if (m_isRef && m_demonstration && section.columns[c].name == QLatin1String("pc1")) {
                    m_inserter->setText(column, m_localIp.data(), static_cast<int>(m_localIp.size()));
                } else {
                    m_scratch.resize(static_cast<size_t>(v.text.size()));
                    windows1252ToUtf16(v.text, m_scratch.data());
                    m_inserter->setText(column, m_scratch.data(), static_cast<int>(m_scratch.size()));
                }
                break;
            case Form::Stamp:
            case Form::Day:
            case Form::PlainDate:
            case Form::PlainStamp: {
                const DateParts& d = v.date;
                m_inserter->setDateTime(
                    column, bulk::DateTime{static_cast<int16_t>(d.year), static_cast<uint16_t>(d.month),
                                           static_cast<uint16_t>(d.day), static_cast<uint16_t>(d.hour),
                                           static_cast<uint16_t>(d.minute), static_cast<uint16_t>(d.second)});
                break;
            }
            }
        }
        m_inserter->addRow();
    }

    void endSection() override
    {
        if (m_inserter)
            m_inserter->finish();
        m_inserter.reset();
        m_isRef = false;
    }

private:
    void storeStudio(const Section& section, const std::vector<Value>& values, const QByteArray& picture)
    {
        Fields fields;
        for (size_t c = 0; c < values.size(); ++c) {
            const Column& column = section.columns[c];
            const Value& v = values[c];
            QVariant value;
            switch (column.form) {
            case Form::Int16:
            case Form::Int32:
                value = v.null ? Db::nullInt() : QVariant(static_cast<int>(v.integer));
                break;
            case Form::Stamp:
                value = v.null ? Db::nullDateTime() : QVariant(v.date.toDateTime());
                break;
            case Form::Picture:
                value = picture;
                break;
            default:
                value = v.null ? Db::nullText() : QVariant(fromWindows1252(v.text));
                break;
            }
            // Demonstration data gets its floor plans in the application data folder, and its
            // theaters name them there, so that a theater saves as it is.
            if (m_demonstration && column.name == QLatin1String("layout") && !v.null)
                value = placeDemonstrationFloorPlan(fromWindows1252(v.text), picture);
            fields.append({column.name, value});
        }
        Db::insert(section.table, fields);
    }

    static QString placeDemonstrationFloorPlan(const QString& layout, const QByteArray& picture)
    {
        const QString name = layout.mid(
            std::max(layout.lastIndexOf(QLatin1Char('\\')), layout.lastIndexOf(QLatin1Char('/'))) + 1);
        const QString path = QDir(demonstrationFloorPlanFolder()).filePath(name);
        if (!QDir().mkpath(demonstrationFloorPlanFolder()))
            fileFailure(demonstrationFloorPlanFolder(), QStringLiteral("folder tidak dapat dibuat"));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit())
            fileFailure(path, file.errorString());
        return path;
    }

    bool m_demonstration;
    std::u16string m_localIp;
    bool m_isRef = false;
    std::unique_ptr<bulk::Inserter> m_inserter;
    std::u16string m_scratch;
};

void writeSet(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress,
              bool inTransaction, bool strict);

QString writeSafetyBackup(bool konfigurasi, bool transaksi)
{
    const QString prefix = QStringLiteral("sebelum-restore-");
    const QString path = newDatedSetPath(safetyBackupFolder(), prefix);
    writeSet(path, konfigurasi, transaksi, Progress(), true, false);
    // Only the newest sets are kept.
    keepNewestSets(safetyBackupFolder(), prefix, SafetyBackupsKept);
    return path;
}

} // namespace

namespace text
{
QString restoreQuestion(const QString& backupDate)
{
    return QStringLiteral("File Backup Tgl : ") + backupDate +
           QStringLiteral("\r\n\r\nRestore data akan mengganti semua data dalam database.\r\n"
                          "Pastikan semua user sudah logout.\r\nLanjutkan Restore data ?");
}
} // namespace text

QString demonstrationFloorPlanFolder()
{
    return QDir(applicationDataFolder()).filePath(QStringLiteral("denah"));
}

QString safetyBackupFolder()
{
    return QDir(applicationDataFolder()).filePath(QStringLiteral("sebelum-restore"));
}

void writeBackup(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress,
                 bool inTransaction)
{
    writeSet(path, konfigurasi, transaksi, progress, inTransaction, true);
}

namespace
{
void writeSet(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress,
              bool inTransaction, bool strict)
{
    std::unique_ptr<bulk::BulkTransaction> transaction;
    if (!inTransaction)
        transaction = std::make_unique<bulk::BulkTransaction>();
    SetWriter writer(path);
    const QByteArray header = HeaderPrefix + stampText(Clock::now()).toLatin1();
    writer.line(header);
    writer.line(groupsLine(konfigurasi, transaksi, header));
    progress.showBar();

    const auto& all = sections();
    if (konfigurasi) {
        QByteArray list;
        {
            // Closed before the next statement, so that the driver keeps streaming results.
            QSqlQuery q = Db::query(QStringLiteral("Select std From t_studio order by std"));
            while (q.next()) {
                list += toWindows1252(pictureEntry(path, q.value(0).toInt()));
                list += '&';
            }
        }
        writer.line(list.isEmpty() ? NoPictures : list);
        // Bar value after each section of the group.
        const int bars[] = {2, 6, 8, 14, 16};
        int i = 0;
        for (const Section& section : all) {
            if (!section.configuration)
                continue;
            progress.setCaption(QStringLiteral("Backing up ") + section.table + QStringLiteral("..."));
            writer.line(QByteArray("^") + section.table.toLatin1());
            if (section.table == QLatin1String("t_studio"))
                writeStudios(writer, path, section, strict);
            else
                writeRows(writer, section, strict);
            progress.setBar(bars[i++]);
        }
    }
    writer.line(SeparatorLine);
    if (transaksi) {
        for (const Section& section : all) {
            if (section.configuration)
                continue;
            progress.setCaption(QStringLiteral("Backing up ") + section.table + QStringLiteral("..."));
            writer.line(QByteArray("^") + section.table.toLatin1());
            writeRows(writer, section, strict);
            if (section.table == QLatin1String("t_transaksi"))
                progress.setBar(24);
        }
        writer.line(EndLine);
    }
    writer.commit();
    if (transaction)
        transaction->commit();
}

} // namespace

int loggedInOperators()
{
    QSqlQuery q = Db::query(QStringLiteral("Select count(*) as ada From t_user where uid <> ? and logon = ?"),
                            {schema::SuperUid, QStringLiteral("1")});
    return q.next() ? q.value(0).toInt() : 0;
}

QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress)
{
    QFile file(set.path);
    if (!file.open(QIODevice::ReadOnly))
        fileFailure(set.path, file.errorString());
    LineReader in(&file);
    QByteArrayView skipped;
    // The header lines were read by the preconditions.
    for (int i = 0; i < (konfigurasi ? 3 : 2); ++i)
        in.next(&skipped);

    bulk::BulkTransaction transaction(bulk::BulkTransaction::Mode::Writing);
    const QString safety = writeSafetyBackup(konfigurasi, transaksi);
    DatabaseSink sink(isDemonstrationFile(set.path), localIp);
    readSections(in, konfigurasi, transaksi, set.pictures, sink, progress);
    transaction.commit();
    return safety;
}

} // namespace kr::backup
