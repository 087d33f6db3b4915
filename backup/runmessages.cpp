/*
 * Builds the restore run's message texts: the confirmation before the database is replaced, and
 * the question and the refusal that list the values the safety set cannot hold.
 */
#include "backup/runmessages.h"

namespace kr::backup::text
{

QString restoreQuestion(const QString& backupDate)
{
    return QStringLiteral("File Backup Tgl : ") + backupDate +
           QStringLiteral("\r\n\r\nRestore data akan mengganti semua data dalam database.\r\n"
                          "Pastikan semua user sudah logout.\r\nLanjutkan Restore data ?");
}

namespace
{
QString unheldList(const QStringList& unheld)
{
    // At most ten values are listed, one per line. With 13 values, ten are shown, followed by
    // "(dan 3 nilai lain)".
    constexpr int Shown = 10;
    QString list = unheld.mid(0, Shown).join(QStringLiteral("\r\n"));
    if (unheld.size() > Shown)
        list += QStringLiteral("\r\n(dan %1 nilai lain)").arg(unheld.size() - Shown);
    return list;
}
} // namespace

QString unheldQuestion(const QStringList& unheld)
{
    return QStringLiteral("Backup pengaman sebelum restore tidak dapat menyimpan nilai berikut dari database:"
                          "\r\n") +
           unheldList(unheld) +
           QStringLiteral("\r\n\r\nNilai ini tidak akan kembali bila backup pengaman direstore.\r\n"
                          "Lanjutkan Restore data ?");
}

// Same list as the question, but it ends by saying the restore was not done.
QString unheldRefusal(const QStringList& unheld)
{
    return QStringLiteral("Invalid procedure call or argument: backup pengaman sebelum restore tidak dapat "
                          "menyimpan nilai berikut dari database:\r\n") +
           unheldList(unheld) + QStringLiteral("\r\nRestore tidak dilakukan.");
}

} // namespace kr::backup::text
