#pragma once

#include "seatmap/slotmodel.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <vector>

namespace kr
{

// What a check of the shown seat map can find.
enum class FindingKind {
    DuplicateNumber, // two or more seats carry one number
    Overlap,         // a seat lies partly over another
    OutsidePicture,  // a seat reaches beyond the floor plan picture
    EmptyNumber,     // a seat without a number
    StrandedTicket,  // a seat with a ticket sold for a show to come was removed or renumbered
    NotShown         // a stored seat the map does not show (an edge of 0 or none): a save deletes it
};

// One finding: its kind, the seats it concerns (slot numbers; the first is the one to show, none for a
// removed seat) and what the administrator reads.
struct Finding {
    FindingKind kind = FindingKind::DuplicateNumber;
    QList<int> seats;
    QString text;
    // The number the first seat carried at the check: the seat is found by it again after the map
    // changed (its slot may then hold another seat).
    QString seatNumber;
};

// Where the seat a finding named is now: its slot when the slot still holds a seat of the number
// it had at the check, else the one seat that carries that number; 0 when it is gone (or the number
// is shared and its slot holds another).
int slotOfFinding(const SlotModel& model, const Finding& finding);

// A ticket sold for a show: its number, the seat number it names, and the show's day and time.
struct SoldTicket {
    QString ticket;
    QString seat;
    QDate showDate;
    QString showTime;
};

// The seat numbers as stored at the last save (or as read when the theater was shown), by the slot
// each holds in the window: element i is slot i's number, a null text where slot i held none. (A
// vector, not a map: a theater of 32767 seats costs well under a megabyte and no time to fill.)
using StoredNumbers = std::vector<QString>;

// A ticket whose seat number is missing from the map: the slot that held the number, and whether that
// slot holds a seat now under another number (renumbered) or none (removed).
struct StrandedTicket {
    SoldTicket sold;
    int slot = 0;
    bool renumbered = false;
    QString renumberedTo;
};

// The rows of t_seat as this console last read or wrote them: each idx's number (trimmed) and the
// slot of the window that holds (or held) its seat. After a read idx and slot agree; after a save the
// rows are numbered 1, 2, 3 ... in slot order while the window keeps its slots.
struct StoredLayout {
    StoredNumbers byIdx;
    std::vector<int> slotOfIdx;
};
StoredLayout storedLayoutOf(const std::vector<SeatRow>& rows);
StoredLayout storedLayoutOf(const SlotModel& model);
// The stored numbers by slot of the rows stored now: where they are the rows last read or written
// (the same numbers in the same order), in the slots the layout knows; otherwise another console has
// written them since, and each lies in the slot of its idx, as a read would place it.
StoredNumbers storedNumbersNow(const std::vector<SeatRow>& rows, const StoredLayout& last);
// The same from the numbers of the rows stored now, by idx (storedNumbersOf of the rows).
StoredNumbers storedNumbersNow(StoredNumbers byIdx, const StoredLayout& last);
// Whether the numbers of the rows stored now (by idx) are those last read or written and lie in the
// slots of their idx (rows read, or written from a map without holes): then they are the numbers by
// slot as they are, and storedNumbersNow answers them unchanged.
bool storedInPlace(const StoredNumbers& byIdx, const StoredLayout& last);
// Stored rows the map makes no seat of (an edge of 0 or none, or an idx beyond the slots): one
// finding each, in idx order. A save deletes them.
std::vector<Finding> storedSeatsNotShown(const std::vector<SeatRow>& rows);
// Whether every ticket stranded now is among those an answer accepted (same ticket, seat and show).
bool strandingCovered(const std::vector<StrandedTicket>& now, const std::vector<StrandedTicket>& accepted);

// The stored numbers of a model's seats, for StoredNumbers after a save.
StoredNumbers storedNumbersOf(const SlotModel& model);
// The stored numbers as a theater's rows give them: every row of a slot, a seat shown or not.
StoredNumbers storedNumbersOf(const std::vector<SeatRow>& rows);
// One row's number put in place as storedNumbersOf does (rows in idx order): trimmed, in the slot of
// its idx from 1 to 32767 (none elsewhere), over the number of an earlier row of that idx.
void putStoredNumber(StoredNumbers* stored, int idx, const QString& nomor);

// Seats that share a number (compared without outer blanks; seats without a number are left to the
// empty-number check): one finding per number, listing its seats in slot order.
std::vector<Finding> duplicateNumbers(const SlotModel& model);
// Seats whose rectangles overlap (edges that only touch do not): one finding per seat that lies over
// a seat of a lower slot, naming one such seat. Uses a grid over the seats, not every pair.
std::vector<Finding> overlappingSeats(const SlotModel& model);
// Seats that reach beyond the picture (pictureTwips: its size in twips, drawn from (0, 0)). No
// picture: no finding.
std::vector<Finding> seatsOutsidePicture(const SlotModel& model, const QSizeF& pictureTwips);
// Seats whose number is empty or blanks only.
std::vector<Finding> emptyNumbers(const SlotModel& model);
// The stored numbers that no seat of the map carries now (compared without outer blanks), each with
// the slot it was stored in: only tickets for these can be stranded.
QHash<QString, int> goneNumbers(const SlotModel& model, const StoredNumbers& stored);
// Tickets for seat numbers that were stored but that no seat of the map carries now (compared
// without outer blanks), each with the slot that held the number and what that slot holds now.
// In the order of the tickets given.
std::vector<StrandedTicket> strandedTickets(const SlotModel& model, const StoredNumbers& stored,
                                            const std::vector<SoldTicket>& tickets);
// One finding per stranded seat number, naming how many tickets and the first show.
std::vector<Finding> strandedFindings(const std::vector<StrandedTicket>& stranded);

// Every check at once, kind by kind in the order above.
std::vector<Finding> checkMap(const SlotModel& model, const QSizeF& pictureTwips, const StoredNumbers& stored,
                              const std::vector<SoldTicket>& tickets);

// A show as the administrator reads it: "dd-mm-yyyy HH:MM".
QString showMoment(const SoldTicket& ticket);
// The question the save asks before it strands tickets: one line per seat and show (theater, seat,
// show, how many tickets and their numbers), at most ten lines; the tickets of the rest are counted.
QString strandQuestion(int theater, const std::vector<StrandedTicket>& stranded);

} // namespace kr
