// The description of every column: kinds, ranges, widths, required columns and the characters the
// backup format carries, and the verdicts on values at and beyond each edge.
#include "backup/backupformat.h"
#include "core/columns.h"
#include "core/schema.h"

#include <QRegularExpression>
#include <QtTest>

using namespace kr;
using columns::Problem;

// Checks the column descriptions in kr::columns against three other sources: the SQLite table
// definitions from schema::definitions, the sections that backup::sections lists, and a table of
// sample values with the Problem each must get. Every sample goes through both verdict(), which
// returns a Verdict, and check(), which returns an optional message, so the two must agree on
// every row. errorNumber(), the message texts and checkBinary() are compared with fixed expected
// values. The Windows-1252 helpers are tried on all 256 bytes. Problem is declared as a metatype
// so QtTest can carry it as a data column.
Q_DECLARE_METATYPE(columns::Problem)

class TstColumns : public QObject
{
    Q_OBJECT

private slots:
    void everyTableColumnDescribed();
    void backupSectionsUseDescriptions();
    void findUnknown();
    // QtTest pairs verdicts_data with verdicts by the _data suffix and runs verdicts once for each
    // row added there.
    void verdicts_data();
    void verdicts();
    void messageNamesTableColumnAndValue();
    void windows1252RoundTrip();
};

// Every column of the delivered table definitions has a description of the matching kind and width,
// and nothing else is described.
void TstColumns::everyTableColumnDescribed()
{
    // Counts every column line that matched, so the total can be compared at the end with the
    // number of descriptions; a description with no column in the definitions makes the two counts
    // differ.
    int defined = 0;
    // Statements that are not CREATE TABLE statements fail this match and are skipped at the
    // continue below.
    const QRegularExpression create(QStringLiteral("CREATE TABLE (\\w+)"));
    // Captures the column name, the type, and an optional width and scale. For example, a line
    // such as "  judul VARCHAR(50)," gives judul, VARCHAR, 50 and an empty fourth capture, and "
    // x NUMERIC(15,2)" gives x, NUMERIC, 15 and 2.
    const QRegularExpression line(QStringLiteral("^\\s*(\\w+)\\s+(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?"));
    for (const QString& statement : schema::definitions(Engine::Sqlite)) {
        const auto table = create.match(statement);
        if (!table.hasMatch())
            continue;
        const QString name = table.captured(1);
        // Parsing starts after the first opening parenthesis, so the "CREATE TABLE name (" header
        // is not read as a column. Each column must then sit on its own line, because the body is
        // split at line feeds.
        const QString body = statement.mid(statement.indexOf(QLatin1Char('(')) + 1);
        for (const QString& part : body.split(QLatin1Char('\n'))) {
            const auto m = line.match(part);
            // Lines that do not begin with two words, such as a closing parenthesis, are skipped
            // without being counted.
            if (!m.hasMatch())
                continue;
            const QString column = m.captured(1);
            // Upper-casing lets definitions that spell the type in lower case reach the same
            // branch.
            const QString type = m.captured(2).toUpper();
            const columns::Description* d = columns::find(name, column);
            // The failure text names the table and column that has no description.
            QVERIFY2(d, qPrintable(name + QLatin1Char('.') + column));
            ++defined;
            if (type == QLatin1String("SMALLINT") || type == QLatin1String("INTEGER")) {
                QCOMPARE(d->kind, columns::Kind::Integer);
                // A description may be narrower than its SQL type (for example, t_studio.std
                // allows only 1 to 4) but may never reach outside it: SMALLINT is -32768 to 32767
                // and INTEGER is the signed 32-bit range.
                QVERIFY(d->minimum >= (type == QLatin1String("SMALLINT") ? -32768 : -2147483648LL));
                QVERIFY(d->maximum <= (type == QLatin1String("SMALLINT") ? 32767 : 2147483647LL));
            } else if (type == QLatin1String("VARCHAR")) {
                QCOMPARE(d->kind, columns::Kind::Text);
                // The text width must equal the declared VARCHAR length exactly, so widening a
                // column in the definitions also requires widening its description.
                QCOMPARE(d->width, m.captured(3).toInt());
            } else if (type == QLatin1String("NUMERIC")) {
                QCOMPARE(d->kind, columns::Kind::Decimal);
                // Only the number after the comma is compared, against the description's scale;
                // the precision before it is not compared here.
                QCOMPARE(d->scale, m.captured(4).toInt());
            } else if (type == QLatin1String("TIMESTAMP")) {
                QCOMPARE(d->kind, columns::Kind::DateTime);
            } else if (type == QLatin1String("DATE")) {
                QCOMPARE(d->kind, columns::Kind::Date);
            } else {
                // Any other type must be LONGVARBINARY, so a new SQL type in the definitions fails
                // here until it gets its own branch.
                QCOMPARE(type, QStringLiteral("LONGVARBINARY"));
                QCOMPARE(d->kind, columns::Kind::Binary);
            }
        }
    }
    // Together with the lookup above, equal counts mean that each description matches a defined
    // column. A column that appears twice in the definitions would make the count too large.
    QCOMPARE(defined, static_cast<int>(columns::all().size()));
    // Pins t_studio at exactly 15 described columns.
    QCOMPARE(columns::ofTable(QStringLiteral("t_studio")).size(), size_t(15));
}

