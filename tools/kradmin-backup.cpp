// kradmin-backup: backup, check and restore of a Karcisa database from the command line, for what
// an administrator schedules. It runs the console's own backup and restore code.
#include "app/startup.h"
#include "backup/backupreader.h"
#include "backup/backupsets.h"
#include "backup/restoreconditions.h"
#include "backup/runmessages.h"
#include "backup/setwriter.h"
#include "core/opendatasource.h"
#include "platform/apperror.h"
#include "platform/db.h"
#include "platform/network.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace kr;
using namespace kr::backup;

namespace
{

// The --help text; the man page is made from it (help2man), so it follows help2man's layout: usage
// lines, then sections of "  term  description" entries.
const char* const Usage =
    "Usage: kradmin-backup backup [--dsn NAME] [--konfigurasi] [--transaksi] FILE\n"
    "  or:  kradmin-backup backup --keep N [--dsn NAME] [--konfigurasi] [--transaksi] FOLDER\n"
    "  or:  kradmin-backup check FILE\n"
    "  or:  kradmin-backup restore [--dsn NAME] [--konfigurasi] [--transaksi] [--tanpa-nilai-lama] FILE\n"
    "  or:  kradmin-backup --help\n"
    "Backs a Karcisa database up, checks a backup set, or restores one, with the rules and messages\n"
    "of the console's Backup and Restore window.\n"
    "\n"
    "Commands:\n"
    "  backup         writes a backup set of the data source: FILE (.dat) and one picture file per\n"
    "                 theater beside it (FILE without .dat, then .gb1 ... .gb4; while those names\n"
    "                 belong to the set being replaced, a number comes first: .2.gb1 ...). The set\n"
    "                 of that name is replaced whole: a failed or stopped run leaves the older set.\n"
    "                 A FILE whose name holds \"&\", \"\\\", \":\", a control character or a\n"
    "                 character outside Windows-1252 is refused: the set could not name its\n"
    "                 pictures.\n"
    "  check          reads a backup set without touching any database: every line, field, date\n"
    "                 and picture file a restore would read, for each group it holds as a restore\n"
    "                 of that group alone reads it. Says for each group whether it can be restored\n"
    "                 and reports a group's first problem with its line number (exit 1), or what the\n"
    "                 set holds (exit 0).\n"
    "  restore        replaces the chosen groups of the data source with the set's content, in one\n"
    "                 transaction, after a safety backup of those groups into the application data\n"
    "                 folder. Refused while an operator is logged in. Exit 0 only when it completed.\n"
    "\n"
    "Options:\n"
    "  --konfigurasi  theaters, shows, preferences, seat maps and operators (both groups when\n"
    "                 neither is named)\n"
    "  --transaksi    sold tickets and the sales journal\n"
    "  --keep N       (backup) writes a set named by date and time, kradmin-YYYYMMDD-HHMMSS.dat,\n"
    "                 into FOLDER, then keeps the newest N such sets there (with their picture\n"
    "                 files) and removes the older ones; the new set is always kept. A backup that\n"
    "                 fails removes nothing and ends non-zero. For scheduled backups\n"
    "                 (kradmin-backup.timer).\n"
    "  --tanpa-nilai-lama\n"
    "                 (restore) goes on when the safety backup cannot hold every value of the\n"
    "                 database (it lists them); without it such a restore is refused and changes\n"
    "                 nothing.\n"
    "  --dsn NAME     the ODBC data source; without it, the one named in the configuration store.\n"
    "  --help         shows this text.\n"
    "\n"
    "A FILE or FOLDER without a folder lies in the application data folder; a FILE without an\n"
    "extension gets \".dat\".\n";

// Returns one stdout stream kept for the whole run, so every print shares one buffer and keeps its
// order. Lines that end in Qt::endl are flushed at once.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The stderr twin of out(), kept in the same way, so refusals and problems go apart from the
// normal output.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Turns each CR LF pair into a single LF, so a message written with Windows line breaks prints one
// line break per line on the console.
QString printable(const QString& message)
{
    QString text = message;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Filled by parse(); each run function reads only the fields that belong to its command.
struct Options {
    QString command;
    QString dsn;
    bool konfigurasi = false;
    bool transaksi = false;
    int keep = 0;               // 0: no --keep
    bool withoutUnheld = false; // restore: goes on when the safety set cannot hold every value
    // Stays null until the first argument that is not an option. An empty argument ("") is not
    // null and counts as given; backupPath() then refuses it with its empty-name message.
    QString file;
};

// args[0] is the program and args[1] the command, which is not checked here: main() refuses an
// unknown command. Options and FILE may come in any order after it. Returns false with *problem
// set on the first refusal.
bool parse(const QStringList& args, Options* options, QString* problem)
{
    if (args.size() < 2) {
        *problem = QStringLiteral("no command given");
        return false;
    }
    options->command = args.at(1);
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--dsn")) {
            // The ++i takes the next argument as the value, so "--dsn" as the last argument is
            // refused, not taken as an empty name.
            if (++i >= args.size()) {
                *problem = QStringLiteral("--dsn needs a data source name");
                return false;
            }
            options->dsn = args.at(i);
        } else if (a.startsWith(QLatin1String("--dsn="))) {
            // Strips the six characters of "--dsn=".
            options->dsn = a.mid(6);
        } else if (a == QLatin1String("--keep") || a.startsWith(QLatin1String("--keep="))) {
            QString count;
            if (a.startsWith(QLatin1String("--keep="))) {
                // Strips the seven characters of "--keep=".
                count = a.mid(7);
            } else if (++i < args.size()) {
                count = args.at(i);
            }
            // A "--keep" at the end leaves count empty, so toInt() fails and the refusal below
            // applies; "--keep 0" and "--keep x" are refused the same way.
            bool number = false;
            options->keep = count.toInt(&number);
            if (!number || options->keep < 1) {
                *problem = QStringLiteral("--keep needs a number of sets of at least 1");
                return false;
            }
        } else if (a == QLatin1String("--tanpa-nilai-lama")) {
            options->withoutUnheld = true;
        } else if (a == QLatin1String("--konfigurasi")) {
            options->konfigurasi = true;
        } else if (a == QLatin1String("--transaksi")) {
            options->transaksi = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unknown option ") + a;
            return false;
        } else if (options->file.isNull()) {
            options->file = a;
        } else {
            *problem = QStringLiteral("more than one FILE");
            return false;
        }
    }
    if (options->file.isNull()) {
        *problem = QStringLiteral("no FILE given");
        return false;
    }
    // These rules run after the loop, so they hold whatever the order of the arguments. A check
    // run with --keep is refused by the --keep rule below.
    if (options->command == QLatin1String("check") &&
        (!options->dsn.isEmpty() || options->konfigurasi || options->transaksi)) {
        *problem = QStringLiteral("check takes only FILE");
        return false;
    }
    if (options->withoutUnheld && options->command != QLatin1String("restore")) {
        *problem = QStringLiteral("--tanpa-nilai-lama belongs to restore");
        return false;
    }
    if (options->keep > 0 && options->command != QLatin1String("backup")) {
        *problem = QStringLiteral("--keep belongs to backup");
        return false;
    }
    // Naming neither group means both. This comes after the check rule, so the defaults never make
    // check refuse itself.
    if (!options->konfigurasi && !options->transaksi) {
        options->konfigurasi = true;
        options->transaksi = true;
    }
    return true;
}

