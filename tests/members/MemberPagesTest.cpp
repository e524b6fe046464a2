/*
 * Drives the member window, the member list and the name search through their child widgets,
 * looked up by object name, and checks what the grids show, which question or message came up and
 * what the database files hold afterwards. A test first inserts its rows through the Aluno
 * fixture, then opens a window, so that the first reading already finds them. Clicks go through
 * press, which also waits for counts that arrive later, and the column and shownLines helpers turn
 * a grid into text to compare. Answers to questions are set before the action that asks. Windows
 * that close themselves are held by QPointer or looked up again, after the deferred deletions have
 * been sent.
 */
#include "common/ReceivablesLedger.h"
#include "MemberWindowFixture.h"
#include "members/MemberListWindow.h"
#include "common/Presences.h"
#include "support/SmallPages.h"
#include "widgets/BoundGrid.h"

#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

using namespace kv;
using namespace kv::members;
using kv::test::Aluno;

namespace {

// Clicks a child button and returns once the window has settled. The ASSERT macros leave only this
// helper, so after a failed lookup the calling test goes on with its next line.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    // The click may close and delete the window, as emptying the log does, so the wait below goes
    // through a QPointer and ends at once when the window is gone.
    QPointer<QWidget> window(w);
    b->click();
    QApplication::processEvents();
    // A count read aside is waited for, as a person waits for the number.
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window || !window->property("kvTotalsPending").toBool(); }, 5000)) << name;
}

// Reads from fixedRows on, because a FlexGrid counts its header among its rows: with one header
// row, the first member or fee is row 1.
QStringList column(FlexGrid* g, int c)
{
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, c);
    return out;
}

// A BoundGrid has no header among its rows, so the first record is row 0 here, unlike in the
// overload above.
QStringList column(BoundGrid* g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, c);
    return out;
}

// Five presences, three of them on 10/03/2026 by two different names. The tests rely on these
// numbers: today's list has three rows, today's count is 2 and ANA has three rows in all.
void addPresences(Aluno& a)
{
    a.folder.exec(presences::kFile, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES ('1', 'ANA', '2026-03-10', '08:00'), "
                                                 "('1', 'ANA', '2026-03-10', '18:00'), ('2', 'PEDRO', '2026-03-10', '09:00'), "
                                                 "('1', 'ANA', '2026-03-09', '08:00'), ('3', 'ANA PAULA', '2026-03-08', '07:00')"));
}

}  // namespace

TEST(MemberPages, FeeHistoryFullOpenAndDelete)
{
    Aluno a;
    // The amounts are stored as whole hundredths: 123450 shows as 1.234,50, 50 as ,50 without a
    // leading zero, and 100 as 1,00. Only 0000002 has a DP date, which sets it apart when the list
    // is narrowed below.
    a.folder.exec(ReceivablesLedger::fileName(), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4, A5, A6, A3, A1, DP) VALUES "
                                                   "('0000001', 'ANA', 'A', 123450, 'NATAÇÃO', 'MARÇO', '2026-03-05', NULL), "
                                                   "('0000002', 'ANA', 'F', 50, 'NATAÇÃO', 'FEVEREIRO', '2026-02-05', '2026-02-04'), "
                                                   "('0000003', 'ANA', 'A', 100, 'NATAÇÃO', 'ABRIL', '2026-04-05', NULL)"));
    MemberWindow* w = a.open();
    a.set(w, "M2", QStringLiteral("ANA"));
    w->tabs()->setCurrentIndex(3);
    press(w, "Command7");
    FlexGrid* g = w->historyGrid();
    EXPECT_EQ(column(g, 5), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000003")}));
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("1.234,50"), QStringLiteral(",50"), QStringLiteral("1,00")}));
    // Row 2 is the second fee because row 0 is the header. Its DP of 2026-02-04 shows with the day
    // first.
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("04/02/2026"));
    press(w, "Command8");
    // Command8 leaves the two fees without a DP, 0000001 and 0000003, so row 2 now holds another
    // fee than it did in the full list.
    ASSERT_EQ(g->dataRows(), 2);
    g->selectCell(2, 0);  // the second data row: 0000003
    // The answer has to be set beforehand, because the question is asked while the double click is
    // being handled.
    a.prompt.answerYes();
    // Item views take mouse events on their viewport, so the click is sent there and not to the
    // grid itself.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(2, 0).center());
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão?"));
    // After the deletion the grid is back to the full history: 0000002, which the narrowed list
    // left out, shows again, and 0000003 is gone.
    EXPECT_EQ(column(g, 5), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002")}));

    // Only the header: the question comes, nothing is deleted.
    a.set(w, "M2", QStringLiteral("NINGUÉM"));
    press(w, "Command7");
    a.prompt.answerYes();
    // With no fee listed, a point near the corner hits no data row. Yes is answered all the same,
    // so the count of 2 below proves that agreeing deletes nothing when no fee is selected.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(a.stored(ReceivablesLedger::fileName(), "SELECT count(*) FROM CADA"), QStringLiteral("2"));
}

