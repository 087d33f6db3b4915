#include "backup/setwriter.h"

#include "backup/backupsets.h"
#include "backup/valuetext.h"
#include "core/schema.h"
#include "db/bulksession.h"
#include "db/db.h"
#include "platform/clock.h"
#include "platform/ownfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

namespace kr::backup
{

void fileFailure(const QString& path, const QString& reason)
{
    throw AppError(AppError::PathAccessError,
                   QStringLiteral("Path/File access error: ") + path + QStringLiteral(": ") + reason);
}

namespace
{

// The buffer's size at which its text goes to the file.
constexpr qsizetype FlushSize = 256 * 1024;

// A write, sync or close that failed: a full disk is reported as a full disk. error is the errno the
// failing call left.
[[noreturn]] void writeFailure(const QString& path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw AppError(AppError::DiskFull, QStringLiteral("Disk full: ") + path + QStringLiteral(": ") +
                                               QString::fromLocal8Bit(std::strerror(error)));
    fileFailure(path, QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO)));
}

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
    // The main file's length so far; rewind() cuts it back there.
    qint64 mark() const { return m_flushed + m_buffer.size(); }
    void rewind(qint64 mark)
    {
        if (mark >= m_flushed) {
            m_buffer.truncate(mark - m_flushed);
            return;
        }
        m_buffer.clear();
        errno = 0;
        if (!m_main.truncate(mark))
            writeFailure(m_path, errno);
        m_flushed = mark;
    }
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
    void commit(const std::function<void()>& beforePublish)
    {
        flush();
        for (Picture& p : m_pictures) {
            if (!p.file->sync())
                writeFailure(p.file->path(), errno);
        }
        if (!m_main.sync())
            writeFailure(m_path, errno);
        if (beforePublish)
            beforePublish();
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
        m_flushed += m_buffer.size();
        m_buffer.clear();
    }

    QString m_path;
    bool m_exclusive;
    bool m_committed = false;
    ownfiles::NewFile m_main;
    std::vector<Picture> m_pictures;
    qint64 m_flushed = 0; // bytes of the main file written
    Out m_buffer;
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

// The rows of a section read once into the set. quick: a reading with no search for stored values
// beforehand, where the reader hands every text over whole; the first value it cannot take throws
// ReadAgain (the caller cuts the set back to where the section began and reads it again carefully).
void readRows(bulk::Session& session, SetWriter& writer, const Section& section, bool storedText,
              const std::set<std::pair<qint64, int>>& problems, bool quick, const std::atomic<bool>* stop)
{
    t_place.row = 0;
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
    if (quick && !reader.whole())
        throw ReadAgain();
    t_place.quick = quick;
    const auto careful = qScopeGuard([] { t_place.quick = false; });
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
                    int64_t stored = 0;
                    if (problems.count({t_place.row, c}) > 0)
                        throw Unheld();
                    if (reader.isNull(c, r)) {
                        emptyValue(column);
                    } else if (quick && (column.form == Form::Int16 || column.form == Form::Int32) &&
                               reader.storedInteger(c, r, &stored)) {
                        // The number itself, not the text the engine would make of it to be read back.
                        appendChecked(out, column, qint64(stored));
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
                                    appendText(out, text, length, column);
                                } else {
                                    const QString wide = QString::fromUtf8(text, length);
                                    appendText(out, reinterpret_cast<const char16_t*>(wide.utf16()),
                                               static_cast<int>(wide.size()), column);
                                }
                            } else {
                                const char16_t* text = reader.text(c, r, &length);
                                if (storedText && column.form != Form::Text &&
                                    column.form != Form::TextStored)
                                    appendStored(out, column, QString::fromUtf16(text, length).toUtf8());
                                else
                                    appendText(out, text, length, column);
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
                } catch (const AppError&) {
                    // A text the set cannot carry: the careful reading tells it in its place.
                    if (quick)
                        throw ReadAgain();
                    throw;
                }
                out.append('|');
            }
            writer.endLine();
        }
    }
}

void writeRows(bulk::Session& session, SetWriter& writer, const Section& section, bool strict,
               const std::atomic<bool>* stop)
{
    t_place.section = &section;
    const bool storedText = readsStoredText(session);
    bool done = false;
    if (storedText) {
        // Values SQLite keeps that no read as text shows as they are are searched for before the
        // careful reading, in a pass over the whole table; where the engine's library hands every
        // text over whole, the section is read at once, and only a value it cannot take (rare: the
        // backup is refused or the value is left out of a safety set) costs the search and a second
        // reading, so that every refusal is the one, and in the order, of the careful way.
        const qint64 mark = writer.mark();
        try {
            readRows(session, writer, section, storedText, {}, true, stop);
            done = true;
        } catch (const ReadAgain&) {
            writer.rewind(mark);
        }
    }
    if (!done) {
        const std::set<std::pair<qint64, int>> problems =
            storedText ? storageProblems(session, section) : std::set<std::pair<qint64, int>>();
        readRows(session, writer, section, storedText, problems, false, stop);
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

} // namespace

void writeSet(bulk::Session& session, const QString& path, bool konfigurasi, bool transaksi,
              const Progress& progress, bool inTransaction, bool strict, bool exclusive,
              const std::atomic<bool>* stop, QStringList* unheld, const std::function<void()>& beforePublish)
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
    writer.commit(beforePublish);
    if (!inTransaction)
        session.commit();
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

} // namespace kr::backup
