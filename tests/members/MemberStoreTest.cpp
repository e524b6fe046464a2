/*
 * Checks how members and their enrolments are stored, found, rewritten and deleted across the
 * member, enrolment and receivables files. A test fills a TestFolder, partly through MemberStore
 * and partly with plain SQL, then reads the tables directly to see the stored form and not just
 * what the store reads back. The row that comes with a loaded member is the link between the
 * steps: a save or deletion takes it to know which stored row it is about, and an empty MemberRows
 * makes a save add a new member. Several tests break a table or file midway and expect the others
 * untouched.
 */
#include "common/ReceivablesLedger.h"
#include "members/MemberStore.h"
#include "members/MemberLists.h"
#include "members/MemberReads.h"
#include "data/Database.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

namespace {

// Passed to save as the current day, so the date stamped on enrolments and the default plan end
// can be compared with a constant.
const QDate kToday(2026, 3, 10);

// An empty code asks the store to assign one. The status goes in as a word because the file may
// hold words outside the known list.
Member member(const char* code, const char* name, const char* status = "ATIVO")
{
    Member m;
    m.code = QString::fromUtf8(code);
    m.name = QString::fromUtf8(name);
    m.setStatusWord(QString::fromUtf8(status));
    return m;
}

// Due on the 5th with every month ticked. The first due date and the teacher stay empty, and tests
// that need them set them afterwards.
Enrolment enrolment(const char* modality, const char* klass, qint64 cents)
{
    Enrolment e;
    e.modality = QString::fromUtf8(modality);
    e.classCode = QString::fromUtf8(klass);
    e.dueDay = 5;
    e.value = Money::fromCents(cents);
    e.plan = QStringLiteral("MENSAL");
    e.months.fill(true);
    return e;
}

// Writes past the store, so a test can begin with a member that no save has touched; the columns
// not named keep the table's defaults.
void addMember(const TestFolder& f, const char* code, const char* name, const char* status = "ATIVO")
{
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, ?)"),
           {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(status)});
}

// NUMERO holds the member's code and m1 the member's status. The value is raw text, so a test can
// store what no save would write. The modality and the member's name are not set here.
void addEnrolment(const TestFolder& f, const char* code, const char* status, const char* value = "10,00")
{
    f.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, m1, P2, P5) VALUES (?, ?, '0001', ?)"),
           {QString::fromUtf8(code), QString::fromUtf8(status), QString::fromUtf8(value)});
}

void addReceivable(const TestFolder& f, const char* name, const char* open = "A")
{
    // CODIGO is numbered from the count of rows, giving "0000001" and then "0000002". That stays
    // unique as long as a test adds its receivables before deleting one.
    f.exec(ReceivablesLedger::fileName(), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4, A5) VALUES ((SELECT printf('%07d', count(*) + 1) FROM CADA), ?, ?, 1000)"),
           {QString::fromUtf8(name), QString::fromUtf8(open)});
}

// Returns the first value of any query as text, not just a count; lists are folded into one value
// with group_concat.
QString count(const TestFolder& f, const QString& file, const char* sql, const QVariantList& params = {})
{
    return f.value(file, QString::fromUtf8(sql), params);
}

}  // namespace

// What the member window keeps of the stored member it shows.
MemberRows loadedRow(const MemberStore& store, const char* code)
{
    // The row is what save and remove compare with the file. If the member is missing the
    // expectation fails and an empty row comes back, which save would treat as a new member.
    const auto loaded = store.load(MemberKey::Code, QString::fromLatin1(code));
    EXPECT_TRUE(loaded) << code;
    return loaded ? loaded->row : MemberRows();
}

TEST(MemberCodes, NextCodeIsTheHighestNumericCodePlusOne)
{
    // "ABC" is passed over because it is no number. The last case needs a comparison by number: as
    // text "9999" is greater than "10000", and the next code would come out as 10000, which is
    // taken. Four digits are a minimum width, so 9999 is followed by "10000".
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "0001"},
        {{QStringLiteral("0001"), QStringLiteral("ABC")}, "0002"},
        {{QStringLiteral("0099")}, "0100"},
        {{QStringLiteral("9999"), QStringLiteral("0005")}, "10000"},
        {{QStringLiteral("10000"), QStringLiteral("9999")}, "10001"},
    };
    for (const auto& [codes, expected] : cases) {
        TestFolder f;
        // The temporary byte array lives until the end of the full call, so the pointer is valid
        // inside addMember.
        for (const QString& c : codes) addMember(f, c.toLatin1().constData(), "X");
        EXPECT_EQ(MemberStore(f.data()).nextCode(), QString::fromLatin1(expected)) << codes.join(QLatin1Char(',')).toStdString();
    }
}