TEST(MemberPages, AttendanceSearchCountDeleteAndReport)
{
    Aluno a;
    addPresences(a);
    MemberWindow* w = a.open();
    BoundGrid* g = w->attendanceGrid();
    // Nothing is read until the page is shown; then, with no member on screen, today's presences by name.
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(a.text(w, "NNA"), QString());
    w->tabs()->setCurrentIndex(4);
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("ANA"), QStringLiteral("ANA"), QStringLiteral("PEDRO")}));
    // Lower case on purpose: the search takes names that begin with the text whatever their letter
    // case, and over all days, so ANA's presence of 09/03 and ANA PAULA's of 08/03 join the list.
    a.set(w, "Text1", QStringLiteral("ana"));
    press(w, "Command14");
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("ANA"), QStringLiteral("ANA"), QStringLiteral("ANA"),
                                         QStringLiteral("ANA PAULA")}));
    press(w, "Command15");
    // The count is of different names today, not of rows: ANA came twice and PEDRO once, which
    // makes 2.
    EXPECT_EQ(a.text(w, "NNA"), QStringLiteral("2"));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("10/03/2026"));
    // The last of the five rows is the oldest day, so the list runs from the newest day to the
    // oldest.
    EXPECT_EQ(g->text(4, 2), QStringLiteral("08/03/2026"));

    // Empty name box: messages, nothing deleted or printed.
    a.set(w, "Text1", QString());
    press(w, "Command12");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Selecione o aluno e clique em busca antes de excluir."));
    press(w, "Command13");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Selecione o aluno e clique em busca antes da impressão."));
    EXPECT_TRUE(a.reports.requests.isEmpty());

    // Deleting compares the name exactly, unlike the search. With "ana" the question is asked and
    // answered with yes, yet all five rows stay, as no stored name is written that way.
    a.set(w, "Text1", QStringLiteral("ana"));
    a.prompt.answerYes();
    press(w, "Command12");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão de todos os registros deste aluno?"));
    EXPECT_EQ(a.stored(presences::kFile, "SELECT count(*) FROM freque"), QStringLiteral("5"));
    a.set(w, "Text1", QStringLiteral("ANA"));
    a.prompt.answerYes();
    press(w, "Command12");
    // The inner select puts the names in rowid order before they are joined. ANA's three rows are
    // gone, while ANA PAULA stays although her name begins with the same text.
    EXPECT_EQ(a.stored(presences::kFile, "SELECT group_concat(a2) FROM (SELECT a2 FROM freque ORDER BY rowid)"), QStringLiteral("PEDRO,ANA PAULA"));
    // The grid is read again for the name still in the box, and only ANA PAULA begins with ANA
    // now.
    EXPECT_EQ(column(g, 1), QStringList{QStringLiteral("ANA PAULA")});

    // The report is asked for by the text in the box, even though ANA has no presences left.
    press(w, "Command13");
    ASSERT_EQ(a.reports.requests.size(), 1);
    const ReportRequest& r = a.reports.requests.first();
    EXPECT_EQ(r.templateName, QStringLiteral("prese.rpt"));
    // Compared in lower case, so that the spelling of the file name does not matter here.
    EXPECT_EQ(r.dataFile.toLower(), QStringLiteral("freque.mdb"));
    ASSERT_EQ(r.filters.size(), 1);
    EXPECT_EQ(r.filters.first().column, QStringLiteral("a2"));
    EXPECT_EQ(r.filters.first().value.toString(), QStringLiteral("ANA"));
    EXPECT_EQ(r.destination, ReportDestination::Preview);
}

TEST(MemberPages, ThePresenceListGivesALongNameItsWidth)
{
    Aluno a;
    // A name wider than the other three columns' texts, so that a list with equal or fixed column
    // widths would cut it.
    const QString longName = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA");
    a.folder.exec(presences::kFile, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES ('0001', ?, '2026-03-10', '08:00')"),
                  {longName});
    MemberWindow* w = a.open();
    QTabBar* bar = w->tabs()->tabBar();
    // A real click on the tab, so that the page is shown and laid out the way a person would bring
    // it up.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    BoundGrid* g = w->attendanceGrid();
    // Both the first reading and a later one.
    for (const char* button : {"", "Command15"}) {
        // The first pass clicks nothing and measures the list as read when the page appeared; the
        // second measures it after Command15 has read it again.
        if (*button) QTest::mouseClick(a.child<QPushButton>(w, button), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(g->rowCount(), 1) << button;
        const QFontMetrics metrics(g->font());
        // The 8 pixels on top of the text leave room for the cell's margins; with the bare text
        // width the name could still be shortened.
        EXPECT_GE(g->columnWidth(1), metrics.horizontalAdvance(longName) + 8) << button;
        for (int c : {0, 2, 3}) {
            EXPECT_GE(g->columnWidth(c), metrics.horizontalAdvance(g->text(0, c))) << button << c;
            EXPECT_LT(g->columnWidth(c), g->columnWidth(1)) << button << c;
        }
        // The long name may not push the other columns out of view: all the columns together have
        // to fit the visible width, without scrolling sideways.
        EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width()) << button;
    }
}

