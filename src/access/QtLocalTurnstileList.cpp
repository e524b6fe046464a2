/*
 * Asks the operator, runs the replacement with its data errors shown as a message, and reports
 * success along with the members left out.
 */
#include "access/QtLocalTurnstileList.h"

#include "access/LocalTurnstileList.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"

namespace kv::access {

void updateLocalTurnstileList(const DataFolder& folder, Prompt& prompt)
{
    if (!prompt.yesNo(QStringLiteral("Confirma atualização do banco de dados da catraca?"))) return;
    // Filled inside the lambda, so it is read only after a run that did not fail.
    QList<LeftOut> leftOut;
    if (!runShowingDataErrors(prompt, QStringLiteral("A lista da catraca não foi atualizada."),
                              [&] { leftOut = replaceLocalTurnstileList(folder); }))
        return;
    prompt.message(QStringLiteral("Operação realizada.") + leftOutText(leftOut));
}

}  // namespace kv::access
