// The checks that decide, as functions of values without windows or database: a show's save with
// the stored runs it must fit between, an operator's save, the Administrator's login with the hash
// its stored password gets, and the change of the Administrator's password.
#include "testenv.h"

#include "core/adminlogin.h"
#include "core/password.h"
#include "core/schema.h"
#include "masterdata/operatorcheck.h"
#include "masterdata/showcheck.h"

#include <QLocale>

using namespace kr;

// Registering these verdict enums as metatypes lets QTest::addColumn and QFETCH carry them in data
// rows; a row column of an unregistered type would not compile.
Q_DECLARE_METATYPE(kr::ShowVerdict::Box)
Q_DECLARE_METATYPE(kr::OperatorVerdict::Box)
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Action)
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Box)
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Upgrade)
Q_DECLARE_METATYPE(kr::PasswordChangeVerdict::Box)

namespace
{

// Stored runs from a table; every question is written down, so that a test sees which neighbours a
// check asked for and in which order.
class TableNeighbours : public ShowNeighbours
{
public:
    QDate latest, previous, next;
    // Log of the questions in the order they came. It is compared whole with the row's asked
    // column, so an extra, missing or reordered question fails the row, and an empty expected list
    // proves the store was never consulted.
    QStringList asked;

    // Logged with the theater number as text, e.g. theater 2 gives "latest 2".
    QDate latestEnd(int theater) override
    {
        asked << QStringLiteral("latest %1").arg(theater);
        return latest;
    }
    // The date is logged in ISO form, so theater 3 with first day 5 March 2026 logs "previous 3
    // 2026-03-05".
    QDate previousEnd(int theater, const QDate& first) override
    {
        asked << QStringLiteral("previous %1 %2").arg(theater).arg(first.toString(Qt::ISODate));
        return previous;
    }
    // Logged in the same ISO form as previousEnd, so a row can tell which first day the check
    // passed in.
    QDate nextStart(int theater, const QDate& first) override
    {
        asked << QStringLiteral("next %1 %2").arg(theater).arg(first.toString(Qt::ISODate));
        return next;
    }
};

// Puts every test date in 2026, in March unless another month is given. So day(5) is 2026-03-05,
// the same day the ISO text in the asked lists shows.
QDate day(int d, int m = 3)
{
    return QDate(2026, m, d);
}

// Exact message texts with a carriage return as the line break. The rows compare them with
// QCOMPARE, so any change to the checker's wording or break fails those rows.
const QString StartTooEarly = QStringLiteral("Tanggal Mulai Pertunjukan Harus Lebih Besar atau"
                                             "\rSama Dengan Tanggal Akhir Pertunjukan Sebelumnya");
const QString EndTooLate = QStringLiteral("Tanggal Akhir Pertunjukan Harus Lebih Kecil atau"
                                          "\rSama Dengan Tanggal Awal Pertunjukan Berikutnya");

} // namespace

