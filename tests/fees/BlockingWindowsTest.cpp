/*
 * Drives the two blocking windows, "bloque" and "bloque1", against small database files in a test
 * folder. Each test builds a fixture with known members and entries, opens a window, waits for its
 * list to be read, presses buttons by object name, and then compares the list, the NX count, the
 * messages shown, the member statuses in ALU.Mdb and the rows of listaacesso in catraca.MDB. The
 * list is filled through posted events, so nothing may be checked or confirmed before the pending
 * property clears, except where a test looks at exactly that state. Windows close by deferred
 * deletion, so tests send those events by hand before asking whether a window is gone.
 */
#include "fees/BlockingWindows.h"
#include "fees/Windows.h"
#include "support/TestRows.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include "widgets/Pictures.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::fees;
using kv::test::insertRow;

namespace {

// Today 10/12/2026: five members and the open entries of the blocking lists.
struct BlockingFixture : test::TestServices {
    // The entries sit on the edges of the date rules, so changing one shifts expectations in many
    // tests. Counted from 10/12/2026, 07/12 is exactly three days overdue and 08/12 exactly two,
    // while 20/12 is not due yet. FULANO has an entry but no member row.
    BlockingFixture()
    {
        registerWindows(services);
        member("0001", "ANA SOUZA", "ATIVO", "0001.jpg");
        member("0002", "BRUNO LIMA", "BLOQUEADO");
        member("0003", "CARLA DIAS", "DESISTENTE");
        member("0004", "DIEGO ROCHA", "ATIVO");
        // A null status is stored as a real database null, which the status helpers read back as
        // "<null>". It checks that such a member is neither given a status nor put on the access
        // list.
        member("0005", "ÉRICA MOTA", nullptr);
        entry("ANA SOUZA", "07/12/2026", "120,00");
        entry("ANA SOUZA", "20/12/2026", "120,00");
        entry("BRUNO LIMA", "08/12/2026", "99,90");
        entry("CARLA DIAS", "01/11/2026", "60,00");
        entry("FULANO INEXISTENTE", "01/10/2026", "10,00");
        // DIEGO's only entry falls before the first day of the period the windows search, so no
        // expected list holds it and he stays ATIVO throughout.
        entry("DIEGO ROCHA", "31/12/1999", "80,00");
        QDir(folder.path()).mkdir(QStringLiteral("fotos"));
        QImage photo(8, 6, QImage::Format_RGB32);
        photo.fill(Qt::red);
        photo.save(folder.file(QStringLiteral("fotos/0001.jpg")), "JPG");
    }

