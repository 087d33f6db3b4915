// kradmin-bench-backup: speed and memory of the backup, the check and the restore on a large
// database, by the engine's own library (the way the program takes) and by the ODBC connection,
// measured against the engine's own tools on the same tables: the sqlite3 shell's export (list
// mode) and import, or psql's \copy to and from files on the PostgreSQL server the tests use
// (KR_TEST_ENGINE=postgresql with KR_PG_HOST, KR_PG_PORT, KR_PG_USER). Run by hand; prints its
// figures. The first argument, when given, is the number of t_transaksi rows (t_jurtrn gets a fifth).
//
// Every measured step runs in a process of its own (kradmin-bench-backup-step beside this program),
// which opens the data source through the ODBC driver as the console does and then makes the backup,
// the check or the restore with the console's own code. Its peak memory is that process's own: the
// backup code, the libraries it links, the driver and what the step holds; not what filling the
// tables left in this process, and not the console's windows. Each step also tells what it added to
// what was resident when it began.
#include "testenv.h"

#include "backup/backupreader.h"
#include "backup/backupsets.h"
#include "core/globals.h"
#include "core/schema.h"
#include "db/bulksession.h"
#include "db/db.h"
#include "db/odbcbulk.h"
#include "platform/apperror.h"
#include "platform/odbcsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace kr;

