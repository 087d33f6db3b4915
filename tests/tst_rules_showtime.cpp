// The rules of the theater window: a show time checked and put in its normal form, the minutes it
// stands for, and a theater's save: the layout picture, then the show times in their order.
#include "testenv.h"

#include "masterdata/tesjam.h"
#include "masterdata/theatercheck.h"

#include <QRegularExpression>

using namespace kr;

// Registration lets the Box enum serve as a QTest data column.
Q_DECLARE_METATYPE(kr::TheaterVerdict::Box)

class TestRulesShowtime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Hour and minute are padded to two digits, and leading zeros beyond two are dropped. Blanks
    // around the colon or after the minute are removed. Leading blanks before the hour are kept,
    // and then the hour is left unpadded: " 9:30" stays, while "  9:5" only gets its minute
    // padded. Hours run 0 to 23 and minutes 0 to 59.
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
        // An hour too large for any integer must be refused, not wrap around into a valid hour.
        QTest::newRow("huge hour") << "99999999999:00"
                                   << "SALAH";
        QTest::newRow("empty") << ""
                               << "SALAH";
    }

    // Besides the exact answer, any accepted result must match one or two hour digits, a colon and
    // two minute digits once trimmed. That is why a kept leading blank is allowed: " 9:30" trims
    // to "9:30".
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

    // Minutes are hour times 60 plus minute: "09:30" gives 9*60+30=570, "09:5 " gives 545,
    // "007:30" gives 450, and "23:59" gives 1439. A refused time gives -1.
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

    // showTimeMinutes must accept both the raw typed text and tesjam's form of it, and give the
    // same number either way.
    void acceptedTimesHaveMinutes()
    {
        QFETCH(QString, time);
        QFETCH(int, minutes);
        QCOMPARE(showTimeMinutes(time), minutes);
        // Whatever tesjam accepts can be put in order.
        if (tesjam(time) != WrongShowTime)
            QCOMPARE(showTimeMinutes(tesjam(time)), minutes);
    }

    // There are eight time boxes. normalised lists what the check would write back into each, with
    // "-" for a box it leaves as typed. time is the zero-based box index, while the messages count
    // boxes from 1.
    void theaterChecks_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<TheaterVerdict::Box>("focus");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QStringList>("normalised"); // "-": a box the check left as typed

        using B = TheaterVerdict::Box;
        const QString plan = QStringLiteral("/plans/studio1.bmp");
        const QString hint = QStringLiteral("\rFormat(HH:MM)");
        const QString wrong = QStringLiteral("Format Jam Pertunjukan Salah") + hint;
        const QString kinds = QStringLiteral("File Layout Harus Dengan Format BMP, JPG atau GIF !");
        const QStringList untouched(8, QStringLiteral("-"));
        // The leading blank in " 21:5" is kept, as tesjam does, so it comes back as " 21:05".
        QTest::newRow("accepted, every time in its normal form")
            << plan << true << QStringList{"9:5", "12:30", " 21:5"} << "" << B::None << 0 << false
            << QStringList{"09:05", "12:30", " 21:05", "-", "-", "-", "-", "-"};
        // Whether the layout file exists comes from the found column, not from disk. Blanks around
        // the path and a lower-case extension are accepted.
        QTest::newRow("accepted, lower-case extension, eight times")
            << " /plans/denah.jpg " << true
            << QStringList{"8:00", "9:00", "10:00", "11:00", "12:00", "13:00", "14:00", "23:59"} << ""
            << B::None << 0 << false
            << QStringList{"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "23:59"};
        QTest::newRow("no layout") << "  " << false << QStringList{"9:00"} << "File Layout Harus Diisi"
                                   << B::Layout << 0 << false << untouched;
        QTest::newRow("layout with a bar")
            << "/plans/a|b.bmp" << true << QStringList{"9:00"}
            << "File Layout Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252"
            << B::Layout << 0 << true << untouched;
        QTest::newRow("not a picture") << "/plans/plan.png" << true << QStringList{"9:00"} << kinds
                                       << B::Layout << 0 << true << untouched;
        // The file kind is checked before existence: ".txt" gets the kinds message even though
        // found is false.
        QTest::newRow("the kind before the file") << "/plans/plan.txt" << false << QStringList{"9:00"}
                                                  << kinds << B::Layout << 0 << true << untouched;
        // The missing-file message carries the path trimmed, after a run of leading blanks in the
        // message itself. ".GIF" in capitals passes the kind check.
        QTest::newRow("no such file")
            << " /plans/gone.GIF" << false << QStringList{"9:00"}
            << "         File Layout : /plans/gone.GIF Tidak Ada !" << B::Layout << 0 << true << untouched;
        QTest::newRow("the layout before the times")
            << "" << false << QStringList() << "File Layout Harus Diisi" << B::Layout << 0 << false
            << untouched;
        QTest::newRow("no first time")
            << plan << true << QStringList{" ", "10:00"}
            << QStringLiteral("Jam Pertunjukan 1 Harus Diisi") + hint << B::Time << 0 << true << untouched;
        QTest::newRow("first time wrong")
            << plan << true << QStringList{"25:00"} << wrong << B::Time << 0 << true << untouched;
        // Empty boxes are allowed only at the end. Box 3 is empty but box 5 is filled, so box 3 is
        // named ("4" counts from 1). The boxes before it are normalised, and select is false
        // because the named box is empty.
        QTest::newRow("a gap names the empty box")
            << plan << true << QStringList{"9:00", "10:00", "", "", "13:00"}
            << "Jam Pertunjukan 4 Harus Diisi !" << B::Time << 3 << false
            << QStringList{"09:00", "10:00", "-", "-", "-", "-", "-", "-"};
        // "6" has no colon and fails. The five boxes before it are still written back in normal
        // form, and the failing box is not.
        QTest::newRow("sixth time wrong, the ones before normalised")
            << plan << true << QStringList{"1:00", "2:00", "3:00", "4:00", "5:00", "6"} << wrong << B::Time
            << 5 << true << QStringList{"01:00", "02:00", "03:00", "04:00", "05:00", "-", "-", "-"};
        // Each time must be strictly later than the one before. "9:0" normalises to "09:00", equal
        // to box 1, so it is refused, yet its normal form is still written back.
        QTest::newRow("not later than the one before")
            << plan << true << QStringList{"9:00", "9:0"}
            << "Jam Pertunjukan 2 Harus Lebih Besar Dari Jam Pertunjukan 1" << B::Time << 1 << true
            << QStringList{"09:00", "09:00", "-", "-", "-", "-", "-", "-"};
    }
    // Only the given times are copied in, so the remaining boxes keep the entry's default text.
    // accepted must be true exactly when no message is expected.
    void theaterChecks()
    {
        QFETCH(QString, layout);
        QFETCH(bool, found);
        QFETCH(QStringList, times);
        QFETCH(QString, message);
        QFETCH(TheaterVerdict::Box, focus);
        QFETCH(int, time);
        QFETCH(bool, select);
        QFETCH(QStringList, normalised);

        TheaterEntry entry;
        entry.layout = layout;
        entry.layoutFound = found;
        for (qsizetype i = 0; i < times.size(); ++i)
            entry.times[static_cast<size_t>(i)] = times.at(i);
        const TheaterVerdict v = checkTheater(entry);
        QCOMPARE(v.accepted, message.isEmpty());
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.time, time);
        QCOMPARE(v.select, select);
        QStringList seen;
        // An empty optional means the box is left as typed; it is shown as "-" so the list can be
        // compared with the row.
        for (const std::optional<QString>& text : v.normalised)
            seen << text.value_or(QStringLiteral("-"));
        QCOMPARE(seen, normalised);
    }

    // An entry is blank only when the layout and all eight time boxes are empty or hold only
    // blanks. A single character anywhere, even in the eighth box, makes it not blank.
    void blankEntries_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<bool>("blank");
        QTest::newRow("nothing") << "" << QStringList() << true;
        QTest::newRow("blanks only") << "  " << QStringList{"", "   ", "", "", "", "", "", " "} << true;
        QTest::newRow("a layout") << "x" << QStringList() << false;
        QTest::newRow("the last time") << "" << QStringList{"", "", "", "", "", "", "", "9"} << false;
    }
    void blankEntries()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, times);
        QFETCH(bool, blank);
        TheaterEntry entry;
        entry.layout = layout;
        for (qsizetype i = 0; i < times.size(); ++i)
            entry.times[static_cast<size_t>(i)] = times.at(i);
        QCOMPARE(theaterEntryBlank(entry), blank);
    }
};

KR_TEST_MAIN(TestRulesShowtime)
#include "tst_rules_showtime.moc"
