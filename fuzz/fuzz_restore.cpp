// libFuzzer target for the whole restore: each input is the main file of a backup set, restored
// with its picture files into a real SQLite database (a temporary file, through the ODBC driver),
// under AddressSanitizer and UndefinedBehaviorSanitizer. On every input it checks the rule of the
// backup format: a refused restore changes nothing; what a restore takes in, the next backup
// writes, check accepts, and a restore of that backup gives back row for row.
#include "app/startup.h"
#include "backup/restorerun.h"
#include "backup/setwriter.h"
#include "platform/apperror.h"
#include "tablerows.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kr;
using namespace kr::backup;
using krtest::allTableRows;
using krtest::TestEnvironment;

namespace
{

QString g_work;

[[noreturn]] void broken(const char* rule, const QString& detail)
{
    std::fprintf(stderr, "BROKEN RULE: %s: %s\n", rule, qPrintable(detail));
    __builtin_trap();
}

// The first lines of the input, as the preconditions read them.
QList<QByteArray> headLines(const QByteArray& bytes, int count)
{
    QList<QByteArray> lines;
    qsizetype position = 0;
    while (lines.size() < count && position <= bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', position);
        if (lf < 0)
            lf = bytes.size();
        QByteArray line = bytes.mid(position, lf - position);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        position = lf + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // On a memory file system when there is one: each run writes and syncs many small files.
    if (QDir(QStringLiteral("/dev/shm")).exists())
        qputenv("TMPDIR", QByteArray("/dev/shm"));
    // A temporary ODBC data source on a fresh SQLite database, as the tests use. It goes at exit
    // before Qt's own globals do (handlers run in the reverse order of their registration).
    static TestEnvironment* environment = new TestEnvironment;
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    kr::setUpApplication();
    environment->openFreshDatabase(QStringLiteral("KarcisaFuzz"));
    std::atexit([] {
        delete environment;
        delete app;
    });
    g_work = QDir(TestEnvironment::instance().root()).filePath(QStringLiteral("work"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QDir root(g_work);
    QDir(root.filePath(QStringLiteral("set"))).removeRecursively();
    QDir(root.filePath(QStringLiteral("again"))).removeRecursively();
    root.mkpath(QStringLiteral("set"));
    root.mkpath(QStringLiteral("again"));
    const QDir folder(root.filePath(QStringLiteral("set")));
    const QString path = folder.filePath(QStringLiteral("f.dat"));
    {
        QFile main(path);
        if (!main.open(QIODevice::WriteOnly) || main.write(bytes) != bytes.size())
            std::abort();
    }
    const QList<QByteArray> head = headLines(bytes, 3);
    const QByteArray groups = head.value(1);
    const bool konfigurasi = groups.contains(KonfigurasiFlag);
    const bool transaksi = groups.contains(TransaksiFlag);
    if (!konfigurasi && !transaksi)
        return 0;
    // A picture file for each bare entry of the list: a few bytes that tell the theaters apart, none
    // for an entry whose last character is no theater number (it names an empty file).
    int made = 0;
    for (const PictureListEntry& entry : parsePictureList(head.value(2))) {
        if (!entry.bare || ++made > 8 ||
            entry.name.compare(QStringLiteral("f.dat"), Qt::CaseInsensitive) == 0)
            continue;
        QFile picture(folder.filePath(entry.name));
        if (picture.open(QIODevice::WriteOnly) && entry.theater > 0)
            picture.write(QByteArray("GIF89a") + char('0' + entry.theater));
    }

    const auto before = allTableRows();
    try {
        const RestoreSet set = inspectRestoreSet(path, konfigurasi, transaksi);
        if (set.refusal != RestoreSet::None)
            return 0;
        runRestore(set, konfigurasi, transaksi, QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        if (allTableRows() != before)
            broken("a refused restore changed the database", e.text());
        return 0;
    }
    const auto restored = allTableRows();

    // What the restore took in, the next backup writes ...
    const QString again = root.filePath(QStringLiteral("again/g.dat"));
    try {
        writeBackup(again, konfigurasi, transaksi);
    } catch (const AppError& e) {
        broken("the backup refused what the restore took in", e.text());
    }
    // ... check accepts ...
    try {
        const SetSummary summary = checkBackupSet(again);
        if (summary.set.refusal != RestoreSet::None)
            broken("check refused the backup", summary.set.message);
    } catch (const AppError& e) {
        broken("check refused the backup", e.text());
    }
    // ... and its restore gives back the same rows.
    try {
        runRestore(inspectRestoreSet(again, konfigurasi, transaksi), konfigurasi, transaksi,
                   QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        broken("the restore refused the backup", e.text());
    }
    if (allTableRows() != restored)
        broken("the backup's restore gave back other rows", QString());
    return 0;
}
