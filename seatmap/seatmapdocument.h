#pragma once

#include "seatmap/mapcheck.h"
#include "seatmap/rowplan.h"
#include "seatmap/slotmodel.h"

#include <QObject>
#include <QSizeF>
#include <QUndoStack>
#include <vector>

class QUndoCommand;

namespace kr
{

// What a save asks the one who started it: whether tickets sold for seats missing from the map may
// lose their seat numbers. The editor answers with a message box; a test answers as it likes.
class SaveQuestions
{
public:
    virtual ~SaveQuestions() = default;
    // Whether the save goes on; question is the text to show (it names the theater and the tickets).
    virtual bool strandingAccepted(const QString& question) = 0;
    // The save works on the database (true) and is done with it (false): the busy pointer's time.
    virtual void working(bool busy) { Q_UNUSED(busy); }
};

// The seat map of the theater shown, without any window: the slots, the history of changes, the
// seat numbers as stored, the selection and the rubber band of design mode. It reads a theater's
// seats, saves them in one transaction, checks the map, copies another theater's map and makes
// rows; every change of the seats is one step of the history. Database failures throw AppError
// (loading is quiet), except where a function says otherwise.
class SeatMapDocument : public QObject
{
    Q_OBJECT
public:
    explicit SeatMapDocument(QObject* parent = nullptr);

    SlotModel& model() { return m_model; }
    const SlotModel& model() const { return m_model; }
    QUndoStack& history() { return m_history; }
    const QUndoStack& history() const { return m_history; }

    // The theater shown: 0 before the first switch (CurrentTheater).
    int currentTheater() const { return m_currentTheater; }
    // Names a theater as the one shown without reading it: the seats held stay those last read, so a
    // save writes nothing until the theater's seats are read.
    void setCurrentTheater(int theater) { m_currentTheater = theater; }
    // Whether the seats held are those of the theater shown (a switch that failed leaves none).
    bool holdsShownTheater() const { return m_currentTheater != 0 && m_seatsOf == m_currentTheater; }

    // Whether the map has changes not yet saved (SeatMapDirty).
    bool isDirty() const { return m_model.isDirty(); }
    void setDirty(bool dirty) { m_model.setDirty(dirty); }

    // The slot selected in design mode, 0 for none (SelectedHotspot).
    int selectedHotspot() const { return m_selected; }
    void setSelectedHotspot(int slot) { m_selected = slot; }
    // The rubber band (BandX1, BandY1, BandX2, BandY2).
    const SeatBand& band() const { return m_band; }
    void setBand(const SeatBand& band) { m_band = band; }
    // The first seat in slot order that the band encloses: selected and answered, or -1 with the
    // selection left alone.
    int HotspotInside();
    // Selects a seat with the band drawn around it.
    void selectAround(int slot);
    // The seat Add makes from the band: its place moved the least onto the edges the map shows again.
    Seat seatFromBand() const;

    // ---- Reading and saving
    // A theater's rows of t_seat; none when the database fails (loading is quiet).
    static std::vector<SeatRow> quietlyReadRows(int theater);
    // The rows read for a theater become the seats; nothing is selected and the history starts anew.
    // The rows are let go before views rebuild their seats.
    void showRows(int theater, std::vector<SeatRow> rows);
    // Reads a theater's seats from t_seat; database errors end the loading quietly.
    void Get_xy(int theater);
    // A switch that failed: the seats held are another theater's and go.
    void forgetSeats();
    // Saves the shown theater's seats in one transaction. Tickets sold for seats missing from the
    // map are named first, as the stored rows and the tickets stand inside the transaction; a No
    // stores nothing (false). A ticket sold while the question was open is not covered by its answer:
    // the question is asked again, naming it. Throws AppError (the map stays unsaved) on failure.
    bool save(SaveQuestions& questions);
    // The seat numbers as stored (without outer blanks), by slot: read with the theater's seats,
    // renewed by each save; one element for each slot the map had then. Worked out from the stored
    // layout, which holds them once.
    StoredNumbers storedNumbers() const;

    // ---- Checks
    // Every finding of the map, against the theater's rows as stored now (also those the map does
    // not show); the tickets sold for shows of today or later are read from t_transaksi when a
    // stored number is gone. pictureTwips: the floor plan's size (empty without one).
    std::vector<Finding> checkFindings(const QSizeF& pictureTwips) const;

    // ---- Changes, each one step of the history
    // A seat placed with the typed number in the lowest free slot; step names the change. Throws
    // AppError (overflow, nothing added) when every slot is taken.
    void addSeat(Seat placed, const QString& typed, const QString& step);
    // The selected seat removed; nothing is selected afterwards.
    void removeSelected();
    // A seat moved (nothing when it stays where it is).
    void moveSeat(int slot, float left, float top);
    // Every seat replaced by the stored seats of another theater, as they are (also those beyond
    // this theater's floor plan). Throws AppError when they cannot be read: nothing is copied.
    void copyMapFrom(int source);
    // The row a request plans from the first seat's place, against the seats held.
    RowPlan planRow(const RowRequest& request, const QRectF& firstSeat) const;
    // The seats of an accepted plan in the slots Add would take for them, one step. Throws AppError
    // (overflow, nothing added) when too few slots are free.
    void addRow(const RowPlan& plan);
    // One step back or forward; afterwards nothing is selected and the map is changed, also when it
    // returns to the seats last saved. False when there is no step.
    bool undo();
    bool redo();

    // Taking hold of a seat counts as a change.
    void markDirty() { m_model.setDirty(true); }

Q_SIGNALS:
    void dirtyChanged(bool dirty);

private:
    SlotModel m_model;
    QUndoStack m_history;
    int m_currentTheater = 0;
    // The theater whose seats the model holds: 0 while it holds none of any theater's.
    int m_seatsOf = 0;
    int m_selected = 0;
    SeatBand m_band;
    // The stored rows as this console last read or wrote them, by the slots it keeps.
    StoredLayout m_storedLayout;
    // The slots the map had when its rows were last read or written (the highest slot and one).
    int m_storedSlots = 0;

    void afterHistoryStep();
    // Tickets sold for shows of today or later whose seat number, stored in the rows whose numbers
    // are given by idx, is missing from the map. Throws AppError when they cannot be read.
    std::vector<StrandedTicket> strandedBy(const StoredNumbers& stored) const;
};

} // namespace kr