namespace
{

// KR_BENCH_SCALE (a fraction such as 0.1) shrinks the two large tables for a quick look.
const double Scale = qEnvironmentVariableIsSet("KR_BENCH_SCALE") ? qgetenv("KR_BENCH_SCALE").toDouble() : 1.0;
int TransaksiRows = static_cast<int>(1000000 * Scale);
int JurtrnRows = static_cast<int>(200000 * Scale);
constexpr int SeatsPerTheater = 2000;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void setText(bulk::Inserter& ins, int column, const QString& text)
{
    ins.setText(column, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

bulk::DateTime stamp(int i)
{
    return bulk::DateTime{2026,
                          static_cast<uint16_t>(1 + i % 12),
                          static_cast<uint16_t>(1 + i % 28),
                          static_cast<uint16_t>(i % 24),
                          static_cast<uint16_t>(i % 60),
                          static_cast<uint16_t>((i / 7) % 60)};
}

void fill()
{
    using T = bulk::Type;
    Transaction transaction;
    {
        bulk::Inserter ins(QStringLiteral("t_transaksi"),
                           {QStringLiteral("notiket"), QStringLiteral("std"), QStringLiteral("kursi"),
                            QStringLiteral("urutan"), QStringLiteral("showtime"), QStringLiteral("operator"),
                            QStringLiteral("pc"), QStringLiteral("noprt"), QStringLiteral("status"),
                            QStringLiteral("chg_dt"), QStringLiteral("nofilm")},
                           {T::Text, T::Int, T::Text, T::Int, T::Text, T::Text, T::Text, T::Int, T::Text,
                            T::Timestamp, T::Int});
        for (int i = 0; i < TransaksiRows; ++i) {
            setText(ins, 0, QStringLiteral("T%1").arg(i, 9, 10, QLatin1Char('0')));
            ins.setInt(1, 1 + i % 4);
            setText(ins, 2, QString(QChar(u'A' + i % 20)) + QString::number(1 + i % 100));
            ins.setInt(3, i % 30000);
            setText(ins, 4, QStringLiteral("1%1:30").arg(i % 10));
            setText(ins, 5, QStringLiteral("op%1").arg(i % 10));
            setText(ins, 6, QStringLiteral("192.168.1.%1").arg(10 + i % 4));
            ins.setInt(7, 1 + i % 3);
            setText(ins, 8, QStringLiteral("1"));
            ins.setDateTime(9, stamp(i));
            ins.setInt(10, 1 + i % 40);
            ins.addRow();
        }
        ins.finish();
    }
    {
        bulk::Inserter ins(
            QStringLiteral("t_jurtrn"),
            {QStringLiteral("std"), QStringLiteral("showtime"), QStringLiteral("tgl"),
             QStringLiteral("nofilm"), QStringLiteral("tiket"), QStringLiteral("jumlah"),
             QStringLiteral("chg_dt"), QStringLiteral("uid"), QStringLiteral("totseat"),
             QStringLiteral("opr")},
            {T::Int, T::Text, T::Date, T::Int, T::Int, T::Double, T::Timestamp, T::Text, T::Int, T::Text});
        for (int i = 0; i < JurtrnRows; ++i) {
            ins.setInt(0, 1 + i % 4);
            setText(ins, 1, QStringLiteral("1%1:30").arg(i % 10));
            ins.setDateTime(2, stamp(i));
            ins.setInt(3, 1 + i % 40);
            ins.setInt(4, 1 + i % 8);
            ins.setDouble(5, 25000.0 * (1 + i % 8) + (i % 2 ? 0.5 : 0));
            ins.setDateTime(6, stamp(i + 3));
            setText(ins, 7, QStringLiteral("op%1").arg(i % 10));
            ins.setInt(8, 2000);
            setText(ins, 9, QStringLiteral("op%1").arg(i % 10));
            ins.addRow();
        }
        ins.finish();
    }
    {
        bulk::Inserter ins(QStringLiteral("t_seat"),
                           {QStringLiteral("std"), QStringLiteral("idx"), QStringLiteral("x1"),
                            QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                            QStringLiteral("nomor"), QStringLiteral("status"), QStringLiteral("chg_dt")},
                           {T::Int, T::Int, T::Int, T::Int, T::Int, T::Int, T::Text, T::Text, T::Timestamp});
        for (int theater = 1; theater <= 4; ++theater) {
            for (int i = 0; i < SeatsPerTheater; ++i) {
                const int row = i / 50, seat = i % 50;
                ins.setInt(0, theater);
                ins.setInt(1, i + 1);
                ins.setInt(2, 300 + seat * 300);
                ins.setInt(3, 300 + row * 300);
                ins.setInt(4, 540 + seat * 300);
                ins.setInt(5, 540 + row * 300);
                setText(ins, 6,
                        QString(QChar(u'A' + row % 26)) + QString::number(seat + 1) +
                            (row >= 26 ? QStringLiteral("b") : QString()));
                setText(ins, 7, QStringLiteral("1"));
                ins.setDateTime(8, stamp(i));
                ins.addRow();
            }
        }
        ins.finish();
    }
    for (int theater = 1; theater <= 4; ++theater) {
        QByteArray picture(200 * 1024, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<char>((i * 31 + theater) & 0xFF);
        Db::insert(QStringLiteral("t_studio"),
                   {{QStringLiteral("std"), theater},
                    {QStringLiteral("layout"), QStringLiteral("C:\\denah%1.bmp").arg(theater)},
                    {QStringLiteral("gambar"), picture},
                    {QStringLiteral("jam1"), QStringLiteral("13:00")},
                    {QStringLiteral("jam2"), QStringLiteral("16:00")},
                    {QStringLiteral("chg_dt"), QDateTime(QDate(2026, 1, 1), QTime(9, 0))}});
    }
    for (int n = 1; n <= 40; ++n)
        Db::insert(QStringLiteral("t_film"),
                   {{QStringLiteral("std"), 1 + n % 4},
                    {QStringLiteral("judul"), QStringLiteral("Film %1").arg(n)},
                    {QStringLiteral("tiket"), 25000},
                    {QStringLiteral("dari_tgl"), QDate(2026, 1, 1).addDays(n * 10)},
                    {QStringLiteral("sampai_tgl"), QDate(2026, 1, 9).addDays(n * 10)},
                    {QStringLiteral("status"), 1},
                    {QStringLiteral("chg_dt"), QDateTime(QDate(2026, 1, 1), QTime(9, 0))},
                    {QStringLiteral("nofilm"), n}});
    Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1},
                                         {QStringLiteral("chosed_c"), 2},
                                         {QStringLiteral("else_c"), 3},
                                         {QStringLiteral("max_chose"), 10},
                                         {QStringLiteral("lama"), 60},
                                         {QStringLiteral("buka"), 30},
                                         {QStringLiteral("tutup"), 15},
                                         {QStringLiteral("pc1"), QStringLiteral("192.168.1.10")}});
    for (int n = 0; n < 10; ++n)
        Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QStringLiteral("op%1").arg(n)},
                                              {QStringLiteral("name"), QStringLiteral("Operator %1").arg(n)},
                                              {QStringLiteral("passwd"), QStringLiteral("rahasia")},
                                              {QStringLiteral("prive"), QStringLiteral("0")},
                                              {QStringLiteral("status"), QStringLiteral("1")},
                                              {QStringLiteral("logon"), QStringLiteral("0")},
                                              {QStringLiteral("std"), 15}});
    transaction.commit();
}

