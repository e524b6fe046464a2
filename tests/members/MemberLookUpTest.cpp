/*
 * Drives the member window through its boxes and buttons as a user would, on data files in a test
 * folder. Leaving the code or name box, or clicking a search button, looks a member up; the tests
 * then read the boxes, grid, picture and messages. They pin what each way of searching replaces,
 * what it leaves alone and what a later save writes. The last tests damage, lock or remove a file,
 * or store an unreadable value, and check what remains. Rows are added before the window opens,
 * because opening already reads the files.
 */
#include "MemberWindowFixture.h"
#include "widgets/FieldBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <functional>

#include "support/FileFaults.h"
#include "widgets/EntryFields.h"

using namespace kv;
using namespace kv::members;
using kv::test::Aluno;

namespace {

// Street and class are built from the code, as RUA 0007 and MOD 0007, so a test can tell whose
// data a box shows. The stored age is 40 whatever the birth date, which makes a computed age stand
// out. The code is bound three times, and the eight values must follow the order of the question
// marks.
void addFull(Aluno& a, const char* code, const char* name, const char* cpf = "", const char* phone = "",
             const char* photo = "", const char* birth = "")
{
    a.folder.exec(kMembersFile,
                  QStringLiteral("INSERT INTO alu (m1, m2, m11, m19, m29, m3, m8, m13, m14, P1, PLANO, FPLANO, mm1, mm2) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '40', 'ATIVO', 'RUA ' || ?, 'MOD ' || ?, 'ANUAL', '01/01/2027', '1', '0')"),
                  {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(cpf), QString::fromUtf8(phone),
                   QString::fromUtf8(photo), QString::fromUtf8(birth), QString::fromUtf8(code), QString::fromUtf8(code)});
}

// The value is stored with four decimals, while the grid shows cents. The code is not checked
// against the members, so a test can store rows for a code nobody has.
void addEnrolment(Aluno& a, const char* code, const char* modality)
{
    a.folder.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, P1, P5, mm1) VALUES (?, ?, '106,9893', '1')"),
                  {QString::fromUtf8(code), QString::fromUtf8(modality)});
}

// Row 0 holds the captions, so reading starts at 1, and a grid without data rows gives an empty
// list.
QStringList gridModalities(MemberWindow* w)
{
    QStringList out;
    for (int r = 1; r < w->enrolmentGrid()->rows(); ++r) out << w->enrolmentGrid()->textMatrix(r, 0);
    return out;
}

// False means either that no label has this name or that the label has no picture.
bool hasPicture(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l && !l->pixmap().isNull();
}

// The content is BMP whatever the name says, and the folder is made first because saving an image
// does not create it. ASSERT_TRUE can stand here because the function returns void; when it fails
// it leaves this helper, not the calling test.
void savePhoto(const Aluno& a, const QString& relative)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QDir(a.folder.path()).mkpath(QFileInfo(a.folder.file(relative)).path());
    ASSERT_TRUE(image.save(a.folder.file(relative), "BMP"));
}

}  // namespace

TEST(MemberLookUp, ByCodeFormatsTheCodeAndLoadsMemberAndEnrolments)
{
    Aluno a;
    addFull(a, "0007", "SETE", "", "", "", "15/06/2000");
    addEnrolment(a, "0007", "NATAÇÃO");
    // Belongs to a code without member: it must not appear beside the row of 0007, and is looked
    // up by itself further down.
    addEnrolment(a, "0500", "ÓRFÃ");
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    a.typeAndLeave(w, "M1", QStringLiteral("7"));
    // The member is stored under 0007, so the typed 7 has to be padded to four digits for the
    // search to find her.
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0007"));
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("SETE"));
    EXPECT_EQ(a.text(w, "M14"), QStringLiteral("RUA 0007"));
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("MOD 0007"));
    EXPECT_EQ(a.text(w, "PL"), QStringLiteral("ANUAL"));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("01/01/2027"));
    // The row has mm1 as 1 and mm2 as 0, so the first month alone is ticked.
    EXPECT_EQ(a.months(w), QStringList{QStringLiteral("Janeiro")});
    // The age is worked out from 15/06/2000 against the test's day, 10/03/2026, and takes the
    // place of the stored 40.
    EXPECT_EQ(a.text(w, "M8"), QStringLiteral("25"));
    EXPECT_EQ(gridModalities(w), QStringList{QStringLiteral("NATAÇÃO")});
    // Column 4 is the monthly value, rounded from the stored 106,9893.
    EXPECT_EQ(w->enrolmentGrid()->textMatrix(1, 4), QStringLiteral("106,99"));
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    // A code without member: the boxes stay, the grid shows that code's stored rows.
    a.typeAndLeave(w, "M1", QStringLiteral("0500"));
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("SETE"));
    EXPECT_EQ(gridModalities(w), QStringList{QStringLiteral("ÓRFÃ")});
    EXPECT_TRUE(a.prompt.shown().isEmpty());
}

