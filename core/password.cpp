/*
 * Hashes and checks the Administrator's password with libsodium's crypto_pwhash string form, and
 * still accepts stored passwords kept as plain text. Both the stored and the typed values are
 * trimmed before use, so leading and trailing blanks never count.
 */
#include "core/password.h"

#include "platform/apperror.h"

#include <sodium.h>

namespace kr
{

namespace
{
void initSodium()
{
    // The static runs sodium_init once per process; a failed start is remembered, and every later
    // call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(AppError::GeneralFailure, QStringLiteral("libsodium tidak dapat dipakai"));
}
} // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray plain = password.trimmed().toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(AppError::GeneralFailure, QStringLiteral("Gagal membuat hash password"));
    // The hash string is plain ASCII, so Latin-1 carries it unchanged.
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString& stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2"));
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    const QString expected = stored.trimmed();
    if (!isPasswordHash(expected))
        return !expected.isEmpty() && expected == typed.trimmed();
    initSodium();
    const QByteArray hash = expected.toLatin1();
    const QByteArray plain = typed.trimmed().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace kr
