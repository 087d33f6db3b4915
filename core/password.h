#pragma once

#include <QString>

namespace kr
{

// The Administrator's password is stored as an argon2id hash string. Rows written by older
// programs may still hold the password as plain text.
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// Compares a typed password with the stored one: against the hash, or (for a plain stored text)
// trimmed and case-sensitive.
bool passwordMatches(const QString& stored, const QString& typed);

} // namespace kr
