/*
 * Ties the fields of the visitor, staff and class records to columns of their files and builds the
 * stores and direct reads on those tables. A column list feeds a record table; a register store
 * keeps a reference to that table, so the tables live as constants for the whole run. Fields
 * holding a stored word pass through the word lists in both directions, for the columns and for
 * the boxes alike. The constants are initialised from top to bottom, so word lists must stay above
 * column lists, and these above the tables built from them.
 */
#include "registers/RegisterRecords.h"

#include "registers/StaffNames.h"

#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <algorithm>
#include <array>

namespace kv::registers {

namespace {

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

// Only the type of the argument counts, its value is ignored: fromWord and toWord pass E{} to
// reach the word list of their enum. Another enum of stored words needs its own overload here.
const EnumWords<FollowUp>& wordsOf(FollowUp) { return kFollowUpWords; }
const EnumWords<Shift>& wordsOf(Shift) { return kShiftWords; }

template <class E>
StoredWord<E> fromWord(const QString& text)
{
    StoredWord<E> stored;
    // One call fills both members: "TARDE" gives Shift::Afternoon, while a word outside the list
    // gives Unlisted with the text kept beside it, which toWord needs to give the same text back.
    wordsOf(E{}).read(text, stored.value, stored.unlisted);
    return stored;
}

template <class E>
QString toWord(const StoredWord<E>& stored)
{
    return wordsOf(E{}).wordOf(stored.value, stored.unlisted);
}

// A column of the shared table shape that the record does not use: every save empties it.
template <class R>
constexpr StoredWords<R> kUnused{[](const R&) { return QString(); }, [](R&, const QString&) {}};

constexpr Kept kShown = Kept::AsShown;

// columns: the table shape visitors and staff share, then each record's own
// columns; a visitor's day of registering is a date column, the staff's days
// are kept as typed.
constexpr FieldColumn<Visitor> kFollowUpColumn = wordsColumn<&Visitor::followUp, toWord<FollowUp>, fromWord<FollowUp>>("p16");
// N is deduced from the braced list, so the array fits exactly: a visitor's 10 own columns give
// 19, the staff's 8 give 17. The 9 must equal the number of shared columns below; with more of
// them the copy would run past the end of the result.
template <class R, std::size_t N>
std::array<FieldColumn<R>, 9 + N> personColumns(const FieldColumn<R> (&own)[N])
{
    const FieldColumn<R> shared[] = {
        {"p1", &PersonDetails::code},      {"p2", &PersonDetails::name},     {"p3", &PersonDetails::phone},
        {"p4", &PersonDetails::secondPhone}, {"p5", &PersonDetails::address}, {"p6", &PersonDetails::district},
        {"p9", &PersonDetails::city},      {"p10", &PersonDetails::state},   {"p11", &PersonDetails::postalCode},
    };
    std::array<FieldColumn<R>, 9 + N> out{};
    // The inner copy returns the place just after the shared columns, and the record's own columns
    // go in from there.
    std::copy(std::begin(own), std::end(own), std::copy(std::begin(shared), std::end(shared), out.begin()));
    return out;
}
// The table shape is shared but not the meaning of its columns: p16 is the follow-up and p17 the
// e-mail here, while for staff they are the days and the hours.
const auto kVisitorColumns = personColumns<Visitor>({
    kFollowUpColumn,
    {"p17", &Visitor::email},
    {"MEMO", &Visitor::notes},
    unusedColumn<Visitor>("p7"),
    unusedColumn<Visitor>("p8"),
    {"p12", kUnused<Visitor>},
    {"p13", kUnused<Visitor>},
    {"p14", kUnused<Visitor>},
    {"p15", kUnused<Visitor>},
    {"data", &Visitor::registered},
});
// The table is called PRO in this file and in the staff's, so only the file name tells visitors
// from staff.
const RecordTable<Visitor> kVisitors("VISI.Mdb", "PRO", kVisitorColumns, {&Visitor::code});
const auto kStaffColumns = personColumns<StaffMember>({
    {"p7", &StaffMember::birthDate, kShown},
    {"p8", &StaffMember::admittedOn, kShown},
    {"p12", &StaffMember::workCard},
    {"p13", &StaffMember::identity},
    {"p14", &StaffMember::modality},
    wordsColumn<&StaffMember::shift, toWord<Shift>, fromWord<Shift>>("p15"),
    {"p16", &StaffMember::days},
    {"p17", &StaffMember::hours},
});
const RecordTable<StaffMember> kStaff("PRO.Mdb", "PRO", kStaffColumns, {&StaffMember::code});
// Names the table PRO by hand, so it must run on the visitors' file: the staff's column list has
// no data column.
const QString kCountRegisteredBetween = QStringLiteral("SELECT count(*) FROM PRO WHERE data BETWEEN ? AND ?");
// The rowid settles ties, so records of one code keep a fixed order between reads.
const QString kByCode = QStringLiteral("ORDER BY p1, rowid");
const QString kByName = QStringLiteral("ORDER BY p2, rowid");
// end columns

// columns: a class of the classes file
const FieldColumn<GymClass> kClassColumns[] = {
    {"m1", &GymClass::code},
    {"m2", &GymClass::modality},
    wordsColumn<&GymClass::shift, toWord<Shift>, fromWord<Shift>>("m3"),
    {"m4", &GymClass::days},
    {"m5", &GymClass::hours},
    {"m6", &GymClass::capacity},
    {"P2", &GymClass::teacher},
};
const RecordTable<GymClass> kClasses("MODA.Mdb", "moda", kClassColumns, {&GymClass::code});
// end columns

}  // namespace

QString textOf(const QString& text) { return text; }
QString textOf(const QDate& day) { return dates::show(day); }
QString textOf(const StoredWord<FollowUp>& word) { return toWord(word); }
QString textOf(const StoredWord<Shift>& word) { return toWord(word); }
void takeText(QString& field, const QString& text) { field = text; }
// A null day from an unreadable text is what staffDaysKeptAsStored looks for.
void takeText(QDate& field, const QString& text) { field = dates::parse(text).value_or(QDate()); }
void takeText(StoredWord<FollowUp>& field, const QString& text) { field = fromWord<FollowUp>(text); }
void takeText(StoredWord<Shift>& field, const QString& text) { field = fromWord<Shift>(text); }

QStringList visitorStates() { return kFollowUpWords.words(); }
// Cuts by position, so a shift added to the list before the fifth changes what teachers are
// offered.
QStringList staffShifts() { return kShiftWords.words().first(4); }
QStringList classShifts() { return kShiftWords.words(); }

RegisterStore<Visitor> visitorsStore(const DataFolder& folder)
{
    // The registered day is left out of the columns a save overwrites, but an insert still writes
    // it.
    return {folder, kVisitors, RegisterShape<Visitor>().namedBy(&PersonDetails::name).listedBy(&PersonDetails::name).keptByOthers({&Visitor::registered})};
}

RegisterStore<StaffMember> staffStore(const DataFolder& folder)
{
    return {folder, kStaff, RegisterShape<StaffMember>().namedBy(&PersonDetails::name).listedBy(&PersonDetails::name)};
}

RegisterStore<GymClass> classesStore(const DataFolder& folder)
{
    // Without namedBy the name column is empty, so look-ups by name find nothing here. Classes of
    // one modality follow in rowid order, not by code.
    return {folder, kClasses, RegisterShape<GymClass>().listedBy(&GymClass::modality)};
}

QList<FieldColumn<StaffMember>::Field> staffDaysKeptAsStored(const StaffMember& person)
{
    QList<FieldColumn<StaffMember>::Field> kept;
    // Both days valid gives an empty list, and a save then writes both; with only the birth date
    // filled in, the list holds just admittedOn.
    if (!person.birthDate.isValid()) kept << &StaffMember::birthDate;
    if (!person.admittedOn.isValid()) kept << &StaffMember::admittedOn;
    return kept;
}

const RecordTable<GymClass>& classTable()
{
    return kClasses;
}

QStringList staffNames(const DataFolder& folder, StaffNameList which)
{
    const Connection db = Connection::open(folder, kStaff.file());
    // Two people of one name give one entry here and two from the call below.
    if (which == StaffNameList::EachOnce) return kStaff.distinctValues(db, &PersonDetails::name);
    return kStaff.valuesOfEveryRow(db, &PersonDetails::name);
}

QList<ReportFilter> visitorsInState(const QString& state)
{
    if (state.isEmpty()) return {};
    // The column name comes from the column declaration, so the filter follows it if it is
    // renamed. The state is compared as text, so one typed outside the word list works too.
    return {ReportFilter{QString::fromLatin1(kFollowUpColumn.name), ReportFilter::Op::Equal, state, {}}};
}

int visitorsRegisteredBetween(const DataFolder& folder, const QDate& first, const QDate& last)
{
    // With first later than last, BETWEEN matches no row and the count is 0.
    return Connection::open(folder, kVisitors.file()).scalar(kCountRegisteredBetween, {first, last}).toInt();
}

QList<VisitorAddress> visitorAddresses(const DataFolder& folder)
{
    QList<VisitorAddress> out;
    for (const Visitor& v : kVisitors.listed(Connection::open(folder, kVisitors.file()), kByCode))
        out << VisitorAddress{v.email, v.name};
    return out;
}

QList<StaffMember> staffByName(const DataFolder& folder)
{
    return kStaff.listed(Connection::open(folder, kStaff.file()), kByName);
}

}  // namespace kv::registers
