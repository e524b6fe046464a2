/*
 * Prepares the printouts of the member register without printing anything itself. Birthday queries
 * read the member file directly, while labels and lists are first copied into a staging table by
 * stageMembers and then described by stagedRequest, so the staging has to finish before that
 * request is run. The other printouts go through planPrintout, which finds the printout's row in
 * one static table, tests the box that row names, and answers with a refusal, a report request, or
 * neither. The caller's boxes can be changed on the way, because an empty status may be filled in.
 */
#include "members/MemberPrintouts.h"

#include "members/MemberStore.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <functional>

namespace kv::members {

namespace {

// A member as the labels and the birthday list read it: each takes its own
// columns, and leaves the other's without a value.
struct StagedMember {
    QString name;
    std::optional<QString> street;
    std::optional<QString> city;  // the city and state on a label, the phone on the birthday list
    QString postalCode;
    std::optional<QString> birthDate;
};

// columns: the staging table's
const FieldColumn<StagedMember> kStagedColumns[] = {
    {"NOME", &StagedMember::name},     {"RUA", &StagedMember::street},        {"CIDADE", &StagedMember::city},
    {"CEP", &StagedMember::postalCode}, {"dt", &StagedMember::birthDate},
};
// Names the same file as kStagingFile, which stageMembers opens; the two have to stay in step.
const RecordTable<StagedMember> kStaged("Rela.Mdb", "Rela", kStagedColumns, {});
// end columns

// Codes are digits: shorter codes first is the order of their numbers.
QString byCode()
{
    // With codes "9" and "10", comparing the text alone would put "10" first; comparing the length
    // first puts "9" ahead. The rowid settles ties, so members sharing a code keep a fixed order.
    return QStringLiteral("ORDER BY length(%1), %1, rowid").arg(memberColumn(&Member::code));
}

// Pads with a zero on the left, so 7 becomes "07". The width is a minimum: a longer number is not
// cut.
QString twoDigits(int day)
{
    return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

// The members whose birth date, as typed, has `part` in its `length`
// characters from `from` (counted from 1): their names and birth dates in
// code order. The file is cut in the read, so only the day's or the month's
// members become texts.
void walkBirthDates(const DataFolder& folder, int from, int length, const QString& part,
                    const std::function<void(const QString& name, const QString& born)>& each)
{
    const QString name = memberColumn(&Member::name);
    const QString born = memberColumn(&Member::birthDate);
    // Table and column names are set into the statement text because they cannot be bound, while
    // from, length and part are bound in the order of the question marks. A record with no birth
    // date at all never matches, since comparing a null is not true.
    Rows rows = Connection::open(folder, kMembersFile)
                    .query(QStringLiteral("SELECT %2, %3 FROM %1 WHERE substr(%3, ?, ?) = ? ").arg(kMemberTable, name, born)
                               + byCode(),
                           {from, length, part});
    // The column positions are looked up once, before the loop, instead of by name for each row.
    const int nameAt = rows.columnIndex(name);
    const int bornAt = rows.columnIndex(born);
    while (rows.next()) each(rows.text(nameAt), rows.text(bornAt));
}

// mid counts from 0, so position 3 here is position 4 in walkBirthDates: "05/03/1990" gives "03".
// The test for an empty birth date matters when the month is empty too, as the two empty texts
// would otherwise be equal.
bool bornInMonth(const QString& birthDate, const QString& month)
{
    return !birthDate.isEmpty() && birthDate.mid(3, 2) == month;
}

}  // namespace

// ---------------------------------------------------------------- birthdays

QString nextBirthdayDay(const QString& day)
{
    // Text that is no number counts as 0 and so leads to "01". The wrap comes after 31 whatever
    // the month, since only the day is known here.
    const int next = day.toInt() + 1;
    return twoDigits(next > 31 ? 1 : next);
}

QString previousBirthdayDay(const QString& day)
{
    const int previous = day.toInt() - 1;
    return twoDigits(previous < 1 ? 1 : previous);
}

QStringList birthdaysOn(const DataFolder& folder, const QString& dayMonth)
{
    QStringList out;
    // Without this return, an empty search text would equal the cut of every empty birth date and
    // list those members.
    if (dayMonth.isEmpty()) return out;
    walkBirthDates(folder, 1, 5, dayMonth, [&](const QString& name, const QString&) { out << name; });
    return out;
}

QStringList birthdaysInMonth(const DataFolder& folder, const QString& month)
{
    QStringList out;
    // An empty month would match each birth date text shorter than four characters, whose cut is
    // empty.
    if (month.isEmpty()) return out;
    walkBirthDates(folder, 4, 2, month, [&](const QString& name, const QString& born) {
        out << QStringLiteral(" %1  %2").arg(born, name);
    });
    return out;
}

// ---------------------------------------------------------------- staging

int stageMembers(const DataFolder& folder, Staged what, const std::optional<QString>& month)
{
    // Both files belong to one unit of work, so reading the members, emptying the staging table
    // and refilling it share a connection and a single commit.
    UnitOfWork work(folder, {kStagingFile, kMembersFile});
    const Connection& db = work.db();
    (void)kStaged.removeAll(db);
    const QString alu = work.table(kMembersFile, kMemberTable);
    // All columns are read because the two layouts below need different ones.
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 ").arg(alu) + byCode());
    // The birth date as typed, not as a day: the list shows what the record holds.
    const QString born = memberColumn(&Member::birthDate);
    const QString state = memberColumn(&Member::state);
    const auto text = [&rows](QString Member::*field) { return rows.text(memberColumn(field)); };
    int written = 0;
    while (rows.next()) {
        // No month means no filter; an empty month is still a filter and goes through bornInMonth.
        if (month && !bornInMonth(rows.text(born), *month)) continue;
        // The values follow the field order of StagedMember: name, street, city, postal code,
        // birth date. The empty ones are filled below according to the layout.
        StagedMember staged{text(&Member::name), {}, {}, text(&Member::postalCode), {}};
        if (what == Staged::Labels) {
            // A state with no value at all takes its two blanks with it.
            QString city = text(&Member::city);
            // "Santos" with "SP" becomes "Santos  SP". A state that is present but empty still
            // adds the two blanks.
            if (!rows.isNull(state)) city += QStringLiteral("  ") + text(&Member::state);
            staged.street = text(&Member::street);
            staged.city = city;
        } else {
            staged.birthDate = rows.text(born);
            staged.city = text(&Member::phone);
        }
        kStaged.insert(db, staged);
        ++written;
    }
    // Reached also when no member matched, which leaves the staging table empty and answers 0.
    work.commit();
    return written;
}

// Sets no filters, because stageMembers has already limited the table to the rows to be printed.
ReportRequest stagedRequest(Staged what)
{
    ReportRequest r;
    r.templateName = what == Staged::Labels ? QStringLiteral("R4.rpt") : QStringLiteral("R41.rpt");
    r.dataFile = QStringLiteral("Rela.MDB");
    r.destination = ReportDestination::Preview;
    return r;
}

// ---------------------------------------------------------------- printouts

namespace {

// Lets a table row name a field of PrintoutBoxes as data, both for its check and for its filter
// values; boxText turns the name into the text.
enum class Box { None, Code, Name, Status, Modality, Class, Teacher };

QString boxText(const PrintoutBoxes& b, Box box)
{
    switch (box) {
    case Box::Code: return b.code;
    case Box::Name: return b.name;
    case Box::Status: return b.status;
    case Box::Modality: return b.modality;
    case Box::Class: return b.classCode;
    case Box::Teacher: return b.teacher;
    case Box::None: break;
    }
    return {};
}

// The rows are filled by position, so changing the order of these fields means changing every row.
// Caption and refusal are read as UTF-8 for their accented letters, the other texts as Latin-1.
struct Row {
    Printout printout;
    const char* button;
    const char* caption;
    Box check;
    const char* refusal;
    const char* templateName;  // none: no report of its own
    const char* dataFile;
    QList<QPair<QString, Box>> filters;  // the report file's column, the box giving its value
    bool defaultsStatus;
    bool closesOnRefusal;
};

// The order of the rows has to follow the Printout values, because rowOf finds a row by position.
// A new printout needs its row at the matching place.
const QList<Row>& rows()
{
    static const QList<Row> all{
        {Printout::Card, "Command1", "01- IMPRIME CARTEIRA", Box::Name,
         "Para imprimir carteira selecione o aluno no cadastro antes da impressão.", nullptr, nullptr, {}, false, false},
        {Printout::ByModality, "Command13", "02- LISTA POR MODALIDADE", Box::Modality,
         "Para imprimir por MODALIDADE, selecione a mesma no cadastro, antes da impressão.", "laX.rpt", "moalu.MDB",
         {{enrolmentStatusColumn(), Box::Status}, {enrolmentModalityColumn(), Box::Modality}}, true, true},
        {Printout::ByTeacher, "Command4", "03- LISTA POR PROFESSOR", Box::Teacher,
         "Para imprimir por professor, selecione o professor no cadastro, antes da impressão.", "la1.rpt", "moalu.MDB",
         {{enrolmentTeacherColumn(), Box::Teacher}, {enrolmentStatusColumn(), Box::Status}}, true, false},
        {Printout::General, "Command5", "04- LISTA RESUMIDA GERAL", Box::None, "", "R1.rpt", "ALU.MDB", {}, false, false},
        {Printout::ByStatus, "Command6", "05- LISTA RESUMIDA POR POSIÇÃO", Box::Status,
         "Para imprimir por posição, selecione a posição na tela de cadastro antes da impressão.", "R2.rpt", "ALU.MDB",
         {{memberColumn(&Member::status), Box::Status}}, false, false},
        {Printout::EnrolmentSheet, "Command8", "06- FICHA DE MATRÍCULA", Box::Name,
         "Para imprimir a ficha, selecione o aluno no cadastro, antes da impressão.", "fi.rpt", "ALU.MDB",
         {{memberColumn(&Member::code), Box::Code}}, false, false},
        {Printout::Address, "Command9", "07- ENDEREÇO INDIVIDUAL", Box::Name,
         "Para imprimir endereço individual, selecione o aluno no cadastro, antes da impressão.", "R3.rpt", "ALU.MDB",
         {{memberColumn(&Member::code), Box::Code}}, false, false},
        {Printout::Labels, "Command10", "08- ENDEREÇO(S) P/ MALA DIRETA", Box::None, "", nullptr, nullptr, {}, false,
         false},
        {Printout::BirthMonth, "Command11", "09- LISTA  POR MÊS DE NASCIMENTO", Box::None, "", nullptr, nullptr, {}, false,
         false},
        {Printout::Emails, "Command3", "10- ARQUIVO DE E-MAILS", Box::None, "", nullptr, nullptr, {}, false, false},
        {Printout::ByPlan, "Command7", "11- LISTA AGRUPADA/PLANO", Box::Status,
         "Para imprimir a lista, na tela de cadastro selecione a posição antes.", "R2X.rpt", "ALU.MDB",
         {{memberColumn(&Member::status), Box::Status}}, false, false},
        {Printout::RegistrationSheet, "Command12", "12- FICHA CADASTRO", Box::Name,
         "Para imprimir a ficha, selecione o aluno no cadastro, antes da impressão.", "fi2.rpt", "ALU.MDB",
         {{memberColumn(&Member::code), Box::Code}}, false, false},
        {Printout::ByClass, "Command2", "13- LISTA POR TURMA", Box::Class,
         "Para imprimir por turma, selecione a turma no cadastro, antes da impressão.", "la.rpt", "moalu.MDB",
         {{enrolmentStatusColumn(), Box::Status}, {enrolmentClassColumn(), Box::Class}}, true, false},
    };
    return all;
}

const Row& rowOf(Printout p)
{
    // Printout values start at 1 and list positions at 0: ByClass is 13 and takes row 12.
    return rows()[int(p) - 1];
}

}  // namespace

const QList<PrintoutButton>& printoutButtons()
{
    static const QList<PrintoutButton> all = [] {
        QList<PrintoutButton> out;
        for (const Row& r : rows())
            out << PrintoutButton{r.printout, QString::fromLatin1(r.button), QString::fromUtf8(r.caption)};
        return out;
    }();
    return all;
}

PrintoutPlan planPrintout(Printout printout, PrintoutBoxes& boxes)
{
    const Row& row = rowOf(printout);
    PrintoutPlan plan;
    // Box::None has to be ruled out first: boxText answers an empty text for it, so printouts that
    // need no box would be refused.
    if (row.check != Box::None && boxText(boxes, row.check).isEmpty()) {
        plan.refusal = QString::fromUtf8(row.refusal);
        plan.closeWindow = row.closesOnRefusal;
        return plan;
    }
    // Has to come before the filters are built, so that they pick up the filled-in status.
    // ByStatus and ByPlan do not use this default; an empty status has already refused them above.
    if (row.defaultsStatus && boxes.status.isEmpty()) boxes.status = memberStatusWord(MemberStatus::Active);
    // The plan then holds neither refusal nor request, which tells the caller that the check
    // passed and the printout is to be carried out another way.
    if (!row.templateName) return plan;
    ReportRequest r;
    r.templateName = QString::fromLatin1(row.templateName);
    r.dataFile = QString::fromLatin1(row.dataFile);
    // Values, never formula text: a box holding an apostrophe is just a value.
    for (const auto& [column, box] : row.filters)
        r.filters.append({column, ReportFilter::Op::Equal, boxText(boxes, box), {}});
    r.destination = ReportDestination::Preview;
    plan.request = r;
    return plan;
}

// ---------------------------------------------------------------- member card

ReportRequest cardRequest(int model, const QString& code, const QString& modality)
{
    ReportRequest r;
    // Any model number other than 1 gets the second template.
    r.templateName = model == 1 ? QStringLiteral("car.rpt") : QStringLiteral("car1.rpt");
    r.dataFile = QStringLiteral("ALU.MDB");
    r.filters.append({memberColumn(&Member::code), ReportFilter::Op::Equal, code, {}});
    // Model 2 ignores the modality passed in.
    if (model == 1) r.formulas.insert(1, modality);
    r.destination = ReportDestination::Preview;
    return r;
}

}  // namespace kv::members
