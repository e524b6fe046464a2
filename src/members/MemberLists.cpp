/*
 * Reads members, e-mail addresses, names and receivables from the data folder, and writes the
 * addresses to a text file. The member listings share one path: listedColumns names the columns,
 * ListedAt finds their places once per result, and listed turns the row under the cursor into a
 * ListedMember. Filters by status and modality compare the text again in code, so a row is kept
 * only on an exact match. The functions for the pick by name and the type-ahead build their SQL
 * from the typed text. Receivables are read and deleted through ReceivablesLedger, and the cells
 * of a history line serve as the proof of which one was listed.
 */
#include "members/MemberLists.h"

#include "base/Dates.h"
#include "base/TextFold.h"

#include "base/FileMoves.h"
#include "base/OneLine.h"
#include "base/TextFiles.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberStore.h"
#include "data/Database.h"
#include "registers/ClassModalities.h"

#include <QFile>
#include <QFileInfo>

namespace kv::members {

namespace {

// An entry without an amount becomes a default Money here. The history and the check before a
// deletion both convert through this function, so an unchanged entry yields the same cells in
// both.
Receivable receivableOf(const ReceivablesLedger::Entry& e)
{
    return {e.due, e.amount.value_or(Money()), e.purpose, e.reference, e.paidOn, e.code};
}

}  // namespace

QString writeEmailList(const DataFolder& folder, const QStringList& addresses, QStringList* leftOut)
{
    const QString path = folder.pathOf(kEmailFile);
    // Whatever else stands under the name, such as a folder, is refused before the addresses are
    // looked at, so neither the removal nor the write below reaches it.
    if (entryExists(path) && !QFileInfo(path).isFile())
        return QStringLiteral("O arquivo %1 não foi gravado: o que está na pasta do programa com esse nome não é um "
                              "arquivo, e foi mantido.")
            .arg(kEmailFile);
    QStringList lines;
    for (const QString& a : addresses) {
        if (a.isEmpty()) continue;
        const FieldForFile f = fieldForFile(a, CodePage::Windows1252);
        // An unfit address brings its own reason, while a merely changed one has none and gets the
        // fixed text below. Empty addresses were skipped before this and are not reported as left
        // out.
        if (!f.unfit && !f.changed) {
            lines << a;
        } else if (leftOut) {
            *leftOut << QStringLiteral("\"%1\"%2").arg(oneLine(a), f.unfit ? *f.unfit
                                                                   : QStringLiteral(" tem letras ou símbolos que o arquivo não aceita"));
        }
    }
    // No address: no file, as the list of none.
    if (lines.isEmpty()) {
        // An old file would otherwise pass for the current list. A file that was not there counts
        // as success, just like one that was removed.
        if (entryExists(path) && !removeEntry(path)) return QStringLiteral("Não foi possível apagar o arquivo %1.").arg(kEmailFile);
        return {};
    }
    // A link there is the list's own name, not a file of someone else to write into.
    if (const WriteResult written = writeWholeFile(path, encodeAnsiLines(lines), kOwnerOnlyFile, AtLink::Replace); !written)
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(kEmailFile, written.cause);
    return {};
}

bool exportEmailList(Services& services, const QStringList& addresses)
{
    QStringList leftOut;
    // leftOut is filled even when the write then fails, but it is only told after a success; a
    // failure returns first.
    const QString error = writeEmailList(services.data, addresses, &leftOut);
    if (!error.isEmpty()) {
        services.prompt->message(error, Prompt::defaultCaption(), PromptIcon::Critical);
        return false;
    }
    QString said = QStringLiteral("Arquivo EMAIL.TXT gerado dentro da pasta do software com sucesso.");
    // The number is put into the sentence before the addresses are joined on, so a percent sign in
    // an address is not taken for a place to fill. Two refused addresses give "2 endereços ficaram
    // fora do arquivo:" and then one "- " line for each, parted by semicolons.
    if (!leftOut.isEmpty())
        said += (leftOut.size() == 1 ? QStringLiteral("\n\n1 endereço ficou fora do arquivo:")
                                     : QStringLiteral("\n\n%1 endereços ficaram fora do arquivo:").arg(leftOut.size()))
            + QStringLiteral("\n- ") + leftOut.join(QStringLiteral(";\n- "))
            + QStringLiteral(".\nCorrija esses e-mails nos cadastros dos alunos e gere o arquivo de novo.");
    services.prompt->message(said);
    services.shell->openFolder(services.data.path());
    return true;
}

// Empty addresses stay in the answer because writeEmailList is the one that drops them.
QStringList memberEmails(const DataFolder& folder)
{
    QStringList out;
    Rows rows = Connection::open(folder, kMembersFile)
                    .query(QStringLiteral("SELECT %2 FROM %1 ORDER BY rowid").arg(kMemberTable, memberColumn(&Member::email)));
    const int email = rows.columnIndex(memberColumn(&Member::email));
    while (rows.next()) out << rows.text(email);
    return out;
}

namespace {

// The columns a listed member is read from.
QString listedColumns()
{
    // The separator is a comma and one blank, and listMembersByModality relies on exactly that to
    // put a table alias before each column. A change here has to be made there as well.
    return QStringList{memberColumn(&Member::code),  memberColumn(&Member::name),        memberColumn(&Member::enrolledOn),
                       memberColumn(&Member::phone), memberColumn(&Member::secondPhone), memberColumn(&Member::email)}
        .join(QStringLiteral(", "));
}

// The places of a listed member's columns, found by name once per list.
struct ListedAt {
    // Places are looked up by name, so a query may select further columns before or after the
    // listed ones, as the status and modality lists do. Every column of listedColumns must be in
    // the result.
    explicit ListedAt(const Rows& r)
        : code(r.columnIndex(memberColumn(&Member::code))), name(r.columnIndex(memberColumn(&Member::name))),
          enrolledOn(r.columnIndex(memberColumn(&Member::enrolledOn))), phone(r.columnIndex(memberColumn(&Member::phone))),
          secondPhone(r.columnIndex(memberColumn(&Member::secondPhone))), email(r.columnIndex(memberColumn(&Member::email)))
    {
    }
    int code, name, enrolledOn, phone, secondPhone, email;
};

// The member under the cursor.
ListedMember listed(const Rows& rows, const ListedAt& at)
{
    // The two blanks are added even when a number is missing: an empty first phone gives two
    // blanks and the second, and two empty ones give just the blanks. The reserve counts both
    // texts and the blanks, so the text is allocated once.
    QString phones = rows.text(at.phone);
    const QString second = rows.text(at.secondPhone);
    phones.reserve(phones.size() + 2 + second.size());
    phones += QLatin1String("  ");
    phones += second;
    // An enrolment date that cannot be parsed becomes a null QDate, and the member is still
    // listed.
    return {rows.text(at.code), rows.text(at.name), dates::parse(rows.text(at.enrolledOn)).value_or(QDate()),
            std::move(phones), rows.text(at.email)};
}

// Every member read into a list made once to the size of the file.
QList<ListedMember> listedMembers(const Connection& db, const QString& sql)
{
    QList<ListedMember> out;
    // The count covers the whole table, so it suits an SQL text without a filter. It only sets the
    // room reserved: a member added between the two queries is still appended.
    out.reserve(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kMemberTable)).toLongLong());
    Rows rows = db.query(sql);
    const ListedAt at(rows);
    while (rows.next()) out.append(listed(rows, at));
    return out;
}

}  // namespace