TEST(MemberPages, DelRemovesTheSelectedPresence)
{
    Aluno a;
    addPresences(a);
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(4);
    BoundGrid* g = w->attendanceGrid();
    // The key is handled by the grid, so it takes the focus before the row is selected and Del
    // pressed.
    g->setFocus();
    g->selectRow(2);  // today's presences by name: PEDRO is last
    // No answer is set here, unlike in the other deletions: this test expects no question, only
    // the row gone from both the file and the grid.
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(a.stored(presences::kFile, "SELECT count(*) FROM freque WHERE a2 = 'PEDRO'"), QStringLiteral("0"));
    EXPECT_EQ(g->rowCount(), 2);
}

TEST(MemberPages, EmptyingTheLogClosesTheMemberWindow)
{
    Aluno a;
    addPresences(a);
    // Held by QPointer because a yes below closes the window, and a plain pointer could be left
    // dangling.
    QPointer<MemberWindow> w = a.open();
    a.prompt.answerNo();
    press(w, "Command11");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão de todos os dados registrados?"));
    EXPECT_EQ(a.stored(presences::kFile, "SELECT count(*) FROM freque"), QStringLiteral("5"));
    a.prompt.answerYes();
    press(w, "Command11");
    // Objects given to deleteLater can outlast processEvents, so their deletion is sent explicitly
    // before the window is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(a.stored(presences::kFile, "SELECT count(*) FROM freque"), QStringLiteral("0"));
    // Either outcome will do: the window has been deleted, or it still exists but is hidden.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST(MemberList, ListingsCountsAndHandOver)
{
    Aluno a;
    // Each row has its edge: an address with spaces around it, a status in lower case with an
    // empty address, and a lower-case name with an accent in name and address.
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13, m23) VALUES ('0001', 'ZECA', 'ATIVO', ' z@x '), "
                                               "('0002', 'ANA', 'ativo', ''), ('0003', 'joão', 'DESISTENTE', 'joão@x')"));
    // The same enrolment twice, to show whether a listing by P1 gives one row for each enrolment
    // or for each member.
    a.folder.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, P1) VALUES ('0001', 'MUSCULAÇÃO'), ('0001', 'MUSCULAÇÃO')"));
    MemberWindow* member = a.open();
    press(member, "Command2");
    auto* list = qobject_cast<MemberListWindow*>(a.windows.find(QStringLiteral("ALUBUS")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Busca"));

    // A freshly opened list exports nothing.
    press(list, "Command4");
    EXPECT_TRUE(a.prompt.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(a.folder.file(kEmailFile)));

    press(list, "Command1");
    // Name order ignores letter case: joão comes before ZECA, where a plain byte order would put
    // the lower-case name last.
    EXPECT_EQ(column(list->grid(), 1), (QStringList{QStringLiteral("ANA"), QStringLiteral("joão"), QStringLiteral("ZECA")}));
    EXPECT_EQ(a.text(list, "N"), QStringLiteral("3"));
    press(list, "Command2");  // no status chosen
    EXPECT_EQ(a.text(list, "N"), QStringLiteral("0"));
    auto* status = a.child<QComboBox>(list, "M13");
    status->setCurrentIndex(status->findText(QStringLiteral("ATIVO")));
    press(list, "Command2");
    // The status filter compares exactly, so ANA with "ativo" is left out here, while the member
    // window's own count takes both spellings.
    EXPECT_EQ(column(list->grid(), 1), QStringList{QStringLiteral("ZECA")});
    a.set(list, "P1", QStringLiteral("musculação"));
    press(list, "Command3");
    // P1 is compared exactly too: the lower-case text finds no enrolment.
    EXPECT_EQ(a.text(list, "N"), QStringLiteral("0"));
    a.set(list, "P1", QStringLiteral("MUSCULAÇÃO"));
    press(list, "Command3");
    // ZECA is listed twice, once for each of the two enrolments.
    EXPECT_EQ(column(list->grid(), 1), (QStringList{QStringLiteral("ZECA"), QStringLiteral("ZECA")}));

    // All members are listed again first, because the export takes its addresses from the list
    // shown.
    press(list, "Command1");
    press(list, "Command4");
    QFile file(a.folder.file(kEmailFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One address a line, ended by CR and LF, in the order of the list; ANA has none and gets no
    // line. The spaces around z@x are kept. The text is in a one-byte encoding, where ã is E3, and
    // not in UTF-8.
    EXPECT_EQ(file.readAll(), QByteArray("jo\xE3o@x\r\n z@x \r\n"));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Arquivo EMAIL.TXT gerado dentro da pasta do software com sucesso."));
    EXPECT_EQ(a.shell.folders, QStringList{a.folder.path()});

    file.close();
    // A folder under the file's own name makes opening it for writing fail, whatever the rights of
    // the user running the tests.
    QFile::remove(a.folder.file(kEmailFile));
    QDir(a.folder.path()).mkdir(kEmailFile);
    // Emptied so that the text read next can only come from the failing export and not from the
    // earlier success.
    a.prompt.clear();
    press(list, "Command4");
    EXPECT_TRUE(a.prompt.lastText().contains(kEmailFile));
    // The folder was opened once, for the export that worked; the failed one opens none.
    EXPECT_EQ(a.shell.folders.size(), 1);

    // Row numbers of this signal count the header: 1 is ANA, 2 is joão, 3 is ZECA.
    emit list->grid()->rowDoubleClicked(2);  // joão, shown by the row's code
    QApplication::processEvents();
    EXPECT_EQ(a.text(member, "M2"), QStringLiteral("joão"));
    EXPECT_EQ(a.text(member, "M1"), QStringLiteral("0003"));
    EXPECT_TRUE(a.child(member, "M2")->hasFocus());
    // The list closes itself on the hand-over, but its name can only be expected to be free once
    // the deferred deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a.windows.find(QStringLiteral("ALUBUS")));
    // Leaving M2 after the hand-over may not bring in another member or a new code, so M1 is read
    // again once the focus has moved.
    a.child(member, "M3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(a.text(member, "M1"), QStringLiteral("0003"));
}

// "Lista todos" reads its members a page at a time: across the page ends,
// where names tie (in the order added) or differ only in letter case, the
// rows, their order and the count are those of the member file, and the
// last member is reached.
TEST(MemberList, EveryMemberListedPageByPageAsTheFileHasThem)
{
    Aluno a;
    const char* names[] = {"BETO", "ana", "ANA", "", "Ana", "CÉLIA", "ANA", "beto", "ZÉ", "ANA"};
    // The braced arguments are evaluated from left to right, so code has already gone up when the
    // address is made: member 1 gets e2@x. The test compares only code and name, so the shift does
    // no harm.
    int code = 1;
    for (const char* n : names)
        a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m19, m23) VALUES (?, ?, '9', ?)"),
                      {QString::number(code++), QString::fromUtf8(n), QStringLiteral("e%1@x").arg(code)});
    // The expected order comes from the database itself, with rowid to settle equal names, so the
    // paged reading is held against one plain query.
    QStringList expected;
    Rows r = a.folder.open(kMembersFile).query(QStringLiteral("SELECT m1, m2 FROM alu ORDER BY m2, rowid"));
    while (r.next()) expected << r.text(0) + QLatin1Char(' ') + r.text(1);

    // With letter case ignored the codes run 4, 2, 3, 5, 7, 10, 1, 8, 6, 9. Pages of three
    // therefore end between 3 and 5, in the middle of the ANA spellings, where a page that resumed
    // by name alone would skip or repeat members.
    test::SmallPages pages(3);
    MemberWindow* member = a.open();
    press(member, "Command2");
    auto* list = qobject_cast<MemberListWindow*>(a.windows.find(QStringLiteral("ALUBUS")));
    ASSERT_TRUE(list);
    press(list, "Command1");
    FlexGrid* g = list->grid();
    EXPECT_EQ(a.text(list, "N"), QString::number(std::size(names)));
    ASSERT_EQ(g->dataRows(), int(std::size(names)));
    // Scrolling to the end makes the grid ask for the rows it may not have read yet, before their
    // texts are compared.
    g->scrollToBottom();
    QApplication::processEvents();
    QStringList shown;
    for (int row = g->fixedRows(); row < g->rows(); ++row) shown << g->textMatrix(row, 0) + QLatin1Char(' ') + g->textMatrix(row, 1);
    EXPECT_EQ(shown, expected);
    // The 9 stored in m19 shows with two spaces after it, which belong to the expected text.
    EXPECT_EQ(g->textMatrix(g->rows() - 1, 3), QStringLiteral("9  "));
}

// More members than the list shows: reached by Tab, the list highlights a
// member on screen, the first, and Enter hands that one over, not the last
// member, where the striping left the current cell out of sight.
TEST(MemberList, EnterHandsOverTheMemberTheListShowsHighlighted)
{
    Aluno a;
    // The number in the name is padded to two digits, so that name order is also the order added:
    // ANA 00 to ANA 29.
    for (int i = 0; i < 30; ++i)
        a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, 'ATIVO')"),
                      {QString::number(28343 + i), QStringLiteral("ANA %1").arg(i, 2, 10, QLatin1Char('0'))});
    MemberWindow* member = a.open();
    press(member, "Command2");
    auto* list = qobject_cast<MemberListWindow*>(a.windows.find(QStringLiteral("ALUBUS")));
    ASSERT_TRUE(list);
    // Tab and focusWidget work only in the active window, so the list has to be active before any
    // key is sent.
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    press(list, "Command1");
    FlexGrid* g = list->grid();
    ASSERT_EQ(g->dataRows(), 30);
    // If all thirty rows fitted, a current cell at the end would be on screen as well and the test
    // could not tell the two apart.
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0) << "the list shows every member: too few to tell";
    a.child(list, "M13")->setFocus();
    // Goes through the focus order as a person would. Twenty steps at most, so a grid that Tab
    // does not reach fails the check below instead of looping for ever.
    for (int i = 0; i < 20 && QApplication::focusWidget() != g; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);

    const QModelIndex highlighted = g->currentIndex();
    ASSERT_TRUE(g->selectionModel()->isSelected(highlighted));
    const QRect shown = g->visualRect(highlighted);
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < g->viewport()->height()) << "the member highlighted is out of sight";
    // The model numbers its rows without the header and textMatrix counts it, so model row 0 is
    // grid row 1.
    const int row = highlighted.row() + 1;
    EXPECT_EQ(g->textMatrix(row, 1), QStringLiteral("ANA 00")) << "the list shows its first members at the top";
    // Copied before Enter is pressed, because the list closes on the hand-over and its grid goes
    // with it.
    const QString name = g->textMatrix(row, 1);
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(a.text(member, "M2"), name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a.windows.find(QStringLiteral("ALUBUS")));
}

