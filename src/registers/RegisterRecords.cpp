#include "registers/RegisterRecords.h"

#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/ColumnMap.h"
#include "data/Database.h"

namespace kv::registers {

namespace {

// columns: the code, name and list-order columns of each register, and those
// of its record that a save treats apart
constexpr const char* kPersonCode = "p1";
constexpr const char* kPersonName = "p2";
constexpr const char* kVisitorState = "p16";
constexpr const char* kVisitorRegistered = "data";
constexpr const char* kStaffBirth = "p7";
constexpr const char* kStaffAdmission = "p8";
constexpr const char* kClassCode = "m1";
constexpr const char* kClassModality = "m2";
const QString kCountRegisteredBetween = QStringLiteral("SELECT count(*) FROM %1 WHERE data BETWEEN ? AND ?");
const QString kVisitorAddresses = QStringLiteral("SELECT p17, p2 FROM %1 ORDER BY p1");
// end columns

const EnumWords<FollowUp> kFollowUpWords{{{FollowUp::Returned, QStringLiteral("RETORNADO")},
                                             {FollowUp::NotFound, QStringLiteral("NÃO ENCONTRADO")},
                                             {FollowUp::Call, QStringLiteral("LIGAR")},
                                             {FollowUp::SendEmail, QStringLiteral("MANDAR E-MAIL")}},
                                            FollowUp::Unlisted};
// A teacher is offered the first four; a class all five.
const EnumWords<Shift> kShiftWords{{{Shift::Morning, QStringLiteral("MANHÃ")},
                                      {Shift::Afternoon, QStringLiteral("TARDE")},
                                      {Shift::Evening, QStringLiteral("NOITE")},
                                      {Shift::Free, QStringLiteral("LIVRE")},
                                      {Shift::MorningAndAfternoon, QStringLiteral("MANHÃ/TARDE")}},
                                     Shift::Unlisted};

const EnumWords<FollowUp>& wordsOf(FollowUp) { return kFollowUpWords; }
const EnumWords<Shift>& wordsOf(Shift) { return kShiftWords; }

template <class E>
StoredWord<E> fromWord(const QString& text)
{
    StoredWord<E> stored;
    wordsOf(E{}).read(text, stored.value, stored.unlisted);
    return stored;
}

template <class E>
QString toWord(const StoredWord<E>& stored)
{
    return wordsOf(E{}).wordOf(stored.value, stored.unlisted);
}

template <class F>
struct OwnerOf;
template <class R, class T>
struct OwnerOf<T R::*> {
    using Record = R;
};

// The map entry of a field, by the field's kind (see textOf).
template <auto field>
ColumnOf<typename OwnerOf<decltype(field)>::Record> column(const char* name)
{
    const auto asColumn = asText<typename OwnerOf<decltype(field)>::Record, field>();
    return {name, asColumn.show, asColumn.take};
}

// A column of the shared table shape that the record does not use: every save empties it.
template <class R>
ColumnOf<R> emptied(const char* column)
{
    return {column, [](const R&) { return QString(); }, [](R&, const QString&) {}};
}

// The columns of the table shape that visitors and staff share; each
// record's own columns follow in its map.
const ColumnOf<PersonDetails> kPersonColumns[] = {
    column<&PersonDetails::code>(kPersonCode),
    column<&PersonDetails::name>(kPersonName),
    column<&PersonDetails::phone>("p3"),
    column<&PersonDetails::secondPhone>("p4"),
    column<&PersonDetails::address>("p5"),
    column<&PersonDetails::district>("p6"),
    column<&PersonDetails::city>("p9"),
    column<&PersonDetails::state>("p10"),
    column<&PersonDetails::postalCode>("p11"),
};

const ColumnOf<Visitor> kVisitorColumns[] = {
    column<&Visitor::followUp>(kVisitorState),
    column<&Visitor::email>("p17"),
    column<&Visitor::notes>("MEMO"),
    emptied<Visitor>("p12"),
    emptied<Visitor>("p13"),
    emptied<Visitor>("p14"),
    emptied<Visitor>("p15"),
    column<&Visitor::registered>(kVisitorRegistered),
};

const ColumnOf<StaffMember> kStaffColumns[] = {
    column<&StaffMember::birthDate>(kStaffBirth),
    column<&StaffMember::admittedOn>(kStaffAdmission),
    column<&StaffMember::workCard>("p12"),
    column<&StaffMember::identity>("p13"),
    column<&StaffMember::modality>("p14"),
    column<&StaffMember::shift>("p15"),
    column<&StaffMember::days>("p16"),
    column<&StaffMember::hours>("p17"),
};

const ColumnOf<GymClass> kClassColumns[] = {
    column<&GymClass::code>(kClassCode),
    column<&GymClass::modality>(kClassModality),
    column<&GymClass::shift>("m3"),
    column<&GymClass::days>("m4"),
    column<&GymClass::hours>("m5"),
    column<&GymClass::capacity>("m6"),
    column<&GymClass::teacher>("P2"),
};

QString name(const char* column) { return QString::fromLatin1(column); }

// A visitor's or a staff member's row: the shared columns, then the record's own.
template <class R, std::size_t N>
R personFrom(const ColumnOf<R> (&own)[N], const Record& row)
{
    R r = recordFromTexts<R>(own, row);
    static_cast<PersonDetails&>(r) = recordFromTexts<PersonDetails>(kPersonColumns, row);
    return r;
}

template <class R, std::size_t N>
Record personRow(const ColumnOf<R> (&own)[N], const R& r)
{
    Record row = textsOfRecord<PersonDetails>(kPersonColumns, r);
    row.insert(textsOfRecord<R>(own, r));
    return row;
}

// The register of a table of the shared shape.
template <class R, std::size_t N>
RegisterSpec personSpec(const QString& file, const ColumnOf<R> (&own)[N])
{
    return {.file = file,
            .table = QStringLiteral("PRO"),
            .codeColumn = name(kPersonCode),
            .codeWidth = 4,
            .nameColumn = name(kPersonName),
            .columns = columnNames<PersonDetails>(kPersonColumns) + columnNames<R>(own),
            .listOrder = name(kPersonName)};
}

}  // namespace

QString textOf(const QString& text) { return text; }
QString textOf(const QDate& day) { return dates::show(day); }
QString textOf(const StoredWord<FollowUp>& word) { return toWord(word); }
QString textOf(const StoredWord<Shift>& word) { return toWord(word); }
void takeText(QString& field, const QString& text) { field = text; }
void takeText(QDate& field, const QString& text) { field = dates::parse(text).value_or(QDate()); }
void takeText(StoredWord<FollowUp>& field, const QString& text) { field = fromWord<FollowUp>(text); }
void takeText(StoredWord<Shift>& field, const QString& text) { field = fromWord<Shift>(text); }

QStringList visitorStates() { return kFollowUpWords.words(); }
QStringList staffShifts() { return kShiftWords.words().first(4); }
QStringList classShifts() { return kShiftWords.words(); }

RegisterSpec visitorsSpec()
{
    RegisterSpec spec = personSpec(QStringLiteral("VISI.Mdb"), kVisitorColumns);
    spec.othersOwn = {name(kVisitorRegistered)};
    return spec;
}

RegisterSpec staffSpec()
{
    return personSpec(QStringLiteral("PRO.Mdb"), kStaffColumns);
}

RegisterSpec classesSpec()
{
    return {.file = QStringLiteral("MODA.Mdb"),
            .table = QStringLiteral("moda"),
            .codeColumn = name(kClassCode),
            .codeWidth = 4,
            .nameColumn = QString(),
            .columns = columnNames<GymClass>(kClassColumns),
            .listOrder = name(kClassModality)};
}

template <>
Visitor fromRow<Visitor>(const Record& row)
{
    return personFrom(kVisitorColumns, row);
}

Record rowOf(const Visitor& visitor) { return personRow(kVisitorColumns, visitor); }

template <>
StaffMember fromRow<StaffMember>(const Record& row)
{
    return personFrom(kStaffColumns, row);
}

template <>
GymClass fromRow<GymClass>(const Record& row)
{
    return recordFromTexts<GymClass>(kClassColumns, row);
}

Record rowOf(const GymClass& gymClass) { return textsOfRecord<GymClass>(kClassColumns, gymClass); }

Record rowOf(const StaffMember& person)
{
    Record row = personRow(kStaffColumns, person);
    // An empty date box leaves the stored date as it was.
    if (!person.birthDate.isValid()) row.remove(name(kStaffBirth));
    if (!person.admittedOn.isValid()) row.remove(name(kStaffAdmission));
    return row;
}

QList<ReportFilter> visitorsInState(const QString& state)
{
    if (state.isEmpty()) return {};
    return {ReportFilter{name(kVisitorState), ReportFilter::Op::Equal, state, {}}};
}

int visitorsRegisteredBetween(const DataFolder& folder, const QDate& first, const QDate& last)
{
    const RegisterSpec spec = visitorsSpec();
    const Connection db = Connection::open(folder, spec.file);
    return db.scalar(kCountRegisteredBetween.arg(sqlName(spec.table)), {first, last}).toInt();
}

QList<VisitorAddress> visitorAddresses(const DataFolder& folder)
{
    const RegisterSpec spec = visitorsSpec();
    const Connection db = Connection::open(folder, spec.file);
    Rows rows = db.query(kVisitorAddresses.arg(sqlName(spec.table)));
    QList<VisitorAddress> out;
    while (rows.next()) out << VisitorAddress{rows.text(0), rows.text(1)};
    return out;
}

}  // namespace kv::registers