TEST(MemberLookUp, LeavingTheCodeAgainDropsUnsavedEdits)
{
    Aluno a;
    addFull(a, "0001", "ANA");
    addEnrolment(a, "0001", "NATAÇÃO");
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    a.set(w, "M14", QStringLiteral("OUTRA RUA"));
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "10");
    // Proves that the launched line reached the grid; without it the last check could pass on a
    // grid that had not changed.
    ASSERT_EQ(w->enrolmentGrid()->dataRows(), 2);
    w->tabs()->setCurrentIndex(1);
    // The code is the one already shown, yet leaving the box reads the member from the file again,
    // so the typed street and the launched line both go.
    a.typeAndLeave(w, "M1", QStringLiteral("0001"));
    EXPECT_EQ(a.text(w, "M14"), QStringLiteral("RUA 0001"));
    EXPECT_EQ(gridModalities(w), QStringList{QStringLiteral("NATAÇÃO")});
}

TEST(MemberLookUp, ByNameShowsTheStoredNameAndDropsApostrophes)
{
    Aluno a;
    addFull(a, "0003", "MARIA SOUZA");
    MemberWindow* w = a.open();
    a.typeAndLeave(w, "M2", QStringLiteral("maria souza"));
    // The search ignores case, and the stored spelling then replaces the typed one.
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0003"));
    a.set(w, "M14", QStringLiteral("EDITADA"));
    // The look-up made 0003 the current member, so the save updates her row. The count below stays
    // at 1, which rules out a second record.
    w->save();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("1"));
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m14 FROM alu"), QStringLiteral("EDITADA"));

    // No member has this name, so the apostrophe is dropped and the rest stays: the code is still
    // 0003 and no message comes up.
    a.typeAndLeave(w, "M2", QStringLiteral("D'ANGELO"));
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("DANGELO"));
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0003"));
    EXPECT_TRUE(a.prompt.texts().size() == 1);  // the save's only
}

TEST(MemberLookUp, ByCpfAndPhoneKeepTheEntryLineAndEmptyThePhoto)
{
    Aluno a;
    addFull(a, "0001", "ANA", "", "", "ana.jpg");
    addFull(a, "0002", "BIA", "12345678909", "(11)5555", "");
    savePhoto(a, QStringLiteral("fotos/ana.jpg"));
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    EXPECT_TRUE(hasPicture(w, "img"));
    w->tabs()->setCurrentIndex(0);
    a.child(w, "M11")->setFocus();  // the name box is left first: its look-up runs then
    a.set(w, "M11", QStringLiteral("12345678909"));
    // The box adds the mask's signs to the digits. BIA is stored without them and the button below
    // still finds her.
    EXPECT_EQ(a.text(w, "M11"), QStringLiteral("123.456.789-09"));
    a.click(w, "Command9");
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("BIA"));
    // The entry line keeps the class of the member shown before; BIA's own would read MOD 0002.
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("MOD 0001"));
    // BIA has no photo name. A look-up by code would leave ANA's picture up, as PhotoRule shows,
    // but this search empties it.
    EXPECT_FALSE(hasPicture(w, "img"));

    // An empty phone starts no search, even though ANA is stored with an empty one.
    a.set(w, "M19", QString());
    // The X is an unsaved edit that loading a member would overwrite, so finding it again after
    // each click shows that nothing was loaded.
    a.set(w, "M2", QStringLiteral("X"));
    a.click(w, "Command10");
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("X"));
    // The phone of the member on screen keeps her, with what was typed.
    a.set(w, "M19", QStringLiteral("(11)5555"));
    a.click(w, "Command10");
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("X"));
    // Another member's phone shows that member.
    w->tabs()->setCurrentIndex(1);
    // ANA must be on screen again, because BIA's phone changes nothing while BIA is the current
    // member.
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    w->tabs()->setCurrentIndex(0);
    a.set(w, "M19", QStringLiteral("(11)5555"));
    a.click(w, "Command10");
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("BIA"));
}

