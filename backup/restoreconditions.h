#pragma once

#include "backup/backupreader.h"
#include "backup/restorerun.h"

#include <QString>
#include <QStringList>

// What must hold before a restore changes anything, decided once for the Backup window and the
// command-line tool; each side answers the questions its own way and tells the refusals.
namespace kr::backup
{

// The questions of a restore: the window asks them in message boxes, the tool answers them from
// its command line.
class RestoreQuestions
{
public:
    virtual ~RestoreQuestions() = default;
    // The set passed its check: whether the set of that date replaces the chosen groups.
    virtual bool confirmSet(const QString& backupDate) = 0;
    // Called once the set is confirmed, before the database is first read; the tool opens its data
    // source here.
    virtual void beforeDatabase() {}
    // Whether goOnWithout can be asked at all; where it cannot, a restore whose safety set cannot
    // hold every value of the database is refused with text::unheldRefusal.
    virtual bool asksAboutUnheld() const = 0;
    // The safety set cannot hold the values listed: true goes on without them.
    virtual bool goOnWithout(const QStringList& unheld) = 0;
};

// What the preconditions decided.
struct RestoreDecision {
    enum Outcome {
        Proceed,           // the set may be restored
        SetRefused,        // the set's check refused it (set.refusal says why)
        NotConfirmed,      // the question about the set was answered No
        OperatorsLoggedIn, // an operator is logged in
    };
    Outcome outcome = Proceed;
    RestoreSet set;  // the set as its check read it
    QString message; // the refusal to tell: the set's message or text::StillLoggedIn; else empty
};

// The preconditions of restoring the chosen groups from the set at path (resolved), in order: the
// set's check (inspectRestoreSet), which reads no database; the question about the set's date;
// then no operator may be logged in while the tables are replaced (the Administrator may be).
// Throws AppError when the set or the database cannot be read.
RestoreDecision decideRestore(const QString& path, bool konfigurasi, bool transaksi,
                              RestoreQuestions& questions);

// runRestore, with the question about the values the safety set cannot hold put to questions.
QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress, RestoreQuestions& questions);

} // namespace kr::backup
