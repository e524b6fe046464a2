/*
 * Drives the mailing window and the subject and message editor through their widgets, and checks
 * what they store, list, send and tell the user. The fixture writes members, visitors and
 * templates straight into the databases by SQL, then opens a window, presses its buttons by
 * caption and reads back the grid, the fields and the prompts. Mail goes to a transport that
 * records it, to a real SMTP server through curl, or to one that holds a message until told to go
 * on. A sending continues after the click has returned, so a test has to wait for its end before
 * it reads the marks left in the grid.
 */
#include "agenda/EmailTemplatesWindow.h"
#include "agenda/EmailWindow.h"
#include "agenda/AgendaTestSupport.h"
#include "support/Clicks.h"
#include "support/SmtpSink.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUuid>
#include <QSemaphore>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>

using namespace kv;
using namespace kv::agenda;
using kv::test::SmtpSink;
using kv::test::buttonNamed;
using kv::test::child;

namespace {

// Test services with a fixed day, so that the birthday lists do not depend on when the tests run.
// The helpers write to the databases directly and read the screen through the widgets, which keeps
// the code under test out of the preparation.
struct Lists : test::AgendaServices {
    explicit Lists(QDate today = QDate(2025, 3, 5)) : AgendaServices(today) {}
    // Each member gets the same code '0001'; the tests tell them apart by name. The birth date
    // goes in as text, so "5/3/1990" and "05/03/1990" stay different, and a null mail is stored as
    // SQL NULL rather than as an empty string.
    void member(const char* name, const char* born, const char* mail)
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m3, m23) VALUES ('0001', ?, ?, ?)"),
                    {QString::fromUtf8(name), QString::fromLatin1(born), mail ? QVariant(QString::fromLatin1(mail)) : QVariant()});
    }
    void visitor(const char* code, const char* name, const QString& mail)
    {
        folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p17) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(name), mail});
    }
    void storeTemplate(const char* subject, const char* message)
    {
        folder.exec(QStringLiteral("EMAIL.Mdb"), QStringLiteral("INSERT INTO EMAIL (A1, A2) VALUES (?, ?)"),
                    {QString::fromUtf8(subject), QString::fromUtf8(message)});
    }
    // Reads the stored rows and not the editor's list, as "subject|message". Sorting by subject
    // makes the result independent of the order of insertion, which the editor's combo box does
    // follow.
    QStringList templates() const
    {
        QStringList out;
        Rows rows = folder.open(QStringLiteral("EMAIL.Mdb")).query(QStringLiteral("SELECT A1, A2 FROM EMAIL ORDER BY A1"));
        while (rows.next()) out << rows.text(0) + QLatin1Char('|') + rows.text(1);
        return out;
    }
    EmailWindow* window() { return open<EmailWindow>("Server"); }
    EmailTemplatesWindow* editor() { return open<EmailTemplatesWindow>("cademail"); }
    static QStringList rows(FlexGrid* g)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << QStringList{g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3)}.join(u'|');
        return out;
    }
    static void press(QWidget* w, const QString& caption, int tab = 0)
    {
        if (auto* e = qobject_cast<EmailWindow*>(w)) e->tabs()->setCurrentIndex(tab);
        QTest::mouseClick(buttonNamed(w, caption), Qt::LeftButton);
        // The members are read aside: the list once it is in.
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->property("kvListPending").toBool(); }, 5000));
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // "Enviar para todos", then the window's life until the sending ends.
    static void sendToAll(EmailWindow* w, int waitMs = 10000)
    {
        press(w, QStringLiteral("Enviar para todos"));
        waitForTheEnd(w, waitMs);
    }
    // Waits by running the event loop in slices of 5 ms, so the window goes on handling its events
    // meanwhile. A sending that outlasts the limit is reported as a failure, but the calling test
    // carries on.
    static void waitForTheEnd(EmailWindow* w, int waitMs = 10000)
    {
        const QDeadlineTimer deadline(waitMs);
        while (w->sending() && !deadline.hasExpired()) QTest::qWait(5);
        EXPECT_FALSE(w->sending()) << "still sending after " << waitMs << " ms";
    }
    // Fills the server, the sender, the subject and the message. User and password are left as
    // they are; the login test fills them itself afterwards.
    static void compose(EmailWindow* w, const QString& server)
    {
        child<QLineEdit>(w, "SMTP")->setText(server);
        child<QLineEdit>(w, "De")->setText(QStringLiteral("academia@example.org"));
        child<QComboBox>(w, "Assunto")->setEditText(QStringLiteral("Aviso"));
        child<QPlainTextEdit>(w, "Mensagem")->setPlainText(QStringLiteral("Academia fechada amanhã."));
    }
};

