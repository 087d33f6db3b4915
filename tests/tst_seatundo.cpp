// Undo and redo of the seat map editor's changes, a map copied from another theater, and a row of
// seats in one step. The editor is built alone on a database, as its own window, and driven with the
// mouse and keyboard on the offscreen platform against a real database through the ODBC driver.
#include "seatfixture.h"
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/messagebox.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/rowdialog.h"
#include "seatmap/seatcommands.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QUndoStack>
#include <functional>

using namespace kr;
using krtest::addSeat;
using krtest::addTheater;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;
using krtest::writeLayoutFiles;

namespace
{

const QString Perhatian = QStringLiteral("Perhatian");

// Theater 1: seats in a row, 20 pixels wide with 10 between, slot i spanning pixels 10 + 30 (i - 1)
// to 30 + 30 (i - 1) from y 10 to 30. Slot 4 is a hole, and a row of idx 8 that makes no seat (a zero
// edge) leaves the last slot at 8: holes at 4, 7 and 8.
const QList<int> Theater1Slots = {1, 2, 3, 5, 6};

QPoint seatCentre(int slot)
{
    return {20 + 30 * (slot - 1), 20};
}

// The rows of a theater as stored, in idx order: "idx:nomor x1,y1,x2,y2" each.
QStringList storedSeats(int std)
{
    QStringList rows;
    QSqlQuery q = Db::query(
        QStringLiteral("Select idx,x1,y1,x2,y2,nomor from t_seat where std = ? order by idx"), {std});
    while (q.next())
        rows << QStringLiteral("%1:%6 %2,%3,%4,%5")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt())
                    .arg(q.value(3).toInt())
                    .arg(q.value(4).toInt())
                    .arg(q.value(5).toString());
    return rows;
}

// Everything of the model that a later save or add depends on: each slot's seat (its number, place,
// size and whether it shows) in slot order, and the last slot.
QString describe(const SlotModel& model)
{
    QStringList parts;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Seat& s = model.seat(i);
        parts << QStringLiteral("%1:%2 %3,%4 %5x%6%7")
                     .arg(i)
                     .arg(s.nomor)
                     .arg(double(s.Left))
                     .arg(double(s.Top))
                     .arg(double(s.Width))
                     .arg(double(s.Height))
                     .arg(s.visible ? QString() : QStringLiteral(" hidden"));
    }
    parts << QStringLiteral("last=%1 count=%2").arg(model.LastHotspotIndex).arg(model.seatCount());
    return parts.join(QLatin1Char('|'));
}

// Runs check on the modal window that the next step opens (a window the test must answer).
void onModal(std::function<void(QWidget*)> check)
{
    // Left waiting when no window opens: the test's own checks then fail, and cleanup ends it.
    auto* poll = new QTimer(qApp);
    poll->setObjectName(QStringLiteral("modalPoll"));
    poll->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, check]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 400)
            return;
        poll->stop();
        poll->deleteLater();
        if (!modal) {
            QFAIL("no window opened");
            return;
        }
        check(modal);
    });
    poll->start();
}

// Answers the question which theater's map to copy.
void chooseTheater(const QString& name, QStringList* offered = nullptr)
{
    onModal([name, offered](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("dlg_copyMap"));
        if (offered)
            *offered = dialog->comboBoxItems();
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(name);
        dialog->accept();
    });
}

// Fills the row window and clicks OK. A row refused keeps the window open (its message told in
// it): then it is cancelled, and refused (when given) says so.
void askRow(const QString& first, const QString& count, const QString& gap, bool* refused = nullptr)
{
    onModal([first, count, gap, refused](QWidget* modal) {
        auto* dialog = qobject_cast<RowDialog*>(modal);
        QVERIFY(dialog);
        dialog->tx_awal->setText(first);
        dialog->tx_jumlah->setText(count);
        dialog->tx_jarak->setText(gap);
        dialog->op_kanan->setChecked(true);
        QTest::mouseClick(dialog->cb_ok, Qt::LeftButton);
        const bool stayed = dialog->isVisible();
        if (stayed)
            dialog->reject();
        if (refused)
            *refused = stayed;
    });
}

// Records every box and answers Yes where Yes is offered: for errors whose wording comes from the
// database driver.
class AnswerYes : public MessageBoxService
{
public:
    AnswerYes() { setMessageBoxService(this); }
    ~AnswerYes() override { setMessageBoxService(nullptr); }
    MsgButton show(QWidget*, MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons,
                   MsgButton defaultButton) override
    {
        shown.append({icon, title, text, buttons, defaultButton});
        return (buttons & MsgYes) ? MsgYes : MsgOk;
    }
    QList<krtest::ShownBox> shown;
};

} // namespace