// The path rules of the console's path box. Answers an empty text after printing the refusal.
QString backupPath(const QString& file, const QString& emptyMessage)
{
    // Spaces around the name are dropped first, so a name of blanks only counts as empty.
    const QString trimmed = file.trimmed();
    if (trimmed.isEmpty()) {
        err() << emptyMessage << "\n";
        return QString();
    }
    const ExtensionRule rule = extensionRule(trimmed);
    if (rule.result == ExtensionRule::Refuse) {
        err() << "Extension file backup harus .dat\n";
        return QString();
    }
    // The text the rule hands back is trimmed again and then placed by resolveBackupPath().
    return resolveBackupPath(rule.text.trimmed());
}

// Prints each caption and note of a backup or restore on its own line and flushes it, so a log
// that reads the output sees progress while the run goes on.
Progress printedProgress()
{
    Progress progress;
    progress.caption = [](const QString& caption) { out() << caption << Qt::endl; };
    progress.note = [](const QString& note) { out() << note << Qt::endl; };
    return progress;
}

// A scheduled backup: a dated set in the folder, then the older sets beyond the newest N removed.
int runScheduledBackup(const Options& o)
{
    const QString folder = o.file.trimmed();
    // An empty folder is refused before the data source opens, so this refusal touches no
    // database.
    if (folder.isEmpty()) {
        err() << "Folder backup Harus Diisi\n";
        return 1;
    }
    openDataSource(o.dsn);
    // writeScheduledBackup() gets the resolved folder and the count from --keep, and hands back
    // the path of the new dated set, which is printed.
    const QString path = writeScheduledBackup(resolveBackupPath(folder), o.keep, o.konfigurasi, o.transaksi);
    out() << text::BackupDone << ": " << path << Qt::endl;
    return 0;
}