// The captions end in runs of spaces, 9, 20 and 18 of them, built here so that the counts can be
// read.
const QString kAdd = QStringLiteral("01- Adicionar e-mail individual na lista") + QString(9, QLatin1Char(' '));
const QString kMembers = QStringLiteral("02- Mostrar lista do cadastro") + QString(20, QLatin1Char(' '));
const QString kVisitors = QStringLiteral("03- Mostrar lista de visitantes") + QString(18, QLatin1Char(' '));

}  // namespace

// Takes the editor through saving nothing, a new subject, a duplicate, a change and a deletion.
// Subjects are matched without regard to case throughout, and a request that cannot be met is
// passed over without a prompt.
TEST(EmailTemplatesWindow, AddsOnlyNewSubjectsChangesAndDeletesWithoutAQuestion)
{
    Lists l;
    l.storeTemplate("Reajuste", "Novos valores");
    EmailTemplatesWindow* w = l.editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Assuntos"));
    auto* subject = child<QComboBox>(w, "A1");
    auto* message = child<QPlainTextEdit>(w, "A2");
    EXPECT_EQ(QApplication::focusWidget(), subject);

    // The focus is moved away first, so that finding it on the subject afterwards shows that the
    // empty save put it there.
    message->setFocus();
    w->save();
    EXPECT_TRUE(l.prompt.shown().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), subject);

    subject->setEditText(QStringLiteral("Boas-vindas"));
    message->setPlainText(QStringLiteral("Bem-vindo!"));
    message->setFocus();
    QTest::mouseClick(child<QToolButton>(w, "Command1"), Qt::LeftButton);
    EXPECT_EQ(l.prompt.texts(), QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
    // The combo box appends the new subject after "Reajuste" instead of sorting it in, and the
    // fields are emptied for the next entry.
    EXPECT_EQ(l.items(subject), (QStringList{QStringLiteral("Reajuste"), QStringLiteral("Boas-vindas")}));
    EXPECT_EQ(subject->currentText(), QString());
    EXPECT_EQ(message->toPlainText(), QString());

    l.prompt.clear();
    // Differs from the stored subject only in case, so it counts as a duplicate: nothing is
    // written, nothing is said, and both fields keep what was typed.
    subject->setEditText(QStringLiteral("BOAS-VINDAS"));
    message->setPlainText(QStringLiteral("outro"));
    w->save();
    EXPECT_TRUE(l.prompt.shown().isEmpty());
    EXPECT_EQ(subject->currentText(), QStringLiteral("BOAS-VINDAS"));
    EXPECT_EQ(message->toPlainText(), QStringLiteral("outro"));
    EXPECT_EQ(l.templates().size(), 2);

    // Leaving the subject brings its message; "Altera" stores the subject as typed.
    subject->setFocus();
    kv::test::pasteOver(subject, QStringLiteral("boas-vindas"));
    message->setFocus();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Bem-vindo!"));
    message->setPlainText(QStringLiteral("Seja bem-vindo!"));
    child<QAction>(w, "mnuAltera")->trigger();
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Alteração realizada com sucesso."));
    EXPECT_EQ(l.templates(), (QStringList{QStringLiteral("boas-vindas|Seja bem-vindo!"), QStringLiteral("Reajuste|Novos valores")}));

    l.prompt.clear();
    // An unknown subject deletes nothing and says nothing. The next deletion finds "boas-vindas"
    // although it is typed in capitals.
    subject->setEditText(QStringLiteral("Nenhum"));
    child<QAction>(w, "mnuExclui")->trigger();
    EXPECT_TRUE(l.prompt.shown().isEmpty());
    subject->setEditText(QStringLiteral("BOAS-VINDAS"));
    child<QAction>(w, "mnuExclui")->trigger();
    // The whole list of prompts is compared, not just the last one, so a confirmation shown before
    // the deletion would fail here.
    EXPECT_EQ(l.prompt.texts(), QStringList{QStringLiteral("Excusão realizada com sucesso.")});
    EXPECT_EQ(l.templates(), QStringList{QStringLiteral("Reajuste|Novos valores")});
    EXPECT_EQ(l.items(subject), QStringList{QStringLiteral("Reajuste")});
}

