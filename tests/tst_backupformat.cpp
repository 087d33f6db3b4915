// The backup file format without a database: row splitter, date check, numbers, code page, picture
// list, path box rules and the reader's handling of lines.
#include "testenv.h"

#include "backup/backupformat.h"
#include "backup/backupreader.h"
#include "backup/backupsets.h"

#include <QBuffer>

using namespace kr::backup;

// A reader's rows go nowhere: the tests look only at what it refuses.
struct IgnoredRows : RowSink {
    void beginSection(const Section&, int) override {}
    void row(const Section&, const std::vector<Value>&, const QByteArray&, int) override {}
    void endSection() override {}
};

// Every line a reader finds in device; count: the reader's number of the last line.
QStringList allLines(QIODevice* device, int* count = nullptr)
{
    // LineReader is drained until next() reports no more lines. Each line arrives as a byte view
    // and is widened through Latin-1, which maps every byte to one character, so the tests compare
    // the bytes one for one.
    LineReader in(device);
    QByteArrayView line;
    QStringList lines;
    while (in.next(&line))
        lines << QString::fromLatin1(line);
    // count is optional and a null pointer skips it. lineNumber() is read after the loop, so it is
    // the number of the last line: the lineReader test expects 5 after five lines, the empty one
    // included.
    if (count)
        *count = in.lineNumber();
    return lines;
}

