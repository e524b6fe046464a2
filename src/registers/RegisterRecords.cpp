#include "registers/RegisterRecords.h"

#include "base/Dates.h"
#include "data/ColumnMap.h"

#include <span>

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
// end columns

template <class E>
struct WordOf {
    E value;
    const char* word;
};

const WordOf<FollowUp> kFollowUpWords[] = {{FollowUp::Returned, "RETORNADO"},
                                           {FollowUp::NotFound, "NÃO ENCONTRADO"},
                                           {FollowUp::Call, "LIGAR"},
                                           {FollowUp::SendEmail, "MANDAR E-MAIL"}};
// A teacher is offered the first four; a class all five.
const WordOf<Shift> kShiftWords[] = {{Shift::Morning, "MANHÃ"},
                                     {Shift::Afternoon, "TARDE"},
                                     {Shift::Evening, "NOITE"},
                                     {Shift::Free, "LIVRE"},
                                     {Shift::MorningAndAfternoon, "MANHÃ/TARDE"}};

std::span<const WordOf<FollowUp>> wordsOf(FollowUp) { return kFollowUpWords; }
std::span<const WordOf<Shift>> wordsOf(Shift) { return kShiftWords; }

// The stored word as its value: letter for letter, or kept as an unlisted word.
template <class E>
StoredWord<E> fromWord(const QString& text)
{
    for (const WordOf<E>& w : wordsOf(E{}))
        if (text == QString::fromUtf8(w.word)) return {w.value, {}};
    return {E::Unlisted, text};
}

template <class E>
QString toWord(const StoredWord<E>& stored)
{
    for (const WordOf<E>& w : wordsOf(E{}))
        if (w.value == stored.value) return QString::fromUtf8(w.word);
    return stored.unlisted;
}

template <class E>
QStringList firstWords(std::size_t count)
{
    QStringList out;
    for (const WordOf<E>& w : wordsOf(E{}).first(count)) out << QString::fromUtf8(w.word);
    return out;
}

// The map entries of a field by its kind: a text kept as it is, a day
// stored "dd/mm/yyyy" (a text that is no day reads as none), a stored word.
template <class F>
struct FieldOf;
template <class R, class T>
struct FieldOf<T R::*> {
    using Record = R;
};

template <auto field>
ColumnOf<typename FieldOf<decltype(field)>::Record> text(const char* column)
{
    using R = typename FieldOf<decltype(field)>::Record;
    return {column, [](const R& r) { return r.*field; }, [](R& r, const QString& t) { r.*field = t; }};
}

template <auto field>
ColumnOf<typename FieldOf<decltype(field)>::Record> day(const char* column)
{
    using R = typename FieldOf<decltype(field)>::Record;
    return {column, [](const R& r) { return dates::show(r.*field); },
            [](R& r, const QString& t) { r.*field = dates::parse(t).value_or(QDate()); }};
}

template <auto field>
ColumnOf<typename FieldOf<decltype(field)>::Record> word(const char* column)
{
    using R = typename FieldOf<decltype(field)>::Record;
    return {column, [](const R& r) { return toWord(r.*field); },
            [](R& r, const QString& t) { r.*field = fromWord<decltype((r.*field).value)>(t); }};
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
    text<&PersonDetails::code>(kPersonCode),
    text<&PersonDetails::name>(kPersonName),
    text<&PersonDetails::phone>("p3"),
    text<&PersonDetails::secondPhone>("p4"),
    text<&PersonDetails::address>("p5"),
    text<&PersonDetails::district>("p6"),
    text<&PersonDetails::city>("p9"),
    text<&PersonDetails::state>("p10"),
    text<&PersonDetails::postalCode>("p11"),
};

const ColumnOf<Visitor> kVisitorColumns[] = {
    word<&Visitor::followUp>(kVisitorState),
    text<&Visitor::email>("p17"),
    text<&Visitor::notes>("MEMO"),
    emptied<Visitor>("p12"),
    emptied<Visitor>("p13"),
    emptied<Visitor>("p14"),
    emptied<Visitor>("p15"),
    day<&Visitor::registered>(kVisitorRegistered),
};

const ColumnOf<StaffMember> kStaffColumns[] = {
    day<&StaffMember::birthDate>(kStaffBirth),
    day<&StaffMember::admittedOn>(kStaffAdmission),
    text<&StaffMember::workCard>("p12"),
    text<&StaffMember::identity>("p13"),
    text<&StaffMember::modality>("p14"),
    word<&StaffMember::shift>("p15"),
    text<&StaffMember::days>("p16"),
    text<&StaffMember::hours>("p17"),
};

const ColumnOf<GymClass> kClassColumns[] = {
    text<&GymClass::code>(kClassCode),
    text<&GymClass::modality>(kClassModality),
    word<&GymClass::shift>("m3"),
    text<&GymClass::days>("m4"),
    text<&GymClass::hours>("m5"),
    text<&GymClass::capacity>("m6"),
    text<&GymClass::teacher>("P2"),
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

StoredWord<FollowUp> followUpOf(const QString& word) { return fromWord<FollowUp>(word); }
QString wordOf(const StoredWord<FollowUp>& followUp) { return toWord(followUp); }
StoredWord<Shift> shiftOf(const QString& word) { return fromWord<Shift>(word); }
QString wordOf(const StoredWord<Shift>& shift) { return toWord(shift); }

QStringList visitorStates() { return firstWords<FollowUp>(std::size(kFollowUpWords)); }
QStringList staffShifts() { return firstWords<Shift>(4); }
QStringList classShifts() { return firstWords<Shift>(std::size(kShiftWords)); }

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

Visitor visitorFrom(const Record& row) { return personFrom(kVisitorColumns, row); }
Record rowOf(const Visitor& visitor) { return personRow(kVisitorColumns, visitor); }
StaffMember staffFrom(const Record& row) { return personFrom(kStaffColumns, row); }
GymClass classFrom(const Record& row) { return recordFromTexts<GymClass>(kClassColumns, row); }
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

QStringList staffNames(const DataFolder& folder)
{
    const RegisterSpec spec = staffSpec();
    return distinctValues(folder, spec.file, spec.table, spec.nameColumn);
}

}  // namespace kv::registers