TEST(MemberStore, SavingTwiceRewritesOneRowAndReplacesTheEnrolments)
{
    TestFolder f;
    const MemberStore store(f.data());
    Member m = member("0001", "MARIA SOUZA");
    m.birthDate = QDate(2000, 6, 15);
    m.months[2] = true;
    // The empty row marks a new member, and the code shown is free, so it is kept.
    EXPECT_EQ(store.save(m, MemberRows(), {enrolment("MUSCULAÇÃO", "0001", 12500), enrolment("NATAÇÃO", "0002", 9000)}, kToday)
                  .code,
              QStringLiteral("0001"));
    // The second save has to carry the row just stored. With an empty one, code 0001 would count
    // as taken and a second MARIA SOUZA would be added under the next code.
    EXPECT_EQ(store.save(m, loadedRow(store, "0001"), {enrolment("MUSCULAÇÃO", "0001", 12500), enrolment("NATAÇÃO", "0002", 9000)}, kToday)
                  .code,
              QStringLiteral("0001"));

    EXPECT_EQ(count(f, kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("1"));
    // Two and not four: the enrolments handed to a save take the place of those stored before.
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT count(*) FROM MOALU WHERE NUMERO = '0001'"), QStringLiteral("2"));
    const QList<StoredEnrolment> rows = store.enrolments(QStringLiteral("0001"));
    ASSERT_EQ(rows.size(), 2);
    // Name and status are copied from the member into each enrolment, so they must follow the
    // member being saved and not come from the enrolment given.
    EXPECT_EQ(rows[0].name, QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(rows[0].status, QStringLiteral("ATIVO"));
    EXPECT_EQ(rows[0].savedOn, kToday);
    EXPECT_EQ(rows[1].modality, QStringLiteral("NATAÇÃO"));
    // Amounts are stored as text with a decimal comma and two places: 12500 cents becomes
    // "125,00".
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT P5 FROM MOALU WHERE P1 = 'MUSCULAÇÃO'"), QStringLiteral("125,00"));
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT mm12 FROM MOALU WHERE P1 = 'MUSCULAÇÃO'"), QStringLiteral("1"));

    const std::optional<Member> found = store.findByCode(QStringLiteral("0001"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->birthDate, QDate(2000, 6, 15));
    EXPECT_TRUE(found->months[2]);
    // An empty plan end is stored as today.
    EXPECT_EQ(found->planEnd, kToday);

    // No enrolments in the window: the member keeps none.
    (void)store.save(m, loadedRow(store, "0001"), {}, kToday);
    EXPECT_TRUE(store.enrolments(QStringLiteral("0001")).isEmpty());
}

// A member with every field given a value of its own: a field the column map
// leaves out comes back empty.
Member everyFieldSet()
{
    // Everything here should differ from a default-constructed Member, otherwise a column that is
    // not stored would go unnoticed.
    Member m;
    int n = 0;
    // Numbers the texts "T1", "T2" and so on, so two columns that were swapped differ just as a
    // lost one does.
    const auto next = [&n] { return QStringLiteral("T%1").arg(++n); };
    // The list is written by hand: a text field added to Member has to be added here as well, or
    // the tests below will not cover it.
    for (QString Member::*text :
         {&Member::name, &Member::sex, &Member::civilStatus, &Member::age, &Member::heardFrom, &Member::height, &Member::cpf,
          &Member::rg, &Member::street, &Member::district, &Member::city, &Member::state, &Member::postalCode, &Member::phone,
          &Member::secondPhone, &Member::password, &Member::emergencyContact, &Member::email, &Member::father, &Member::mother,
          &Member::guardian, &Member::accessMessage, &Member::photo, &Member::cardValidity, &Member::plan, &Member::modality})
        m.*text = next();
    m.code = QStringLiteral("0007");
    m.birthDate = QDate(2000, 6, 15);
    m.enrolledOn = QDate(2026, 1, 2);
    m.cancelledOn = QDate(2026, 2, 3);
    m.planEnd = QDate(2027, 1, 5);
    // Not "ATIVO", the usual word in these tests, so a status replaced by that word would show.
    m.setStatusWord(QStringLiteral("SUSPENSO"));
    // An irregular pattern, so months stored one place off do not match by chance.
    m.months = {true, false, false, true, false, true, false, false, false, false, false, true};
    return m;
}

TEST(MemberRecord, EveryFieldSurvivesTheSaveAndTheLoad)
{
    TestFolder f;
    const MemberStore store(f.data());
    const Member m = everyFieldSet();
    Enrolment e = enrolment("NATAÇÃO", "0002", 9050);
    e.dueDay = 7;
    e.firstDue = QDate(2026, 4, 5);
    e.teacher = QStringLiteral("CARLOS");
    e.teacherValue = Money::fromCents(2010);
    e.plan = QStringLiteral("BIMESTRAL");
    e.months = {true, false, true, false, true, false, true, false, true, false, true, false};
    // The counterpart with due day 0 and no first due date, to see that "none" comes back as none
    // and not as a day.
    Enrolment none = enrolment("PILATES", "0003", 100);
    none.dueDay = 0;
    ASSERT_TRUE(store.save(m, MemberRows(), {e, none}, kToday).written());

    const auto loaded = store.load(MemberKey::Code, QStringLiteral("0007"));
    ASSERT_TRUE(loaded);
    // Compares the whole record, so a field missing from the reading or the writing side fails
    // here, provided that the comparison of Member includes it.
    EXPECT_EQ(loaded->record, m);
    const QList<StoredEnrolment> stored = store.enrolments(QStringLiteral("0007"));
    ASSERT_EQ(stored.size(), 2);
    // Looks at the enrolment part alone: the stored form adds the member's name, the status and
    // the day of saving, which e does not have.
    EXPECT_EQ(static_cast<const Enrolment&>(stored[0]), e);
    EXPECT_EQ(static_cast<const Enrolment&>(stored[1]), none);
    EXPECT_EQ(stored[0].status, QStringLiteral("SUSPENSO"));

    // The stored forms other readers rely on: dates "dd/mm/yyyy", the due day
    // with its leading zero, an empty first due date and due day as "".
    EXPECT_EQ(count(f, kMembersFile, "SELECT m3 || '|' || m4 || '|' || m5 || '|' || FPLANO || '|' || m13 || '|' || mm1 || mm2 FROM alu"),
              QStringLiteral("15/06/2000|02/01/2026|03/02/2026|05/01/2027|SUSPENSO|10"));
    // The second enrolment yields "" and "" around the bar, hence the "|" after the comma. NULL
    // would not pass: joining with NULL gives NULL in SQLite, and group_concat leaves such rows
    // out. The inner query fixes the order.
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT group_concat(P3 || '|' || P4, ',') FROM (SELECT * FROM MOALU ORDER BY rowid)"),
              QStringLiteral("07|05/04/2026,|"));

    // Saved again as loaded, the row reads the same.
    ASSERT_TRUE(store.save(loaded->record, loaded->row, {e, none}, kToday).written());
    EXPECT_EQ(store.findByCode(QStringLiteral("0007")), m);
}

TEST(MemberRecord, WordsAndDatesOutsideTheFieldsAreWrittenBackAsStored)
{
    // A status no list offers (typed, or in another letter case), no date or
    // a date that is no day: a save of the member loaded leaves each as it was.
    const std::pair<const char*, const char*> statuses[] = {{"SUSPENSO", "SUSPENSO"}, {"ativo", "ativo"}, {"", ""}};
    for (const auto& [word, kept] : statuses) {
        SCOPED_TRACE(word);
        TestFolder f;
        // "31/02/2026" is no calendar day, so it loads as a null date while the text stays in the
        // column.
        f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m3, m4, m5, m13) VALUES ('0001', 'ANA', '', '', '31/02/2026', ?)"),
               {QString::fromUtf8(word)});
        const MemberStore store(f.data());
        const auto loaded = store.load(MemberKey::Code, QStringLiteral("0001"));
        ASSERT_TRUE(loaded);
        // The words are compared exactly: "ativo" in small letters is not the active status, nor
        // is an empty one.
        EXPECT_FALSE(loaded->record.isActive());
        EXPECT_TRUE(loaded->record.cancelledOn.isNull());
        // The record goes back as loaded, with null dates for m3, m4 and m5, so the store has to
        // leave alone what it could not turn into a date.
        ASSERT_TRUE(store.save(loaded->record, loaded->row, {}, kToday).written());
        // For "ativo" the expected text is "ativo|||31/02/2026": the word in its own letter case,
        // two dates still empty, and the impossible one as it was.
        EXPECT_EQ(count(f, kMembersFile, "SELECT m13 || '|' || m3 || '|' || m4 || '|' || m5 FROM alu"),
                  QString::fromUtf8(kept) + QStringLiteral("|||31/02/2026"));
    }
}