TEST(MemberLookUp, PhotoRule)
{
    Aluno a;
    // The three members cover a photo name without a file, no photo name, and a name whose file
    // exists.
    addFull(a, "0001", "ANA", "111", "", "missing.jpg");
    addFull(a, "0002", "BIA", "222", "", "");
    addFull(a, "0003", "CAIO", "333", "", "x.jpg");
    savePhoto(a, QStringLiteral("Fotos/x.jpg"));
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    a.typeAndLeave(w, "M1", QStringLiteral("3"));
    EXPECT_TRUE(hasPicture(w, "img"));  // bitmap data under a ".jpg" name, folder "Fotos"
    a.typeAndLeave(w, "M1", QStringLiteral("2"));
    EXPECT_TRUE(hasPicture(w, "img"));  // no photo name: the picture stays
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    EXPECT_FALSE(hasPicture(w, "img"));  // a missing file
    // Puts a picture up again before the search by CPF; otherwise the last check would find the
    // label already empty.
    a.typeAndLeave(w, "M1", QStringLiteral("3"));
    w->tabs()->setCurrentIndex(0);
    a.child(w, "M11")->setFocus();
    a.set(w, "M11", QStringLiteral("222"));
    a.click(w, "Command9");
    EXPECT_EQ(a.text(w, "M2"), QStringLiteral("BIA"));
    EXPECT_FALSE(hasPicture(w, "img"));
}

TEST(MemberLookUp, BirthAndOtherDatesWhenLeft)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M8", QStringLiteral("40"));
    // An impossible or empty birth date is cleared and leaves the age at 40, while a real one sets
    // it to 25. The order matters: the case that changes the age has to follow the two that expect
    // it untouched.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"M3", "31022001", "", "40"}, {"M3", "", "", "40"}, {"M3", "15062000", "15/06/2000", "25"},
    };
    for (const auto& [box, typed, shown, age] : cases) {
        a.typeAndLeave(w, box, QString::fromLatin1(typed));
        // value() holds the digits without the slashes, so these are taken out of the expected
        // text.
        EXPECT_EQ(a.child<MaskEdBox>(w, box)->value(), QString::fromLatin1(shown).remove(QLatin1Char('/'))) << typed;
        EXPECT_EQ(a.text(w, "M8"), QString::fromLatin1(age)) << typed;
    }
    w->tabs()->setCurrentIndex(1);
    // M5 ends up empty for a day that does not exist, as 2023 has no 29 February. M4 falls back on
    // the current day instead, for an empty entry and for the incomplete 1203.
    const std::tuple<const char*, const char*, const char*> others[] = {
        {"M5", "29022023", ""}, {"M5", "29022024", "29022024"}, {"M4", "", "10032026"}, {"M4", "1203", "10032026"}};
    for (const auto& [box, typed, digits] : others) {
        a.typeAndLeave(w, box, QString::fromLatin1(typed));
        EXPECT_EQ(a.child<MaskEdBox>(w, box)->value(), QString::fromLatin1(digits)) << box << typed;
    }
    EXPECT_TRUE(a.prompt.shown().isEmpty());
}

