/*
 * Sends e-mail to one address or to a list built from members, visitors and typed addresses, and
 * edits the mail settings on a second tab. The boxes are copied into a MailForm before a sending
 * starts, so the work away from the window reads no widget. A mass sending runs on its own thread,
 * which reports rows by their index; the list therefore must not gain or lose rows until it ends.
 * Lists of members arrive in pieces, and a running number in listing_ tells the current listing
 * from abandoned ones.
 */
#include "agenda/EmailWindow.h"

#include "data/Aside.h"

#include "agenda/EmailTemplates.h"
#include "base/Twips.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "agenda/EmailTemplatesWindow.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace kv::agenda {

namespace {

// A mass sending on a thread of its own. It owns everything it works with,
// its own transport included, so that it may outlive the window: a window
// closed midway only asks it to stop.
class MassSendingThread final : public QThread {
    Q_OBJECT
public:
    // All input is taken by value, so later edits in the window do not reach a sending under way.
    // The one time in now_ serves the whole run.
    MassSendingThread(std::shared_ptr<MailTransport> transport, MailForm form, QList<Recipient> rows, QDateTime now)
        : transport_(std::move(transport)), form_(std::move(form)), rows_(std::move(rows)), now_(std::move(now))
    {
    }
    // Called from the window's thread while run() is working, hence the atomic flag. It interrupts
    // nothing by itself: it takes effect when sendToEveryone() next asks stopAsked.
    void askToStop() { stop_ = true; }
    // Read once finished() has come.
    const MassSending& outcome() const { return done_; }

signals:
    // Emitted on the worker thread and received by the window on its own thread, so Qt queues
    // them. The address and the mark travel as copies, and the window never reads rows_ while the
    // worker uses it.
    void starting(int row, int number, const QString& address);
    void handled(int row, const QString& mark);

protected:
    void run() override
    {
        // These callbacks run on the worker thread, inside sendToEveryone(). They read address and
        // mark from rows_, the same list that call works on, and do nothing but emit signals or
        // read the stop flag.
        MassSendingWatch watch;
        watch.starting = [this](int row, int number) { emit starting(row, number, rows_[row].address); };
        watch.handled = [this](int row) { emit handled(row, rows_[row].mark); };
        watch.stopAsked = [this] { return stop_.load(); };
        // Stored before run() returns, and so before finished() is emitted; that order lets
        // outcome() be read without a lock.
        done_ = sendToEveryone(*transport_, form_, rows_, now_, watch);
    }

private:
    std::shared_ptr<MailTransport> transport_;
    MailForm form_;
    QList<Recipient> rows_;
    QDateTime now_;
    std::atomic<bool> stop_ = false;
    MassSending done_;
};

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    // The name matters beyond identification: buildSendingTab() picks the buttons to lock during a
    // sending by the prefix "Command".
    b->setObjectName(QString::fromLatin1(name));
    // Inside a dialog, Enter in a field would otherwise press an auto-default button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

EmailWindow::EmailWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("Server"));
    shell::greyFixedWindow(this, QStringLiteral("Envio de E-mail"), 11400, 8000);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    // The sending tab is built first and the settings tab second; the connections and field lists
    // below use widgets created by both, so they have to come after these two calls.
    tabs_->addTab(buildSendingTab(), QStringLiteral("01- Envio de e-mail"));
    tabs_->addTab(buildSettingsTab(), QStringLiteral("02- Configuração"));
    layout->addWidget(tabs_);
    // The business kind opens for a change only after a double click on the tabs.
    connect(tabs_->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { businessKind_->setEnabled(true); });

    // No field of this window changes colour; Enter moves on in six of them.
    for (QWidget* w : {static_cast<QWidget*>(sender_), static_cast<QWidget*>(smtpServer_), static_cast<QWidget*>(smtpUser_),
                       static_cast<QWidget*>(smtpPassword_), static_cast<QWidget*>(stopEvery_), static_cast<QWidget*>(businessKind_),
                       static_cast<QWidget*>(recipient_), static_cast<QWidget*>(subject_), static_cast<QWidget*>(message_)})
        w->setProperty("kvPlainField", true);
    prepareWindow(this);
    for (QWidget* w : {static_cast<QWidget*>(subject_), static_cast<QWidget*>(sender_), static_cast<QWidget*>(recipient_),
                       static_cast<QWidget*>(smtpPassword_), static_cast<QWidget*>(smtpServer_), static_cast<QWidget*>(smtpUser_)})
        enterActsAsTab(w);

    lookUpOnChoice(subject_, [this] { lookUpTemplate(); });

    // Comes last because it fills fields of both tabs.
    load();
}

