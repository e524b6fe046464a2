#include "members/MemberReads.h"

#include "common/EnrolmentValue.h"
#include "data/Database.h"
#include "data/FileVersion.h"
#include "members/MemberStore.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace kv::members {

namespace {

// columns: the statements of these reads, the one place they name the member
// and enrolment files' columns. The lists, which read tens of thousands of
// rows, find each column's place by its name once. %1 is the qualified table
// where a unit of work holds it.
// Day and month cut out of the text as typed, counted by the file itself
// rather than reading every member out. A character beyond the basic plane in
// the third place would shift the month by one position in the program's own
// text: it never matches.
const QString kBirthdays = QStringLiteral("SELECT count(*) FROM alu WHERE substr(m3, 1, 2) || '/' || substr(m3, 4, 2) = ? "
                                          "AND unicode(substr(m3, 3, 1)) < 65536");
const QString kContacts = QStringLiteral("SELECT m23, m2, m3 FROM alu ORDER BY m2");
const QString kPasses = QStringLiteral("SELECT m1, m2, m13, m21, m28 FROM alu ORDER BY m1");
const QString kActivePasses = QStringLiteral("SELECT m1, m2, m13, m21, m28 FROM alu WHERE m13 = ? ORDER BY m1");
const QString kAtReception =
    QStringLiteral("SELECT m2, m13, m28, m29, m30 FROM alu WHERE m1 = ? ORDER BY rowid LIMIT 1");
const QString kStandingByName = QStringLiteral("SELECT m1, m2, m13 FROM %1 ORDER BY m2, rowid");
// Each name with every member of that name, from the index of names and
// statuses: the names are the outer loop, so each costs one look-up.
const QString kMembersOfNames =
    QStringLiteral("SELECT j.key AS kv_place, a.rowid AS kv_row, a.m13 FROM json_each(?) j CROSS JOIN %1 a "
                   "ON a.m2 = j.value");
// Of each name's members the first (the lowest row, its status read with it
// from the same index entry), only where it is to be blocked: its status is
// a value and neither of the two given, compared letter for letter.
const QString kFirstOfNamesToBlock = QStringLiteral(
    "SELECT kv_row FROM (SELECT min(a.rowid) AS kv_row, a.m13 AS kv_status FROM json_each(?) j CROSS JOIN %1 a "
    "ON a.m2 = j.value GROUP BY j.key) WHERE kv_status IS NOT NULL AND kv_status COLLATE BINARY NOT IN (?, ?)");
const QString kPlaceColumn = QStringLiteral("kv_place");
const QString kRowColumn = QStringLiteral("kv_row");
const QString kName = QStringLiteral("m2");
const QString kStatus = QStringLiteral("m13");
// end columns

// columns: the statements of the enrolment lists, joined to their members.
const QString kLineColumns = QStringLiteral(
    "a.m2, a.m13, MOALU.P1, MOALU.P2, MOALU.P3, MOALU.%1, MOALU.PL, MOALU.mm1, MOALU.mm2, MOALU.mm3, MOALU.mm4, "
    "MOALU.mm5, MOALU.mm6, MOALU.mm7, MOALU.mm8, MOALU.mm9, MOALU.mm10, MOALU.mm11, MOALU.mm12, MOALU.NUMERO, "
    "%2 AS kv_flags");
const QString kAllFlagsColumn = QStringLiteral("kv_flags");
// The twelve flags run together when each is one character, as nearly
// always: one text read per enrolment instead of twelve.
const QString kAllFlags = [] {
    QStringList one, all;
    for (int m = 1; m <= 12; ++m) {
        one << QStringLiteral("length(MOALU.mm%1) = 1").arg(m);
        all << QStringLiteral("MOALU.mm%1").arg(m);
    }
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(one.join(QStringLiteral(" AND ")), all.join(QStringLiteral(" || ")));
}();
const QString kLines = QStringLiteral("SELECT %1 FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 ORDER BY %2");
const QString kByMemberName = QStringLiteral("a.m2, MOALU.rowid");
const QString kByMemberCode = QStringLiteral("MOALU.NUMERO, MOALU.rowid");
// The enrolments of the members whose status is "ATIVO" letter for letter,
// joined by the code letter for letter (the data files' comparison would
// disregard case; the first comparison lets the indexes serve).
const QString kActiveJoin = QStringLiteral(
    "FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 AND MOALU.NUMERO COLLATE BINARY = a.m1 "
    "WHERE a.m13 = ? AND a.m13 COLLATE BINARY = ?");
// Read along the name index, so that the first lines come at once: by the
// status index the engine would sort every active enrolment first.
const QString kActiveEnrolments =
    QStringLiteral("SELECT a.m1, a.m2, MOALU.P1, MOALU.P5 %1 ORDER BY a.m2, a.m1, a.rowid, MOALU.rowid")
        .arg(QString(kActiveJoin).replace(QStringLiteral("members.alu a "), QStringLiteral("members.alu a INDEXED BY ix_alu_m2 ")));
const QString kActiveEnrolmentSum =
    QStringLiteral("SELECT count(*) AS kv_count, kv_money_sum(trim(MOALU.P5)) AS kv_total %1").arg(kActiveJoin);
// The fee window's list of active enrolments: every enrolment of a member
// whose status is "ATIVO" letter for letter, joined by the code as the
// enrolment lines are, a page at a time in member-code order.
const QString kActiveLinesFrom = QStringLiteral("MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1");
const QString kActiveLinesWhere = QStringLiteral("a.m13 = ? AND a.m13 COLLATE BINARY = ?");
const QList<KeyedPages::Key> kActiveLinesKeys{{QStringLiteral("MOALU.NUMERO")}, {QStringLiteral("MOALU.rowid")},
                                              {QStringLiteral("a.rowid")}};
const QString kActiveValues = QStringLiteral("SELECT MOALU.%1 FROM %2 WHERE %3");
const QString kCountColumn = QStringLiteral("kv_count");
const QString kTotalColumn = QStringLiteral("kv_total");
const QString kTeacher = QStringLiteral("SELECT p6 FROM %1 WHERE m2 = ? AND P1 = ? ORDER BY rowid LIMIT 1");
const QString kModalities = QStringLiteral("SELECT rowid AS kv_row, P1 FROM %1 ORDER BY NUMERO, rowid");
const QString kMonthlyValues = QStringLiteral("SELECT rowid AS kv_row, %2 FROM %1 ORDER BY NUMERO, rowid");
// end columns

QString membersTable(const UnitOfWork& work)
{
    return work.table(kMembersFile, QStringLiteral("alu"));
}

QString enrolmentsTable(const UnitOfWork& work)
{
    return work.table(kEnrolmentsFile, QStringLiteral("MOALU"));
}

// A billing flag is ticked when it reads as the number 1 ("1", " 1", "1,0").
bool flagIsOne(const QString& text)
{
    // The flags are "1" or "0" almost always: spared the number parse.
    if (text.size() == 1) return text.front() == QLatin1Char('1');
    bool ok = false;
    const double v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v == 1.0;
}

// The places of an enrolment line's columns, found by name once per list.
struct LineColumns {
    explicit LineColumns(const Rows& r)
        : name(r.columnIndex(memberColumn(&Member::name))), status(r.columnIndex(memberColumn(&Member::status))),
          modality(r.columnIndex(enrolmentModalityColumn())), classCode(r.columnIndex(enrolmentClassColumn())),
          dueDay(r.columnIndex(enrolmentDueDayColumn())), value(r.columnIndex(enrolmentValueColumn())),
          plan(r.columnIndex(enrolmentPlanColumn())), code(r.columnIndex(enrolmentCodeColumn())),
          allFlags(r.columnIndex(kAllFlagsColumn))
    {
        for (int m = 0; m < 12; ++m) months[m] = r.columnIndex(enrolmentMonthColumn(m));
    }
    int name, status, modality, classCode, dueDay, value, plan, code, allFlags;
    std::array<int, 12> months{};
};

// The due day a stored text names: one or two digits, blanks aside, 1 to 31;
// 0 for any other text.
int dueDayOf(const QString& stored)
{
    const QString d = stored.trimmed();
    bool ok = false;
    const int day = d.toInt(&ok);
    return ok && d.size() <= 2 && day >= 1 && day <= 31 ? day : 0;
}

EnrolmentLine lineOf(const Rows& r, const LineColumns& at)
{
    EnrolmentLine l;
    // Only the name and code differ from line to line: the rest is shared.
    l.name = r.text(at.name);
    l.statusWord = r.sharedText(at.status);
    l.status = memberStatusOf(l.statusWord);
    l.modality = r.sharedText(at.modality);
    l.classCode = r.sharedText(at.classCode);
    l.dueDayText = r.sharedText(at.dueDay);
    l.dueDay = dueDayOf(l.dueDayText);
    l.valueText = r.sharedText(at.value);
    l.value = enrolmentValue(l.valueText);
    l.plan = r.sharedText(at.plan);
    if (const QString flags = r.text(at.allFlags); flags.size() == 12) {
        for (int m = 0; m < 12; ++m) l.billed[m] = flags[m] == QLatin1Char('1');
    } else {
        for (int m = 0; m < 12; ++m) l.billed[m] = flagIsOne(r.text(at.months[m]));
    }
    l.code = r.text(at.code);
    return l;
}

void eachPassOf(Rows rows, const std::function<void(const MemberPass&)>& each)
{
    const int code = rows.columnIndex(memberColumn(&Member::code));
    const int name = rows.columnIndex(memberColumn(&Member::name));
    const int status = rows.columnIndex(memberColumn(&Member::status));
    const int password = rows.columnIndex(memberColumn(&Member::password));
    const int message = rows.columnIndex(memberColumn(&Member::accessMessage));
    MemberPass m;
    while (rows.next()) {
        m = {rows.text(code), rows.text(name), memberStatusOf(rows.text(status)), rows.text(password),
             rows.text(message)};
        each(m);
    }
}

// The lines as one JSON array: one statement reads them all, each with its
// place, whatever their number. Written out here rather than through a JSON
// document, which takes longer to build than the look-ups take to run.
QString asJsonArray(const QStringList& names)
{
    qsizetype size = 2;
    for (const QString& name : names) size += name.size() + 3;
    QString out;
    out.reserve(size);
    out += QLatin1Char('[');
    for (const QString& name : names) {
        if (out.size() > 1) out += QLatin1Char(',');
        out += QLatin1Char('"');
        for (const QChar c : name) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
        out += QLatin1Char('"');
    }
    out += QLatin1Char(']');
    return out;
}

}  // namespace