    // A null status pointer becomes a null QVariant, not an empty string. Names are decoded as
    // UTF-8 because of accents such as the one in ÉRICA; the other arguments must stay within
    // Latin-1.
    void member(const char* code, const char* name, const char* status, const char* photo = "")
    {
        insertRow(folder.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"), {{QStringLiteral("m1"), QString::fromLatin1(code)},
                                            {QStringLiteral("m2"), QString::fromUtf8(name)},
                                            {QStringLiteral("m13"), status ? QVariant(QString::fromLatin1(status)) : QVariant()},
                                            {QStringLiteral("m29"), QString::fromLatin1(photo)}});
    }
    // The state "A" marks an open entry, the kind the windows list. Each row takes the next
    // CODIGO, so a test can add entries on top of those from the constructor, but must do so
    // before opening the window that is to list them.
    void entry(const char* name, const char* due, const char* amount, const char* state = "A")
    {
        const Connection db = folder.open(QStringLiteral("CAIXA1.Mdb"));
        insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), db.nextCode(QStringLiteral("CADA"), QStringLiteral("CODIGO"), 7)},
                                           {QStringLiteral("NOME"), QString::fromUtf8(name)},
                                           {QStringLiteral("A1"), QString::fromLatin1(due)},
                                           {QStringLiteral("A4"), QString::fromLatin1(state)},
                                           {QStringLiteral("A5"), QString::fromLatin1(amount)}});
    }
    QString status(const char* code) const
    {
        return folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu WHERE m1 = ?"),
                            {QString::fromLatin1(code)});
    }
    // Gives the statuses in member code order, 0001 to 0005, so one comparison also proves that
    // the members not meant to change were left alone.
    QStringList statuses() const
    {
        QStringList out;
        for (const char* code : {"0001", "0002", "0003", "0004", "0005"}) out << status(code);
        return out;
    }
    // Joins the four columns with single spaces, in insertion order. Empty columns still add their
    // separators: a row with only a name, such as ANTIGO, comes back as the name followed by three
    // spaces.
    QStringList accessList() const
    {
        QStringList out;
        Rows rows = folder.open(QStringLiteral("catraca.MDB"))
                        .query(QStringLiteral("SELECT nome, matricula, codhorario, codempresa FROM listaacesso ORDER BY rowid"));
        while (rows.next()) out << QStringList{rows.text(0), rows.text(1), rows.text(2), rows.text(3)}.join(QLatin1Char(' '));
        return out;
    }
    // Opens a window and waits until its list is in, so callers can check it at once. EXPECT is
    // used because the fatal ASSERT macros of GoogleTest compile only in functions that return
    // void; after a failure the caller receives null.
    template <class W>
    W* open(const char* name, OpenMode mode)
    {
        auto* w = qobject_cast<W*>(windows.open(QString::fromLatin1(name), mode));
        EXPECT_NE(w, nullptr) << name;
        if (w) listed(w);
        return w;
    }
    // The overdue lines are read aside: the list once they are in.
    static void listed(QWidget* w)
    {
        // qWaitFor runs the event loop between checks, which is what lets the posted reading take
        // place. A window without the property counts as ready, since an invalid QVariant converts
        // to false.
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->property("kvListPending").toBool(); }, 5000));
    }
    // Starts after the fixed rows, so the heading is left out, and joins the first three columns
    // into one string, for example "07/12/2026 ANA SOUZA 120,00".
    static QStringList lines(const FlexGrid* g)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, 0) + QLatin1Char(' ') + g->textMatrix(r, 1) + QLatin1Char(' ') + g->textMatrix(r, 2);
        return out;
    }
    template <class T = QWidget>
    static T* child(QWidget* w, const char* name)
    {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clicks and then waits for any new reading of the list. The window is still touched after the
    // click, which works for buttons that close it because its deletion is only posted, not
    // carried out inside the click.
    static void press(QWidget* w, const char* name)
    {
        QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
        listed(w);
    }
    static QString nx(QWidget* w) { return child<QLabel>(w, "NX")->text(); }
};

// Expected lines in the form that lines() builds: due date, name, amount. The windows list them by
// name and not by date, which is why FULANO, with the oldest date of the four, comes last.
const QString kAnaDue = QStringLiteral("07/12/2026 ANA SOUZA 120,00");
const QString kCarla = QStringLiteral("01/11/2026 CARLA DIAS 60,00");
const QString kFulano = QStringLiteral("01/10/2026 FULANO INEXISTENTE 10,00");
const QString kBruno = QStringLiteral("08/12/2026 BRUNO LIMA 99,90");

}  // namespace

// Reaches the window through the button of the CONTAS window instead of opening it directly, so
// the link between the two is covered as well. With three days the cut-off is 07/12 and includes
// that day: ANA is listed, BRUNO with 08/12 is not.
TEST(BlockingWindow, OpensWithTheEntriesOverdueByThreeDays)
{
    BlockingFixture f;
    QWidget* fees = f.windows.open(QStringLiteral("CONTAS"), OpenMode::Modal);
    ASSERT_NE(fees, nullptr);
    QPushButton* generate = f.child<QPushButton>(fees, "Command3");
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->text(), QStringLiteral("> GERAR BLOQUEIOS    "));
    generate->click();
    // The click returns although the new window is modal, so the test can look it up by name and
    // go on working with it.
    auto* w = qobject_cast<BlockingWindow*>(f.windows.find(QStringLiteral("bloque")));
    ASSERT_NE(w, nullptr);
    f.listed(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bloqueios"));
    EXPECT_TRUE(w->isModal());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f.child<QLineEdit>(w, "DIA")->text(), QStringLiteral("3"));
    EXPECT_EQ(f.nx(w), QStringLiteral("3"));
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, kCarla, kFulano}));
    // The padded captions set the widths of the columns.
    const QList<qsizetype> widths{w->list()->textMatrix(0, 0).size(), w->list()->textMatrix(0, 1).size(),
                                  w->list()->textMatrix(0, 2).size()};
    EXPECT_EQ(widths, (QList<qsizetype>{20, 74, 10}));
    EXPECT_EQ(w->list()->textMatrix(0, 1).trimmed(), QStringLiteral("ALUNO"));
    EXPECT_FALSE(f.child<QWidget>(w, "A2")->isVisible());
    EXPECT_FALSE(f.child<QWidget>(w, "A3")->isVisible());
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