// The same columns and order as the backup, for the shell (t_studio without its picture).
QStringList shellQueries()
{
    QStringList queries;
    for (const backup::Section& section : backup::sections()) {
        QString sql = section.backupSql;
        sql.replace(QStringLiteral(",gambar"), QString());
        sql.replace(QStringLiteral("?"), QStringLiteral("'") + schema::SuperUid + QStringLiteral("'"));
        queries << sql;
    }
    return queries;
}

double runShell(const QString& database, const QString& script)
{
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!shell.waitForStarted())
        throw AppError(AppError::GeneralFailure, QStringLiteral("sqlite3 shell not found"));
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QByteArray errors = shell.readAllStandardError();
    if (shell.exitCode() != 0 || !errors.isEmpty())
        throw AppError(AppError::GeneralFailure, QString::fromUtf8(errors));
    return seconds;
}

// psql with the test server's login, reading its commands from script.
double runPsql(const QString& database, const QString& script, bool oneTransaction)
{
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-q"),
                          QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-h"), qEnvironmentVariable("KR_PG_HOST"),
                          QStringLiteral("-p"), qEnvironmentVariable("KR_PG_PORT", QStringLiteral("5432")),
                          QStringLiteral("-U"), qEnvironmentVariable("KR_PG_USER"),
                          QStringLiteral("-d"), database,
                          QStringLiteral("-f"), QStringLiteral("-")};
    if (oneTransaction)
        arguments.prepend(QStringLiteral("-1"));
    QProcess psql;
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"), arguments);
    if (!psql.waitForStarted())
        throw AppError(AppError::GeneralFailure, QStringLiteral("psql not found"));
    psql.write(script.toUtf8());
    psql.closeWriteChannel();
    psql.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (psql.exitCode() != 0)
        throw AppError(AppError::GeneralFailure, QString::fromUtf8(psql.readAllStandardError()));
    return seconds;
}

// The lines of a set file and its picture files: equal bytes, or else the same lines in each section
// (the order of rows whose sort columns are equal is the server plan's own), told as a remark.
QString compareSets(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return QStringLiteral("DIFFERENT (a set cannot be read)");
    // The pictures each set names, in the order of its theaters.
    const QStringList picturesA = backup::namedPictures(a), picturesB = backup::namedPictures(b);
    if (picturesA.size() != picturesB.size())
        return QStringLiteral("DIFFERENT (pictures)");
    for (qsizetype i = 0; i < picturesA.size(); ++i) {
        QFile pa(QFileInfo(a).dir().filePath(picturesA.at(i))),
            pb(QFileInfo(b).dir().filePath(picturesB.at(i)));
        if (pa.open(QIODevice::ReadOnly) != pb.open(QIODevice::ReadOnly) || pa.readAll() != pb.readAll())
            return QStringLiteral("DIFFERENT (picture %1)").arg(picturesA.at(i).right(1));
    }
    bool same = true;
    // Order-free digest of each section: count and sum of line hashes.
    QList<QPair<qint64, quint64>> da, db;
    auto digest = [](QFile& f, QList<QPair<qint64, quint64>>& out) {
        qint64 count = 0;
        quint64 sum = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.startsWith('^') || line.startsWith("%%%") || line.startsWith("$$$")) {
                out.append({count, sum});
                count = 0;
                sum = 0;
            }
            ++count;
            sum += qHash(line, 7) * 0x9E3779B97F4A7C15ull + qHash(line, 11);
        }
        out.append({count, sum});
    };
    // Line 1 holds the moment of each backup, line 3 the names of its pictures (compared above).
    const auto skipHeader = [&] {
        for (int i = 0; i < 3; ++i) {
            fa.readLine();
            fb.readLine();
        }
    };
    skipHeader();
    {
        // Equal bytes first.
        while (!fa.atEnd() || !fb.atEnd()) {
            if (fa.read(1 << 20) != fb.read(1 << 20)) {
                same = false;
                break;
            }
        }
    }
    if (same)
        return QStringLiteral("identical bytes");
    fa.seek(0);
    fb.seek(0);
    skipHeader();
    digest(fa, da);
    digest(fb, db);
    if (da == db)
        return QStringLiteral("same lines in every section (rows of equal sort columns in another order)");
    return QStringLiteral("DIFFERENT");
}