int birthdaysOn(const DataFolder& folder, const QDate& day)
{
    return Connection::open(folder, kMembersFile).scalar(kBirthdays, {day.toString(QStringLiteral("dd/MM"))}).toInt();
}

void eachMemberContact(const DataFolder& folder, const std::function<void(const MemberContact&)>& each)
{
    Rows rows = Connection::open(folder, kMembersFile).query(kContacts);
    const int email = rows.columnIndex(memberColumn(&Member::email));
    const int name = rows.columnIndex(memberColumn(&Member::name));
    const int born = rows.columnIndex(memberColumn(&Member::birthDate));
    while (rows.next()) each(MemberContact{rows.text(email), rows.text(name), rows.text(born)});
}

void forEachMemberPass(const DataFolder& folder, const std::function<void(const MemberPass&)>& each)
{
    const Connection db = Connection::open(folder, kMembersFile);
    eachPassOf(db.query(kPasses), each);
}

QList<MemberPass> activeMemberPasses(const DataFolder& folder)
{
    QList<MemberPass> out;
    const Connection db = Connection::open(folder, kMembersFile);
    eachPassOf(db.query(kActivePasses, {memberStatusWord(MemberStatus::Active)}), [&](const MemberPass& m) { out.append(m); });
    return out;
}

std::optional<MemberAtReception> memberAtReception(const DataFolder& folder, const QString& code)
{
    const Connection db = Connection::open(folder, kMembersFile, {}, FileReads::FewRows);
    Rows rows = db.query(kAtReception, {code});
    if (!rows.next()) return std::nullopt;
    return MemberAtReception{rows.text(memberColumn(&Member::name)),
                             memberStatusOf(rows.text(memberColumn(&Member::status))),
                             rows.text(memberColumn(&Member::cardValidity)),
                             rows.text(memberColumn(&Member::accessMessage)), rows.text(memberColumn(&Member::photo))};
}

