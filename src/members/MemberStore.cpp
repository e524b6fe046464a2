/*
 * Reads and writes members and their enrolments, which lie in two files. Simple questions open one
 * file for one query, while load, save, remove and the status refresh open a UnitOfWork over the
 * files they need. load hands out the rows as they were read, and save and remove compare those
 * rows with the files before touching anything. Both leave without a commit when the rows differ,
 * so the two files change together or not at all.
 */
#include "members/MemberStore.h"

#include "data/RecordTable.h"

#include "base/Dates.h"
#include "common/ReceivablesLedger.h"
#include "data/Database.h"

namespace kv::members {

namespace {

QString codeColumn()
{
    return memberColumn(&Member::code);
}

QString keyColumn(MemberKey key)
{
    switch (key) {
    case MemberKey::Code: return memberColumn(&Member::code);
    case MemberKey::Name: return memberColumn(&Member::name);
    case MemberKey::Cpf: return memberColumn(&Member::cpf);
    case MemberKey::Phone: return memberColumn(&Member::phone);
    case MemberKey::Password: return memberColumn(&Member::password);
    }
    // Reached only by a value outside the five keys above.
    return codeColumn();
}

// The rows whose column holds exactly the text, letter case counting (the
// database's own comparison disregards it).
QList<qint64> exactRowIds(const Connection& db, const QString& table, const QString& column, const QString& value)
{
    // The query narrows the rows with the database's comparison and the loop then compares in C++:
    // asked for "Ana", a stored "ANA" passes the query but not the loop.
    QList<qint64> ids;
    Rows rows = db.query(QStringLiteral("SELECT rowid AS rid, %2 FROM %1 WHERE %2 = ? ORDER BY rowid")
                             .arg(sqlName(table), sqlName(column)),
                         {value});
    while (rows.next())
        if (rows.text(column) == value) ids << rows.integer(QStringLiteral("rid"));
    return ids;
}

}  // namespace

// ---------------------------------------------------------------- MemberStore

MemberStore::MemberStore(DataFolder folder) : folder_(std::move(folder)) {}

QString MemberStore::nextCode() const
{
    // The code is only proposed, not reserved: another desk can take it meanwhile, so save takes
    // the code again inside its own unit of work.
    return Connection::open(folder_, kMembersFile).nextCode(kMemberTable, codeColumn(), 4);
}

int MemberStore::count() const
{
    return Connection::open(folder_, kMembersFile).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kMemberTable)).toInt();
}

int MemberStore::activeCount() const
{
    const QString status = memberColumn(&Member::status);
    return Connection::open(folder_, kMembersFile)
        .scalar(QStringLiteral("SELECT count(%2) FROM %1 WHERE %2 = ?").arg(kMemberTable, status),
                {memberStatusWord(MemberStatus::Active)})
        .toInt();
}

namespace {

// The first member stored under the key, the cursor on its row.
Rows firstMember(const Connection& db, MemberKey key, const QString& value)
{
    // The rowid order makes "first" the same row on each call when several members share the
    // value.
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(kMemberTable, keyColumn(key)),
                    {value});
}

}  // namespace

std::optional<Member> MemberStore::find(MemberKey key, const QString& value) const
{
    // An empty value would otherwise match a member whose column is blank, such as one without a
    // CPF.
    if (value.isEmpty()) return std::nullopt;
    const Connection db = Connection::open(folder_, kMembersFile);
    Rows rows = firstMember(db, key, value);
    if (!rows.next()) return std::nullopt;
    return memberFromRow(rows);
}

Namesakes MemberStore::namesakes(MemberKey key, const QString& value, const QString& shownCode) const
{
    if (value.isEmpty()) return {};
    return kv::namesakes(Connection::open(folder_, kMembersFile, {}, FileReads::FewRows), kMemberTable, codeColumn(),
                         keyColumn(key), value, shownCode);
}

bool MemberStore::storesUnreadDay(const MemberRows& loaded, QDate Member::*day) const
{
    // The found() test comes first, so a member that is not in the file costs no read.
    return loaded.member.found()
        && memberTable().storesUnreadDay(Connection::open(folder_, kMembersFile, {}, FileReads::FewRows), {loaded.key()}, day);
}

