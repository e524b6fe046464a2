#include "data/Database.h"
#include "registers/RegisterRecords.h"
#include "registers/RegisterStore.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <QMap>
#include <functional>

using namespace kv;
using namespace kv::registers;
using kv::test::TestFolder;

namespace {

QString t(const char* text) { return QString::fromUtf8(text); }

// A row as the file holds it, column by column, as text.
using Row = QMap<QString, QString>;
using kv::test::insertRow;

// The columns of the row as stored now, read straight from the file.
template <class R>
Row storedRow(const TestFolder& f, const RegisterStore<R>& store, const QString& code, const Row& columns)
{
    const auto& place = store.place();
    Rows rows = f.open(place.file).query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(place.table, place.codeColumn), {code});
    Row out;
    if (!rows.next()) return out;
    for (auto it = columns.begin(); it != columns.end(); ++it) out.insert(it.key(), rows.text(it.key()));
    return out;
}

// The record's fields as shown, one after another, for a failure's message.
template <class R>
std::string shown(const RegisterStore<R>& store, const R& r)
{
    QStringList out;
    for (const auto& c : store.table().columns()) out << shownField(r, c.field);
    return out.join(u'|').toStdString();
}

// A row laid in the file by another program, the record it must read as, and
// the row its save writes back: each column of the row holds a text of its
// own, so a field read from or written to another column shows.
struct RoundTrip {
    const char* what;
    std::function<void(const TestFolder&)> run;
};

template <class R>
RoundTrip roundTrip(const char* what, RegisterStore<R> (*storeOf)(const DataFolder&), Row stored, R expected, Row writtenBack,
                    QList<typename FieldColumn<R>::Field> (*keptAsStored)(const R&) = nullptr)
{
    return {what, [=](const TestFolder& f) {
                SCOPED_TRACE(what);
                const RegisterStore<R> store = storeOf(f.data());
                const auto& place = store.place();
                f.exec(place.file, QStringLiteral("DELETE FROM %1").arg(place.table));
                Fields fields;
                for (auto it = stored.begin(); it != stored.end(); ++it)
                    fields.append({it.key(), it.value().isNull() ? QVariant() : QVariant(it.value())});
                insertRow(f.open(place.file), place.table, fields);
                const auto kept = [&](const R& r) { return keptAsStored ? keptAsStored(r) : QList<typename FieldColumn<R>::Field>(); };

                const auto loaded = store.loadByCode(expected.code);
                ASSERT_TRUE(loaded);
                const R read = loaded->record;
                EXPECT_TRUE(read == expected) << "read: " << shown(store, read);

                const SavedRecord saved = store.save(read, loaded->row, kept(read));
                EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
                EXPECT_FALSE(saved.added);
                EXPECT_EQ(storedRow(f, store, expected.code, writtenBack), writtenBack);

                // The record saved as a new one reads back whole.
                R copy = expected;
                copy.code = QStringLiteral("0002");
                EXPECT_TRUE(store.save(copy, LoadedRow(), kept(copy)).added);
                const auto again = store.findByCode(copy.code);
                ASSERT_TRUE(again);
                EXPECT_TRUE(*again == copy) << "read: " << shown(store, *again);
            }};
}