// The message brought up is changed by another desk before "Altera": the
// change writes nothing, says so and brings the stored message up again.
TEST(EmailTemplatesWindow, AlteraNeverWritesOverAMessageChangedElsewhereMeanwhile)
{
    // Rests on the message being loaded when the focus leaves the subject: "Altera" must notice
    // that the stored text is no longer the one that was brought up.
    Lists l;
    l.storeTemplate("Reajuste", "Novos valores");
    EmailTemplatesWindow* w = l.editor();
    auto* subject = child<QComboBox>(w, "A1");
    auto* message = child<QPlainTextEdit>(w, "A2");
    subject->setFocus();
    subject->setEditText(QStringLiteral("Reajuste"));
    message->setFocus();
    ASSERT_EQ(message->toPlainText(), QStringLiteral("Novos valores"));
    message->setPlainText(QStringLiteral("Valores de janeiro"));
    // Plays the other desk by writing to the database behind the editor's back. No WHERE is
    // needed, as the table holds a single row.
    l.folder.exec(QStringLiteral("EMAIL.Mdb"), QStringLiteral("UPDATE EMAIL SET A2 = 'Valores de fevereiro'"));

    child<QAction>(w, "mnuAltera")->trigger();
    ASSERT_EQ(l.prompt.shown().size(), 1);
    EXPECT_TRUE(l.prompt.lastText().startsWith(QStringLiteral("Este registro foi alterado em outra tela")))
        << l.prompt.lastText().toStdString();
    EXPECT_EQ(l.templates(), QStringList{QStringLiteral("Reajuste|Valores de fevereiro")});
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Valores de fevereiro"));

    // The refused change brought up the stored text, which now serves as the starting point, so
    // the same action goes through this time.
    message->setPlainText(QStringLiteral("Valores de março"));
    l.prompt.clear();
    child<QAction>(w, "mnuAltera")->trigger();
    EXPECT_EQ(l.prompt.texts(), QStringList{QStringLiteral("Alteração realizada com sucesso.")});
    EXPECT_EQ(l.templates(), QStringList{QStringLiteral("Reajuste|Valores de março")});
}

// Members are inserted out of order, one without an address and one with an unpadded date, to show
// how the list is sorted and filtered. The member without an address is left out, whereas a
// visitor without one is listed.
TEST(EmailWindow, MemberListsFollowTheBusinessKindAndTheBirthdays)
{
    Lists l;  // 05/03/2025
    l.member("CARLA", "05/03/1990", "carla@example.org");
    l.member("ANA", "5/3/1990", "ana@example.org");
    l.member("BRUNO", "17/03/1985", "bruno@example.org");
    l.member("DANI", "05/03/1991", nullptr);
    l.member("EDU", "05/04/1991", "edu@example.org");
    EmailWindow* w = l.window();
    child<QComboBox>(w, "tt")->setCurrentIndex(0);
    l.press(w, kMembers);
    EXPECT_EQ(l.rows(w->recipients()),
              (QStringList{QStringLiteral("ana@example.org|ANA|5/3/1990|"), QStringLiteral("bruno@example.org|BRUNO|17/03/1985|"),
                           QStringLiteral("carla@example.org|CARLA|05/03/1990|"), QStringLiteral("edu@example.org|EDU|05/04/1991|")}));
    // Today is 05/03, and only the padded "05/03/1990" is listed: ANA's "5/3/1990" is the same day
    // written otherwise and does not match.
    l.press(w, QStringLiteral("Aniversariantes do dia/mês"), 1);
    EXPECT_EQ(l.rows(w->recipients()), QStringList{QStringLiteral("carla@example.org|CARLA|05/03/1990|")});
    // ANA, BRUNO and CARLA have addresses and March birthdays, yet two rows are expected. Only the
    // number is checked, not which members they are.
    l.press(w, QStringLiteral("Aniversariantes do mês"), 1);
    EXPECT_EQ(l.rows(w->recipients()).size(), 2);

    // With no business kind chosen the member list comes back empty, which also clears the rows
    // shown before. The visitor list does not depend on this choice.
    child<QComboBox>(w, "tt")->setCurrentIndex(-1);
    l.press(w, kMembers);
    EXPECT_TRUE(l.rows(w->recipients()).isEmpty());
    l.visitor("0002", "VERA", QStringLiteral("vera@example.org"));
    l.visitor("0001", "SEM EMAIL", QString());
    l.press(w, kVisitors);
    EXPECT_EQ(l.rows(w->recipients()), (QStringList{QStringLiteral("|SEM EMAIL||"), QStringLiteral("vera@example.org|VERA||")}));
}

