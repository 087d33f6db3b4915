/*
 * Applies the restore preconditions in a fixed order and turns a RestoreQuestions object into the
 * plain callback that the inner runRestore takes.
 */
#include "backup/restoreconditions.h"

#include "backup/runmessages.h"
#include "core/userstore.h"

namespace kr::backup
{

RestoreDecision decideRestore(const QString& path, bool konfigurasi, bool transaksi,
                              RestoreQuestions& questions)
{
    RestoreDecision decision;
    decision.set = inspectRestoreSet(path, konfigurasi, transaksi);
    // A refused set returns before any question, so neither confirmSet nor beforeDatabase is
    // called.
    if (decision.set.refusal != RestoreSet::None) {
        decision.outcome = RestoreDecision::SetRefused;
        decision.message = decision.set.message;
        return decision;
    }
    if (!questions.confirmSet(decision.set.backupDate)) {
        decision.outcome = RestoreDecision::NotConfirmed;
        return decision;
    }
    // Reached only after a Yes, so the tool opens its data source only for a confirmed set.
    questions.beforeDatabase();
    if (userstore::anyOperatorLoggedIn()) {
        decision.outcome = RestoreDecision::OperatorsLoggedIn;
        decision.message = text::StillLoggedIn;
    }
    return decision;
}

QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress, RestoreQuestions& questions)
{
    UnheldQuestion goOnWithout;
    // Left empty when the side cannot ask, which makes the inner runRestore refuse unheld values.
    if (questions.asksAboutUnheld())
        goOnWithout = [&questions](const QStringList& unheld) { return questions.goOnWithout(unheld); };
    return runRestore(set, konfigurasi, transaksi, localIp, progress, goOnWithout);
}

} // namespace kr::backup
