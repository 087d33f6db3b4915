#include "backup/restorerun.h"

#include "backup/backupsets.h"
#include "backup/databasesink.h"
#include "backup/runmessages.h"
#include "backup/setwriter.h"
#include "db/bulksession.h"
#include "platform/ownfiles.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace kr::backup
{

namespace
{

const QString SafetyPrefix = QStringLiteral("sebelum-restore-");
constexpr qint64 BesideFrom = qint64(1) << 20;

// A safety set on disk and the values of the database it does not hold.
struct SafetySet {
    QString path;
    QStringList unheld;
};

// The safety set of a restore, read through session. Beside the restore (on a thread of its own,
// through a reader of the restore's snapshot), stop gives it up, beforePublish holds the set back
// until the load has read the whole set, and the shared connection is not the thread's to use: a
// value the engine's library cannot hand over throws bulk::NotNative.
SafetySet writeSafetyBackup(bulk::Session& session, bool konfigurasi, bool transaksi,
                            const std::atomic<bool>* stop = nullptr, bool beside = false,
                            const std::function<void()>& beforePublish = {})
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
        // Beside the load, the reader's transaction ends once the set is read: a name taken after
        // that cannot be written again from the snapshot, and the restore fails instead.
        bool read = false;
        try {
            const auto write = [&](bulk::Session& through) {
                unheld.clear();
                writeSet(through, path, konfigurasi, transaksi, Progress(), true, false, true, stop, &unheld,
                         [&] {
                             read = true;
                             if (beforePublish)
                                 beforePublish();
                         });
            };
            if (beside) {
                write(session);
            } else {
                // A stored value the engine's library cannot hand over as the driver does: the set is
                // read again through the shared connection. The restore holds the write lock and has
                // written nothing yet, so that connection reads the same rows.
                bulk::nativeElseOdbc(session, write);
            }
            return {path, unheld};
        } catch (const NameTaken&) {
            if (attempt >= 100 || (beside && read))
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

// The safety backup of a restore written on a thread of its own through a reader of the restore's
// snapshot, while the restore's own session deletes and loads. Once its files are on disk it ends the
// reader's transaction (waitUntilRead() returns from then on) and waits for finish(), which puts the
// set in place (nothing is put in place before the load has read and checked the whole set); a failure
// of its own reaches the caller there; given up, nothing of it stays on disk.
//
// On SQLite a value the engine's library cannot hand over leaves the safety set to the caller
// (finish() answers no path): the shared connection reads the last commit, which is still the
// snapshot's, as no other connection can commit while the restore holds the write lock and this
// restore's own rows are not committed. Elsewhere such a value fails the safety backup.
class SafetyBeside
{
public:
    SafetyBeside(std::unique_ptr<bulk::Session> reader, bool konfigurasi, bool transaksi)
        : m_reader(std::move(reader)), m_thread([this, konfigurasi, transaksi] {
              try {
                  m_set = writeSafetyBackup(*m_reader, konfigurasi, transaksi, &m_stop, true, [this] {
                      // Everything is read: the reader's locks go, for a load that empties a table as new.
                      m_reader->commit();
                      markRead();
                      waitForLoad();
                  });
              } catch (const Abandoned&) {
                  // Its partial set is already removed.
              } catch (const bulk::NotNative&) {
                  if (m_reader->engine() != Engine::Sqlite)
                      m_error = std::make_exception_ptr(
                          AppError(AppError::GeneralFailure,
                                   QStringLiteral("Backup pengaman tidak dapat membaca data lewat koneksi ") +
                                       m_reader->kind(),
                                   QStringLiteral("Backup")));
              } catch (...) {
                  m_error = std::current_exception();
              }
              m_reader.reset();
              markRead();
          })
    {
    }
    SafetyBeside(const SafetyBeside&) = delete;
    SafetyBeside& operator=(const SafetyBeside&) = delete;
    ~SafetyBeside()
    {
        if (m_thread.joinable())
            stopAndJoin();
    }
    // Puts the safety set in place once its files are on disk; answers it (no path where the caller
    // writes it) or throws the safety backup's error.
    SafetySet finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_gateLock);
            m_gate = Gate::Open;
        }
        m_gateChanged.notify_all();
        m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return m_set;
    }
    // Returns once the reader has read all it reads and its transaction has ended (or it failed).
    void waitUntilRead()
    {
        std::unique_lock<std::mutex> lock(m_gateLock);
        m_gateChanged.wait(lock, [this] { return m_read; });
    }
    // Gives the safety backup up; throws its own error if it failed on its own.
    void abandon()
    {
        stopAndJoin();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    enum class Gate { Closed, Open, Shut };
    void markRead()
    {
        {
            const std::lock_guard<std::mutex> lock(m_gateLock);
            m_read = true;
        }
        m_gateChanged.notify_all();
    }
    void waitForLoad()
    {
        std::unique_lock<std::mutex> lock(m_gateLock);
        m_gateChanged.wait(lock, [this] { return m_gate != Gate::Closed; });
        if (m_gate == Gate::Shut)
            throw Abandoned();
    }
    void stopAndJoin()
    {
        m_stop = true;
        {
            const std::lock_guard<std::mutex> lock(m_gateLock);
            m_gate = Gate::Shut;
        }
        m_gateChanged.notify_all();
        m_thread.join();
        if (!m_set.path.isEmpty())
            removeSet(m_set.path);
    }

    std::unique_ptr<bulk::Session> m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_gateLock;
    std::condition_variable m_gateChanged;
    Gate m_gate = Gate::Closed;
    bool m_read = false;
    SafetySet m_set;
    std::exception_ptr m_error;
    std::thread m_thread; // last: starts when the rest is in place
};

// Every value of the chosen groups read and checked against its column, every picture against its
// limit, with nothing stored.
void checkWholeSet(const RestoreSet& set, bool konfigurasi, bool transaksi)
{
    QFile file(set.path);
    std::unique_ptr<LineReader> in;
    openAfterHeader(file, in, konfigurasi);
    CheckingSink checking;
    readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), checking, Progress());
}

} // namespace

