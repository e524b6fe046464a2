#include "members/MemberStore.h"

#include "base/Dates.h"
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
    return codeColumn();
}

// The rows whose column holds exactly the text, letter case counting (the
// database's own comparison disregards it).
QList<qint64> exactRowIds(const Connection& db, const QString& table, const QString& column, const QString& value)
{
    QList<qint64> ids;
    Rows rows = db.query(QStringLiteral("SELECT rowid AS rid, %2 FROM %1 WHERE %2 = ? ORDER BY rowid")
                             .arg(sqlName(table), sqlName(column)),
                         {value});
    while (rows.next())
        if (rows.text(1) == value) ids << rows.integer(QStringLiteral("rid"));
    return ids;
}

void deleteRows(const Connection& db, const QString& table, const QList<qint64>& ids)
{
    for (qint64 id : ids) db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlName(table)), {id});
}

}  // namespace

// ---------------------------------------------------------------- MemberStore

MemberStore::MemberStore(DataFolder folder) : folder_(std::move(folder)) {}

QString MemberStore::nextCode() const
{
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
        .scalar(QStringLiteral("SELECT count(%2) FROM %1 WHERE %2 = ?").arg(kMemberTable, status), {kActive})
        .toInt();
}

namespace {

// The first member stored under the key, the cursor on its row.
Rows firstMember(const Connection& db, MemberKey key, const QString& value)
{
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(kMemberTable, keyColumn(key)),
                    {value});
}

}  // namespace

std::optional<Member> MemberStore::find(MemberKey key, const QString& value) const
{
    if (value.isEmpty()) return std::nullopt;
    const Connection db = Connection::open(folder_, kMembersFile);
    Rows rows = firstMember(db, key, value);
    if (!rows.next()) return std::nullopt;
    return memberFromRow(rows);
}

std::optional<Loaded<Member>> MemberStore::load(MemberKey key, const QString& value) const
{
    if (value.isEmpty()) return std::nullopt;
    const Connection db = Connection::open(folder_, kMembersFile);
    Rows rows = firstMember(db, key, value);
    if (!rows.next()) return std::nullopt;
    Loaded<Member> loaded{memberFromRow(rows), LoadedRow(kMemberTable, codeColumn(), rows.text(codeColumn()), memberColumns())};
    loaded.row.take(rows);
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

QList<StoredEnrolment> MemberStore::enrolments(const QString& code) const
{
    QList<StoredEnrolment> out;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(kEnrolmentTable, enrolmentCodeColumn()),
                           {code});
    while (rows.next())
        if (rows.text(enrolmentCodeColumn()) == code) out << enrolmentFromRow(rows);
    return out;
}

QList<StoredEnrolment> MemberStore::allEnrolments() const
{
    QList<StoredEnrolment> out;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT * FROM %1 ORDER BY %2, rowid").arg(kEnrolmentTable, enrolmentCodeColumn()));
    while (rows.next()) out << enrolmentFromRow(rows);
    return out;
}

int MemberStore::classEnrolmentCount(const QString& classCode) const
{
    int n = 0;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(kEnrolmentTable, enrolmentClassColumn()), {classCode});
    while (rows.next())
        if (rows.text(0) == classCode) ++n;
    return n;
}

SavedRecord MemberStore::save(const Member& member, const LoadedRow& loaded, const QList<Enrolment>& enrolments,
                              const QDate& today) const
{
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kMemberTable);
    const QString moalu = work.table(kEnrolmentsFile, kEnrolmentTable);

    SavedRecord saved{member.code, {}, false};
    saved.outcome = loaded.recheck(db, alu);
    if (!saved.written()) return saved;
    // A member is never stored under an empty key.
    if (!loaded.isLoaded() || saved.code.isEmpty()) saved = db.takeCode(alu, codeColumn(), member.code, 4);
    const QString code = saved.code;
    const bool adding =
        !db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(alu, codeColumn()), {code}).isValid();
    saved.added = adding;

    Member written = member;
    written.code = code;
    if (written.planEnd.isNull()) written.planEnd = today;
    db.save(alu, codeColumn(), code, memberRow(written, !adding));

    deleteRows(db, moalu, exactRowIds(db, moalu, enrolmentCodeColumn(), code));
    for (const Enrolment& e : enrolments) {
        db.insert(moalu, enrolmentRow(StoredEnrolment{e, code, member.name, member.statusWord(), today}));
    }
    work.commit();
    return saved;
}

void MemberStore::remove(const QString& code, const QString& name) const
{
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile, kReceivablesFile});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kMemberTable);
    const QString moalu = work.table(kEnrolmentsFile, kEnrolmentTable);
    const QString cada = work.table(kReceivablesFile, QStringLiteral("CADA"));

    db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1)").arg(alu, codeColumn()),
            {code});
    deleteRows(db, moalu, exactRowIds(db, moalu, enrolmentCodeColumn(), code));
    // The receivables name their member: with a namesake left, or no name at
    // all, they cannot be told apart and stay.
    if (!name.isEmpty() && exactRowIds(db, alu, memberColumn(&Member::name), name).isEmpty())
        deleteRows(db, cada, exactRowIds(db, cada, QStringLiteral("NOME"), name));
    work.commit();
}

void MemberStore::refreshEnrolmentStatuses() const
{
    UnitOfWork work(folder_, {kEnrolmentsFile, kMembersFile});
    const QString alu = work.table(kMembersFile, kMemberTable);
    // %1 the member table, %2 its code, %3 its status; %4 the enrolments, %5 their code, %6 their status copy.
    work.db().exec(QStringLiteral("UPDATE %4 SET %6 = (SELECT coalesce(a.%3, '') FROM %1 a WHERE a.%2 = %4.%5 "
                                  "ORDER BY a.rowid LIMIT 1) WHERE EXISTS (SELECT 1 FROM %1 a WHERE a.%2 = %4.%5)")
                       .arg(alu, codeColumn(), memberColumn(&Member::status), kEnrolmentTable, enrolmentCodeColumn(),
                            enrolmentStatusColumn()));
    work.commit();
}

bool MemberStore::photoNameTaken(const QString& photoName, const QString& code) const
{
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
    if (keyValue.isEmpty()) return false;
    return Connection::open(folder, kMembersFile)
               .exec(QStringLiteral("UPDATE %3 SET %1 = ? WHERE rowid = (SELECT rowid FROM %3 WHERE %2 = ? ORDER BY rowid LIMIT 1)")
                         .arg(sqlName(column), sqlName(key), kMemberTable),
                     {value, keyValue})
        > 0;
}

}  // namespace

bool MemberStore::setStatusByName(const QString& name, const QString& status) const
{
    return setFirst(folder_, memberColumn(&Member::status), memberColumn(&Member::name), name, status);
}

bool MemberStore::setStatusByCode(const QString& code, const QString& status) const
{
    return setFirst(folder_, memberColumn(&Member::status), codeColumn(), code, status);
}

bool MemberStore::setCardValidity(const QString& code, const QString& validity) const
{
    return setFirst(folder_, memberColumn(&Member::cardValidity), codeColumn(), code, validity);
}

}  // namespace kv::members
