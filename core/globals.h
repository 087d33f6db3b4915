#pragma once

#include <QString>
#include <QtGlobal>

namespace kr
{

// Values shared by every window of the running program.
extern QString g_dsn;       // data source name from the configuration store
extern QString g_super_uid; // the Administrator's uid
extern QString g_local_ip;  // this computer's IPv4 address
extern QString g_login;     // "1" once the Administrator has logged in

// Copies of the preference row, kept by the main window and refreshed by the preferences window.
extern qint16 g_chosed_c;
extern qint16 g_sold_c;
extern qint16 g_else_c;
extern qint16 g_max_chose;
extern qint16 g_buka;
extern qint16 g_tutup;

// The six preference copies at their defaults (what an empty preference row leaves).
void resetPreferenceCopies();
// Everything back to the state of a program that has just started.
void resetGlobals();

} // namespace kr
