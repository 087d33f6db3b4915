// kradmin-salesim: plays sales stations against a data source, the way the ticket-sales program uses
// the shared database: each station's operator logs in, keeps the heartbeat fresh, sells tickets into
// t_transaksi and t_jurtrn and logs out (or dies without logging out). For demonstrations, load tests
// and benchmarks. Prints what each station wrote; ends non-zero when any statement failed.
#include "platform/configstore.h"
#include "platform/program.h"
#include "salesim/salestation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <memory>
#include <thread>
#include <vector>

using namespace kr;
using namespace kr::salesim;

int main(int argc, char** argv)
{
    // The application exists before setUpProgram and before parser.process, which reads its
    // arguments.
    QCoreApplication app(argc, argv);
    setUpProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays sales stations against a Karcisa data source: operators log in, keep their heartbeat "
        "fresh, sell tickets and log out."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dsn"),
                      QStringLiteral("Data source (default: the one named in the configuration store)."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("stations"), QStringLiteral("Stations to play, 1 to 4 (default 1)."),
                      QStringLiteral("N"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("first"), QStringLiteral("Number of the first station (default 1)."),
                      QStringLiteral("K"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("operator"),
                      QStringLiteral("Operator id of a single station (default SIM + station number); a "
                                     "missing operator is added."),
                      QStringLiteral("UID")});
    parser.addOption({QStringLiteral("rate"),
                      QStringLiteral("Tickets per second of each station; 0 sells as fast as it can "
                                     "(default 1)."),
                      QStringLiteral("R"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long to sell (default 10)."),
                      QStringLiteral("S"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("heartbeat"), QStringLiteral("Seconds between heartbeats (default 5)."),
                      QStringLiteral("S"), QStringLiteral("5")});
    parser.addOption(
        {QStringLiteral("die"), QStringLiteral("End without logging out, as a crashed station.")});
    // QCommandLineParser::process prints the help and ends the program for --help, and ends it
    // with an error for an unknown option.
    parser.process(app);

    bool ok = true;
    // Reads each option as a double. All five are read before ok is tested, so every bad value
    // gets its own message before the exit with 2.
    auto number = [&](const QString& name) {
        bool good = false;
        const double value = parser.value(name).toDouble(&good);
        if (!good || value < 0) {
            err << "kradmin-salesim: --" << name << " wants a number not below 0\n";
            ok = false;
        }
        return value;
    };
    // Fractions are cut off when cast: --stations 2.7 plays 2 stations and --heartbeat 0.5 gives
    // 0.
    const int stations = static_cast<int>(number(QStringLiteral("stations")));
    const int first = static_cast<int>(number(QStringLiteral("first")));
    const double rate = number(QStringLiteral("rate"));
    const double seconds = number(QStringLiteral("seconds"));
    const int heartbeat = static_cast<int>(number(QStringLiteral("heartbeat")));
    if (!ok)
        return 2;
    // E.g. --first 3 --stations 2 plays stations 3 and 4, while --first 4 --stations 2 is refused
    // because 4 + 2 - 1 = 5.
    if (stations < 1 || first < 1 || first + stations - 1 > 4) {
        err << "kradmin-salesim: stations are numbered 1 to 4\n";
        return 2;
    }
    // Every plan gets the same --operator value, so it is allowed with one station only.
    if (parser.isSet(QStringLiteral("operator")) && stations != 1) {
        err << "kradmin-salesim: --operator names the operator of a single station\n";
        return 2;
    }
    const QString dsn = parser.isSet(QStringLiteral("dsn")) ? parser.value(QStringLiteral("dsn"))
                                                            : GetString(config::KeyPath, config::DsnValue);
    if (dsn.isEmpty()) {
        err << "kradmin-salesim: no data source (--dsn, or \"DSN\" in the configuration store)\n";
        return 2;
    }

    // All plans are made before any thread starts; the unique_ptr keeps each station at one
    // address while the threads use it.
    std::vector<std::unique_ptr<SalesStation>> played;
    for (int i = 0; i < stations; ++i) {
        StationPlan plan;
        plan.dsn = dsn;
        plan.number = first + i;
        // Empty when --operator is not given.
        plan.uid = parser.value(QStringLiteral("operator")).trimmed();
        plan.rate = rate;
        plan.seconds = seconds;
        plan.heartbeatSeconds = heartbeat;
        plan.die = parser.isSet(QStringLiteral("die"));
        played.push_back(std::make_unique<SalesStation>(plan));
    }
    // Sized before the threads start: each thread writes only its own slot, so no lock is needed,
    // and the slots are read only after every join.
    std::vector<StationResult> results(played.size());
    QElapsedTimer elapsed;
    elapsed.start();
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < played.size(); ++i)
            threads.emplace_back([&, i] { results[i] = played[i]->run(); });
        for (auto& t : threads)
            t.join();
    }
    // Wall time from the first thread's start to the last join, covering every station's whole
    // run.
    const double took = elapsed.elapsed() / 1000.0;

    StationResult total;
    // Whether a station logged out, and its last error, are reported per station only; the total
    // sums tickets, heartbeats and errors.
    for (size_t i = 0; i < results.size(); ++i) {
        const StationResult& r = results[i];
        out << "station " << first + static_cast<int>(i) << ": tickets " << r.tickets << ", heartbeats "
            << r.heartbeats << ", errors " << r.errors << (r.loggedOut ? ", logged out" : ", still logged in")
            << "\n";
        if (!r.lastError.isEmpty())
            out << "  last error: " << r.lastError << "\n";
        total.tickets += r.tickets;
        total.heartbeats += r.heartbeats;
        total.errors += r.errors;
    }
    // The rate is taken over all stations together, e.g. 120 tickets in 10.0 seconds gives 12.0;
    // when took is 0 it prints 0 rather than dividing by zero.
    out << "total: tickets " << total.tickets << ", heartbeats " << total.heartbeats << ", errors "
        << total.errors << ", seconds " << QString::number(took, 'f', 1) << ", tickets per second "
        << QString::number(took > 0 ? total.tickets / took : 0, 'f', 1) << "\n";
    out.flush();
    // Exit 1 when any station counted an error, 0 otherwise; command-line problems have already
    // ended the program with 2.
    return total.errors == 0 ? 0 : 1;
}
