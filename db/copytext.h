#pragma once

#include <string>
#include <string_view>
#include <vector>

// PostgreSQL's COPY text format, the form the bulk paths move rows in: one line per row, fields
// apart by tabs, "\N" for a null value, and backslash escapes for the backslash, the tab and the
// line ends inside a value. Texts are UTF-8. No database and no window is needed here.
namespace kr::copytext
{

// The field of a null value.
inline constexpr std::string_view NullField = "\\N";

// Appends a value's UTF-8 bytes with the backslash, tab, line feed and carriage return escaped.
void appendEscaped(std::string& out, std::string_view text);
// Appends UTF-16 text as UTF-8, escaped as appendEscaped does. A surrogate pair becomes its one
// character; a surrogate without its partner is written as it stands, for the server to refuse.
void appendEscaped(std::string& out, const char16_t* text, int length);
// Appends UTF-16 text as UTF-8 with nothing escaped (a field of the binary format), surrogates as
// appendEscaped writes them.
void appendUtf8(std::string& out, const char16_t* text, int length);

// What reading a line found.
enum class LineStatus {
    Read,       // every field read
    FieldCount, // more or fewer fields than expected
    BadEscape   // a backslash at the end of a field, "\x" without a digit, or an escaped NUL byte
};

// The fields of one line as it is read: a field without escapes is a view into the line, a field
// with escapes a view into its own decoded text kept here.
class LineFields
{
public:
    explicit LineFields(size_t count) : m_fields(count), m_null(count), m_decoded(count) {}
    // Reads a line (its final line feed, if any, ends the last field); on any status other than
    // Read the fields hold nothing usable.
    LineStatus read(const char* line, size_t length);
    size_t count() const { return m_fields.size(); }
    bool isNull(size_t field) const { return m_null[field]; }
    // The decoded text; empty for a null field.
    std::string_view text(size_t field) const { return m_fields[field]; }

private:
    bool decode(size_t field, const char* text, size_t length);

    std::vector<std::string_view> m_fields;
    std::vector<bool> m_null;
    std::vector<std::string> m_decoded;
};

} // namespace kr::copytext