TEST(MemberStore, AnEmptiedDateKeepsTheStoredOneOtherFieldsAreEmptied)
{
    TestFolder f;
    const MemberStore store(f.data());
    Member m = member("0001", "ANA");
    m.birthDate = QDate(1990, 2, 1);
    m.cancelledOn = QDate(2025, 4, 3);
    m.street = QStringLiteral("RUA A");
    (void)store.save(m, MemberRows(), {}, kToday);
    // A null date on saving means "leave the column as it is", the same rule that preserves dates
    // that cannot be read. It follows that a stored date cannot be blanked by a save.
    m.birthDate = QDate();
    m.cancelledOn = QDate();
    // Texts have no such rule: an empty street is written and replaces "RUA A".
    m.street = QString();
    (void)store.save(m, loadedRow(store, "0001"), {}, kToday);
    const Member stored = *store.findByCode(QStringLiteral("0001"));
    EXPECT_EQ(stored.birthDate, QDate(1990, 2, 1));
    EXPECT_EQ(stored.cancelledOn, QDate(2025, 4, 3));
    EXPECT_EQ(stored.street, QString());
}

TEST(MemberStore, AMemberWithoutCodeTakesTheNextCode)
{
    TestFolder f;
    addMember(f, "0041", "A");
    const MemberStore store(f.data());
    // The enrolment is given without a member code, so it has to receive the one chosen during the
    // save, 0042, and not the empty code of the record.
    EXPECT_EQ(store.save(member("", "B"), MemberRows(), {enrolment("X", "0001", 100)}, kToday).code, QStringLiteral("0042"));
    EXPECT_EQ(count(f, kMembersFile, "SELECT m2 FROM alu WHERE m1 = '0042'"), QStringLiteral("B"));
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT NUMERO FROM MOALU"), QStringLiteral("0042"));
    EXPECT_EQ(count(f, kMembersFile, "SELECT count(*) FROM alu WHERE m1 = ''"), QStringLiteral("0"));
}

