// Every window as assistive technology sees it: top-level windows report a window or dialog role
// and a name, every box and button has a name, and Tab walks the controls in reading order (left to
// right, then top to bottom, a column of buttons beside a form after the form). Runs the console as the
// Administrator meets it, on the demo cinema.
#include "testenv.h"

#include "app/f_admlogin.h"
#include "app/f_dsn.h"
#include "app/f_stdadmin.h"
#include "backup/backupreader.h"
#include "backup/restorerun.h"
#include "platform/clock.h"
#include "platform/helpviewer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

using namespace kr;
using krtest::TestEnvironment;

namespace
{

QString describe(QWidget* w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

bool isBoxOrButton(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
}

// The controls of the window a user reaches with Tab, in the order of the focus chain.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A focus proxy's own parts (the line edit inside a combo box) are reached through it.
        if (w->focusProxy() || (w->parentWidget() && w->parentWidget()->focusProxy() == w))
            continue;
        if (chain.contains(w))
            break;
        chain << w;
    }
    return chain;
}

QRect placeIn(QWidget* w, QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// True when b comes before a in reading order: beside it on its left, or above it in the same
// column or one to its left. A control above but wholly to the right of a starts a column of its
// own (the buttons beside a form), read after the column of a.
bool readsBefore(const QRect& b, const QRect& a)
{
    if (b.bottom() < a.top())
        return b.left() <= a.right();
    if (a.bottom() < b.top())
        return false;
    return b.right() < a.left();
}

void checkWindow(QWidget* window, const QList<QAccessible::Role>& roles)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    QVERIFY2(iface, qPrintable(describe(window)));
    QVERIFY2(roles.contains(iface->role()),
             qPrintable(describe(window) + QStringLiteral(" has role %1").arg(int(iface->role()))));
    QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(describe(window) + " has no name"));

    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !isBoxOrButton(w))
            continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // the edit part of a combo box is named through the combo box
        if (qobject_cast<QHeaderView*>(w))
            continue; // a table's headers are parts of the named table
        QVERIFY2(!krtest::accessibleName(w).trimmed().isEmpty(),
                 qPrintable(describe(w) + QStringLiteral(" in ") + describe(window) + " has no name"));
    }

    const QList<QWidget*> chain = tabChain(window);
    QStringList walked;
    for (QWidget* w : chain) {
        const QRect r = placeIn(w, window);
        walked << QStringLiteral("%1@%2,%3").arg(w->objectName()).arg(r.x()).arg(r.y());
    }
    for (int i = 1; i < chain.size(); ++i) {
        const QRect previous = placeIn(chain.at(i - 1), window);
        const QRect next = placeIn(chain.at(i), window);
        QVERIFY2(
            !readsBefore(next, previous),
            qPrintable(QStringLiteral("in %1 Tab goes from %2 to %3, which comes before it; Tab walks %4")
                           .arg(describe(window), describe(chain.at(i - 1)), describe(chain.at(i)),
                                walked.join(QLatin1Char(' ')))));
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnvironment::instance().openFreshDatabase();
        const QString demo =
            QDir(qEnvironmentVariable("KR_SOURCE_DIR")).filePath(QStringLiteral("demo/demo.dat"));
        const backup::RestoreSet set = backup::inspectRestoreSet(demo, true, true);
        QCOMPARE(int(set.refusal), int(backup::RestoreSet::None));
        backup::runRestore(set, true, true, QStringLiteral("127.0.0.1"));
    }

    void readingOrderRule_data()
    {
        QTest::addColumn<QRect>("b");
        QTest::addColumn<QRect>("a");
        QTest::addColumn<bool>("before");
        QTest::newRow("below") << QRect(0, 30, 50, 20) << QRect(200, 0, 50, 20) << false;
        QTest::newRow("left on the same row") << QRect(0, 5, 50, 20) << QRect(60, 0, 50, 30) << true;
        QTest::newRow("right on the same row") << QRect(60, 0, 50, 30) << QRect(0, 5, 50, 20) << false;
        QTest::newRow("above in the same column") << QRect(10, 0, 50, 20) << QRect(0, 30, 50, 20) << true;
        QTest::newRow("above in a column on the left")
            << QRect(0, 0, 20, 20) << QRect(100, 30, 50, 20) << true;
        QTest::newRow("above in a column on the right")
            << QRect(100, 0, 50, 20) << QRect(0, 90, 80, 20) << false;
    }
    void readingOrderRule()
    {
        QFETCH(QRect, b);
        QFETCH(QRect, a);
        QFETCH(bool, before);
        QCOMPARE(readsBefore(b, a), before);
    }

    void loginWindow()
    {
        FAdmLogin login;
        QVERIFY(login.load());
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        checkWindow(&login, {QAccessible::Window, QAccessible::Dialog});
        // The role the window had before: a plain "filler" for assistive technology.
        QCOMPARE(QAccessible::queryAccessibleInterface(&login)->role(), QAccessible::Window);
    }

    // The help is read as a text, not announced as a label.
    void helpWindowIsAText()
    {
        HelpViewer::showContents();
        QWidget* help = HelpViewer::window();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(help);
        QVERIFY(iface);
        QVERIFY2(iface->role() == QAccessible::Document, qPrintable(QString::number(int(iface->role()))));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("KRAdmin Help"));
        QVERIFY(iface->textInterface());
        QVERIFY(iface->textInterface()
                    ->text(0, iface->textInterface()->characterCount())
                    .contains(QStringLiteral("Memulai dan login")));
        help->close();
    }

    void dataSourceWindow()
    {
        FDsn dsn;
        dsn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dsn));
        checkWindow(&dsn, {QAccessible::Dialog});
    }

    void mainWindowAndEveryMenuWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QString() << QStringLiteral("f_stdadmin");
        QTest::newRow("backup") << QStringLiteral("m_backup") << QStringLiteral("f_backup");
        QTest::newRow("shows") << QStringLiteral("m_ticket") << QStringLiteral("f_ticket");
        QTest::newRow("operators") << QStringLiteral("m_login") << QStringLiteral("f_user");
        QTest::newRow("administrator password") << QStringLiteral("m_admpass") << QStringLiteral("f_admpass");
        QTest::newRow("logged-in operators") << QStringLiteral("m_list") << QStringLiteral("f_listusr");
        QTest::newRow("theaters") << QStringLiteral("m_studio") << QStringLiteral("f_studio");
        QTest::newRow("preferences") << QStringLiteral("m_references") << QStringLiteral("f_refer");
        QTest::newRow("about") << QStringLiteral("m_about") << QStringLiteral("f_about2");
    }
    void mainWindowAndEveryMenuWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        krtest::RecordingBox boxes;
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        if (action.isEmpty()) {
            QCOMPARE(main->objectName(), window);
            checkWindow(main, {QAccessible::Window});
        } else {
            bool seen = false;
            krtest::whenModal([&](QWidget* modal) {
                seen = true;
                QCOMPARE(modal->objectName(), window);
                checkWindow(modal, {QAccessible::Dialog});
                qobject_cast<QDialog*>(modal)->reject();
            });
            auto* item = main->findChild<QAction*>(action);
            QVERIFY(item);
            item->trigger();
            QVERIFY(seen);
        }
        main->close();
        delete main;
        QVERIFY2(boxes.shown.isEmpty(),
                 qPrintable(boxes.shown.isEmpty() ? QString() : boxes.shown.first().text));
    }

    // The sales report is a window of its own beside the main window, on every one of its tabs.
    void reportWindow()
    {
        krtest::RecordingBox boxes;
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->findChild<QAction*>(QStringLiteral("m_penjualan"))->trigger();
        auto* report = main->findChild<QWidget*>(QStringLiteral("f_laporan"));
        QVERIFY(report);
        QVERIFY(QTest::qWaitForWindowExposed(report));
        auto* tabs = report->findChild<QTabWidget*>(QStringLiteral("tab_laporan"));
        QVERIFY(tabs);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            checkWindow(report, {QAccessible::Window});
        }
        main->close();
        delete main;
        QVERIFY2(boxes.shown.isEmpty(),
                 qPrintable(boxes.shown.isEmpty() ? QString() : boxes.shown.first().text));
    }
};

KR_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