class TestSeatUndo : public QObject
{
    Q_OBJECT

    SeatMapEditor* m = nullptr;

    QWidget* area() const { return ctl().pc_main->viewport(); }
    SlotModel& model() const { return m->document().model(); }
    // The editor's controls, found by their object names.
    krtest::EditorControls ctl() const { return krtest::EditorControls(m); }

    // The editor alone on theaters 1 to 4 (theater 3 without a floor plan file), in design mode on
    // theater 1.
    void openDesign()
    {
        TestEnvironment::instance().openFreshDatabase();
        for (int std : {1, 2, 3, 4})
            addTheater(std);
        Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1},
                                             {QStringLiteral("chosed_c"), 0},
                                             {QStringLiteral("else_c"), 7},
                                             {QStringLiteral("max_chose"), 4},
                                             {QStringLiteral("buka"), 30},
                                             {QStringLiteral("tutup"), 60}});
        const QStringList numbers = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                     QStringLiteral("A5"), QStringLiteral("A6")};
        for (int i = 0; i < Theater1Slots.size(); ++i) {
            const int slot = Theater1Slots[i];
            addSeat(1, slot, 150 + 450 * (slot - 1), 150, 450 + 450 * (slot - 1), 450, numbers[i]);
        }
        addSeat(1, 8, 0, 600, 300, 900, QStringLiteral("X0"));
        addSeat(2, 1, 150, 1500, 450, 1800, QStringLiteral("Z1"));
        addSeat(2, 2, 600, 1500, 900, 1800, QStringLiteral("Z2"));
        // Beyond this theater's floor plan, and beyond what the seat map editor lets one place.
        addSeat(2, 5, 30000, 150, 32767, 450, QStringLiteral("Z5"));
        resetPreferenceCopies();
        g_max_chose = 4;
        QStringList files = writeLayoutFiles();
        QCOMPARE(files.size(), 4);
        files[2].clear();
        m = krtest::showEditorAlone(files);
        QVERIFY(m);
        QTest::mouseClick(ctl().im_studio[0], Qt::LeftButton);
        ctl().m_design->trigger();
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Test"));
    }

    void band(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(area(), Qt::LeftButton, {}, from);
        QTest::mouseMove(area(), (from + to) / 2);
        QTest::mouseMove(area(), to);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
    }

    // The band around a seat selects it.
    void selectSeat(int slot)
    {
        const QPoint c = seatCentre(slot);
        band(c - QPoint(15, 15), c + QPoint(15, 15));
        QCOMPARE(m->document().selectedHotspot(), slot);
    }

    void pressDelete()
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(m), Qt::Key_Delete);
    }

    // A band on the floor, typed number and the Add tool.
    void addWithBand(const QString& number)
    {
        band(QPoint(300, 200), QPoint(340, 240));
        QTest::keyClicks(ctl().tx_nomor, number);
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
    }

    // Every seat of the model is shown where the model has it, and nothing else is.
    void viewFollowsModel()
    {
        for (int i = 1; i <= qMax(model().LastHotspotIndex, 12); ++i) {
            QCOMPARE(ctl().pc_main->hasSeatItem(i), model().hasSeat(i));
            if (model().hasSeat(i)) {
                const Seat& s = model().seat(i);
                QCOMPARE(ctl().pc_main->seatRect(i), QRectF(s.Left, s.Top, s.Width, s.Height));
            }
        }
    }

    // After an undo or a redo no seat is selected and the tools wait for the next band.
    void nothingSelected()
    {
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(!ctl().im_cut->isEnabled());
        QVERIFY(!ctl().im_dup->isEnabled());
        QVERIFY(!ctl().im_add->isEnabled());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QVERIFY(ctl().tx_nomor->text().isEmpty());
    }