// The code a new member's window showed may have been taken by another desk
// before the save: the new member takes the next code, and the member who
// holds it keeps her row and her enrolments.
TEST(MemberStore, ANewMemberWhoseCodeWasTakenMeanwhileGetsTheNextOne)
{
    TestFolder f;
    addMember(f, "0001", "ANA");
    addEnrolment(f, "0001", "ATIVO");
    const MemberStore store(f.data());
    // An empty row together with a code already in the file: the store must not take this for a
    // change of ANA, however well the code fits.
    const SavedRecord saved = store.save(member("0001", "BIA"), MemberRows(), {enrolment("NATAÇÃO", "0002", 9000)}, kToday);
    EXPECT_EQ(saved.code, QStringLiteral("0002"));
    // Reports the code that could not be used, so the caller can tell the person that the number
    // shown has changed.
    EXPECT_EQ(saved.shownCodeTaken, QStringLiteral("0001"));
    EXPECT_TRUE(saved.added);
    EXPECT_EQ(count(f, kMembersFile, "SELECT group_concat(m1 || ' ' || m2) FROM alu"), QStringLiteral("0001 ANA,0002 BIA"));
    // The class tells the two apart: ANA's enrolment keeps class 0001 under her code, and BIA's
    // class 0002 goes under the new one.
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT group_concat(NUMERO || ' ' || P2) FROM MOALU"), QStringLiteral("0001 0001,0002 0002"));

    // A code typed past the highest is kept while it is free.
    EXPECT_EQ(store.save(member("7", "CAIO"), MemberRows(), {}, kToday).code, QStringLiteral("0007"));
    // The member loaded is rewritten under her own code.
    const SavedRecord again = store.save(member("0001", "ANA MARIA"), loadedRow(store, "0001"), {}, kToday);
    EXPECT_EQ(again.code, QStringLiteral("0001"));
    EXPECT_TRUE(again.shownCodeTaken.isEmpty());
    EXPECT_FALSE(again.added);
    EXPECT_EQ(count(f, kMembersFile, "SELECT group_concat(m1 || ' ' || m2) FROM alu"),
              QStringLiteral("0001 ANA MARIA,0002 BIA,0007 CAIO"));
}