struct Figures {
    double seconds = 0;
    double peak = 0;   // the step process's peak
    double before = 0; // resident when the step began (its own memory and the libraries' pages)
    double anonBefore = 0, fileBefore = 0, anonAfter = 0, fileAfter = 0;
    double loading = 0;
};

// Runs a step in a process of its own on the ODBC connection (odbc) or the engine's library.
Figures runMeasuredStep(const QString& step, const QString& dsn, const QString& set, bool odbc)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (odbc)
        environment.insert(QStringLiteral("KR_BULK_PATH"), QStringLiteral("odbc"));
    else
        environment.remove(QStringLiteral("KR_BULK_PATH"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kradmin-bench-backup-step")),
        {step, dsn, set});
    child.waitForFinished(-1);
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || f.size() != 7)
        throw AppError(AppError::GeneralFailure, QStringLiteral("step %1 failed").arg(step));
    Figures r;
    r.seconds = f[0].toDouble();
    r.peak = f[1].toDouble();
    r.anonBefore = f[2].toDouble();
    r.fileBefore = f[3].toDouble();
    r.before = r.anonBefore + r.fileBefore;
    r.anonAfter = f[4].toDouble();
    r.fileAfter = f[5].toDouble();
    r.loading = f[6].toDouble();
    return r;
}

// The run of the two that took less time, with its own memory figures.
Figures faster(const Figures& a, const Figures& b)
{
    return b.seconds < a.seconds ? b : a;
}