QWidget* EmailWindow::buildSendingTab()
{
    auto* page = new QWidget(tabs_);
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Lista de e-mails:"), page));
    grid_ = new FlexGrid(page);
    grid_->setObjectName(QStringLiteral("Grid1"));
    // Columns 0 to 3 hold address, name, date and mark, the order in which showRecipients() writes
    // and rowsShown() reads them. Blanks pad the headings: "E-mail" with 34 becomes 40 characters,
    // "Nome" with 22 becomes 26, "Data" with 8 becomes 12.
    grid_->setFormatString(QStringLiteral("<E-mail") + QString(34, QLatin1Char(' ')) + QStringLiteral("|<Nome")
                           + QString(22, QLatin1Char(' ')) + QStringLiteral("|<Data") + QString(8, QLatin1Char(' '))
                           + QStringLiteral("|<PS  "));
    setColumnShows(grid_, 1, Widest::Name);
    grid_->setEmptyAreaColor(vbColor(0x00FFC0C0));
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &EmailWindow::takeRow);
    takeRowsByEnter(grid_);
    left->addWidget(grid_, 1);
    const std::pair<QString, std::function<void()>> listButtons[] = {
        {QStringLiteral("01- Adicionar e-mail individual na lista") + QString(9, QLatin1Char(' ')), [this] { addAddress(); }},
        {QStringLiteral("02- Mostrar lista do cadastro") + QString(20, QLatin1Char(' ')),
         [this] { showMembers(MemberList::WithEmail); }},
        {QStringLiteral("03- Mostrar lista de visitantes") + QString(18, QLatin1Char(' ')), [this] { showVisitors(); }},
    };
    int n = 0;
    for (const auto& [caption, run] : listButtons) {
        // The position in the list picks the object name: 0 gives Command6, 1 gives Command7 and 2
        // gives Command8. Reordering listButtons would therefore move the names to other actions.
        auto* b = commandButton(page, n == 0 ? "Command6" : n == 1 ? "Command7" : "Command8", caption);
        connect(b, &QPushButton::clicked, this, run);
        left->addWidget(b);
        ++n;
    }
    columns->addLayout(left, 1);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout, 1);

    auto* frame = new QGroupBox(page);
    auto* grid = new QGridLayout(frame);
    recipient_ = textBox(frame, QStringLiteral("Para"));
    subject_ = new QComboBox(frame);
    subject_->setObjectName(QStringLiteral("Assunto"));
    subject_->setEditable(true);
    // Enter does not add a typed subject to the list, and without a completer the typing is not
    // completed into a stored subject. A subject can thus be used for one message without being
    // filed.
    subject_->setInsertPolicy(QComboBox::NoInsert);
    subject_->setCompleter(nullptr);
    message_ = new QPlainTextEdit(frame);
    message_->setObjectName(QStringLiteral("Mensagem"));
    message_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* close = shell::pictureButton(frame, QStringLiteral("Command5"), shell::ButtonPicture::Back, QString(),
                                       QRect(0, 0, tw(600), tw(600)));
    close->setFixedSize(tw(600), tw(600));
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    grid->addWidget(new QLabel(QStringLiteral("Para (e-mail):"), frame), 0, 0);
    grid->addWidget(close, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(recipient_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Assunto:"), frame), 2, 0);
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(subject_, 1);
    auto* templates = commandButton(frame, "Command9", QStringLiteral("Cadastra"));
    connect(templates, &QPushButton::clicked, this, &EmailWindow::editTemplates);
    subjectRow->addWidget(templates);
    grid->addLayout(subjectRow, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mensagem:"), frame), 4, 0);
    grid->addWidget(message_, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    layout->addWidget(frame, 1);

    auto* buttons = new QHBoxLayout;
    auto* one = commandButton(page, "Command3", QStringLiteral("Enviar individual"));
    connect(one, &QPushButton::clicked, this, &EmailWindow::sendOne);
    auto* all = commandButton(page, "Command4", QStringLiteral("Enviar para todos"));
    connect(all, &QPushButton::clicked, this, &EmailWindow::sendToAll);
    buttons->addStretch(1);
    buttons->addWidget(one);
    buttons->addWidget(all);

    // Shown while a mass sending runs; the room stays when hidden, so that
    // nothing moves under the hand.
    auto* progressRow = new QHBoxLayout;
    progress_ = new QLabel(page);
    progress_->setObjectName(QStringLiteral("sendingProgress"));
    // With its width ignored by the layout, a longer progress text cannot widen the column or push
    // the bar and the stop button aside.
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progressBar_ = new QProgressBar(page);
    progressBar_->setObjectName(QStringLiteral("sendingBar"));
    progressBar_->setTextVisible(false);
    progressBar_->setFixedWidth(tw(1500));
    stop_ = commandButton(page, "stopSending", QStringLiteral("Parar"));
    connect(stop_, &QPushButton::clicked, this, &EmailWindow::stopSending);
    for (QWidget* w : {static_cast<QWidget*>(progress_), static_cast<QWidget*>(progressBar_), static_cast<QWidget*>(stop_)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->hide();
    }
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(progressBar_);
    progressRow->addWidget(stop_);
    layout->addLayout(progressRow);
    layout->addLayout(buttons);
    // The list stays open to scrolling, to follow the marks; takeRow keeps off it.
    lockedWhileSending_ << recipient_ << templates << one << all;
    // Adds the push buttons not yet listed by hand, which are the three list buttons.
    // "stopSending" lacks the prefix and stays usable, and the close button is a QToolButton, so
    // the search passes it by. Subject and message stay open too, since the thread works on its
    // own copy of the form.
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("Command")) && !lockedWhileSending_.contains(b)) lockedWhileSending_ << b;
    return page;
}

QWidget* EmailWindow::buildSettingsTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* choice = new QGroupBox(QStringLiteral("Seleção "), page);
    auto* choiceRow = new QHBoxLayout(choice);
    auto* today = commandButton(choice, "Command11", QStringLiteral("Aniversariantes do dia/mês"));
    connect(today, &QPushButton::clicked, this, [this] { showMembers(MemberList::BirthdayToday); });
    auto* month = commandButton(choice, "Command12", QStringLiteral("Aniversariantes do mês"));
    connect(month, &QPushButton::clicked, this, [this] { showMembers(MemberList::BirthdayThisMonth); });
    choiceRow->addWidget(today);
    choiceRow->addWidget(month);
    // Added by hand because the search in buildSendingTab() covers its own page alone. Both
    // buttons would replace the list whose rows the thread is marking. Saving the settings stays
    // possible, as it does not touch the thread's copy.
    lockedWhileSending_ << today << month;
    choiceRow->addStretch(1);
    layout->addWidget(choice);

    auto* frame = new QGroupBox(QStringLiteral("Configuração "), page);
    auto* form = new QFormLayout(frame);
    sender_ = textBox(frame, QStringLiteral("De"));
    smtpServer_ = textBox(frame, QStringLiteral("SMTP"));
    smtpUser_ = textBox(frame, QStringLiteral("User"));
    smtpPassword_ = textBox(frame, QStringLiteral("PWR"));
    smtpPassword_->setEchoMode(QLineEdit::Password);
    // A "*" for every character, as the users know it.
    smtpPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    stopEvery_ = textBox(frame, QStringLiteral("nn"));
    businessKind_ = new QComboBox(frame);
    businessKind_->setObjectName(QStringLiteral("tt"));
    businessKind_->addItem(kBusinessKind);
    // Adding the first entry to an empty combo box selects it; this undoes that, so no kind shows
    // until loadSettings() finds the stored one.
    businessKind_->setCurrentIndex(-1);
    businessKind_->setEnabled(false);
    auto* every = new QHBoxLayout;
    every->addWidget(stopEvery_);
    every->addWidget(new QLabel(QStringLiteral("E-mails"), frame));
    every->addStretch(1);
    form->addRow(QStringLiteral("Seu e-mail:"), sender_);
    form->addRow(QStringLiteral("SMTP"), smtpServer_);
    form->addRow(QStringLiteral("Usuário SMTP"), smtpUser_);
    form->addRow(QStringLiteral("Senha SMTP"), smtpPassword_);
    form->addRow(QStringLiteral("Parar envio a cada:"), every);
    form->addRow(QStringLiteral("Uso o software:"), businessKind_);
    auto* save = commandButton(frame, "Command10", QStringLiteral("Grava"));
    connect(save, &QPushButton::clicked, this, &EmailWindow::saveSettings);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(save);
    saveRow->addStretch(1);
    form->addRow(QString(), saveRow);
    layout->addWidget(frame);

    layout->addWidget(new QLabel(QStringLiteral("As informações acimas devem ser solicitadas ao seu provedor de e-mails."), page));
    layout->addWidget(new QLabel(QStringLiteral("Não damos suporte de configurações de conta de e-mail."), page));
    layout->addStretch(1);
    return page;
}

void EmailWindow::load()
{
    grid_->clearRows();
    // Handles its own data errors, so the subjects below are still read when the settings cannot
    // be.
    loadSettings();
    runShowingDataErrors(*services_.prompt, [this] {
        subject_->addItems(EmailTemplates(services_.data).subjects());
        // Filling the list may select its first subject; the window is to open with none chosen
        // and an empty edit text.
        subject_->setCurrentIndex(-1);
        subject_->setEditText(QString());
    });
}

void EmailWindow::loadSettings()
{
    runShowingDataErrors(*services_.prompt, [this] {
        const Loaded<MailSettings> loaded = loadMailSettingsToEdit(services_.data);
        const MailSettings& s = loaded.record;
        sender_->setText(s.sender);
        smtpServer_->setText(s.server);
        smtpUser_->setText(s.user);
        smtpPassword_->setText(s.password);
        stopEvery_->setText(s.stopEvery);
        // findText() gives -1 for a stored kind that is not in the list, which leaves the box
        // without a selection.
        businessKind_->setCurrentIndex(businessKind_->findText(s.businessKind));
        // The row as read is kept for saveSettings(), which passes it along so that settings
        // changed elsewhere in the meantime are noticed. A failed read leaves the fields and this
        // row as they were.
        settingsRow_ = loaded.row;
    });
}

MailForm EmailWindow::form() const
{
    MailForm f;
    // Taken from the boxes and not from the stored settings, so values typed on the second tab
    // apply to a sending even before they are saved.
    f.settings = {sender_->text(), smtpServer_->text(), smtpUser_->text(), smtpPassword_->text(), stopEvery_->text(), businessKind_->currentText()};
    f.to = recipient_->text();
    f.subject = subject_->currentText();
    f.body = message_->toPlainText();
    return f;
}

void EmailWindow::sendOne()
{
    // An empty answer means that nothing is missing; any other text is shown to the person as it
    // is.
    const QString missing = missingForSending(form());
    if (!missing.isEmpty()) {
        services_.prompt->message(missing);
        return;
    }
    sendEmails();
}

void EmailWindow::sendEmails()
{
    MailResult result;
    // A server slow to answer never holds the desk, and the person may stop the wait.
    const std::shared_ptr<MailTransport> transport = services_.mail->forWorker();
    // Form and time are fixed before the wait begins, because the work below must not read widgets
    // while the window goes on answering.
    const MailForm shown = form();
    const QDateTime now = services_.clock->now();
    // When the wait does not end normally, the method leaves here and no outcome is announced.
    if (!whileAnswering(this, QStringLiteral("Enviando o e-mail..."))(
            [&](const StopSwitch& stop) { result = sendMail(*transport, shown, now, &stop); }))
        return;
    // Delivery is tested first and shows no icon. A message that may have arrived gets a warning,
    // so that it is not simply sent again, and any other failure is shown as critical.
    services_.prompt->message(sendingOutcome(result), Prompt::defaultCaption(),
                              result.delivered                                    ? PromptIcon::None
                              : result.failure == MailFailure::MaybeDelivered ? PromptIcon::Warning
                                                                                  : PromptIcon::Critical);
}

void EmailWindow::saveSettings()
{
    const MailSettings s{sender_->text(), smtpServer_->text(), smtpUser_->text(), smtpPassword_->text(), stopEvery_->text(), businessKind_->currentText()};
    SaveOutcome outcome = SaveOutcome::Saved;
    // A data error leaves the typed settings in the boxes, whereas a refused save goes on to
    // reload them below.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = saveMailSettings(services_.data, s, settingsRow_); })) return;
    if (!savedOrTold(*services_.prompt, outcome)) {
        // Brings up the settings now stored together with their row, in place of the typed ones,
        // so the next save is checked against what the person sees.
        loadSettings();
        return;
    }
    services_.prompt->message(QStringLiteral("Operação realizada."));
}

void EmailWindow::showRecipients(const QList<Recipient>& rows)
{
    grid_->clearRows();
    QList<QStringList> cells;
    for (const Recipient& r : rows) cells.append({r.address, r.name, r.born, r.mark});
    grid_->addItems(std::move(cells));
}

QList<Recipient> EmailWindow::rowsShown() const
{
    QList<Recipient> rows;
    // Starts after the heading rows, so entry i of the result is grid row fixedRows() + i. With
    // one heading row, entry 0 is grid row 1; sendToAll() uses the same sum to find the row to
    // mark.
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
        rows << Recipient{grid_->textMatrix(r, 0), grid_->textMatrix(r, 1), grid_->textMatrix(r, 2), grid_->textMatrix(r, 3)};
    return rows;
}

void EmailWindow::addAddress()
{
    if (sending()) return;
    const auto typed = services_.prompt->input(QStringLiteral("Digite o e-mail  e clique no botão OK "),
                                               QStringLiteral("Cadastro de E-mail"), QString());
    // A cancelled or empty input adds nothing.
    if (!typed || typed->isEmpty()) return;
    // Supplies the address alone, with no name, date or mark, at the end of whatever list is on
    // screen.
    grid_->addItems({{*typed}});
}

void EmailWindow::showMembers(MemberList which)
{
    if (sending()) return;
    grid_->clearRows();
    // Every member of the gym is read aside: the first rows show at once,
    // the rest as they are read, and the window answers meanwhile.
    const int mine = ++listing_;
    // Raised until this listing ends; sendToAll() refuses to start meanwhile, since a half-read
    // list would leave people out.
    setProperty("kvListPending", true);
    // Folder, date and business kind are copied here on the window's thread, and the reading
    // function captures these copies instead of the window.
    const DataFolder folder = services_.data;
    const QDate today = services_.today();
    const QString kind = businessKind_->currentText();
    streamAside<QStringList>(
        this,
        [folder, which, today, kind](const std::function<void(QStringList)>& row) {
            eachMemberRecipient(folder, which, today, kind, [&](Recipient r) { row({r.address, r.name, r.born, r.mark}); });
        },
        [this, mine](QList<QStringList> rows) {
            // Rows of an abandoned listing are dropped. If one click got number 1 and the next got
            // 2, rows still arriving for 1 no longer match listing_ and do not mix with the new
            // list.
            if (mine == listing_) grid_->addItems(std::move(rows));
        },
        [this, mine](const std::optional<DbError>& failure) {
            // An abandoned listing must not lower the flag either, as it now belongs to the newer
            // one.
            if (mine != listing_) return;
            setProperty("kvListPending", false);
            if (!failure) return;
            // The rows read before the failure are removed, so that a partial list cannot be taken
            // for a whole one and sent to.
            grid_->clearRows();
            // Thrown again on the window's thread, so the failure is shown the same way as in the
            // direct reads.
            runShowingDataErrors(*services_.prompt, [&] { throw *failure; });
        });
}

void EmailWindow::showVisitors()
{
    if (sending()) return;
    // Abandons a member listing still being read: its late rows no longer match. Its ending will
    // then return early without lowering kvListPending, so that is done here.
    ++listing_;
    setProperty("kvListPending", false);
    grid_->clearRows();
    QList<Recipient> rows;
    runShowingDataErrors(*services_.prompt, [&] { rows = visitorRecipients(services_.data); });
    // After a failed read, rows is empty and the list stays blank.
    showRecipients(rows);
}

void EmailWindow::takeRow(int row)
{
    // Removing a row during a sending would shift those below it, and the thread's marks, which go
    // by index, would land on the wrong people.
    if (sending()) return;
    // The address is copied before its row goes. It moves to the recipient box and is no longer
    // part of the list for a mass sending.
    recipient_->setText(grid_->textMatrix(row, 0));
    grid_->removeItem(row);
}

void EmailWindow::lookUpTemplate()
{
    std::optional<QString> message;
    runShowingDataErrors(*services_.prompt, [&] { message = EmailTemplates(services_.data).message(subject_->currentText()); });
    // With no template, the message typed so far stays. A template stored with an empty message
    // does count as found and empties the box.
    if (message) message_->setPlainText(*message);
}

void EmailWindow::editTemplates()
{
    // Both texts are captured by value, so the function given to open() does not depend on this
    // window's boxes. The cast lets it do nothing for a window of another type.
    const QString subject = subject_->currentText();
    const QString message = message_->toPlainText();
    services_.windows->open(QStringLiteral("cademail"), OpenMode::Modal, [subject, message](QWidget* w) {
        if (auto* templates = qobject_cast<EmailTemplatesWindow*>(w)) templates->setSubjectAndMessage(subject, message);
    });
}

void EmailWindow::sendToAll()
{
    // Nobody is sent to from a list still being read.
    if (sending() || property("kvListPending").toBool()) return;
    const MailForm f = form();
    // Missing form entries are reported ahead of an empty list, one message at a time.
    QString refused = missingForSending(f);
    if (refused.isEmpty() && grid_->dataRows() == 0) refused = QStringLiteral("Lista em branco.");
    if (!refused.isEmpty()) {
        services_.prompt->message(refused);
        return;
    }
    const QList<Recipient> rows = rowsShown();
    // Counts the rows not yet marked as sent: with 10 rows of which 4 are marked, the bar runs to
    // 6 and the text reads "Enviando 1 de 6…". The whole list still goes to the thread, which
    // keeps its indexes equal to the grid's.
    const auto toSend = std::count_if(rows.begin(), rows.end(), [](const Recipient& r) { return !alreadySent(r.mark); });
    auto* thread = new MassSendingThread(services_.mail->forWorker(), f, rows, services_.clock->now());
    // With the window as context, the function runs on the window's thread and the connection ends
    // with the window.
    connect(thread, &MassSendingThread::starting, this, [this, toSend](int row, int number, const QString& address) {
        recipient_->setText(address);
        // A disabled stop button means that a stop was asked for; a start signal still in the
        // queue must not replace the "Parando" text.
        if (stop_->isEnabled()) progress_->setText(QStringLiteral("Enviando %1 de %2…").arg(number).arg(toSend));
        grid_->setRow(grid_->fixedRows() + row);
    });
    connect(thread, &MassSendingThread::handled, this, [this](int row, const QString& mark) {
        // The mark goes into the list at once, so after a stop rowsShown() gives a later sending
        // the marks made so far.
        grid_->setTextMatrix(grid_->fixedRows() + row, 3, mark);
        progressBar_->setValue(progressBar_->value() + 1);
    });
    // The outcome is a member of the thread, so it is read here, ahead of the deletion requested
    // by the next connection.
    connect(thread, &QThread::finished, this, [this, thread] { sendingEnded(thread->outcome()); });
    // The thread has no parent and deletes itself when it ends. This connection does not involve
    // the window, so it still works after the window has closed.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Recorded, and the buttons locked, before the thread starts, so no signal arrives at a window
    // that is still open to changes.
    massSending_ = thread;
    showSending(true, int(toSend));
    thread->start();
}

void EmailWindow::stopSending()
{
    // With no sending under way the pointer is null, the cast gives null and nothing happens.
    if (auto* thread = qobject_cast<MassSendingThread*>(massSending_.data())) {
        thread->askToStop();
        // Prevents a second press and also tells the handler of starting() to leave the text below
        // alone.
        stop_->setEnabled(false);
        progress_->setText(QStringLiteral("Parando depois deste e-mail…"));
    }
}

void EmailWindow::showSending(bool on, int toSend)
{
    // The hand goes back to where it was once the sending ends.
    if (on) focusBefore_ = focusWidget();
    // Comes after the focus was noted, because disabling the focused widget moves the focus
    // elsewhere. At the end it also has to precede setFocus(), which a disabled widget would not
    // take.
    for (QWidget* w : lockedWhileSending_) w->setEnabled(!on);
    // At least 1, because a QProgressBar with the range 0 to 0 shows a busy animation; that case
    // arises when all rows are already marked as sent.
    progressBar_->setRange(0, std::max(toSend, 1));
    progressBar_->setValue(0);
    progress_->setText(on ? QStringLiteral("Enviando…") : QString());
    stop_->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(progress_), static_cast<QWidget*>(progressBar_), static_cast<QWidget*>(stop_)})
        w->setVisible(on);
    if (on)
        stop_->setFocus();
    else if (focusBefore_)
        focusBefore_->setFocus();
}