QList<MemberStanding> membersByName(const UnitOfWork& work)
{
    QList<MemberStanding> out;
    Rows rows = work.db().query(kStandingByName.arg(membersTable(work)));
    const int code = rows.columnIndex(memberColumn(&Member::code));
    const int name = rows.columnIndex(memberColumn(&Member::name));
    const int status = rows.columnIndex(memberColumn(&Member::status));
    while (rows.next())
        out.append({rows.text(code), rows.text(name),
                    rows.isNull(status) ? std::nullopt : std::optional<MemberStatus>(memberStatusOf(rows.text(status)))});
    return out;
}

QList<bool> blockFirstOfEachName(const UnitOfWork& work, const QStringList& names)
{
    QList<bool> found;
    if (names.isEmpty()) return found;
    // Thousands of lines, most of them a second fee of a name already seen:
    // each name is looked up once, and in order, so that the look-ups walk the
    // index of names forward instead of reading its pages again and again.
    QHash<QString, qsizetype> place;
    QStringList distinct;
    for (const QString& name : names)
        if (!place.contains(name)) {
            place.insert(name, 0);
            distinct << name;
        }
    std::sort(distinct.begin(), distinct.end());
    for (qsizetype i = 0; i < distinct.size(); ++i) place[distinct[i]] = i;
    struct First {
        qint64 row = -1;
        bool blocks = false;
    };
    QList<First> first(distinct.size());
    const QString alu = membersTable(work);
    {
        // A name is compared by the member column's own collation (letter
        // case aside); its first member is the one with the lowest row.
        Rows rows = work.db().query(kMembersOfNames.arg(alu), {asJsonArray(distinct)});
        const int placeAt = rows.columnIndex(kPlaceColumn);
        const int rowAt = rows.columnIndex(kRowColumn);
        const int statusAt = rows.columnIndex(memberColumn(&Member::status));
        while (rows.next()) {
            First& f = first[rows.integer(placeAt)];
            const qint64 row = rows.integer(rowAt);
            if (f.row >= 0 && f.row < row) continue;
            f.row = row;
            // Members already blocked are left unwritten; a status without value stays so.
            const MemberStatus status = memberStatusOf(rows.text(statusAt));
            f.blocks = !rows.isNull(statusAt) && status != MemberStatus::Quit && status != MemberStatus::Blocked;
        }
    }
    QList<qint64> blocked;
    for (const First& f : first)
        if (f.blocks) blocked << f.row;
    if (!blocked.isEmpty())
        (void)memberTable().setRows(work.db(), blocked, {{kStatus, memberStatusWord(MemberStatus::Blocked)}}, alu);
    found.reserve(names.size());
    for (const QString& name : names)
        found.append(first[place.value(name)].row >= 0);
    return found;
}

