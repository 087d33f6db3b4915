// The rules of the administration windows that need no window: sales computer addresses, the limit
// numbers, the theater set of an operator, the stale-login rule and the seat colour table.
#include "testenv.h"

#include "core/seatcolours.h"
#include "masterdata/f_listusr.h"
#include "masterdata/f_refer.h"
#include "masterdata/f_user.h"

using namespace kr;

// Table-driven checks of free functions from the administration headers; no window is built, so
// each slot runs only the function under test.
class TestMasterdataRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row is an address string and whether tesip accepts it. The accepted rows show the
    // bounds: first part from 1 to 223, last part up to 254, middle parts from 0 to 255, and
    // zero-padded parts read as plain numbers. The refused rows cover wrong part counts, empty
    // parts, signs, blanks, letters, a first part too long for any number and the empty string.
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
        QTest::newRow("huge first") << "99999999999.1.1.1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no dot") << "19216811" << false;
    }
    void tesipRanges()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        // tesip gets the text exactly as it stands in the row; nothing is trimmed here.
        QCOMPARE(tesip(address), valid);
    }

    // Rows give the text, whether toWholeNumber takes it, and the value it must write. The limit
    // rows pin a signed 16-bit range: 32767 passes and 32768 is refused. Blanks around the digits
    // and a leading plus are allowed, while a point, an exponent or a blank between digits makes
    // the text refused.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "12" << true << 12;
        QTest::newRow("blanks around") << " 7 " << true << 7;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("plus") << "+3" << true << 3;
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
        // n starts at 0 so that a refused text leaves a known value; the value is compared only
        // when the text is accepted.
        qint16 n = 0;
        QCOMPARE(toWholeNumber(text, &n), numeric);
        if (numeric)
            QCOMPARE(int(n), value);
    }

    // Each number is checked twice: as its binary digits from ToBinaryString, and as the four
    // theater flags theatersOf takes from it, written theater 1 first. For 5 the digits are 0101;
    // read from the right, theaters 1 and 3 are ticked, which gives 1010.
    void binaryDigits_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("theaters"); // ticked theaters 1 to 4 as "1010"
        QTest::newRow("0") << qint64(0) << "0000"
                           << "0000";
        QTest::newRow("1") << qint64(1) << "0001"
                           << "1000";
        QTest::newRow("5") << qint64(5) << "0101"
                           << "1010";
        QTest::newRow("8") << qint64(8) << "1000"
                           << "0001";
        QTest::newRow("15") << qint64(15) << "1111"
                            << "1111";
        // Five digits: the first four decide, the first of them for theater 4.
        QTest::newRow("16") << qint64(16) << "10000"
                            << "0001";
        // Worked: 21 gives 10101; its first four digits 1010 tick theaters 4 and 2, so the flags
        // from theater 1 read 0101 and the fifth digit plays no part.
        QTest::newRow("21") << qint64(21) << "10101"
                            << "0101";
    }
    void binaryDigits()
    {
        QFETCH(qint64, number);
        QFETCH(QString, digits);
        QFETCH(QString, theaters);
        QCOMPARE(ToBinaryString(number), digits);
        // theatersOf returns a fixed array of four, so a number above 15 can never tick more than
        // four theaters.
        const std::array<bool, 4> ticked = theatersOf(number);
        QString seen;
        for (bool t : ticked)
            seen += t ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(seen, theaters);
    }

    // PadZeros fills on the left up to four characters, turns an empty string into 0000 and leaves
    // longer strings untouched.
    void padZeros()
    {
        QCOMPARE(PadZeros(QString()), QStringLiteral("0000"));
        QCOMPARE(PadZeros(QStringLiteral("11")), QStringLiteral("0011"));
        QCOMPARE(PadZeros(QStringLiteral("1010")), QStringLiteral("1010"));
        QCOMPARE(PadZeros(QStringLiteral("110011")), QStringLiteral("110011"));
    }

    // theaterSum weighs theaters 1 to 4 as 1, 2, 4 and 8, so theaters 1 and 3 give 1 + 4 = 5. The
    // loop checks that it undoes theatersOf for every value from 0 to 15.
    void theaterSums()
    {
        QCOMPARE(theaterSum({true, false, true, false}), 5);
        QCOMPARE(theaterSum({false, false, false, true}), 8);
        QCOMPARE(theaterSum({true, true, true, true}), 15);
        QCOMPARE(theaterSum({false, false, false, false}), 0);
        for (int n = 0; n < 16; ++n)
            QCOMPARE(theaterSum(theatersOf(n)), n);
    }

    // A heartbeat counts as alive when it lies within 30 seconds of now on either side; 31 seconds
    // behind or ahead is stale. A missing heartbeat counts as alive. loginStatus gives A for a
    // live login and H for a stale one, except for the uid in the last row, which keeps A even
    // with an hour-old heartbeat while loginAlive still reports false.
    void staleLogins_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("age"); // seconds the heartbeat is behind now; 9999: none
        QTest::addColumn<bool>("alive");
        QTest::addColumn<QString>("status");
        QTest::newRow("fresh") << "op1" << 0 << true << "A";
        QTest::newRow("30 seconds") << "op1" << 30 << true << "A";
        QTest::newRow("31 seconds") << "op1" << 31 << false << "H";
        QTest::newRow("30 seconds ahead") << "op1" << -30 << true << "A";
        QTest::newRow("31 seconds ahead") << "op1" << -31 << false << "H";
        QTest::newRow("no heartbeat") << "op1" << 9999 << true << "A";
        QTest::newRow("Administrator, old heartbeat") << "$@&@$" << 3600 << false << "A";
    }
    void staleLogins()
    {
        QFETCH(QString, uid);
        QFETCH(int, age);
        QFETCH(bool, alive);
        QFETCH(QString, status);
        // The same now is passed to both functions, so the age in the row is exactly the gap they
        // see.
        const QDateTime now(QDate(2026, 12, 12), QTime(10, 0, 0));
        // An age of 9999 becomes a null QDateTime, the form a login without a heartbeat takes
        // here.
        const QDateTime curtime = age == 9999 ? QDateTime() : now.addSecs(-age);
        QCOMPARE(loginAlive(curtime, now), alive);
        QCOMPARE(loginStatus(uid, curtime, now), status);
    }

    // The table must hold 18 entries in this order, each key paired with one colour; indexes
    // outside 0 to 17 give an invalid colour and an empty key rather than wrapping round.
    void seatColourTable()
    {
        const QStringList keys = {"yellow", "red",    "black", "blue1",  "blue2",  "blue3",
                                  "blue4",  "brown",  "green", "green1", "green2", "green3",
                                  "green4", "orange", "pink",  "red1",   "violet", "violet1"};
        const QList<QRgb> rgb = {0xFFFF00, 0xFF0000, 0x004040, 0x00FFFF, 0x0000FF, 0x0080FF,
                                 0x000080, 0x804000, 0x00FF00, 0x008000, 0x00FF80, 0x008080,
                                 0x808000, 0xFF8040, 0xFF00FF, 0xFF0080, 0x8080FF, 0x800080};
        QCOMPARE(SeatColourCount, 18);
        for (int i = 0; i < SeatColourCount; ++i) {
            QCOMPARE(seatColourKey(i), keys.at(i));
            QCOMPARE(seatColour(i), QColor(rgb.at(i)));
        }
        // name() prints the colour in #rrggbb form, so this pins the text form of entry 2 as well
        // as its value.
        QCOMPARE(seatColour(2).name(), QStringLiteral("#004040"));
        QVERIFY(!seatColour(18).isValid());
        QVERIFY(!seatColour(-1).isValid());
        QVERIFY(seatColourKey(18).isEmpty());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file rather than a header.
KR_TEST_MAIN(TestMasterdataRules)
#include "tst_masterdata_rules.moc"
