// The rules of the sales report's display: the quick periods and "includes today", the seat scale
// and the text on it, which counts fit a seat, the legend and the chart's axis steps, the figures'
// texts; the tables made of a report; and the pictures drawn from it (chart and seat picture).
#include "testenv.h"

#include "reports/displayrules.h"
#include "reports/reportpainters.h"
#include "reports/reporttables.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

using namespace kr;
using namespace kr::reportrules;
using kr::reports::Report;

Q_DECLARE_METATYPE(kr::reportrules::QuickPeriod)

namespace
{

// Builds a show line whose title comes from the show number, so show 7 gets "Film 7". The other
// fields are taken as given.
reports::ShowLine showLine(const QDate& day, int theater, int show, const QString& time, qint64 tickets,
                           qint64 printed, int capacity, reports::Money takings)
{
    reports::ShowLine line;
    line.day = day;
    line.theater = theater;
    line.show = show;
    line.title = QStringLiteral("Film %1").arg(show);
    line.showtime = time;
    line.tickets = tickets;
    line.printed = printed;
    line.capacity = capacity;
    line.takings = takings;
    return line;
}

// Collects each cell's display text in order, so a table row can be compared with a QStringList in
// one step.
QStringList texts(const std::vector<reporttables::Cell>& cells)
{
    QStringList out;
    for (const reporttables::Cell& c : cells)
        out << c.text;
    return out;
}

// Builds a seat count whose place is given in twips. onMap defaults to true, so only an off-map
// seat needs to pass false.
reports::SeatCount seat(const QString& number, int idx, const QRect& twips, qint64 sold, bool onMap = true)
{
    reports::SeatCount s;
    s.seat = number;
    s.idx = idx;
    s.place = twips;
    s.sold = sold;
    s.onMap = onMap;
    return s;
}

} // namespace