int runBackup(const Options& o)
{
    // --keep turns the run into a scheduled backup into a folder instead of a named file.
    if (o.keep > 0)
        return runScheduledBackup(o);
    const QString path = backupPath(o.file, QStringLiteral("File backup Harus Diisi"));
    if (path.isEmpty())
        return 1;
    // The set's name is checked before the data source opens, so a name the set could not use
    // refuses the run without connecting.
    if (const QString problem = setNameProblem(path); !problem.isEmpty()) {
        err() << problem << Qt::endl;
        return 1;
    }
    openDataSource(o.dsn);
    writeBackup(path, o.konfigurasi, o.transaksi, printedProgress());
    out() << text::BackupDone << ": " << path << Qt::endl;
    return 0;
}

int runCheck(const Options& o)
{
    const QString path = backupPath(o.file, QStringLiteral("File Backup Harus Diisi"));
    if (path.isEmpty())
        return 1;
    // Reads only the set and its picture files; no data source is opened for a check.
    const SetSummary summary = inspectBackupSet(path);
    const RestoreSet& set = summary.set;
    // A NoFile refusal ends here with exit 1. Otherwise each group's own result is reported below.
    if (set.refusal == RestoreSet::NoFile) {
        err() << printable(set.message) << Qt::endl;
        return 1;
    }
    // Each group as a restore of it alone would read it.
    bool restorable = true;
    // A group the set does not hold prints nothing. A held group that fails writes its problem to
    // stderr, with "line N: " only when a line is known and the bad-date text first when the
    // problem is a date, and it marks the whole check as failed.
    const auto groupLine = [&restorable](const QString& name, const GroupCheck& group) {
        if (!group.held)
            return;
        if (group.restorable) {
            out() << name << ": dapat direstore\n";
            return;
        }
        restorable = false;
        err() << (group.line > 0 ? QStringLiteral("line %1: ").arg(group.line) : QString())
              << (group.dateError ? printable(text::BadDate) + QStringLiteral("\n") : QString())
              << printable(group.problem) << Qt::endl;
        out() << name << ": tidak dapat direstore" << Qt::endl;
    };
    out() << "File backup: " << path << "\n";
    out() << fromWindows1252(set.header) << "\n";
    QStringList groups;
    if (set.holdsKonfigurasi)
        groups << QStringLiteral("Konfigurasi");
    if (set.holdsTransaksi)
        groups << QStringLiteral("Transaksi");
    out() << "Groups: " << (groups.isEmpty() ? QStringLiteral("(none)") : groups.join(QStringLiteral(", ")))
          << "\n";
    // Both groups are reported before the exit code is decided, so a failing Konfigurasi still
    // leaves the Transaksi verdict visible.
    groupLine(QStringLiteral("Konfigurasi"), summary.konfigurasi);
    groupLine(QStringLiteral("Transaksi"), summary.transaksi);
    // Pictures and row counts are listed only when every held group can be restored.
    if (!restorable)
        return 1;
    // Picture slots are read from 1 to 4, one per theater; an empty name means the set has no
    // picture for that theater.
    for (int theater = 1; theater <= 4; ++theater) {
        const QString& picture = set.pictures[static_cast<size_t>(theater)];
        if (!picture.isEmpty())
            out() << "Picture of theater " << theater << ": " << picture << " (" << QFileInfo(picture).size()
                  << " bytes)\n";
    }
    // Each entry is a section name with its row count.
    for (const auto& section : summary.rows)
        out() << section.first << ": " << section.second << " rows\n";
    out() << "OK" << Qt::endl;
    return 0;
}