// Covers the typed entry, its cancellation, the removal by double click, and the two checks that
// stop a sending before it reaches the transport.
TEST(EmailWindow, ATypedAddressJoinsTheListAndADoubleClickTakesItOut)
{
    Lists l;
    EmailWindow* w = l.window();
    // The answer is prepared before the click, because the prompt is raised and answered while the
    // click is being handled.
    l.prompt.type(QStringLiteral("aluno@example.org"));
    l.press(w, kAdd);
    const auto& asked = l.prompt.shown().last();
    EXPECT_EQ(asked.text, QStringLiteral("Digite o e-mail  e clique no botão OK "));
    EXPECT_EQ(asked.caption, QStringLiteral("Cadastro de E-mail"));
    EXPECT_EQ(l.rows(w->recipients()), QStringList{QStringLiteral("aluno@example.org|||")});
    l.prompt.cancelInput();
    l.press(w, kAdd);
    EXPECT_EQ(w->recipients()->dataRows(), 1);

    // Row 1 is the first data row, as row 0 is the heading. The address moves to the recipient
    // field and leaves the list empty, which the next check needs.
    emit w->recipients()->rowDoubleClicked(1);
    EXPECT_EQ(child<QLineEdit>(w, "Para")->text(), QStringLiteral("aluno@example.org"));
    EXPECT_EQ(w->recipients()->dataRows(), 0);
    l.compose(w, QStringLiteral("smtp.example.org"));
    l.prompt.clear();
    l.press(w, QStringLiteral("Enviar para todos"));
    EXPECT_EQ(l.prompt.texts(), QStringList{QStringLiteral("Lista em branco.")});
    // The list is still empty here, so both conditions fail at once; being told about the subject
    // shows that it is checked before the list.
    child<QComboBox>(w, "Assunto")->setEditText(QString());
    l.press(w, QStringLiteral("Enviar para todos"));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Digite o assunto."));
    EXPECT_TRUE(l.mail.sent.isEmpty());
}

// Leaving the subject field or picking an item looks the template up. An unknown subject leaves
// the message alone, while a template found with an empty message clears it.
TEST(EmailWindow, ASubjectBringsItsTemplateAndCadastraOpensTheTemplates)
{
    Lists l;
    l.storeTemplate("Boas-vindas", "Bem-vindo à academia!");
    l.storeTemplate("Vazio", "");
    EmailWindow* w = l.window();
    auto* subject = child<QComboBox>(w, "Assunto");
    auto* message = child<QPlainTextEdit>(w, "Mensagem");
    message->setPlainText(QStringLiteral("meu texto"));
    subject->setFocus();
    kv::test::pasteOver(subject, QStringLiteral("Sem modelo"));
    message->setFocus();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("meu texto"));
    // Emits the signal a pick from the list would send; item 0 is "Boas-vindas". This path
    // replaces the text without any change of focus.
    emit subject->activated(0);
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Bem-vindo à academia!"));
    subject->setFocus();
    kv::test::pasteOver(subject, QStringLiteral("VAZIO"));
    message->setFocus();
    EXPECT_EQ(message->toPlainText(), QString());
    subject->setFocus();
    // The apostrophe would end a string literal if the subject were pasted into the SQL. Nothing
    // is asserted: leaving the field only has to go through.
    kv::test::pasteOver(subject, QStringLiteral("d'Ana"));
    message->setFocus();

    subject->setEditText(QStringLiteral("Promoção"));
    message->setPlainText(QStringLiteral("Desconto"));
    l.press(w, QStringLiteral("Cadastra"));
    auto* editor = qobject_cast<EmailTemplatesWindow*>(l.windows.find(QStringLiteral("cademail")));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isModal());
    EXPECT_EQ(child<QComboBox>(editor, "A1")->currentText(), QStringLiteral("Promoção"));
    EXPECT_EQ(child<QPlainTextEdit>(editor, "A2")->toPlainText(), QStringLiteral("Desconto"));
    editor->save();
    editor->close();
    // The template saved in the editor does not join this window's list, which keeps its two
    // subjects along with the text typed.
    EXPECT_EQ(l.items(subject).size(), 2);
    EXPECT_EQ(subject->currentText(), QStringLiteral("Promoção"));
    w->close();
    // Closing only schedules the deletion, and this carries it out at once, so that the next line
    // opens a new window, which reads three subjects. The old window's widgets must not be touched
    // after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(l.items(child<QComboBox>(l.window(), "Assunto")).size(), 3);
}

