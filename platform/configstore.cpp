/*
 * Reads and writes named string values in the platform's native settings store: the registry key
 * under HKEY_LOCAL_MACHINE on Windows, elsewhere the user-scope native settings of the
 * organisation named by the key path's last component. Each function opens its own settings object
 * and drops it on return, so nothing is held between calls. Writers sync before checking status
 * and throw AppError on failure. The config getters return a default when the store has no value
 * of that name. setConfigStoreFolder only affects settings objects opened after it is called.
 */
#include "platform/configstore.h"

#include "platform/apperror.h"

#include <QSettings>
#include <QtEndian>
#include <memory>

namespace kr
{

namespace
{

std::unique_ptr<QSettings> openKey(const QString& keyPath)
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\") + keyPath,
                                       QSettings::NativeFormat);
#else
    // The text after the last backslash names the organisation: "SOFTWARE\\Karcisa" gives
    // "Karcisa".
    const QString organisation = keyPath.section(QLatin1Char('\\'), -1);
    // With no application name, the settings are organisation-wide.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation);
#endif
}

QString valueOrDefault(const QString& name, const QString& fallback)
{
    auto key = openKey(config::KeyPath);
    // Only a missing name gives the fallback. A value stored as an empty string, or of a type
    // RegQueryStringValue does not read, gives empty text instead.
    if (!key->contains(name))
        return fallback;
    return RegQueryStringValue(*key, name);
}

} // namespace

namespace config
{
QString dsnPassword()
{
    return valueOrDefault(QStringLiteral("DsnPassword"), QStringLiteral("7356rvm"));
}
QString adminDefaultPassword()
{
    return valueOrDefault(QStringLiteral("AdminDefaultPassword"), QStringLiteral("vqzrt"));
}
QString odbcDriver()
{
    return valueOrDefault(QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
}
QString pgServer()
{
    return valueOrDefault(QStringLiteral("PgServer"), QString());
}
QString pgPort()
{
    return valueOrDefault(QStringLiteral("PgPort"), QStringLiteral("5432"));
}
QString pgUser()
{
    return valueOrDefault(QStringLiteral("PgUser"), QString());
}
} // namespace config

QString RegQueryStringValue(QSettings& key, const QString& valueName)
{
    const QVariant value = key.value(valueName);
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // Text is cut at the first NUL character: "abc\0def" becomes "abc".
        const qsizetype zero = text.indexOf(QChar(0));
        return zero < 0 ? text : text.left(zero);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // One byte or none is too short to hold a 16-bit value.
        if (bytes.size() < 2)
            return QString();
        // The first two bytes are read as a signed little-endian number: 0x34 0x12 gives "4660",
        // and 0xFF 0xFF gives "-1".
        return QString::number(qFromLittleEndian<qint16>(bytes.constData()));
    }
    default:
        return QString();
    }
}

QString GetString(const QString& keyPath, const QString& valueName)
{
    auto key = openKey(keyPath);
    if (key->status() != QSettings::NoError)
        return QString();
    return RegQueryStringValue(*key, valueName);
}

void SaveString(const QString& keyPath, const QString& valueName, const QString& text)
{
    auto key = openKey(keyPath);
    key->setValue(valueName, text);
    // Syncing first makes a failed write show up in status() here rather than later.
    key->sync();
    if (key->status() != QSettings::NoError || !key->isWritable())
        throw AppError(AppError::GeneralFailure,
                       QStringLiteral("Tidak dapat menulis ke penyimpanan konfigurasi ") + key->fileName());
}

bool HasValue(const QString& keyPath, const QString& valueName)
{
    auto key = openKey(keyPath);
    return key->status() == QSettings::NoError && key->contains(valueName);
}

void DeleteValue(const QString& keyPath, const QString& valueName)
{
    auto key = openKey(keyPath);
    key->remove(valueName);
    key->sync();
    if (key->status() != QSettings::NoError)
        throw AppError(AppError::GeneralFailure,
                       QStringLiteral("Tidak dapat menulis ke penyimpanan konfigurasi ") + key->fileName());
}

void setConfigStoreFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    // System-scope fallback reads are also kept inside the given folder, under "system".
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
}

} // namespace kr