// QtTest runs each private slot as a test, and a slot named X_data feeds X one call per newRow. No
// windows or database are involved; only the pure check functions and the hashPassword helper are
// called.
class TestCheckRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function. Fixing the default locale to C keeps any
    // locale-aware reading of numbers or dates in the checks independent of the machine's
    // settings.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Each row gives the five boxes as typed, the stored first day of an edited show and the three
    // neighbour answers. It also gives the expected verdict and the questions the check must ask.
    // A pattern runs through the rows: an empty box gets focus without selection, while a box
    // holding bad text gets focus with selection.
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
        // Used both for a new show's edited first day and for a neighbour run that does not exist.
        const QDate none;
        // Typed dates in dd-mm-yyyy: a is 1 March 2026 and b is 10 March 2026.
        const QString a = "01-03-2026", b = "10-03-2026";
        // A new show asks only for its theater's latest run end, and with no such run it is
        // accepted.
        QTest::newRow("new, first run of the theater")
            << "2"
            << "Film"
            << "1500" << a << b << none << none << none << none << true << "" << B::None << false
            << QStringList{"latest 2"};
        // Boundary case: the latest run ends 1 March and the new one starts 1 March, so starting
        // on the same day is allowed.
        QTest::newRow("new, starts the day the latest run ends")
            << "2"
            << "Film"
            << "1500" << a << b << none << day(1) << none << none << true << "" << B::None << false
            << QStringList{"latest 2"};
        // The latest run ends 2 March, after the typed start of 1 March, so the show is refused
        // with focus and selection on the first-day box.
        QTest::newRow("new, starts before the latest run ends")
            << "2"
            << "Film"
            << "1500" << a << b << none << day(2) << none << none << false << StartTooEarly << B::First
            << true << QStringList{"latest 2"};
        // An edited show asks previous and next using its stored first day (5 March), not the
        // typed one (1 March), and never asks latest although a latest date is set. The previous
        // end equals the start and the next start equals the end, so both equal bounds pass.
        QTest::newRow("edited, fits between its neighbours")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << day(28) << day(1) << day(10) << true << "" << B::None << false
            << QStringList{"previous 3 2026-03-05", "next 3 2026-03-05"};
        // The previous run ends 2 March, after the 1 March start. The refusal comes before next is
        // asked, so the checks stop at the first failure.
        QTest::newRow("edited, starts before the previous run ends")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << none << day(2) << day(20) << false << StartTooEarly << B::First
            << true << QStringList{"previous 3 2026-03-05"};
        // With no previous run that side passes. The next run starts 9 March, before the 10 March
        // end, so the end-too-late message focuses the last-day box.
        QTest::newRow("edited, ends after the next run starts")
            << "3"
            << "Film"
            << "0" << a << b << day(5) << none << none << day(9) << false << EndTooLate << B::Last << true
            << QStringList{"previous 3 2026-03-05", "next 3 2026-03-05"};
        // With everything empty, the title is reported first and the store is never asked. There
        // is no selection because the box holds nothing to select.
        QTest::newRow("empty title comes first")
            << "1"
            << ""
            << ""
            << ""
            << "" << none << none << none << none << false << "Judul Film / Pertunjukan Harus Diisi"
            << B::Title << false << QStringList();
        // A title of blanks counts as empty after trimming and gives the same message, but with
        // selection, since the box holds text.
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
        // 51 characters is one over the limit of 50 that the message names.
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
        // The price "abc" is bad, but the empty first-day box is reported. So every box is tested
        // for emptiness before any box's content is parsed.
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
        // A negative price is refused, while the rows with price "0" are accepted, so zero is
        // allowed.
        QTest::newRow("negative price")
            << "1"
            << "Film"
            << "-5" << a << b << none << none << none << none << false << "Harga Tiket Tidak Boleh Negatif"
            << B::Price << true << QStringList();
        // Slashes fail the format check. Single-digit parts with dashes pass, as " 1-3-2026" in
        // acceptedShowIsTrimmedAndRead shows, so the separator is what matters here.
        QTest::newRow("first day badly formed")
            << "1"
            << "Film"
            << "1"
            << "1/3/2026" << b << none << none << none << none << false
            << "Format Tanggal Mulai Pertunjukan Salah\rFormat [dd-mm-yyyy]" << B::First << true
            << QStringList();
        // The 30-02-2026 text is well formed but names no calendar day, so it gets a message
        // separate from the format error.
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
        // A last day of 1 March before a first day of 10 March is refused. The one-day row below
        // shows equal days are accepted.
        QTest::newRow("last day before the first")
            << "1"
            << "Film"
            << "1" << b << a << none << none << none << none << false
            << "Tanggal Akhir Pertunjukan Harus Lebih Besar\rDari Tanggal Awal Pertunjukan" << B::Last << true
            << QStringList();
        QTest::newRow("one-day run") << "4"
                                     << "Film"
                                     << "1" << a << a << none << none << none << none << true << "" << B::None
                                     << false << QStringList{"latest 4"};
        // All boxes are valid and theater 5 is refused with no message, no focus and no store
        // question, although a latest date is set. So this theater refusal happens after the box
        // checks and before any neighbour query.
        QTest::newRow("no theater: refused without a word, the store not asked")
            << "5"
            << "Film"
            << "1" << a << b << none << day(28) << none << none << false << "" << B::None << false
            << QStringList();
    }
    // Builds the neighbour table from the row, runs checkShow on the five texts in the order
    // theater, title, price, first, last, then compares the verdict and the question log.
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
        // Only an accepted verdict carries parsed values. dateText must turn them back into the
        // exact typed dd-mm-yyyy text, which is why the accepted rows type two-digit days and
        // months.
        if (v.accepted) {
            QCOMPARE(v.theater, theater.toInt());
            QCOMPARE(v.title, title.trimmed());
            QCOMPARE(v.price, price.toDouble());
            QCOMPARE(dateText(v.first), first);
            QCOMPARE(dateText(v.last), last);
        }
    }

    // Untrimmed, loosely typed boxes: blanks around the theater and title, a leading blank and
    // single-digit day and month in the first day, and a price with a comma group separator, read
    // as 12500.0. The neighbours answer only invalid dates, so nothing blocks the new show.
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

    // Each row gives an operator form as typed, a bit mask of ticked theaters and the expected
    // message, focus and selection. Listed ids are OP1 and OP2 in every row.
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
        // OP9 is not among the listed ids, so a new operator with it is accepted; the mask 1 ticks
        // theater 1 only.
        QTest::newRow("new operator") << true << "OP9"
                                      << "Sari"
                                      << "rahasia"
                                      << "rahasia" << 1 << "" << B::None << false;
        // Editing may keep a listed id such as OP1. The confirmation has trailing blanks yet
        // matches, so both passwords are compared after trimming. The mask 8 ticks only theater 4.
        QTest::newRow("edited operator keeps a listed id") << false << "OP1"
                                                           << "Sari"
                                                           << "rahasia"
                                                           << "rahasia  " << 8 << "" << B::None << false;
        // With everything empty, the id is reported first and without selection.
        QTest::newRow("new without an id") << true << ""
                                           << ""
                                           << ""
                                           << "" << 0 << "ID Operator Harus Diisi" << B::Id << false;
        // A new operator may not take a listed id. The message repeats the id and the id box is
        // selected.
        QTest::newRow("new with a listed id") << true << "OP1"
                                              << "Sari"
                                              << "x"
                                              << "x" << 1 << "ID Operator : OP1 Sudah Ada" << B::Id << true;
        // The Administrator's id counts as taken even though it is not among listedIds.
        QTest::newRow("new with the Administrator's id")
            << true << schema::SuperUid << "Sari"
            << "x"
            << "x" << 1 << QStringLiteral("ID Operator : ") + schema::SuperUid + QStringLiteral(" Sudah Ada")
            << B::Id << true;
        // "OPERATOR123" has 11 characters, one over the limit of 10.
        QTest::newRow("new with an id too long")
            << true << "OPERATOR123"
            << "Sari"
            << "x"
            << "x" << 1 << "ID Operator Maksimum 10 Karakter" << B::Id << true;
        QTest::newRow("empty name") << false << "OP1"
                                    << ""
                                    << "x"
                                    << "x" << 1 << "Nama Operator Harus Diisi" << B::Name << false;
        // A name of blanks counts as empty, but the box is selected because it holds text.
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
        // An empty password is reported even though the confirmation is empty too, so the
        // confirmation is never compared.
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
        // The comparison is case-sensitive: "rahasia" against "Rahasia" fails and selects the
        // confirmation box.
        QTest::newRow("confirmation differs")
            << false << "OP1"
            << "Sari"
            << "rahasia"
            << "Rahasia" << 1 << "Konfirmasi Password Tidak Sama Dengan Password" << B::Confirm << true;
        // A mask of 0 ticks no theater. Focus goes to the first theater box, without selection.
        QTest::newRow("no theater") << false << "OP1"
                                    << "Sari"
                                    << "x"
                                    << "x" << 0 << "Theater Harus Ada Yang Dipilih" << B::FirstTheater
                                    << false;
        // The name, password and theaters are all missing, and only the name is reported. That
        // shows the order name, password, confirmation, theaters.
        QTest::newRow("the name is checked before the password")
            << false << "OP1"
            << ""
            << ""
            << "" << 0 << "Nama Operator Harus Diisi" << B::Name << false;
    }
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
        // A new id must avoid these ids; an edited operator may reuse one.
        entry.listedIds = {QStringLiteral("OP1"), QStringLiteral("OP2")};
        entry.name = name;
        entry.password = password;
        entry.confirm = confirm;
        // Bit i of the mask ticks theaters[i], i.e. theater i+1. For example, 5 (binary 101) ticks
        // theaters 1 and 3, and four bits cover all four boxes.
        for (size_t i = 0; i < 4; ++i)
            entry.theaters[i] = (theaters >> i) & 1;
        const OperatorVerdict v = checkOperator(entry);
        // Every refusing row expects a message, so acceptance is exactly an empty expected
        // message.
        QCOMPARE(v.accepted, message.isEmpty());
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }

    // Each row gives the login form as typed and the expected action, message, focus and
    // selection. Only the text of the form is judged here, not the stored password.
    void loginEntry_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<AdminLoginVerdict::Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AdminLoginVerdict::Box>("focus");
        QTest::addColumn<bool>("select");

        using A = AdminLoginVerdict::Action;
        using B = AdminLoginVerdict::Box;
        // Both boxes empty closes the form rather than refusing it, with no message.
        QTest::newRow("nothing typed closes") << ""
                                              << "" << A::Close << "" << B::None << false;
        // A password without a login is refused with the must-fill message and no selection.
        QTest::newRow("no login") << ""
                                  << "pw" << A::Refuse << "     Login Harus Diisi !     " << B::Login
                                  << false;
        // A login of one blank is not treated as empty; it is a wrong login with selection. So
        // emptiness is tested on the raw text, while the name itself is compared trimmed.
        QTest::newRow("blank login is a wrong one")
            << " "
            << "pw" << A::Refuse << "     Login Anda Salah     " << B::Login << true;
        QTest::newRow("other login") << "OPERATOR"
                                     << "pw" << A::Refuse << "     Login Anda Salah     " << B::Login << true;
        // An empty password after a right login gets the wrong-password message, not a must-fill
        // one. It focuses and selects the password box.
        QTest::newRow("no password") << "ADMIN"
                                     << "" << A::Refuse << "     Password Anda Salah     " << B::Password
                                     << true;
        // The login is trimmed and compared case-insensitively with ADMIN. Any non-empty password
        // passes this step, since checkAdministrator judges it against the stored row.
        QTest::newRow("ADMIN in any case, blanks around") << " admin "
                                                          << "pw" << A::Accept << "" << B::None << false;
    }
    void loginEntry()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(AdminLoginVerdict::Action, action);
        QFETCH(QString, message);
        QFETCH(AdminLoginVerdict::Box, focus);
        QFETCH(bool, select);

        const AdminLoginVerdict v = checkLoginEntry(login, password);
        QCOMPARE(v.action, action);
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }

    // Each row gives the stored Administrator row (whether found, its stored password, its logon
    // flag) and the typed password. It also gives the expected action, message, and upgrade the
    // caller must store.
    void administratorRow_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("stored"); // "#hash:<password>" stands for a hash of the password
        QTest::addColumn<QString>("logon");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AdminLoginVerdict::Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AdminLoginVerdict::Upgrade>("upgrade");

        using A = AdminLoginVerdict::Action;
        using U = AdminLoginVerdict::Upgrade;
        const QString wrong = QStringLiteral("     Password Anda Salah     ");
        // With no row and the default typed, the login is accepted and the caller is told to add
        // the row. The default passed in is "deflt " with a trailing blank, so it is trimmed
        // before matching.
        QTest::newRow("no row, default password: the row is made") << false << ""
                                                                   << ""
                                                                   << "deflt" << A::Accept << "" << U::AddRow;
        // Blanks around the typed default are ignored too, so both sides are trimmed.
        QTest::newRow("no row, default password with blanks") << false << ""
                                                              << ""
                                                              << " deflt " << A::Accept << "" << U::AddRow;
        QTest::newRow("no row, another password") << false << ""
                                                  << ""
                                                  << "other" << A::Refuse << wrong << U::None;
        // A found row with an empty password accepts the default and asks for its hash to be
        // stored.
        QTest::newRow("row without a password takes the default and gets its hash")
            << true << ""
            << "0"
            << "deflt" << A::Accept << "" << U::HashStored;
        // A stored password in plain text that matches is accepted and marked for replacement by
        // its hash.
        QTest::newRow("plain stored password gets its hash") << true << "geheim"
                                                             << "0"
                                                             << "geheim" << A::Accept << "" << U::HashStored;
        // Plain stored passwords compare case-sensitively.
        QTest::newRow("plain stored password is case-sensitive") << true << "geheim"
                                                                 << "0"
                                                                 << "GEHEIM" << A::Refuse << wrong << U::None;
        // Once a row holds a password, the default no longer opens it.
        QTest::newRow("plain stored password: the default does not open it")
            << true << "geheim"
            << "0"
            << "deflt" << A::Refuse << wrong << U::None;
        // A matching hashed password is accepted with no upgrade, because it is already hashed.
        QTest::newRow("hash stays") << true << "#hash:geheim"
                                    << "0"
                                    << "geheim" << A::Accept << "" << U::None;
        QTest::newRow("hash, wrong password") << true << "#hash:geheim"
                                              << "0"
                                              << "falsch" << A::Refuse << wrong << U::None;
        // A logon flag of "1" with the right password refuses with a message naming the row's
        // stored IP. Rows with "0" go through as not logged in.
        QTest::newRow("logged in elsewhere")
            << true << "#hash:geheim"
            << "1"
            << "geheim" << A::Refuse << "User Administrator Sudah Login di 192.168.1.7" << U::None;
        // With a wrong password and the flag at "1", only the wrong password is reported. So the
        // password is checked before the logon flag, and the IP is not shown.
        QTest::newRow("the password is checked before the other login")
            << true << "#hash:geheim"
            << "1"
            << "falsch" << A::Refuse << wrong << U::None;
    }
    void administratorRow()
    {
        QFETCH(bool, found);
        QFETCH(QString, stored);
        QFETCH(QString, logon);
        QFETCH(QString, typed);
        QFETCH(AdminLoginVerdict::Action, action);
        QFETCH(QString, message);
        QFETCH(AdminLoginVerdict::Upgrade, upgrade);

        userstore::Administrator row;
        row.found = found;
        // Rows written with the "#hash:" prefix store hashPassword of the rest, e.g.
        // "#hash:geheim" stores hashPassword("geheim"). This lets the check meet a real hash.
        // Other texts are stored as written.
        row.passwd = stored.startsWith(QLatin1String("#hash:")) ? hashPassword(stored.mid(6)) : stored;
        row.logon = logon;
        row.ip = QStringLiteral("192.168.1.7");
        const AdminLoginVerdict v = checkAdministrator(row, typed, QStringLiteral("deflt "));
        QCOMPARE(v.action, action);
        QCOMPARE(v.message, message);
        QCOMPARE(v.upgrade, upgrade);
        // The wrong-password refusal is the only verdict here that focuses and selects the
        // password box. Accepts and the logged-in-elsewhere refusal focus nothing.
        if (action == AdminLoginVerdict::Action::Refuse &&
            message == QLatin1String("     Password Anda Salah     ")) {
            QCOMPARE(v.focus, AdminLoginVerdict::Box::Password);
            QVERIFY(v.select);
        } else {
            QCOMPARE(v.focus, AdminLoginVerdict::Box::None);
        }
    }

    // Each row gives the stored password, the old, new and confirmation boxes, and the expected
    // message, focus and selection. The default passed in is " deflt".
    void passwordChange_data()
    {
        QTest::addColumn<QString>("stored"); // "#hash:<password>" stands for a hash of the password
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PasswordChangeVerdict::Box>("focus");
        QTest::addColumn<bool>("select");

        using B = PasswordChangeVerdict::Box;
        const QString wrong = QStringLiteral("Password Administrator Salah");
        // The old password " lama " matches the hash after trimming. The new password "baru" and
        // confirmation " baru " also match after trimming.
        QTest::newRow("hash, right old password") << "#hash:lama"
                                                  << " lama "
                                                  << "baru"
                                                  << " baru "
                                                  << "" << B::None << false;
        // A plain stored password is matched directly against the typed old one.
        QTest::newRow("plain stored password") << "lama"
                                               << "lama"
                                               << "baru"
                                               << "baru"
                                               << "" << B::None << false;
        // With nothing stored, the default counts as the old password; it matches here after
        // trimming " deflt".
        QTest::newRow("no stored password: the default") << ""
                                                         << "deflt"
                                                         << "baru"
                                                         << "baru"
                                                         << "" << B::None << false;
        // With nothing stored, any old password other than the default is wrong.
        QTest::newRow("no stored password, another old one") << ""
                                                             << "lama"
                                                             << "baru"
                                                             << "baru" << wrong << B::Old << false;
        // Case matters: "LAMA" does not match the hash of "lama". The old box is focused without
        // selection, unlike the wrong-password case at login.
        QTest::newRow("wrong old password") << "#hash:lama"
                                            << "LAMA"
                                            << "baru"
                                            << "baru" << wrong << B::Old << false;
        // A wrong old password is reported even though the new boxes are empty, so the old
        // password is checked first.
        QTest::newRow("the old password comes first") << "#hash:lama"
                                                      << "x"
                                                      << ""
                                                      << "" << wrong << B::Old << false;
        // A new password of blanks counts as empty after trimming.
        QTest::newRow("no new password") << "#hash:lama"
                                         << "lama"
                                         << "   "
                                         << ""
                                         << "Password Administrator Baru Harus Diisi" << B::New << false;
        // The new password and its confirmation compare case-sensitively, so "baru" against "Baru"
        // fails and selects the confirmation box.
        QTest::newRow("confirmation differs")
            << "#hash:lama"
            << "lama"
            << "baru"
            << "Baru"
            << "Konfirmasi Password Tidak Sama Dengan Password Baru" << B::Confirm << true;
    }
    void passwordChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(PasswordChangeVerdict::Box, focus);
        QFETCH(bool, select);

        // Same prefix rule as administratorRow: a "#hash:" text is turned into the real hash of
        // the rest, and other texts are kept as written.
        const QString kept =
            stored.startsWith(QLatin1String("#hash:")) ? hashPassword(stored.mid(6)) : stored;
        const PasswordChangeVerdict v =
            checkPasswordChange(kept, old, fresh, confirm, QStringLiteral(" deflt"));
        // Every refusing row expects a message, so acceptance is exactly an empty expected
        // message.
        QCOMPARE(v.accepted, message.isEmpty());
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }
};

KR_TEST_MAIN(TestCheckRules)
#include "tst_checkrules.moc"
