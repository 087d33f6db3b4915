// The rules of the operators window: an operator's save, and the theaters an operator sells for as
// the binary digits of the stored sum.
#include "testenv.h"

#include "core/schema.h"
#include "masterdata/operatorcheck.h"
#include "masterdata/operatorrule.h"

using namespace kr;

// Registration lets the Box enum serve as a QTest data column.
Q_DECLARE_METATYPE(kr::OperatorVerdict::Box)

class TestRulesUser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks run in order: the id (for new operators only), the name, the password, its
    // confirmation, then the theaters. An edited operator may keep an id already on the list.
    void operatorChecks_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("theaters"); // ticked theaters as bits, theater 1 the lowest
        QTest::addColumn<QString>("message");
        QTest::addColumn<OperatorVerdict::Box>("focus");
        QTest::addColumn<bool>("select");

        using B = OperatorVerdict::Box;
        QTest::newRow("new operator") << true << "OP9"
                                      << "Sari"
                                      << "rahasia"
                                      << "rahasia" << 1 << "" << B::None << false;
        QTest::newRow("edited operator keeps a listed id") << false << "OP1"
                                                           << "Sari"
                                                           << "rahasia"
                                                           << "rahasia  " << 8 << "" << B::None << false;
        // Every box is empty, but only the id is reported. select is false because the id box
        // holds no text.
        QTest::newRow("new without an id") << true << ""
                                           << ""
                                           << ""
                                           << "" << 0 << "ID Operator Harus Diisi" << B::Id << false;
        QTest::newRow("new with a listed id") << true << "OP1"
                                              << "Sari"
                                              << "x"
                                              << "x" << 1 << "ID Operator : OP1 Sudah Ada" << B::Id << true;
        // The Administrator's id is refused as taken even though it is not in listedIds.
        QTest::newRow("new with the Administrator's id")
            << true << schema::SuperUid << "Sari"
            << "x"
            << "x" << 1 << QStringLiteral("ID Operator : ") + schema::SuperUid + QStringLiteral(" Sudah Ada")
            << B::Id << true;
        // "OPERATOR123" is 11 characters, one over the limit.
        QTest::newRow("new with an id too long")
            << true << "OPERATOR123"
            << "Sari"
            << "x"
            << "x" << 1 << "ID Operator Maksimum 10 Karakter" << B::Id << true;
        QTest::newRow("empty name") << false << "OP1"
                                    << ""
                                    << "x"
                                    << "x" << 1 << "Nama Operator Harus Diisi" << B::Name << false;
        QTest::newRow("name of blanks") << false << "OP1"
                                        << "   "
                                        << "x"
                                        << "x" << 1 << "Nama Operator Harus Diisi" << B::Name << true;
        QTest::newRow("name with a bar")
            << false << "OP1"
            << "Sa|ri"
            << "x"
            << "x" << 1
            << "Nama Operator Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter "
               "di Luar Windows-1252"
            << B::Name << true;
        QTest::newRow("empty password") << false << "OP1"
                                        << "Sari"
                                        << ""
                                        << "" << 1 << "Password Operator Harus Diisi" << B::Password << false;
        QTest::newRow("password with a bar")
            << false << "OP1"
            << "Sari"
            << "a|b"
            << "a|b" << 1
            << "Password Operator Tidak Boleh Berisi \"|\", Ganti Baris\ratau "
               "Karakter di Luar Windows-1252"
            << B::Password << true;
        // Confirmation is case-sensitive, while trailing blanks are ignored: "rahasia  " matched
        // in the accepted edited row.
        QTest::newRow("confirmation differs")
            << false << "OP1"
            << "Sari"
            << "rahasia"
            << "Rahasia" << 1 << "Konfirmasi Password Tidak Sama Dengan Password" << B::Confirm << true;
        // No theater ticked (0) focuses the first theater box without selecting anything.
        QTest::newRow("no theater") << false << "OP1"
                                    << "Sari"
                                    << "x"
                                    << "x" << 0 << "Theater Harus Ada Yang Dipilih" << B::FirstTheater
                                    << false;
        QTest::newRow("the name is checked before the password")
            << false << "OP1"
            << ""
            << ""
            << "" << 0 << "Nama Operator Harus Diisi" << B::Name << false;
    }

    // Every row sees the same two listed ids, OP1 and OP2. Bit i of the theaters column ticks
    // theater i+1, so 8 ticks only theater 4.
    void operatorChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(int, theaters);
        QFETCH(QString, message);
        QFETCH(OperatorVerdict::Box, focus);
        QFETCH(bool, select);

        OperatorEntry entry;
        entry.adding = adding;
        entry.id = id;
        entry.listedIds = {QStringLiteral("OP1"), QStringLiteral("OP2")};
        entry.name = name;
        entry.password = password;
        entry.confirm = confirm;
        for (size_t i = 0; i < 4; ++i)
            entry.theaters[i] = (theaters >> i) & 1;
        const OperatorVerdict v = checkOperator(entry);
        QCOMPARE(v.accepted, message.isEmpty());
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }

    // ToBinaryString writes the most significant digit first and pads to at least four digits,
    // without cutting. theatersOf reads the last of four digits as theater 1: 5 is "0101", which
    // ticks theaters 1 and 3, shown as "1010".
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
        // 21 is "10101". Its first four digits, "1010", give theater 4 = 1, theater 3 = 0, theater
        // 2 = 1 and theater 1 = 0, so the row is "0101" and the last digit is ignored.
        QTest::newRow("21") << qint64(21) << "10101"
                            << "0101";
    }

    // seen is built in array order, so its first character is theater 1.
    void binaryDigits()
    {
        QFETCH(qint64, number);
        QFETCH(QString, digits);
        QFETCH(QString, theaters);
        QCOMPARE(ToBinaryString(number), digits);
        const std::array<bool, 4> ticked = theatersOf(number);
        QString seen;
        for (bool t : ticked)
            seen += t ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(seen, theaters);
    }

    // Pads on the left to four digits and never shortens. A null string gives "0000".
    void padZeros_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("padded");
        QTest::newRow("empty") << QString() << "0000";
        QTest::newRow("two digits") << "11"
                                    << "0011";
        QTest::newRow("four digits") << "1010"
                                     << "1010";
        QTest::newRow("six digits stay") << "110011"
                                         << "110011";
    }
    void padZeros()
    {
        QFETCH(QString, digits);
        QFETCH(QString, padded);
        QCOMPARE(PadZeros(digits), padded);
    }

    // Theater i adds 2 to the power i-1: theaters 1 and 3 give 1+4=5.
    void theaterSums_data()
    {
        QTest::addColumn<int>("ticked"); // ticked theaters as bits, theater 1 the lowest
        QTest::addColumn<int>("sum");
        QTest::newRow("theaters 1 and 3") << 0b0101 << 5;
        QTest::newRow("theater 4") << 0b1000 << 8;
        QTest::newRow("all four") << 0b1111 << 15;
        QTest::newRow("none") << 0 << 0;
    }
    void theaterSums()
    {
        QFETCH(int, ticked);
        QFETCH(int, sum);
        std::array<bool, 4> boxes{};
        for (size_t i = 0; i < 4; ++i)
            boxes[i] = (ticked >> i) & 1;
        QCOMPARE(theaterSum(boxes), sum);
    }

    // The round trip holds for 0 to 15. From 16 on, theatersOf reads only the leading four digits
    // (16 gives theater 4 alone, whose sum is 8), so the loop stops at 15.
    void theaterSumsReadBack()
    {
        for (int n = 0; n < 16; ++n)
            QCOMPARE(theaterSum(theatersOf(n)), n);
    }

    // The stored sum as the operators window reads it: anything but a whole number ticks nothing.
    void storedTheaterSums_data()
    {
        // Text is read after trimming. A fraction like "1.5" is refused outright, giving 0 rather
        // than 1, and a null value also gives 0.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("sum");
        QTest::newRow("number") << QVariant(5) << qint64(5);
        QTest::newRow("text") << QVariant("12") << qint64(12);
        QTest::newRow("text with blanks") << QVariant(" 3 ") << qint64(3);
        QTest::newRow("Null") << QVariant() << qint64(0);
        QTest::newRow("empty") << QVariant("") << qint64(0);
        QTest::newRow("letters") << QVariant("x") << qint64(0);
        QTest::newRow("decimal") << QVariant("1.5") << qint64(0);
    }
    void storedTheaterSums()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, sum);
        QCOMPARE(storedTheaterSum(stored), sum);
    }

    // A stored rank or status picks its list entry; anything else picks none.
    void listPositions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("position");
        QTest::newRow("first") << "0" << 0;
        QTest::newRow("second") << "1" << 1;
        QTest::newRow("blanks around") << " 1 " << 1;
        QTest::newRow("beyond the list") << "2" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "A" << -1;
    }
    void listPositions()
    {
        QFETCH(QString, stored);
        QFETCH(int, position);
        QCOMPARE(listPosition(stored, 2), position);
    }
};

KR_TEST_MAIN(TestRulesUser)
#include "tst_rules_user.moc"