// One failed recipient does not stop the others, and the marks in the grid decide who is left for
// the next sending.
TEST(EmailWindow, EveryoneGetsOneMessageAndOnlyFailedRowsAreTriedAgain)
{
    Lists l;
    l.visitor("0001", "A", QStringLiteral("a@example.org"));
    l.visitor("0002", "B", QStringLiteral("b@example.org"));
    l.visitor("0003", "C", QStringLiteral("c@example.org"));
    EmailWindow* w = l.window();
    l.compose(w, QStringLiteral("smtp.example.org"));
    l.press(w, kVisitors);
    // Makes the second message fail, counting from 1. The transport records failed attempts too,
    // which is why three are expected in sent although only two succeeded.
    l.mail.failAt = {2};
    l.sendToAll(w);
    ASSERT_EQ(l.mail.sent.size(), 3);
    EXPECT_EQ(l.mail.sent[2].message.to, QStringLiteral("c@example.org"));
    EXPECT_EQ(l.rows(w->recipients()), (QStringList{QStringLiteral("a@example.org|A||OK"), QStringLiteral("b@example.org|B||ERRO"),
                                                    QStringLiteral("c@example.org|C||OK")}));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Envio concluído com 1 falha(s) em 3 e-mail(s); os que falharam estão "
                                                  "marcados \"ERRO\" na lista.\nfalha simulada"));
    EXPECT_EQ(l.prompt.shown().last().icon, PromptIcon::Warning);
    EXPECT_EQ(child<QLineEdit>(w, "Para")->text(), QStringLiteral("c@example.org"));

    l.mail.failAt.clear();
    l.sendToAll(w);
    ASSERT_EQ(l.mail.sent.size(), 4);
    EXPECT_EQ(l.mail.sent[3].message.to, QStringLiteral("b@example.org"));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Operação realizada."));
    // With every row marked "OK" nothing is handed to the transport, so the count stays at 4, and
    // the sending still ends with the usual message.
    l.sendToAll(w);
    EXPECT_EQ(l.mail.sent.size(), 4);
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Operação realizada."));

    // Loading the list again brings the rows back unmarked, so the marks last only as long as the
    // list on screen.
    l.press(w, kVisitors);
    EXPECT_EQ(l.rows(w->recipients())[0], QStringLiteral("a@example.org|A||"));
}

TEST(EmailWindow, SendsToEveryoneThroughARealServerAndNeverToARefusedAddress)
{
    KV_NEED_SMTP_SINK();
    Lists l;
    CurlMailTransport curl;
    // The services hold a bare pointer to this local object, so the sending has to be over before
    // the test returns.
    l.services.mail = &curl;
    const QString a = SmtpSink::freshAddress(QStringLiteral("a"));
    const QString c = SmtpSink::freshAddress(QStringLiteral("c"));
    l.visitor("0001", "A", a);
    l.visitor("0002", "SEM EMAIL", QString());
    l.visitor("0003", "C", c);
    EmailWindow* w = l.window();
    l.compose(w, SmtpSink::server());
    l.press(w, kVisitors);
    l.sendToAll(w);
    EXPECT_EQ(SmtpSink::messagesTo(a).size(), 1);
    EXPECT_EQ(SmtpSink::messagesTo(c).size(), 1);
    EXPECT_EQ(SmtpSink::messagesTo(c)[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Aviso"));
    // The row without an address is marked as a failure and counted among the three, but does not
    // keep the third visitor from being reached.
    EXPECT_EQ(l.rows(w->recipients())[1], QStringLiteral("|SEM EMAIL||ERRO"));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Envio concluído com 1 falha(s) em 3 e-mail(s); os que falharam estão "
                                                  "marcados \"ERRO\" na lista.\nO e-mail do destinatário está em branco."));

    // Only the blank row is still open, so the counts on the server must stay at one message each.
    l.sendToAll(w);
    EXPECT_EQ(SmtpSink::messagesTo(a).size(), 1);
    EXPECT_EQ(SmtpSink::messagesTo(c).size(), 1);
}