TEST(BlockingWindow, NewSearchTakesTheDaysTyped)
{
    BlockingFixture f;
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    auto* days = f.child<QLineEdit>(w, "DIA");
    // Two days move the cut-off from 07/12 to 08/12, which brings in BRUNO and changes nothing
    // else.
    days->setText(QStringLiteral("2"));
    f.press(w, "Command3");
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, kBruno, kCarla, kFulano}));
    EXPECT_EQ(f.nx(w), QStringLiteral("4"));

    // An empty count leaves the list and the count alone, even after lines went.
    emit w->list()->rowDoubleClicked(1);
    days->clear();
    f.press(w, "Command3");
    EXPECT_EQ(f.lines(w->list()), (QStringList{kBruno, kCarla, kFulano}));
    // Taking a line off does not touch NX, and an empty day count starts no new search. Four were
    // found, ANA was taken off, three remain, and the count still says 4.
    EXPECT_EQ(f.nx(w), QStringLiteral("4"));

    // Only digits are typed; Enter moves on.
    days->setFocus();
    QTest::keyClicks(days, QStringLiteral("a1b0"));
    // The field was cleared before typing, so of the keys a, 1, b and 0 only the two digits can be
    // left.
    EXPECT_EQ(days->text(), QStringLiteral("10"));
    QTest::keyClick(days, Qt::Key_Return);
    // The move waits until the key press is over.
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), days);

    // A cut-off before the period's first day lists nothing.
    const struct {
        const char* days;
        int lines;
    } cases[] = {{"0", 4}, {"70", 1}, {"10000", 0}, {"99999999", 0}};
    // Zero days puts the cut-off at 10/12 and leaves out only ANA's 20/12 and DIEGO's old entry.
    // Seventy days gives 01/10/2026, FULANO's own due date, which still counts. Ten thousand days
    // reaches back into 1999, before the period begins, and the last value goes far beyond that;
    // both must end in an empty list without a message.
    for (const auto& c : cases) {
        days->setText(QString::fromLatin1(c.days));
        f.press(w, "Command3");
        EXPECT_EQ(w->list()->dataRows(), c.lines) << c.days;
        EXPECT_EQ(f.nx(w), QString::number(c.lines)) << c.days;
    }
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

TEST(BlockingWindow, ConfirmingBlocksNamesUnknownNamesAndRebuildsTheAccessList)
{
    BlockingFixture f;
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    // The QPointer turns null when the window is destroyed, which shows that a successful
    // confirmation really closes it.
    QPointer<QWidget> alive(w);
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Aluno não localizado no cadastrado: FULANO INEXISTENTE"),
                                             QStringLiteral("Operação realizada")}));
    // Outside a running event loop Qt does not carry out deleteLater() by itself, so the deletion
    // has to be sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Only ANA changes. CARLA is on the list and is found, yet keeps DESISTENTE: the confirmation
    // does not overwrite that status.
    EXPECT_EQ(f.statuses(), (QStringList{QStringLiteral("BLOQUEADO"), QStringLiteral("BLOQUEADO"),
                                         QStringLiteral("DESISTENTE"), QStringLiteral("ATIVO"), QStringLiteral("<null>")}));
    // The access list is written after the blocking, so ANA is already missing from it. DESISTENTE
    // does not keep CARLA off the list, whereas ÉRICA, without a status, is not on it.
    EXPECT_EQ(f.accessList(), (QStringList{QStringLiteral("CARLA DIAS 00000000000000000003 1 0"),
                                           QStringLiteral("DIEGO ROCHA 00000000000000000004 1 0")}));
}

