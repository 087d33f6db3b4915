// libFuzzer target for the whole restore: each input is the main file of a backup set, restored
// with its picture files into a real SQLite database (a temporary file, through the ODBC driver),
// under AddressSanitizer and UndefinedBehaviorSanitizer. On every input it checks the rule of the
// backup format: a refused restore changes nothing; what a restore takes in, the next backup
// writes, check accepts, and a restore of that backup gives back row for row.
#include "backup/backuprun.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/db.h"
#include "platform/odbcsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

using namespace kr;
using namespace kr::backup;

namespace
{

QTemporaryDir* g_root = nullptr;

// Every row of the seven tables as text, each table's rows sorted.
std::map<QString, QStringList> dumpAll()
{
    std::map<QString, QStringList> all;
    for (const QString& table : schema::Tables) {
        QSqlQuery q = Db::query(QStringLiteral("Select * From ") + table);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                values << (v.isNull() ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        all[table] = rows;
    }
    return all;
}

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
    static QCoreApplication app(*argc, *argv);
    // On a memory file system when there is one: the runs write and sync many small files.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_root = new QTemporaryDir(base + QStringLiteral("/kr-fuzz-XXXXXX"));
    QDir root(g_root->path());
    root.mkpath(QStringLiteral("odbc"));
    root.mkpath(QStringLiteral("data"));
    const QString odbc = root.filePath(QStringLiteral("odbc"));
    QFile::copy(QStringLiteral("/etc/odbcinst.ini"), odbc + QStringLiteral("/odbcinst.ini"));
    QFile(odbc + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", odbc.toLocal8Bit());
    qputenv("ODBCINSTINI", QByteArray("odbcinst.ini"));
    qputenv("ODBCINI", (odbc + QStringLiteral("/user-odbc.ini")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("HOME", root.path().toLocal8Bit());
    const QString database = root.filePath(QStringLiteral("karcisa.db"));
    QString problem;
    try {
        schema::createSqliteDatabase(database);
        if (!registerDataSource(QStringLiteral("KarcisaFuzz"), database, &problem))
            throw AppError(AppError::GeneralFailure, problem);
        Db::open(QStringLiteral("KarcisaFuzz"));
    } catch (const AppError& e) {
        std::fprintf(stderr, "cannot set up the database: %s\n", qPrintable(e.text()));
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QDir root(g_root->path());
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

    const auto before = dumpAll();
    try {
        const RestoreSet set = inspectRestoreSet(path, konfigurasi, transaksi);
        if (set.refusal != RestoreSet::None)
            return 0;
        runRestore(set, konfigurasi, transaksi, QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        if (dumpAll() != before)
            broken("a refused restore changed the database", e.text());
        return 0;
    }
    const auto restored = dumpAll();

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
    if (dumpAll() != restored)
        broken("the backup's restore gave back other rows", QString());
    return 0;
}
