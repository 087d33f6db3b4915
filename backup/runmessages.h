#pragma once

#include <QString>
#include <QStringList>

// Messages of the backup run and the restore run, as the window shows them and the tool prints them.
namespace kr::backup::text
{

inline const QString BackupDone = QStringLiteral("Backup Selesai");
inline const QString RestoreDone = QStringLiteral("Restore Selesai");
inline const QString LogoutAfterRestore =
    QStringLiteral("Selesai Me-restore Data Anda Harus Logout dari KRAdmin");
inline const QString StillLoggedIn =
    QStringLiteral("Masih Ada User yang Login.\r\nRestore Tidak Bisa Dilakukan.");
inline const QString BadDate = QStringLiteral("Data Tanggal Tidak Benar\r\nRestore Data Gagal.");
QString restoreQuestion(const QString& backupDate);
// The question before a restore whose safety set cannot hold the values listed, and the refusal
// where nobody can be asked.
QString unheldQuestion(const QStringList& unheld);
QString unheldRefusal(const QStringList& unheld);

} // namespace kr::backup::text
