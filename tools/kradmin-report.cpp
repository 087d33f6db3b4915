// kradmin-report: a sales report of a period from the command line, for scheduled reports. It reads
// the database only, in one snapshot, with the console's own report code.
#include "core/opendatasource.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/filemodes.h"
#include "platform/ownfiles.h"
#include "reports/reportcsv.h"
#include "reports/reportdocument.h"
#include "reports/reportstore.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace kr;
using namespace kr::reports;

namespace
{

// The --help text; the man page is made from it (help2man).
const char* const Usage =
    "Usage: kradmin-report sales|films|operators|seats --from DD-MM-YYYY --to DD-MM-YYYY [--dsn NAME]\n"
    "                      [--theater N] (--csv FILE | --pdf FILE | --png FILE)\n"
    "  or:  kradmin-report --help\n"
    "Writes what the sales stations sold in a period, read from the sales journal (t_jurtrn) and the\n"
    "printed tickets (t_transaksi) in one snapshot of the database; the database is only read.\n"
    "\n"
    "Reports:\n"
    "  sales          one line per day, theater, show and show time: tickets of the journal, tickets\n"
    "                 printed, capacity (the theater's seats now), occupancy and takings.\n"
    "  films          tickets and takings of each show per day.\n"
    "  operators      tickets and takings of each operator per day (the cashier's reconciliation).\n"
    "  seats          how many tickets each seat of the theater had; needs --theater.\n"
    "\n"
    "Options:\n"
    "  --from DD-MM-YYYY\n"
    "                 the first day of the period.\n"
    "  --to DD-MM-YYYY\n"
    "                 the last day of the period (not before the first).\n"
    "  --theater N    only theater N (1 to 4); without it every theater.\n"
    "  --csv FILE     the report as CSV (UTF-8, comma-separated, one header line); - writes it to\n"
    "                 the standard output.\n"
    "  --pdf FILE     the whole report (every table, the chart and the seat picture) as PDF.\n"
    "  --png FILE     (seats) the seat picture of the theater as PNG.\n"
    "  --dsn NAME     the ODBC data source; without it, the one named in the configuration store.\n"
    "  --help         shows this text.\n"
    "\n"
    "A FILE is written whole or not at all: a report that fails leaves no file, and an older file of\n"
    "that name as it was.\n"
    "\n"
    "Exit status:\n"
    "  0              the report was written.\n"
    "  2              a wrong command line: an unknown report or option, a date that is not\n"
    "                 DD-MM-YYYY, a period that ends before it starts, a missing or second output.\n"
    "  3              an unknown theater.\n"
    "  4              the data source cannot be opened or read.\n"
    "  5              the output cannot be written.\n";

// The exit statuses of the usage text; parse, refuse, writeWhole and run hand them on unchanged,
// so main's result is one of these five.
enum Exit { Done = 0, BadUsage = 2, UnknownTheater = 3, NoDatabase = 4, NotWritten = 5 };

// One stream on the standard error for every message; being static it is made on first use, and
// refuse ends each message with Qt::endl, which flushes it.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The parsed command line. parse overwrites table before it returns Done; theater 0 means every
// theater; kind stays None until an output option is seen; target "-" means the standard output
// and is accepted for CSV only.
struct Options {
    CsvTable table = CsvTable::Sales;
    QString dsn;
    QDate from;
    QDate to;
    int theater = 0;
    enum class Kind { None, Csv, Pdf, Png } kind = Kind::None;
    QString target;
};

// A day as "DD-MM-YYYY" (the console's date form); invalid otherwise.
QDate dayOf(const QString& text)
{
    // An impossible day such as 31-02-2024 also gives an invalid QDate, which parse reports as not
    // a date.
    return QDate::fromString(text, QStringLiteral("dd-MM-yyyy"));
}

// Prints the problem under the program's name and hands the code back, so each check can end with
// return refuse(...).
int refuse(int code, const QString& problem)
{
    err() << "kradmin-report: " << problem << Qt::endl;
    return code;
}

// Answers Done, or the exit code after printing the problem.
int parse(const QStringList& args, Options* o)
{
    // args.at(0) is the program, so the report must come first: "kradmin-report --from 01-03-2024
    // ..." is refused as the unknown report "--from".
    if (args.size() < 2)
        return refuse(BadUsage, QStringLiteral("no report named (sales, films, operators or seats)"));
    const std::optional<CsvTable> table = csvTableNamed(args.at(1));
    if (!table)
        return refuse(BadUsage, QStringLiteral("unknown report ") + args.at(1));
    o->table = *table;
    QString fromText;
    QString toText;
    QString theaterText;
    // Every option takes exactly one value. A repeated --dsn, --from, --to or --theater keeps its
    // last value, e.g. --from 01-03-2024 --from 02-03-2024 starts the period on the second.
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool valued = a == QLatin1String("--dsn") || a == QLatin1String("--from") ||
                            a == QLatin1String("--to") || a == QLatin1String("--theater") ||
                            a == QLatin1String("--csv") || a == QLatin1String("--pdf") ||
                            a == QLatin1String("--png");
        if (!valued)
            return refuse(BadUsage, QStringLiteral("unknown option ") + a);
        // i moves onto the value, so the loop's own ++i steps past it; an option at the very end,
        // with no value after it, is refused.
        if (++i >= args.size())
            return refuse(BadUsage, a + QStringLiteral(" needs a value"));
        const QString& v = args.at(i);
        if (a == QLatin1String("--dsn")) {
            o->dsn = v;
        } else if (a == QLatin1String("--from")) {
            fromText = v;
        } else if (a == QLatin1String("--to")) {
            toText = v;
        } else if (a == QLatin1String("--theater")) {
            theaterText = v;
        } else {
            // A second output is refused even when it is of the same kind, e.g. --csv a.csv --csv
            // b.csv.
            if (o->kind != Options::Kind::None)
                return refuse(BadUsage, QStringLiteral("one output only (--csv, --pdf or --png)"));
            o->kind = a == QLatin1String("--csv")   ? Options::Kind::Csv
                      : a == QLatin1String("--pdf") ? Options::Kind::Pdf
                                                    : Options::Kind::Png;
            o->target = v;
        }
    }
    // Only presence is checked here; the form of each date is checked below, first --from and then
    // --to.
    if (fromText.isNull() || toText.isNull())
        return refuse(BadUsage, QStringLiteral("--from and --to name the period"));
    o->from = dayOf(fromText);
    if (!o->from.isValid())
        return refuse(BadUsage, QStringLiteral("--from: not a date DD-MM-YYYY: ") + fromText);
    o->to = dayOf(toText);
    if (!o->to.isValid())
        return refuse(BadUsage, QStringLiteral("--to: not a date DD-MM-YYYY: ") + toText);
    // Equal days are allowed: --from 05-03-2024 --to 05-03-2024 is a period of one day.
    if (o->to < o->from)
        return refuse(BadUsage,
                      QStringLiteral("the period ends (%1) before it starts (%2)").arg(toText, fromText));
    if (o->kind == Options::Kind::None)
        return refuse(BadUsage, QStringLiteral("no output (--csv FILE, --pdf FILE or --png FILE)"));
    if (o->target.isEmpty())
        return refuse(BadUsage, QStringLiteral("an empty output name"));
    if (o->target == QLatin1String("-") && o->kind != Options::Kind::Csv)
        return refuse(BadUsage, QStringLiteral("only --csv writes to the standard output (-)"));
    if (o->kind == Options::Kind::Png && o->table != CsvTable::Seats)
        return refuse(BadUsage, QStringLiteral("--png belongs to the seats report"));
    // Only the range 1 to 4 is checked here; run checks again that the database has that theater.
    // A value such as "2a" or "0" exits 3, not 2, and because this check comes first, "seats
    // --theater 9" exits 3 as well.
    if (!theaterText.isNull()) {
        bool number = false;
        o->theater = theaterText.toInt(&number);
        if (!number || o->theater < 1 || o->theater > 4)
            return refuse(UnknownTheater,
                          QStringLiteral("unknown theater ") + theaterText + QStringLiteral(" (1 to 4)"));
    }
    // The seat count is per theater, so seats without --theater is a usage error.
    if (o->table == CsvTable::Seats && o->theater == 0)
        return refuse(BadUsage, QStringLiteral("the seats report needs --theater N"));
    return Done;
}

