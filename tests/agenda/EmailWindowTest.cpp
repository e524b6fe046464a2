/*
 * Drives the e-mail window through its own widgets and checks what it stores, sends and tells. The
 * fixture writes and reads the one settings row directly in the folder's file, so window and file
 * can be compared independently. Most sends end in a recording transport that the fixture
 * provides; the others put a curl transport in its place, set before the window opens, and go to a
 * loopback port or an SMTP sink. Results are read from the recorded prompts, the recorded mails or
 * the sink. The last test leaves the window out and checks the load and save functions on their
 * own.
 */
#include "agenda/EmailWindow.h"
#include "registers/Windows.h"
#include "support/AnsweringWatch.h"
#include "support/LoopbackPort.h"
#include "support/SmtpSink.h"
#include "agenda/AgendaTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace kv;
using namespace kv::agenda;
using kv::test::SmtpSink;
using kv::test::buttonNamed;
using kv::test::child;

namespace {

struct Email : test::AgendaServices {
    // The UPDATE has no WHERE clause: it relies on the table holding its single row already and
    // changes nothing in an empty table. Six values are needed, in column order: sender, server,
    // user, password, "nn" and "tt". It goes past the window, so it also plays the part of another
    // desk.
    void storeSettings(const QStringList& values)
    {
        folder.exec(QStringLiteral("ema1.MDB"), QStringLiteral("UPDATE ema1 SET A1 = ?, A2 = ?, A3 = ?, A4 = ?, A5 = ?, A6 = ?"),
                    {values[0], values[1], values[2], values[3], values[4], values[5]});
    }
    // The column name is put into the SQL text because a placeholder can only stand for a value.
    // Pass fixed column names only.
    QString stored(const char* column) const
    {
        return folder.value(QStringLiteral("ema1.MDB"), QStringLiteral("SELECT %1 FROM ema1").arg(QLatin1String(column)));
    }
    EmailWindow* open() { return AgendaServices::open<EmailWindow>("Server"); }
    // The window sending through libcurl with the time-outs given.
    EmailWindow* openSendingThrough(CurlMailTransport& curl, int connectMs, int replyMs)
    {
        // The time-outs are in milliseconds. The services keep just a pointer to the transport, so
        // it must live for as long as the window may send.
        curl.setTimeouts(connectMs, replyMs);
        services.mail = &curl;
        return open();
    }
    // Looks for a combo box of that name first, then a line edit, and takes what is left for the
    // message editor. The text goes in as if typed, so on a combo box it need not be one of the
    // listed items; a combo box that isn't editable would ignore it.
    static void set(EmailWindow* w, const char* field, const QString& text)
    {
        if (auto* box = w->findChild<QComboBox*>(QString::fromLatin1(field)))
            box->setEditText(text);
        else if (auto* line = w->findChild<QLineEdit*>(QString::fromLatin1(field)))
            line->setText(text);
        else
            child<QPlainTextEdit>(w, field)->setPlainText(text);
    }
    // Covers combo boxes and line edits only; the message is a plain text editor and has to be
    // read by itself.
    static QString text(EmailWindow* w, const char* field)
    {
        if (auto* box = w->findChild<QComboBox*>(QString::fromLatin1(field))) return box->currentText();
        return child<QLineEdit>(w, field)->text();
    }
    // The tab is chosen first so that the button's page is on show when the click arrives: 0 is
    // the sending page, 1 the settings page.
    void press(EmailWindow* w, const char* caption, int tab)
    {
        w->tabs()->setCurrentIndex(tab);
        test::click(buttonNamed(w, QString::fromUtf8(caption)));
    }
    // A message ready to go to the address, through the server.
    static void compose(EmailWindow* w, const QString& server, const QString& to)
    {
        set(w, "SMTP", server);
        set(w, "De", QStringLiteral("academia@example.org"));
        set(w, "Para", to);
        set(w, "Assunto", QStringLiteral("Promoção de dezembro"));
        set(w, "Mensagem", QStringLiteral("Olá!\n.\nAté breve."));
    }
};

}  // namespace