class TestRulesReportView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test starts and ends with the C locale, so numbers use "," to group thousands and "."
    // for decimals unless a row sets another locale. cleanup restores it after figureTexts changes
    // it.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void quickPeriods_data()
    {
        // This column needs the metatype declared for QuickPeriod above.
        QTest::addColumn<QuickPeriod>("choice");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate mid(2026, 3, 18);
        QTest::newRow("today") << QuickPeriod::Today << mid << mid << mid;
        QTest::newRow("yesterday") << QuickPeriod::Yesterday << mid << QDate(2026, 3, 17)
                                   << QDate(2026, 3, 17);
        QTest::newRow("yesterday across a year")
            << QuickPeriod::Yesterday << QDate(2026, 1, 1) << QDate(2025, 12, 31) << QDate(2025, 12, 31);
        // Seven days counting today run from 12 to 18 March inclusive.
        QTest::newRow("seven days, today last") << QuickPeriod::Last7Days << mid << QDate(2026, 3, 12) << mid;
        QTest::newRow("seven days across a month")
            << QuickPeriod::Last7Days << QDate(2026, 3, 2) << QDate(2026, 2, 24) << QDate(2026, 3, 2);
        QTest::newRow("this month up to today") << QuickPeriod::ThisMonth << mid << QDate(2026, 3, 1) << mid;
        QTest::newRow("this month on its first day")
            << QuickPeriod::ThisMonth << QDate(2026, 3, 1) << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("last month, whole")
            << QuickPeriod::LastMonth << mid << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        // 2028 is a leap year, so from 31 March the previous month is the whole of February up to
        // the 29th.
        QTest::newRow("last month, leap February")
            << QuickPeriod::LastMonth << QDate(2028, 3, 31) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("last month across a year")
            << QuickPeriod::LastMonth << QDate(2026, 1, 15) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    }
    void quickPeriods()
    {
        QFETCH(QuickPeriod, choice);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const Period period = quickPeriod(choice, today);
        QCOMPARE(period.from, from);
        QCOMPARE(period.to, to);
        // Every quick choice but the past ones refreshes itself.
        const bool past = choice == QuickPeriod::Yesterday || choice == QuickPeriod::LastMonth;
        QCOMPARE(includesToday(period, today), !past);
    }

    void quickPeriodNames()
    {
        QStringList names;
        // This relies on the QuickPeriod values running from 0 to QuickPeriodCount - 1 in the
        // order of the expected names.
        for (int q = 0; q < QuickPeriodCount; ++q)
            names << quickPeriodName(static_cast<QuickPeriod>(q));
        QCOMPARE(names, (QStringList{"Hari Ini", "Kemarin", "7 Hari Terakhir", "Bulan Ini", "Bulan Lalu"}));
    }

    void includesTodayRule_data()
    {
        // A period includes today when from <= today <= to. An invalid start gives false, and so
        // does a start after the end.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("includes");
        const QDate today(2026, 3, 18);
        QTest::newRow("ends today") << today.addDays(-3) << today << true;
        QTest::newRow("starts today") << today << today.addDays(3) << true;
        QTest::newRow("around today") << today.addDays(-3) << today.addDays(3) << true;
        QTest::newRow("ended yesterday") << today.addDays(-3) << today.addDays(-1) << false;
        QTest::newRow("starts tomorrow") << today.addDays(1) << today.addDays(3) << false;
        QTest::newRow("no start") << QDate() << today << false;
        QTest::newRow("ends before it starts") << today.addDays(1) << today.addDays(-1) << false;
    }
    void includesTodayRule()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, includes);
        QCOMPARE(includesToday(Period{from, to}, QDate(2026, 3, 18)), includes);
    }

    void seatScale_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("most");
        QTest::addColumn<QColor>("colour");
        // The first row's colour is the start of the scale and the second row's is its end. Counts
        // are clamped: a negative count gives the start, a count above most gives the end, and a
        // most of 0 gives the start.
        QTest::newRow("none sold: start") << qint64(0) << qint64(10) << QColor(0x440154);
        QTest::newRow("the most: end") << qint64(10) << qint64(10) << QColor(0xfde725);
        QTest::newRow("nothing sold anywhere") << qint64(0) << qint64(0) << QColor(0x440154);
        QTest::newRow("above the most") << qint64(12) << qint64(10) << QColor(0xfde725);
        // 2 of 4 is the fraction 0.5 and 1 of 8 is 0.125. These expected colours fix how
        // seatScaleColour blends between its stops.
        QTest::newRow("half way between two stops") << qint64(2) << qint64(4) << QColor(0x23908c);
        QTest::newRow("an eighth past a stop") << qint64(1) << qint64(8) << QColor(0x472c7a);
        QTest::newRow("negative count") << qint64(-3) << qint64(10) << QColor(0x440154);
    }
    void seatScale()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, most);
        QFETCH(QColor, colour);
        // The colours are compared through name(), so only the RGB text matters.
        QCOMPARE(seatScaleColour(count, most).name(), colour.name());
    }

    // A sequential scale: every step up is lighter, so the order reads without hue.
    void scaleRisesInLightness()
    {
        // Starting below any possible lightness lets the first sample pass.
        double previous = -1;
        for (int i = 0; i <= 100; ++i) {
            const QColor c = viridis(i / 100.0);
            // Luminance uses the Rec. 709 weights on the channel values. It must rise strictly at
            // each of the 101 samples from 0 to 1.
            const double lightness = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
            QVERIFY2(lightness > previous, qPrintable(QStringLiteral("at %1").arg(i)));
            previous = lightness;
        }
    }

    void textOnFill_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        // These rows fix where textColourOn switches along the scale: the start and the dark third
        // get white text, while the middle, the green and the end get black.
        QTest::newRow("scale start") << QColor(0x440154) << QColor(Qt::white);
        QTest::newRow("scale, dark third") << QColor(0x31688e) << QColor(Qt::white);
        QTest::newRow("scale middle") << QColor(0x26828e) << QColor(Qt::black);
        QTest::newRow("scale end") << QColor(0xfde725) << QColor(Qt::black);
        QTest::newRow("green of the scale") << QColor(0x6dcd59) << QColor(Qt::black);
    }
    void textOnFill()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        QCOMPARE(textColourOn(fill), text);
    }

    void countFitsRule_data()
    {
        QTest::addColumn<QSizeF>("seat");
        QTest::addColumn<QSizeF>("text");
        QTest::addColumn<bool>("fits");
        // Read from the rows, a count fits when the seat is at least 2 wider than the text and at
        // least as high. 16 against 14 fits and 15.9 does not, and a height of 11 against 12 does
        // not.
        QTest::newRow("roomy") << QSizeF(30, 20) << QSizeF(14, 12) << true;
        QTest::newRow("a pixel either side") << QSizeF(16, 12) << QSizeF(14, 12) << true;
        QTest::newRow("too narrow by one") << QSizeF(15.9, 12) << QSizeF(14, 12) << false;
        QTest::newRow("too low") << QSizeF(30, 11) << QSizeF(14, 12) << false;
        QTest::newRow("empty seat") << QSizeF(0, 0) << QSizeF(6, 12) << false;
    }
    void countFitsRule()
    {
        QFETCH(QSizeF, seat);
        QFETCH(QSizeF, text);
        QFETCH(bool, fits);
        QCOMPARE(countFits(seat, text), fits);
    }

    void legend_data()
    {
        QTest::addColumn<qint64>("most");
        QTest::addColumn<QList<qint64>>("counts");
        // Nothing sold gives 0 alone, and 3 gives every count from 0 to 3. 8 and 10 give five
        // counts from 0 to most: for 10 the quarters 2.5, 5 and 7.5 appear as 3, 5 and 8.
        QTest::newRow("nothing sold") << qint64(0) << QList<qint64>{0};
        QTest::newRow("one") << qint64(1) << QList<qint64>{0, 1};
        QTest::newRow("three") << qint64(3) << QList<qint64>{0, 1, 2, 3};
        QTest::newRow("eight") << qint64(8) << QList<qint64>{0, 2, 4, 6, 8};
        QTest::newRow("ten") << qint64(10) << QList<qint64>{0, 3, 5, 8, 10};
    }
    void legend()
    {
        QFETCH(qint64, most);
        QFETCH(QList<qint64>, counts);
        const std::vector<qint64> got = legendCounts(most);
        QCOMPARE(QList<qint64>(got.begin(), got.end()), counts);
    }

    void axis_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<int>("lines");
        QTest::addColumn<qint64>("step");
        // The expected step is 1, 2 or 5 times a power of ten, the smallest that covers largest
        // divided by lines. For example, 7350000 / 5 = 1470000 takes 2000000, 23000000 / 5 =
        // 4600000 takes 5000000, and 46000000 / 5 = 9200000 takes 10000000. Zero, or no lines
        // asked, gives 1.
        QTest::newRow("nothing") << qint64(0) << 5 << qint64(1);
        QTest::newRow("small") << qint64(7) << 5 << qint64(2);
        QTest::newRow("exact power") << qint64(5000000) << 5 << qint64(1000000);
        QTest::newRow("takes 2") << qint64(7350000) << 5 << qint64(2000000);
        QTest::newRow("takes 5") << qint64(23000000) << 5 << qint64(5000000);
        QTest::newRow("next power") << qint64(46000000) << 5 << qint64(10000000);
        QTest::newRow("no lines asked") << qint64(100) << 0 << qint64(1);
    }
    void axis()
    {
        QFETCH(qint64, largest);
        QFETCH(int, lines);
        QFETCH(qint64, step);
        QCOMPARE(axisStep(largest, lines), step);
    }

    void dateLabels_data()
    {
        QTest::addColumn<double>("dayWidth");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<int>("every");
        // The rows give label spacings of 1, 2, 7 and 14 days, each the smallest whose total width
        // reaches the label's. With 10 per day, two days make 20, which is below 30, so the
        // spacing jumps to a week. With 2 per day, 14 days make 28, which reaches 20. A zero day
        // width falls back to 1.
        QTest::newRow("room for each") << 40.0 << 30.0 << 1;
        QTest::newRow("every other") << 20.0 << 30.0 << 2;
        QTest::newRow("weekly") << 10.0 << 30.0 << 7;
        QTest::newRow("fortnightly") << 2.0 << 20.0 << 14;
        QTest::newRow("no width") << 0.0 << 30.0 << 1;
    }
    void dateLabels()
    {
        QFETCH(double, dayWidth);
        QFETCH(double, labelWidth);
        QFETCH(int, every);
        QCOMPARE(dateLabelEvery(dayWidth, labelWidth), every);
    }

    void figureTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("amountShown");
        QTest::addColumn<qint64>("printed");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<QString>("occupancy");
        // Amounts are in hundredths, so 150000000 shows as 1,500,000. Halves round away from zero:
        // 2550 gives 26, -2550 gives -26 and -49 gives 0. Occupancy is printed over capacity with
        // one decimal and " %", for example 115 / 200 = 57.5 %, and is empty when the capacity is
        // 0.
        QTest::newRow("C") << "C" << qint64(150000000) << "1,500,000" << qint64(115) << qint64(200)
                           << "57.5 %";
        // With id_ID, "." groups the thousands and "," marks the decimal, so 1 / 3 shows as 33,3
        // %.
        QTest::newRow("Indonesian signs")
            << "id_ID" << qint64(150000000) << "1.500.000" << qint64(1) << qint64(3) << "33,3 %";
        QTest::newRow("half a rupiah up") << "C" << qint64(2550) << "26" << qint64(0) << qint64(0) << "";
        QTest::newRow("negative half away from zero")
            << "C" << qint64(-2550) << "-26" << qint64(3) << qint64(2) << "150.0 %";
        QTest::newRow("under half a rupiah")
            << "C" << qint64(-49) << "0" << qint64(0) << qint64(5) << "0.0 %";
    }
    void figureTexts()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, amount);
        QFETCH(QString, amountShown);
        QFETCH(qint64, printed);
        QFETCH(qint64, capacity);
        QFETCH(QString, occupancy);
        // The texts follow the default locale set here; init and cleanup put it back to C.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(amountText(amount), amountShown);
        QCOMPARE(occupancyText(printed, capacity), occupancy);
    }

    void averageAndDays()
    {
        // The average is takings over tickets, and it is empty for no tickets. 4500000 / 3 =
        // 1500000 hundredths, shown as 15,000. Days are shown day-month-year with leading zeros.
        QCOMPARE(averageText(150000000, 0), QString());
        QCOMPARE(averageText(4500000, 3), QStringLiteral("15,000"));
        QCOMPARE(dayText(QDate(2026, 3, 5)), QStringLiteral("05-03-2026"));
    }

    // The shows' table marks exactly the lines whose counts differ and says by how much.
    void showTableMarksMismatches()
    {
        Report report;
        // Lines two and three are marked because journal tickets and printed tickets differ (12
        // against 9, and 3 against 5). The last cell shows tickets minus printed with its sign.
        // Row one's occupancy is 10 / 100 = 10.0 %.
        report.shows = {showLine(QDate(2026, 3, 1), 1, 7, "19:00", 10, 10, 100, 50000000),
                        showLine(QDate(2026, 3, 1), 2, 8, "21:00", 12, 9, 50, 60000000),
                        showLine(QDate(2026, 3, 2), 1, 7, "19:00", 3, 5, 0, 1500000)};
        const reporttables::Table table = reporttables::showTable(report);
        QCOMPARE(table.rows.size(), std::size_t(3));
        QCOMPARE(table.marked, (std::vector<bool>{false, true, true}));
        QCOMPARE(texts(table.rows[0]), (QStringList{"01-03-2026", "1", "7", "Film 7", "19:00", "10", "10",
                                                    "100", "10.0 %", "500,000", ""}));
        QCOMPARE(table.rows[1].back().text, QStringLiteral("+3"));
        QCOMPARE(table.rows[2].back().text, QStringLiteral("-2"));
        // No capacity: no occupancy, and it sorts below every real one.
        QCOMPARE(table.rows[2][8].text, QString());
        // The keys are compared as numbers, so a line without capacity must carry a key below any
        // real occupancy for sorting.
        QVERIFY(table.rows[2][8].key.toLongLong() < table.rows[0][8].key.toLongLong());
        // The total sums tickets to 25, printed to 24 and capacity to 150, and takings to
        // 111500000 shown as 1,115,000. Its occupancy is 24 / 150 = 16.0 %.
        QCOMPARE(texts(table.total),
                 (QStringList{"Jumlah", "", "", "", "", "25", "24", "150", "16.0 %", "1,115,000", ""}));
    }

    // The films' table: a column per day of the period (days without takings 0), a total per show,
    // and a total line whose sum equals the sum of the lines.
    void filmTableSpreadsDays()
    {
        Report report;
        // The period runs from 27 February to 2 March 2026, so 28-02 gets a column of zeros
        // although no line falls on it.
        report.period = {QDate(2026, 2, 27), QDate(2026, 3, 2), 0};
        auto film = [](int show, const QString& title, const QDate& day, reports::Money takings) {
            reports::FilmDayLine line;
            line.show = show;
            line.title = title;
            line.day = day;
            line.takings = takings;
            return line;
        };
        // The line without a show number gets an empty number cell and the missing-title text.
        reports::FilmDayLine untitled = film(0, reports::missingTitle(), QDate(2026, 3, 2), 700000);
        untitled.show = std::nullopt;
        report.films = {untitled, film(3, "Laskar", QDate(2026, 2, 27), 1000000),
                        film(3, "Laskar", QDate(2026, 3, 1), 2000000),
                        film(5, "Gundala", QDate(2026, 3, 2), 30000)};
        const reporttables::Table table = reporttables::filmTable(report);
        QCOMPARE(table.headers,
                 (QStringList{"No Film", "Judul", "27-02", "28-02", "01-03", "02-03", "Total"}));
        QCOMPARE(table.rows.size(), std::size_t(3));
        QCOMPARE(texts(table.rows[0]),
                 (QStringList{"", "(Judul Tidak Ada)", "0", "0", "0", "7,000", "7,000"}));
        // Show 3's two day lines merge into one row: 1000000 and 2000000 hundredths give 10,000
        // and 20,000, with a total of 30,000.
        QCOMPARE(texts(table.rows[1]), (QStringList{"3", "Laskar", "10,000", "0", "20,000", "0", "30,000"}));
        QCOMPARE(texts(table.rows[2]), (QStringList{"5", "Gundala", "0", "0", "0", "300", "300"}));
        // Each day column is summed, so 02-03 has 7,000 + 300 = 7,300. The grand total of 37,300
        // equals the sum of the rows' totals.
        QCOMPARE(texts(table.total), (QStringList{"Jumlah", "", "10,000", "0", "20,000", "7,300", "37,300"}));
    }

    // The chart's figures: theaters 1 to 4 always, any other number together as "Lainnya".
    void chartTableGathersOtherTheaters()
    {
        Report report;
        auto day = [](const QDate& d, const reports::Number& theater, reports::Money takings) {
            reports::TheaterDayTakings t;
            t.day = d;
            t.theater = theater;
            t.takings = takings;
            return t;
        };
        // Theater 7 and the line with no theater both fall into Lainnya: 5000 + 5000 = 10000
        // hundredths, shown as 100. No line falls on 2 March, and it gets no row, so the second
        // row is 3 March.
        report.chart = {day(QDate(2026, 3, 1), 2, 100000), day(QDate(2026, 3, 1), 7, 5000),
                        day(QDate(2026, 3, 1), std::nullopt, 5000), day(QDate(2026, 3, 3), 4, 20000)};
        const reporttables::Table table = reporttables::chartTable(report);
        QCOMPARE(table.headers, (QStringList{"Tanggal", "Theater 1", "Theater 2", "Theater 3", "Theater 4",
                                             "Lainnya", "Total"}));
        QCOMPARE(texts(table.rows[0]), (QStringList{"01-03-2026", "0", "1,000", "0", "0", "100", "1,100"}));
        QCOMPARE(texts(table.rows[1]), (QStringList{"03-03-2026", "0", "0", "0", "200", "0", "200"}));
        // Erasing the second and third entries leaves only theaters 2 and 4, and the Lainnya
        // column is then left out.
        report.chart.erase(report.chart.begin() + 1, report.chart.begin() + 3);
        QVERIFY(!reporttables::chartTable(report).headers.contains("Lainnya"));
    }

    void noteTellsMismatchesAndOddValues()
    {
        Report report;
        // An empty report gives the all-clear note. Once counts are set, the journal and ticket
        // rows add up to 3 + 1 = 4 odd rows, and each odd kind is listed with its number.
        QCOMPARE(reporttables::noteText(report),
                 QStringLiteral("Tiket jurnal dan tiket tercetak cocok di setiap baris. "
                                "Tidak ada nilai tersimpan yang janggal."));
        report.mismatches = 2;
        report.odd.nullTickets = 1;
        report.odd.negative = 2;
        report.odd.seatBlanks = 1;
        report.odd.journalRows = 3;
        report.odd.ticketRows = 1;
        QCOMPARE(reporttables::noteText(report),
                 QStringLiteral("2 baris pertunjukan ditandai: tiket jurnal dan tiket tercetak berbeda. "
                                "4 baris tersimpan bernilai janggal (3 jurnal, 1 tiket): 1 tiket kosong, "
                                "2 angka negatif, 1 nomor kursi kosong atau berspasi; tetap dihitung."));
    }

    void summaryFigures()
    {
        Report report;
        report.summary.tickets = 3;
        report.summary.takings = 4500000;
        report.summary.printed = 2;
        report.summary.capacity = 8;
        const auto figures = reporttables::summaryFigures(report);
        QStringList shown;
        for (const auto& f : figures)
            shown << f.label + "=" + f.text;
        // The average 4500000 / 3 shows as 15,000 and the occupancy 2 / 8 as 25.0 %. With an empty
        // summary the counts show 0, while the average and occupancy show "-" rather than the
        // empty text their own functions give.
        QCOMPARE(shown, (QStringList{"Tiket=3", "Pendapatan (Rp)=45,000", "Harga Rata-rata (Rp)=15,000",
                                     "Terisi=25.0 %"}));
        report.summary = {};
        shown.clear();
        for (const auto& f : reporttables::summaryFigures(report))
            shown << f.text;
        QCOMPARE(shown, (QStringList{"0", "0", "-", "-"}));
    }

    // The seat picture: each seat in its scale colour, at its place (twips / 15), on the plan.
    void seatPictureColoursSeats()
    {
        reports::SeatReport seats;
        seats.theater = 1;
        // Places in twips are divided by 15, so A1 becomes (10, 10, 30, 20) and (11, 11) lies just
        // inside its border. A2 starts at x 50 and A3 at x 90. Z9 has 20 sold but is off the map.
        seats.seats = {seat("A1", 1, QRect(150, 150, 450, 300), 0),
                       seat("A2", 2, QRect(750, 150, 450, 300), 4),
                       seat("A3", 3, QRect(1350, 150, 450, 300), 8), seat("Z9", 0, QRect(), 20, false)};
        QImage plan(200, 100, QImage::Format_RGB32);
        plan.fill(QColor(Qt::white));
        const QImage picture = reportpaint::seatPicture(seats, plan);
        QVERIFY(picture.width() >= 200);
        QVERIFY(picture.height() > 100);
        // The picture starts 4 pixels left of and above the plan. A seat's corner pixel (inside its
        // border, clear of its count) has the seat's colour; the seat off the map is not drawn and
        // does not raise the scale's top above 8.
        const auto at = [&picture](int x, int y) { return picture.pixelColor(x + 4, y + 4).name(); };
        QCOMPARE(at(11, 11), seatScaleColour(0, 8).name());
        QCOMPARE(at(51, 11), seatScaleColour(4, 8).name());
        QCOMPARE(at(91, 11), seatScaleColour(8, 8).name());
        // Outside the seats the plan shows through its veil, lighter than any seat.
        QVERIFY(QColor(picture.pixel(4 + 150, 4 + 80)).lightness() > 200);
        // The count is written on a seat large enough: pixels near the text colour (black on the
        // middle of the scale; its edges are smoothed), none of them on the seat's corner.
        const QColor text = textColourOn(seatScaleColour(4, 8));
        // This counts pixels in A2's area (x 51 to 79, y 11 to 29 on the plan) whose summed
        // channel distance from the text colour is below 120. At least 5 must match, which allows
        // for smoothed edges.
        int written = 0;
        for (int y = 11; y < 30; ++y)
            for (int x = 51; x < 80; ++x) {
                const QColor c = picture.pixelColor(x + 4, y + 4);
                if (qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) +
                        qAbs(c.blue() - text.blue()) <
                    120)
                    ++written;
            }
        QVERIFY2(written >= 5, qPrintable(QString::number(written)));
    }

    // The chart: a day's bar is stacked from theater 1 upwards in the theaters' colours, in
    // proportion to their takings.
    void chartStacksTheaters()
    {
        Report report;
        // A one-day period gives the chart a single bar.
        report.period = {QDate(2026, 3, 1), QDate(2026, 3, 1), 0};
        reports::TheaterDayTakings one, three;
        one.day = three.day = QDate(2026, 3, 1);
        one.theater = 1;
        one.takings = 30000000;
        three.theater = 3;
        three.takings = 10000000;
        // Theater 3 is listed first, so the stacking order must come from the theater number, not
        // from the list order.
        report.chart = {three, one};
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that painting ends before the image is read.
            QPainter painter(&image);
            QFont font;
            font.setPixelSize(10);
            painter.setFont(font);
            reportpaint::paintTakingsChart(painter, QRectF(0, 0, 400, 300), report);
        }
        // Down the middle of the single bar: theater 3's colour above theater 1's, three times
        // as tall.
        int blue = 0, green = 0, firstBlue = -1, lastGreen = -1;
        for (int y = 0; y < 300; ++y) {
            // This samples the column at x 220, which the test expects to cross the bar.
            const QColor c = image.pixelColor(image.width() / 2 + 20, y);
            if (c == reportpaint::theaterColour(1)) {
                ++blue;
                if (firstBlue < 0)
                    firstBlue = y;
            } else if (c == reportpaint::theaterColour(3)) {
                ++green;
                lastGreen = y;
            }
        }
        QVERIFY(green > 0);
        QVERIFY(lastGreen < firstBlue);
        // Takings of 30000000 against 10000000 make theater 1's part three times as tall. A
        // difference of up to 3 pixels allows for rounding at the segment edges.
        QVERIFY2(qAbs(blue - 3 * green) <= 3, qPrintable(QStringLiteral("%1 %2").arg(blue).arg(green)));
    }
};

KR_TEST_MAIN(TestRulesReportView)
#include "tst_rules_reportview.moc"