// The restore's questions answered from the command line: naming the command confirms the set, the
// data source opens once the set passed its check, and --tanpa-nilai-lama answers the question about
// the values the safety set cannot hold (without it that restore is refused).
class CommandLineQuestions : public RestoreQuestions
{
public:
    // Keeps a reference, so the Options must outlive these answers; in runRestoreCommand() both
    // live in the same scope.
    explicit CommandLineQuestions(const Options& options) : m_options(options) {}
    bool confirmSet(const QString&) override { return true; }
    // Runs only when the restore reaches the database, so a set that fails its checks is refused
    // without connecting to the data source.
    void beforeDatabase() override { openDataSource(m_options.dsn); }
    bool asksAboutUnheld() const override { return m_options.withoutUnheld; }
    bool goOnWithout(const QStringList& unheld) override
    {
        // section(..., 0, -3) keeps the question text up to its third-last line and drops the last
        // two lines, which are replaced by a line saying the option lets the restore go on.
        out() << printable(text::unheldQuestion(unheld)).section(QLatin1Char('\n'), 0, -3)
              << "\n--tanpa-nilai-lama: restore dilanjutkan" << Qt::endl;
        return true;
    }

private:
    const Options& m_options;
};

int runRestoreCommand(const Options& o)
{
    const QString path = backupPath(o.file, QStringLiteral("File Backup Harus Diisi"));
    if (path.isEmpty())
        return 1;
    CommandLineQuestions questions(o);
    // Anything but Proceed prints the decision's message and ends with exit 1 before runRestore()
    // is called.
    const RestoreDecision decision = decideRestore(path, o.konfigurasi, o.transaksi, questions);
    if (decision.outcome != RestoreDecision::Proceed) {
        err() << printable(decision.message) << Qt::endl;
        return 1;
    }
    out() << "File Backup Tgl : " << decision.set.backupDate << Qt::endl;
    QString safety;
    try {
        // runRestore() hands back the path of the safety set written before the groups were
        // replaced. The station's IPv4 address is passed along with the chosen groups.
        safety =
            runRestore(decision.set, o.konfigurasi, o.transaksi, localIPv4(), printedProgress(), questions);
    } catch (const FileError& e) {
        // A date error gets the bad-date text printed first. The exception is then rethrown
        // unchanged, so its own message still reaches the caller.
        if (e.isDateError()) {
            err() << printable(text::BadDate) << "\n";
        }
        throw;
    }
    out() << "Safety backup of the replaced data: " << safety << "\n";
    out() << text::RestoreDone << "\n" << text::LogoutAfterRestore << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUpApplication();
    const QStringList args = app.arguments();
    // --help or -h anywhere on the line wins over everything else, even over arguments that would
    // be refused.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out() << Usage;
        return 0;
    }
    Options options;
    QString problem;
    // Usage mistakes end with exit 2 and the full help text. A failed command ends with 1 and
    // success with 0, which lets a scheduler tell the cases apart.
    if (!parse(args, &options, &problem)) {
        err() << "kradmin-backup: " << problem << "\n\n" << Usage;
        return 2;
    }
    // An AppError thrown by any command, including the data source opens inside the run functions,
    // is printed here and ends with exit 1.
    try {
        if (options.command == QLatin1String("backup"))
            return runBackup(options);
        if (options.command == QLatin1String("check"))
            return runCheck(options);
        if (options.command == QLatin1String("restore"))
            return runRestoreCommand(options);
        err() << "kradmin-backup: unknown command " << options.command << "\n\n" << Usage;
        return 2;
    } catch (const AppError& e) {
        err() << printable(e.text()) << Qt::endl;
        return 1;
    }
}