std::optional<LoadedMember> MemberStore::load(MemberKey key, const QString& value) const
{
    if (value.isEmpty()) return std::nullopt;
    // Both files read in one transaction: the enrolments as they stood with the member.
    UnitOfWork read(folder_, {kMembersFile, kEnrolmentsFile}, FileReads::FewRows);
    const QString moalu = read.table(kEnrolmentsFile, kEnrolmentTable);
    Rows rows = firstMember(read.db(), key, value);
    if (!rows.next()) return std::nullopt;
    // The code comes from the row and not from the value, which may be a name or a phone; the
    // enrolments are stored under the code.
    const QString code = rows.text(codeColumn());
    // The member is a single row, but the enrolments are taken as a set (AllRows), so that the
    // recheck covers the whole list.
    LoadedMember loaded{memberFromRow(rows),
                        {LoadedRow(kMemberTable, codeColumn(), code, memberColumns()),
                         LoadedRow(kEnrolmentTable, enrolmentCodeColumn(), code, enrolmentColumns(), LoadedRow::Extent::AllRows)}};
    loaded.row.member.take(rows);
    Rows lines = read.db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(moalu, enrolmentCodeColumn()), {code});
    while (lines.next()) loaded.row.enrolments.take(lines);
    return loaded;
}

QList<Member> MemberStore::allByName() const
{
    QList<Member> out;
    Rows rows = Connection::open(folder_, kMembersFile)
                    .query(QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3, rowid")
                               .arg(kMemberTable, memberColumn(&Member::name), codeColumn()));
    while (rows.next()) out << memberFromRow(rows);
    return out;
}

QList<StoredEnrolment> MemberStore::enrolments(const QString& code, UnreadValue unread) const
{
    QList<StoredEnrolment> out;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(kEnrolmentTable, enrolmentCodeColumn()),
                           {code});
    // A second, exact comparison, since the database would also give the lines of a code that
    // differs only in letter case.
    while (rows.next())
        if (rows.text(enrolmentCodeColumn()) == code) out << enrolmentFromRow(rows, unread);
    return out;
}

int MemberStore::classEnrolmentCount(const QString& classCode) const
{
    int n = 0;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(kEnrolmentTable, enrolmentClassColumn()), {classCode});
    // The column is looked up once, before the loop, instead of by name on each row.
    const int classAt = rows.columnIndex(enrolmentClassColumn());
    while (rows.next())
        if (rows.text(classAt) == classCode) ++n;
    return n;
}

namespace {

// Whether the member and her enrolments are stored as the window loaded them.
SaveOutcome recheck(const Connection& db, const MemberRows& loaded, const QString& alu, const QString& moalu)
{
    // The member's own outcome is passed on as it is, so a deleted member is told apart from a
    // changed one. A difference in the enrolments, whatever it is, counts as a change.
    const SaveOutcome member = loaded.member.recheck(db, alu);
    if (member != SaveOutcome::Saved) return member;
    return loaded.enrolments.recheck(db, moalu) == SaveOutcome::Saved ? SaveOutcome::Saved : SaveOutcome::ChangedElsewhere;
}

}  // namespace

SavedRecord MemberStore::save(const Member& member, const MemberRows& loaded, const QList<Enrolment>& enrolments,
                              const QDate& today) const
{
    // Refused before the files are opened for writing. The code used here is the one shown, which
    // may not be the final one; these records serve only the check and its message.
    for (const Enrolment& e : enrolments)
        if (auto why = unsavableEnrolment(StoredEnrolment{e, member.code, member.name, member.statusWord(), today}))
            throw DbError(*why);
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kMemberTable);
    const QString moalu = work.table(kEnrolmentsFile, kEnrolmentTable);

    SavedRecord saved{member.code, {}, false};
    // Compared inside the same unit of work that writes, and before a code is taken. Returning on
    // the next line leaves without a commit.
    saved.outcome = recheck(db, loaded, alu, moalu);
    if (!saved.written()) return saved;
    // A member is never stored under an empty key.
    if (!loaded.isLoaded() || saved.code.isEmpty()) saved = db.takeCode(alu, codeColumn(), member.code, 4);
    // From here on this code is used, not member.code: when the code shown was already taken, the
    // two differ.
    const QString code = saved.code;
    // Asked of the file rather than of loaded; the answer decides between a full new row and a
    // rewrite that keeps stored dates.
    const bool adding =
        !db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(alu, codeColumn()), {code}).isValid();
    saved.added = adding;

    Member written = member;
    written.code = code;
    // No plan end takes today; but one stored that the read could not take
    // (an old file's "2026-02-31") stays as stored until the person types one.
    const auto stored = adding ? std::nullopt : memberTable().storedRow(db, {code}, alu);
    // The position is used on the stored fields below, which therefore have to follow the order of
    // memberColumns().
    const qsizetype planEndAt = memberColumns().indexOf(memberColumn(&Member::planEnd));
    const bool planEndUnread = stored && stored->read.planEnd.isNull()
                               && !stored->stored.at(planEndAt).value.toString().trimmed().isEmpty();
    // A stored plan end that is blank, or only spaces, counts as none and takes today; text that
    // could not be read leaves the date null here.
    if (written.planEnd.isNull() && !planEndUnread) written.planEnd = today;
    const Fields row = memberRow(written, !adding);
    memberTable().saveRow(db, code, stored ? memberTable().keeping(*stored, row) : row, alu);

    QList<Fields> lines;
    for (const Enrolment& e : enrolments)
        lines << enrolmentRow(StoredEnrolment{e, code, member.name, member.statusWord(), today});
    // Has to run before the removal below, because it works from the lines still stored under the
    // code.
    lines = enrolmentTable().keepingStoredRows(db, {code}, lines, moalu);
    // The ids are collected in full before the first row goes, so the query is not running over
    // rows being deleted.
    for (const qint64 id : exactRowIds(db, moalu, enrolmentCodeColumn(), code)) (void)enrolmentTable().removeRow(db, id, moalu);
    // Inserted in the window's order, as enrolments are read back by rowid.
    for (const Fields& line : lines) enrolmentTable().insertRow(db, line, moalu);
    work.commit();
    return saved;
}