TEST(EmailWindow, OpensWithTheStoredSettingsAndTheTemplateSubjects)
{
    Email e;
    // The settings row is there before anything is saved. The fixture's UPDATE and the window's
    // "Grava" both depend on it.
    EXPECT_EQ(e.folder.value(QStringLiteral("ema1.MDB"), QStringLiteral("SELECT count(*) FROM ema1")), QStringLiteral("1"));
    EXPECT_EQ(e.stored("A6"), QStringLiteral("KORVANEL"));
    e.storeSettings({QStringLiteral("academia@example.org"), QStringLiteral("smtp.example.org:587"), QStringLiteral("academia"),
                     QStringLiteral("SeNhA9"), QStringLiteral("50"), QStringLiteral("KORVANEL")});
    // Added out of alphabetical order on purpose: the list checked further down must come back
    // sorted, not in the order of insertion.
    for (const char* subject : {"Reajuste", "Boas-vindas", "Aniversário"})
        e.folder.exec(QStringLiteral("EMAIL.Mdb"), QStringLiteral("INSERT INTO EMAIL (A1, A2) VALUES (?, 'texto')"),
                      {QString::fromUtf8(subject)});

    EmailWindow* w = e.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Envio de E-mail"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->tabs()->tabText(0), QStringLiteral("01- Envio de e-mail"));
    EXPECT_EQ(w->tabs()->tabText(1), QStringLiteral("02- Configuração"));
    EXPECT_EQ(w->tabs()->currentIndex(), 0);
    EXPECT_EQ(e.text(w, "De"), QStringLiteral("academia@example.org"));
    EXPECT_EQ(e.text(w, "SMTP"), QStringLiteral("smtp.example.org:587"));
    EXPECT_EQ(e.text(w, "User"), QStringLiteral("academia"));
    EXPECT_EQ(e.text(w, "PWR"), QStringLiteral("SeNhA9"));
    // The password box hides its text on screen only; text() still gives the real characters,
    // which is why the check above can compare them.
    EXPECT_EQ(child<QLineEdit>(w, "PWR")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e.text(w, "nn"), QStringLiteral("50"));
    EXPECT_EQ(e.text(w, "tt"), QStringLiteral("KORVANEL"));
    EXPECT_EQ(e.text(w, "Para"), QString());
    EXPECT_EQ(e.text(w, "Assunto"), QString());
    EXPECT_EQ(child<QPlainTextEdit>(w, "Mensagem")->toPlainText(), QString());
    auto* subjects = child<QComboBox>(w, "Assunto");
    QStringList listed;
    for (int i = 0; i < subjects->count(); ++i) listed << subjects->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Aniversário"), QStringLiteral("Boas-vindas"), QStringLiteral("Reajuste")}));

    auto* kind = child<QComboBox>(w, "tt");
    EXPECT_FALSE(kind->isEnabled());
    // The signal is emitted directly instead of clicking at a tab's position. The kind box starts
    // disabled and opens for editing only after this double click on the settings tab.
    emit w->tabs()->tabBar()->tabBarDoubleClicked(1);
    EXPECT_TRUE(kind->isEnabled());
    for (const char* note : {"As informações acimas devem ser solicitadas ao seu provedor de e-mails.",
                             "Não damos suporte de configurações de conta de e-mail."}) {
        // The notes are looked up by their whole text among all the labels, so the test does not
        // depend on how the labels are named or placed.
        bool shown = false;
        for (QLabel* l : w->findChildren<QLabel*>()) shown = shown || l->text() == QString::fromUtf8(note);
        EXPECT_TRUE(shown) << note;
    }
}

