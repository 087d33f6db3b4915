#pragma once

#include <QString>
#include <stdexcept>

namespace kr
{

// An unexpected failure as the user is told about it: a number and a description.
// Windows show it as "number : description".
class AppError : public std::runtime_error
{
public:
    // The database layer's general failure.
    static constexpr int GeneralFailure = -2147467259;
    // A path that is not a valid file name.
    static constexpr int BadFileName = 52;
    // The database file was deleted or replaced under the running program (the database layer's
    // "Disk or network error"); told in plain words, not as a number.
    static constexpr int DatabaseFileChanged = 3043;

    AppError(int number, const QString& description, const QString& source = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_source(source)
    {
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }
    // "number : description", the form every window uses for an unexpected error.
    QString text() const { return QString::number(m_number) + QStringLiteral(" : ") + m_description; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

} // namespace kr