TEST(NamePick, NarrowsByPrefixAndHandsTheCodeOver)
{
    Aluno a;
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2) VALUES ('0042', 'MARIA'), ('0043', 'MARCOS'), "
                                               "('0044', 'ANA MARIA')"));
    QWidget holder;
    auto* box = new QLineEdit(&holder);
    auto* other = new QLineEdit(&holder);
    holder.show();
    other->setFocus();
    // The opener passes the box that is to receive the code in the "target" property, set before
    // the window is used. It is stored as a plain QObject pointer, so a reader has to ask for that
    // type. The call returns while the modal window is still up, which lets the test type into it.
    auto* pick = qobject_cast<NamePickWindow*>(a.windows.open(
        QStringLiteral("busnome"), OpenMode::Modal, [box](QWidget* w) { w->setProperty("target", QVariant::fromValue<QObject*>(box)); }));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->windowTitle(), QStringLiteral("Busca pelo nome"));
    EXPECT_EQ(pick->grid()->rowCount(), 3);
    auto* text = a.child<QLineEdit>(pick, "Text1");
    // Both spellings find the same two members. ANA MARIA holds the text too, but not at the
    // beginning of the name.
    for (const char* typed : {"MA", "ma"}) {
        text->setText(QString::fromLatin1(typed));
        EXPECT_EQ(column(pick->grid(), 1), (QStringList{QStringLiteral("MARCOS"), QStringLiteral("MARIA")})) << typed;
    }
    text->setText(QString());
    EXPECT_EQ(pick->grid()->rowCount(), 3);
    text->setText(QStringLiteral("MA"));
    // This grid counts from 0 without a header, so row 1 is the second name, MARIA, with code
    // 0042.
    emit pick->grid()->rowDoubleClicked(1);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), QStringLiteral("0042"));
    // Any of the three will do, since the holder may not be the active window: then no widget has
    // the application's focus, but the holder still remembers which child is to get it.
    EXPECT_TRUE(box->hasFocus() || QApplication::focusWidget() == box || box == holder.focusWidget());
    // Choosing a name only fills the box; it records no presence by itself.
    EXPECT_EQ(a.stored(presences::kFile, "SELECT count(*) FROM freque"), QStringLiteral("0"));
}

