#pragma once

#include "backup/backupformat.h"
#include "db/bulksession.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>

// The text of the values of a backup set's row lines, made from what the database hands over: each
// value checked against its column's description first, then written in the set's own forms. The
// set writer builds its lines with these; they read no database and write no file.
namespace kr::backup
{

// The text of the file being built: a plain growing buffer, cheaper per character than QByteArray.
// Its memory is taken as the text grows (a small set takes a small buffer) and never filled before
// it is written.
class Out
{
public:
    Out() = default;
    void append(char c)
    {
        if (m_size == m_capacity)
            grow(1);
        m_data[m_size++] = c;
    }
    void append(const char* text, qsizetype length)
    {
        if (m_size + static_cast<size_t>(length) > m_capacity)
            grow(static_cast<size_t>(length));
        if (length > 0)
            std::memcpy(m_data.get() + m_size, text, static_cast<size_t>(length));
        m_size += static_cast<size_t>(length);
    }
    void append(QByteArrayView text) { append(text.data(), text.size()); }
    qsizetype size() const { return static_cast<qsizetype>(m_size); }
    void truncate(qsizetype size) { m_size = static_cast<size_t>(size); }
    const char* data() const { return m_data.get(); }
    bool isEmpty() const { return m_size == 0; }
    void clear() { m_size = 0; }

private:
    void grow(size_t extra)
    {
        const size_t capacity = std::max({m_capacity * 2, m_size + extra, size_t(16384)});
        std::unique_ptr<char[]> data(new char[capacity]);
        if (m_size > 0)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }
    std::unique_ptr<char[]> m_data;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// The type in which the database hands over, and takes, the values of a column of this form.
bulk::Type bulkType(Form form);

// Whether every byte is below 0x80, where UTF-8, Latin-1 and the code page agree.
bool isAscii(const char* text, int length);

// Where the value being written lies, for the messages that name its row; and for a safety backup
// the list of values it cannot hold. Each thread writes one set at a time.
struct Place {
    const Section* section = nullptr;
    qint64 row = 0;                // 1-based, in the order of the set
    QStringList* unheld = nullptr; // a safety backup's: set while it writes
    bool quick = false;            // a quick reading of a section: a refusal throws ReadAgain
};
extern thread_local Place t_place;

// A value the quick reading of a section cannot take: the section is written again the careful way.
struct ReadAgain {
};

// A field the safety backup leaves empty: the value is in its list of values it cannot hold.
struct Unheld {
};

// A value outside its column's description or one the set cannot carry. The backup stops rather
// than report success for a set its restore would refuse or that gives back different data; the
// safety backup before a restore writes the field empty and keeps the value's description, which
// the restore shows before it goes on.
[[noreturn]] void refuseValue(const columns::Verdict& verdict);

// A stored value that is no value of its column's kind at all (a word in a number column, a stamp
// no date can be read from, bytes in a text column).
[[noreturn]] void refuseForm(const Column& column, const QString& detail);

// The empty value of a column: a required one stops the backup (the restore would refuse the set).
void emptyValue(const Column& column);

// A text field: trimmed unless stored as is; refused when the format cannot carry it. The bytes go
// as they are: the writer hands text over in this form only when it is ASCII.
void appendText(Out& out, const char* text, int length, const Column& column);
void appendText(Out& out, const char16_t* text, int length, const Column& column);

// A number, a decimal and a date or stamp, each refused outside its column's description.
void appendChecked(Out& out, const Column& column, qint64 value);
void appendChecked(Out& out, const Column& column, double value);
void appendChecked(Out& out, const Column& column, int year, int month, int day, int hour, int minute,
                   int second);

// A value SQLite keeps as text, converted as its column's form says; refused when it is no value of
// that kind or when converting would change it.
void appendStored(Out& out, const Column& column, QByteArrayView text);

} // namespace kr::backup