QList<ListedMember> listAllMembers(const DataFolder& folder)
{
    return listedMembers(Connection::open(folder, kMembersFile),
                         QStringLiteral("SELECT %2 FROM %1 ORDER BY %3, rowid")
                             .arg(kMemberTable, listedColumns(), memberColumn(&Member::name)));
}

// The order is by name and then rowid, as in listAllMembers. The rowid settles ties, so members of
// the same name cannot change places between two pages and be shown twice or missed.
AllMemberPages::AllMemberPages(const DataFolder& folder)
    : pages_(folder, {kMembersFile, kMemberTable, listedColumns(), {}, {}, {{memberColumn(&Member::name)}, {QStringLiteral("rowid")}}, {}})
{
}

QList<ListedMember> AllMemberPages::at(qint64 first, int count)
{
    // The column places need a Rows, which exists only inside the callback. They are found at the
    // first row and reused for the rest of the page; a page without rows never looks them up.
    std::optional<ListedAt> at;
    return pages_.rowsAt<ListedMember>(first, count, [&](const Rows& r) {
        if (!at) at.emplace(r);
        return listed(r, *at);
    });
}

QList<ListedMember> listMembersByStatus(const DataFolder& folder, const QString& status)
{
    QList<ListedMember> out;
    // There is no WHERE: every member is read and the status compared in code. The rows kept have
    // the same status, so what remains of the ordering is name and then rowid.
    Rows rows = Connection::open(folder, kMembersFile)
                    .query(QStringLiteral("SELECT %2, %3 FROM %1 ORDER BY %4, rowid")
                               .arg(kMemberTable, listedColumns(), memberColumn(&Member::status), memberColumn(&Member::name)));
    const ListedAt at(rows);
    const int statusAt = rows.columnIndex(memberColumn(&Member::status));
    while (rows.next())
        if (rows.text(statusAt) == status) out << listed(rows, at);
    return out;
}

