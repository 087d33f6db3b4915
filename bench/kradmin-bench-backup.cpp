// kradmin-bench-backup: speed and memory of the backup, the check and the restore on a large
// database, measured against the sqlite3 shell's own export (list mode) and import of the same
// tables. Run by hand; prints its figures.
#include "testenv.h"

#include "backup/backupreader.h"
#include "backup/backuprun.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/db.h"
#include "platform/odbcbulk.h"
#include "platform/odbcsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

using namespace kr;

namespace
{

// KR_BENCH_SCALE (a fraction such as 0.1) shrinks the two large tables for a quick look.
const double Scale = qEnvironmentVariableIsSet("KR_BENCH_SCALE") ? qgetenv("KR_BENCH_SCALE").toDouble() : 1.0;
const int TransaksiRows = static_cast<int>(1000000 * Scale);
const int JurtrnRows = static_cast<int>(200000 * Scale);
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
    try {
        QDir work(environment.root());
        const QString database = environment.openFreshDatabase(QStringLiteral("BenchBackup"));
        out() << "Filling " << TransaksiRows << " t_transaksi, " << JurtrnRows << " t_jurtrn, 4 theaters of "
              << SeatsPerTheater << " seats ..." << Qt::endl;
        QElapsedTimer timer;
        timer.start();
        fill();
        out() << "  filled in " << figure(timer.nsecsElapsed() / 1e9) << " s, peak "
              << figure(krtest::peakMemoryMiB(), 1) << " MiB" << Qt::endl;

        const qint64 rows = TransaksiRows + JurtrnRows + 4 * SeatsPerTheater + 4 + 40 + 1 + 10;
        const QString path = work.filePath(QStringLiteral("bench.dat"));

        // Backup of both groups.
        krtest::resetPeakMemory();
        timer.restart();
        backup::writeBackup(path, true, true);
        const double backupSeconds = timer.nsecsElapsed() / 1e9;
        const double backupPeak = krtest::peakMemoryMiB();

        // Check of that set.
        krtest::resetPeakMemory();
        timer.restart();
        const backup::SetSummary summary = backup::checkBackupSet(path);
        const double checkSeconds = timer.nsecsElapsed() / 1e9;
        const double checkPeak = krtest::peakMemoryMiB();
        if (summary.set.refusal != backup::RestoreSet::None)
            throw AppError(AppError::GeneralFailure, summary.set.message);

        // Restore into the same database (its safety backup included).
        krtest::resetPeakMemory();
        timer.restart();
        const backup::RestoreSet set = backup::inspectRestoreSet(path, true, true);
        backup::runRestore(set, true, true, QStringLiteral("127.0.0.1"));
        const double restoreSeconds = timer.nsecsElapsed() / 1e9;
        const double restorePeak = krtest::peakMemoryMiB();
        Db::close();

        // The shell's export of the same tables in list mode, and import into empty tables.
        const QStringList queries = shellQueries();
        QString exportScript = QStringLiteral(".mode list\n.separator |\n");
        // The empty database keeps its log as the console's data sources do (write-ahead log).
        const QString journal = dataSourceValue(QStringLiteral("BenchBackup"), QStringLiteral("JournalMode"));
        QString importScript = QStringLiteral(".mode list\n.separator |\n");
        if (!journal.isEmpty())
            importScript += QStringLiteral("PRAGMA journal_mode=%1;\n").arg(journal);
        importScript += QStringLiteral("BEGIN;\n");
        for (int i = 0; i < queries.size(); ++i) {
            const QString table = backup::sections()[static_cast<size_t>(i)].table;
            const QString file = work.filePath(table + QStringLiteral(".txt"));
            exportScript +=
                QStringLiteral(".output ") + file + QLatin1Char('\n') + queries.at(i) + QStringLiteral(";\n");
            // Small tables whose backup column list differs from the table's take that list.
            QString columns = queries.at(i).section(QStringLiteral(" From "), 0, 0).mid(7);
            const bool sameOrder = table == QLatin1String("t_seat") ||
                                   table == QLatin1String("t_transaksi") ||
                                   table == QLatin1String("t_jurtrn");
            if (!sameOrder)
                importScript += QStringLiteral("DROP TABLE %1;\nCREATE TABLE %1 (%2);\n").arg(table, columns);
            importScript += QStringLiteral(".import ") + file + QLatin1Char(' ') + table + QLatin1Char('\n');
        }
        exportScript += QStringLiteral(".output stdout\n");
        importScript += QStringLiteral("COMMIT;\n");
        const double exportSeconds = runShell(database, exportScript);
        const QString empty = work.filePath(QStringLiteral("import.db"));
        schema::createSqliteDatabase(empty);
        const double importSeconds = runShell(empty, importScript);

        const qint64 fileBytes = QFileInfo(path).size();
        out() << "\nJournal mode of the data source: "
              << (journal.isEmpty() ? QStringLiteral("default") : journal);
        out() << "\nRows: " << rows << " (backup file " << figure(fileBytes / 1048576.0, 1) << " MiB)\n";
        out() << "backup  (both groups)     " << figure(backupSeconds) << " s  "
              << figure(rows / backupSeconds, 0) << " rows/s  peak " << figure(backupPeak, 1) << " MiB\n";
        out() << "check                     " << figure(checkSeconds) << " s  "
              << figure(rows / checkSeconds, 0) << " rows/s  peak " << figure(checkPeak, 1) << " MiB\n";
        out() << "restore (+ safety backup) " << figure(restoreSeconds) << " s  "
              << figure(rows / restoreSeconds, 0) << " rows/s  peak " << figure(restorePeak, 1) << " MiB\n";
        out() << "sqlite3 export (list)     " << figure(exportSeconds) << " s  "
              << figure(rows / exportSeconds, 0) << " rows/s\n";
        out() << "sqlite3 import (1 txn)    " << figure(importSeconds) << " s  "
              << figure(rows / importSeconds, 0) << " rows/s\n";
        const double peak = std::max({backupPeak, checkPeak, restorePeak});
        out() << "\nbackup/export  = " << figure(backupSeconds / exportSeconds) << "  (target <= 3)\n";
        out() << "restore/import = " << figure(restoreSeconds / importSeconds) << "  (target <= 3)\n";
        out() << "peak memory    = " << figure(peak, 1) << " MiB  (target <= 64)" << Qt::endl;
    } catch (const AppError& e) {
        out() << "kradmin-bench-backup: " << e.text() << Qt::endl;
        return 1;
    }
    return 0;
}