int blockFirstOfNames(const UnitOfWork& work, const QStringList& names)
{
    if (names.isEmpty()) return 0;
    // In order, so that the look-ups walk the index of names forward; the
    // names most often come so already.
    QStringList distinct = names;
    if (!std::is_sorted(distinct.cbegin(), distinct.cend())) std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const QString blocked = memberStatusWord(MemberStatus::Blocked);
    const QString alu = membersTable(work);
    // Only the members that change come back: a few hundred of thousands of names.
    QList<qint64> rows;
    {
        Rows found = work.db().query(kFirstOfNamesToBlock.arg(alu),
                                     {asJsonArray(distinct), memberStatusWord(MemberStatus::Quit), blocked});
        while (found.next()) rows << found.integer(0);
    }
    if (rows.isEmpty()) return 0;
    return memberTable().setRows(work.db(), rows, {{kStatus, blocked}}, alu);
}

void reactivateFirstNamed(const UnitOfWork& work, const QString& name)
{
    const QString active = memberStatusWord(MemberStatus::Active);
    (void)memberTable().setFirstOf(work.db(), kName, name, {{kStatus, active}}, {kStatus, active, Guard::Differs},
                                   membersTable(work));
}

bool memberFileLacksNameOrStatus(const DataFolder& folder)
{
    return lacksColumn(folder, kMembersFile, QStringLiteral("alu"), {kName, kStatus});
}

QList<EnrolmentLine> enrolmentLines(const DataFolder& folder, EnrolmentOrder order, const StopSwitch* stop,
                                    std::optional<int> firstLines)
{
    Connection db = Connection::open(folder, kEnrolmentsFile);
    db.attach(folder, kMembersFile, QStringLiteral("members"));
    const QString all = kLines.arg(kLineColumns.arg(enrolmentValueColumn(), kAllFlags),
                                   order == EnrolmentOrder::ByMemberName ? kByMemberName : kByMemberCode);
    Rows rows = firstLines ? db.query(all + QStringLiteral(" LIMIT ?"), {*firstLines}) : db.query(all);
    QList<EnrolmentLine> out;
    std::optional<LineColumns> at;
    while (rows.next()) {
        if (!at) at.emplace(rows);
        out.append(lineOf(rows, *at));
        if (out.size() % 4096 == 0) stopIfAsked(stop);
    }
    return out;
}

