#include "members/MemberStore.h"

#include "base/Dates.h"
#include "common/EnrolmentValue.h"
#include "data/Database.h"

namespace kv::members {

QStringList statusWords()
{
    return {kActive, kQuit, kBlocked, kFormer, kOther};
}

// ---------------------------------------------------------------- Member

const QStringList& Member::columns()
{
    static const QStringList all = [] {
        QStringList c{QStringLiteral("PLANO"), QStringLiteral("FPLANO")};
        for (int i = 1; i <= 30; ++i)
            if (i != 27) c << QStringLiteral("m%1").arg(i);
        for (int i = 1; i <= 12; ++i) c << QStringLiteral("mm%1").arg(i);
        c << QStringLiteral("P1");
        return c;
    }();
    return all;
}

namespace {

QString canonical(const QString& column)
{
    for (const QString& c : Member::columns())
        if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
    return column;
}

const QString kAlu = QStringLiteral("alu");
const QString kMoalu = QStringLiteral("MOALU");

const QStringList kDateColumns{QStringLiteral("m3"), QStringLiteral("m4"), QStringLiteral("m5")};

QString keyColumn(MemberKey key)
{
    switch (key) {
    case MemberKey::Code: return QStringLiteral("m1");
    case MemberKey::Name: return QStringLiteral("m2");
    case MemberKey::Cpf: return QStringLiteral("m11");
    case MemberKey::Phone: return QStringLiteral("m19");
    case MemberKey::Password: return QStringLiteral("m21");
    }
    return QStringLiteral("m1");
}

Member readMember(const Rows& rows)
{
    Member m;
    for (const QString& c : Member::columns()) m.set(c, rows.text(c));
    return m;
}

StoredEnrolment readEnrolment(const Rows& rows)
{
    StoredEnrolment e;
    e.code = rows.text(QStringLiteral("NUMERO"));
    e.name = rows.text(QStringLiteral("m2"));
    e.status = rows.text(QStringLiteral("m1"));
    e.savedOn = rows.date(QStringLiteral("PL1"));
    e.modality = rows.text(QStringLiteral("P1"));
    e.classCode = rows.text(QStringLiteral("P2"));
    e.dueDay = rows.text(QStringLiteral("P3"));
    e.firstDue = rows.text(QStringLiteral("P4"));
    const QString value = rows.text(enrolmentValueColumn());
    const std::optional<Money> amount = enrolmentValue(value);
    // Read as zero, it would reach the statement and the receipt terms as if agreed.
    if (!amount) throw DbError(enrolmentValueRefusal(e.code, e.name, e.modality, value) + QStringLiteral(" Corrija a matrícula."));
    e.value = *amount;
    e.teacher = rows.text(QStringLiteral("P6"));
    e.teacherValue = Money::parseOrZero(rows.text(QStringLiteral("P7")));
    e.plan = rows.text(QStringLiteral("PL"));
    for (int i = 0; i < 12; ++i) e.months[i] = rows.text(QStringLiteral("mm%1").arg(i + 1)) == QLatin1String("1");
    return e;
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

QString Member::value(const QString& column) const
{
    return fields_.value(canonical(column));
}

void Member::set(const QString& column, const QString& text)
{
    fields_.insert(canonical(column), text);
}

// ---------------------------------------------------------------- MemberStore

MemberStore::MemberStore(DataFolder folder) : folder_(std::move(folder)) {}

QString MemberStore::nextCode() const
{
    return Connection::open(folder_, kMembersFile).nextCode(kAlu, QStringLiteral("m1"), 4);
}

int MemberStore::count() const
{
    return Connection::open(folder_, kMembersFile).scalar(QStringLiteral("SELECT count(*) FROM alu")).toInt();
}

int MemberStore::activeCount() const
{
    return Connection::open(folder_, kMembersFile)
        .scalar(QStringLiteral("SELECT count(m13) FROM alu WHERE m13 = ?"), {kActive})
        .toInt();
}

std::optional<Member> MemberStore::find(MemberKey key, const QString& value) const
{
    if (value.isEmpty()) return std::nullopt;
    Rows rows = Connection::open(folder_, kMembersFile)
                    .query(QStringLiteral("SELECT * FROM alu WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(keyColumn(key)),
                           {value});
    if (!rows.next()) return std::nullopt;
    return readMember(rows);
}

std::optional<Loaded<Member>> MemberStore::load(MemberKey key, const QString& value) const
{
    if (value.isEmpty()) return std::nullopt;
    Rows rows = Connection::open(folder_, kMembersFile)
                    .query(QStringLiteral("SELECT * FROM alu WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(keyColumn(key)),
                           {value});
    if (!rows.next()) return std::nullopt;
    Loaded<Member> loaded{readMember(rows), LoadedRow(kAlu, QStringLiteral("m1"), rows.text(QStringLiteral("m1")), Member::columns())};
    loaded.row.take(rows);
    return loaded;
}

QList<Member> MemberStore::allByName() const
{
    QList<Member> out;
    Rows rows = Connection::open(folder_, kMembersFile).query(QStringLiteral("SELECT * FROM alu ORDER BY m2, m1, rowid"));
    while (rows.next()) out << readMember(rows);
    return out;
}

QList<StoredEnrolment> MemberStore::enrolments(const QString& code) const
{
    QList<StoredEnrolment> out;
    Rows rows = Connection::open(folder_, kEnrolmentsFile)
                    .query(QStringLiteral("SELECT * FROM MOALU WHERE NUMERO = ? ORDER BY rowid"), {code});
    while (rows.next())
        if (rows.text(QStringLiteral("NUMERO")) == code) out << readEnrolment(rows);
    return out;
}

QList<StoredEnrolment> MemberStore::allEnrolments() const
{
    QList<StoredEnrolment> out;
    Rows rows = Connection::open(folder_, kEnrolmentsFile).query(QStringLiteral("SELECT * FROM MOALU ORDER BY NUMERO, rowid"));
    while (rows.next()) out << readEnrolment(rows);
    return out;
}

int MemberStore::classEnrolmentCount(const QString& classCode) const
{
    int n = 0;
    Rows rows = Connection::open(folder_, kEnrolmentsFile).query(QStringLiteral("SELECT P2 FROM MOALU WHERE P2 = ?"), {classCode});
    while (rows.next())
        if (rows.text(0) == classCode) ++n;
    return n;
}

SavedRecord MemberStore::save(const Member& member, const LoadedRow& loaded, const QList<Enrolment>& enrolments,
                              const QDate& today) const
{
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kAlu);
    const QString moalu = work.table(kEnrolmentsFile, kMoalu);

    SavedRecord saved{member.code(), {}, false};
    saved.outcome = loaded.recheck(db, alu);
    if (!saved.written()) return saved;
    // A member is never stored under an empty key.
    if (!loaded.isLoaded() || saved.code.isEmpty()) saved = db.takeCode(alu, QStringLiteral("m1"), member.code(), 4);
    const QString code = saved.code;
    const bool adding =
        !db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE m1 = ? LIMIT 1").arg(alu), {code}).isValid();
    saved.added = adding;

    Fields fields;
    for (const QString& c : Member::columns()) {
        QString v = c == QLatin1String("m1") ? code : member.value(c);
        if (c == QLatin1String("FPLANO") && v.isEmpty()) v = dates::show(today);
        // An emptied date box leaves the stored date alone.
        if (!adding && v.isEmpty() && kDateColumns.contains(c)) continue;
        fields.append({c, v});
    }
    db.save(alu, QStringLiteral("m1"), code, fields);

    deleteRows(db, moalu, exactRowIds(db, moalu, QStringLiteral("NUMERO"), code));
    for (const Enrolment& e : enrolments) {
        Fields row{{QStringLiteral("NUMERO"), code},
                   {QStringLiteral("m2"), member.name()},
                   {QStringLiteral("m1"), member.status()},
                   {QStringLiteral("PL1"), today},
                   {QStringLiteral("P1"), e.modality},
                   {QStringLiteral("P2"), e.classCode},
                   {QStringLiteral("P3"), e.dueDay},
                   {QStringLiteral("P4"), e.firstDue},
                   {enrolmentValueColumn(), e.value.format()},
                   {QStringLiteral("P6"), e.teacher},
                   {QStringLiteral("P7"), e.teacherValue.format()},
                   {QStringLiteral("PL"), e.plan}};
        for (int i = 0; i < 12; ++i)
            row.append({QStringLiteral("mm%1").arg(i + 1), e.months[i] ? QStringLiteral("1") : QStringLiteral("0")});
        db.insert(moalu, row);
    }
    work.commit();
    return saved;
}

void MemberStore::remove(const QString& code, const QString& name) const
{
    UnitOfWork work(folder_, {kMembersFile, kEnrolmentsFile, kReceivablesFile});
    const Connection& db = work.db();
    const QString alu = work.table(kMembersFile, kAlu);
    const QString moalu = work.table(kEnrolmentsFile, kMoalu);
    const QString cada = work.table(kReceivablesFile, QStringLiteral("CADA"));

    db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE m1 = ? ORDER BY rowid LIMIT 1)").arg(alu),
            {code});
    deleteRows(db, moalu, exactRowIds(db, moalu, QStringLiteral("NUMERO"), code));
    // The receivables name their member: with a namesake left, or no name at
    // all, they cannot be told apart and stay.
    if (!name.isEmpty() && exactRowIds(db, alu, QStringLiteral("m2"), name).isEmpty())
        deleteRows(db, cada, exactRowIds(db, cada, QStringLiteral("NOME"), name));
    work.commit();
}

void MemberStore::refreshEnrolmentStatuses() const
{
    UnitOfWork work(folder_, {kEnrolmentsFile, kMembersFile});
    const QString alu = work.table(kMembersFile, kAlu);
    work.db().exec(QStringLiteral("UPDATE MOALU SET m1 = (SELECT coalesce(a.m13, '') FROM %1 a WHERE a.m1 = MOALU.NUMERO "
                                  "ORDER BY a.rowid LIMIT 1) WHERE EXISTS (SELECT 1 FROM %1 a WHERE a.m1 = MOALU.NUMERO)")
                       .arg(alu));
    work.commit();
}

bool MemberStore::photoNameTaken(const QString& photoName, const QString& code) const
{
    return Connection::open(folder_, kMembersFile)
        .scalar(QStringLiteral("SELECT 1 FROM alu WHERE m29 = ? AND m1 <> ? LIMIT 1"), {photoName, code})
        .isValid();
}

namespace {

bool setFirst(const DataFolder& folder, const QString& column, const QString& key, const QString& keyValue,
              const QString& value)
{
    if (keyValue.isEmpty()) return false;
    return Connection::open(folder, kMembersFile)
               .exec(QStringLiteral("UPDATE alu SET %1 = ? WHERE rowid = (SELECT rowid FROM alu WHERE %2 = ? ORDER BY rowid LIMIT 1)")
                         .arg(sqlName(column), sqlName(key)),
                     {value, keyValue})
        > 0;
}

}  // namespace

bool MemberStore::setStatusByName(const QString& name, const QString& status) const
{
    return setFirst(folder_, QStringLiteral("m13"), QStringLiteral("m2"), name, status);
}

bool MemberStore::setStatusByCode(const QString& code, const QString& status) const
{
    return setFirst(folder_, QStringLiteral("m13"), QStringLiteral("m1"), code, status);
}

bool MemberStore::setCardValidity(const QString& code, const QString& validity) const
{
    return setFirst(folder_, QStringLiteral("m30"), QStringLiteral("m1"), code, validity);
}

}  // namespace kv::members