TEST(RegisterRecords, EveryFieldReadsFromAndSavesToItsOwnColumn)
{
    const Row visitorRow{{t("p1"), t("0001")}, {t("p2"), t("ANA")},       {t("p3"), t("3333")},
                            {t("p4"), t("4444")}, {t("p5"), t("RUA 5")},     {t("p6"), t("BAIRRO 6")},
                            {t("p9"), t("CIDADE 9")}, {t("p10"), t("SP")},   {t("p11"), t("11111-111")},
                            {t("p12"), t("x12")}, {t("p13"), t("x13")},      {t("p14"), t("x14")},
                            {t("p15"), t("x15")}, {t("p16"), t("LIGAR")},    {t("p17"), t("ana@mail.com")},
                            {t("MEMO"), t("NOTAS")}, {t("data"), t("10/12/2026")}};
    // The columns of the shape visitors and staff share, as both rows hold them.
    const PersonDetails details{.code = t("0001"), .name = t("ANA"), .phone = t("3333"), .secondPhone = t("4444"),
                                .address = t("RUA 5"), .district = t("BAIRRO 6"), .city = t("CIDADE 9"),
                                .state = t("SP"), .postalCode = t("11111-111")};
    // e-mail, notes, follow-up, registered
    const Visitor visitor{details, t("ana@mail.com"), t("NOTAS"), {FollowUp::Call, {}}, QDate(2026, 12, 10)};
    // The columns visitors leave unused are emptied by every save.
    Row visitorWritten = visitorRow;
    for (const char* unused : {"p12", "p13", "p14", "p15"}) visitorWritten.insert(t(unused), QString());

    // A state of the visitor's own (a listed word in other letters is one),
    // and no day of registering.
    Row unlistedVisitorRow = visitorRow;
    unlistedVisitorRow.insert(t("p16"), t("ligar"));
    unlistedVisitorRow.insert(t("data"), QString());
    Visitor unlistedVisitor = visitor;
    unlistedVisitor.followUp = {FollowUp::Unlisted, t("ligar")};
    unlistedVisitor.registered = QDate();
    Row unlistedVisitorWritten = visitorWritten;
    unlistedVisitorWritten.insert(t("p16"), t("ligar"));
    unlistedVisitorWritten.insert(t("data"), QString());

    Row staffRow{{t("p1"), t("0001")}, {t("p2"), t("ANA")}, {t("p3"), t("3333")}, {t("p4"), t("4444")},
                    {t("p5"), t("RUA 5")}, {t("p6"), t("BAIRRO 6")}, {t("p7"), t("05/06/1990")},
                    {t("p8"), t("01/02/2020")}, {t("p9"), t("CIDADE 9")}, {t("p10"), t("SP")},
                    {t("p11"), t("11111-111")}, {t("p12"), t("CTPS 12")}, {t("p13"), t("RG 13")},
                    {t("p14"), t("NATAÇÃO")}, {t("p15"), t("NOITE")}, {t("p16"), t("SEGUNDA")}, {t("p17"), t("19:00")}};
    // birth, admission, work card, identity, modality, shift, days, hours
    const StaffMember person{details,       QDate(1990, 6, 5),         QDate(2020, 2, 1), t("CTPS 12"), t("RG 13"),
                             t("NATAÇÃO"), {Shift::Evening, {}}, t("SEGUNDA"),     t("19:00")};
    // No days on record: they stay empty, and an unlisted shift is kept.
    Row undatedStaffRow = staffRow;
    undatedStaffRow.insert(t("p7"), QString());  // NULL
    undatedStaffRow.insert(t("p8"), t(""));
    undatedStaffRow.insert(t("p15"), t("INTEGRAL"));
    StaffMember undated = person;
    undated.birthDate = QDate();
    undated.admittedOn = QDate();
    undated.shift = {Shift::Unlisted, t("INTEGRAL")};

    const Row classRow{{t("m1"), t("0001")},  {t("m2"), t("NATAÇÃO")}, {t("m3"), t("MANHÃ/TARDE")},
                          {t("m4"), t("TERÇA")}, {t("m5"), t("07:00")},   {t("m6"), t("25")},
                          {t("P2"), t("CARLOS")}};
    const GymClass gymClass{.code = t("0001"), .modality = t("NATAÇÃO"), .shift = {Shift::MorningAndAfternoon, {}},
                            .days = t("TERÇA"), .hours = t("07:00"), .capacity = t("25"), .teacher = t("CARLOS")};
    Row unlistedClassRow = classRow;
    unlistedClassRow.insert(t("m3"), t("madrugada"));
    GymClass unlistedClass = gymClass;
    unlistedClass.shift = {Shift::Unlisted, t("madrugada")};

    const RoundTrip cases[] = {
        roundTrip("visitor", visitorsStore, visitorRow, visitor, visitorWritten),
        roundTrip("visitor of an unlisted state", visitorsStore, unlistedVisitorRow, unlistedVisitor,
                  unlistedVisitorWritten),
        roundTrip("staff", staffStore, staffRow, person, staffRow, staffDaysKeptAsStored),
        roundTrip("staff without days", staffStore, undatedStaffRow, undated, undatedStaffRow, staffDaysKeptAsStored),
        roundTrip("class", classesStore, classRow, gymClass, classRow),
        roundTrip("class of an unlisted shift", classesStore, unlistedClassRow, unlistedClass, unlistedClassRow),
    };
    const TestFolder f;
    for (const RoundTrip& c : cases) c.run(f);
}

}  // namespace