SaveOutcome MemberStore::remove(const MemberRows& loaded) const
{
    if (!loaded.member.found()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile, ReceivablesLedger::fileName()});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kMemberTable);
    const QString moalu = work.table(kEnrolmentsFile, kEnrolmentTable);
    if (const SaveOutcome o = recheck(db, loaded, alu, moalu); o != SaveOutcome::Saved) return o;

    // The name is read from the file while the row still exists; it is needed after the deletion
    // to find the receivables.
    const QString name = db.scalar(QStringLiteral("SELECT %3 FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                                       .arg(alu, codeColumn(), memberColumn(&Member::name)),
                                   {loaded.key()})
                             .toString();
    // If the member's row cannot be removed, the enrolments are not tried. Either failure returns
    // before the commit, so a member already removed here is not lost.
    if (loaded.member.remove(db, alu) != SaveOutcome::Saved || loaded.enrolments.remove(db, moalu) == SaveOutcome::ChangedElsewhere)
        return SaveOutcome::ChangedElsewhere;
    // The receivables name their member: with a namesake left, or no name at
    // all, they cannot be told apart and stay.
    const bool namesake = !exactRowIds(db, alu, memberColumn(&Member::name), name).isEmpty();
    // The namesake search ran after the deletion, so it does not count the member just removed: of
    // two members named "ANA", deleting one finds the other and leaves the receivables.
    if (!name.isEmpty() && !namesake) (void)ReceivablesLedger(work).deleteMember(name);
    work.commit();
    return SaveOutcome::Saved;
}

void MemberStore::refreshEnrolmentStatuses() const
{
    // Both files are in one unit of work because the copy reads the statuses from the member file
    // and writes them to the enrolments.
    UnitOfWork work(folder_, {kEnrolmentsFile, kMembersFile});
    const QString alu = work.table(kMembersFile, kMemberTable);
    (void)enrolmentTable().copyFromFirstOf(work.db(), enrolmentStatusColumn(), memberTable(), alu,
                                           memberColumn(&Member::status), codeColumn(), enrolmentCodeColumn());
    work.commit();
}

bool MemberStore::photoNameTaken(const QString& photoName, const QString& code) const
{
    // The member with the given code is left out, so keeping one's own photo name does not count
    // as taken.
    return Connection::open(folder_, kMembersFile)
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> ? LIMIT 1")
                    .arg(kMemberTable, memberColumn(&Member::photo), codeColumn()),
                {photoName, code})
        .isValid();
}

namespace {

bool setFirst(const DataFolder& folder, const QString& column, const QString& key, const QString& keyValue,
              const QString& value)
{
    // An empty key answers false, as a member not found does, instead of changing a row whose key
    // is blank.
    if (keyValue.isEmpty()) return false;
    return memberTable().setFirstOf(Connection::open(folder, kMembersFile), key, keyValue, {{column, value}});
}

}  // namespace

bool MemberStore::setCardValidity(const QString& code, const QString& validity) const
{
    return setFirst(folder_, memberColumn(&Member::cardValidity), codeColumn(), code, validity);
}

}  // namespace kv::members
