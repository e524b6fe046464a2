/*
 * Checks the rules applied around the saving of a member: which name a photo gets, what an empty
 * plan end becomes, which conditions stop a save, and how the line typed for an enrolment turns
 * into one. The photo and save checks read a TestFolder filled with plain SQL, while the EntryLine
 * tests work in memory. Rows loaded through MemberStore stand for a stored member and an empty
 * MemberRows for a new one, a difference on which several results depend.
 */
#include "data/Database.h"
#include "members/EnrolmentRules.h"
#include "members/MemberSaveChecks.h"
#include "members/MemberStore.h"
#include "members/PhotoNames.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

namespace {

// Given to the checks through FixedClock, so a plan end expected to be "today" does not depend on
// the day the tests run.
const QDate kToday(2026, 3, 10);

// The plan end goes into FPLANO as raw text, which lets a test store something that is no day,
// such as "31/02/2026".
void addMember(const TestFolder& f, const char* code, const char* name, const char* photo, const char* planEnd = "")
{
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13, m29, FPLANO) VALUES (?, ?, 'ATIVO', ?, ?)"),
           {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(photo), QString::fromUtf8(planEnd)});
}

// Returns a value, so it cannot use the ASSERT macros, which need a void function. A missing
// member is reported and the test goes on with an empty row, the one that stands for a new member.
MemberRows loaded(const TestFolder& f, const char* code)
{
    const std::optional<LoadedMember> m = MemberStore(f.data()).load(MemberKey::Code, QString::fromLatin1(code));
    EXPECT_TRUE(m) << code;
    return m ? m->row : MemberRows();
}

// It is the filled optional that marks the value as unread, even when the stored text is empty;
// value itself keeps its default and means nothing here.
Enrolment unreadValue(const char* modality, const char* stored)
{
    Enrolment e;
    e.modality = QString::fromUtf8(modality);
    e.unreadValue = QString::fromUtf8(stored);
    return e;
}

// Member 0001 keeps her photo as "0005.jpg", 0002 as "FOTO.PNG"; the photo
// folder holds "0005_2.jpg", a photo no member names (another window's new
// member, not saved yet).
struct PhotoFolder {
    PhotoFolder()
    {
        addMember(f, "0001", "ANA", "0005.jpg");
        addMember(f, "0002", "BIA", "FOTO.PNG");
        QDir(f.path()).mkpath(QStringLiteral("fotos"));
        QFile file(f.file(QStringLiteral("fotos/0005_2.jpg")));
        // Opening for writing is enough to create the file. It stays empty, as the tests ask about
        // its name and not its content.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Must stay declared before names: members are initialized in the order of declaration, and
    // names is built from the data of this folder.
    TestFolder f;
    // Built before the constructor body adds the members and the file, so the answers expected
    // below require it to look at them when asked, not when constructed.
    PhotoNames names{f.data()};
};

}  // namespace

TEST(PhotoNames, TheCamerasPictureNeverTakesAnotherMembersPhoto)
{
    PhotoFolder p;
    struct Case {
        const char* code;
        const char* own;  // the name the window gave this member's photo before
        // True for a member already in the file, false for one still being entered.
        bool stored;
        const char* name;
    };
    // For a new "0005", "0005.jpg" is ANA's and "0005_2.jpg" lies in the folder, so the first free
    // name is "0005_3.jpg". With that second file named as the window's own, it is used again, and
    // the ending comes back as ".jpg" although ".JPG" was passed. A stored member gets the plain
    // name of her code without a search: ANA receives "0001.jpg" even though her record says
    // "0005.jpg".
    const Case cases[] = {
        // A new member's code: past the names of other members and the files of the folder.
        {"0005", "", false, "0005_3.jpg"},
        {"0009", "", false, "0009.jpg"},
        // The window's own photo is replaced, in whatever letter case it was named.
        {"0005", "0005_2.JPG", false, "0005_2.jpg"},
        // A stored member's photo is her code's, whoever else has it.
        {"0005", "", true, "0005.jpg"},
        {"0001", "", true, "0001.jpg"},
    };
    for (const Case& c : cases) {
        const PhotoNames::Choice chosen = p.names.forCamera(QString::fromLatin1(c.code), QString::fromLatin1(c.own), c.stored);
        EXPECT_EQ(chosen.name, QString::fromLatin1(c.name)) << c.code << " " << c.own << " " << c.stored;
        EXPECT_TRUE(chosen.refusal.isEmpty()) << c.code;
    }

    // A code that leads out of the photo folder names no file.
    for (const char* code : {"../0001", "a/b"}) {
        // Asked as a stored member, the case that otherwise takes the code straight into the name,
        // so the code has to be checked on that path too.
        const PhotoNames::Choice chosen = p.names.forCamera(QString::fromLatin1(code), {}, true);
        EXPECT_TRUE(chosen.name.isEmpty()) << code;
        EXPECT_TRUE(chosen.refusal.contains(QStringLiteral("O código do aluno"))) << chosen.refusal.toStdString();
    }
}

