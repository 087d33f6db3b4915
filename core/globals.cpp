/*
 * Holds the values shared by the whole program and puts them back to their start values.
 */
#include "core/globals.h"

#include "core/schema.h"

namespace kr
{

QString g_dsn;
QString g_super_uid;
QString g_local_ip;
QString g_login;
// These initial values repeat the defaults resetPreferenceCopies sets, so a default changed in one
// place must be changed in the other.
qint16 g_chosed_c = 0;
qint16 g_sold_c = 1;
qint16 g_else_c = 7;
qint16 g_max_chose = 4;
qint16 g_buka = 30;
qint16 g_tutup = 60;

void resetPreferenceCopies()
{
    g_chosed_c = 0;
    g_sold_c = 1;
    g_else_c = 7;
    g_max_chose = 4;
    g_buka = 30;
    g_tutup = 60;
}

void resetGlobals()
{
    g_dsn.clear();
    g_super_uid.clear();
    g_local_ip.clear();
    g_login.clear();
    resetPreferenceCopies();
}

} // namespace kr
