// What an administration window lets through to a column: the refusal of a value a backup cannot
// carry back unchanged, in the windows' words, and the typing limit of a box.
#include "testenv.h"

#include "masterdata/entrycheck.h"
#include "masterdata/typinglimit.h"

#include <QLineEdit>

using namespace kr;

// Data-driven checks of entryRefusal over a table of table, column, value and label rows, plus one
// keystroke test of limitTyping on a real QLineEdit.
class TestRulesEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryRefusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message"); // empty: accepted
        // Common tail of the refusal for a bar, a CR, an LF or a character outside Windows-1252,
        // so such a row expects the label plus this tail, e.g. "Judul" + chars. The tail holds a
        // literal CR between "Baris" and "atau", so the comparison depends on it.
        const QString chars =
            QStringLiteral(" Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252");
        const QString film = QStringLiteral("t_film");
        const QString user = QStringLiteral("t_user");
        QTest::newRow("title") << film << "judul" << QVariant("Laskar Pelangi") << "Judul"
                               << "";
        // Both é and the euro sign lie inside Windows-1252, so this title passes, while the CJK
        // character in the row at 42 does not.
        QTest::newRow("title in Windows-1252") << film << "judul" << QVariant("Caf\u00E9 \u20AC") << "Judul"
                                               << "";
        QTest::newRow("title empty") << film << "judul" << QVariant("") << "Judul"
                                     << "Judul Harus Diisi";
        // Blanks alone count as an empty title and get the "must be filled" message, not the
        // bad-character one.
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
        // 51 characters is one past the 50 named in the expected message.
        QTest::newRow("title too long")
            << film << "judul" << QVariant(QString(51, QLatin1Char('x'))) << "Judul"
            << "Judul Maksimum 50 Karakter";
        QTest::newRow("price") << film << "tiket" << QVariant(1500000.0) << "Harga"
                               << "";
        // 1500000 passes and 1e14 is refused, so the price bound lies between these two values.
        QTest::newRow("price too large") << film << "tiket" << QVariant(1e14) << "Harga"
                                         << "Harga Di Luar Batas";
        QTest::newRow("name of blanks") << user << "name" << QVariant("  ") << "Nama"
                                        << "Nama Harus Diisi";
        // The message never shows the value: a password stays unseen.
        QTest::newRow("password outside Windows-1252")
            << user << "passwd" << QVariant("rahasia\u0101") << "Sandi" << QStringLiteral("Sandi") + chars;
        // A column entryRefusal does not know is still refused, with the label followed by "
        // Salah".
        QTest::newRow("unknown column") << user << "nothing" << QVariant("x") << "Apa"
                                        << "Apa Salah";
    }

    void entryRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        QFETCH(QString, message);
        const std::optional<QString> refusal = entryRefusal(table, column, value, label);
        // value_or alone cannot tell an empty refusal from none, so the next line also requires
        // has_value to match whether a message is expected.
        QCOMPARE(refusal.value_or(QString()), message);
        QCOMPARE(refusal.has_value(), !message.isEmpty());
    }

    // The limit binds only what the user types. Text set by the program may exceed it, and
    // shortening keys still work on such text.
    void typingLimitKeepsProgramText()
    {
        QLineEdit box;
        limitTyping(&box, 5);
        box.show();
        // Seven keys are typed and only the first five are kept under a limit of 5.
        QTest::keyClicks(&box, QStringLiteral("1234567"));
        QCOMPARE(box.text(), QStringLiteral("12345"));
        // The program may put a longer text in, and the user may still shorten it.
        box.setText(QStringLiteral("1,234,567"));
        // setText goes around the typing limit, so all nine characters stay.
        QCOMPARE(box.text(), QStringLiteral("1,234,567"));
        // Puts the cursor at the end without selecting, so Backspace removes the trailing 7.
        box.end(false);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("1,234,56"));
        QTest::keyClicks(&box, QStringLiteral("9"));
        // Eight characters is still over 5, so the typed 9 is dropped even though the text just
        // got shorter.
        QCOMPARE(box.text(), QStringLiteral("1,234,56"));
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("42"));
        // Typing over a full selection replaces it, and two characters fit the limit.
        QCOMPARE(box.text(), QStringLiteral("42"));
    }
};

KR_TEST_MAIN(TestRulesEntry)
#include "tst_rules_entry.moc"
