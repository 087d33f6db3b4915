// The COPY text format of the bulk paths without a database: values written with their escapes,
// lines read back into fields, null against the empty text, and lines a reader must refuse.
#include "db/copytext.h"

#include <QTest>

using namespace kr::copytext;
// Registers LineStatus with Qt's meta-type system, which QTest::addColumn<LineStatus> and QFETCH
// in read() need to store and fetch it as a row value.
Q_DECLARE_METATYPE(LineStatus)

namespace
{

// How a test row writes a null field (no value of the rows below is this text).
const QString Null = QStringLiteral("<null>");

// Hands appendEscaped the QString's UTF-16 code units and their count. The size is therefore in
// units, not characters: the four-byte character of the surrogate pair row counts as 2. The
// appended bytes come back as a QByteArray to compare with the expected field.
QByteArray escapedUtf16(const QString& value)
{
    std::string out;
    appendEscaped(out, reinterpret_cast<const char16_t*>(value.utf16()), static_cast<int>(value.size()));
    return QByteArray::fromStdString(out);
}

// The fields of a line as read, nulls as Null.
QStringList fieldsOf(const LineFields& fields)
{
    QStringList texts;
    // Walks every field the reader holds, turning a null into the Null marker and any other field
    // into UTF-8 text, so a row can tell a null from an empty text.
    for (size_t i = 0; i < fields.count(); ++i) {
        const std::string_view text = fields.text(i);
        // The length is passed explicitly because a string_view's bytes are not promised to end
        // with a NUL.
        texts << (fields.isNull(i) ? Null
                                   : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return texts;
}

} // namespace

class TestCopyText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a text with the exact bytes written for it. The backslash doubles, and tab,
    // line feed and carriage return become a backslash and a letter. Characters beyond ASCII go
    // out as UTF-8 without escapes, and other control characters are written unchanged.
    void write_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << "Studio 1" << QByteArray("Studio 1");
        // The empty text writes no bytes at all; a null is written with NullField instead, never
        // through appendEscaped.
        QTest::newRow("empty text is no null") << "" << QByteArray("");
        QTest::newRow("backslash") << "C:\\denah" << QByteArray("C:\\\\denah");
        QTest::newRow("tab") << "a\tb" << QByteArray("a\\tb");
        QTest::newRow("line feed") << "a\nb" << QByteArray("a\\nb");
        QTest::newRow("carriage return") << "a\r\nb" << QByteArray("a\\r\\nb");
        // The two characters backslash and N come out with a doubled backslash, so a reader does
        // not take the field for a null.
        QTest::newRow("the null mark as text") << "\\N" << QByteArray("\\\\N");
        QTest::newRow("two-byte character") << QString::fromUtf8("Señor") << QByteArray("Se\xc3\xb1or");
        QTest::newRow("three-byte character")
            << QString::fromUtf8("Rp 5\xe2\x82\xac") << QByteArray("Rp 5\xe2\x82\xac");
        // One character outside the basic plane, held in UTF-16 as two units; the expected four
        // bytes show that the pair is joined into one UTF-8 sequence.
        QTest::newRow("surrogate pair")
            << QString::fromUtf8("\xf0\x9f\x8e\xac") << QByteArray("\xf0\x9f\x8e\xac");
        QTest::newRow("other control characters as they are") << "a\bb\x01" << QByteArray("a\bb\x01");
    }
    void write()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, field);
        QCOMPARE(escapedUtf16(value), field);
        // Texts of ASCII characters alone come the same way from their bytes.
        const QByteArray utf8 = value.toUtf8();
        // Every character beyond ASCII takes more UTF-8 bytes than UTF-16 units, so equal sizes
        // mean an ASCII-only text, and only such a text also goes through the string_view
        // overload. The empty row is left out of this second check.
        if (!value.isEmpty() && utf8.size() == value.size()) {
            std::string out;
            appendEscaped(out, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
            QCOMPARE(QByteArray::fromStdString(out), field);
        }
    }

    // count is how many fields the LineFields expects; fields is compared only for rows whose
    // status is Read.
    void read_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("count");
        QTest::addColumn<LineStatus>("status");
        QTest::addColumn<QStringList>("fields");
        const LineStatus Read = LineStatus::Read;
        QTest::newRow("two fields") << QByteArray("1\tStudio\n") << 2 << Read << QStringList{"1", "Studio"};
        QTest::newRow("no line feed at the end")
            << QByteArray("1\tStudio") << 2 << Read << QStringList{"1", "Studio"};
        // Backslash-N, two tabs, backslash-N: three fields, null, an empty text and null.
        QTest::newRow("null and empty text")
            << QByteArray("\\N\t\t\\N\n") << 3 << Read << QStringList{Null, "", Null};
        // A bare line feed is one empty field, not zero fields, so a one-field reader accepts it.
        QTest::newRow("one empty field") << QByteArray("\n") << 1 << Read << QStringList{""};
        QTest::newRow("escaped null mark is text")
            << QByteArray("\\\\N\n") << 1 << Read << QStringList{"\\N"};
        // \N marks a null only as a whole field; inside a text its backslash escapes N like any
        // other character, leaving "aN".
        QTest::newRow("null mark inside a text") << QByteArray("a\\N\n") << 1 << Read << QStringList{"aN"};
        QTest::newRow("tab, line feed, return, backslash")
            << QByteArray("a\\tb\tc\\nd\\r\te\\\\f\n") << 3 << Read << QStringList{"a\tb", "c\nd\r", "e\\f"};
        QTest::newRow("backspace, form feed, vertical tab")
            << QByteArray("\\b\\f\\v\n") << 1 << Read << QStringList{"\b\f\v"};
        // Octal escapes take up to three digits: \101 is 65, 'A'; \60 is 48, '0'; \0071 reads as
        // \007, the bell, then the text 1.
        QTest::newRow("octal") << QByteArray("\\101\\60\\0071\n") << 1 << Read << QStringList{"A0\a1"};
        // Hexadecimal escapes take one or two digits, in either letter case: \x41 is 'A', \x4a is
        // 'J', and \x7Z stops at Z, giving 7, the bell, then Z.
        QTest::newRow("hexadecimal") << QByteArray("\\x41\\x4a\\x7Z\n") << 1 << Read << QStringList{"AJ\aZ"};
        QTest::newRow("other escaped character is itself")
            << QByteArray("\\q\\.\n") << 1 << Read << QStringList{"q."};
        QTest::newRow("UTF-8 as it is")
            << QByteArray("Se\xc3\xb1or\t\xe2\x82\xac\n") << 2 << Read
            << QStringList{QString::fromUtf8("Señor"), QString::fromUtf8("\xe2\x82\xac")};
        // The escaped bytes are joined before decoding, so the two escapes give one two-byte
        // character.
        QTest::newRow("escaped UTF-8 bytes")
            << QByteArray("\\xc3\\xb1\n") << 1 << Read << QStringList{QString::fromUtf8("ñ")};
        // A line with fewer or with more fields than the reader was built for is refused as
        // FieldCount.
        QTest::newRow("too few fields")
            << QByteArray("1\t2\n") << 3 << LineStatus::FieldCount << QStringList{};
        QTest::newRow("too many fields")
            << QByteArray("1\t2\t3\n") << 2 << LineStatus::FieldCount << QStringList{};
        // A backslash with nothing to escape is refused, whether the line feed follows it or the
        // tab between fields does.
        QTest::newRow("backslash at the end")
            << QByteArray("abc\\\n") << 1 << LineStatus::BadEscape << QStringList{};
        QTest::newRow("backslash before a tab")
            << QByteArray("a\\\tb\n") << 2 << LineStatus::BadEscape << QStringList{};
        QTest::newRow("hexadecimal without a digit")
            << QByteArray("\\xg\n") << 1 << LineStatus::BadEscape << QStringList{};
        // A NUL is refused whether it comes from an octal or a hexadecimal escape.
        QTest::newRow("octal NUL") << QByteArray("a\\0b\n") << 1 << LineStatus::BadEscape << QStringList{};
        QTest::newRow("hexadecimal NUL")
            << QByteArray("a\\x00\n") << 1 << LineStatus::BadEscape << QStringList{};
    }
    void read()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, count);
        QFETCH(LineStatus, status);
        QFETCH(QStringList, fields);
        // The reader is built for the row's field count; read() reports the status, and the fields
        // are compared only once it says Read.
        LineFields read(static_cast<size_t>(count));
        QCOMPARE(read.read(line.constData(), static_cast<size_t>(line.size())), status);
        if (status == LineStatus::Read)
            QCOMPARE(fieldsOf(read), fields);
    }

    // What is written reads back as it was, a null as a null, through one line of many fields.
    void writtenLineReadsBack()
    {
        // Each of these thirteen texts reads back differently if a backslash goes unescaped.
        // "tail\" would end the line in a bad escape, "\x41\0" and "\101" would decode as escapes,
        // and "\N" would become a null.
        const QStringList values{
            "",       Null,       "\\N",  "\\",  "\t",
            "\n\r\n", "a\\tb",    "\\\\", " x ", QString::fromUtf8("Señor \xf0\x9f\x8e\xac"),
            "tail\\", "\\x41\\0", "\\101"};
        std::string line;
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                line += '\t';
            // The marker stands for a null and is written as NullField; every other value goes
            // through escapedUtf16.
            if (values.at(i) == Null)
                line += NullField;
            else
                line += escapedUtf16(values.at(i)).toStdString();
        }
        line += '\n';
        LineFields read(static_cast<size_t>(values.size()));
        QCOMPARE(read.read(line.data(), line.size()), LineStatus::Read);
        QCOMPARE(fieldsOf(read), values);
        // A second line through the same fields keeps nothing of the first.
        const QByteArray second("x\t\\N\ty\\tz\t\t\t\t\t\t\t\t\t\t\n");
        // The second line holds twelve tabs, so thirteen fields again, matching the reader's
        // count; field 2 was the text \N before and is "y<tab>z" now.
        QCOMPARE(read.read(second.constData(), static_cast<size_t>(second.size())), LineStatus::Read);
        QCOMPARE(fieldsOf(read).mid(0, 4), (QStringList{"x", Null, "y\tz", ""}));
    }
};

// QTEST_APPLESS_MAIN runs the tests without a QApplication, since nothing here needs widgets or an
// event loop.
QTEST_APPLESS_MAIN(TestCopyText)
#include "tst_copytext.moc"