TEST(BlockingWindow, CountGoesDownForEachLineFoundAsItIsHandled)
{
    // An unknown name first, three lines of members found, an unknown name last.
    BlockingFixture f;
    // These two make five lines within three days. In name order they are ABEL, ANA twice, CARLA
    // and FULANO, which puts an unknown name at each end.
    f.entry("ANA SOUZA", "01/12/2026", "50,00");
    f.entry("ABEL INEXISTENTE", "01/11/2026", "50,00");
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    ASSERT_EQ(f.nx(w), QStringLiteral("5"));
    // The count each message box sees.
    struct Watching final : Prompt {
        Prompt* inner;
        QLabel* nx;
        QStringList seen;
        PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override
        {
            // The count is recorded before the call is passed on, so it is the value on screen at
            // the moment the message appears.
            seen << nx->text();
            return inner->ask(text, caption, buttons, icon);
        }
        std::optional<QString> input(const QString& t, const QString& c, const QString& p) override { return inner->input(t, c, p); }
    } watching;
    watching.inner = &f.prompt;
    watching.nx = f.child<QLabel>(w, "NX");
    // The window is already open at this point, so the test depends on the window taking the
    // prompt from the services when it shows a message, not keeping the one it was opened with.
    f.services.prompt = &watching;
    f.press(w, "Command1");
    // ABEL is reported while the count is still 5. ANA's two lines and CARLA's one bring it to 2,
    // which FULANO's message and the final one both see. CARLA's line counts as found even though
    // her status stays.
    EXPECT_EQ(watching.seen, (QStringList{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(f.prompt.texts().last(), QStringLiteral("Operação realizada"));
}

TEST(BlockingWindow, TakingTheOnlyLineOffLeavesNothingToBlock)
{
    BlockingFixture f;
    // A row that no member accounts for. If it is gone afterwards, the access list was emptied and
    // rebuilt, not just added to.
    f.folder.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    // Sixty days gives a cut-off of 11/10/2026, which only FULANO's 01/10 meets.
    f.child<QLineEdit>(w, "DIA")->setText(QStringLiteral("60"));
    f.press(w, "Command3");
    ASSERT_EQ(f.lines(w->list()), QStringList{kFulano});
    emit w->list()->rowDoubleClicked(1);
    // The one row left is the heading; NX keeps the number found by the search.
    EXPECT_EQ(w->list()->rows(), 1);
    EXPECT_EQ(f.nx(w), QStringLiteral("1"));
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação realizada")});
    EXPECT_EQ(f.statuses(), (QStringList{QStringLiteral("ATIVO"), QStringLiteral("BLOQUEADO"),
                                         QStringLiteral("DESISTENTE"), QStringLiteral("ATIVO"), QStringLiteral("<null>")}));
    // Even with nothing to block, the confirmation rebuilds the access list: ANTIGO is gone, and
    // ANA, still ATIVO, is on it.
    EXPECT_EQ(f.accessList(), (QStringList{QStringLiteral("ANA SOUZA 00000000000000000001 1 0"),
                                           QStringLiteral("CARLA DIAS 00000000000000000003 1 0"),
                                           QStringLiteral("DIEGO ROCHA 00000000000000000004 1 0")}));
}

TEST(BlockingWindow, DoubleClickTakesOffTheLineClicked)
{
    BlockingFixture f;
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    // Row 0 is the heading, so row 2 is the second entry, CARLA.
    emit w->list()->rowDoubleClicked(2);
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, kFulano}));
    EXPECT_EQ(f.nx(w), QStringLiteral("3"));
    // Command2 closes the window without blocking, so ANA keeps her status although her line was
    // still listed.
    f.press(w, "Command2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.windows.find(QStringLiteral("bloque")), nullptr);
    EXPECT_EQ(f.status("0001"), QStringLiteral("ATIVO"));
}

TEST(BlockingWindow, AFailedConfirmationChangesNothingAndKeepsTheList)
{
    BlockingFixture f;
    f.folder.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    // The file is spoilt only after the window has opened, so the failure comes during the
    // confirmation. Statuses live in ALU.Mdb and the access list in catraca.MDB, so a failure in
    // the second file must leave no change in the first.
    f.folder.writeText(QStringLiteral("catraca.MDB"), QByteArray("not a database, only text").repeated(100));
    f.press(w, "Command1");
    EXPECT_FALSE(f.prompt.texts().contains(QStringLiteral("Operação realizada")));
    ASSERT_FALSE(f.prompt.shown().isEmpty());
    // Only the last message is checked, because the one about FULANO may be shown before the
    // error.
    EXPECT_EQ(f.prompt.shown().last().icon, PromptIcon::Critical);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(f.windows.find(QStringLiteral("bloque")), nullptr);
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, kCarla, kFulano}));
    EXPECT_EQ(f.nx(w), QStringLiteral("3"));
    EXPECT_EQ(f.status("0001"), QStringLiteral("ATIVO"));
}

