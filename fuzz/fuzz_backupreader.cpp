// libFuzzer target for the backup file reader: header lines, picture list, sections, rows, the
// date check and the number forms, as the restore and the check read them (without a database).
#include "backup/backupreader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace kr::backup;

namespace
{
// Traps on any section or row that breaks what the reader promises: a positive line and at least
// one column per section, one value per column, a valid date for every non-null dated value, and
// no null in a required column other than a picture.
class TouchingSink : public RowSink
{
public:
    void beginSection(const Section& section, int line) override
    {
        if (line <= 0 || section.columns.empty())
            __builtin_trap();
    }
    void row(const Section& section, const std::vector<Value>& values, const QByteArray& picture,
             int) override
    {
        if (values.size() != section.columns.size())
            __builtin_trap();
        for (size_t c = 0; c < values.size(); ++c) {
            const Value& v = values[c];
            // Every text must lie inside the line it came from; reading it all shows that.
            for (char ch : v.text)
                m_sum += static_cast<unsigned char>(ch);
            const Form form = section.columns[c].form;
            const bool dated = form == Form::Stamp || form == Form::Day || form == Form::PlainDate ||
                               form == Form::PlainStamp;
            if (!v.null && dated && !v.date.toDateTime().isValid())
                __builtin_trap();
            if (v.null && section.columns[c].required && form != Form::Picture)
                __builtin_trap();
        }
        m_sum += static_cast<size_t>(picture.size());
    }
    void endSection() override {}
    size_t m_sum = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader in(&buffer);
    QByteArrayView line;
    QByteArray header, groups;
    if (in.next(&line))
        header = line.toByteArray();
    if (in.next(&line))
        groups = line.toByteArray();
    // The second line's group names decide which parts are read, and a picture list line follows
    // only when the configuration group is named.
    const bool konfigurasi = groups.contains(KonfigurasiFlag);
    const bool transaksi = groups.contains(TransaksiFlag);
    if (konfigurasi && in.next(&line)) {
        for (const PictureListEntry& entry : parsePictureList(line)) {
            // Every listed picture must name a theater from 0 to 4.
            if (entry.theater < 0 || entry.theater > 4)
                __builtin_trap();
        }
    }
    TouchingSink sink;
    // Pictures come from this loader, not from files. Theater 4 fails as a missing file, so the
    // reader's error path runs too. Any other theater gives that many bytes, so theater 2 gives
    // "PP".
    const PictureLoader pictures = [](int theater, int line) {
        if (theater == 4)
            throw FileError(53, QStringLiteral("File not found"), line);
        return QByteArray(theater, 'P');
    };
    // Refusals the reader raises as application errors end the read quietly, and only the sink's
    // traps count as findings.
    try {
        readSections(in, konfigurasi, transaksi, pictures, sink, Progress());
    } catch (const kr::AppError&) {
    }
    // The pieces on their own, on the raw input.
    DateParts parts;
    // Each parser below gets at most the first 32 bytes of the raw input, whether or not the
    // reader accepted it.
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 32));
    // A date the check accepts must also exist in the calendar.
    if (checkDate(head, &parts) == DateCheck::Ok && !QDate::isValid(parts.year, parts.month, parts.day))
        __builtin_trap();
    RowFields fields;
    // splitRow must never report a negative field count.
    const int count = splitRow(head, fields);
    if (count < 0)
        __builtin_trap();
    qint64 integer = 0;
    double decimal = 0;
    // These results are not checked; the calls only have to finish without crashing on any input.
    parseInteger(head, -32768, 32767, &integer);
    parseDecimal(head, &decimal);
    parsePlainDate(head, &parts);
    return 0;
}
