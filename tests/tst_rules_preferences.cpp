// The rules of the preferences window: the sales computers' addresses, the limit numbers, the
// stored colours and the table of seat colours.
#include "testenv.h"

#include "core/seatcolours.h"
#include "masterdata/preferencecheck.h"

using namespace kr;

// Data-driven tests of the preference checks and the seat colour table. Each *_data slot fills
// rows that the slot of the same name reads by column name, so the column names and types must
// match the QFETCH lines.
class TestRulesPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the accepted address shape: exactly four dot-separated parts of digits only.
    // The first part is 1 to 223, the middle parts 0 to 255 and the last part 1 to 254. Leading
    // zeros are accepted, while blanks, signs, letters, empty parts and a trailing dot are
    // rejected.
    void tesipRanges_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("private network") << "192.168.1.10" << true;
        QTest::newRow("last 254") << "10.0.0.254" << true;
        QTest::newRow("first 1, middle 0") << "1.0.0.0" << true;
        QTest::newRow("first 223, middle 255") << "223.255.255.1" << true;
        QTest::newRow("leading zeros") << "010.001.002.003" << true;
        QTest::newRow("first 224") << "224.1.1.1" << false;
        QTest::newRow("first 0") << "0.1.1.1" << false;
        QTest::newRow("last 255") << "192.168.1.255" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("empty part") << "192.168..1" << false;
        QTest::newRow("middle 256") << "192.256.1.1" << false;
        QTest::newRow("third 256") << "192.168.256.1" << false;
        QTest::newRow("five parts") << "192.168.1.1.1" << false;
        QTest::newRow("trailing dot") << "192.168.1." << false;
        QTest::newRow("letters") << "192.168.a.1" << false;
        QTest::newRow("sign") << "192.+1.1.1" << false;
        QTest::newRow("decimal last") << "192.168.1.1.5" << false;
        QTest::newRow("blank inside") << "192. 168.1.1" << false;
        // An eleven-digit first part must be rejected, not wrapped by overflow into the allowed
        // range.
        QTest::newRow("huge first") << "99999999999.1.1.1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no dot") << "19216811" << false;
    }

    // Only the boolean result of tesip is checked, and it takes the address text alone.
    void tesipRanges()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(tesip(address), valid);
    }

    // The value column is compared only when numeric is true, so the 0 on rejected rows is never
    // checked.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "12" << true << 12;
        // Blanks around the number are accepted but blanks inside are not, and a leading minus or
        // plus sign is allowed.
        QTest::newRow("blanks around") << " 7 " << true << 7;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("plus") << "+3" << true << 3;
        // The range is that of qint16: 32767 passes, and 32768 is rejected rather than wrapped to
        // -32768.
        QTest::newRow("largest 16 bit") << "32767" << true << 32767;
        QTest::newRow("beyond 16 bit") << "32768" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("exponent") << "1e2" << false << 0;
        QTest::newRow("letters") << "ab" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
    }

    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(int, value);
        // n starts at 0, but rejected rows skip the comparison, so the test does not fix what
        // toWholeNumber leaves in n on failure.
        qint16 n = 0;
        QCOMPARE(toWholeNumber(text, &n), numeric);
        if (numeric)
            QCOMPARE(int(n), value);
    }

    // A stored colour sets its option only when it is in the table.
    void storedColours_data()
    {
        QTest::addColumn<int>("stored"); // -99: Null
        QTest::addColumn<int>("option");
        // Indices 0 to 17 give the option of the same number. Anything past the table, a negative
        // index or no stored value gives -1.
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 17 << 17;
        QTest::newRow("beyond the table") << 18 << -1;
        QTest::newRow("negative") << -1 << -1;
        QTest::newRow("Null") << -99 << -1;
    }
    void storedColours()
    {
        QFETCH(int, stored);
        QFETCH(int, option);
        // The -99 in the data column becomes an empty optional, so the Null row calls
        // storedColourOption with no value at all.
        const std::optional<qint16> value =
            stored == -99 ? std::nullopt : std::optional<qint16>(static_cast<qint16>(stored));
        QCOMPARE(storedColourOption(value), option);
    }

    // The table of seat colours: t_ref stores the index, the sales stations show the colour.
    void seatColourTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("colour");
        // Each row ties an index to its key and colour. The key for index 2 is "black" while its
        // colour is #004040, and both are checked as given.
        QTest::newRow("0") << 0 << "yellow" << QColor("#FFFF00");
        QTest::newRow("1") << 1 << "red" << QColor("#FF0000");
        QTest::newRow("2") << 2 << "black" << QColor("#004040");
        QTest::newRow("3") << 3 << "blue1" << QColor("#00FFFF");
        QTest::newRow("4") << 4 << "blue2" << QColor("#0000FF");
        QTest::newRow("5") << 5 << "blue3" << QColor("#0080FF");
        QTest::newRow("6") << 6 << "blue4" << QColor("#000080");
        QTest::newRow("7") << 7 << "brown" << QColor("#804000");
        QTest::newRow("8") << 8 << "green" << QColor("#00FF00");
        QTest::newRow("9") << 9 << "green1" << QColor("#008000");
        QTest::newRow("10") << 10 << "green2" << QColor("#00FF80");
        QTest::newRow("11") << 11 << "green3" << QColor("#008080");
        QTest::newRow("12") << 12 << "green4" << QColor("#808000");
        QTest::newRow("13") << 13 << "orange" << QColor("#FF8040");
        QTest::newRow("14") << 14 << "pink" << QColor("#FF00FF");
        QTest::newRow("15") << 15 << "red1" << QColor("#FF0080");
        QTest::newRow("16") << 16 << "violet" << QColor("#8080FF");
        QTest::newRow("17") << 17 << "violet1" << QColor("#800080");
    }
    void seatColourTable()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QColor, colour);
        // Both lookups are checked for every index, so the key order and the colour order must
        // stay in step.
        QCOMPARE(seatColourKey(index), key);
        QCOMPARE(seatColour(index), colour);
    }

    // Checks the table's edges: 18 entries, an invalid QColor for 18 and -1, and an empty key just
    // past the end.
    void seatColourTableEnds()
    {
        QCOMPARE(SeatColourCount, 18);
        QCOMPARE(seatColour(2).name(), QStringLiteral("#004040"));
        QVERIFY(!seatColour(18).isValid());
        QVERIFY(!seatColour(-1).isValid());
        QVERIFY(seatColourKey(18).isEmpty());
    }
};

KR_TEST_MAIN(TestRulesPreferences)
#include "tst_rules_preferences.moc"