TEST(EmailWindow, GravaStoresTheSettingsAsTyped)
{
    Email e;
    EmailWindow* w = e.open();
    e.set(w, "De", QStringLiteral("academia@example.org"));
    e.set(w, "SMTP", QStringLiteral("smtp.example.org"));
    e.set(w, "User", QStringLiteral("academia"));
    e.set(w, "PWR", QStringLiteral("SeNhA9"));
    // The two empty cases: a cleared number and a combo box with no choice must both be stored as
    // empty text, not skipped or replaced by the earlier value.
    e.set(w, "nn", QString());
    child<QComboBox>(w, "tt")->setCurrentIndex(-1);
    e.press(w, "Grava", 1);
    EXPECT_EQ(e.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_EQ(e.stored("A1"), QStringLiteral("academia@example.org"));
    EXPECT_EQ(e.stored("A2"), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(e.stored("A3"), QStringLiteral("academia"));
    EXPECT_EQ(e.stored("A4"), QStringLiteral("SeNhA9"));
    EXPECT_EQ(e.stored("A5"), QString());
    EXPECT_EQ(e.stored("A6"), QString());
    // Saving changes the row in place. A second row would make it unclear which settings the next
    // window reads.
    EXPECT_EQ(e.folder.value(QStringLiteral("ema1.MDB"), QStringLiteral("SELECT count(*) FROM ema1")), QStringLiteral("1"));

    w->close();
    // No event loop runs between these statements, so deletions put off by close() are carried out
    // here. The next open then has to build a new window, which shows what the file holds and not
    // what the old widgets still held.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = e.open();
    EXPECT_EQ(e.text(w, "PWR"), QStringLiteral("SeNhA9"));
    EXPECT_EQ(e.text(w, "SMTP"), QStringLiteral("smtp.example.org"));
    // An empty kind stays empty on reopening; the value the row first came with is not put back.
    EXPECT_EQ(e.text(w, "tt"), QString());
}

// Another desk stored the settings after this window read them: its "Grava"
// writes nothing, says so and shows them as stored; the next one saves.
TEST(EmailWindow, GravaNeverWritesOverSettingsStoredElsewhereMeanwhile)
{
    Email e;
    EmailWindow* w = e.open();
    e.set(w, "SMTP", QStringLiteral("smtp.daqui.org"));
    // Written after the window has read its row, so what the window remembers no longer matches
    // the file when "Grava" is pressed.
    e.storeSettings({QStringLiteral("outra@example.org"), QStringLiteral("smtp.dali.org"), QStringLiteral("outra"),
                     QStringLiteral("x"), QStringLiteral("10"), QStringLiteral("KORVANEL")});
    e.prompt.clear();
    e.press(w, "Grava", 1);
    ASSERT_EQ(e.prompt.shown().size(), 1);
    EXPECT_TRUE(e.prompt.lastText().startsWith(QStringLiteral("Este registro foi alterado em outra tela")))
        << e.prompt.lastText().toStdString();
    // The refused save leaves the other desk's row alone, and the typed server is lost from the
    // screen as well: the fields now show the stored row.
    EXPECT_EQ(e.stored("A2"), QStringLiteral("smtp.dali.org"));
    EXPECT_EQ(e.text(w, "SMTP"), QStringLiteral("smtp.dali.org"));
    EXPECT_EQ(e.text(w, "De"), QStringLiteral("outra@example.org"));

    // The refusal also renewed what the window compares with, so this save goes through. It keeps
    // the other desk's sender and changes only the server, hence the mixed pair checked below.
    e.set(w, "SMTP", QStringLiteral("smtp.daqui.org"));
    e.prompt.clear();
    e.press(w, "Grava", 1);
    EXPECT_EQ(e.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    EXPECT_EQ(e.stored("A2") + QLatin1Char('|') + e.stored("A1"), QStringLiteral("smtp.daqui.org|outra@example.org"));
}

TEST(EmailWindow, SendingOneNeedsASubjectThenAMessage)
{
    // The subject is checked before the message: with both empty, only the subject is asked for.
    const struct {
        const char* subject;
        const char* message;
        const char* said;
    } cases[] = {
        {"", "", "Digite o assunto."},
        {"", "Olá", "Digite o assunto."},
        {"Aviso", "", "Digite a mensagem."},
    };
    for (const auto& c : cases) {
        Email e;
        EmailWindow* w = e.open();
        // Everything is filled in first and then the two fields under test are overwritten, so no
        // other missing field can be the cause of the prompt.
        e.compose(w, QStringLiteral("smtp.example.org"), QStringLiteral("aluno@example.org"));
        e.set(w, "Assunto", QString::fromUtf8(c.subject));
        e.set(w, "Mensagem", QString::fromUtf8(c.message));
        e.press(w, "Enviar individual", 0);
        // Comparing the whole list proves that one prompt is shown and the checks stop at the
        // first missing field.
        EXPECT_EQ(e.prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << c.subject << "/" << c.message;
        EXPECT_TRUE(e.mail.sent.isEmpty());
    }
}

TEST(EmailWindow, SendsWithTheFieldsAsTheyStandNotTheStoredRow)
{
    Email e;
    e.storeSettings({QStringLiteral("velho@example.org"), QStringLiteral("smtp.velho.org"), QString(), QString(), QString(),
                     QStringLiteral("KORVANEL")});
    EmailWindow* w = e.open();
    e.compose(w, QStringLiteral("smtp.novo.org:2525"), QStringLiteral("aluno@example.org"));
    e.set(w, "De", QStringLiteral("<x@example.org>"));
    e.set(w, "User", QStringLiteral("academia"));
    e.set(w, "PWR", QStringLiteral("SeNhA9"));
    e.press(w, "Enviar individual", 0);
    EXPECT_EQ(e.prompt.lastText(), QStringLiteral("Operação realizada."));
    ASSERT_EQ(e.mail.sent.size(), 1);
    const auto& sent = e.mail.sent[0];
    EXPECT_EQ(sent.account.server, QStringLiteral("smtp.novo.org:2525"));
    EXPECT_EQ(sent.account.user, QStringLiteral("academia"));
    EXPECT_EQ(sent.account.password, QStringLiteral("SeNhA9"));
    EXPECT_EQ(sent.message.from, QStringLiteral("x@example.org"));
    EXPECT_EQ(sent.message.to, QStringLiteral("aluno@example.org"));
    EXPECT_EQ(sent.message.subject, QStringLiteral("Promoção de dezembro"));
    // The message is dated by the services' clock, which the test controls, so an exact comparison
    // is possible.
    EXPECT_EQ(sent.message.date, e.clock.now());

    // Sending does not save. The reopened window shows the old server and sender again, although
    // the mail went out with the new ones.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = e.open();
    EXPECT_EQ(e.text(w, "SMTP"), QStringLiteral("smtp.velho.org"));
    EXPECT_EQ(e.text(w, "De"), QStringLiteral("velho@example.org"));
}

TEST(EmailWindow, AFailureIsSaidWithItsReasonAndNoRecipientMeansNoConnection)
{
    Email e;
    EmailWindow* w = e.open();
    e.compose(w, QStringLiteral("smtp.example.org"), QString());
    e.press(w, "Enviar individual", 0);
    EXPECT_TRUE(e.prompt.lastText().startsWith(QStringLiteral("Falha no envio do e-mail.\n"))) << e.prompt.lastText().toStdString();
    EXPECT_TRUE(e.prompt.lastText().contains(QStringLiteral("destinatário")));
    // The missing recipient is noticed before the transport is called; otherwise the recorder
    // would hold an attempt.
    EXPECT_TRUE(e.mail.sent.isEmpty());

    e.set(w, "Para", QStringLiteral("aluno@example.org"));
    e.set(w, "PWR", QStringLiteral("SeNhA9"));
    e.mail.failAll = true;
    e.press(w, "Enviar individual", 0);
    EXPECT_EQ(e.prompt.lastText(), QStringLiteral("Falha no envio do e-mail.\nfalha simulada"));
    // The recorder keeps failed attempts too, so one entry here means the transport was called
    // once and not tried again. The transport's own reason follows the fixed first line of the
    // prompt.
    EXPECT_EQ(e.mail.sent.size(), 1);
}

TEST(EmailWindow, AServerWhereNothingListensIsAFailure)
{
    Email e;
    CurlMailTransport curl;
    EmailWindow* w = e.openSendingThrough(curl, 2000, 3000);
    // Port 1 of the loopback: nothing listens there.
    e.compose(w, QStringLiteral("127.0.0.1:1"), QStringLiteral("aluno@example.org"));
    e.press(w, "Enviar individual", 0);
    const QString told = e.prompt.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Falha no envio do e-mail.\nO servidor SMTP 127.0.0.1:1 não pôde ser "
                                               "alcançado: ele recusou a conexão.\n")))
        << told.toStdString();
    // curl's own words only on the last line.
    const QStringList lines = told.split(QLatin1Char('\n'));
    // The prompt is built in layers: what failed, why in the reader's language, and curl's wording
    // last behind its label. The check below joins all lines but the last to make sure none of
    // that wording slips into the upper part.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Detalhe técnico: "))) << told.toStdString();
    EXPECT_FALSE(lines.mid(0, lines.size() - 1).join(' ').contains(QStringLiteral("Failed to connect")))
        << told.toStdString();
    EXPECT_EQ(e.prompt.shown().last().icon, PromptIcon::Critical);
}

// A server that takes the connection and never answers: the window answers
// all along under the busy dialog, the failure is told at the reply
// time-out, and "Cancelar" ends the wait at once.
TEST(EmailWindow, AServerThatNeverAnswersNeverHoldsTheDesk)
{
    Email e;
    CurlMailTransport curl;
    // The server's greeting is waited for as long as the connection.
    EmailWindow* w = e.openSendingThrough(curl, 3000, 3000);
    test::LoopbackPort silent(true);
    e.compose(w, silent.server(), QStringLiteral("aluno@example.org"));
    // The helper gets the action that sends, a way to read the last prompt, the time-out in
    // milliseconds, and the words expected after a time-out and after a cancel. The limit must
    // match the time-outs given to the transport above.
    test::expectNeverHeld(
        [&] {
            // Cleared inside the action, so the prompt read afterwards belongs to the send just
            // started, however often the helper runs it.
            e.prompt.clear();
            e.press(w, "Enviar individual", 0);
        },
        [&] { return e.prompt.lastText(); }, 3000, QStringLiteral("não respondeu a tempo"),
        QStringLiteral("Falha no envio do e-mail.\nO envio foi interrompido"));
}

TEST(EmailWindow, SendsToARealServer)
{
    KV_NEED_SMTP_SINK();
    Email e;
    CurlMailTransport curl;
    // Makes the transport accept the authority behind the sink's certificate, which the secure
    // connection is checked against.
    curl.setCertificateAuthority(SmtpSink::secureServerAuthority());
    e.services.mail = &curl;
    EmailWindow* w = e.open();
    // A new address for each run, so the sink's messages for it can be counted without mixing in
    // those of other runs.
    const QString to = SmtpSink::freshAddress(QStringLiteral("aluno"));
    e.compose(w, SmtpSink::secureServer(), to);
    e.set(w, "User", QStringLiteral("academia"));
    e.set(w, "PWR", QStringLiteral("SeNhA9"));
    e.press(w, "Enviar individual", 0);
    EXPECT_EQ(e.prompt.lastText(), QStringLiteral("Operação realizada."));
    const QList<QJsonObject> got = SmtpSink::messagesTo(to);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(QStringLiteral("mail_from")).toString(), QStringLiteral("academia@example.org"));
    EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Promoção de dezembro"));
    // A line holding a lone dot ends a message in SMTP, so it must be escaped on the way out and
    // restored on arrival. The text after it proves the message was not cut there. Line ends
    // arrive as CRLF, with one added after the last line.
    EXPECT_EQ(got[0].value(QStringLiteral("body")).toString(), QStringLiteral("Olá!\r\n.\r\nAté breve.\r\n"));
    EXPECT_EQ(got[0].value(QStringLiteral("login_password")).toString(), QStringLiteral("SeNhA9"));
}