private Q_SLOTS:
    void cleanup()
    {
        qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("modalPoll")));
        delete m;
        m = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestEnvironment::instance().clearStore();
    }

    // Each kind of change, made as the user makes it, is one step: undone it leaves the seats exactly
    // as before (slot for slot), redone exactly as after.
    void eachChangeUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stepText");
        QTest::newRow("add into the lowest hole") << "add"
                                                  << "Tambah Kursi N1";
        QTest::newRow("duplicate") << "duplicate"
                                   << "Gandakan Kursi D2";
        QTest::newRow("cut") << "cut"
                             << "Hapus Kursi A2";
        QTest::newRow("Delete key") << "delete"
                                    << "Hapus Kursi A3";
        QTest::newRow("drag") << "drag"
                              << "Pindah Kursi A1";
        QTest::newRow("row") << "row"
                             << "Baris Kursi R1 - R5";
        QTest::newRow("copied map") << "copy"
                                    << "Salin Peta dari Theater 2";
    }
    void eachChangeUndoneAndRedone()
    {
        QFETCH(QString, change);
        QFETCH(QString, stepText);
        openDesign();
        const QString before = describe(model());
        QVERIFY(!ctl().m_undo->isEnabled());
        QVERIFY(!ctl().m_redo->isEnabled());
        ScriptedMessageBox boxes;
        if (change == QLatin1String("add")) {
            addWithBand(QStringLiteral("N1"));
        } else if (change == QLatin1String("duplicate")) {
            selectSeat(2);
            QTest::keyClicks(ctl().tx_nomor, QStringLiteral("D2"));
            QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        } else if (change == QLatin1String("cut")) {
            selectSeat(2);
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A2' ?"), Perhatian, MsgIcon::Question, MsgYes);
            QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
        } else if (change == QLatin1String("delete")) {
            selectSeat(3);
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A3' ?"), Perhatian, MsgIcon::Question, MsgYes);
            pressDelete();
        } else if (change == QLatin1String("drag")) {
            QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(15, 14));
            QTest::mouseMove(area(), QPoint(150, 100));
            QTest::mouseMove(area(), QPoint(300, 200));
            QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 200));
        } else if (change == QLatin1String("row")) {
            band(QPoint(300, 200), QPoint(340, 240));
            askRow(QStringLiteral("R1"), QStringLiteral("5"), QStringLiteral("30"));
            ctl().m_row->trigger();
        } else {
            chooseTheater(QStringLiteral("Theater 2"));
            boxes.expect(
                QStringLiteral("Semua Kursi Theater 1 Akan Diganti Dengan Salinan Kursi Theater 2 Yang "
                               "Tersimpan. Lanjutkan ?"),
                Perhatian, MsgIcon::Question, MsgYes);
            ctl().m_copyMap->trigger();
        }
        QVERIFY(boxes.allShown());
        const QString after = describe(model());
        QVERIFY2(after != before, qPrintable(after));
        QCOMPARE(m->history().count(), 1);
        QVERIFY(ctl().m_undo->isEnabled());
        QCOMPARE(ctl().m_undo->text(), QStringLiteral("&Batalkan ") + stepText);
        viewFollowsModel();

        ctl().m_undo->trigger();
        QCOMPARE(describe(model()), before);
        viewFollowsModel();
        nothingSelected();
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        QVERIFY(!ctl().m_undo->isEnabled());
        QCOMPARE(ctl().m_undo->text(), QStringLiteral("&Batalkan"));
        QVERIFY(ctl().m_redo->isEnabled());
        QCOMPARE(ctl().m_redo->text(), QStringLiteral("&Ulangi ") + stepText);

        ctl().m_redo->trigger();
        QCOMPARE(describe(model()), after);
        viewFollowsModel();
        nothingSelected();
        QVERIFY(!ctl().m_redo->isEnabled());

        // Undone once more and saved, the theater is stored as it was read (the save writes the seats
        // in slot order, so the slots must be the same).
        ctl().m_undo->trigger();
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(storedSeats(1).size(), Theater1Slots.size());
        QStringList numbers;
        for (const QString& row : storedSeats(1))
            numbers << row.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 1);
        QCOMPARE(numbers, QStringList({"A1", "A2", "A3", "A5", "A6"}));
    }

    // The slots of the seats a change makes: a row takes the holes first, lowest first, then the slots
    // after the last; undone, the last slot is back where it was, so the next Add takes the same slot.
    void slotsAndLastSlotComeBack()
    {
        openDesign();
        QCOMPARE(model().LastHotspotIndex, 8);
        band(QPoint(300, 200), QPoint(340, 240));
        askRow(QStringLiteral("R1"), QStringLiteral("5"), QStringLiteral("30"));
        ctl().m_row->trigger();
        for (const auto& [slot, number] :
             QList<QPair<int, QString>>{{4, "R1"}, {7, "R2"}, {8, "R3"}, {9, "R4"}, {10, "R5"}}) {
            QVERIFY(model().hasSeat(slot));
            QCOMPARE(model().seat(slot).nomor, number);
        }
        QCOMPARE(model().LastHotspotIndex, 10);

        // The seat in the last slot cut and brought back: the last slot returns with it.
        band(QPoint(465, 195), QPoint(525, 250));
        QCOMPARE(m->document().selectedHotspot(), 10);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'R5' ?"), Perhatian, MsgIcon::Question, MsgYes);
            QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(model().LastHotspotIndex, 9);
        ctl().m_undo->trigger();
        QCOMPARE(model().LastHotspotIndex, 10);
        QCOMPARE(model().seat(10).nomor, QStringLiteral("R5"));

        ctl().m_undo->trigger();
        QCOMPARE(model().LastHotspotIndex, 8);
        QCOMPARE(model().seatCount(), Theater1Slots.size());
        addWithBand(QStringLiteral("N1"));
        QVERIFY(model().hasSeat(4));
        QCOMPARE(model().seat(4).nomor, QStringLiteral("N1"));
        QCOMPARE(model().LastHotspotIndex, 8);
        // Redo is gone with the new change.
        QVERIFY(!ctl().m_redo->isEnabled());
        QCOMPARE(m->history().count(), 1);
    }

    // A row is one step, checked whole before any seat is made.
    void rowIsOneStep()
    {
        openDesign();
        // Without a band the row has no first seat.
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Tarik Dulu Kotak Untuk Kursi Pertama Baris Ini"), Perhatian,
                         MsgIcon::Exclamation);
            ctl().m_row->trigger();
            QVERIFY(boxes.allShown());
        }
        const QString before = describe(model());
        // A number of the row that a seat has already: refused with Add's message, nothing made.
        band(QPoint(300, 200), QPoint(340, 240));
        {
            // A4 is free, A5 is not: the window tells it and stays open for the number to be corrected.
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Nomor Kursi 'A5' Sudah Ada"), Perhatian, MsgIcon::Exclamation);
            bool refused = false;
            askRow(QStringLiteral("A4"), QStringLiteral("3"), QStringLiteral("0"), &refused);
            ctl().m_row->trigger();
            QVERIFY(boxes.allShown());
            QVERIFY(refused);
        }
        QCOMPARE(describe(model()), before);
        QCOMPARE(m->history().count(), 0);
        // A row accepted: every seat of it has the band's size, one size and the gap apart.
        {
            ScriptedMessageBox boxes;
            askRow(QStringLiteral("B1"), QStringLiteral("4"), QStringLiteral("30"));
            ctl().m_row->trigger();
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(m->history().count(), 1);
        QCOMPARE(model().seatCount(), Theater1Slots.size() + 4);
        const QRectF first = ctl().pc_main->seatRect(4);
        QCOMPARE(first.topLeft(), QPointF(4500, 3000));
        for (const int slot : {7, 8, 9})
            QCOMPARE(ctl().pc_main->seatRect(slot).left(),
                     ctl().pc_main->seatRect(slot == 7 ? 4 : slot - 1).right() + 30);
        QVERIFY(m->isDirty());
        ctl().m_undo->trigger();
        QCOMPARE(describe(model()), before);
        ctl().m_redo->trigger();
        QCOMPARE(model().seatCount(), Theater1Slots.size() + 4);
        QCOMPARE(model().seat(9).nomor, QStringLiteral("B4"));
    }

    void undoMarksTheMapChanged()
    {
        openDesign();
        addWithBand(QStringLiteral("N1"));
        // Even where the map shows as unchanged, an undo is a change; and a redo too.
        m->document().setDirty(false);
        QVERIFY(!ctl().m_save->isEnabled());
        ctl().m_undo->trigger();
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        m->document().setDirty(false);
        ctl().m_redo->trigger();
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
    }

    void historyEndsWithASave()
    {
        openDesign();
        addWithBand(QStringLiteral("N1"));
        QVERIFY(ctl().m_undo->isEnabled());
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(m->history().count(), 0);
        QVERIFY(!ctl().m_undo->isEnabled());
        QVERIFY(!ctl().m_redo->isEnabled());
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(model().hasSeat(4));
        QVERIFY(storedSeats(1).join(QLatin1Char('|')).contains(QLatin1String(":N1 ")));
    }

    void historyEndsWithASwitch_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("changes saved") << true;
        QTest::newRow("changes let go") << false;
    }
    void historyEndsWithASwitch()
    {
        QFETCH(bool, save);
        openDesign();
        addWithBand(QStringLiteral("N1"));
        // Test mode: the history is kept but not offered, by the menu or the keys.
        ctl().m_design->trigger();
        QVERIFY(!ctl().m_undo->isEnabled());
        QCOMPARE(m->history().count(), 1);
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(model().hasSeat(4));
        QCOMPARE(m->history().index(), 1);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Theater 1 Telah Berubah, Simpan Data ?"), Perhatian,
                     MsgIcon::Question, save ? MsgYes : MsgNo);
        QTest::mouseClick(ctl().im_studio[1], Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(m->currentTheater(), 2);
        QCOMPARE(m->history().count(), 0);
        ctl().m_design->trigger();
        QVERIFY(!ctl().m_undo->isEnabled());
        QVERIFY(!ctl().m_redo->isEnabled());
        QCOMPARE(model().seatCount(), 3);
    }

    // The keys: Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo, wherever the focus is in the window
    // unless the seat number box is open for typing.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("undoes");
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, undoes);
        openDesign();
        addWithBand(QStringLiteral("N1"));
        if (!undoes)
            ctl().m_undo->trigger();
        QCOMPARE(model().hasSeat(4), undoes);
        // The box keeps the focus after Add, closed for typing.
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(m), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(model().hasSeat(4), !undoes);
        QVERIFY(m->isDirty());
        // With nothing left to undo or redo the keys do nothing.
        const QString now = describe(model());
        QTest::keyClick(m, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(describe(model()), now);
    }

    // In the seat number box, open for typing, Ctrl+Z takes back the typing, as in every text box;
    // the map's history is left alone. The Delete key deletes text in the box and a selected seat
    // outside it.
    void numberBoxKeepsItsKeys()
    {
        openDesign();
        addWithBand(QStringLiteral("N1"));
        band(QPoint(400, 200), QPoint(440, 240));
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), ctl().tx_nomor);
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N2"));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("N2"));
        QTest::keyClick(ctl().tx_nomor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ctl().tx_nomor->text() != QStringLiteral("N2"));
        QVERIFY(model().hasSeat(4));
        QCOMPARE(m->history().count(), 1);
        QCOMPARE(m->history().index(), 1);
        // The Delete key in the box deletes text, and a map with no seat selected loses none.
        ctl().tx_nomor->setText(QStringLiteral("N2"));
        ctl().tx_nomor->setCursorPosition(0);
        pressDelete();
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("2"));
        QCOMPARE(model().seatCount(), Theater1Slots.size() + 1);
        // The Delete key on a selected seat still asks and removes it, as one more step.
        selectSeat(2);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A2' ?"), Perhatian, MsgIcon::Question, MsgYes);
        pressDelete();
        QVERIFY(boxes.allShown());
        QVERIFY(!model().hasSeat(2));
        QCOMPARE(m->history().count(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(model().hasSeat(2));
    }

    // Inside the main window the items sit in its "&Peta" menu and the keys work there too.
    void keysInTheMainWindow()
    {
        TestEnvironment::instance().openFreshDatabase();
        addTheater(1);
        addSeat(1, 1, 150, 150, 450, 450, QStringLiteral("A1"));
        FStdAdmin* frame = krtest::loginAsAdministrator();
        QVERIFY(frame);
        m = frame->seatMap;
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QMenu* map = nullptr;
        for (QAction* menu : frame->menuBar()->actions()) {
            if (menu->menu() == ctl().m_map)
                map = menu->menu();
        }
        QVERIFY(map);
        QVERIFY(map->actions().contains(ctl().m_undo));
        QTest::mouseClick(ctl().im_studio[0], Qt::LeftButton);
        ctl().m_design->trigger();
        addWithBand(QStringLiteral("N1"));
        QCOMPARE(model().seatCount(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(model().seatCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(model().seatCount(), 2);
        m->document().setDirty(false);
        frame->close();
        m = nullptr;
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This copy's single-instance channel would answer the next login's question itself.
        delete qApp->findChild<SingleInstance*>();
    }

    // The slots new seats take, one after another: the holes up to the last slot, lowest first, then
    // the slots after it; fewer free slots than seats is the overflow, before anything is taken.
    void freeSlotsTakeHolesFirst_data()
    {
        QTest::addColumn<int>("filledTo");
        QTest::addColumn<QList<int>>("emptied");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("holes, then after the last")
            << 6 << QList<int>{3, 4, 6} << 4 << QList<int>{3, 4, 6, 7} << false;
        QTest::newRow("no hole") << 2 << QList<int>{} << 2 << QList<int>{3, 4} << false;
        QTest::newRow("none asked") << 2 << QList<int>{} << 0 << QList<int>{} << false;
        QTest::newRow("the last free slot")
            << MaxSlot - 1 << QList<int>{} << 1 << QList<int>{MaxSlot} << false;
        QTest::newRow("a hole in a full theater") << MaxSlot << QList<int>{7} << 1 << QList<int>{7} << false;
        QTest::newRow("full") << MaxSlot << QList<int>{} << 1 << QList<int>{} << true;
        QTest::newRow("more than the room") << MaxSlot - 7 << QList<int>{} << 8 << QList<int>{} << true;
    }
    void freeSlotsTakeHolesFirst()
    {
        QFETCH(int, filledTo);
        QFETCH(QList<int>, emptied);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        QFETCH(bool, overflow);
        std::vector<SeatRow> rows;
        for (int idx = 1; idx <= filledTo; ++idx) {
            SeatRow row;
            row.idx = idx;
            const bool empty = emptied.contains(idx);
            row.x1 = empty ? 0 : 15;
            row.y1 = row.x2 = row.y2 = 165;
            row.nomor = QString::number(idx);
            rows.push_back(row);
        }
        SlotModel seats;
        seats.load(rows);
        const QString before = describe(seats);
        try {
            const std::vector<int> found = seats.freeSlots(count);
            QVERIFY(!overflow);
            QCOMPARE(QList<int>(found.begin(), found.end()), expected);
        } catch (const AppError& e) {
            QVERIFY(overflow);
            QCOMPARE(e.number(), int(AppError::Overflow));
        }
        QCOMPARE(describe(seats), before);
    }

    void itemsSitInTheMapMenu()
    {
        openDesign();
        const QList<QAction*> items = ctl().m_map->actions();
        // Undo and redo lead the menu.
        QCOMPARE(items.value(0), ctl().m_undo);
        QCOMPARE(items.value(1), ctl().m_redo);
        QVERIFY(items.contains(ctl().m_undo));
        QVERIFY(items.contains(ctl().m_redo));
        QVERIFY(items.contains(ctl().m_copyMap));
        QVERIFY(items.contains(ctl().m_row));
        QCOMPARE(ctl().m_undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(ctl().m_redo->shortcuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                                 QKeySequence(QStringLiteral("Ctrl+Y"))}));
        QVERIFY(ctl().m_copyMap->isEnabled());
        QVERIFY(ctl().m_row->isEnabled());
        // Test mode changes no seat: nothing of these is offered there.
        ctl().m_design->trigger();
        QVERIFY(!ctl().m_copyMap->isEnabled());
        QVERIFY(!ctl().m_row->isEnabled());
        QVERIFY(!ctl().m_undo->isEnabled());
        // An ampersand in a seat number is shown, not taken for a mnemonic.
        ctl().m_design->trigger();
        addWithBand(QStringLiteral("K&1"));
        QCOMPARE(ctl().m_undo->text(), QStringLiteral("&Batalkan Tambah Kursi K&&1"));
    }

    // The copy's question: only theaters with a floor plan, not the one shown; No or a window closed
    // changes nothing.
    void copyAnsweredNo_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("theater not chosen") << true;
        QTest::newRow("question answered No") << false;
    }
    void copyAnsweredNo()
    {
        QFETCH(bool, cancel);
        openDesign();
        const QString before = describe(model());
        QStringList offered;
        ScriptedMessageBox boxes;
        chooseTheater(cancel ? QString() : QStringLiteral("Theater 4"), &offered);
        if (!cancel)
            boxes.expect(
                QStringLiteral("Semua Kursi Theater 1 Akan Diganti Dengan Salinan Kursi Theater 4 Yang "
                               "Tersimpan. Lanjutkan ?"),
                Perhatian, MsgIcon::Question, MsgNo);
        ctl().m_copyMap->trigger();
        QVERIFY(boxes.allShown());
        QCOMPARE(offered, QStringList({"Theater 2", "Theater 4"}));
        QCOMPARE(describe(model()), before);
        QVERIFY(!m->isDirty());
        QCOMPARE(m->history().count(), 0);
    }

    // Yes: the seats become the other theater's stored seats, out of range ones too; nothing is stored
    // until Save, which stores the copy; the theater copied from stays as it is.
    void copyThenSave()
    {
        openDesign();
        const QStringList theater2 = storedSeats(2);
        const QStringList theater1 = storedSeats(1);
        ScriptedMessageBox boxes;
        chooseTheater(QStringLiteral("Theater 2"));
        boxes.expect(QStringLiteral("Semua Kursi Theater 1 Akan Diganti Dengan Salinan Kursi Theater 2 Yang "
                                    "Tersimpan. Lanjutkan ?"),
                     Perhatian, MsgIcon::Question, MsgYes);
        ctl().m_copyMap->trigger();
        QVERIFY(boxes.allShown());
        QCOMPARE(model().seatCount(), 3);
        QCOMPARE(model().seat(5).nomor, QStringLiteral("Z5"));
        QCOMPARE(model().seat(5).Left, 30000.0f);
        QVERIFY(m->isDirty());
        QCOMPARE(storedSeats(1), theater1);
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(m->history().count(), 0);
        // Stored from idx 1 on, in slot order, with theater 2's numbers and places.
        QCOMPARE(storedSeats(1), QStringList({"1:Z1 150,1500,450,1800", "2:Z2 600,1500,900,1800",
                                              "3:Z5 30000,150,32767,450"}));
        QCOMPARE(storedSeats(2), theater2);
    }

    // A read that fails shows the error as every unexpected failure is shown, and copies nothing.
    // Anything that changes which seat a slot holds, or which mode handles the mouse, ends a press on
    // a seat first: the release after it moves (or chooses) nothing.
    void gestureEndsFirst_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("undo") << "undo";
        QTest::newRow("redo") << "redo";
        QTest::newRow("copied map") << "copy";
        QTest::newRow("mode change") << "mode";
        QTest::newRow("theater switch in test mode") << "switch";
    }
    void gestureEndsFirst()
    {
        QFETCH(QString, step);
        openDesign();
        ScriptedMessageBox boxes;
        const auto copyTheater2 = [&boxes]() {
            chooseTheater(QStringLiteral("Theater 2"));
            boxes.expect(
                QStringLiteral("Semua Kursi Theater 1 Akan Diganti Dengan Salinan Kursi Theater 2 Yang "
                               "Tersimpan. Lanjutkan ?"),
                Perhatian, MsgIcon::Question, MsgYes);
        };
        // Slot 1 holds A1 at pixels (10, 10) to (30, 30); after the copy, Z1 at (10, 100) to (30, 120).
        const QPoint onA1(15, 14);
        const QPoint onZ1(15, 104);
        const QPoint floor(300, 200);
        QPoint pressed = onA1;
        if (step == QLatin1String("undo")) {
            copyTheater2();
            ctl().m_copyMap->trigger();
            pressed = onZ1;
        } else if (step == QLatin1String("redo")) {
            copyTheater2();
            ctl().m_copyMap->trigger();
            ctl().m_undo->trigger();
        } else if (step == QLatin1String("switch")) {
            ctl().m_design->trigger();
            QVERIFY(!m->designMode());
        }
        QTest::mousePress(area(), Qt::LeftButton, {}, pressed);
        QTest::mouseMove(area(), (pressed + floor) / 2);
        if (step == QLatin1String("undo")) {
            ctl().m_undo->trigger();
            QCOMPARE(model().seat(1).nomor, QStringLiteral("A1"));
        } else if (step == QLatin1String("redo")) {
            ctl().m_redo->trigger();
            QCOMPARE(model().seat(1).nomor, QStringLiteral("Z1"));
        } else if (step == QLatin1String("copy")) {
            copyTheater2();
            ctl().m_copyMap->trigger();
            QCOMPARE(model().seat(1).nomor, QStringLiteral("Z1"));
        } else if (step == QLatin1String("mode")) {
            ctl().m_design->trigger();
            ctl().m_design->trigger();
            QVERIFY(m->designMode());
        } else {
            // Theater 2's Z1 lies in slot 1 too, under the release.
            QTest::keyClick(m, Qt::Key_2, Qt::AltModifier);
            QCOMPARE(m->currentTheater(), 2);
        }
        QVERIFY(boxes.allShown());
        const QString before = describe(model());
        const QPoint release = step == QLatin1String("switch") ? onZ1 : floor;
        QTest::mouseMove(area(), release);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, release);
        QCOMPARE(describe(model()), before);
        QVERIFY(ctl().pc_main->seatRect(1) == QRectF(model().seat(1).Left, model().seat(1).Top,
                                                     model().seat(1).Width, model().seat(1).Height));
        QCOMPARE(ctl().tx_nomor->text(), QString());
        QCOMPARE(m->chosenCount(), 0);
    }

    // The history keeps the last 50 changes; older ones can no longer be undone.
    void historyHasALimit()
    {
        openDesign();
        QCOMPARE(m->history().undoLimit(), HistoryLimit);
        QCOMPARE(HistoryLimit, 50);
        // 60 drags of A1 between two places on the floor, each one step.
        const QPoint places[2] = {QPoint(300, 200), QPoint(300, 260)};
        QList<QPointF> after;
        QPoint from(20, 20);
        for (int i = 0; i < 60; ++i) {
            const QPoint to = places[i % 2] + QPoint(i, 0);
            QTest::mousePress(area(), Qt::LeftButton, {}, from);
            QTest::mouseMove(area(), to);
            QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
            after << QPointF(model().seat(1).Left, model().seat(1).Top);
            from = to;
        }
        QCOMPARE(after.last(), QPointF(359 * 15 - 150, 260 * 15 - 150));
        QCOMPARE(m->history().count(), 50);
        int undone = 0;
        while (ctl().m_undo->isEnabled() && undone < 100) {
            ctl().m_undo->trigger();
            ++undone;
        }
        QCOMPARE(undone, 50);
        // The first ten moves stay.
        QCOMPARE(QPointF(model().seat(1).Left, model().seat(1).Top), after[9]);
    }

    // One access key per item in the map menu and in the row window.
    void accessKeysUnique()
    {
        openDesign();
        const auto keyOf = [](const QString& caption) {
            for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
                if (caption[i] != QLatin1Char('&'))
                    continue;
                if (caption[i + 1] == QLatin1Char('&')) {
                    ++i;
                    continue;
                }
                return caption[i + 1].toLower();
            }
            return QChar();
        };
        QHash<QChar, QString> seen;
        for (QAction* item : ctl().m_map->actions()) {
            if (item->isSeparator())
                continue;
            const QChar key = keyOf(item->text());
            QVERIFY2(!key.isNull(), qPrintable(item->text() + QStringLiteral(" has no access key")));
            QVERIFY2(!seen.contains(key),
                     qPrintable(item->text() + QStringLiteral(" shares its key with ") + seen.value(key)));
            seen.insert(key, item->text());
        }
        RowDialog row(m);
        seen.clear();
        QStringList captions;
        for (QAbstractButton* button : row.findChildren<QAbstractButton*>())
            captions << button->text();
        for (QLabel* label : row.findChildren<QLabel*>()) {
            if (label->buddy())
                captions << label->text();
        }
        for (const QString& caption : captions) {
            const QChar key = keyOf(caption);
            if (key.isNull())
                continue;
            QVERIFY2(!seen.contains(key),
                     qPrintable(caption + QStringLiteral(" shares its key with ") + seen.value(key)));
            seen.insert(key, caption);
        }
        QVERIFY(seen.size() >= 9);
    }

    // A keyboard alone shows a theater: the map menu's theater items and their keys, offered for the
    // theaters with a floor plan and outside design mode.
    void theatersByKeyboard()
    {
        openDesign();
        QVERIFY(ctl().m_map->actions().contains(ctl().m_theater[0]));
        QCOMPARE(ctl().m_theater[1]->text(), QStringLiteral("Theater &2"));
        // Design mode keeps the theater, as its buttons do.
        for (QAction* item : ctl().m_theater)
            QVERIFY(!item->isEnabled());
        QTest::keyClick(m, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(m->currentTheater(), 1);
        ctl().m_design->trigger();
        QVERIFY(ctl().m_theater[1]->isEnabled());
        // Theater 3 has no floor plan.
        QVERIFY(!ctl().m_theater[2]->isEnabled());
        QTest::keyClick(m, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(m->currentTheater(), 1);
        QTest::keyClick(m, Qt::Key_4, Qt::AltModifier);
        QCOMPARE(m->currentTheater(), 4);
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Test Mode [Theater 4]"));
        QCOMPARE(ctl().m_theater[3]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_4));
    }

    void copyReadFails()
    {
        openDesign();
        const QString before = describe(model());
        TestEnvironment::exec(QStringLiteral("ALTER TABLE t_seat RENAME TO t_seat_away"));
        // The question is answered Yes; the failure's wording comes from the database driver.
        AnswerYes boxes;
        chooseTheater(QStringLiteral("Theater 2"));
        ctl().m_copyMap->trigger();
        TestEnvironment::exec(QStringLiteral("ALTER TABLE t_seat_away RENAME TO t_seat"));
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
        QCOMPARE(boxes.shown[1].icon, MsgIcon::None);
        QCOMPARE(boxes.shown[1].title, defaultMessageTitle());
        QVERIFY(!boxes.shown[1].text.isEmpty());
        QCOMPARE(describe(model()), before);
        QCOMPARE(m->history().count(), 0);
        QVERIFY(!m->isDirty());
    }
};

KR_TEST_MAIN(TestSeatUndo)
#include "tst_seatundo.moc"