TEST(MemberLookUp, CodeBoxTakesDigitsOnlyAndListsCompleteOnlyWhereTheyShould)
{
    Aluno a;
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    auto* code = a.child<QLineEdit>(w, "M1");
    code->setFocus();
    code->clear();
    // Keys are filtered one by one, so the two digits survive while the letter, the space and the
    // sign between them are dropped.
    QTest::keyClicks(code, "1a -2");
    EXPECT_EQ(code->text(), QStringLiteral("12"));
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("1"));
    code->clear();
    // insert() offers its text as a whole, so one wrong character refuses all of it and the box
    // stays empty.
    code->insert(QStringLiteral("12x"));
    EXPECT_EQ(code->text(), QString());
    // Typing does not stop at the four digits that codes are padded to.
    QTest::keyClicks(code, "123456");
    EXPECT_EQ(code->text(), QStringLiteral("123456"));
    QTest::keyClick(code, Qt::Key_Return);
    // Lets pending events run, so that a change of focus set off by the Enter key has happened
    // before it is checked.
    QApplication::processEvents();
    EXPECT_FALSE(code->hasFocus());

    w->tabs()->setCurrentIndex(0);
    auto* sex = a.child<QComboBox>(w, "M6");
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_F);
    EXPECT_EQ(sex->currentText(), QStringLiteral("FEMININO"));
    // The completed part stays selected, so the next key typed replaces it instead of being added
    // at the end.
    EXPECT_EQ(sex->lineEdit()->selectedText(), QStringLiteral("EMININO"));
    // These lists do not complete: the s stays alone and in lower case. Each box is emptied first,
    // so that text it already had cannot mix with the key.
    for (const char* name : {"M7", "M13", "M9", "M17"}) {
        auto* box = a.child<QComboBox>(w, name);
        box->setFocus();
        box->setEditText(QString());
        QTest::keyClick(box, Qt::Key_S);
        EXPECT_EQ(box->currentText(), QStringLiteral("s")) << name;
    }
    auto* status = a.child<QComboBox>(w, "M13");
    status->setEditText(QStringLiteral("ATIVO"));
    // Focus goes to another box and back so that the list receives it anew. Coming back must not
    // select the text, and the background has one colour with focus and another once the box is
    // left.
    a.child(w, "M7")->setFocus();
    status->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(status->lineEdit()->selectedText().isEmpty());
    EXPECT_EQ(status->lineEdit()->palette().color(QPalette::Base), kv::vbColor(0x00C0FFFF));
    a.child(w, "M7")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(status->lineEdit()->palette().color(QPalette::Base), kv::vbColor(0x00FFFFFF));

    // The CPF box selects as many characters as digits were typed.
    auto* cpf = a.child<MaskEdBox>(w, "M11");
    // The value is set before the focus, because the selection is made as the box receives it.
    cpf->setValue(QStringLiteral("1234"));
    cpf->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cpf->selectedText().size(), 4);

    // Enter on the last field of the first page brings the second page forward.
    auto* rg = a.child<QLineEdit>(w, "M12");
    rg->setFocus();
    QTest::keyClick(rg, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
    EXPECT_TRUE(a.child(w, "M4")->hasFocus());
}

TEST(MemberLookUp, HowDidYouHearListAndPasswordFinder)
{
    Aluno a;
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m21, m14) VALUES ('0001', 'ANA', 'ABC', 'RUA')"));
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(1);
    auto* heard = a.child<QComboBox>(w, "M9");
    // The answer is queued before the click, since the click brings up the prompt that takes it.
    a.prompt.type(QStringLiteral("academia vizinha"));
    a.click(w, "Command3");
    ASSERT_FALSE(a.prompt.shown().isEmpty());
    EXPECT_EQ(a.prompt.shown().first().text, QStringLiteral("Digite a nova função e clique no botão OK "));
    EXPECT_EQ(a.prompt.shown().first().caption, QStringLiteral("Cadastro"));
    EXPECT_EQ(a.prompt.shown().size(), 1);
    // findText compares case by default, so this shows that the typed text was turned into
    // capitals. The new entry goes to the top of the list.
    EXPECT_GE(heard->findText(QStringLiteral("ACADEMIA VIZINHA")), 0);
    EXPECT_EQ(heard->itemText(0), QStringLiteral("ACADEMIA VIZINHA"));

    a.set(w, "M2", QStringLiteral("OUTRO"));
    // The name stays OUTRO for an empty text, for one nobody has and for one with an apostrophe,
    // which must not upset the search. "abc" finds the stored ABC, so case is ignored. That case
    // comes last because it changes the name the others expect.
    const std::pair<const char*, const char*> passwords[] = {{"", "OUTRO"}, {"XYZ", "OUTRO"}, {"O'B", "OUTRO"}, {"abc", "ANA"}};
    for (const auto& [password, name] : passwords) {
        a.set(w, "M21", QString::fromUtf8(password));
        a.click(w, "Command6");
        EXPECT_EQ(a.text(w, "M2"), QString::fromLatin1(name)) << password;
    }
    // The finder shows the name without loading the member: her street is stored as RUA, yet its
    // box stays empty.
    EXPECT_EQ(a.text(w, "M14"), QString());
}

