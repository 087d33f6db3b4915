// The show-time check, the dd-mm-yyyy date check and the ticket price texts of the theater and
// show windows, without windows.
#include "testenv.h"

#include "masterdata/datecheck.h"
#include "masterdata/entrycheck.h"
#include "masterdata/tesjam.h"
#include "masterdata/ticketprice.h"
#include "masterdata/typinglimit.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

using namespace kr;

// Registers the two result enums as metatypes so they can be columns in QTest data tables.
Q_DECLARE_METATYPE(kr::ShowDate::Result)
Q_DECLARE_METATYPE(kr::TicketPriceCheck)

class TestMasterdataChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Restores the C locale after each test, because the date and price tests set the default
    // locale per row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Each row pairs a typed show time with tesjam's answer, either a normalised time or "SALAH".
    // Leading blanks are kept (" 9:30" stays " 9:30"), while blanks after the minute or around the
    // colon are dropped ("9:5 " becomes "09:05"). Hours run 0 to 23 and minutes 0 to 59.
    void tesjamNormalises_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("one-digit hour") << "9:30"
                                        << "09:30";
        QTest::newRow("one-digit minute") << "12:5"
                                          << "12:05";
        QTest::newRow("both one digit") << "9:5"
                                        << "09:05";
        QTest::newRow("already normal") << "21:30"
                                        << "21:30";
        QTest::newRow("midnight") << "0:00"
                                  << "00:00";
        QTest::newRow("last minute of day") << "23:59"
                                            << "23:59";
        QTest::newRow("three-digit hour made plain") << "007:30"
                                                     << "07:30";
        QTest::newRow("three-digit minute made plain") << "12:005"
                                                       << "12:05";
        QTest::newRow("blank before hour kept") << " 9:30"
                                                << " 9:30";
        QTest::newRow("blanks before one-digit hour kept") << "  9:5"
                                                           << "  9:05";
        QTest::newRow("blank after minute made plain") << "9:5 "
                                                       << "09:05";
        QTest::newRow("blank before colon") << "21 :5"
                                            << "21:05";
        QTest::newRow("blank after colon") << "21: 5"
                                           << "21:05";
        QTest::newRow("blanks around colon") << "9 : 30"
                                             << "09:30";
        QTest::newRow("blank inside, one-digit hour") << "1 :5"
                                                      << "01:05";
        QTest::newRow("hour 24") << "24:00"
                                 << "SALAH";
        QTest::newRow("minute 60") << "9:60"
                                   << "SALAH";
        QTest::newRow("dot") << "9.30"
                             << "SALAH";
        QTest::newRow("dash") << "9-30"
                              << "SALAH";
        QTest::newRow("no colon") << "930"
                                  << "SALAH";
        QTest::newRow("starts with colon") << ":30"
                                           << "SALAH";
        QTest::newRow("no minute") << "9:"
                                   << "SALAH";
        QTest::newRow("second colon") << "9:30:00"
                                      << "SALAH";
        QTest::newRow("sign") << "-1:30"
                              << "SALAH";
        QTest::newRow("decimal hour") << "9.5:30"
                                      << "SALAH";
        QTest::newRow("letters") << "ab:cd"
                                 << "SALAH";
        QTest::newRow("huge hour") << "99999999999:00"
                                   << "SALAH";
        QTest::newRow("empty") << ""
                               << "SALAH";
    }
    // Every accepted answer, once trimmed, must be one or two digits, a colon and two digits. For
    // example " 9:30" trims to "9:30".
    void tesjamNormalises()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QCOMPARE(tesjam(typed), answer);
        // What is stored is the trimmed text: only "H:MM" or "HH:MM" may reach the database.
        if (answer != WrongShowTime) {
            static const QRegularExpression storedForm(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
            QVERIFY2(storedForm.match(tesjam(typed).trimmed()).hasMatch(), qPrintable(tesjam(typed)));
        }
    }

    // Minutes since midnight are hour times 60 plus minute. For example 9*60+30=570, 9*60+5=545,
    // 7*60+30=450 and 23*60+59=1439. Rejected text gives -1.
    void acceptedTimesHaveMinutes_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("minutes");
        QTest::newRow("normal") << "09:30" << 570;
        QTest::newRow("blank before") << " 9:30" << 570;
        QTest::newRow("unpadded minute") << "09:5 " << 545;
        QTest::newRow("three-digit hour") << "007:30" << 450;
        QTest::newRow("last minute") << "23:59" << 1439;
        QTest::newRow("wrong") << "SALAH" << -1;
        QTest::newRow("hour 24") << "24:00" << -1;
    }
    // Both the raw text and tesjam's normalised form must give the same minute count. Anything
    // tesjam accepts can then be sorted by time.
    void acceptedTimesHaveMinutes()
    {
        QFETCH(QString, time);
        QFETCH(int, minutes);
        QCOMPARE(showTimeMinutes(time), minutes);
        // Whatever tesjam accepts can be put in order.
        if (tesjam(time) != WrongShowTime)
            QCOMPARE(showTimeMinutes(tesjam(time)), minutes);
    }

    // Each row gives the text, the outcome and, for valid rows only, the expected day. The layout
    // cases fit dash positions counted from the start of the text. "5-123-2006" has its second
    // dash at index 5 and fails only on the month value, while "05-001-2006" has it at index 6 and
    // fails the layout. Years below 1601, two-digit years and impossible days fail on value.
    void dateCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ShowDate::Result>("result");
        QTest::addColumn<QDate>("day");
        const QDate none;
        const auto Valid = ShowDate::Result::Valid;
        const auto Format = ShowDate::Result::FormatError;
        const auto Value = ShowDate::Result::ValueError;
        QTest::newRow("normal") << "05-01-2006" << Valid << QDate(2006, 1, 5);
        QTest::newRow("short parts") << "5-1-2006" << Valid << QDate(2006, 1, 5);
        QTest::newRow("day first, not month") << "12-11-2006" << Valid << QDate(2006, 11, 12);
        QTest::newRow("leap day") << "29-02-2008" << Valid << QDate(2008, 2, 29);
        QTest::newRow("first writable year") << "01-01-1601" << Valid << QDate(1601, 1, 1);
        QTest::newRow("two-digit year") << "5-1-06" << Value << none;
        QTest::newRow("year before 1601") << "31-12-1600" << Value << none;
        QTest::newRow("slashes") << "05/01/2006" << Format << none;
        QTest::newRow("no dash") << "05012006" << Format << none;
        QTest::newRow("first dash too late") << "005-01-2006" << Format << none;
        QTest::newRow("second dash missing") << "05-012006" << Format << none;
        QTest::newRow("second dash too late") << "05-001-2006" << Format << none;
        QTest::newRow("year too long") << "05-01-20066" << Format << none;
        QTest::newRow("day not a number") << "xx-01-2006" << Value << none;
        QTest::newRow("day before second dash checked") << "x-" << Value << none;
        QTest::newRow("empty day") << "-01-2006" << Value << none;
        QTest::newRow("day 0") << "00-01-2006" << Value << none;
        QTest::newRow("day 32") << "32-01-2006" << Value << none;
        QTest::newRow("month 13") << "05-13-2006" << Value << none;
        QTest::newRow("month 0") << "05-00-2006" << Value << none;
        QTest::newRow("month three digits") << "5-123-2006" << Value << none;
        QTest::newRow("year 0") << "05-01-0" << Value << none;
        QTest::newRow("empty year") << "05-01-" << Value << none;
        QTest::newRow("year letters") << "05-01-20a6" << Value << none;
        QTest::newRow("not in calendar") << "31-02-2006" << Value << none;
        QTest::newRow("no leap day") << "29-02-2006" << Value << none;
    }
    // The same text is checked under the C, US English and Indonesian default locales. The
    // outcome, and for valid text the day, must be the same under all three.
    void dateCheck()
    {
        QFETCH(QString, text);
        QFETCH(ShowDate::Result, result);
        QFETCH(QDate, day);
        // The regional settings never change how the text is read.
        for (const QLocale& locale :
             {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Indonesian)}) {
            QLocale::setDefault(locale);
            const ShowDate checked = checkShowDate(text);
            QCOMPARE(checked.result, result);
            QCOMPARE(checked.valid(), result == ShowDate::Result::Valid);
            if (checked.valid())
                QCOMPARE(checked.day, day);
        }
    }

    // Prices are read in the default locale and shown grouped and rounded to whole units. For
    // example "999.6" reads as 999.6 and shows "1,000", and Indonesian "7500,5" reads as 7500.5
    // and shows "7.501". Text that is not a number is left unchanged by reformatTicketPrice.
    void prices_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        const QLocale c = QLocale::c();
        const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
        QTest::newRow("plain") << c << "15000" << true << 15000.0 << "15,000";
        QTest::newRow("grouped") << c << "1,500,000" << true << 1500000.0 << "1,500,000";
        QTest::newRow("blanks") << c << " 25000 " << true << 25000.0 << "25,000";
        QTest::newRow("zero") << c << "0" << true << 0.0 << "0";
        QTest::newRow("decimals rounded") << c << "999.6" << true << 999.6 << "1,000";
        QTest::newRow("regional grouping") << id << "1500000" << true << 1500000.0 << "1.500.000";
        QTest::newRow("regional grouped") << id << "1.500.000" << true << 1500000.0 << "1.500.000";
        QTest::newRow("regional decimal") << id << "7500,5" << true << 7500.5 << "7.501";
        QTest::newRow("letters") << c << "Rp 5000" << false << 0.0 << "";
        QTest::newRow("infinite") << c << "inf" << false << 0.0 << "";
        QTest::newRow("empty") << c << "" << false << 0.0 << "";
    }
    void prices()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QLocale::setDefault(locale);
        // read starts at -1 so the test can tell whether the reader wrote to it.
        double read = -1;
        QCOMPARE(readTicketPrice(typed, &read), number);
        if (number) {
            QCOMPARE(read, value);
            QCOMPARE(ticketPriceText(read), shown);
            QCOMPARE(reformatTicketPrice(typed), shown);
        } else {
            QCOMPARE(reformatTicketPrice(typed), typed);
        }
    }

    // Minus zero counts as a valid free price, while any negative value, even "-0.4", is refused.
    // The Indonesian row reads "-1.500" as a grouped negative number.
    void priceChecks_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TicketPriceCheck>("check");
        QTest::addColumn<double>("value");
        const QLocale c = QLocale::c();
        const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
        QTest::newRow("price") << c << "15000" << TicketPriceCheck::Valid << 15000.0;
        QTest::newRow("free") << c << "0" << TicketPriceCheck::Valid << 0.0;
        QTest::newRow("minus zero") << c << "-0" << TicketPriceCheck::Valid << 0.0;
        QTest::newRow("negative") << c << "-5000" << TicketPriceCheck::Negative << 0.0;
        QTest::newRow("negative grouped") << c << "-1,500,000" << TicketPriceCheck::Negative << 0.0;
        QTest::newRow("negative fraction") << c << "-0.4" << TicketPriceCheck::Negative << 0.0;
        QTest::newRow("regional negative") << id << "-1.500" << TicketPriceCheck::Negative << 0.0;
        QTest::newRow("letters") << c << "Rp 5000" << TicketPriceCheck::NotANumber << 0.0;
        QTest::newRow("empty") << c << "" << TicketPriceCheck::NotANumber << 0.0;
    }
    void priceChecks()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(TicketPriceCheck, check);
        QFETCH(double, value);
        QLocale::setDefault(locale);
        double read = -1;
        // Together with the expected value, this shows read keeps its -1 unless the check is
        // Valid, so a refused price is never handed back.
        QCOMPARE(checkTicketPrice(typed, &read), check);
        // Only an accepted price is handed on.
        QCOMPARE(read, check == TicketPriceCheck::Valid ? value : -1.0);
    }

    // Each row names a table, a column, a value and the label used in the message. An empty
    // message means the value is accepted. Text must fit Windows-1252 and hold no bar or line
    // break, so "Café €" passes while a CJK character fails. A title is capped at 50 characters,
    // so 51 fail.
    void entryRefusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString chars =
            QStringLiteral(" Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252");
        const QString film = QStringLiteral("t_film");
        const QString user = QStringLiteral("t_user");
        QTest::newRow("title") << film << "judul" << QVariant("Laskar Pelangi") << "Judul"
                               << "";
        QTest::newRow("title in Windows-1252") << film << "judul" << QVariant("Caf\u00E9 \u20AC") << "Judul"
                                               << "";
        QTest::newRow("title empty") << film << "judul" << QVariant("") << "Judul"
                                     << "Judul Harus Diisi";
        QTest::newRow("title of blanks") << film << "judul" << QVariant("   ") << "Judul"
                                         << "Judul Harus Diisi";
        QTest::newRow("title with a bar")
            << film << "judul" << QVariant("a|b") << "Judul" << QStringLiteral("Judul") + chars;
        QTest::newRow("title with CR")
            << film << "judul" << QVariant("a\rb") << "Judul" << QStringLiteral("Judul") + chars;
        QTest::newRow("title with LF")
            << film << "judul" << QVariant("a\nb") << "Judul" << QStringLiteral("Judul") + chars;
        QTest::newRow("title outside Windows-1252")
            << film << "judul" << QVariant("\u4E2D") << "Judul" << QStringLiteral("Judul") + chars;
        QTest::newRow("title too long")
            << film << "judul" << QVariant(QString(51, QLatin1Char('x'))) << "Judul"
            << "Judul Maksimum 50 Karakter";
        QTest::newRow("price") << film << "tiket" << QVariant(1500000.0) << "Harga"
                               << "";
        QTest::newRow("price too large") << film << "tiket" << QVariant(1e14) << "Harga"
                                         << "Harga Di Luar Batas";
        QTest::newRow("name of blanks") << user << "name" << QVariant("  ") << "Nama"
                                        << "Nama Harus Diisi";
        // The message never shows the value: a password stays unseen.
        QTest::newRow("password outside Windows-1252")
            << user << "passwd" << QVariant("rahasia\u0101") << "Sandi" << QStringLiteral("Sandi") + chars;
        QTest::newRow("unknown column") << user << "nothing" << QVariant("x") << "Apa"
                                        << "Apa Salah";
    }
    // An accepted value must give no refusal at all, not an empty string. The has_value check
    // tells the two apart.
    void entryRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        QFETCH(QString, message);
        const std::optional<QString> refusal = entryRefusal(table, column, value, label);
        QCOMPARE(refusal.value_or(QString()), message);
        QCOMPARE(refusal.has_value(), !message.isEmpty());
    }

    // limitTyping caps only what the user types, at 5 characters here. Text set by the program may
    // be longer. The user may shorten it, cannot lengthen it, and can replace it with a selection.
    void typingLimitKeepsProgramText()
    {
        QLineEdit box;
        limitTyping(&box, 5);
        box.show();
        QTest::keyClicks(&box, QStringLiteral("1234567"));
        QCOMPARE(box.text(), QStringLiteral("12345"));
        // The program may put a longer text in, and the user may still shorten it.
        box.setText(QStringLiteral("1,234,567"));
        QCOMPARE(box.text(), QStringLiteral("1,234,567"));
        box.end(false);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("1,234,56"));
        QTest::keyClicks(&box, QStringLiteral("9"));
        QCOMPARE(box.text(), QStringLiteral("1,234,56"));
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("42"));
        QCOMPARE(box.text(), QStringLiteral("42"));
    }
};

KR_TEST_MAIN(TestMasterdataChecks)
#include "tst_masterdata_checks.moc"