// A server that takes the connection and never answers: the sending ends at
// the first recipient by its time-out, with the reason, while the window
// keeps painting; the other rows wait, unmarked, for the next sending.
TEST(EmailWindow, ASilentServerStopsTheSendingByItsTimeOutWhileTheWindowPaints)
{
    KV_NEED_SMTP_SINK();
    Lists l;
    const QString silent = SmtpSink::silentServer();
    CurlMailTransport curl;
    // Short limits keep the test quick, yet leave enough time to look at the window before the
    // first attempt gives up.
    curl.setTimeouts(1000, 1000);
    l.services.mail = &curl;
    // Codes of a single digit sort alike as text and as numbers, so row i of the grid is sure to
    // hold address i.
    for (int i = 1; i <= 8; ++i)
        l.visitor(QString::number(i).toLatin1().constData(), "V", QStringLiteral("v%1@example.org").arg(i));
    EmailWindow* w = l.window();
    l.compose(w, silent);
    l.press(w, kVisitors);

    // Counts the paint events that reach this window or its children while a sending is on. It is
    // installed on the application to see the events of all widgets, and returns false so that
    // each goes on to its target.
    struct PaintCount : QObject {
        EmailWindow* window = nullptr;
        int paints = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window && window->sending())
                ++paints;
            return false;
        }
    } painted;
    painted.window = w;
    qApp->installEventFilter(&painted);
    QElapsedTimer timer;
    timer.start();
    l.press(w, QStringLiteral("Enviar para todos"));
    // The time-out is 1000 ms, so a click that did the sending itself could not come back within
    // 500 ms.
    EXPECT_LT(timer.elapsed(), 500) << "the click waited for the sending";
    ASSERT_TRUE(w->sending());
    auto* progress = child<QLabel>(w, "sendingProgress");
    // Half a second is well inside the first attempt's time-out, so the checks down to the wait
    // still see the sending at recipient 1.
    QTRY_COMPARE_WITH_TIMEOUT(progress->text(), QStringLiteral("Enviando 1 de 8…"), 500);
    EXPECT_EQ(child<QLineEdit>(w, "Para")->text(), QStringLiteral("v1@example.org"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(buttonNamed(w, QStringLiteral("Parar"))->isEnabled());
    EXPECT_FALSE(buttonNamed(w, QStringLiteral("Enviar para todos"))->isEnabled());
    EXPECT_FALSE(buttonNamed(w, kVisitors)->isEnabled());
    l.waitForTheEnd(w);
    qApp->removeEventFilter(&painted);
    EXPECT_GT(painted.paints, 0);
    // Trying all eight recipients at a second each would take at least 8 seconds, so staying under
    // 5 shows that the sending stopped early.
    EXPECT_LT(timer.elapsed(), 5000);

    ASSERT_EQ(l.prompt.shown().size(), 1);
    const QString told = l.prompt.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Envio interrompido em v1@example.org: 0 de 8 e-mail(s) enviado(s); os "
                                               "demais ficam sem \"OK\" na lista para o próximo envio.\nO servidor "
                                               "SMTP %1 não respondeu a tempo.\n")
                                    .arg(silent)))
        << told.toStdString();
    // Only the start of the last line is compared, since the technical detail that follows is not
    // fixed by the test.
    EXPECT_TRUE(told.section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("Detalhe técnico: "))) << told.toStdString();
    EXPECT_EQ(l.prompt.shown().last().icon, PromptIcon::Critical);
    const QStringList rows = l.rows(w->recipients());
    EXPECT_EQ(rows[0], QStringLiteral("v1@example.org|V||ERRO"));
    for (int i = 1; i < 8; ++i) EXPECT_EQ(rows[i], QStringLiteral("v%1@example.org|V||").arg(i + 1));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(buttonNamed(w, QStringLiteral("Enviar para todos"))->isEnabled());
}