// Blocking, a receipt or another desk between the loading of a member and
// the save: the status set meanwhile survives, nothing is written over a
// member changed or deleted, and the person's own status change is written.
TEST(MemberStore, ALoadedMemberIsWrittenOnlyOverTheRowItWasReadFrom)
{
    struct Case {
        const char* name;
        // Runs between the loading and the save, playing the part of the other desk.
        std::function<void(const MemberStore&, const DataFolder&)> meanwhile;
        const char* statusTyped;
        SaveOutcome outcome;
        const char* stored;  // m2|m13 after the save; "<none>" when gone
    };
    // The two first cases show that a save over an untouched row goes through, with or without a
    // new status. In the next two the row differs from the one loaded, so nothing of the save is
    // written: after the blocking the name stays ANA and the word BLOQUEADO, although the save
    // carried "ANA MARIA" and "ATIVO". A deleted member is reported as such and not added again.
    const Case cases[] = {
        {"nothing, status kept", [](const MemberStore&, const DataFolder&) {}, "ATIVO", SaveOutcome::Saved, "ANA MARIA|ATIVO"},
        {"nothing, status changed by the person", [](const MemberStore&, const DataFolder&) {}, "DESISTENTE",
         SaveOutcome::Saved, "ANA MARIA|DESISTENTE"},
        {"blocked meanwhile",
         [](const MemberStore&, const DataFolder& d) {
             UnitOfWork work(d, QStringList{kMembersFile});
             ASSERT_EQ(blockFirstOfEachName(work, {QStringLiteral("ANA")}), QList<bool>{true});
             // The blocking reaches the file with the commit; without it the later save would find
             // the row unchanged.
             work.commit();
         },
         "ATIVO",
         SaveOutcome::ChangedElsewhere, "ANA|BLOQUEADO"},
        {"another desk's save",
         [](const MemberStore& s, const DataFolder&) {
             // Loads its own fresh row, so this save is accepted and makes the one held by the
             // test out of date.
             ASSERT_TRUE(s.save(member("0001", "ANA B"), loadedRow(s, "0001"), {}, kToday).written());
         },
         "ATIVO", SaveOutcome::ChangedElsewhere, "ANA B|ATIVO"},
        {"deleted", [](const MemberStore& s, const DataFolder&) { (void)s.remove(loadedRow(s, "0001")); }, "ATIVO",
         SaveOutcome::DeletedElsewhere, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        addMember(f, "0001", "ANA");
        const MemberStore store(f.data());
        // Loaded once, before the change, and kept: its row is what the save later compares with
        // the file. The name is given in small letters, as the look-up ignores case.
        auto loaded = store.load(MemberKey::Name, QStringLiteral("ana"));
        ASSERT_TRUE(loaded);
        c.meanwhile(store, f.data());
        loaded->record.name = QStringLiteral("ANA MARIA");
        loaded->record.setStatusWord(QString::fromLatin1(c.statusTyped));
        EXPECT_EQ(store.save(loaded->record, loaded->row, {}, kToday).outcome, c.outcome);
        EXPECT_EQ(count(f, kMembersFile, "SELECT m2 || '|' || m13 FROM alu"), QString::fromLatin1(c.stored));
        EXPECT_EQ(count(f, kMembersFile, "SELECT count(*) FROM alu"), QString::fromLatin1(*c.stored == '<' ? "0" : "1"));
    }
}

TEST(MemberStore, AFailedSaveChangesNoFile)
{
    TestFolder f;
    addMember(f, "0001", "ANA");
    // The member's table is intact and the enrolments' is gone, so the failure comes from the
    // second file of the save.
    f.exec(kEnrolmentsFile, QStringLiteral("DROP TABLE MOALU"));
    const MemberStore store(f.data());
    EXPECT_THROW((void)store.save(member("0001", "ANA MARIA"), loadedRow(store, "0001"), {enrolment("X", "1", 1)}, kToday),
                 DbError);
    // The new name must not remain: member and enrolments are written together or not at all, even
    // though they live in different files.
    EXPECT_EQ(count(f, kMembersFile, "SELECT m2 FROM alu"), QStringLiteral("ANA"));
}

// Each field of an enrolment goes to its own column and comes back as it
// went, the edges of each kind included: no due day, no first due day, a
// zero and the largest value, no month and every month.
TEST(EnrolmentRecord, EveryFieldSurvivesItsColumnsAndComesBackTyped)
{
    // Reads twelve characters, '1' for a ticked month, so the text has to be at least that long.
    const auto months = [](const char* ticks) {
        BillingMonths m{};
        for (int i = 0; i < 12; ++i) m[i] = ticks[i] == '1';
        return m;
    };
    const struct {
        const char* what;
        Enrolment e;
        // A null storedValue skips the check of the text: the largest amount is compared only as
        // the Money read back.
        const char *storedDueDay, *storedFirstDue, *storedValue;  // as the file keeps them
    } cases[] = {
        {"every field",
         {QStringLiteral("DANÇA D'ÁGUA"), QStringLiteral("0003"), 7, QDate(2026, 4, 5), Money::fromCents(123456),
          QStringLiteral("CARLOS"), Money::fromCents(150), QStringLiteral("BIMESTRAL"), months("101010101010")},
         "07", "05/04/2026", "1.234,56"},
        {"nothing but the modality",
         {QStringLiteral("PILATES"), {}, 0, {}, Money(), {}, Money(), {}, months("000000000000")}, "", "", "0,00"},
        {"the last day of the month and of the year, the largest value",
         {QStringLiteral("NATAÇÃO"), QStringLiteral("0001"), 31, QDate(2099, 12, 31), Money::max(), QStringLiteral("ANA"),
          Money::max(), QStringLiteral("MENSAL"), months("111111111111")},
         "31", "31/12/2099", nullptr},
    };
    TestFolder f;
    const MemberStore store(f.data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved as a new member in each round, which works because the row of the round before is
        // deleted at the end of the loop.
        ASSERT_TRUE(store.save(member("0001", "ANA"), MemberRows(), {c.e}, kToday).written());
        const QList<StoredEnrolment> back = store.enrolments(QStringLiteral("0001"));
        // Just the member's row is removed between rounds, not the enrolment. A single row here
        // means that saving a new member also clears enrolments left behind under the same code.
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(static_cast<const Enrolment&>(back[0]), c.e);
        EXPECT_EQ(back[0].savedOn, kToday);
        // Stored as every other reader of the file reads them.
        EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT P3 FROM MOALU"), QString::fromLatin1(c.storedDueDay));
        EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT P4 FROM MOALU"), QString::fromLatin1(c.storedFirstDue));
        if (c.storedValue) {
            EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT P5 FROM MOALU"), QString::fromLatin1(c.storedValue));
        }
        // Frees code 0001; otherwise the next save, made as a new member, would move on to 0002.
        f.exec(kMembersFile, QStringLiteral("DELETE FROM alu"));
    }
}

TEST(MemberStore, StoredAmountsAreReadInEveryFormTheirWritersLeave)
{
    // A dot groups thousands, the comma starts the decimals, and either may be missing. More than
    // two decimals are rounded to the nearest cent: 106,9893 is 10698,93 cents and reads as 10699,
    // where cutting off would give 10698.
    const std::pair<const char*, qint64> cases[] = {
        {"1.250,00", 125000}, {"150,5", 15050}, {"150", 15000}, {"106,9893", 10699}};
    TestFolder f;
    for (const auto& [text, cents] : cases) {
        f.exec(kEnrolmentsFile, QStringLiteral("DELETE FROM MOALU"));
        addEnrolment(f, "0001", "ATIVO", text);
        const QList<StoredEnrolment> rows = MemberStore(f.data()).enrolments(QStringLiteral("0001"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value.cents(), cents) << text;
    }
}

TEST(MemberStore, AnEnrolmentValueThatIsNoAmountIsToldNeverReadAsZero)
{
    // The statement and the receipt terms take the value from here: a zero
    // would reach them as if it had been agreed. The enrolment is told as a
    // person knows it, whatever of it is missing: never an empty gap; then
    // how to correct it.
    const QString how = QStringLiteral(
        " Corrija-a no cadastro do aluno (\"01-Cadastros\" › \"01-Alunos\"), aba \"03- Modalidades\": dê um duplo clique "
        "na linha da matrícula, digite o valor em VALOR, clique em \"< Lança\" e depois em \"Confirma\".");
    const struct {
        const char* name;
        const char* modality;
        const char* value;
        // The expected start of the message, which adapts to what is missing: without a name the
        // code is given, without a modality the words "numa matrícula sem modalidade", and a blank
        // value is described instead of quoted.
        const char* told;
    } cases[] = {
        {"ANA", "PILATES", "", "O valor da mensalidade de ANA em PILATES está em branco."},
        {"ANA", "PILATES", ",", "O valor da mensalidade de ANA em PILATES (\",\") não é um valor válido."},
        {"ANA", "", "abc", "O valor da mensalidade de ANA numa matrícula sem modalidade (\"abc\") não é um valor válido."},
        {"", "", "", "O valor da mensalidade do aluno de código 0001 (sem nome) numa matrícula sem modalidade está em branco."},
    };
    TestFolder f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        f.exec(kEnrolmentsFile, QStringLiteral("DELETE FROM MOALU"));
        addEnrolment(f, "0001", "ATIVO", c.value);
        // Sets the name and the modality, which addEnrolment leaves out, as both go into the
        // message.
        f.exec(kEnrolmentsFile, QStringLiteral("UPDATE MOALU SET m2 = ?, P1 = ?"),
               {QString::fromUtf8(c.name), QString::fromUtf8(c.modality)});
        const MemberStore store(f.data());
        // Written out instead of EXPECT_THROW because the text of the message is checked as well;
        // the failure below is reached only if nothing was thrown.
        try {
            (void)store.enrolments(QStringLiteral("0001"));
            ADD_FAILURE() << "read without a word: " << c.value;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.told) + how);
        }
        // The window that corrects it reads it as unread; a save of it
        // unread is refused the same way and writes nothing.
        const QList<StoredEnrolment> kept = store.enrolments(QStringLiteral("0001"), UnreadValue::Kept);
        ASSERT_EQ(kept.size(), 1);
        // A blank value has to arrive as a filled optional holding an empty text, otherwise it
        // could not be told from one that was read.
        EXPECT_EQ(kept[0].unreadValue, std::optional<QString>(QString::fromUtf8(c.value)));
        // Saved as new under the code the enrolment already has; no member is stored in this
        // folder, so the code is free.
        Member m;
        m.code = QStringLiteral("0001");
        m.name = QString::fromUtf8(c.name);
        try {
            (void)store.save(m, MemberRows(), {kept[0]}, kToday);
            ADD_FAILURE() << "saved as a zero: " << c.value;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.told) + how);
        }
        // The stored text is still there, so the refusal comes before the old enrolments are lost
        // for good.
        EXPECT_EQ(f.value(kEnrolmentsFile, QStringLiteral("SELECT P5 FROM MOALU")), QString::fromUtf8(c.value));
    }
}

