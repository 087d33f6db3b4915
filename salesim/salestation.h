#pragma once

#include <QString>
#include <QVariant>
#include <atomic>

namespace kr
{
namespace salesim
{

// What one simulated sales station does.
struct StationPlan {
    QString dsn;              // the ODBC data source it shares with the console
    int number = 1;           // station (sales computer) 1 to 4
    QString uid;              // the operator who logs in there; made when the row is missing
    QString ip;               // the station's address, written to the operator's ip
    double rate = 1.0;        // tickets per second; 0: as fast as it can
    double seconds = 10.0;    // how long it sells
    int heartbeatSeconds = 5; // how often it refreshes the operator's curtime
    bool die = false;         // ends without logging out (the login stays, its heartbeat goes stale)
};

// What it did.
struct StationResult {
    int tickets = 0;    // tickets written (one t_transaksi and one t_jurtrn row each)
    int heartbeats = 0; // heartbeats written
    int errors = 0;     // statements that failed
    QString lastError;
    bool loggedIn = false;
    bool loggedOut = false;
};

// One sales station on a connection of its own: the operator logs in (logon "1", ip, chg_dt and
// curtime), keeps curtime fresh, sells tickets into t_transaksi and t_jurtrn, one transaction per
// ticket, and logs out (logon "0", ip empty) unless told to die. Times come from the clock service.
// run() may be called on a thread of its own; stop() ends the selling early from any thread.
class SalesStation
{
public:
    explicit SalesStation(const StationPlan& plan);
    ~SalesStation();
    SalesStation(const SalesStation&) = delete;
    SalesStation& operator=(const SalesStation&) = delete;

    StationResult run();
    void stop() { m_stop = true; }

private:
    void open();
    void close();
    // Runs one statement on the station's connection; failures throw AppError.
    void exec(const QString& sql, const QVariantList& binds);
    void login();
    void logout();
    void heartbeat();
    void sell();
    void prepareSale();

    StationPlan m_plan;
    QString m_connection;
    QString m_connectionText;
    bool m_sqlite = false;
    std::atomic<bool> m_stop{false};
    StationResult m_result;
    int m_theater = 1;
    QString m_showtime;
    QVariant m_nofilm;
    double m_price = 0;
    QString m_ticketPrefix;
    int m_sequence = 0;
};

} // namespace salesim
} // namespace kr