// Each enrolment is joined to a single member row, the one with the lowest rowid for its code. If
// a code stands at rowids 5 and 9, the enrolment is listed once, with row 5; an enrolment whose
// code no member has drops out of the join.
QList<ListedMember> listMembersByModality(const DataFolder& folder, const QString& modality)
{
    QList<ListedMember> out;
    UnitOfWork read(folder, {kEnrolmentsFile, kMembersFile});
    const QString alu = read.table(kMembersFile, kMemberTable);
    // With listed columns "m1, m2" this gives "a.m1, a.m2". The first prefix is added by hand
    // because the replacement only reaches columns that follow a separator.
    const QString listedFrom = QStringLiteral("a.") + listedColumns().replace(QStringLiteral(", "), QStringLiteral(", a."));
    // %1 the members, %2 their code, %3 what is listed; %4 the enrolments, %5 their member code, %6 their modality.
    Rows rows = read.db().query(QStringLiteral("SELECT e.%6, %3 FROM %4 e JOIN %1 a ON a.rowid = "
                                               "(SELECT rowid FROM %1 WHERE %2 = e.%5 ORDER BY rowid LIMIT 1) "
                                               "WHERE e.%6 = ? ORDER BY e.%5, e.rowid")
                                    .arg(alu, memberColumn(&Member::code), listedFrom, kEnrolmentTable, enrolmentCodeColumn(),
                                         enrolmentModalityColumn()),
                                {modality});
    const ListedAt at(rows);
    // The modality is selected along with the member so that the exact text can be compared below,
    // after the WHERE has narrowed the rows.
    const int modalityAt = rows.columnIndex(enrolmentModalityColumn());
    while (rows.next())
        if (rows.text(modalityAt) == modality) out << listed(rows, at);
    return out;
}

QStringList classModalities(const DataFolder& folder)
{
    return registers::modalityOfEachClass(folder);
}

QList<Receivable> receivablesOf(const DataFolder& folder, const QString& name, bool openOnly)
{
    QList<Receivable> out;
    for (const ReceivablesLedger::Entry& e : ReceivablesLedger(folder).rowsOf(name, openOnly, ReceivablesLedger::RowOrder::Stored))
        out << receivableOf(e);
    return out;
}

// These cells are more than display: deleteReceivable compares them with the line that was listed.
// Their order and formats must be the same for both, so a change here changes what counts as the
// same receivable.
QStringList historyCells(const Receivable& r)
{
    return {dates::show(r.due), r.amount.formatList(), r.modality, r.month, dates::show(r.paidOn), r.code};
}

SaveOutcome deleteReceivable(const DataFolder& folder, const QString& code, const QStringList& listed)
{
    // The stored entry is turned into cells anew and compared with the listed ones. If its amount
    // or payment date was changed since the listing, the cells differ and the answer is no.
    return ReceivablesLedger(folder).deleteCode(code, [&](const ReceivablesLedger::Entry& stored) {
        return historyCells(receivableOf(stored)) == listed;
    });
}

KeyedPages::Listing namePickQuery(const QString& text, bool nameCodeIndex)
{
    // Ties of a name keep the order the members were added in; the engine
    // would rather read each member's row for that than sort the few ties,
    // so the index that holds both fields is named.
    const QString name = memberColumn(&Member::name);
    KeyedPages::Listing l{kMembersFile,
                          kMemberTable,
                          memberColumn(&Member::code) + QStringLiteral(", ") + name,
                          name + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                          {prefixPattern(text)},
                          {{name}, {QStringLiteral("rowid")}},
                          nameCodeIndex ? QStringLiteral("ix_alu_m2_m1") : QString()};
    // The range only narrows what the LIKE then decides, so a text whose end
    // of range is uncertain is simply read through the whole index.
    if (const auto end = prefixRangeEnd(text)) {
        // The range goes in front of the LIKE, so its two values must come first in the
        // parameters: text, end of range, pattern. Without an end of range, the single pattern set
        // above stays the only parameter.
        l.where = QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(name) + l.where;
        l.params = {text, *end, prefixPattern(text)};
    }
    return l;
}

QStringList memberNamesFrom(const DataFolder& folder, const QString& text, int limit)
{
    // min(rowid) makes the name shown for a group the one of its first row added.
    const QString name = memberColumn(&Member::name);
    // In SQLite a plain column beside min() takes its value from the row that holds the minimum,
    // which is what ties the name to the lowest rowid.
    QString sql = QStringLiteral("SELECT %2, min(rowid) FROM %1 WHERE %2 <> ''").arg(kMemberTable, name);
    QVariantList params;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(name);
        params << prefixPattern(text);
        // Here the range follows the LIKE, so the parameters run pattern, text, end, the reverse
        // of namePickQuery. An empty text skips both conditions and lists the first names there
        // are.
        if (const auto end = prefixRangeEnd(text)) {
            sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(name);
            params << text << *end;
        }
    }
    sql += QStringLiteral(" GROUP BY %1 ORDER BY %1 LIMIT ?").arg(name);
    params << limit;
    const Connection db = Connection::open(folder, kMembersFile, {}, FileReads::FewRows);
    Rows rows = db.query(sql, params);
    const int nameAt = rows.columnIndex(name);
    QStringList out;
    while (rows.next()) out << rows.text(nameAt);
    return out;
}

// The index name is the one namePickQuery passes on when told that the index exists, so the two
// texts must change together.
bool hasNameCodeIndex(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, kMembersFile);
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_alu_m2_m1'"))
               .toInt()
        > 0;
}

}  // namespace kv::members
