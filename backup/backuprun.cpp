#include "backup/backuprun.h"

#include "backup/backupsets.h"
#include "core/schema.h"
#include "db/bulksession.h"
#include "db/db.h"
#include "platform/clock.h"
#include "platform/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kr::backup
{

namespace
{

constexpr qsizetype FlushSize = 256 * 1024;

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

// Where the value being written lies, for the messages that name its row; and for a safety backup
// the list of values it cannot hold. Each thread writes one set at a time.
struct Place {
    const Section* section = nullptr;
    qint64 row = 0;                // 1-based, in the order of the set
    QStringList* unheld = nullptr; // a safety backup's: set while it writes
};
thread_local Place t_place;

// A field the safety backup leaves empty: the value is in its list of values it cannot hold.
struct Unheld {
};

QString rowText()
{
    if (!t_place.section)
        return QString();
    return QStringLiteral(" (baris ke-%1 %2)").arg(t_place.row).arg(t_place.section->table);
}

// A value outside its column's description or one the set cannot carry. The backup stops rather
// than report success for a set its restore would refuse or that gives back different data; the
// safety backup before a restore writes the field empty and keeps the value's description, which
// the restore shows before it goes on.
[[noreturn]] void refuseValue(const columns::Verdict& verdict)
{
    const QString text = verdictText(verdict) + rowText();
    if (t_place.unheld) {
        if (!t_place.unheld->contains(text))
            t_place.unheld->append(text);
        throw Unheld();
    }
    throw AppError(verdict.errorNumber(), text + QStringLiteral("; backup ini tidak akan dapat direstore"));
}

// A stored value that is no value of its column's kind at all (a word in a number column, a stamp
// no date can be read from, bytes in a text column).
[[noreturn]] void refuseForm(const Column& column, const QString& detail)
{
    columns::Verdict v;
    v.problem = columns::Problem::NotValid;
    v.message = QStringLiteral("Kolom ") + column.description->qualifiedName() + detail;
    refuseValue(v);
}

// The empty value of a column: a required one stops the backup (the restore would refuse the set).
void emptyValue(const Column& column, bool)
{
    if (const columns::Verdict v = columns::checkEmpty(*column.description))
        refuseValue(v);
}

template <typename Char> bool hasFormatBreak(const Char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const Char c = text[i];
        if (c == '|' || c == '\r' || c == '\n' || c == 0)
            return true;
    }
    return false;
}

template <typename Char>
void appendText(Out& out, const Char* text, int length, const Column& column, bool strict)
{
    const columns::Description& d = *column.description;
    if (d.trimmed) {
        while (length > 0 && text[0] == ' ') {
            ++text;
            --length;
        }
        while (length > 0 && text[length - 1] == ' ')
            --length;
    }
    if (length == 0) {
        emptyValue(column, strict);
        return;
    }
    const qsizetype before = out.size();
    if (length > d.width || hasFormatBreak(text, length) || !appendEncoded(out, text, length)) {
        out.truncate(before);
        const QString whole = textOf(text, length);
        const columns::Verdict v = columns::checkText(d, whole);
        if (v)
            refuseValue(v);
        throw AppError(AppError::InvalidCall,
                       QStringLiteral("Invalid procedure call or argument: kolom %1 %2 tidak dapat dibackup")
                           .arg(d.qualifiedName(), columns::shownText(whole)));
    }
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

[[noreturn]] void fileFailure(const QString& path, const QString& reason)
{
    throw AppError(AppError::PathAccessError,
                   QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") + reason);
}

// A write, sync or close that failed: a full disk is reported as a full disk. error is the errno the
// failing call left.
[[noreturn]] void writeFailure(const QString& path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw AppError(AppError::DiskFull, QStringLiteral("Disk full: ") + path + QStringLiteral(": ") +
                                               QString::fromLocal8Bit(std::strerror(error)));
    fileFailure(path, QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO)));
}

// The name a set written meanwhile by another run took first: nothing of this run stays on disk.
struct NameTaken {
};

// The files of one backup set. The pictures are new files of names no file has; the main file is
// written beside its name and switched into place last, in one step: until then the set of that
// name is the older one, whole, and afterwards the new one, whole. The older set's pictures go
// once the switch is made. Every file is its owner's alone.
class SetWriter
{
public:
    // exclusive: the set's name must be free when it is put in place, else NameTaken.
    SetWriter(const QString& path, bool exclusive) : m_path(path), m_exclusive(exclusive)
    {
        const ownfiles::FolderLock lock(QFileInfo(path).path());
        if (!m_main.createBeside(path))
            fileFailure(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SetWriter()
    {
        if (m_committed)
            return;
        // Given up: the files of this run go, the older set stays as it was.
        m_main.close();
        ownfiles::remove(m_main.path());
        for (Picture& p : m_pictures) {
            p.file->close();
            ownfiles::remove(p.file->path());
        }
    }
    SetWriter(const SetWriter&) = delete;
    SetWriter& operator=(const SetWriter&) = delete;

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
    // Creates the picture files of the theaters under free names; answers the picture list line.
    QByteArray reservePictures(const QList<int>& theaters)
    {
        const ownfiles::FolderLock lock(QFileInfo(m_path).path());
        removeLeftovers();
        const QString base = baseName(m_path);
        const QDir folder = QFileInfo(m_path).dir();
        for (int generation = 1;; ++generation) {
            bool taken = false;
            for (const int theater : theaters) {
                Picture p{theater, pictureEntryOf(base, generation, theater),
                          std::make_unique<ownfiles::NewFile>()};
                if (!p.file->create(folder.filePath(p.name))) {
                    if (errno != EEXIST)
                        fileFailure(folder.filePath(p.name), QString::fromLocal8Bit(std::strerror(errno)));
                    taken = true;
                    break;
                }
                m_pictures.push_back(std::move(p));
            }
            if (!taken)
                break;
            for (Picture& p : m_pictures) {
                p.file->close();
                if (!ownfiles::remove(p.file->path()))
                    fileFailure(p.file->path(), QString::fromLocal8Bit(std::strerror(errno)));
            }
            m_pictures.clear();
        }
        QByteArray list;
        for (const Picture& p : m_pictures) {
            bool ok = false;
            list += toWindows1252(p.name, &ok);
            list += '&';
            if (!ok)
                throw AppError(AppError::InvalidCall, setNameProblem(m_path));
        }
        return list;
    }
    void picture(int theater, const QByteArray& bytes)
    {
        for (Picture& p : m_pictures) {
            if (p.theater != theater)
                continue;
            if (p.written)
                throw AppError(AppError::InvalidCall,
                               QStringLiteral("Invalid procedure call or argument: t_studio berisi lebih "
                                              "dari satu baris untuk studio %1")
                                   .arg(theater));
            p.written = true;
            errno = 0;
            if (!p.file->write(bytes))
                writeFailure(p.file->path(), errno);
            return;
        }
        throw AppError(
            AppError::SubscriptOutOfRange,
            QStringLiteral("Subscript out of range: studio %1 tidak ada dalam daftar gambar").arg(theater));
    }
    void commit()
    {
        flush();
        for (Picture& p : m_pictures) {
            if (!p.file->sync())
                writeFailure(p.file->path(), errno);
        }
        if (!m_main.sync())
            writeFailure(m_path, errno);
        // The files stay open, and so locked, until the set is in place: a run of the same name
        // removes no file of this one meanwhile. One already gone fails the run before the switch.
        for (const Picture& p : m_pictures) {
            if (p.file->stillAtPath())
                continue;
            // A set of a dated name is written again under the next name.
            if (m_exclusive)
                throw NameTaken();
            fileFailure(p.file->path(), QStringLiteral("file gambar dihapus program lain saat backup"));
        }
        const QStringList older = m_exclusive ? QStringList() : namedPictures(m_path);
        if (m_exclusive) {
            if (!ownfiles::publish(m_main.path(), m_path)) {
                if (errno == EEXIST)
                    throw NameTaken();
                fileFailure(m_path, QString::fromLocal8Bit(std::strerror(errno)));
            }
        } else if (!ownfiles::replace(m_main.path(), m_path)) {
            fileFailure(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        m_committed = true;
        for (Picture& p : m_pictures)
            p.file->close();
        m_main.close();
        const QDir folder = QFileInfo(m_path).dir();
        ownfiles::syncFolder(folder.path());
        // The pictures of the set replaced, and plain picture names of this set that an older
        // writer left, unless the new set names them. A picture that cannot be removed is left.
        QStringList ours;
        for (const Picture& p : m_pictures)
            ours << p.name;
        const QString base = baseName(m_path);
        QStringList stale = older;
        for (int theater = 1; theater <= schema::TheaterCount; ++theater)
            stale << pictureEntryOf(base, 1, theater);
        for (const QString& name : stale) {
            if (ours.contains(name) || !isOwnPictureName(base, name))
                continue;
            // A plain name the replaced set did not name may be another run's, still being written.
            if (older.contains(name))
                ownfiles::remove(folder.filePath(name));
            else
                ownfiles::removeUnused(folder.filePath(name),
                                       [this, &name] { return !namedPictures(m_path).contains(name); });
        }
    }

private:
    // Files a stopped run of this set's name left (pictures the set does not name, main files never
    // switched into place), unless a run is still writing them.
    void removeLeftovers()
    {
        const QDir folder = QFileInfo(m_path).dir();
        const QString base = baseName(m_path);
        const QString main = QFileInfo(m_path).fileName();
        const QStringList named = namedPictures(m_path);
        static const QRegularExpression besideForm(QStringLiteral("^\\.\\d{6}$"));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            bool leftover = false;
            if (isOwnPictureName(base, name) && !named.contains(name)) {
                // "<base>.<n>.gbN" is also the plain picture of a set "<base>.<n>.dat".
                const QString stem = name.left(name.size() - 4);
                leftover = stem == base || !QFileInfo::exists(folder.filePath(stem + QStringLiteral(".dat")));
            } else if (name.startsWith(main) && besideForm.match(name.mid(main.size())).hasMatch()) {
                leftover = folder.filePath(name) != m_main.path();
            }
            if (leftover)
                ownfiles::removeUnused(folder.filePath(name), [&] {
                    // A run of this name that finished meanwhile names it now.
                    return !namedPictures(m_path).contains(name);
                });
        }
    }

    struct Picture {
        int theater;
        QString name;
        std::unique_ptr<ownfiles::NewFile> file;
        bool written = false;
    };
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        errno = 0;
        if (!m_main.write(m_buffer.data(), m_buffer.size()))
            writeFailure(m_path, errno);
        m_buffer.clear();
    }

    QString m_path;
    bool m_exclusive;
    bool m_committed = false;
    ownfiles::NewFile m_main;
    std::vector<Picture> m_pictures;
    Out m_buffer;
};

// A safety backup given up because the restore it guards failed meanwhile.
struct Abandoned {
};

// Reads the stop flag of a safety backup written beside its restore (none for any other set).
void checkStop(const std::atomic<bool>* stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw Abandoned();
}

// On SQLite the values are read as the text the engine keeps and converted here, on the engine's own
// path and on the ODBC path alike: SQLite takes any value in any column, and the driver's own
// conversions change some in silence (a number past 32 bits wraps, a fraction is cut, a stamp it
// cannot read comes back empty). Called only where the session's thread may use the shared
// connection (a reader beside a restore is PostgreSQL's).
bool readsStoredText(bulk::Session& session)
{
    return session.engine() == Engine::Sqlite;
}

// The reading statement of a section without t_studio's pictures, which are read apart.
QString rowsSql(const Section& section)
{
    QString sql = section.backupSql;
    return sql.replace(QStringLiteral(",gambar From"), QStringLiteral(" From"));
}

QString shownStored(QByteArrayView text)
{
    return columns::shownText(QString::fromUtf8(text.data(), text.size()));
}

// A value SQLite keeps as text, converted as its column's form says; refused when it is no value of
// that kind or when converting would change it.
void appendStored(Out& out, const Column& column, QByteArrayView text)
{
    const columns::Description& d = *column.description;
    switch (column.form) {
    case Form::Int16:
    case Form::Int32: {
        qint64 n = 0;
        switch (
            parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &n)) {
        case NumberCheck::Ok:
            appendChecked(out, column, n);
            return;
        case NumberCheck::OutOfRange: {
            columns::Verdict v;
            v.problem = columns::Problem::OutOfRange;
            v.message = QStringLiteral("Kolom %1: nilai %2 di luar batas %3 sampai %4")
                            .arg(d.qualifiedName(), shownStored(text))
                            .arg(d.minimum)
                            .arg(d.maximum);
            refuseValue(v);
        }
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
    appendText(out, text.data(), static_cast<int>(text.size()), column, true);
}

// Rows (1-based, in the order of the set) and columns of a SQLite table holding values that no read
// as text shows as they are: bytes where a number, a date or a text belongs, a text holding NUL
// (the ODBC driver ends it there) or longer than its column (longer than the driver's buffer).
// Found before the rows are read, so that both paths name them alike. A backup stops at the first;
// a safety backup keeps them all in its list and leaves the fields empty.
std::set<std::pair<qint64, int>> storageProblems(bulk::Session& session, const Section& section)
{
    const QString sql = rowsSql(section);
    const qsizetype from = sql.indexOf(QLatin1String(" From "));
    const qsizetype order = sql.indexOf(QLatin1String(" order by "));
    const QString source = sql.mid(from, order - from);
    const QString orderBy = sql.mid(order + 1);
    QStringList conditions, selected;
    std::vector<size_t> checked;
    for (size_t c = 0; c < section.columns.size(); ++c) {
        const Column& column = section.columns[c];
        if (column.field < 0)
            continue;
        const QString& n = column.name;
        QString condition = QStringLiteral("typeof(%1) = 'blob'").arg(n);
        if (column.description->kind == columns::Kind::Text)
            condition += QStringLiteral(" or instr(cast(%1 as blob), x'00') > 0 or length(%2) > %3")
                             .arg(n, column.description->trimmed ? QStringLiteral("trim(%1, ' ')").arg(n) : n)
                             .arg(column.description->width);
        conditions << condition;
        selected << QStringLiteral("typeof(%1), hex(cast(%1 as blob))").arg(n);
        checked.push_back(c);
    }
    const QString where =
        QStringLiteral("(") + conditions.join(QStringLiteral(") or (")) + QStringLiteral(")");
    QVariantList binds;
    for (const QString& b : section.binds)
        binds << b;
    std::set<std::pair<qint64, int>> found;
    const QString probe =
        QStringLiteral("Select 1") + source +
        (source.contains(QLatin1String(" where ")) ? QStringLiteral(" and (") : QStringLiteral(" where (")) +
        where + QStringLiteral(") limit 1");
    if (session.queryAll(probe, binds).empty())
        return found;
    const QString numbered = QStringLiteral("Select kr_n, ") + selected.join(QLatin1Char(',')) +
                             QStringLiteral(" From (Select row_number() over (") + orderBy +
                             QStringLiteral(") as kr_n, *") + source + QStringLiteral(") where ") + where +
                             QStringLiteral(" order by kr_n");
    for (const QVariantList& q : session.queryAll(numbered, binds)) {
        t_place.row = q.value(0).toLongLong();
        for (size_t i = 0; i < checked.size(); ++i) {
            const Column& column = section.columns[checked[i]];
            const QString type = q.value(static_cast<qsizetype>(1 + 2 * i)).toString();
            const QByteArray bytes =
                QByteArray::fromHex(q.value(static_cast<qsizetype>(2 + 2 * i)).toString().toLatin1());
            try {
                if (type == QLatin1String("blob")) {
                    const QString hex = QString::fromLatin1(bytes.left(20).toHex().toUpper());
                    refuseForm(column, QStringLiteral(": data biner X'%1%2' tidak dapat dibackup")
                                           .arg(hex, bytes.size() > 20 ? QStringLiteral("...") : QString()));
                }
                if (column.description->kind != columns::Kind::Text || type == QLatin1String("null"))
                    continue;
                QString text = QString::fromUtf8(bytes);
                if (column.description->trimmed) {
                    while (text.startsWith(QLatin1Char(' ')))
                        text.remove(0, 1);
                    while (text.endsWith(QLatin1Char(' ')))
                        text.chop(1);
                }
                if (const columns::Verdict v = columns::checkText(*column.description, text))
                    refuseValue(v);
            } catch (const Unheld&) {
                found.insert({t_place.row, static_cast<int>(checked[i])});
            }
        }
    }
    t_place.row = 0;
    return found;
}

void writeRows(bulk::Session& session, SetWriter& writer, const Section& section, bool strict,
               const std::atomic<bool>* stop)
{
    t_place.section = &section;
    t_place.row = 0;
    const bool storedText = readsStoredText(session);
    const std::set<std::pair<qint64, int>> problems =
        storedText ? storageProblems(session, section) : std::set<std::pair<qint64, int>>();
    std::vector<bulk::Type> types;
    // Result column of each field of the row line.
    std::vector<int> byField(static_cast<size_t>(section.fieldCount), -1);
    for (size_t c = 0; c < section.columns.size(); ++c) {
        const Column& column = section.columns[c];
        if (column.field < 0)
            continue;
        types.push_back(storedText ? bulk::Type::Text : bulkType(column.form));
        byField[static_cast<size_t>(column.field)] = static_cast<int>(c);
    }

    const std::unique_ptr<bulk::Rows> rowsRead = session.read(rowsSql(section), types, section.binds);
    bulk::Rows& reader = *rowsRead;
    for (int rows = reader.fetch(); rows > 0; rows = reader.fetch()) {
        checkStop(stop);
        for (int r = 0; r < rows; ++r) {
            ++t_place.row;
            Out& out = writer.buffer();
            for (int field = 0; field < section.fieldCount; ++field) {
                const int c = byField[static_cast<size_t>(field)];
                const Column& column = section.columns[static_cast<size_t>(c)];
                const qsizetype start = out.size();
                try {
                    if (problems.count({t_place.row, c}) > 0)
                        throw Unheld();
                    if (reader.isNull(c, r)) {
                        emptyValue(column, strict);
                    } else {
                        switch (types[static_cast<size_t>(c)]) {
                        case bulk::Type::Int:
                            appendChecked(out, column, qint64(reader.intValue(c, r)));
                            break;
                        case bulk::Type::Double:
                            appendChecked(out, column, reader.doubleValue(c, r));
                            break;
                        case bulk::Type::Text: {
                            int length = 0;
                            if (reader.utf8()) {
                                const char* text = reader.utf8Text(c, r, &length);
                                if (storedText && column.form != Form::Text &&
                                    column.form != Form::TextStored) {
                                    appendStored(out, column, QByteArrayView(text, length));
                                } else if (isAscii(text, length)) {
                                    appendText(out, text, length, column, strict);
                                } else {
                                    const QString wide = QString::fromUtf8(text, length);
                                    appendText(out, reinterpret_cast<const char16_t*>(wide.utf16()),
                                               static_cast<int>(wide.size()), column, strict);
                                }
                            } else {
                                const char16_t* text = reader.text(c, r, &length);
                                if (storedText && column.form != Form::Text &&
                                    column.form != Form::TextStored)
                                    appendStored(out, column, QString::fromUtf16(text, length).toUtf8());
                                else
                                    appendText(out, text, length, column, strict);
                            }
                            break;
                        }
                        case bulk::Type::Timestamp:
                        case bulk::Type::Date: {
                            const bulk::DateTime t = reader.dateTime(c, r);
                            appendChecked(out, column, t.year, t.month, t.day, t.hour, t.minute, t.second);
                            break;
                        }
                        }
                    }
                } catch (const Unheld&) {
                    out.truncate(start);
                }
                out.append('|');
            }
            writer.endLine();
        }
    }
    // The sales stations read the one preferences row; a set without it, or with two, is refused.
    if (section.table == QLatin1String("t_ref") && t_place.row != 1 && (t_place.row > 1 || strict)) {
        columns::Verdict v;
        v.problem = columns::Problem::NotValid;
        v.message = QStringLiteral("Tabel t_ref berisi %1 baris, harus tepat satu").arg(t_place.row);
        t_place.section = nullptr;
        try {
            refuseValue(v);
        } catch (const Unheld&) {
        }
    }
    t_place.section = nullptr;
}

// The pictures of the theaters, one file each, then the rows. The theater number names the file:
// it is checked first, and a theater with two rows stops the backup (its second picture would
// replace the first).
void writeStudios(bulk::Session& session, SetWriter& writer, const Section& section, bool strict,
                  const std::atomic<bool>* stop)
{
    const Column& theaterColumn = section.columns.front();
    const Column& pictureColumn = section.columns.back();
    std::array<bool, 5> written{};
    t_place.section = &section;
    t_place.row = 0;
    for (const QVariantList& q :
         session.queryAll(QStringLiteral("Select std,gambar From t_studio order by std"))) {
        ++t_place.row;
        try {
            if (const columns::Verdict v = columns::verdict(*theaterColumn.description, q.value(0)))
                refuseValue(v);
            const int theater = q.value(0).toInt();
            if (written[static_cast<size_t>(theater)])
                refuseForm(theaterColumn,
                           QStringLiteral(": studio %1 ada di lebih dari satu baris").arg(theater));
            written[static_cast<size_t>(theater)] = true;
            const QByteArray bytes = q.value(1).toByteArray();
            try {
                if (columns::Verdict v = columns::checkBinary(*pictureColumn.description, bytes.size())) {
                    if (v.problem == columns::Problem::Missing)
                        v.message = QStringLiteral("Kolom %1: gambar studio %2 kosong")
                                        .arg(pictureColumn.description->qualifiedName())
                                        .arg(theater);
                    refuseValue(v);
                }
            } catch (const Unheld&) {
                // The safety set keeps an empty picture file for a theater without its picture: its
                // restore refuses it naming the theater.
                if (bytes.isEmpty())
                    writer.picture(theater, bytes);
                throw;
            }
            writer.picture(theater, bytes);
        } catch (const Unheld&) {
        }
    }
    writeRows(session, writer, section, strict, stop);
}

// Stores the rows of the sections in the database.
class DatabaseSink : public RowSink
{
public:
    DatabaseSink(bulk::Session& session, bool demonstration, const QString& localIp)
        : m_session(session), m_demonstration(demonstration), m_localIp(localIp.toStdU16String())
    {
    }

    void beginSection(const Section& section, int) override
    {
        m_session.execute(section.deleteSql, section.deleteBinds);
        if (section.table == QLatin1String("t_studio"))
            return;
        std::vector<bulk::Type> types;
        for (const Column& c : section.columns)
            types.push_back(bulkType(c.form));
        m_inserter = m_session.inserter(section.table, columnNames(section), types);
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
                } else if (isAscii(v.text.data(), static_cast<int>(v.text.size()))) {
                    // The code page's lower half is ASCII: handed over as it is.
                    m_inserter->setAscii(column, v.text.data(), static_cast<int>(v.text.size()));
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
        m_session.insert(section.table, fields);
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

    bulk::Session& m_session;
    bool m_demonstration;
    std::u16string m_localIp;
    bool m_isRef = false;
    std::unique_ptr<bulk::RowInserter> m_inserter;
    std::u16string m_scratch;
};

// A backup (strict) stops at the first value its set cannot carry; a safety backup writes such a
// field empty and lists the value in unheld.
void writeSet(bulk::Session& session, const QString& path, bool konfigurasi, bool transaksi,
              const Progress& progress, bool inTransaction, bool strict, bool exclusive,
              const std::atomic<bool>* stop = nullptr, QStringList* unheld = nullptr);

const QString SafetyPrefix = QStringLiteral("sebelum-restore-");

// A safety set on disk and the values of the database it does not hold.
struct SafetySet {
    QString path;
    QStringList unheld;
};

// The safety set of a restore, read through session. Beside the restore (on a thread of its own,
// through a reader of the restore's snapshot), stop gives it up and the shared connection is not the
// thread's to use: a value the engine's library cannot hand over fails the safety backup instead.
SafetySet writeSafetyBackup(bulk::Session& session, bool konfigurasi, bool transaksi,
                            const std::atomic<bool>* stop = nullptr, bool beside = false)
{
    const QString folder = safetyBackupFolder();
    if (!ownfiles::makeFolder(folder))
        fileFailure(folder, QStringLiteral("folder tidak dapat dibuat"));
    // The safety sets hold the operators' passwords: the folder is its owner's alone.
    if (!QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        fileFailure(folder, QStringLiteral("hak akses folder tidak dapat diatur"));
    // A name no other set has: another restore of this moment takes the next one.
    for (int attempt = 0;; ++attempt) {
        const QString path = newDatedSetPath(folder, SafetyPrefix, true);
        QStringList unheld;
        try {
            const auto write = [&](bulk::Session& through) {
                unheld.clear();
                writeSet(through, path, konfigurasi, transaksi, Progress(), true, false, true, stop, &unheld);
            };
            if (beside) {
                try {
                    write(session);
                } catch (const bulk::NotNative&) {
                    throw AppError(AppError::GeneralFailure,
                                   QStringLiteral("Backup pengaman tidak dapat membaca data lewat koneksi ") +
                                       session.kind(),
                                   QStringLiteral("Backup"));
                }
            } else {
                // A stored value the engine's library cannot hand over as the driver does: the set is
                // read again through the shared connection. The restore holds the write lock and has
                // written nothing yet, so that connection reads the same rows.
                bulk::nativeElseOdbc(session, write);
            }
            return {path, unheld};
        } catch (const NameTaken&) {
            if (attempt >= 100)
                fileFailure(path, QStringLiteral("nama file sudah dipakai"));
        }
    }
}

// Reads the chosen groups of a set as the restore will, storing nothing: every value against its
// column, every picture against its limit.
class CheckingSink : public RowSink
{
public:
    void beginSection(const Section&, int) override {}
    void row(const Section&, const std::vector<Value>&, const QByteArray&, int) override {}
    void endSection() override {}
    bool wantsPictureBytes() const override { return false; }
};

// The set's file, positioned after the header lines the preconditions read.
void openAfterHeader(QFile& file, std::unique_ptr<LineReader>& in, bool konfigurasi)
{
    if (!file.open(QIODevice::ReadOnly))
        fileFailure(file.fileName(), file.errorString());
    in = std::make_unique<LineReader>(&file);
    QByteArrayView skipped;
    for (int i = 0; i < (konfigurasi ? 3 : 2); ++i)
        in->next(&skipped);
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

namespace
{
QString unheldList(const QStringList& unheld)
{
    constexpr int Shown = 10;
    QString list = unheld.mid(0, Shown).join(QStringLiteral("\r\n"));
    if (unheld.size() > Shown)
        list += QStringLiteral("\r\n(dan %1 nilai lain)").arg(unheld.size() - Shown);
    return list;
}
} // namespace

QString unheldQuestion(const QStringList& unheld)
{
    return QStringLiteral("Backup pengaman sebelum restore tidak dapat menyimpan nilai berikut dari database:"
                          "\r\n") +
           unheldList(unheld) +
           QStringLiteral("\r\n\r\nNilai ini tidak akan kembali bila backup pengaman direstore.\r\n"
                          "Lanjutkan Restore data ?");
}

QString unheldRefusal(const QStringList& unheld)
{
    return QStringLiteral("Invalid procedure call or argument: backup pengaman sebelum restore tidak dapat "
                          "menyimpan nilai berikut dari database:\r\n") +
           unheldList(unheld) + QStringLiteral("\r\nRestore tidak dilakukan.");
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

namespace
{
void writeChecked(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress,
                  bool inTransaction, bool exclusive)
{
    // A caller's own transaction is one on the shared connection: the backup reads inside it. A
    // stored value the engine's library cannot hand over as the driver does (a date in a form of its
    // own ...): nothing was put in place; the whole set is written again the ODBC way.
    bulk::nativeElseOdbc(
        [inTransaction]() { return inTransaction ? bulk::odbcSession() : bulk::openSession(); },
        [&](bulk::Session& session) {
            writeSet(session, path, konfigurasi, transaksi, progress, inTransaction, true, exclusive);
        });
}
} // namespace

void writeBackup(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress,
                 bool inTransaction)
{
    writeChecked(path, konfigurasi, transaksi, progress, inTransaction, false);
}

bool writeNewBackup(const QString& path, bool konfigurasi, bool transaksi)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    try {
        writeChecked(path, konfigurasi, transaksi, Progress(), false, true);
    } catch (const NameTaken&) {
        return false;
    }
    return true;
}

namespace
{
void writeSet(bulk::Session& session, const QString& path, bool konfigurasi, bool transaksi,
              const Progress& progress, bool inTransaction, bool strict, bool exclusive,
              const std::atomic<bool>* stop, QStringList* unheld)
{
    Q_ASSERT(strict || unheld);
    // A name the picture list cannot carry is refused before anything is written.
    if (const QString problem = setNameProblem(path); !problem.isEmpty())
        throw AppError(AppError::BadFileName, problem);
    t_place = Place{nullptr, 0, strict ? nullptr : unheld};
    const auto forget = qScopeGuard([] { t_place = Place(); });
    if (!inTransaction)
        session.begin(bulk::Session::Mode::Reading);
    SetWriter writer(path, exclusive);
    const QByteArray header = HeaderPrefix + stampText(Clock::now()).toLatin1();
    writer.line(header);
    writer.line(groupsLine(konfigurasi, transaksi, header));
    progress.showBar();

    const auto& all = sections();
    if (konfigurasi) {
        QList<int> theaters;
        for (const QVariantList& q :
             session.queryAll(QStringLiteral("Select std From t_studio order by std"))) {
            // A theater of two rows gets one picture; its second row is refused when it is read.
            const int theater = q.value(0).toInt();
            if (!theaters.contains(theater))
                theaters << theater;
        }
        const QByteArray list = writer.reservePictures(theaters);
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
                writeStudios(session, writer, section, strict, stop);
            else
                writeRows(session, writer, section, strict, stop);
            checkStop(stop);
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
            writeRows(session, writer, section, strict, stop);
            if (section.table == QLatin1String("t_transaksi"))
                progress.setBar(24);
        }
        writer.line(EndLine);
    }
    writer.commit();
    if (!inTransaction)
        session.commit();
}

// The safety backup of a restore written on a thread of its own through a reader of the restore's
// snapshot, while the restore's own session deletes and loads. Its set is complete on disk when
// finish() returns; a failure of its own reaches the caller there; given up, its set is removed.
class SafetyBeside
{
public:
    SafetyBeside(bulk::Session& reader, bool konfigurasi, bool transaksi)
        : m_thread([this, &reader, konfigurasi, transaksi] {
              try {
                  m_set = writeSafetyBackup(reader, konfigurasi, transaksi, &m_stop, true);
              } catch (const Abandoned&) {
                  // Its partial set is already removed.
              } catch (...) {
                  m_error = std::current_exception();
              }
          })
    {
    }
    SafetyBeside(const SafetyBeside&) = delete;
    SafetyBeside& operator=(const SafetyBeside&) = delete;
    ~SafetyBeside()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            if (!m_set.path.isEmpty())
                removeSet(m_set.path);
        }
    }
    // Waits for the safety set; answers it or throws the safety backup's error.
    SafetySet finish()
    {
        m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return m_set;
    }
    // Gives the safety backup up and removes its set; throws its own error if it failed on its own.
    void abandon()
    {
        m_stop = true;
        m_thread.join();
        if (!m_set.path.isEmpty())
            removeSet(m_set.path);
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::atomic<bool> m_stop{false};
    SafetySet m_set;
    std::exception_ptr m_error;
    std::thread m_thread; // last: starts when the rest is in place
};

} // namespace

int loggedInOperators()
{
    QSqlQuery q = Db::query(QStringLiteral("Select count(*) as ada From t_user where uid <> ? and logon = ?"),
                            {schema::SuperUid, QStringLiteral("1")});
    return q.next() ? q.value(0).toInt() : 0;
}

QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress, const UnheldQuestion& goOnWithout)
{
    {
        // Every value is checked before anything changes: what a restore takes in, the next backup
        // writes.
        QFile file(set.path);
        std::unique_ptr<LineReader> in;
        openAfterHeader(file, in, konfigurasi);
        CheckingSink checking;
        readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), checking, Progress());
    }
    QFile file(set.path);
    std::unique_ptr<LineReader> in;
    openAfterHeader(file, in, konfigurasi);

    // The whole restore, its safety backup included, runs in the session's one transaction; on SQLite
    // and PostgreSQL that is the engine library's connection, and the shared connection stays idle.
    const std::unique_ptr<bulk::Session> session = bulk::openSession();
    session->begin(bulk::Session::Mode::Writing);
    // Where the engine shares the transaction's snapshot with a second connection (PostgreSQL), the
    // safety backup reads it there, beside the load; else it is written before the load.
    const std::unique_ptr<bulk::Session> reader = session->sameSnapshotReader();
    SafetySet safety;
    if (reader) {
        SafetyBeside beside(*reader, konfigurasi, transaksi);
        try {
            DatabaseSink sink(*session, isDemonstrationFile(set.path), localIp);
            readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), sink, progress);
        } catch (...) {
            // The load failed: the safety backup is given up and its set removed. Nothing changed
            // (the transaction rolls back); the load's error is the one told, unless the safety
            // backup had failed on its own before, as when it ran first.
            beside.abandon();
            throw;
        }
        // Nothing is committed before the safety set is complete on disk.
        safety = beside.finish();
    } else {
        safety = writeSafetyBackup(*session, konfigurasi, transaksi);
    }
    try {
        if (!reader) {
            DatabaseSink sink(*session, isDemonstrationFile(set.path), localIp);
            readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), sink, progress);
        }
        // Values of the database the safety set cannot hold: the restore goes on only when asked
        // to; otherwise nothing changes.
        if (!safety.unheld.isEmpty()) {
            if (!goOnWithout)
                throw AppError(AppError::InvalidCall, text::unheldRefusal(safety.unheld));
            if (!goOnWithout(safety.unheld)) {
                removeSet(safety.path);
                return QString();
            }
        }
        session->commit();
    } catch (...) {
        // Nothing changed: the safety set of this restore goes, not an older one.
        removeSet(safety.path);
        throw;
    }
    // Only the newest safety sets are kept, by their time; neither the one just written nor the set
    // just restored is among those removed.
    keepNewestSets(safetyBackupFolder(), SafetyPrefix, SafetyBackupsKept, {safety.path, set.path});
    return safety.path;
}

} // namespace kr::backup