TEST(PhotoNames, AChosenFileKeepsItsNameUnlessAnotherMemberHasIt)
{
    // Only the last part of the path matters: the results carry no folder. BIA's "FOTO.PNG" blocks
    // "foto.png" for member 0003, who gets "foto_2.png", but not for BIA herself. The last case
    // yields "0005_2.jpg" although that file exists in the folder, where the camera's rule would
    // have moved on to the next number.
    PhotoFolder p;
    const struct {
        const char* path;
        const char* code;
        const char* name;
    } cases[] = {
        {"/home/ana/Imagens/praia.jpg", "0003", "praia.jpg"},
        {"/home/ana/Imagens/ foto.png ", "0003", "foto_2.png"},  // blanks cut, then another's name, case aside
        {"/home/ana/Imagens/foto.png", "0002", "foto.png"},      // her own photo again
        {"/home/ana/0005.jpg", "", "0005_2.jpg"},                // the folder's files are not asked about
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.names.forFile(QString::fromUtf8(c.path), QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.path;
}

TEST(MemberSaveChecks, AnEmptyPlanEndSavesTodayUnlessItStandsOverADayTheFileHoldsUnread)
{
    TestFolder f;
    const FixedClock clock(kToday);
    addMember(f, "0001", "ANA", "", "");
    addMember(f, "0002", "BIA", "", "05/01/2027");
    addMember(f, "0003", "CAIO", "", "31/02/2026");
    addMember(f, "0004", "DANI", "", "   ");
    const MemberSaveChecks checks(f.data(), clock);
    // No row behind it means a new member, who has no stored date that today could overwrite.
    EXPECT_EQ(checks.emptyPlanEnd(MemberRows()), kToday);
    // An empty text, a readable date and mere blanks all allow today: in none of them would the
    // save hide something that could not be read.
    for (const char* code : {"0001", "0002", "0004"}) EXPECT_EQ(checks.emptyPlanEnd(loaded(f, code)), kToday) << code;
    // "31/02/2026" is text but no day. The box shows empty though the file holds something, so no
    // date is offered in its place.
    EXPECT_EQ(checks.emptyPlanEnd(loaded(f, "0003")), std::nullopt);

    // The member file gone: told, never taken as a day to write.
    const MemberRows unread = loaded(f, "0003");
    ASSERT_TRUE(QFile::remove(f.file(kMembersFile)));
    // The row in memory is not enough to answer for a stored member: the check goes back to the
    // file and reports that it cannot.
    EXPECT_THROW((void)checks.emptyPlanEnd(unread), DbError);
    // A new member needs nothing from the file, so its absence changes nothing here.
    EXPECT_EQ(checks.emptyPlanEnd(MemberRows()), kToday);
}

TEST(MemberSaveChecks, ASaveStopsForNoNameAValueReadAsNoneOrEnrolmentsUnread)
{
    TestFolder f;
    const FixedClock clock(kToday);
    const MemberSaveChecks checks(f.data(), clock);
    Member ana;
    ana.code = QStringLiteral("0001");
    ana.name = QStringLiteral("ANA");
    Member nameless = ana;
    nameless.name.clear();
    // A sound enrolment, used to show that the check picks out the bad one beside it.
    Enrolment typed;
    typed.modality = QStringLiteral("NATAÇÃO");
    typed.value = Money::fromCents(9000);

    using Mend = SaveStop::Mend;
    struct Case {
        const char* what;
        // A reference to one of the two members above, which have to outlive the table.
        const Member& member;
        QList<Enrolment> enrolments;
        bool enrolmentsUnread;
        // What the person is sent to correct; empty when the save may go on.
        std::optional<Mend> mend;
        QStringList words;  // each in the message
    };
    // The order of the checks shows where several apply: the third case has no name, a blank value
    // and unread enrolments, and the name is told; the fifth has the last two, and the value is
    // told. Unread enrolments stop the save when nothing else does, since going on would replace
    // them with an incomplete list.
    const Case cases[] = {
        {"whole", ana, {typed}, false, std::nullopt, {}},
        {"no enrolments", ana, {}, false, std::nullopt, {}},
        {"no name first", nameless, {unreadValue("JUDÔ", "")}, true, Mend::Name, {QStringLiteral("O campo [Nome], não pode ficar em branco.")}},
        {"blank value", ana, {typed, unreadValue("JUDÔ", "")}, false, Mend::EnrolmentValue,
         {QStringLiteral("ANA"), QStringLiteral("JUDÔ"), QStringLiteral("está em branco"),
          QStringLiteral("Nada foi gravado."), QStringLiteral("\"03- Modalidades\"")}},
        {"value no amount, before the unread enrolments", ana, {unreadValue("JUDÔ", "abc")}, true, Mend::EnrolmentValue,
         {QStringLiteral("(\"abc\") não é um valor válido")}},
        {"enrolments unread", ana, {typed}, true, Mend::Reopen,
         {QStringLiteral("As matrículas deste aluno não puderam ser lidas: nada foi gravado")}},
    };
    for (const Case& c : cases) {
        const std::optional<SaveStop> stop = checks.stop(c.member, c.enrolments, c.enrolmentsUnread);
        // Compares presence first and ends the test on a mismatch, so stop and mend are both
        // filled or both empty when they are used below.
        ASSERT_EQ(stop.has_value(), c.mend.has_value()) << c.what;
        if (!stop) continue;
        EXPECT_EQ(stop->mend, *c.mend) << c.what;
        for (const QString& w : c.words) EXPECT_TRUE(stop->message.contains(w)) << c.what << ": " << stop->message.toStdString();
    }
}

TEST(EntryLine, LaunchingRefusesWhatCannotBeAnEnrolmentAndMakesTheRest)
{
    // A line that launches without complaint. The cases work on a copy and alter just what they
    // are about.
    EntryLine whole;
    whole.modality = QStringLiteral("NATAÇÃO");
    whole.classCode = QStringLiteral("0002");
    whole.dueDay = QStringLiteral("7");
    whole.firstDue = QDate(2026, 4, 7);
    whole.value = QStringLiteral("90,5");
    whole.teacher = QStringLiteral("RUI");
    whole.teacherValue = QStringLiteral("30");
    whole.plan = QStringLiteral("TRIMESTRAL");
    // Ticks every third month starting with the first, which the grid shows as 1|0|0 four times
    // over.
    whole.months = billingMonthsOf(whole.plan);

    using Stop = EntryLine::Launch::Stop;
    const QString tooLarge = QStringLiteral("99999999999999999,00");
    struct Case {
        const char* what;
        // Applied to the copy of the whole line before it is launched.
        std::function<void(EntryLine&)> change;
        Stop stop;
        bool told;
        const char* dueDay;  // the due day box afterwards; nullptr: left alone
        const char* cells;   // the line launched, as the grid shows it
    };
    // The missing plan is told before the value past the limit, as the second case has both. A due
    // day is brought to two digits, "7" to "07", and an empty one or "0" becomes "01". An empty
    // amount launches as 0,00, but one marked as unread stays blank in the grid until something is
    // typed over it.
    const Case cases[] = {
        {"whole", [](EntryLine&) {}, Stop::None, false, "07",
         "NATAÇÃO|0002|07|07/04/2026|90,50|RUI|30,00|TRIMESTRAL|1|0|0|1|0|0|1|0|0|1|0|0"},
        {"no plan, before anything", [&](EntryLine& l) { l.plan.clear(); l.value = tooLarge; }, Stop::NoPlan, true, nullptr, nullptr},
        {"value past the limit", [&](EntryLine& l) { l.value = tooLarge; }, Stop::ValueTooLarge, true, nullptr, nullptr},
        {"teacher's value past the limit", [&](EntryLine& l) { l.teacherValue = tooLarge; }, Stop::TeacherValueTooLarge, true, nullptr, nullptr},
        {"no modality: silent, the due day shown", [](EntryLine& l) { l.modality.clear(); l.dueDay = QStringLiteral("0"); }, Stop::NoModality, false, "01", nullptr},
        {"no due day, no values", [](EntryLine& l) { l.dueDay.clear(); l.value.clear(); l.teacherValue = QStringLiteral(","); }, Stop::None, false, "01",
         "NATAÇÃO|0002|01|07/04/2026|0,00|RUI|0,00|TRIMESTRAL|1|0|0|1|0|0|1|0|0|1|0|0"},
        {"a value read as none, not typed", [](EntryLine& l) { l.valueUnread = true; l.value = QStringLiteral(" "); }, Stop::None, false, "07",
         "NATAÇÃO|0002|07|07/04/2026||RUI|30,00|TRIMESTRAL|1|0|0|1|0|0|1|0|0|1|0|0"},
        {"a value read as none, typed over", [](EntryLine& l) { l.valueUnread = true; }, Stop::None, false, "07",
         "NATAÇÃO|0002|07|07/04/2026|90,50|RUI|30,00|TRIMESTRAL|1|0|0|1|0|0|1|0|0|1|0|0"},
    };
    for (const Case& c : cases) {
        EntryLine line = whole;
        c.change(line);
        const EntryLine::Launch l = line.launch();
        EXPECT_EQ(l.stop, c.stop) << c.what;
        EXPECT_EQ(!l.message.isEmpty(), c.told) << c.what;
        EXPECT_EQ(l.dueDay, c.dueDay ? std::optional<QString>(QString::fromLatin1(c.dueDay)) : std::nullopt) << c.what;
        // Refused lines have no cells to compare; what their enrolment contains is not part of the
        // rule.
        if (c.cells) {
            EXPECT_EQ(gridCells(l.enrolment).join(QLatin1Char('|')), QString::fromUtf8(c.cells)) << c.what;
            // The mark survives a launch just when the box is still blank: " " keeps it, "90,5"
            // removes it.
            EXPECT_EQ(l.enrolment.unreadValue.has_value(), line.valueUnread && line.value.trimmed().isEmpty()) << c.what;
        }
    }
    // The grid shows text, so the amount is also checked as a number: "90,5" is 90,50, that is
    // 9050 cents.
    EXPECT_EQ(whole.launch().enrolment.value, Money::fromCents(9050));
}

TEST(EntryLine, ARowTakenBackLaunchesAsItWas)
{
    Enrolment e;
    e.modality = QStringLiteral("JUDÔ");
    e.classCode = QStringLiteral("0003");
    e.dueDay = 5;
    e.firstDue = QDate(2026, 3, 5);
    e.value = Money::fromCents(12000);
    e.teacher = QStringLiteral("RUI");
    e.teacherValue = Money::fromCents(4000);
    e.plan = QStringLiteral("SEMESTRAL");
    e.months = billingMonthsOf(e.plan);
    Enrolment unread = e;
    // The amount of 120,00 is left in place on purpose: with the unread mark set, it must not find
    // its way into the box.
    unread.unreadValue = QStringLiteral("abc");
    for (const Enrolment& row : {e, unread}) {
        const EntryLine line = EntryLine::of(row);
        EXPECT_EQ(line.valueUnread, row.unreadValue.has_value());
        // The box is empty for an unread value, so neither 120,00 nor "abc" is offered as if it
        // were an amount.
        EXPECT_EQ(line.value, row.unreadValue ? QString() : QStringLiteral("120,00"));
        const EntryLine::Launch again = line.launch();
        ASSERT_EQ(again.stop, EntryLine::Launch::Stop::None);
        // Launched again untyped, a value read as none stays unknown, its stored text no more.
        Enrolment expected = row;
        // An empty QString inside the optional, not an empty optional: the value remains unread,
        // and only the text "abc" is lost.
        if (row.unreadValue) expected.unreadValue = QString();
        EXPECT_EQ(gridCells(again.enrolment), gridCells(expected));
        EXPECT_EQ(again.enrolment.unreadValue, expected.unreadValue);
    }
}
