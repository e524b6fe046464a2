#include "common/PickListFile.h"

#include "data/Database.h"
#include "services/Prompt.h"

namespace kv {

namespace {

// columns: the lists' one column, named as their table
const char* const kEntryColumn = "A1";
const char* const kAgendaColumn = "AGE";
// end columns

PickList make(const char* file, const char* name, const QString& prompt, const QString& title, bool upper)
{
    return {QString::fromLatin1(file), QString::fromLatin1(name), prompt, title, upper};
}

const QString kRegisterTitle = QStringLiteral("Cadastro");
const QString kOptionPrompt = QStringLiteral("Digite a nova opção e clique no botão OK ");

}  // namespace

const PickList& PickList::howTheyHeard()
{
    static const PickList l = make("m9.mdb", kEntryColumn, QStringLiteral("Digite a nova função e clique no botão OK "), kRegisterTitle, true);
    return l;
}

const PickList& PickList::receiptPurposes()
{
    static const PickList l = make("c1.mdb", kEntryColumn, kOptionPrompt, kRegisterTitle, true);
    return l;
}

const PickList& PickList::paymentForms()
{
    static const PickList l = make("CC1.Mdb", kEntryColumn, kOptionPrompt, kRegisterTitle, false);
    return l;
}

const PickList& PickList::costCentres()
{
    static const PickList l = make("CC2.mdb", kEntryColumn, kOptionPrompt, kRegisterTitle, false);
    return l;
}

const PickList& PickList::exerciseTypes()
{
    static const PickList l = make("P1.mdb", kEntryColumn, QStringLiteral("Digite o novo tipo e clique no botão OK "), kRegisterTitle, false);
    return l;
}

const PickList& PickList::productGroups()
{
    static const PickList l = make("grupo.mdb", kEntryColumn, QStringLiteral("Digite o novo grupo e clique no botão OK "), kRegisterTitle, true);
    return l;
}

const PickList& PickList::agendaGroups()
{
    static const PickList l = make("AGE2.mdb", kAgendaColumn, QStringLiteral("Digite o novo grupo e clique no botão OK "),
                                  QStringLiteral("Cadastro de Grupos"), false);
    return l;
}

const PickList& PickList::agendaPositions()
{
    static const PickList l = make("AGE1.mdb", kAgendaColumn, QStringLiteral("Digite a nova posição e clique no botão OK "),
                                  QStringLiteral("Cadastro de Posições"), false);
    return l;
}

const PickList& PickList::agendaEvents()
{
    static const PickList l = make("AGE3.mdb", kAgendaColumn, QStringLiteral("Digite o novo evento e clique no botão OK "),
                                  QStringLiteral("Cadastro de Eventos"), false);
    return l;
}

QStringList readPickList(const DataFolder& folder, const PickList& list, bool distinct)
{
    const Connection db = Connection::open(folder, list.file);
    const QString& n = sqlName(list.name);
    const QString sql = distinct ? QStringLiteral("SELECT %1 FROM %1 GROUP BY %1 ORDER BY %1").arg(n)
                                 : QStringLiteral("SELECT %1 FROM %1 ORDER BY %1").arg(n);
    QStringList out;
    Rows rows = db.query(sql);
    const int entry = rows.columnIndex(n);
    while (rows.next()) out << rows.text(entry);
    return out;
}

ListEdit addOrRemoveEntry(const DataFolder& folder, Prompt& prompt, const PickList& list, const QString& proposed)
{
    const std::optional<QString> answer = prompt.input(list.prompt, list.title, proposed);
    if (!answer || answer->isEmpty()) return ListEdit::Unchanged;

    // The column compares without regard to letter case, so the typed text
    // finds and deletes an entry stored upper-cased.
    const QString& n = sqlName(list.name);
    {
        const Connection db = Connection::open(folder, list.file);
        const bool found = db.query(QStringLiteral("SELECT %1 FROM %1 WHERE %1 = ?").arg(n), {*answer}).next();
        if (!found) {
            db.insert(n, {{n, list.upperCase ? answer->toUpper() : *answer}});
            return ListEdit::Added;
        }
        if (!prompt.yesNo(QStringLiteral("Confirma exclusão: ") + *answer + QLatin1Char('?'), list.title,
                          PromptIcon::Question))
            return ListEdit::Unchanged;
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %1 = ?").arg(n), {*answer});
    }  // the file is closed before the message
    prompt.message(QStringLiteral("Operação realizada com sucesso."), Prompt::defaultCaption(), PromptIcon::Information);
    return ListEdit::Deleted;
}

}  // namespace kv