// A failure of the account ends the sending after one attempt, so that a
// refused login is not tried once per recipient (which can lock the
// account); a refused recipient is that row's failure alone.
TEST(EmailWindow, ARefusedLoginEndsTheSendingAfterOneAttemptARefusedRecipientDoesNot)
{
    KV_NEED_SMTP_SINK();
    // One row per kind of failure: the expected marks of the three recipients, the refused logins,
    // and the start of the final message. {a} and {server} stand for values known only at run time
    // and are replaced before comparing.
    const struct {
        const char* what;
        const char* password;  // the sink refuses "recusada"
        const char* second;    // the second row's mailbox; the sink refuses recusado.example.org
        QStringList marks;
        int attempts;          // logins the sink refused
        const char* told;
    } cases[] = {
        {"a refused login", "recusada", "b", {QStringLiteral("ERRO"), QString(), QString()}, 1,
         "Envio interrompido em {a}: 0 de 3 e-mail(s) enviado(s); os demais ficam sem \"OK\" na lista para o próximo "
         "envio.\nO servidor SMTP {server} recusou o usuário ou a senha.\n"},
        {"a refused recipient", "SeNhA9", "ninguem@recusado.example.org",
         {QStringLiteral("OK"), QStringLiteral("ERRO"), QStringLiteral("OK")}, 0,
         "Envio concluído com 1 falha(s) em 3 e-mail(s); os que falharam estão marcados \"ERRO\" na lista.\nO "
         "servidor SMTP {server} recusou o destinatário.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that rows, marks and prompts of the first cannot reach
        // the second.
        Lists l;
        CurlMailTransport curl;
        // The transport is given the server's own authority to check its certificate by.
        curl.setCertificateAuthority(SmtpSink::secureServerAuthority());
        l.services.mail = &curl;
        const QString user = SmtpSink::freshAddress(QStringLiteral("conta"));
        const QString a = SmtpSink::freshAddress(QStringLiteral("a"));
        // A value with an "@" is used as it stands, and a plain one gets a new address: "b"
        // becomes a mailbox of its own, while the refused address is kept.
        const QString b = QString::fromLatin1(c.second).contains(u'@') ? QString::fromLatin1(c.second)
                                                                        : SmtpSink::freshAddress(QStringLiteral("b"));
        const QString d = SmtpSink::freshAddress(QStringLiteral("d"));
        l.visitor("0001", "A", a);
        l.visitor("0002", "B", b);
        l.visitor("0003", "D", d);
        EmailWindow* w = l.window();
        l.compose(w, SmtpSink::secureServer());
        child<QLineEdit>(w, "User")->setText(user);
        child<QLineEdit>(w, "PWR")->setText(QString::fromLatin1(c.password));
        l.press(w, kVisitors);
        l.sendToAll(w);
        // Counted by user name, and the name is new for each case, so the number covers this
        // sending alone. One login per recipient would give 3 instead of 1.
        EXPECT_EQ(SmtpSink::refusedLogins(user), c.attempts);
        QStringList marks;
        // Takes the fourth field, the mark: "x|A||ERRO" gives "ERRO", and an unmarked row gives an
        // empty string.
        for (const QString& row : l.rows(w->recipients())) marks << row.section(u'|', 3);
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(SmtpSink::messagesTo(a).size(), c.marks[0] == QStringLiteral("OK") ? 1 : 0);
        EXPECT_EQ(SmtpSink::messagesTo(d).size(), c.marks[2] == QStringLiteral("OK") ? 1 : 0);
        const QString told = l.prompt.lastText();
        const QString expected =
            QString::fromUtf8(c.told).replace(QStringLiteral("{a}"), a).replace(QStringLiteral("{server}"), SmtpSink::secureServer());
        EXPECT_TRUE(told.startsWith(expected)) << told.toStdString();
    }
}

// A server that took a whole message and never confirmed it: the sending
// stops there, the row is marked "OK?" as maybe delivered, and the next
// sending does not send it again, so that nobody gets it twice.
TEST(EmailWindow, AMessageMaybeDeliveredIsMarkedAndNotSentAgain)
{
    KV_NEED_SMTP_SINK();
    Lists l;
    CurlMailTransport curl;
    curl.setTimeouts(1000, 1000);
    l.services.mail = &curl;
    // Twelve hexadecimal digits of a new UUID make the mailbox unique, so the later count of its
    // messages starts from zero. The domain is what makes the server withhold its confirmation.
    const QString a = QStringLiteral("a.%1@").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)) + kv::test::kStallingDomain;
    const QString b = SmtpSink::freshAddress(QStringLiteral("b"));
    l.visitor("0001", "A", a);
    l.visitor("0002", "B", b);
    EmailWindow* w = l.window();
    l.compose(w, SmtpSink::server());
    l.press(w, kVisitors);
    l.sendToAll(w);
    QStringList marks;
    for (const QString& row : l.rows(w->recipients())) marks << row.section(u'|', 3);
    EXPECT_EQ(marks, (QStringList{QStringLiteral("OK?"), QString()}));
    const QString told = l.prompt.lastText();
    // %1 stands twice in the text and both places take the same address. The message in doubt is
    // not counted as sent, hence "0 de 2".
    EXPECT_TRUE(told.startsWith(QStringLiteral("Envio interrompido em %1: 0 de 2 e-mail(s) enviado(s); %1 fica marcado "
                                               "\"OK?\" na lista e o próximo envio não o repete; os demais ficam sem "
                                               "\"OK\" na lista para o próximo envio.\nO servidor SMTP %2 recebeu a "
                                               "mensagem inteira mas não confirmou o recebimento: a mensagem pode ter "
                                               "sido entregue.")
                                    .arg(a, SmtpSink::server())))
        << told.toStdString();

    // This sending passes over the row marked "OK?" and takes up the one left unmarked; a repeat
    // would show as a second message to the first address.
    l.sendToAll(w);
    marks.clear();
    for (const QString& row : l.rows(w->recipients())) marks << row.section(u'|', 3);
    EXPECT_EQ(marks, (QStringList{QStringLiteral("OK?"), QStringLiteral("OK")}));
    EXPECT_EQ(SmtpSink::messagesTo(a).size(), 1);
    EXPECT_EQ(SmtpSink::messagesTo(b).size(), 1);
}

