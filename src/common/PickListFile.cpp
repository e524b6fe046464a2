/*
 * Reads and edits the small one-column lists behind the program's choice boxes. A PickList joins a
 * table description with the prompt, the title and the upper-case rule of its list, so the
 * functions at the end work on any list they are given. They open the list's file for the one call
 * and close it again. addOrRemoveEntry uses a single prompt for both directions: whether the typed
 * text is already in the list decides between adding and deleting.
 */
#include "common/PickListFile.h"

#include "data/Database.h"
#include "data/RecordTable.h"
#include "services/Prompt.h"

namespace kv {

namespace {

// columns: the lists' one column, named as their table; an entry is its own key
const FieldColumn<PickListEntry> kEntryColumns[] = {{"A1", &PickListEntry::text}};
const FieldColumn<PickListEntry> kAgendaColumns[] = {{"AGE", &PickListEntry::text}};
const RecordTable<PickListEntry> kHowTheyHeard("m9.mdb", "A1", kEntryColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kReceiptPurposes("c1.mdb", "A1", kEntryColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kPaymentForms("CC1.Mdb", "A1", kEntryColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kCostCentres("CC2.mdb", "A1", kEntryColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kExerciseTypes("P1.mdb", "A1", kEntryColumns, {&PickListEntry::text});
// The product groups' file keeps a second column no group uses.
const FieldColumn<PickListEntry> kProductGroupColumns[] = {{"A1", &PickListEntry::text}, unusedColumn<PickListEntry>("A2")};
const RecordTable<PickListEntry> kProductGroups("grupo.mdb", "A1", kProductGroupColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kAgendaGroups("AGE2.mdb", "AGE", kAgendaColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kAgendaPositions("AGE1.mdb", "AGE", kAgendaColumns, {&PickListEntry::text});
const RecordTable<PickListEntry> kAgendaEvents("AGE3.mdb", "AGE", kAgendaColumns, {&PickListEntry::text});
// The product groups' file holds beside each group the plan of accounts
// its sales post to.
struct GroupPlan {
    QString plan;
};
const FieldColumn<GroupPlan> kGroupPlanColumns[] = {{"A2", &GroupPlan::plan}};
// A second view of the table behind kProductGroups: that one handles the group's text, this one
// just reads the plan column. It is given no key, as no row is looked up or removed through it.
const RecordTable<GroupPlan> kGroupPlans("grupo.mdb", "A1", kGroupPlanColumns, {});
// The condition drops NULL plans along with the empty ones, since NULL <> '' is not true in SQL.
const QString kEachPlanOnce = QStringLiteral("WHERE %1 <> '' GROUP BY %1 ORDER BY %1");
const QString kInOrder = QStringLiteral("ORDER BY %1");
const QString kEachOnce = QStringLiteral("GROUP BY %1 ORDER BY %1");
// end columns

PickList make(const RecordTable<PickListEntry>& entries, const QString& prompt, const QString& title, bool upper)
{
    // PickList keeps a reference to entries, so the argument has to be one of the tables above,
    // which live as long as the program; a temporary would leave the reference dangling.
    return {entries, prompt, title, upper};
}

QStringList textsOf(const QList<PickListEntry>& entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const PickListEntry& e : entries) out << e.text;
    return out;
}

QString column(const PickList& list)
{
    return list.entries.column(&PickListEntry::text);
}

const QString kRegisterTitle = QStringLiteral("Cadastro");
const QString kOptionPrompt = QStringLiteral("Digite a nova opção e clique no botão OK ");

}  // namespace

const PickList& PickList::howTheyHeard()
{
    // Built on the first call and kept, so the reference returned stays valid; the other lists
    // below work the same way. The last argument is the upperCase rule.
    static const PickList l = make(kHowTheyHeard, QStringLiteral("Digite a nova função e clique no botão OK "), kRegisterTitle, true);
    return l;
}

const PickList& PickList::receiptPurposes()
{
    static const PickList l = make(kReceiptPurposes, kOptionPrompt, kRegisterTitle, true);
    return l;
}

const PickList& PickList::paymentForms()
{
    static const PickList l = make(kPaymentForms, kOptionPrompt, kRegisterTitle, false);
    return l;
}

const PickList& PickList::costCentres()
{
    static const PickList l = make(kCostCentres, kOptionPrompt, kRegisterTitle, false);
    return l;
}

const PickList& PickList::exerciseTypes()
{
    static const PickList l = make(kExerciseTypes, QStringLiteral("Digite o novo tipo e clique no botão OK "), kRegisterTitle, false);
    return l;
}

const PickList& PickList::productGroups()
{
    static const PickList l = make(kProductGroups, QStringLiteral("Digite o novo grupo e clique no botão OK "), kRegisterTitle, true);
    return l;
}

const PickList& PickList::agendaGroups()
{
    static const PickList l = make(kAgendaGroups, QStringLiteral("Digite o novo grupo e clique no botão OK "),
                                  QStringLiteral("Cadastro de Grupos"), false);
    return l;
}

const PickList& PickList::agendaPositions()
{
    static const PickList l = make(kAgendaPositions, QStringLiteral("Digite a nova posição e clique no botão OK "),
                                  QStringLiteral("Cadastro de Posições"), false);
    return l;
}

const PickList& PickList::agendaEvents()
{
    static const PickList l = make(kAgendaEvents, QStringLiteral("Digite o novo evento e clique no botão OK "),
                                  QStringLiteral("Cadastro de Eventos"), false);
    return l;
}

QStringList readPickList(const DataFolder& folder, const PickList& list, bool distinct)
{
    const Connection db = Connection::open(folder, list.entries.file());
    // The clause takes the list's own column, A1 or AGE: for the payment forms with distinct it
    // becomes GROUP BY A1 ORDER BY A1.
    return textsOf(list.entries.listed(db, (distinct ? kEachOnce : kInOrder).arg(column(list))));
}

QStringList readPickListAsAdded(const DataFolder& folder, const PickList& list)
{
    // The unnamed connection lasts until the end of the whole expression, so it is still open
    // while all() reads.
    return textsOf(list.entries.all(Connection::open(folder, list.entries.file())));
}

QStringList productGroupPlans(const DataFolder& folder)
{
    QStringList out;
    const Connection db = Connection::open(folder, kGroupPlans.file());
    for (const GroupPlan& g : kGroupPlans.listed(db, kEachPlanOnce.arg(kGroupPlans.column(&GroupPlan::plan)))) out << g.plan;
    return out;
}

int emptyPickList(const DataFolder& folder, const PickList& list)
{
    return list.entries.removeAll(Connection::open(folder, list.entries.file()));
}

ListEdit addOrRemoveEntry(const DataFolder& folder, Prompt& prompt, const PickList& list, const QString& proposed)
{
    const std::optional<QString> answer = prompt.input(list.prompt, list.title, proposed);
    if (!answer || answer->isEmpty()) return ListEdit::Unchanged;

    // The column compares without regard to letter case, so the typed text
    // finds and deletes an entry stored upper-cased.
    int gone = 0;
    {
        const Connection db = Connection::open(folder, list.entries.file());
        if (!list.entries.find(db, {*answer})) {
            // The look-up above used the text as typed; the capitals come in only on storing. In
            // an upper-cased list a new "ouro" is stored as "OURO", and typing "Ouro" later finds
            // that entry and leads to the deletion question instead.
            list.entries.insert(db, {list.upperCase ? answer->toUpper() : *answer});
            return ListEdit::Added;
        }
        if (!prompt.yesNo(QStringLiteral("Confirma exclusão: ") + *answer + QLatin1Char('?'), list.title,
                          PromptIcon::Question))
            return ListEdit::Unchanged;
        // The count is carried out of the block so that it can be judged once the connection is
        // closed.
        gone = list.entries.remove(db, {*answer});
    }  // the file is closed before the message
    // Another desk may have deleted it while the question stood: no success to tell.
    if (gone == 0) {
        prompt.message(QStringLiteral("\"%1\" já não estava na lista; nada foi excluído.").arg(*answer),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return ListEdit::Unchanged;
    }
    prompt.message(QStringLiteral("Operação realizada com sucesso."), Prompt::defaultCaption(), PromptIcon::Information);
    return ListEdit::Deleted;
}

}  // namespace kv