TEST(BlockingWindow, ConfirmingWhileTheLinesAreReadBlocksNobody)
{
    // The lines come in through the window's events: pressed before those
    // run, the confirmation finds the list still being read.
    for (const char* name : {"bloque", "bloque1"}) {
        BlockingFixture f;
        // Opens through the window registry directly: the fixture's open() would wait for the list
        // and the pending state would be missed.
        QWidget* w = f.windows.open(QString::fromLatin1(name), OpenMode::Modeless);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->property("kvListPending").toBool()) << name;
        QTest::mouseClick(f.child<QAbstractButton>(w, "Command1"), Qt::LeftButton);
        EXPECT_TRUE(f.prompt.texts().isEmpty()) << name;
        f.listed(w);
        EXPECT_EQ(f.statuses(), (QStringList{QStringLiteral("ATIVO"), QStringLiteral("BLOQUEADO"), QStringLiteral("DESISTENTE"),
                                             QStringLiteral("ATIVO"), QStringLiteral("<null>")}))
            << name;
        // The reading under way is not disturbed by the click: the list ends up with its usual
        // lines, three at three days for "bloque" and four at two days for "bloque1".
        EXPECT_EQ(w->findChild<FlexGrid*>(QStringLiteral("Grid1"))->dataRows(), QString::fromLatin1(name) == "bloque" ? 3 : 4)
            << name;
        EXPECT_NE(f.windows.find(QString::fromLatin1(name)), nullptr) << name;
    }
}

TEST(BlockingWindow, AnUnreadableLedgerShowsAnErrorAndAnEmptyList)
{
    BlockingFixture f;
    // Spoilt before the window opens, so the very first reading fails. It must give one message,
    // not one for each step that needs the file.
    f.folder.writeText(QStringLiteral("CAIXA1.Mdb"), QByteArray("not a database, only text").repeated(100));
    auto* w = f.open<BlockingWindow>("bloque", OpenMode::Modal);
    EXPECT_EQ(w->list()->dataRows(), 0);
    EXPECT_EQ(f.nx(w), QStringLiteral("0"));
    EXPECT_EQ(f.prompt.shown().size(), 1);
}

TEST(BlockByNameWindow, OpensModelessWithTheEntriesOverdueByTwoDays)
{
    BlockingFixture f;
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Alunos para bloquear acesso"));
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, kBruno, kCarla, kFulano}));
    EXPECT_NE(w->list()->cellBackColor(2, 0), QColor(0, 255, 255));  // not striped
    EXPECT_EQ(w->list()->textMatrix(0, 0), QStringLiteral("VENCIMENTO  "));
    auto* names = f.child<QComboBox>(w, "M2");
    QStringList listed;
    for (int i = 0; i < names->count(); ++i) listed << names->itemText(i);
    // The names come from the members, whatever their status, and not from the entries: ÉRICA
    // without a status is offered, FULANO is not.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ANA SOUZA"), QStringLiteral("BRUNO LIMA"), QStringLiteral("CARLA DIAS"),
                                   QStringLiteral("DIEGO ROCHA"), QStringLiteral("ÉRICA MOTA")}));
    EXPECT_TRUE(w->photo()->pixmap().isNull());
}