// The settings' password never crosses a link in clear: to a server that
// offers no STARTTLS nothing is sent, the login least of all, and the person
// reads why and what to change.
TEST(EmailWindow, NeverSendsThePasswordToAServerWithoutStartTls)
{
    KV_NEED_SMTP_SINK();
    Email e;
    CurlMailTransport curl;
    e.services.mail = &curl;
    EmailWindow* w = e.open();
    const QString to = SmtpSink::freshAddress(QStringLiteral("aluno"));
    // The user is new as well, because the sink is asked for logins by that name; a fixed name
    // could find the login of another test.
    const QString user = SmtpSink::freshAddress(QStringLiteral("academia"));
    e.compose(w, SmtpSink::server(), to);
    e.set(w, "User", user);
    // The password is what makes a secure link compulsory. The test after this one uses the same
    // server without a password, and its message is taken.
    e.set(w, "PWR", QStringLiteral("SeNhA9"));
    e.press(w, "Enviar individual", 0);
    EXPECT_TRUE(e.prompt.lastText().startsWith(
        QStringLiteral("Falha no envio do e-mail.\nO servidor SMTP %1 não oferece conexão segura (STARTTLS), e a senha "
                       "SMTP só é enviada por conexão segura: nada foi enviado, nem a senha.\nPeça ao seu provedor de "
                       "e-mails o servidor SMTP e a porta com conexão segura")
            .arg(SmtpSink::server())))
        << e.prompt.lastText().toStdString();
    EXPECT_EQ(e.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_TRUE(SmtpSink::loginsBy(user).isEmpty());
    EXPECT_TRUE(SmtpSink::messagesTo(to).isEmpty());
}

// A server that took the whole message and never confirmed it: the person is
// told it may have arrived, as a warning, not as a failure to send again.
TEST(EmailWindow, AMessageTheServerNeverConfirmedIsToldAsMaybeDelivered)
{
    KV_NEED_SMTP_SINK();
    Email e;
    CurlMailTransport curl;
    // The test has to sit through the reply time-out, so it is cut to one second.
    curl.setTimeouts(1000, 1000);
    e.services.mail = &curl;
    EmailWindow* w = e.open();
    // Built by hand because the domain must be the one that makes the sink stall. Twelve hex
    // digits of a new UUID keep the address different on each run.
    const QString to = QStringLiteral("aluno.%1@").arg(QUuid::createUuid().toString(QUuid::Id128).left(12))
        + test::kStallingDomain;
    e.compose(w, SmtpSink::server(), to);
    e.press(w, "Enviar individual", 0);
    const QString told = e.prompt.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("O servidor SMTP %1 recebeu a mensagem inteira mas não confirmou o "
                                               "recebimento: a mensagem pode ter sido entregue.\n")
                                    .arg(SmtpSink::server())))
        << told.toStdString();
    // The word for failure must not appear: it would invite a second send of a message that may
    // already have arrived.
    EXPECT_FALSE(told.contains(QStringLiteral("Falha"))) << told.toStdString();
    EXPECT_EQ(e.prompt.shown().last().icon, PromptIcon::Warning);
}