void EmailWindow::sendingEnded(const MassSending& done)
{
    // Cleared before the message opens, so the window no longer counts this sending as running
    // while the person reads it.
    massSending_.clear();
    showSending(false);
    PromptIcon icon = PromptIcon::None;
    // A run broken off by a failure outranks single failures. A run that reached its end with 2
    // addresses failed gives a warning, and one without failures shows no icon.
    if (done.end == MassSending::End::StoppedByFailure)
        icon = PromptIcon::Critical;
    else if (done.failed > 0)
        icon = PromptIcon::Warning;
    // done lives in the thread, which is due for deletion; text and icon are both taken from it
    // before the message box opens.
    services_.prompt->message(massOutcome(done), Prompt::defaultCaption(), icon);
}

void EmailWindow::closeEvent(QCloseEvent* event)
{
    // The thread finishes the message under way on its own; nothing here waits for it.
    if (auto* thread = qobject_cast<MassSendingThread*>(massSending_.data())) {
        // Cuts the connections to this window alone: late marks and the final message no longer
        // arrive, while the thread's own deletion on finished() stays connected.
        disconnect(thread, nullptr, this, nullptr);
        thread->askToStop();
        massSending_.clear();
    }
    QWidget::closeEvent(event);
}

// Asks for the stop without waiting. No disconnect is needed, since Qt drops a QObject's
// connections when it is destroyed.
EmailWindow::~EmailWindow()
{
    // Gone without being closed (the program ending): the sending must not go on alone.
    if (auto* thread = qobject_cast<MassSendingThread*>(massSending_.data())) thread->askToStop();
}

}  // namespace kv::agenda

#include "EmailWindow.moc"
