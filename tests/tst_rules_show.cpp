// The rules of the show window: the dd-mm-yyyy date check, the ticket price texts and checks, and
// a show's save with the stored runs it must fit between.
#include "testenv.h"

#include "core/schema.h"
#include "masterdata/datecheck.h"
#include "masterdata/showcheck.h"
#include "masterdata/ticketprice.h"

#include <QLocale>

using namespace kr;

// Registering these types lets QTest use them as data columns and lets QFETCH and QCOMPARE read
// and compare them in the rows below.
Q_DECLARE_METATYPE(kr::ShowDate::Result)
Q_DECLARE_METATYPE(kr::TicketPriceCheck)
Q_DECLARE_METATYPE(kr::ShowVerdict::Box)

namespace
{

// Stored runs from a table; every question is written down, so that a test sees which neighbours a
// check asked for and in which order.
class TableNeighbours : public ShowNeighbours
{
public:
    // Each of these is returned as set, whatever theater or day is asked. A default QDate is
    // invalid, and the rows use that as "no stored run".
    QDate latest, previous, next;
    // Holds one entry per call, in call order. Dates are written in ISO form, so a row can expect
    // an exact text such as "previous 3 2026-03-05".
    QStringList asked;

    // Only rows for a new show (editedFirst invalid) expect this question, and never together with
    // previousEnd or nextStart.
    QDate latestEnd(int theater) override
    {
        asked << QStringLiteral("latest %1").arg(theater);
        return latest;
    }
    // The rows pass the edited show's stored first day here, not the typed one. With editedFirst
    // day(5) and the typed first day "01-03-2026", the expected entry is "previous 3 2026-03-05".
    QDate previousEnd(int theater, const QDate& first) override
    {
        asked << QStringLiteral("previous %1 %2").arg(theater).arg(first.toString(Qt::ISODate));
        return previous;
    }
    // Asked only after the previous-run test has passed. The row where the start is too early
    // expects "previous" alone in asked.
    QDate nextStart(int theater, const QDate& first) override
    {
        asked << QStringLiteral("next %1 %2").arg(theater).arg(first.toString(Qt::ISODate));
        return next;
    }
};

// Fixes the year at 2026 and the month at March by default, so day(5) is 5 March 2026, the same
// calendar as the texts "01-03-2026" and "10-03-2026".
QDate day(int d, int m = 3)
{
    return QDate(2026, m, d);
}

// The two literals are joined into one string, and "\r" is the line break inside the message.
// QCOMPARE checks the whole text, so it must match checkShow's wording character for character.
const QString StartTooEarly = QStringLiteral("Tanggal Mulai Pertunjukan Harus Lebih Besar atau"
                                             "\rSama Dengan Tanggal Akhir Pertunjukan Sebelumnya");
const QString EndTooLate = QStringLiteral("Tanggal Akhir Pertunjukan Harus Lebih Kecil atau"
                                          "\rSama Dengan Tanggal Awal Pertunjukan Berikutnya");

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data supplies the rows for slot X, and
// each row is fetched with QFETCH by its column name.
class TestRulesShow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Several tests set the process-wide default locale. Going back to C before and after each
    // test keeps number and date reading in one test from leaking into the next.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The rows split failures in two. FormatError is for dashes in the wrong place or the wrong
    // length. ValueError is for parts that are empty, not numbers, out of range, or not a calendar
    // day.
    void dateCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ShowDate::Result>("result");
        QTest::addColumn<QDate>("day");
        const QDate none;
        const auto Valid = ShowDate::Result::Valid;
        const auto Format = ShowDate::Result::FormatError;
        const auto Value = ShowDate::Result::ValueError;
        // Dates are read day first, then month, then a four-digit year.
        QTest::newRow("normal") << "05-01-2006" << Valid << QDate(2006, 1, 5);
        QTest::newRow("short parts") << "5-1-2006" << Valid << QDate(2006, 1, 5);
        QTest::newRow("day first, not month") << "12-11-2006" << Valid << QDate(2006, 11, 12);
        QTest::newRow("leap day") << "29-02-2008" << Valid << QDate(2008, 2, 29);
        QTest::newRow("first writable year") << "01-01-1601" << Valid << QDate(1601, 1, 1);
        // The year "06" is read as 6, below the 1601 floor, so this is a value failure, not a
        // format failure.
        QTest::newRow("two-digit year") << "5-1-06" << Value << none;
        QTest::newRow("year before 1601") << "31-12-1600" << Value << none;
        QTest::newRow("slashes") << "05/01/2006" << Format << none;
        QTest::newRow("no dash") << "05012006" << Format << none;
        // Dashes appear to be found by absolute position. "5-123-2006" has its second dash at
        // index 5 and fails only on its month value, while "05-001-2006" has it at index 6 and
        // fails the format.
        QTest::newRow("first dash too late") << "005-01-2006" << Format << none;
        QTest::newRow("second dash missing") << "05-012006" << Format << none;
        QTest::newRow("second dash too late") << "05-001-2006" << Format << none;
        QTest::newRow("year too long") << "05-01-20066" << Format << none;
        QTest::newRow("day not a number") << "xx-01-2006" << Value << none;
        // Even though the second dash is missing, the day part "x" is refused first. The rows
        // require the day to be read before the second dash's position is checked.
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
        // The parts are each in range, but 31 February does not exist, so the combined date is
        // refused as a value error.
        QTest::newRow("not in calendar") << "31-02-2006" << Value << none;
        QTest::newRow("no leap day") << "29-02-2006" << Value << none;
    }

    // Each row is run under three locales. An invalid result's expected day is only a placeholder,
    // so the day is compared only when the check passes.
    void dateCheck()
    {
        QFETCH(QString, text);
        QFETCH(ShowDate::Result, result);
        QFETCH(QDate, day);
        // The regional settings never change how the text is read.
        for (const QLocale& locale :
             {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Indonesian)}) {
            QLocale::setDefault(locale);
            // The text is read again under each locale, and all three results must be the same.
            const ShowDate checked = checkShowDate(text);
            QCOMPARE(checked.result, result);
            QCOMPARE(checked.valid(), result == ShowDate::Result::Valid);
            if (checked.valid())
                QCOMPARE(checked.day, day);
        }
    }

    // Reading and showing follow the default locale. C groups with commas and marks decimals with
    // a dot, while Indonesian swaps them: "7500,5" is read as 7500.5 and shown as "7.501". The
    // shown text never has decimals, so 999.6 becomes "1,000".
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
        // In refused rows the value and shown columns are not used; those rows only check that
        // reformatTicketPrice hands the text back unchanged.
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
        // -1 marks "not written". A refused row does not check it, so a partial write there would
        // not be caught.
        double read = -1;
        QCOMPARE(readTicketPrice(typed, &read), number);
        // An accepted text must give the same result two ways: read then formatted, and
        // reformatted directly from the typed text.
        if (number) {
            QCOMPARE(read, value);
            QCOMPARE(ticketPriceText(read), shown);
            QCOMPARE(reformatTicketPrice(typed), shown);
        } else {
            QCOMPARE(reformatTicketPrice(typed), typed);
        }
    }

    // Sign is judged on the value as read, before any rounding. So "-0.4" is Negative even though
    // it would show as "0", while "-0" has value zero and is accepted.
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
        // Under Indonesian grouping, "-1.500" is minus one thousand five hundred, not minus one
        // and a half; either way it is refused as Negative.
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
        // read starts at -1, so the next compare shows that a refused price leaves the output
        // untouched.
        double read = -1;
        QCOMPARE(checkTicketPrice(typed, &read), check);
        // Only an accepted price is handed on.
        QCOMPARE(read, check == TicketPriceCheck::Valid ? value : -1.0);
    }

    // The message names only the first failing check, in a fixed order. The title comes first,
    // then whether the price and dates are empty, then the price's value and date forms, then day
    // order, then the theater, and only then the stored runs. select is true exactly when the
    // focused box holds text.
    void showChecks_data()
    {
        QTest::addColumn<QString>("theater");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("editedFirst"); // invalid: a new show
        QTest::addColumn<QDate>("latest");
        QTest::addColumn<QDate>("previous");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ShowVerdict::Box>("focus");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QStringList>("asked");

        using B = ShowVerdict::Box;
        const QDate none;
        const QString a = "01-03-2026", b = "10-03-2026";
        // With no stored run, the latest end is an invalid date, and the rows take that as no
        // lower limit on the start.
        QTest::newRow("new, first run of the theater")
            << "2"
            << "Film"
            << "1500" << a << b << none << none << none << none << true << "" << B::None << false
            << QStringList{"latest 2"};
        // The start may equal the latest run's end: latest day(1) with first day "01-03-2026" is
        // accepted.
        QTest::newRow("new, starts the day the latest run ends")
            << "2"
            << "Film"
            << "1500" << a << b << none << day(1) << none << none << true << "" << B::None << false
            << QStringList{"latest 2"};
        // Latest end day(2) is after the typed start of 1 March, so the start date box is focused
        // and its text selected.
        QTest::newRow("new, starts before the latest run ends")
            << "2"
            << "Film"
            << "1500" << a << b << none << day(2) << none << none << false << StartTooEarly << B::First
            << true << QStringList{"latest 2"};
        // An edited show is not compared with the latest run: latest is day(28), yet it is
        // accepted because the previous run ends on day(1) and the next starts on day(10), which
        // equals the typed last day.
        QTest::newRow("edited, fits between its neighbours")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << day(28) << day(1) << day(10) << true << "" << B::None << false
            << QStringList{"previous 3 2026-03-05", "next 3 2026-03-05"};
        // Only "previous" is asked; once the start fails, the next run is never looked up.
        QTest::newRow("edited, starts before the previous run ends")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << none << day(2) << day(20) << false << StartTooEarly << B::First
            << true << QStringList{"previous 3 2026-03-05"};
        // The next run starts on day(9), before the typed last day of 10 March, so the last-day
        // box is focused.
        QTest::newRow("edited, ends after the next run starts")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << none << none << day(9) << false << EndTooLate << B::Last << true
            << QStringList{"previous 3 2026-03-05", "next 3 2026-03-05"};
        // With every box empty, only the title message appears and no neighbour is asked, because
        // box checks finish before the store is consulted.
        QTest::newRow("empty title comes first")
            << "1"
            << ""
            << ""
            << ""
            << "" << none << none << none << none << false << "Judul Film / Pertunjukan Harus Diisi"
            << B::Title << false << QStringList();
        // A title of blanks counts as empty, but select is true because the box still holds text.
        QTest::newRow("title of blanks")
            << "1"
            << "   "
            << ""
            << ""
            << "" << none << none << none << none << false << "Judul Film / Pertunjukan Harus Diisi"
            << B::Title << true << QStringList();
        QTest::newRow("title with a bar")
            << "1"
            << "A|B"
            << "1" << a << b << none << none << none << none << false
            << "Judul Film / Pertunjukan Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar "
               "Windows-1252"
            << B::Title << true << QStringList();
        // 51 characters is one over the 50-character limit named in the message.
        QTest::newRow("title too long")
            << "1" << QString(51, QLatin1Char('x')) << "1" << a << b << none << none << none << none << false
            << "Judul Film / Pertunjukan Maksimum 50 Karakter" << B::Title << true << QStringList();
        QTest::newRow("empty price") << "1"
                                     << "Film"
                                     << "" << a << b << none << none << none << none << false
                                     << "Harga Tiket Harus Diisi" << B::Price << false << QStringList();
        QTest::newRow("empty first day")
            << "1"
            << "Film"
            << "1"
            << "" << b << none << none << none << none << false << "Tanggal Mulai Pertunjukan Harus Diisi"
            << B::First << false << QStringList();
        QTest::newRow("empty last day")
            << "1"
            << "Film"
            << "1" << a << "" << none << none << none << none << false
            << "Tanggal Akhir Pertunjukan Harus Diisi" << B::Last << false << QStringList();
        // All boxes are checked for emptiness before the price's content is judged, so the empty
        // first day wins over "abc".
        QTest::newRow("empty boxes before a bad price")
            << "1"
            << "Film"
            << "abc"
            << "" << b << none << none << none << none << false << "Tanggal Mulai Pertunjukan Harus Diisi"
            << B::First << false << QStringList();
        QTest::newRow("price not a number")
            << "1"
            << "Film"
            << "abc" << a << b << none << none << none << none << false << "Harga Tiket Harus Diisi Angka"
            << B::Price << true << QStringList();
        QTest::newRow("negative price")
            << "1"
            << "Film"
            << "-5" << a << b << none << none << none << none << false << "Harga Tiket Tidak Boleh Negatif"
            << B::Price << true << QStringList();
        QTest::newRow("first day badly formed")
            << "1"
            << "Film"
            << "1"
            << "1/3/2026" << b << none << none << none << none << false
            << "Format Tanggal Mulai Pertunjukan Salah\rFormat [dd-mm-yyyy]" << B::First << true
            << QStringList();
        QTest::newRow("first day not in the calendar")
            << "1"
            << "Film"
            << "1"
            << "30-02-2026" << b << none << none << none << none << false << "Tanggal Mulai Pertunjukan Salah"
            << B::First << true << QStringList();
        QTest::newRow("last day badly formed")
            << "1"
            << "Film"
            << "1" << a << "10.03.2026" << none << none << none << none << false
            << "Format Tanggal Akhir Pertunjukan Salah\rFormat [dd-mm-yyyy]" << B::Last << true
            << QStringList();
        QTest::newRow("last day not in the calendar")
            << "1"
            << "Film"
            << "1" << a << "32-03-2026" << none << none << none << none << false
            << "Tanggal Akhir Pertunjukan Salah" << B::Last << true << QStringList();
        // Swapping a and b puts the last day nine days before the first, so the last-day box is
        // focused.
        QTest::newRow("last day before the first")
            << "1"
            << "Film"
            << "1" << b << a << none << none << none << none << false
            << "Tanggal Akhir Pertunjukan Harus Lebih Besar\rDari Tanggal Awal Pertunjukan" << B::Last << true
            << QStringList();
        // A last day equal to the first day is accepted.
        QTest::newRow("one-day run") << "4"
                                     << "Film"
                                     << "1" << a << a << none << none << none << none << true << "" << B::None
                                     << false << QStringList{"latest 4"};
        // With theater "5" the show is refused with an empty message, no focus, and no question to
        // the store. The refusal is silent even though latest day(28) would also have refused the
        // start.
        QTest::newRow("no theater: refused without a word, the store not asked")
            << "5"
            << "Film"
            << "1" << a << b << none << day(28) << none << none << false << "" << B::None << false
            << QStringList();
    }

    // Message, focus, select and the question log are compared first; the read-back values are
    // compared only when the show is accepted.
    void showChecks()
    {
        QFETCH(QString, theater);
        QFETCH(QString, title);
        QFETCH(QString, price);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QDate, editedFirst);
        QFETCH(QDate, latest);
        QFETCH(QDate, previous);
        QFETCH(QDate, next);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(ShowVerdict::Box, focus);
        QFETCH(bool, select);
        QFETCH(QStringList, asked);

        TableNeighbours neighbours;
        neighbours.latest = latest;
        neighbours.previous = previous;
        neighbours.next = next;
        const ShowVerdict v = checkShow({theater, title, price, first, last}, editedFirst, neighbours);
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
        QCOMPARE(neighbours.asked, asked);
        QCOMPARE(v.accepted, accepted);
        if (v.accepted) {
            QCOMPARE(v.theater, theater.toInt());
            QCOMPARE(v.title, title.trimmed());
            QCOMPARE(v.price, price.toDouble());
            // The typed dates here are already zero-padded, so turning the parsed date back into
            // text must give the same string.
            QCOMPARE(dateText(v.first), first);
            QCOMPARE(dateText(v.last), last);
        }
    }

    // Blanks around the theater, title and first day are ignored. "12,500" is read with C
    // grouping, because init has just set the C locale, and " 1-3-2026" gives 1 March. The
    // neighbours are left unset, so nothing limits the dates.
    void acceptedShowIsTrimmedAndRead()
    {
        TableNeighbours neighbours;
        const ShowVerdict v =
            checkShow({" 3 ", "  Laskar Pelangi  ", "12,500", " 1-3-2026", "10-3-2026"}, QDate(), neighbours);
        QVERIFY(v.accepted);
        QCOMPARE(v.theater, 3);
        QCOMPARE(v.title, QStringLiteral("Laskar Pelangi"));
        QCOMPARE(v.price, 12500.0);
        QCOMPARE(v.first, day(1));
        QCOMPARE(v.last, day(10));
    }
};

KR_TEST_MAIN(TestRulesShow)
#include "tst_rules_show.moc"