TEST(EmailWindow, TheVisitorsRegisterOpensIt)
{
    Email e;
    // The visitors' register opens the mail window by its registered name, so the windows have to
    // be registered before the click.
    registers::registerWindows(e.services);
    QWidget* visitors = e.windows.open(QStringLiteral("VISI"), OpenMode::Modeless);
    ASSERT_NE(visitors, nullptr);
    QTest::mouseClick(visitors->findChild<QToolButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QWidget* mail = e.windows.find(QStringLiteral("Server"));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->windowTitle(), QStringLiteral("Envio de E-mail"));
    EXPECT_TRUE(mail->isModal());
}

TEST(MailSettingsColumns, EachSettingIsReadFromAndWrittenToItsOwnColumn)
{
    Email e;
    const char* const columns[] = {"A1", "A2", "A3", "A4", "A5", "A6"};
    // All six values differ, so two swapped columns would show up. The spaces around the password
    // check that it is read untrimmed.
    e.storeSettings({QStringLiteral("de@x.org"), QStringLiteral("smtp.x.org:587"), QStringLiteral("usuário"),
                     QStringLiteral(" Senha "), QStringLiteral("10"), QStringLiteral("OUTRO")});
    Loaded<MailSettings> loaded = loadMailSettingsToEdit(e.folder.data());
    const MailSettings& read = loaded.record;
    const QString fields[] = {read.sender, read.server, read.user, read.password, read.stopEvery, read.businessKind};
    const QString stored[] = {QStringLiteral("de@x.org"), QStringLiteral("smtp.x.org:587"), QStringLiteral("usuário"),
                              QStringLiteral(" Senha "), QStringLiteral("10"), QStringLiteral("OUTRO")};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fields[i], stored[i]) << columns[i];

    const MailSettings changed{QStringLiteral("novo@x.org"), QStringLiteral("mail.x.org"), QStringLiteral("eu"),
                               QStringLiteral("s3nha"), QStringLiteral("5"), kBusinessKind};
    // The row loaded earlier goes back with the changed settings, so the save can tell whether the
    // file still holds what was read. Without a change elsewhere it must report Saved.
    ASSERT_EQ(saveMailSettings(e.folder.data(), changed, loaded.row), SaveOutcome::Saved);
    const QString written[] = {changed.sender, changed.server, changed.user, changed.password, changed.stopEvery, changed.businessKind};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.stored(columns[i]), written[i]) << columns[i];
}