// The backup's sections take whether a field is required from the descriptions, and carry every
// described column except the login and printer columns.
void TstColumns::backupSectionsUseDescriptions()
{
    // Counts the columns across all sections so the total can be compared with the number of
    // carried descriptions.
    int carried = 0;
    for (const backup::Section& section : backup::sections()) {
        for (const backup::Column& column : section.columns) {
            QVERIFY(column.description);
            QCOMPARE(column.description->table, section.table);
            QCOMPARE(column.description->name, column.name);
            QCOMPARE(column.required, column.description->required);
            // Every column in a section must come from a carried description, so printer and login
            // columns, which are marked not carried, must never show up in a section.
            QVERIFY(column.description->carried);
            ++carried;
        }
    }
    int described = 0;
    for (const columns::Description& d : columns::all())
        described += d.carried ? 1 : 0;
    // Because each section column is checked above as carried, equal counts mean each carried
    // description appears in some section. A column listed in two sections would push the count
    // too high.
    QCOMPARE(carried, described);
}

// find returns null for an unknown column or an unknown table. verdict still answers for an
// unknown column, with NotValid and a message that names table.column.
void TstColumns::findUnknown()
{
    QVERIFY(!columns::find(QStringLiteral("t_film"), QStringLiteral("nope")));
    QVERIFY(!columns::find(QStringLiteral("t_nope"), QStringLiteral("std")));
    QVERIFY(columns::find(QStringLiteral("t_film"), QStringLiteral("judul")));
    const auto v = columns::verdict(QStringLiteral("t_film"), QStringLiteral("nope"), 1);
    QCOMPARE(v.problem, Problem::NotValid);
    QVERIFY(v.message.contains(QStringLiteral("t_film.nope")));
}

