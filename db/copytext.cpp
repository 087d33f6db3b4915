/*
 * Writes and reads the tab-separated, backslash-escaped text of a COPY stream. appendEscaped and
 * appendUtf8 append values as UTF-8, the escaping form turning backslash, tab, newline and
 * carriage return into two-character escapes. LineFields::read splits one line at its tabs and
 * decode undoes the escapes of each field. A field without a backslash becomes a view into the
 * line itself, any other a view into m_decoded. Both views hold only until the next read.
 */
#include "db/copytext.h"

#include <cstdint>
#include <cstring>

namespace kr::copytext
{

namespace
{

// Only these four characters are escaped; other control bytes pass unchanged.
void appendAscii(std::string& out, char c)
{
    switch (c) {
    case '\\':
        out += "\\\\";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += c;
        break;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text)
        appendAscii(out, c);
}

namespace
{

template <bool Escaped> void appendUtf16(std::string& out, const char16_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
        uint32_t u = text[i];
        // A high surrogate followed by a low one becomes one code point, e.g. D83D DE00 gives
        // 0x1F600 and four bytes. A lone surrogate is written as three bytes as it stands.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            u = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
        // Only code points below 0x80 can be escaped; the bytes of longer sequences are all 0x80
        // or above and never match an escape.
        if (u < 0x80) {
            if (Escaped)
                appendAscii(out, static_cast<char>(u));
            else
                out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

} // namespace

void appendEscaped(std::string& out, const char16_t* text, int length)
{
    appendUtf16<true>(out, text, length);
}

void appendUtf8(std::string& out, const char16_t* text, int length)
{
    appendUtf16<false>(out, text, length);
}

LineStatus LineFields::read(const char* line, size_t length)
{
    // A trailing newline is dropped. The loop runs up to i == end, so the last field is split like
    // the others, and an empty line counts as one empty field.
    size_t end = length;
    if (end > 0 && line[end - 1] == '\n')
        --end;
    size_t field = 0;
    size_t start = 0;
    for (size_t i = 0; i <= end; ++i) {
        if (i < end && line[i] != '\t')
            continue;
        // Fields past m_fields.size() are only counted, giving FieldCount once the line is done.
        if (field < m_fields.size() && !decode(field, line + start, i - start))
            return LineStatus::BadEscape;
        ++field;
        start = i + 1;
    }
    return field == m_fields.size() ? LineStatus::Read : LineStatus::FieldCount;
}

bool LineFields::decode(size_t field, const char* text, size_t length)
{
    // The null marker is compared before any escape is undone, so only the marker written whole
    // means null.
    if (std::string_view(text, length) == NullField) {
        m_null[field] = true;
        m_fields[field] = std::string_view();
        return true;
    }
    m_null[field] = false;
    if (!std::memchr(text, '\\', length)) {
        m_fields[field] = std::string_view(text, length);
        return true;
    }
    std::string& out = m_decoded[field];
    out.clear();
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end escapes nothing and fails the field.
        if (i + 1 == length)
            return false;
        const char e = text[++i];
        int value = -1;
        switch (e) {
        case 'b':
            value = '\b';
            break;
        case 'f':
            value = '\f';
            break;
        case 'n':
            value = '\n';
            break;
        case 'r':
            value = '\r';
            break;
        case 't':
            value = '\t';
            break;
        case 'v':
            value = '\v';
            break;
        case 'x': {
            int digits = 0;
            value = 0;
            // \x takes one or two hex digits: "\x41" gives 'A', and "\x" with no digit after it
            // fails.
            while (digits < 2 && i + 1 < length && hexDigit(text[i + 1]) >= 0) {
                value = value * 16 + hexDigit(text[++i]);
                ++digits;
            }
            if (digits == 0)
                return false;
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int digits = 1;
                value = e - '0';
                // Up to three octal digits, kept to one byte: "\101" gives 'A' and "\777" gives
                // 0xFF.
                while (digits < 3 && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '7') {
                    value = value * 8 + (text[++i] - '0');
                    ++digits;
                }
                value &= 0xFF;
            } else {
                // Any other escaped character stands for itself, e.g. a doubled backslash gives
                // one backslash.
                value = static_cast<unsigned char>(e);
            }
            break;
        }
        // No text value holds a NUL byte.
        if (value == 0)
            return false;
        out += static_cast<char>(value);
    }
    m_fields[field] = std::string_view(out);
    return true;
}

} // namespace kr::copytext