TEST(NamePick, EnterTakesTheHighlightedMemberAsTheDoubleClickDoes)
{
    // Pages of one member: the first page is not the whole list.
    const kv::test::SmallPages pages(1);
    Aluno a;
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2) VALUES ('0042', 'MARIA'), ('0043', 'MARCOS'), "
                                               "('0044', 'ANA MARIA')"));
    struct Case {
        const char* typed;
        QList<Qt::Key> keys;
        const char* handed;  // the code written into the check-in's box; empty: the search stays open
    };
    // Enter in the text box goes into the list when several members are left, and takes the member
    // at once when there is one. So "MA" needs a second Enter for MARCOS, 0043, while "mari" hands
    // over 0042 on the first.
    const Case cases[] = {
        {"MA", {Qt::Key_Return, Qt::Key_Return}, "0043"},                 // the first of the list
        {"MA", {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}, "0042"},   // the one moved to
        {"mari", {Qt::Key_Return}, "0042"},                                // the only one left
        {"X", {Qt::Key_Return, Qt::Key_Return}, ""},                       // nobody: nothing taken, nothing closed
        {"MA", {Qt::Key_Down, Qt::Key_Return}, "0043"},                   // Down goes into the list, on the first
        {"MA", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "0042"},     // and on down it
        {"X", {Qt::Key_Down, Qt::Key_Return}, ""},                        // an empty list is not entered
    };
    for (const Case& c : cases) {
        QWidget holder;
        auto* box = new QLineEdit(&holder);
        holder.show();
        QPointer<QWidget> pick = a.windows.open(QStringLiteral("busnome"), OpenMode::Modal, [box](QWidget* w) {
            w->setProperty("target", QVariant::fromValue<QObject*>(box));
        });
        ASSERT_TRUE(pick);
        QApplication::setActiveWindow(pick);
        ASSERT_TRUE(QTest::qWaitForWindowActive(pick));
        auto* text = a.child<QLineEdit>(pick, "Text1");
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, c.typed);
        // Each key goes to whatever has the focus at that moment, since an earlier key may have
        // moved it from the text box into the list.
        for (Qt::Key k : c.keys) {
            // Enter may have closed the search already, and a further key would then reach some
            // other widget.
            if (!pick || !pick->isVisible()) break;
            QTest::keyClick(QApplication::focusWidget(), k);
            QApplication::processEvents();
        }
        EXPECT_EQ(box->text(), QString::fromLatin1(c.handed)) << c.typed;
        const bool open = pick && pick->isVisible();
        // The search stays open exactly when nothing was handed over.
        EXPECT_EQ(open, box->text().isEmpty()) << c.typed;
        if (open) {
            // With nobody listed, neither Enter nor Down may take the focus away from the text
            // box, so typing can go on.
            EXPECT_EQ(QApplication::focusWidget(), text) << c.typed;
            pick->close();
        }
        // The box dies with the holder at the end of the round, so the closed search is deleted
        // first, and the next round opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// A list as one readable text, for the failures to show.
