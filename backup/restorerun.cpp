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
#include <exception>
#include <memory>
#include <thread>

namespace kr::backup
{

namespace
{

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
            const std::unique_ptr<RowSink> sink =
                databaseSink(*session, isDemonstrationFile(set.path), localIp);
            readSections(*in, konfigurasi, transaksi, pictureFiles(set.pictures), *sink, progress);
        } catch (...) {
            // The load failed: the safety backup is given up and its set removed. Nothing changed
            // (the transaction rolls back); the load's error is the one told, unless the safety
            // backup had already failed on its own: its error is told then, as where it runs before
            // the load.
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
            const std::unique_ptr<RowSink> sink =
                databaseSink(*session, isDemonstrationFile(set.path), localIp);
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