namespace {

// Holds each message until the test lets it go, to catch the window midway.
class HeldMail final : public MailTransport {
public:
    // Gains one permit for each message handed over, which lets the test wait until a delivery has
    // really begun.
    QSemaphore arrived;
    // Each delivery uses up one permit to finish. Permits released ahead of time let as many later
    // messages through without a pause.
    QSemaphore released;
    // Atomic because deliveries run on another thread than the test; on the test's own thread the
    // wait in deliver would block the click for good.
    std::atomic<int> handedOver = 0;

protected:
    MailResult deliver(const MailAccount&, const MailServerAddress&, const MailMessage&, const QByteArray&,
                       const StopSwitch*) override
    {
        // Counted before the arrival is signalled, so a test that has seen the arrival also sees
        // the new count. The stop switch is not consulted, so a message under way is carried to
        // its end.
        ++handedOver;
        arrived.release();
        released.acquire();
        return {true, {}};
    }
};

}  // namespace

TEST(EmailWindow, PararEndsTheSendingAfterTheMessageUnderWayAndSoDoesClosing)
{
    Lists l;
    HeldMail held;
    l.services.mail = &held;
    l.visitor("0001", "A", QStringLiteral("a@example.org"));
    l.visitor("0002", "B", QStringLiteral("b@example.org"));
    l.visitor("0003", "C", QStringLiteral("c@example.org"));
    EmailWindow* w = l.window();
    l.compose(w, QStringLiteral("smtp.example.org"));
    l.press(w, kVisitors);

    l.press(w, QStringLiteral("Enviar para todos"));
    // Makes sure the first message is under way before "Parar" is pressed; otherwise the stop
    // could come before any delivery.
    ASSERT_TRUE(held.arrived.tryAcquire(1, 5000));
    QAbstractButton* stop = buttonNamed(w, QStringLiteral("Parar"));
    ASSERT_TRUE(stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(child<QLabel>(w, "sendingProgress")->text(), QStringLiteral("Parando depois deste e-mail…"));
    held.released.release();
    l.waitForTheEnd(w);
    // Only one permit was given, and the second message was not even handed over: the stop is
    // looked at between messages.
    EXPECT_EQ(held.handedOver, 1);
    EXPECT_EQ(l.rows(w->recipients()), (QStringList{QStringLiteral("a@example.org|A||OK"), QStringLiteral("b@example.org|B||"),
                                                    QStringLiteral("c@example.org|C||")}));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Envio parado: 1 de 3 e-mail(s) enviado(s); os demais ficam sem \"OK\" "
                                                  "na lista para o próximo envio."));
    EXPECT_FALSE(stop->isVisible());

    // The next sending takes the rows left.
    held.released.release(2);
    // The two permits were released beforehand, one for each row left, so this wait does not hang
    // on the held deliveries.
    l.sendToAll(w);
    EXPECT_EQ(held.handedOver, 3);
    // Uses up the arrivals of the second and third messages. Left there, they would satisfy the
    // next wait before the new sending had begun.
    ASSERT_TRUE(held.arrived.tryAcquire(2, 1000));
    EXPECT_EQ(l.prompt.lastText(), QStringLiteral("Operação realizada."));

    // Closed midway, the window goes at once and the sending ends after the
    // message under way.
    l.press(w, kVisitors);
    // Cleared so that the final check sees only what is shown from here on, when nobody is left to
    // read a report.
    l.prompt.clear();
    l.press(w, QStringLiteral("Enviar para todos"));
    ASSERT_TRUE(held.arrived.tryAcquire(1, 5000));
    w->close();
    // Deletes the closed window now, while its message is still held, so neither it nor its
    // buttons may be used below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(l.windows.find(QStringLiteral("Server")), nullptr);
    // Three permits, one per row, so that a sending that carried on would finish and be counted
    // instead of hanging unseen. The count goes from 3 to 4 and no further.
    held.released.release(3);
    QTest::qWait(300);
    EXPECT_EQ(held.handedOver, 4);
    EXPECT_TRUE(l.prompt.shown().isEmpty());
}
