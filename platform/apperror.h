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
    // The numbers below are those of the runtime the stored files and the sales program know, each
    // told with its own first words ("Overflow: ...").
    // "Invalid procedure call or argument": a value the column cannot take, a line too long.
    static constexpr int InvalidCall = 5;
    // "Overflow": a number outside its column's range.
    static constexpr int Overflow = 6;
    // "Subscript out of range": a theater or picture number that names nothing.
    static constexpr int SubscriptOutOfRange = 9;
    // "Type mismatch": a text where a number or date belongs, an empty field that must hold one.
    static constexpr int TypeMismatch = 13;
    // A path that is not a valid file name.
    static constexpr int BadFileName = 52;
    // "File not found".
    static constexpr int FileNotFound = 53;
    // "Device I/O error": reading a file failed part way.
    static constexpr int DeviceIoError = 57;
    // "Disk full": a file could not be written to its end.
    static constexpr int DiskFull = 61;
    // "Input past end of file": a backup set that ends before its last line.
    static constexpr int InputPastEnd = 62;
    // "Path/File access error": a file or folder that cannot be opened, made or replaced.
    static constexpr int PathAccessError = 75;
    // "Invalid use of Null": a required value that is empty.
    static constexpr int InvalidUseOfNull = 94;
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