void TstColumns::verdicts_data()
{
    // Each row holds a table, a column, a value and the expected Problem. The value is a QVariant
    // so one data column can carry integers, doubles, strings, dates and byte arrays.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Problem>("problem");

    const QString film = QStringLiteral("t_film"), seat = QStringLiteral("t_seat"),
                  studio = QStringLiteral("t_studio"), user = QStringLiteral("t_user"),
                  jurtrn = QStringLiteral("t_jurtrn"), ref = QStringLiteral("t_ref");
    // Helper that keeps each row on one line and turns the column name from a C string into a
    // QString.
    const auto row = [](const char* name, const QString& t, const char* c, const QVariant& v, Problem p) {
        QTest::newRow(name) << t << QString::fromLatin1(c) << v << p;
    };
    // 16-bit integers
    row("int16 max", seat, "x1", 32767, Problem::None);
    row("int16 min", seat, "x1", -32768, Problem::None);
    // 32768 is one past the 16-bit maximum.
    row("int16 over", seat, "x1", 32768, Problem::OutOfRange);
    row("int16 seat 70000", seat, "x2", 70000, Problem::OutOfRange);
    row("int16 under", seat, "y1", -32769, Problem::OutOfRange);
    // Digits given as text pass as an integer, but one stray letter makes the value NotValid.
    row("int16 text digits", seat, "y2", QStringLiteral("120"), Problem::None);
    row("int16 not a number", seat, "y2", QStringLiteral("12a"), Problem::NotValid);
    // A fractional double in an integer column is NotValid, not rounded.
    row("int16 fraction", film, "status", 1.5, Problem::NotValid);
    // A null value passes in an optional column and is Missing in a required one.
    row("int16 null optional", film, "status", QVariant(), Problem::None);
    row("int16 null required", film, "nofilm", QVariant(), Problem::Missing);
    // The theater number names the picture file: 1 to 4.
    row("theater 1", studio, "std", 1, Problem::None);
    row("theater 4", studio, "std", 4, Problem::None);
    row("theater 0", studio, "std", 0, Problem::OutOfRange);
    row("theater 5", studio, "std", 5, Problem::OutOfRange);
    // The 32-bit show number of a theater
    row("int32 max", studio, "nofilm", 2147483647LL, Problem::None);
    // 2147483648 is one past the 32-bit maximum. The LL suffix keeps it a 64-bit value, so it
    // reaches verdict unchanged.
    row("int32 over", studio, "nofilm", 2147483648LL, Problem::OutOfRange);
    // Decimals
    row("money", film, "tiket", 25000.5, Problem::None);
    row("money zero", jurtrn, "jumlah", 0.0, Problem::None);
    // 9999999999999.99 has 13 digits before the point and two after; both signs pass. 1e13, the
    // first value with 14 integer digits, is out of range.
    row("money limit", film, "tiket", 9999999999999.99, Problem::None);
    row("money negative limit", film, "tiket", -9999999999999.99, Problem::None);
    row("money over", film, "tiket", 1e13, Problem::OutOfRange);
    row("money huge", film, "tiket", 1e300, Problem::OutOfRange);
    // Infinity and NaN count as OutOfRange, not as NotValid.
    row("money infinite", film, "tiket", std::numeric_limits<double>::infinity(), Problem::OutOfRange);
    row("money not a number", film, "tiket", std::numeric_limits<double>::quiet_NaN(), Problem::OutOfRange);
    // The columns keep two digits after the point: a finer value would be rounded where it is stored.
    row("money two decimals", film, "tiket", 12500.25, Problem::None);
    row("money one decimal", jurtrn, "jumlah", 0.3, Problem::None);
    // 0.005 needs a third decimal, so it is refused.
    row("money three decimals", film, "tiket", 0.005, Problem::OutOfRange);
    row("money 0.0000001", film, "tiket", 0.0000001, Problem::OutOfRange);
    // 0.3 passes although its double is not exact. 0.1 + 0.2 gives a double one step away from it
    // and is refused. The check therefore tells apart the nearest double of a two-decimal number
    // from any other double.
    row("money sum of binary fractions", film, "tiket", 0.1 + 0.2, Problem::OutOfRange);
    // Even values this close to zero are refused rather than treated as zero.
    row("money fine", film, "tiket", 1e-30, Problem::OutOfRange);
    row("money too fine", film, "tiket", 1e-50, Problem::OutOfRange);
    row("money text", film, "tiket", QStringLiteral("abc"), Problem::NotValid);
    row("money null required", film, "tiket", QVariant(), Problem::Missing);
    // Dates
    row("date first", film, "dari_tgl", QDate(1601, 1, 1), Problem::None);
    row("date before 1601", film, "dari_tgl", QDate(1600, 12, 31), Problem::OutOfRange);
    row("date last", film, "sampai_tgl", QDate(9999, 12, 31), Problem::None);
    row("date after 9999", film, "sampai_tgl", QDate(10000, 1, 1), Problem::OutOfRange);
    row("stamp before 1601", film, "chg_dt", QDateTime(QDate(1500, 6, 1), QTime(10, 0)), Problem::OutOfRange);
    row("stamp", film, "chg_dt", QDateTime(QDate(2006, 1, 5), QTime(23, 59, 59)), Problem::None);
    // A null variant of type QDate counts as null, so it passes in the optional column.
    row("date null optional", film, "dari_tgl", QVariant(QMetaType(QMetaType::QDate)), Problem::None);
    // An invalid QDate in a required column is Missing, the same as null.
    row("date invalid required", jurtrn, "tgl", QDate(), Problem::Missing);
    // A date given as text is NotValid; it is not parsed.
    row("date as text", jurtrn, "tgl", QStringLiteral("2024-01-01"), Problem::NotValid);
    // Texts: width, required, trimmed, characters
    row("title 50", film, "judul", QString(50, QLatin1Char('x')), Problem::None);
    row("title 51", film, "judul", QString(51, QLatin1Char('x')), Problem::TooLong);
    // Blanks are trimmed before the required check, so all blanks is Missing in judul and passes
    // in the optional pc2.
    row("title blanks", film, "judul", QStringLiteral("   "), Problem::Missing);
    row("title empty", film, "judul", QString(), Problem::Missing);
    row("optional blanks", ref, "pc2", QStringLiteral("  "), Problem::None);
    // The bar, a lone CR, LF and NUL are refused, while a tab in the next rows passes.
    row("title bar", film, "judul", QStringLiteral("A|B"), Problem::Character);
    row("title lone CR", film, "judul", QStringLiteral("A\rB"), Problem::Character);
    row("title LF", film, "judul", QStringLiteral("A\nB"), Problem::Character);
    row("title NUL", film, "judul", QString::fromUtf16(u"A\0B", 3), Problem::Character);
    // The euro sign and e acute both have a Windows-1252 byte; U+0416 has none, so it is refused
    // as a Character.
    row("title euro and e acute", film, "judul", QString::fromUtf16(u"\u20AC \u00E9"), Problem::None);
    row("title outside 1252", film, "judul", QString::fromUtf16(u"\u0416"), Problem::Character);
    row("title tab", film, "judul", QStringLiteral("A\tB"), Problem::None);
    // Unlike judul, the required opr column accepts blanks; only an empty string is Missing there.
    row("opr stored blanks", jurtrn, "opr", QStringLiteral("  "), Problem::None);
    row("opr empty", jurtrn, "opr", QString(), Problem::Missing);
    // Columns the backup does not carry keep only their width.
    row("printer bar", ref, "prt1", QStringLiteral("a|b"), Problem::None);
    row("printer too long", ref, "prt1", QString(256, QLatin1Char('p')), Problem::TooLong);
    row("operator id 10", user, "uid", QStringLiteral("abcdefghij"), Problem::None);
    row("operator id 11", user, "uid", QStringLiteral("abcdefghijk"), Problem::TooLong);
    // Pictures
    row("picture", studio, "gambar", QByteArray("BM"), Problem::None);
    row("picture empty", studio, "gambar", QByteArray(""), Problem::Missing);
    row("picture null", studio, "gambar", QVariant(QMetaType(QMetaType::QByteArray)), Problem::Missing);
}