std::string lines(const QStringList& l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// Every row a list shows, read to its end as scrolling would, one "a1|a2|data|a3" line each.
QStringList shownLines(BoundGrid* g)
{
    // A paged model counts only the rows fetched so far, so all the pages are fetched before
    // rowCount is used.
    QAbstractItemModel* m = g->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << QStringList{g->text(r, 0), g->text(r, 1), g->text(r, 2), g->text(r, 3)}.join(QLatin1Char('|'));
    return out;
}

// Presences with the edge cases of the lists: names that differ only in letter
// case or accents, an empty and a missing name, a missing day, several
// presences of one name on one day written out of order, and the ends of a
// month and of a year. Today is 10/03/2026.
void addEdgePresences(Aluno& a)
{
    a.folder.exec(presences::kFile,
                  QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES "
                                 "('0001', 'ANA', '2026-03-10', '18:00'), ('0001', 'ANA', '2026-03-10', '08:00'), "
                                 "('0002', 'ana', '2026-03-10', '09:00'), ('0001', 'ANA', '2025-12-31', '07:00'), "
                                 "('0001', 'ANA', '2026-01-01', '07:00'), ('0003', 'ANA PAULA', '2026-02-28', '10:00'), "
                                 "('0004', 'ÁGATA', '2026-03-01', '10:00'), ('0005', 'AGATA', '2026-03-10', '11:00'), "
                                 "('0006', '', '2026-03-10', '12:00'), ('0007', NULL, '2026-03-09', '12:00'), "
                                 "('0008', 'A_B', '2026-03-09', '13:00'), ('0009', 'AXB', '2026-03-09', '13:00'), "
                                 "('0010', 'PEDRO', NULL, '14:00'), ('0002', 'Ana', '2026-03-10', '08:00')"));
}

}  // namespace