// Puts the bytes under the name whole: written beside it, then put in its place in one step.
int writeWhole(const QString& target, const QByteArray& bytes)
{
    QString error;
    // ownfiles::writeWhole fills error on failure; the tool then exits 5 and, as the usage text
    // says, leaves any older file of that name as it was.
    if (!ownfiles::writeWhole(target, bytes, &error))
        return refuse(NotWritten, QStringLiteral("cannot write %1: %2").arg(target, error));
    return Done;
}

// Opens the data source, checks the theater against the database, reads the whole report in one
// call, turns it into bytes in memory, closes the database and only then writes. Because the bytes
// are complete before the target is touched, a failed read or drawing leaves no partial file.
int run(const Options& o)
{
    // The drawn outputs: the whole report as PDF, the seat picture as PNG.
    const auto render =
        o.kind == Options::Kind::Pdf ? &reportdocument::renderPdf : &reportdocument::renderPng;
    try {
        openDataSource(o.dsn);
    } catch (const AppError& e) {
        // A data source that cannot be opened exits 4, before anything is read.
        return refuse(NoDatabase, QStringLiteral("cannot open the data source: ") + e.text());
    }
    Report report;
    try {
        // A theater inside 1 to 4 that the database lacks is caught here and exits 3; a failing
        // read of the list exits 4 through the catch below.
        const std::vector<int> known = reportstore::knownTheaters();
        if (o.theater != 0 && std::find(known.begin(), known.end(), o.theater) == known.end())
            return refuse(
                UnknownTheater,
                QStringLiteral("unknown theater %1 (the database has none of that number)").arg(o.theater));
        // The whole report shows the seat picture of the chosen theater, else of the first one.
        int seatTheater = o.table == CsvTable::Seats ? o.theater : 0;
        // For the PDF, e.g. known theaters {2, 3} and no --theater give the seat picture of
        // theater 2; a database with no theaters gives 0.
        if (o.kind == Options::Kind::Pdf)
            seatTheater = o.theater != 0 ? o.theater : (known.empty() ? 0 : known.front());
        report = reportstore::readReport({o.from, o.to, o.theater}, seatTheater);
    } catch (const AppError& e) {
        return refuse(NoDatabase, QStringLiteral("cannot read the data source: ") + e.text());
    }

    QByteArray bytes;
    // The CSV holds only the chosen table, while the PDF holds every table.
    if (o.kind == Options::Kind::Csv) {
        bytes = reportCsv(report, o.table);
    } else {
        // The pictures read the seat theater's floor plan: the connection stays until they are drawn.
        QBuffer buffer(&bytes);
        // The buffer writes into bytes, so the drawing stays in memory until the write below.
        buffer.open(QIODevice::WriteOnly);
        QString problem;
        // A drawing that fails exits 5 with the renderer's own problem text, and no file is
        // written.
        if (!render(report, buffer, &problem))
            return refuse(NotWritten, QStringLiteral("cannot draw the report: ") + problem);
    }
    // Closed only after drawing, since the pictures still read from the connection.
    Db::close();
    if (o.target == QLatin1String("-")) {
        // fwrite answers how many bytes it wrote; a short write or a failed flush exits 5. With
        // "-" no file is made at all.
        const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
                                 static_cast<size_t>(bytes.size()) &&
                             std::fflush(stdout) == 0;
        return written ? Done : refuse(NotWritten, QStringLiteral("cannot write the standard output"));
    }
    return writeWhole(o.target, bytes);
}

} // namespace

// The order matters: files are made owner-only and the offscreen platform is set before
// QGuiApplication is built, and the arguments are read from it.
int main(int argc, char** argv)
{
    // A report names the cinema's takings: its files are the owner's alone.
    createFilesOwnerOnly();
    // The pictures and the PDF need fonts, which a GUI application gives; it shows no window, so
    // it needs no screen (scheduled reports run without one).
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Karcisa"));
    QCoreApplication::setApplicationName(QStringLiteral("KRAdmin"));
    const QStringList args = app.arguments();
    // --help works only alone: "kradmin-report sales --help" is refused as an unknown option and
    // "--help --csv x" as an unknown report, both with exit 2.
    if (args.size() == 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        QTextStream(stdout) << Usage;
        return Done;
    }
    Options options;
    // Only a usage error prints the usage text after the message; the other codes print the
    // message alone.
    if (const int code = parse(args, &options); code != Done) {
        if (code == BadUsage)
            err() << "\n" << Usage;
        return code;
    }
    return run(options);
}