QString figure(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

int main(int argc, char** argv)
{
    krtest::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    setUpApplication();
    if (argc > 1) {
        TransaksiRows = QByteArray(argv[1]).toInt();
        JurtrnRows = TransaksiRows / 5;
    }
    const bool server = krtest::TestEnvironment::onServer();
    // KR_BENCH_KEEP=1 leaves the data source, the database and the sets for running a step again by
    // hand (under a profiler, for example); the line printed at the end says how.
    const bool keep = qEnvironmentVariable("KR_BENCH_KEEP") == QLatin1String("1");
    if (keep)
        environment.keep();
    try {
        QDir work(environment.root());
        const QString dsn = QStringLiteral("BenchBackup");
        const QString database = environment.openFreshDatabase(dsn);
        out() << "Engine " << engineName(Db::engine()) << ", native way: " << bulk::openSession()->kind()
              << Qt::endl;
        out() << "Filling " << TransaksiRows << " t_transaksi, " << JurtrnRows << " t_jurtrn, 4 theaters of "
              << SeatsPerTheater << " seats ..." << Qt::endl;
        QElapsedTimer timer;
        timer.start();
        fill();
        out() << "  filled in " << figure(timer.nsecsElapsed() / 1e9) << " s" << Qt::endl;

        const qint64 rows = TransaksiRows + JurtrnRows + 4 * SeatsPerTheater + 4 + 40 + 1 + 10;
        QDir().mkpath(work.filePath(QStringLiteral("native")));
        QDir().mkpath(work.filePath(QStringLiteral("odbc")));
        const QString nativeSet = work.filePath(QStringLiteral("native/bench.dat"));
        const QString odbcSet = work.filePath(QStringLiteral("odbc/bench.dat"));

        Db::close();
        // The engine's own tools on the same tables: export of every section, import into empty tables.
        const QStringList queries = shellQueries();
        QString exportScript, importScript;
        QString journal;
        if (server) {
            for (int i = 0; i < queries.size(); ++i) {
                const QString table = backup::sections()[static_cast<size_t>(i)].table;
                const QString file = work.filePath(table + QStringLiteral(".txt"));
                const QString columns = queries.at(i).section(QStringLiteral(" From "), 0, 0).mid(7);
                exportScript += QStringLiteral("\\copy (%1) to '%2'\n").arg(queries.at(i), file);
                importScript += QStringLiteral("\\copy %1 (%2) from '%3'\n").arg(table, columns, file);
            }
        } else {
            exportScript = QStringLiteral(".mode list\n.separator |\n");
            // The empty database keeps its log as the console's data sources do (write-ahead log).
            journal = dataSourceValue(QStringLiteral("BenchBackup"), QStringLiteral("JournalMode"));
            importScript = QStringLiteral(".mode list\n.separator |\n");
            if (!journal.isEmpty())
                importScript += QStringLiteral("PRAGMA journal_mode=%1;\n").arg(journal);
            importScript += QStringLiteral("BEGIN;\n");
            for (int i = 0; i < queries.size(); ++i) {
                const QString table = backup::sections()[static_cast<size_t>(i)].table;
                const QString file = work.filePath(table + QStringLiteral(".txt"));
                exportScript += QStringLiteral(".output ") + file + QLatin1Char('\n') + queries.at(i) +
                                QStringLiteral(";\n");
                // Small tables whose backup column list differs from the table's take that list.
                QString columns = queries.at(i).section(QStringLiteral(" From "), 0, 0).mid(7);
                const bool sameOrder = table == QLatin1String("t_seat") ||
                                       table == QLatin1String("t_transaksi") ||
                                       table == QLatin1String("t_jurtrn");
                if (!sameOrder)
                    importScript +=
                        QStringLiteral("DROP TABLE %1;\nCREATE TABLE %1 (%2);\n").arg(table, columns);
                importScript +=
                    QStringLiteral(".import ") + file + QLatin1Char(' ') + table + QLatin1Char('\n');
            }
            exportScript += QStringLiteral(".output stdout\n");
            importScript += QStringLiteral("COMMIT;\n");
        }
        const auto toolExport = [&] {
            return server ? runPsql(database, exportScript, false) : runShell(database, exportScript);
        };
        // Into empty tables of a database of their own, made anew for each import.
        int imports = 0;
        const auto toolImport = [&] {
            const QString stem = QStringLiteral("import%1").arg(++imports);
            if (server)
                return runPsql(environment.newDatabase(stem), importScript, true);
            const QString empty = work.filePath(stem + QStringLiteral(".db"));
            schema::createSqliteDatabase(empty);
            return runShell(empty, importScript);
        };

        // Backup of both groups by either way, each in a process of its own.
        // KR_BENCH_NATIVE_ONLY=1 leaves the ODBC way out (for a profile of the native way).
        const bool odbcToo = qEnvironmentVariable("KR_BENCH_NATIVE_ONLY") != QLatin1String("1");
        const Figures backupOdbc =
            odbcToo ? runMeasuredStep(QStringLiteral("backup"), dsn, odbcSet, true) : Figures();
        // The tool and the step take turns, twice each, and the faster of each pair counts: the first
        // reading of freshly filled tables, and a machine busy for a moment, cost either one alike.
        double exportSeconds = toolExport();
        Figures backupNative = runMeasuredStep(QStringLiteral("backup"), dsn, nativeSet, false);
        exportSeconds = std::min(exportSeconds, toolExport());
        backupNative = faster(backupNative, runMeasuredStep(QStringLiteral("backup"), dsn, nativeSet, false));
        const QString sameSets = odbcToo ? compareSets(nativeSet, odbcSet) : QStringLiteral("not compared");

        // Check of that set.
        const Figures check = runMeasuredStep(QStringLiteral("check"), dsn, nativeSet, false);

        // Restore into the same database (its check and its safety backup included) by either way.
        const Figures restoreOdbc =
            odbcToo ? runMeasuredStep(QStringLiteral("restore"), dsn, nativeSet, true) : Figures();
        double importSeconds = toolImport();
        Figures restoreNative = runMeasuredStep(QStringLiteral("restore"), dsn, nativeSet, false);
        importSeconds = std::min(importSeconds, toolImport());
        restoreNative =
            faster(restoreNative, runMeasuredStep(QStringLiteral("restore"), dsn, nativeSet, false));
        const double loadSeconds = restoreNative.loading;
        Db::close();

        const QString exportName =
            server ? QStringLiteral("psql \\copy to        ") : QStringLiteral("sqlite3 export (list)   ");
        const QString importName =
            server ? QStringLiteral("psql -1 \\copy from   ") : QStringLiteral("sqlite3 import (1 txn)  ");
        const qint64 fileBytes = QFileInfo(nativeSet).size();
        if (!server)
            out() << "\nJournal mode of the data source: "
                  << (journal.isEmpty() ? QStringLiteral("default") : journal);
        out() << "\nRows: " << rows << " (backup file " << figure(fileBytes / 1048576.0, 1) << " MiB)\n";
        auto line = [&](const QString& name, const Figures& f) {
            if (f.seconds == 0) {
                out() << name << "not run\n";
                return;
            }
            out() << name << figure(f.seconds) << " s  " << figure(rows / f.seconds, 0) << " rows/s  peak "
                  << figure(f.peak, 1) << " MiB; at its start " << figure(f.before, 1) << " (own "
                  << figure(f.anonBefore, 1) << ", libraries " << figure(f.fileBefore, 1) << "); step added "
                  << figure(f.peak - f.before, 1) << "\n";
        };
        line(QStringLiteral("backup  native            "), backupNative);
        line(QStringLiteral("backup  ODBC              "), backupOdbc);
        line(QStringLiteral("check                     "), check);
        line(QStringLiteral("restore native (+ safety) "), restoreNative);
        line(QStringLiteral("restore ODBC   (+ safety) "), restoreOdbc);
        out() << exportName << "  " << figure(exportSeconds) << " s\n";
        out() << importName << "  " << figure(importSeconds) << " s\n";
        const double peak = std::max({backupNative.peak, check.peak, restoreNative.peak});
        out() << "\nSets of the two ways: " << sameSets << "\n";
        out() << "backup  native/tool = " << figure(backupNative.seconds / exportSeconds) << "  (ODBC/tool "
              << figure(backupOdbc.seconds / exportSeconds) << ")  target <= 1.0\n";
        out() << "restore native/tool = " << figure(restoreNative.seconds / importSeconds) << "  (ODBC/tool "
              << figure(restoreOdbc.seconds / importSeconds)
              << ")  target <= 1.0 (check, safety set, load and commit)\n";
        out() << "restore loading alone = " << figure(loadSeconds)
              << " s, /tool = " << figure(loadSeconds / importSeconds)
              << (server || journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0
                      ? "  (the set checked as it loads; the safety backup runs beside it, to its end)\n"
                      : "  (after the check of the set and the safety backup)\n");
        const double added = std::max({backupNative.peak - backupNative.before, check.peak - check.before,
                                       restoreNative.peak - restoreNative.before});
        out() << "peak memory (native) = " << figure(peak, 1)
              << " MiB  target <= 32  (peak of a process that opens the data source and runs the step;"
                 " the most a step added to what was resident at its start: "
              << figure(added, 1) << " MiB)" << Qt::endl;
        if (keep)
            out() << "\nKept: ODBCSYSINI=" << qEnvironmentVariable("ODBCSYSINI")
                  << " ODBCINSTINI=odbcinst.ini ODBCINI=" << qEnvironmentVariable("ODBCINI")
                  << " HOME=" << qEnvironmentVariable("HOME")
                  << " XDG_DATA_HOME=" << qEnvironmentVariable("XDG_DATA_HOME")
                  << " XDG_CONFIG_HOME=" << qEnvironmentVariable("XDG_CONFIG_HOME") << " "
                  << QDir(QCoreApplication::applicationDirPath())
                         .filePath(QStringLiteral("kradmin-bench-backup-step"))
                  << " backup|check|restore " << dsn << " " << nativeSet << Qt::endl;
    } catch (const AppError& e) {
        out() << "kradmin-bench-backup: " << e.text() << Qt::endl;
        return 1;
    }
    return 0;
}