QString demonstrationFloorPlanFolder()
{
    return QDir(applicationDataFolder()).filePath(QStringLiteral("denah"));
}

QString safetyBackupFolder()
{
    return QDir(applicationDataFolder()).filePath(QStringLiteral("sebelum-restore"));
}

QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress, const UnheldQuestion& goOnWithout)
{
    // The whole restore, its safety backup included, runs in the session's one transaction; on SQLite
    // and PostgreSQL that is the engine library's connection, and the shared connection stays idle.
    const std::unique_ptr<bulk::Session> session = bulk::openSession();
    // Where a second connection can read the snapshot of the restore's start (PostgreSQL, SQLite
    // with a write-ahead log), the safety backup is read there, beside the load, and the set is
    // checked as the load reads it: a value it refuses rolls the load back before any set is put in
    // place. Elsewhere, for the demonstration set (its load writes floor plans beside the database),
    // and for a database of less than BesideFrom bytes (its safety set takes a few hundredths of a
    // second, less than a second connection and a thread cost), every value is checked before
    // anything changes, and the safety set is written before the load.
    const bool demonstration = isDemonstrationFile(set.path);
    const qint64 stored = session->sharesSnapshot() ? session->storedBytes() : 0;
    const bool alongside = !demonstration && (stored < 0 || stored >= BesideFrom);
    bool checked = false;
    if (!alongside) {
        checkWholeSet(set, konfigurasi, transaksi);
        checked = true;
    }
    QFile file(set.path);
    std::unique_ptr<LineReader> in;
    openAfterHeader(file, in, konfigurasi);
    session->begin(bulk::Session::Mode::Writing);
    // The tables of the chosen groups that the load may empty as new: their writers wait from here on,
    // so that the safety set holds every row they had.
    QStringList whole;
    for (const Section& section : sections())
        if (section.replacedWhole && (section.configuration ? konfigurasi : transaksi))
            whole << section.table;
    session->reserveWhole(whole);
    std::unique_ptr<bulk::Session> reader = checked ? nullptr : session->sameSnapshotReader();
    if (!reader && !checked)
        checkWholeSet(set, konfigurasi, transaksi);
    SafetySet safety;
    const bool loadedBeside = reader != nullptr;
    if (loadedBeside) {
        SafetyBeside beside(std::move(reader), konfigurasi, transaksi);
        try {
            const std::unique_ptr<RowSink> sink =
                databaseSink(*session, demonstration, localIp, [&beside] { beside.waitUntilRead(); });
            readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), *sink, progress);
        } catch (...) {
            // The load failed: the safety backup is given up, nothing of it on disk. Nothing changed
            // (the transaction rolls back); the load's error is the one told, unless the safety
            // backup had already failed on its own: its error is told then, as where it runs before
            // the load.
            beside.abandon();
            throw;
        }
        // Nothing is committed before the safety set is complete on disk.
        safety = beside.finish();
        if (safety.path.isEmpty())
            safety = writeSafetyBackup(*bulk::odbcSession(), konfigurasi, transaksi);
    } else {
        safety = writeSafetyBackup(*session, konfigurasi, transaksi);
    }
    try {
        if (!loadedBeside) {
            const std::unique_ptr<RowSink> sink = databaseSink(*session, demonstration, localIp);
            readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), *sink, progress);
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