TEST(MemberStore, DeleteRemovesMemberEnrolmentsAndTheReceivablesOfThatExactName)
{
    TestFolder f;
    addMember(f, "0001", "MARIA SOUZA");
    addMember(f, "0002", "PEDRO");
    addEnrolment(f, "0001", "ATIVO");
    addEnrolment(f, "0002", "ATIVO");
    // The two receivables under the exact name differ in A4, and both go with the member: that
    // column does not protect a row. "Maria Souza" stays, because here the letter case counts,
    // unlike in the look-up by name.
    addReceivable(f, "MARIA SOUZA", "A");
    addReceivable(f, "MARIA SOUZA", "F");
    addReceivable(f, "Maria Souza");
    addReceivable(f, "PEDRO");
    const MemberStore store(f.data());
    EXPECT_EQ(store.remove(loadedRow(store, "0001")), SaveOutcome::Saved);
    EXPECT_EQ(count(f, kMembersFile, "SELECT group_concat(m1) FROM alu"), QStringLiteral("0002"));
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT group_concat(NUMERO) FROM MOALU"), QStringLiteral("0002"));
    // Ordered by CONTROLE in the inner query, so the joined text does not depend on how the rows
    // happen to be read.
    EXPECT_EQ(count(f, ReceivablesLedger::fileName(), "SELECT group_concat(NOME, '|') FROM (SELECT NOME FROM CADA ORDER BY CONTROLE)"),
              QStringLiteral("Maria Souza|PEDRO"));
}