// Qt Test slots, each checking one rule of the backup format. Qt Test runs a slot whose partner
// has a _data suffix once for each row added there, and QFETCH takes that row's columns.
class TestBackupFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a line, the strings the QString splitRow returns, and the count the byte
    // splitRow returns. A field ends at a bar, so text after the last bar is dropped, a line with
    // no bar has no fields, and blanks inside fields stay.
    void splitRow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("count");
        QTest::newRow("three") << "a|b|c|" << QStringList{"a", "b", "c"} << 3;
        QTest::newRow("leading empty") << "|x|" << QStringList{"", "x"} << 2;
        QTest::newRow("empty in the middle") << "1||3|" << QStringList{"1", "", "3"} << 3;
        QTest::newRow("no bar") << "abc" << QStringList{} << 0;
        QTest::newRow("text after the last bar is ignored") << "a|b|tail" << QStringList{"a", "b"} << 2;
        QTest::newRow("only bars") << "||" << QStringList{"", ""} << 2;
        QTest::newRow("blanks kept") << " a | b |" << QStringList{" a ", " b "} << 2;
        // Fifteen fields give a count of 15 from the byte form but only fourteen strings from the
        // text form, so here the two forms are expected to differ.
        QTest::newRow("fifteen fields") << QString("x|").repeated(15) << QStringList(14, "x") << 15;
    }
    void splitRow()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QFETCH(int, count);
        // The text form is compared field by field. The byte form is given the same line converted
        // to the code page, and only its returned count is checked: raw is never looked at.
        QCOMPARE(kr::backup::splitRow(line), fields);
        RowFields raw;
        QCOMPARE(kr::backup::splitRow(QByteArrayView(toWindows1252(line)), raw), count);
    }

    // Dates are day, month, then a four-digit year, optionally followed by a full time. Misplaced
    // dashes or empty text give FormatError. Dashes in place but a part that is not a number, out
    // of range or incomplete give ValueError.
    void dateCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QDateTime>("value");
        const auto ok = static_cast<int>(DateCheck::Ok);
        const auto format = static_cast<int>(DateCheck::FormatError);
        const auto bad = static_cast<int>(DateCheck::ValueError);
        QTest::newRow("last second of a day")
            << "05-01-2006 23:59:59" << ok << QDateTime(QDate(2006, 1, 5), QTime(23, 59, 59));
        QTest::newRow("minute 60") << "05-01-2006 23:60:00" << bad << QDateTime();
        QTest::newRow("hour 24") << "05-01-2006 24:00:00" << bad << QDateTime();
        QTest::newRow("two-digit year") << "5-1-06" << format << QDateTime();
        QTest::newRow("day 32") << "32-01-2006" << bad << QDateTime();
        // A one-digit day passes only when no time follows. With a time it is a value error, while
        // alone "5-01-2006" gives 5 January 2006 at midnight.
        QTest::newRow("one-digit day with time") << "5-01-2006 10:00:00" << bad << QDateTime();
        QTest::newRow("one-digit day alone")
            << "5-01-2006" << ok << QDateTime(QDate(2006, 1, 5), QTime(0, 0));
        // 12-03-2006 is read as 12 March, never as 3 December: the day always comes first.
        QTest::newRow("day first always") << "12-03-2006" << ok << QDateTime(QDate(2006, 3, 12), QTime(0, 0));
        QTest::newRow("no such day") << "31-02-2005" << bad << QDateTime();
        // Years before 1601 are refused as value errors, as are days that do not exist, such as 31
        // February 2005.
        QTest::newRow("before 1601") << "01-01-1600" << bad << QDateTime();
        QTest::newRow("month 13") << "05-13-2006" << bad << QDateTime();
        QTest::newRow("first dash too late") << "0501-2006" << format << QDateTime();
        QTest::newRow("no second dash") << "05-012006" << format << QDateTime();
        QTest::newRow("day not a number") << "aa-01-2006" << bad << QDateTime();
        QTest::newRow("year not a number") << "05-01-20x6" << bad << QDateTime();
        QTest::newRow("empty") << "" << format << QDateTime();
        // Anything after the year other than a full time, such as a stray letter or a time without
        // seconds, is a value error rather than a format error.
        QTest::newRow("junk after the year") << "05-01-2006x" << bad << QDateTime();
        QTest::newRow("seconds missing") << "05-01-2006 10:00" << bad << QDateTime();
    }
    void dateCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QDateTime, value);
        DateParts parts;
        // Results are carried as int in the rows, so both sides are cast before comparing.
        QCOMPARE(static_cast<int>(checkDate(text, &parts)), result);
        // Only Ok rows compare the parsed parts. On error, parts is left unchecked, and the row's
        // QDateTime is empty.
        if (result == static_cast<int>(DateCheck::Ok))
            QCOMPARE(parts.toDateTime(), value);
    }

    // parsePlainDate accepts year-first and day-first text, with or without a time. A date alone
    // leaves hasTime false. Impossible days and slash-separated text are refused.
    void plainDates()
    {
        DateParts parts;
        QVERIFY(parsePlainDate("2006-01-04 12:30:00", &parts));
        QCOMPARE(parts.toDateTime(), QDateTime(QDate(2006, 1, 4), QTime(12, 30)));
        QVERIFY(parsePlainDate("2006-01-04", &parts));
        QVERIFY(!parts.hasTime);
        QVERIFY(parsePlainDate("04-01-2006 12:30:00", &parts));
        QCOMPARE(parts.toDateTime(), QDateTime(QDate(2006, 1, 4), QTime(12, 30)));
        QVERIFY(!parsePlainDate("2006-02-30", &parts));
        QVERIFY(!parsePlainDate("1/4/2006", &parts));
    }

    // parseInteger trims surrounding blanks and checks against the range it is given, here that of
    // a 16-bit integer. It tells OutOfRange (40000 is over 32767) apart from NotANumber (a
    // fraction or empty text).
    void numbers()
    {
        qint64 v = 0;
        QCOMPARE(parseInteger("12", -32768, 32767, &v), NumberCheck::Ok);
        QCOMPARE(v, 12);
        QCOMPARE(parseInteger(" -7 ", -32768, 32767, &v), NumberCheck::Ok);
        QCOMPARE(v, -7);
        QCOMPARE(parseInteger("40000", -32768, 32767, &v), NumberCheck::OutOfRange);
        QCOMPARE(parseInteger("1.5", -32768, 32767, &v), NumberCheck::NotANumber);
        QCOMPARE(parseInteger("", -32768, 32767, &v), NumberCheck::NotANumber);
        double d = 0;
        // parseDecimal takes a point or a comma as the one decimal mark. Grouped thousands such as
        // 1.000.000 and a currency prefix are not numbers.
        QCOMPARE(parseDecimal("12500.5", &d), NumberCheck::Ok);
        QCOMPARE(d, 12500.5);
        QCOMPARE(parseDecimal("12500,5", &d), NumberCheck::Ok);
        QCOMPARE(d, 12500.5);
        QCOMPARE(parseDecimal("1.000.000", &d), NumberCheck::NotANumber);
        QCOMPARE(parseDecimal("Rp 5", &d), NumberCheck::NotANumber);
        // appendDecimal writes a whole value without a fraction and any other value with a point,
        // so 25000 and 30000.5 are joined here as "25000|30000.5".
        QByteArray out;
        appendDecimal(out, 25000);
        out += '|';
        appendDecimal(out, 30000.5);
        QCOMPARE(out, QByteArray("25000|30000.5"));
    }

    // Text is sent through the code page and back unchanged. ok turns false when a character has
    // no byte there, as with the CJK character.
    void windows1252()
    {
        bool ok = false;
        const QByteArray bytes = toWindows1252(QStringLiteral("€ é Ž"), &ok);
        QVERIFY(ok);
        QCOMPARE(bytes, QByteArray("\x80 \xe9 \x8e"));
        QCOMPARE(fromWindows1252(bytes), QStringLiteral("€ é Ž"));
        toWindows1252(QStringLiteral("中"), &ok);
        QVERIFY(!ok);
    }

    // Entries end with an ampersand. Text after the last one is dropped, so an unterminated name
    // gives nothing. Empty entries are skipped. The theater follows the .gbN ending: 1 to 4 here,
    // while .gb9 gives 0.
    void pictureList_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("theaters");
        QTest::newRow("four") << QByteArray("harian.gb1&harian.gb2&harian.gb3&harian.gb4&")
                              << QStringList{"harian.gb1", "harian.gb2", "harian.gb3", "harian.gb4"}
                              << QList<int>{1, 2, 3, 4};
        QTest::newRow("none") << QByteArray("===") << QStringList{} << QList<int>{};
        QTest::newRow("empty entry skipped")
            << QByteArray("a.gb1&&b.gb3&") << QStringList{"a.gb1", "b.gb3"} << QList<int>{1, 3};
        QTest::newRow("not a theater") << QByteArray("x.gb9&") << QStringList{"x.gb9"} << QList<int>{0};
        QTest::newRow("unterminated") << QByteArray("a.gb1") << QStringList{} << QList<int>{};
    }
    void pictureList()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, theaters);
        // Names and theaters are gathered in list order, so one QCOMPARE each checks the whole
        // parse, order included.
        const auto entries = parsePictureList(line);
        QStringList gotNames;
        QList<int> gotTheaters;
        for (const auto& e : entries) {
            gotNames << e.name;
            gotTheaters << e.theater;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotTheaters, theaters);
    }

    // Entries with a relative folder, a drive prefix or a backslash still parse, all three of
    // them, but none is marked bare.
    void pictureEntriesWithFoldersAreNotBare()
    {
        const auto entries = parsePictureList("../x.gb1&c:x.gb2&d\\x.gb3&");
        QCOMPARE(entries.size(), 3);
        for (const auto& e : entries)
            QVERIFY(!e.bare);
    }

    // baseName drops the folder (backslash or slash) and the extension. pictureEntry and
    // picturePath put .gbN where .dat was. The demonstration check passes Demo.DAT in any case but
    // not demo2.dat. groupsLine falls back to its third argument when both flags are false.
    void names()
    {
        QCOMPARE(baseName(QStringLiteral("D:\\arsip\\harian.dat")), QStringLiteral("harian"));
        QCOMPARE(pictureEntry(QStringLiteral("/arsip/harian.dat"), 3), QStringLiteral("harian.gb3"));
        QCOMPARE(picturePath(QStringLiteral("/arsip/harian.dat"), 3), QStringLiteral("/arsip/harian.gb3"));
        QVERIFY(isDemonstrationFile(QStringLiteral("/x/Demo.DAT")));
        QVERIFY(!isDemonstrationFile(QStringLiteral("/x/demo2.dat")));
        QCOMPARE(groupsLine(true, true, "h"), QByteArray("Konfigurasi|Transaksi"));
        QCOMPARE(groupsLine(false, true, "h"), QByteArray("Transaksi"));
        QCOMPARE(groupsLine(false, false, "h"), QByteArray("h"));
    }

    // A set's name either gives picture names that the list carries and the restore reads back as
    // written, or is refused naming its first character the list cannot carry.
    void setNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refused"); // the character as told, empty when the name is fine
        QTest::newRow("plain") << "/arsip/harian.dat"
                               << "";
        QTest::newRow("code page letters") << QStringLiteral("/arsip/café €uro ß.dat") << "";
        QTest::newRow("dots and blanks") << "/arsip/harian. minggu 1.dat"
                                         << "";
        // An ampersand ends picture list entries, so it is refused. The message gives the
        // character in quotes with its U+ code.
        QTest::newRow("ampersand") << "/arsip/harian&mingguan.dat"
                                   << "\"&\" (U+0026)";
        QTest::newRow("outside the code page")
            << QStringLiteral("/arsip/Ωmega.dat") << QStringLiteral("\"Ω\" (U+03A9)");
        // A character outside 16 bits is told as one character with its full code, U+1F600, not as
        // two halves.
        QTest::newRow("beyond 16 bits")
            << QStringLiteral("/arsip/a😀.dat") << QStringLiteral("\"😀\" (U+1F600)");
        // U+0081 is expected to pass, so below toWindows1252 must convert it with ok set, and the
        // list must give the name back unchanged.
        QTest::newRow("unassigned code page byte") << QStringLiteral("/arsip/a\u0081b.dat") << "";
        QTest::newRow("colon") << "/arsip/a:b.dat"
                               << "\":\" (U+003A)";
        // Control characters are told by their code only, without a quoted character.
        QTest::newRow("line feed") << "/arsip/a\nb.dat"
                                   << "(U+000A)";
        QTest::newRow("tab") << "/arsip/a\tb.dat"
                             << "(U+0009)";
        // When a name has two characters that are refused, only the first one in the name is told.
        QTest::newRow("first of two") << QStringLiteral("/arsip/Ω&.dat") << QStringLiteral("\"Ω\" (U+03A9)");
    }
    void setNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, refused);
        // For refused names, the test checks only that the message contains "Karakter " followed
        // by the expected text, not the whole message.
        const QString problem = setNameProblem(path);
        if (!refused.isEmpty()) {
            QVERIFY2(problem.contains(QStringLiteral("Karakter ") + refused), qPrintable(problem));
            return;
        }
        QCOMPARE(problem, QString());
        // An accepted name is checked for two generations. Four theater entries are converted to
        // the code page, each ended with an ampersand, and parsed back. Every entry must return as
        // written, with its theater, and marked bare.
        for (int generation = 1; generation <= 2; ++generation) {
            QByteArray line;
            for (int theater = 1; theater <= 4; ++theater) {
                bool ok = false;
                line += toWindows1252(pictureEntryOf(baseName(path), generation, theater), &ok) + '&';
                QVERIFY(ok);
            }
            const auto entries = parsePictureList(line);
            QCOMPARE(entries.size(), 4);
            for (int theater = 1; theater <= 4; ++theater) {
                const PictureListEntry& e = entries.at(theater - 1);
                QCOMPARE(e.name, pictureEntryOf(baseName(path), generation, theater));
                QCOMPARE(e.theater, theater);
                QVERIFY(e.bare);
            }
        }
    }

    // The picture names a set may remove as its own: never those of another set's name.
    void ownPictureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        // A set's own names are its base name, an optional numeric generation, then .gb1 to .gb4.
        // A fifth theater, other text before the ending, a longer base name or another extension
        // are not its own.
        QTest::newRow("plain") << "harian.gb1" << true;
        QTest::newRow("later generation") << "harian.12.gb4" << true;
        QTest::newRow("no theater 5") << "harian.gb5" << false;
        QTest::newRow("other set") << "harian2.gb1" << false;
        QTest::newRow("other set with a dot") << "harian.x.gb1" << false;
        QTest::newRow("set named harian.3") << "harian.3.x.gb1" << false;
        QTest::newRow("main file") << "harian.dat" << false;
        QTest::newRow("shorter name") << "harian.gb" << false;
    }
    void ownPictureNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(isOwnPictureName(QStringLiteral("harian"), name), own);
    }

    // Text with no extension gets .dat appended, even when empty. A .dat in any case is kept.
    // Anything else is refused with a selection covering what follows the last dot: for harian.txt
    // that is start 7, length 3.
    void extensionRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("no extension") << "harian" << int(ExtensionRule::Append) << "harian.dat" << 0 << 0;
        QTest::newRow("empty") << "" << int(ExtensionRule::Append) << ".dat" << 0 << 0;
        QTest::newRow("dat any case") << "x.DaT" << int(ExtensionRule::Keep) << "x.DaT" << 0 << 0;
        QTest::newRow("other extension")
            << "harian.txt" << int(ExtensionRule::Refuse) << "harian.txt" << 7 << 3;
        // The last dot here lies in the folder, so the selection crosses the separator:
        // /a.b/harian selects "b/harian", from index 3 for 8 characters.
        QTest::newRow("dotted folder")
            << "/a.b/harian" << int(ExtensionRule::Refuse) << "/a.b/harian" << 3 << 8;
        QTest::newRow("dotted folder, dat file")
            << "/a.b/h.dat" << int(ExtensionRule::Keep) << "/a.b/h.dat" << 0 << 0;
    }
    void extensionRule()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, after);
        QFETCH(int, start);
        QFETCH(int, length);
        const ExtensionRule rule = kr::backup::extensionRule(text);
        QCOMPARE(int(rule.result), result);
        QCOMPARE(rule.text, after);
        // The selection is compared only for refused text. Other rows carry zeros that are never
        // checked.
        if (rule.result == ExtensionRule::Refuse) {
            QCOMPARE(rule.selectionStart, start);
            QCOMPARE(rule.selectionLength, length);
        }
    }

    // A bare name has no folder, drive prefix or backslash. resolveBackupPath places such a name
    // in the application data folder.
    void bareNames()
    {
        QVERIFY(isBareName(QStringLiteral("harian.dat")));
        QVERIFY(!isBareName(QStringLiteral("/tmp/harian.dat")));
        QVERIFY(!isBareName(QStringLiteral("D:harian.dat")));
        QVERIFY(!isBareName(QStringLiteral("arsip\\harian.dat")));
        QCOMPARE(resolveBackupPath(QStringLiteral("harian.dat")),
                 QDir(applicationDataFolder()).filePath(QStringLiteral("harian.dat")));
    }

    void lineReader()
    {
        // CRLF and a lone LF both end a line, the empty line between them is kept, and the last
        // line is returned without any terminator.
        QByteArray data("one\r\ntwo\nthree\r\n\r\nlast");
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        int count = 0;
        QCOMPARE(allLines(&buffer, &count), (QStringList{"one", "two", "three", "", "last"}));
        QCOMPARE(count, 5);
    }

    // A file whose size says nothing (a special file system's): read in small pieces, lines that
    // span them come whole.
    void lineReaderWithoutSize()
    {
        // size() reports 0, so the reader cannot rely on the device's length and must read until
        // the data runs out.
        struct Sizeless : QBuffer {
            using QBuffer::QBuffer;
            qint64 size() const override { return 0; }
        };
        QByteArray data;
        QStringList written;
        for (int i = 0; i < 40; ++i) {
            // Line lengths vary as i*401 mod 9000. For i = 23 that is 9223 mod 9000 = 223 x's
            // after "23|", so long lines cross the small pieces the reader takes.
            const QByteArray line = QByteArray::number(i) + "|" + QByteArray(i * 401 % 9000, 'x');
            written << QString::fromLatin1(line);
            data += line + "\r\n";
        }
        Sizeless device(&data);
        device.open(QIODevice::ReadOnly);
        QCOMPARE(allLines(&device), written);
    }

    // Reading from memory: values of each form, the line of a fault.
    void readerConvertsAndTellsTheLine_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("dateError");
        QTest::newRow("good") << QByteArray("1|Film|25000|01-01-2006|15-01-2006|1|31-12-2005 10:00:00|1|")
                              << 0 << false;
        QTest::newRow("price not a number") << QByteArray("1|Film|murah||||||1|") << 13 << false;
        QTest::newRow("required title empty") << QByteArray("1||25000|||||1|") << 13 << false;
        QTest::newRow("theater out of range") << QByteArray("70000|Film|1|||||1|") << 6 << false;
        QTest::newRow("bad day") << QByteArray("1|Film|1|32-01-2006||||1|") << 13 << true;
        // The columns keep two digits after the point: a finer price would be rounded where stored.
        QTest::newRow("price finer than a cent") << QByteArray("1|Film|0.005|||||1|") << 6 << false;
        QTest::newRow("price 0.0000001") << QByteArray("1|Film|0.0000001|||||1|") << 6 << false;
        // Fifteen fields, more than the eight of the good row, are refused with number 9.
        QTest::newRow("too many fields") << QByteArray("1|").repeated(15) << 9 << false;
    }
    void readerConvertsAndTellsTheLine()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, number);
        QFETCH(bool, dateError);
        // The header, the row and the %%% end line make a complete file of three lines.
        QByteArray data = "^t_film\r\n" + row + "\r\n%%%\r\n";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        LineReader in(&buffer);
        struct Sink : RowSink {
            int rows = 0;
            std::vector<Value> last;
            void beginSection(const Section&, int) override {}
            void row(const Section&, const std::vector<Value>& v, const QByteArray&, int) override
            {
                ++rows;
                last = v;
            }
            void endSection() override {}
        } sink;
        // ^t_film rows need no pictures, so the loader returns empty bytes.
        const PictureLoader none = [](int, int) { return QByteArray(); };
        try {
            // readSections throws FileError at the first fault. A row meant to fail that reads
            // without throwing ends at QCOMPARE(number, 0) and fails there.
            readSections(in, true, false, none, sink, Progress());
            QCOMPARE(number, 0);
            QCOMPARE(sink.rows, 1);
            // Field 2 is the price, read as a decimal. Field 3 is a date without a time, giving
            // midnight.
            QCOMPARE(sink.last[2].decimal, 25000.0);
            QCOMPARE(sink.last[3].date.toDateTime(), QDateTime(QDate(2006, 1, 1), QTime(0, 0)));
        } catch (const FileError& e) {
            QCOMPARE(e.number(), number);
            QCOMPARE(e.line(), 2);
            QCOMPARE(e.isDateError(), dateError);
        }
    }

    void readerStopsAtAMissingEndLine()
    {
        // The section is never closed by %%%, so the reader runs out of lines inside it.
        QByteArray data = "^t_transaksi\r\n";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        LineReader in(&buffer);
        IgnoredRows sink;
        try {
            readSections(
                in, false, true, [](int, int) { return QByteArray(); }, sink, Progress());
            QFAIL("a file without its end line was read to the end");
        } catch (const FileError& e) {
            // Number 62 is what a file ending before its end line must give, rather than a normal
            // finish.
            QCOMPARE(e.number(), 62);
        }
    }

    // Sets whose rows a restore would lose without a word are refused where they are read, with the
    // line.
    void readerRefusesRowsThatWouldBeLost_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("description");
        // One valid ^t_ref row is added to most cases, so each fails only on its own fault. The
        // "no preferences row" case leaves it out on purpose.
        const QByteArray ref("^t_ref\r\n1|2|8|3|30|15|10.0.0.1||||||\r\n");
        QTest::newRow("section twice")
            << "^t_film\r\n1|A|1|||||1|\r\n^t_film\r\n" + ref
            << "Invalid procedure call or argument: bagian ^t_film ada dua kali (baris 3)";
        QTest::newRow("empty section twice")
            << ref + "^t_user\r\n^t_user\r\n"
            << "Invalid procedure call or argument: bagian ^t_user ada dua kali (baris 4)";
        // A second ^t_ref row is refused on the line it stands on.
        QTest::newRow("second preferences row")
            << ref + "1|2|8|3|30|15|10.0.0.2||||||\r\n"
            << "Invalid procedure call or argument: t_ref berisi lebih dari satu baris (baris 3)";
        QTest::newRow("no preferences row")
            << QByteArray("^t_film\r\n^t_ref\r\n^t_seat\r\n")
            << "Invalid use of Null: bagian ^t_ref tidak berisi baris (baris 2)";
        // A second row for theater 2 is refused, and the message names the line of the first.
        QTest::newRow("two rows for one theater")
            << "^t_studio\r\n2|d.bmp|10:00|||||||||||\r\n2|e.bmp|11:00|||||||||||\r\n" + ref
            << "Invalid procedure call or argument: studio 2 sudah ada di baris 2 (baris 3)";
    }
    void readerRefusesRowsThatWouldBeLost()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, description);
        QByteArray data = lines + "%%%\r\n";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        LineReader in(&buffer);
        IgnoredRows sink;
        try {
            // The loader returns non-empty bytes for any picture asked, so rows are refused for
            // their own fault and not for a picture.
            readSections(
                in, true, false, [](int, int) { return QByteArray("BM"); }, sink, Progress());
            QFAIL("a set that loses rows was read to its end");
        } catch (const FileError& e) {
            QCOMPARE(e.description(), description);
        }
    }

    // The picture files of a set as the load reads them: a picture is refused by its size, in its
    // column's words, before it is read; one at the limit is read whole. (Sparse files.)
    void pictureFilesAreReadUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("refusal"); // empty: read whole
        using kr::columns::PictureLimit;
        // The messages give the limit as 67108864 bytes (64 MB). Sizes over it are refused naming
        // their byte count, and an empty file gets its own message.
        QTest::newRow("one byte") << qint64(1) << QString();
        QTest::newRow("at the limit") << PictureLimit << QString();
        QTest::newRow("one byte over the limit")
            << PictureLimit + 1
            << "Kolom t_studio.gambar: gambar 67108865 byte lebih besar dari batas 67108864 byte (64 MB)";
        QTest::newRow("four times the limit")
            << 4 * PictureLimit
            << "Kolom t_studio.gambar: gambar 268435456 byte lebih besar dari batas 67108864 byte (64 MB)";
        QTest::newRow("empty") << qint64(0) << "Kolom t_studio.gambar kosong";
    }
    void pictureFilesAreReadUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        // A sparse file of the wanted size is made: one 'G' byte is written, then the file is
        // resized, so large sizes take little disk. Size 0 writes nothing.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("s.gb2"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (size > 0)
                QVERIFY(file.write("GIF89a", 1) == 1);
        }
        QVERIFY(QFile::resize(path, size));
        std::array<QString, 5> pictures;
        pictures[2] = path;
        const PictureSource source = pictureFiles(pictures);
        // size() reports the file's real size even past the limit. Only bytes() refuses.
        QCOMPARE(source.size(2, 7), size);
        try {
            const QByteArray bytes = source.bytes(2, 7);
            QVERIFY2(refusal.isEmpty(), "a picture the column cannot hold was read");
            QCOMPARE(bytes.size(), size);
            // The first byte is the 'G' written above, showing that the data came from the file.
            QCOMPARE(bytes.at(0), 'G');
        } catch (const FileError& e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.description()));
            QVERIFY2(e.description().contains(refusal + QStringLiteral(" (baris 7)")),
                     qPrintable(e.description()));
            QCOMPARE(e.line(), 7);
        }
    }

    void unknownSectionsAreSkipped()
    {
        // ^t_studio_x is not a known section, and its row is passed over with it. ^t_seat after it
        // reads normally.
        QByteArray data = "^t_studio_x\r\n1|2|\r\n^t_seat\r\n1|1|1|1|2|2|A1|1||\r\n%%%\r\n";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        LineReader in(&buffer);
        struct Sink : RowSink {
            QStringList seen;
            void beginSection(const Section& s, int) override { seen << s.table; }
            void row(const Section& s, const std::vector<Value>&, const QByteArray&, int) override
            {
                seen << s.table + QStringLiteral(" row");
            }
            void endSection() override {}
        } sink;
        QStringList captions;
        Progress progress;
        // caption is called once for each section read, the skipped unknown one included, while
        // the sink never sees that section.
        progress.caption = [&captions](const QString& c) { captions << c; };
        readSections(
            in, true, false, [](int, int) { return QByteArray(); }, sink, progress);
        QCOMPARE(sink.seen, (QStringList{"t_seat", "t_seat row"}));
        QCOMPARE(captions, (QStringList{"Restoring t_studio_x...", "Restoring t_seat..."}));
    }
};

KR_TEST_MAIN(TestBackupFormat)
#include "tst_backupformat.moc"