ActiveEnrolmentSum readActiveEnrolments(const DataFolder& folder, const std::function<void(const ActiveEnrolment&)>& each)
{
    Connection db = Connection::open(folder, kEnrolmentsFile);
    db.attach(folder, kMembersFile, QStringLiteral("members"));
    const QString active = memberStatusWord(MemberStatus::Active);
    db.beginReading();
    {
        Rows rows = db.query(kActiveEnrolments, {active, active});
        const int code = rows.columnIndex(memberColumn(&Member::code));
        const int member = rows.columnIndex(memberColumn(&Member::name));
        const int modality = rows.columnIndex(enrolmentModalityColumn());
        const int value = rows.columnIndex(enrolmentValueColumn());
        ActiveEnrolment e;
        while (rows.next()) {
            e.code = rows.text(code);
            e.member = rows.text(member);
            e.modality = rows.sharedText(modality);
            e.valueText = rows.sharedText(value);
            each(e);
        }
    }
    ActiveEnrolmentSum sum;
    {
        Rows rows = db.query(kActiveEnrolmentSum, {active, active});
        rows.next();
        sum.count = rows.integer(kCountColumn);
        sum.total = rows.money(kTotalColumn);
    }
    db.commit();
    return sum;
}

ActiveEnrolmentPages::ActiveEnrolmentPages(const DataFolder& folder)
    : pages_(folder,
             {kEnrolmentsFile, QStringLiteral("MOALU"), kLineColumns.arg(enrolmentValueColumn(), kAllFlags), kActiveLinesWhere,
              {memberStatusWord(MemberStatus::Active), memberStatusWord(MemberStatus::Active)}, kActiveLinesKeys, {}},
             KeyedPages::Join{kMembersFile, QStringLiteral("members"), kActiveLinesFrom})
{
}

QList<EnrolmentLine> ActiveEnrolmentPages::at(qint64 first, int count)
{
    std::optional<LineColumns> columns;
    return pages_.rowsAt<EnrolmentLine>(first, count, [&](const Rows& r) {
        if (!columns) columns.emplace(r);
        return lineOf(r, *columns);
    });
}

ActiveEnrolmentSum activeEnrolmentsTally(const DataFolder& folder)
{
    Connection db = Connection::open(folder, kEnrolmentsFile);
    db.attach(folder, kMembersFile, QStringLiteral("members"));
    const QString active = memberStatusWord(MemberStatus::Active);
    Rows rows = db.query(kActiveValues.arg(enrolmentValueColumn(), kActiveLinesFrom, kActiveLinesWhere), {active, active});
    ActiveEnrolmentSum sum;
    // The values as the list shows them: read one by one, as an amount or not.
    while (rows.next()) {
        ++sum.count;
        if (const std::optional<Money> value = enrolmentValue(rows.sharedText(0))) sum.total += *value;
    }
    return sum;
}

std::optional<QString> teacherOfEnrolment(const UnitOfWork& work, const QString& name, const QString& modality)
{
    const QVariant teacher = work.db().scalar(kTeacher.arg(enrolmentsTable(work)), {name, modality});
    if (!teacher.isValid()) return std::nullopt;
    return teacher.toString();
}

int setMonthlyValueOfModality(const UnitOfWork& work, const QString& modality, Money value)
{
    const QString table = enrolmentsTable(work);
    QList<qint64> matching;
    {
        Rows rows = work.db().query(kModalities.arg(table));
        const int row = rows.columnIndex(kRowColumn);
        const int modalityAt = rows.columnIndex(enrolmentModalityColumn());
        // The modality counts letter for letter: the data files' comparison would disregard case.
        while (rows.next())
            if (rows.text(modalityAt) == modality) matching << rows.integer(row);
    }
    const Fields stored{{enrolmentValueColumn(), value.format()}};
    for (const qint64 id : matching) (void)enrolmentTable().setRow(work.db(), id, stored, {}, table);
    return int(matching.size());
}

bool raiseMonthlyValues(const UnitOfWork& work, qint64 percentHundredths)
{
    const QString table = enrolmentsTable(work);
    QList<QPair<qint64, QString>> raised;
    {
        Rows rows = work.db().query(kMonthlyValues.arg(table, enrolmentValueColumn()));
        const int row = rows.columnIndex(kRowColumn);
        const int valueAt = rows.columnIndex(enrolmentValueColumn());
        while (rows.next())
            if (const auto value = Money::parse(rows.text(valueAt))) {
                const Money raisedValue = value->plusPercent(percentHundredths);
                if (!raisedValue.withinLimit()) return false;
                raised.append({rows.integer(row), raisedValue.format()});
            }
    }
    for (const auto& [id, value] : raised)
        (void)enrolmentTable().setRow(work.db(), id, {{enrolmentValueColumn(), value}}, {}, table);
    return true;
}

}  // namespace kv::members