TEST(MemberPages, TheAttendanceSearchAndTheNewestFirstListShowTheirRowsAndCount)
{
    Aluno a;
    addEdgePresences(a);
    MemberWindow* w = a.open();
    {
        // No member on screen: today's presences by name, ties in the order
        // written, read across page ends.
        test::SmallPages pages;
        // The page is read when it is first shown, so the small pages have to be in force before
        // the tab changes.
        w->tabs()->setCurrentIndex(4);
        QStringList today;
        Rows r = a.folder.open(presences::kFile)
                     .query(QStringLiteral("SELECT a1, a2, a3 FROM freque WHERE data = '2026-03-10' ORDER BY a2, rowid"));
        while (r.next()) today << QStringList{r.text(0), r.text(1), QStringLiteral("10/03/2026"), r.text(2)}.join(QLatin1Char('|'));
        // Six of the fourteen rows are of today. The check keeps an empty query from passing
        // against an empty grid.
        ASSERT_EQ(today.size(), 6);
        EXPECT_EQ(lines(shownLines(w->attendanceGrid())), lines(today));
    }
    BoundGrid* g = w->attendanceGrid();
    struct Case {
        const char* typed;
        QStringList lines;
    };
    // The text is taken literally: "A_" finds A_B but not AXB, and "%" finds nothing. Letter case
    // is ignored for accented letters too, yet the accent counts, so "ág" finds ÁGATA and not
    // AGATA. Equal names stay in the order written, whatever their day or hour.
    const Case searches[] = {
        {"ana", {"0001|ANA|10/03/2026|18:00", "0001|ANA|10/03/2026|08:00", "0002|ana|10/03/2026|09:00",
                 "0001|ANA|31/12/2025|07:00", "0001|ANA|01/01/2026|07:00", "0002|Ana|10/03/2026|08:00",
                 "0003|ANA PAULA|28/02/2026|10:00"}},
        {"ANA P", {"0003|ANA PAULA|28/02/2026|10:00"}},
        {"A_", {"0008|A_B|09/03/2026|13:00"}},
        {"ág", {"0004|ÁGATA|01/03/2026|10:00"}},
        {"%", {}},
        {"PEDRO", {"0010|PEDRO||14:00"}},
    };
    for (const Case& c : searches) {
        a.set(w, "Text1", QString::fromUtf8(c.typed));
        press(w, "Command14");
        EXPECT_EQ(lines(shownLines(g)), lines(c.lines)) << c.typed;
    }
    // An empty name searches nothing: the list stays.
    a.set(w, "Text1", QString());
    press(w, "Command14");
    // The last search was PEDRO, so his single row is what has to remain.
    EXPECT_EQ(lines(shownLines(g)), lines(searches[std::size(searches) - 1].lines));

    press(w, "Command15");
    // Today: the three spellings of ANA are one name, then AGATA and the empty name.
    EXPECT_EQ(a.text(w, "NNA"), QStringLiteral("3"));
    // Within a day the presence written last comes first, whatever its hour: Ana at 08:00 was
    // written after the empty name at 12:00. The presence without a day goes to the very end.
    EXPECT_EQ(lines(shownLines(g)), lines({"0002|Ana|10/03/2026|08:00", "0006||10/03/2026|12:00", "0005|AGATA|10/03/2026|11:00",
                                          "0002|ana|10/03/2026|09:00", "0001|ANA|10/03/2026|08:00", "0001|ANA|10/03/2026|18:00",
                                          "0009|AXB|09/03/2026|13:00", "0008|A_B|09/03/2026|13:00", "0007||09/03/2026|12:00",
                                          "0004|ÁGATA|01/03/2026|10:00", "0003|ANA PAULA|28/02/2026|10:00",
                                          "0001|ANA|01/01/2026|07:00", "0001|ANA|31/12/2025|07:00", "0010|PEDRO||14:00"}));
}

TEST(MemberPages, TheNameListsHoldEachNameOnceInNameOrderAndCompleteWhatIsTyped)
{
    Aluno a;
    int code = 0;
    // Odd codes get "ATIVO" and even ones "ativo", so a status count that minded the letter case
    // would come to about half.
    for (const char* name : {"MARIA", "maria", "Mário", "MARCOS", "ANA", "ana", "", "ÁGATA", "AGATA", "ZÉ", "zeca", "MARIA"}) {
        ++code;
        a.addMember(QByteArray::number(code).constData(), name, code % 2 ? "ATIVO" : "ativo");
    }
    // A name written two ways, the member added first holding the higher code:
    // the lists keep the spelling of the member added first.
    a.addMember("0", "ZECA");
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m13) VALUES ('99', 'DESISTENTE')"));  // no name
    MemberWindow* w = a.open();
    // Every row, and the statuses "ATIVO" whatever their letter case.
    EXPECT_EQ(a.text(w, "G1"), QStringLiteral("14"));
    // The loop adds 12 members, then come ZECA and the one without a name, which makes 14. Only
    // that last one is DESISTENTE, which leaves 13.
    EXPECT_EQ(a.text(w, "G2"), QStringLiteral("13"));
    for (const char* box : {"M2", "Text1"}) {
        auto* names = a.child<QComboBox>(w, box);
        QStringList items;
        for (int i = 0; i < names->count(); ++i) items << names->itemText(i);
        // Spellings that differ in letter case fall together, names that differ in an accent stay
        // apart, and the empty and missing names are left out.
        EXPECT_EQ(lines(items), lines({"AGATA", "ÁGATA", "ANA", "MARCOS", "MARIA", "Mário", "ZÉ", "zeca"})) << box;
        EXPECT_EQ(names->currentText(), QString()) << box;
    }
    w->tabs()->setCurrentIndex(0);
    struct Case {
        const char* typed;
        const char* shown;  // the box's text: what was typed, completed from the list
    };
    // The first name in list order that begins with the text completes it, in the list's own
    // spelling: "mari" becomes MARIA. Without a match the text stays as typed.
    const Case cases[] = {{"a", "AGATA"}, {"an", "ANA"}, {"M", "MARCOS"}, {"mari", "MARIA"}, {"z", "ZÉ"}, {"zec", "zeca"},
                          {"x", "x"},     {"ANAX", "ANAX"}};
    auto* name = a.child<QComboBox>(w, "M2");
    for (const Case& c : cases) {
        name->setFocus();
        name->lineEdit()->clear();
        // The keys arrive one at a time and each is completed: "an" shows AGATA after the first
        // letter and ANA after the second.
        QTest::keyClicks(name, QString::fromLatin1(c.typed));
        EXPECT_EQ(name->currentText().toStdString(), c.shown) << c.typed;
    }
}