// Checks that the two entry points agree. A Verdict converts to true exactly when there is a
// problem, and its message is empty exactly when there is none. check returns a message only for a
// problem; the message starts with "Kolom table.column" and stays under 200 characters.
void TstColumns::verdicts()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(Problem, problem);
    const columns::Verdict v = columns::verdict(table, column, value);
    QCOMPARE(v.problem, problem);
    QCOMPARE(bool(v), problem != Problem::None);
    QCOMPARE(v.message.isEmpty(), problem == Problem::None);
    const auto message = columns::check(table, column, value);
    QCOMPARE(message.has_value(), problem != Problem::None);
    if (message) {
        QVERIFY2(message->startsWith(QStringLiteral("Kolom ") + table + QLatin1Char('.') + column),
                 qPrintable(*message));
        QVERIFY(message->size() < 200);
    }
}

// Pins the exact message texts. A long value is cut short and ends with "...", a CR appears as \r,
// and dates are written dd-MM-yyyy.
void TstColumns::messageNamesTableColumnAndValue()
{
    QCOMPARE(
        *columns::check(QStringLiteral("t_film"), QStringLiteral("judul"), QString(51, QLatin1Char('x'))),
        QStringLiteral(
            "Kolom t_film.judul: teks \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" lebih panjang "
            "dari 50 karakter"));
    QCOMPARE(*columns::check(QStringLiteral("t_seat"), QStringLiteral("x1"), 70000),
             QStringLiteral("Kolom t_seat.x1: nilai 70000 di luar batas -32768 sampai 32767"));
    QCOMPARE(
        *columns::check(QStringLiteral("t_film"), QStringLiteral("judul"), QStringLiteral("A\rB")),
        QStringLiteral("Kolom t_film.judul: teks \"A\\rB\" berisi \"|\", CR, LF atau NUL yang tidak dapat "
                       "dibackup"));
    QCOMPARE(*columns::check(QStringLiteral("t_film"), QStringLiteral("dari_tgl"), QDate(1500, 1, 2)),
             QStringLiteral(
                 "Kolom t_film.dari_tgl: tanggal 02-01-1500 di luar batas 01-01-1601 sampai 31-12-9999"));
    QCOMPARE(*columns::check(QStringLiteral("t_film"), QStringLiteral("judul"), QStringLiteral(" ")),
             QStringLiteral("Kolom t_film.judul kosong"));
    // errorNumber follows the problem: OutOfRange gives 6, Missing on an empty judul gives 94, and
    // a Character in judul gives 5.
    QCOMPARE(columns::verdict(QStringLiteral("t_seat"), QStringLiteral("x1"), 70000).errorNumber(), 6);
    QCOMPARE(columns::verdict(QStringLiteral("t_film"), QStringLiteral("judul"), QString()).errorNumber(),
             94);
    QCOMPARE(columns::verdict(QStringLiteral("t_film"), QStringLiteral("judul"), QStringLiteral("|"))
                 .errorNumber(),
             5);
    // A 64 MiB picture passes; one byte more does not.
    const auto* picture = columns::find(QStringLiteral("t_studio"), QStringLiteral("gambar"));
    // checkBinary takes only a byte count, so the limit can be tested without building a 64 MiB
    // array.
    QVERIFY(!columns::checkBinary(*picture, columns::PictureLimit));
    const auto big = columns::checkBinary(*picture, columns::PictureLimit + 1);
    QCOMPARE(big.problem, Problem::TooLong);
    QVERIFY(big.message.contains(QStringLiteral("64 MB")));
}

// Every byte reads as a character that writes back as the same byte.
void TstColumns::windows1252RoundTrip()
{
    // Every byte must map to a character that maps back to the same byte, with no exceptions among
    // the 256 bytes.
    for (int b = 0; b < 256; ++b) {
        const char16_t c = columns::windows1252Char(static_cast<unsigned char>(b));
        QCOMPARE(columns::windows1252Byte(c), b);
        // carriesCharacter is false for exactly four bytes: the bar, CR, LF and NUL.
        QCOMPARE(columns::carriesCharacter(c), b != '|' && b != '\r' && b != '\n' && b != 0);
    }
    // A character with no Windows-1252 byte gives -1.
    QCOMPARE(columns::windows1252Byte(u'\u0416'), -1);
}

// A GUI-less main is enough, because these tests create no widgets.
QTEST_GUILESS_MAIN(TstColumns)
#include "tst_columns.moc"