TEST(MemberStore, DeleteKeepsTheReceivablesOfANamesakeOrOfAnEmptyName)
{
    TestFolder f;
    addMember(f, "0001", "MARIA SOUZA");
    // A second member with the same name. Receivables carry a name and no code that says whose
    // they are, so they must stay while someone of that name remains.
    addMember(f, "0002", "MARIA SOUZA");
    addReceivable(f, "MARIA SOUZA");
    // Belongs to nobody recognizable; a deletion with an empty name must not sweep it away.
    addReceivable(f, "");
    const MemberStore store(f.data());
    EXPECT_EQ(store.remove(loadedRow(store, "0001")), SaveOutcome::Saved);
    EXPECT_EQ(count(f, ReceivablesLedger::fileName(), "SELECT count(*) FROM CADA"), QStringLiteral("2"));
    // An empty row points to no stored member, so it is answered like one that is already gone and
    // nothing is deleted.
    EXPECT_EQ(store.remove(MemberRows()), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(count(f, ReceivablesLedger::fileName(), "SELECT count(*) FROM CADA"), QStringLiteral("2"));
    EXPECT_EQ(count(f, kMembersFile, "SELECT group_concat(m1) FROM alu"), QStringLiteral("0002"));
}

TEST(MemberStore, AFailedDeleteChangesNoFile)
{
    TestFolder f;
    addMember(f, "0001", "ANA");
    addEnrolment(f, "0001", "ATIVO");
    // Makes the deletion fail at the receivables, the third of the files it touches.
    f.exec(ReceivablesLedger::fileName(), QStringLiteral("DROP TABLE CADA"));
    const MemberStore store(f.data());
    EXPECT_THROW((void)store.remove(loadedRow(store, "0001")), DbError);
    // Member and enrolments must both survive, so their removal cannot be final until the
    // receivables are dealt with as well.
    EXPECT_EQ(count(f, kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("1"));
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("1"));
}

TEST(MemberStore, StatusRefreshReachesEveryEnrolmentOfAnExistingMember)
{
    TestFolder f;
    addMember(f, "0001", "ANA", "BLOQUEADO");
    addMember(f, "0002", "BIA", "ATIVO");
    addEnrolment(f, "0001", "ATIVO");
    addEnrolment(f, "0001", "ATIVO");
    // Differs the other way round, from DESISTENTE to ATIVO: the refresh copies whatever the
    // member has and is not limited to blocking.
    addEnrolment(f, "0002", "DESISTENTE");
    addEnrolment(f, "0003", "ATIVO");  // a deleted member
    // The member file is the source and the enrolments follow: m1 of each row takes the status of
    // the member whose code is in NUMERO.
    MemberStore(f.data()).refreshEnrolmentStatuses();
    // Code 0003 has no member to copy from and keeps its ATIVO; a refresh that wrote the missing
    // status would have emptied it.
    EXPECT_EQ(count(f, kEnrolmentsFile, "SELECT group_concat(NUMERO || '=' || m1, ' ') FROM (SELECT * FROM MOALU ORDER BY rowid)"),
              QStringLiteral("0001=BLOQUEADO 0001=BLOQUEADO 0002=ATIVO 0003=ATIVO"));
}

TEST(MemberStore, LookUpsCompareWholeValuesAsData)
{
    TestFolder f;
    // Shares the name and the phone number with the next member, so the look-ups by phone and by
    // name have to choose, and take the first.
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m11, m19, m21) VALUES ('0001', 'ANA', '12345678909', '(11)555', 'ABC')"));
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m19, m21) VALUES ('0002', 'ANA', '(11)555', 'O''B')"));
    const MemberStore store(f.data());
    // The key, the value sought and the code expected, null for no match. The whole value has to
    // agree: "2" does not find 0002 and "AN" does not find ANA. Names and passwords ignore letter
    // case. Quotes are ordinary characters of the value, so "O'B" finds its member and a value
    // that looks like SQL finds nobody.
    const std::tuple<MemberKey, const char*, const char*> cases[] = {
        {MemberKey::Code, "0002", "0002"},       {MemberKey::Code, "2", nullptr},
        {MemberKey::Name, "ana", "0001"},        {MemberKey::Name, "AN", nullptr},
        {MemberKey::Cpf, "12345678909", "0001"}, {MemberKey::Phone, "(11)555", "0001"},
        {MemberKey::Password, "abc", "0001"},    {MemberKey::Password, "O'B", "0002"},
        {MemberKey::Password, "", nullptr},      {MemberKey::Code, "' OR '1'='1", nullptr},
    };
    for (const auto& [key, value, code] : cases) {
        const std::optional<Member> m = store.find(key, QString::fromUtf8(value));
        // For a null code the member must be absent, and the loop goes on before the code is
        // compared.
        if (!code) {
            EXPECT_FALSE(m) << value;
            continue;
        }
        ASSERT_TRUE(m) << value;
        EXPECT_EQ(m->code, QString::fromLatin1(code)) << value;
    }
}