// A name typed and left for the menu or for a toolbar button is the name of
// the member on screen: the command acts on her, never on a namesake the
// look-up would have loaded.
TEST(MemberLookUp, ANameLeftForTheMenuOrAToolbarButtonIsSavedAsTyped)
{
    // The label names the failing case in the trace, and the function runs the command, so both
    // ways go through the same checks.
    struct Case {
        const char* way;
        std::function<void(kv::test::Aluno&, MemberWindow*)> save;
    };
    const Case cases[] = {
        {"menu", [](kv::test::Aluno&, MemberWindow* w) { w->findChild<QAction*>(QStringLiteral("mnuConfirma"))->trigger(); }},
        {"button", [](kv::test::Aluno& a, MemberWindow* w) {
             QTest::mouseClick(a.child<QToolButton>(w, "SSCommand1"), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Each case needs its own folder and window, because a save adds a member and the next
        // free code would no longer be 0006.
        Aluno a;
        addFull(a, "0005", "ANA");
        MemberWindow* w = a.open();
        auto* name = a.child<QComboBox>(w, "M2");
        name->setFocus();
        // The test does not leave the name box itself, so the typed name is still being edited
        // when the command starts.
        kv::test::typeOver(name, QStringLiteral("ana"));
        c.save(a, w);
        // The name is stored in capitals under a new code, one above the 0005 already there, and
        // the namesake's row remains beside it.
        EXPECT_EQ(a.stored(kMembersFile, "SELECT group_concat(m1 || ' ' || m2, '|') FROM alu"),
                  QStringLiteral("0005 ANA|0006 ANA"));
        EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0006"));
    }
}

TEST(MemberLookUp, AMissingMemberFileIsShownByCodeAndByName)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M14", QStringLiteral("RUA"));
    // The file is removed once the window is open, because opening reads it and would fail before
    // a look-up could be tried.
    QFile::remove(a.folder.file(kMembersFile));
    w->tabs()->setCurrentIndex(1);
    a.typeAndLeave(w, "M1", QStringLiteral("0001"));
    EXPECT_TRUE(a.prompt.lastText().startsWith(QStringLiteral("O arquivo de dados ALU.Mdb não foi encontrado")))
        << a.prompt.lastText().toStdString();
    EXPECT_EQ(a.text(w, "M14"), QStringLiteral("RUA"));
    // Drops the message of the search by code, so that the single message counted below belongs to
    // the search by name.
    a.prompt.clear();
    w->tabs()->setCurrentIndex(0);
    a.pasteAndLeave(w, "M2", QStringLiteral("ANA"));
    ASSERT_EQ(a.prompt.shown().size(), 1);
    EXPECT_TRUE(a.prompt.lastText().startsWith(QStringLiteral("O arquivo de dados ALU.Mdb não foi encontrado")))
        << a.prompt.lastText().toStdString();
    EXPECT_EQ(a.text(w, "M14"), QStringLiteral("RUA"));
}

// By name as by code: a member file damaged or held by another program is
// told, naming it, and the boxes keep what they showed.
TEST(MemberLookUp, AMemberFileThatCannotBeReadIsToldByName)
{
    using kv::test::FileFault;
    for (const FileFault fault : kv::test::readFaults()) {
        SCOPED_TRACE(kv::test::nameOf(fault));
        Aluno a;
        addFull(a, "0005", "ANA");
        MemberWindow* w = a.open();
        a.set(w, "M14", QStringLiteral("RUA"));
        // Taken after the window has opened, so a difference found later could not come from the
        // opening.
        const QByteArray before = test::bytesOf(a.folder.file(kMembersFile));
        {
            // The fault lasts for this block and is lifted at its end. The file can then be read
            // again and must hold the same bytes as before.
            kv::test::FaultOnFile on(a.folder, kMembersFile, fault);
            a.pasteAndLeave(w, "M2", QStringLiteral("ANA"));
        }
        ASSERT_EQ(a.prompt.shown().size(), 1);
        // The two faults have different messages, and the comparison covers the start of the text,
        // up to the part that names the file and its state.
        EXPECT_TRUE(a.prompt.lastText().startsWith(fault == FileFault::Damaged ? QStringLiteral("O arquivo ALU.Mdb está danificado")
                                                                               : QStringLiteral("O arquivo ALU.Mdb está em uso")))
            << a.prompt.lastText().toStdString();
        EXPECT_EQ(a.text(w, "M14"), QStringLiteral("RUA"));
        EXPECT_EQ(test::bytesOf(a.folder.file(kMembersFile)), before);
    }
}

// The window reads the members, their classes and the attendance as it
// opens: a file that cannot be read is told once and the window stays shut.
TEST(MemberWindowOpening, ADataFileThatCannotBeReadKeepsTheWindowShut)
{
    using kv::test::FileFault;
    // The last case damages the class file while the member file is whole, so a fault in either
    // has to stop the opening.
    const struct {
        const char* file;
        FileFault fault;
        const char* told;
    } cases[] = {{"ALU.Mdb", FileFault::Damaged, "O arquivo ALU.Mdb está danificado"},
                 {"ALU.Mdb", FileFault::Locked, "O arquivo ALU.Mdb está em uso"},
                 {"MODA.Mdb", FileFault::Damaged, "O arquivo MODA.Mdb está danificado"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        Aluno a;
        {
            kv::test::FaultOnFile on(a.folder, QString::fromLatin1(c.file), c.fault);
            // A failed opening gives a null pointer, and the window must not stay registered under
            // its name afterwards.
            EXPECT_EQ(a.windows.open(QStringLiteral("ALUNO"), OpenMode::Modeless), nullptr);
        }
        EXPECT_EQ(a.windows.find(QStringLiteral("ALUNO")), nullptr);
        ASSERT_EQ(a.prompt.shown().size(), 1);
        EXPECT_TRUE(a.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << a.prompt.lastText().toStdString();
        // A window could be left on screen without being registered, so the top-level widgets are
        // searched by object name as well.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top->objectName() == QLatin1String("ALUNO"));
    }
}

// An enrolment whose monthly value is no amount is shown as stored, marked,
// with no message in the way; the grid never keeps the member shown before,
// and a save is refused, naming it, rather than writing it as a zero.
TEST(MemberLookUp, AnEnrolmentValueThatIsNoAmountIsShownMarkedNeverFromAnotherMemberNorOverwritten)
{
    Aluno a;
    addFull(a, "0001", "UM", "", "", "", "15/06/2000");
    addEnrolment(a, "0001", "NATAÇÃO");
    addFull(a, "0002", "DOIS", "", "", "", "15/06/2000");
    // Written directly because addEnrolment stores a valid amount for each row.
    a.folder.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, P1, P5, mm1) VALUES ('0002', 'MUSCULAÇÃO', 'abc', '1')"));
    MemberWindow* w = a.open();
    // Puts a row of another member in the grid first. If loading the next member stopped at the
    // bad value, this row would still be there and the check below would show it.
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    EXPECT_EQ(gridModalities(w), QStringList{QStringLiteral("NATAÇÃO")});

    a.prompt.clear();
    a.typeAndLeave(w, "M1", QStringLiteral("2"));
    EXPECT_TRUE(a.prompt.shown().isEmpty()) << a.prompt.lastText().toStdString();
    EXPECT_EQ(gridModalities(w), QStringList{QStringLiteral("MUSCULAÇÃO")});
    FlexGrid* g = w->enrolmentGrid();
    // The first data row follows the fixed ones. Its value cell keeps the stored text, and the
    // colour marks it as unusable.
    EXPECT_EQ(g->textMatrix(g->fixedRows(), 4), QStringLiteral("abc"));
    EXPECT_EQ(g->cellBackColor(g->fixedRows(), 4), missingColour());

    a.prompt.clear();
    // The save is refused as a whole: the message names the member, the class and the text found,
    // and the rows of both members are read back unchanged.
    w->save();
    EXPECT_TRUE(a.prompt.lastText().startsWith(
        QStringLiteral("O valor da mensalidade de DOIS em MUSCULAÇÃO (\"abc\") não é um valor válido. Nada foi gravado.")))
        << a.prompt.lastText().toStdString();
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT group_concat(P1 || '=' || P5) FROM MOALU WHERE NUMERO = '0002'"),
              QStringLiteral("MUSCULAÇÃO=abc"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT group_concat(P1) FROM MOALU WHERE NUMERO = '0001'"), QStringLiteral("NATAÇÃO"));
}