TEST(BlockByNameWindow, SearchListsEveryOpenEntryOfTheNameWithThePhoto)
{
    BlockingFixture f;
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    auto* names = f.child<QComboBox>(w, "M2");
    names->setEditText(QStringLiteral("ANA SOUZA"));
    f.press(w, "Command9");
    // A search by name does not apply the two-day cut-off, so ANA's entry of 20/12, not yet due,
    // is listed too.
    EXPECT_EQ(f.lines(w->list()), (QStringList{kAnaDue, QStringLiteral("20/12/2026 ANA SOUZA 120,00")}));
    // Search results are striped, the second line being cyan, unlike the list shown on opening.
    EXPECT_EQ(w->list()->cellBackColor(2, 0), QColor(0, 255, 255));
    EXPECT_FALSE(w->photo()->pixmap().isNull());

    // No member of that name: no photo, its lines all the same; an apostrophe is a plain character.
    names->setEditText(QStringLiteral("FULANO INEXISTENTE"));
    f.press(w, "Command9");
    EXPECT_EQ(f.lines(w->list()), QStringList{kFulano});
    EXPECT_TRUE(w->photo()->pixmap().isNull());
    names->setEditText(QStringLiteral("D'ÁVILA"));
    f.press(w, "Command9");
    EXPECT_EQ(w->list()->dataRows(), 0);
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

TEST(BlockByNameWindow, PhotoShownOnlyWhenItCanBeRead)
{
    const struct {
        const char* photoName;
        // Three ways to have no picture: no file name stored, a name whose file does not exist,
        // and a file that is not an image. Empty content means that no file is written. The
        // entries must be listed in each case, and the member is found in all three.
        QByteArray content;
    } cases[] = {{"", {}}, {"0002.jpg", {}}, {"0002.jpg", "not a picture"}};
    for (const auto& c : cases) {
        BlockingFixture f;
        f.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m29 = ? WHERE m1 = '0002'"),
                      {QString::fromLatin1(c.photoName)});
        if (!c.content.isEmpty()) f.folder.writeText(QStringLiteral("fotos/0002.jpg"), c.content);
        auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
        f.child<QComboBox>(w, "M2")->setEditText(QStringLiteral("BRUNO LIMA"));
        f.press(w, "Command9");
        EXPECT_TRUE(w->photo()->pixmap().isNull()) << c.photoName;
        EXPECT_EQ(w->list()->dataRows(), 1);
    }
}

TEST(BlockByNameWindow, APhonePhotoKeepsItsProportionsAndTheWindowItsSize)
{
    BlockingFixture f;
    QImage phone(3000, 4000, QImage::Format_RGB32);
    phone.fill(Qt::magenta);
    ASSERT_TRUE(phone.save(f.folder.file(QStringLiteral("fotos/0002.jpg")), "JPG"));
    f.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m29 = '0002.jpg' WHERE m1 = '0002'"));
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    // The size is taken before the photo is loaded, and events are processed after the search, so
    // a layout that grew to fit the 3000 by 4000 picture would show up in the comparison.
    const QSize opened = w->size();
    f.child<QComboBox>(w, "M2")->setEditText(QStringLiteral("BRUNO LIMA"));
    f.press(w, "Command9");
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), opened);
    // The device-independent size is compared because on a scaled screen a pixmap holds more
    // pixels than the area it covers in the label.
    const QSize shown = w->photo()->pixmap().deviceIndependentSize().toSize();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.width(), w->photo()->contentsRect().width());
    EXPECT_LE(shown.height(), w->photo()->contentsRect().height());
    // 3000 / 4000 is 0.75; the tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 0.75, 0.02);
}

