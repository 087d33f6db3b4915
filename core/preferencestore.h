#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace kr
{

// The values of the one row of t_ref as the preferences window writes them.
struct PreferenceValues {
    qint16 sold = 0;
    qint16 chosen = 0;
    qint16 other = 0;
    qint16 maxChose = 0;
    qint16 lama = 0;
    qint16 buka = 0;
    qint16 tutup = 0;
    std::array<QString, 4> pc; // trimmed; empty when not given
    bool print = false;
    std::array<QString, 4> prt; // trimmed; all empty when tickets are not printed
};

// The preferences (t_ref): seat colours, selection limits, booth minutes, the sales computers and
// their ticket printers. Every function runs on the shared connection and throws AppError when the
// database fails.
namespace preferencestore
{

// The row as the preferences window shows it. A number column holds nullopt when it is Null or
// no 16-bit whole number; a text column is empty when Null.
struct StoredPreferences {
    std::optional<qint16> sold;
    std::optional<qint16> chosen;
    std::optional<qint16> other;
    std::optional<qint16> maxChose;
    std::optional<qint16> lama;
    std::optional<qint16> buka;
    std::optional<qint16> tutup;
    std::optional<qint16> printer;
    std::array<QString, 4> pc;
    std::array<QString, 4> prt;
    bool changedKnown = false; // chg_dt is not Null
    QDateTime changed;
};

// The copies of the colours and limits the main window keeps. A Null column leaves its copy as it was.
struct PreferenceCopies {
    std::optional<qint16> sold;
    std::optional<qint16> chosen;
    std::optional<qint16> other;
    std::optional<qint16> maxChose;
    std::optional<qint16> buka;
    std::optional<qint16> tutup;
};

// The row; should there be several, the last one read counts. nullopt when the table is empty.
std::optional<StoredPreferences> read();
// The main window's copies: each column's value of the last row in which it is not Null.
PreferenceCopies readCopies();
// Replaces the row by the values, stamped with stamp. The old row goes only together with the new
// one arriving. Printers are written only where given, the addresses of computers 2 to 4 as well.
void write(const PreferenceValues& values, const QDateTime& stamp);

} // namespace preferencestore

} // namespace kr