TEST(NamePick, ShowsForEachTextTheMembersWhoseNameBeginsWithIt)
{
    const kv::test::SmallPages pages(2);
    Aluno a;
    int code = 0;
    // The codes are the positions in this list, filled up to four digits: MARCOS is 0004 and the
    // last MARIA 0024. MAZ and MB lie on either side of where the names beginning with "MA" end.
    for (const char* name : {"MARIA", "maria", "Mário", "MARCOS", "MAZ", "MB", "ANA MARIA", "JOÃO", "JOAO", "joão paulo", "João",
                             "ÇAIO", "CAIO", "caio", "Zé", "O'BRIEN", "50% OFF", "500 OFF", "A_B", "AXB", "A\\B", "ß", "",
                             "MARIA"})
        a.addMember(QByteArray::number(++code).rightJustified(4, '0').constData(), name);
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1) VALUES ('0099')"));  // no name
    // Opened without a target, since this test only looks at the list and hands nothing over.
    auto* pick = qobject_cast<NamePickWindow*>(a.windows.open(QStringLiteral("busnome"), OpenMode::Modal));
    ASSERT_TRUE(pick);
    auto* text = a.child<QLineEdit>(pick, "Text1");
    struct Case {
        const char* typed;
        QStringList shown;  // "code name", in the order listed
    };
    // Only letter case is ignored: "ma" leaves out Mário and "c" leaves out ÇAIO. Percent sign,
    // underscore, backslash and apostrophe stand for themselves, so "50%" does not find 500 OFF.
    // The empty name 0023 appears only for the empty text, and 0099, with no name at all, not even
    // there.
    const Case cases[] = {
        // Members without a name are no name that begins with anything.
        {"", {"0023 ", "0017 50% OFF", "0018 500 OFF", "0021 A\\B", "0019 A_B", "0007 ANA MARIA", "0020 AXB",
              "0013 CAIO", "0014 caio", "0012 ÇAIO", "0009 JOAO", "0008 JOÃO", "0011 João", "0010 joão paulo", "0004 MARCOS",
              "0001 MARIA", "0002 maria", "0024 MARIA", "0003 Mário", "0005 MAZ", "0006 MB", "0016 O'BRIEN", "0015 Zé",
              "0022 ß"}},
        {"ma", {"0004 MARCOS", "0001 MARIA", "0002 maria", "0024 MARIA", "0005 MAZ"}},
        {"MARIA", {"0001 MARIA", "0002 maria", "0024 MARIA"}},
        {"joã", {"0008 JOÃO", "0011 João", "0010 joão paulo"}},
        {"c", {"0013 CAIO", "0014 caio"}},
        {"A_", {"0019 A_B"}},
        {"50%", {"0017 50% OFF"}},
        {"a\\", {"0021 A\\B"}},
        {"o'", {"0016 O'BRIEN"}},
        {"ß", {"0022 ß"}},
        {"x", {}},
    };
    for (const Case& c : cases) {
        text->setText(QString::fromUtf8(c.typed));
        // The model is asked for after each new text, and its pages of two are fetched to the end
        // before the rows are compared.
        QAbstractItemModel* m = pick->grid()->model();
        while (m->canFetchMore({})) m->fetchMore({});
        QStringList shown;
        for (int r = 0; r < pick->grid()->rowCount(); ++r)
            shown << pick->grid()->text(r, 0) + QLatin1Char(' ') + pick->grid()->text(r, 1);
        EXPECT_EQ(lines(shown), lines(c.shown)) << c.typed;
    }
    pick->close();
}