TEST(MemberStore, TotalsNamesAndSingleFieldChanges)
{
    TestFolder f;
    addMember(f, "0001", "ZÉ", "ATIVO");
    // Blocked and first of the two named ANA, so the change by name further down has a row to pick
    // and another to leave alone.
    addMember(f, "0002", "ANA", "BLOQUEADO");
    addMember(f, "0003", "ANA", "ATIVO");
    const MemberStore store(f.data());
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(store.activeCount(), 2);
    // ANA is listed once though two members have the name, and the names come sorted, not in order
    // of code.
    EXPECT_EQ(memberNamesFrom(f.data(), QString(), kNamesListed), (QStringList{QStringLiteral("ANA"), QStringLiteral("ZÉ")}));

    {
        // A receipt of a blocked member's fee sets the first of her name active again.
        UnitOfWork work(f.data(), QStringList{kMembersFile});
        // Both 0002 and 0003 answer to "ana"; the first by code is the blocked one, and the total
        // of active members rises from 2 to 3.
        reactivateFirstNamed(work, QStringLiteral("ana"));
        work.commit();
    }
    EXPECT_EQ(store.findByCode(QStringLiteral("0002"))->statusWord(), QStringLiteral("ATIVO"));
    EXPECT_EQ(store.activeCount(), 3);
    EXPECT_TRUE(store.setCardValidity(QStringLiteral("0001"), QStringLiteral("12/2026")));
    // The result tells whether a member was found: "12" is not a stored code, and a short code is
    // not matched with a longer one.
    EXPECT_FALSE(store.setCardValidity(QStringLiteral("12"), QStringLiteral("12/2026")));
    EXPECT_EQ(store.findByCode(QStringLiteral("0001"))->cardValidity, QStringLiteral("12/2026"));
}

namespace {

// The member's save and its deletion each write several files: whichever is
// damaged or held by another program is the one the message names.
TEST(MemberStore, AFailingFileIsNamedWhicheverFileOfTheSaveItIs)
{
    struct Case {
        const char* name;
        // The files the operation writes; the helper is given this list to damage or hold them.
        QList<kv::test::FileOfOperation> files;
        std::function<void(const MemberStore&)> write;
    };
    // The save concerns two files and the deletion a third as well, the receivables, so the latter
    // needs a longer list.
    const QList<Case> cases{
        {"save", {{kMembersFile}, {kEnrolmentsFile}},
         [](const MemberStore& s) {
             (void)s.save(member("0001", "ANA"), MemberRows(), {enrolment("MUSCULAÇÃO", "0001", 12000)}, kToday);
         }},
        {"delete", {{kMembersFile}, {kEnrolmentsFile}, {ReceivablesLedger::fileName()}},
         [](const MemberStore& s) { (void)s.remove(loadedRow(s, "0001")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        // Member, enrolment and receivable share code or name, so the deletion has something to
        // remove in each of its three files.
        addMember(f, "0001", "ANA");
        addEnrolment(f, "0001", "ATIVO");
        addReceivable(f, "ANA");
        const MemberStore store(f.data());
        // The operation is handed over as a function returning text, so the helper can run it
        // under a fault and look for the file's name in the result.
        kv::test::expectEachFaultNamesItsFile(f, c.files, [&] {
            try {
                c.write(store);
                // Returned when no error was raised: a text that names no file, so an operation
                // that goes through in spite of the fault does not pass as a proper message.
                return QStringLiteral("written");
            } catch (const DbError& e) {
                return e.message();
            }
        });
    }
}

}  // namespace