TEST(BlockByNameWindow, ConfirmingBlocksWithoutRebuildingTheAccessList)
{
    BlockingFixture f;
    f.folder.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    f.child<QComboBox>(w, "M2")->setEditText(QStringLiteral("ANA SOUZA"));
    f.press(w, "Command9");
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação realizada")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.windows.find(QStringLiteral("bloque1")), nullptr);
    EXPECT_EQ(f.status("0001"), QStringLiteral("BLOQUEADO"));
    // ANTIGO survives with its empty columns, so this window changes the status but leaves the
    // access list as it was, unlike "bloque".
    EXPECT_EQ(f.accessList(), QStringList{QStringLiteral("ANTIGO   ")});
}

// A listed name that no member bears is told, as the blocking window tells
// it, once however many of its fees are listed; an emptied list blocks nobody.
TEST(BlockByNameWindow, UnknownNamesAreToldAndEmptiedListsBlockNobody)
{
    BlockingFixture f;
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    f.press(w, "Command1");  // ANA, BRUNO, CARLA and FULANO
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Aluno não localizado no cadastrado: FULANO INEXISTENTE"),
                                             QStringLiteral("Operação realizada")}));
    EXPECT_EQ(f.statuses(), (QStringList{QStringLiteral("BLOQUEADO"), QStringLiteral("BLOQUEADO"),
                                         QStringLiteral("DESISTENTE"), QStringLiteral("ATIVO"), QStringLiteral("<null>")}));

    // A second fixture has its own files, so the statuses written by the first part do not carry
    // over.
    BlockingFixture g;
    w = g.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    while (w->list()->dataRows() > 0) emit w->list()->rowDoubleClicked(1);
    g.press(w, "Command1");
    EXPECT_EQ(g.status("0001"), QStringLiteral("ATIVO"));
}

// A name typed and searched that no member bears: its fees are listed, and
// the confirmation says it blocked nobody by that name.
TEST(BlockByNameWindow, ASearchedNameWithoutAMemberIsToldAtTheConfirmation)
{
    BlockingFixture f;
    f.entry("FULANO INEXISTENTE", "01/11/2026", "10,00");
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    auto* name = f.child<QComboBox>(w, "M2");
    QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
    // Real key presses are used because an editable combo box may complete typed text from its
    // items, which setting the text directly would bypass. The check that follows makes sure the
    // name stayed as typed.
    QTest::keyClicks(name->lineEdit(), QStringLiteral("FULANO INEXISTENTE"));
    ASSERT_EQ(name->currentText(), QStringLiteral("FULANO INEXISTENTE"));
    f.press(w, "Command9");
    ASSERT_EQ(w->list()->dataRows(), 2);
    f.press(w, "Command1");
    // Two lines bear the name, but it is reported once.
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Aluno não localizado no cadastrado: FULANO INEXISTENTE"),
                                             QStringLiteral("Operação realizada")}));
    EXPECT_EQ(f.statuses(), (QStringList{QStringLiteral("ATIVO"), QStringLiteral("BLOQUEADO"), QStringLiteral("DESISTENTE"),
                                         QStringLiteral("ATIVO"), QStringLiteral("<null>")}));
}

TEST(BlockByNameWindow, UnreadableMemberFileShowsAnErrorAndAnEmptyList)
{
    BlockingFixture f;
    auto* w = f.open<BlockByNameWindow>("bloque1", OpenMode::Modeless);
    // The member file is spoilt after opening, since the window fills its names from it. The
    // search then fails on the member even though the entries in CAIXA1.Mdb can still be read, and
    // the list is left empty.
    f.folder.writeText(QStringLiteral("ALU.Mdb"), QByteArray("not a database, only text").repeated(100));
    f.child<QComboBox>(w, "M2")->setEditText(QStringLiteral("ANA SOUZA"));
    f.press(w, "Command9");
    EXPECT_EQ(f.prompt.shown().size(), 1);
    EXPECT_EQ(w->list()->dataRows(), 0);
    // A confirmation that cannot write reports it and keeps the window.
    f.press(w, "Command1");
    EXPECT_FALSE(f.prompt.texts().contains(QStringLiteral("Operação realizada")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(f.windows.find(QStringLiteral("bloque1")), nullptr);
}
