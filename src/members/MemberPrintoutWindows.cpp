/*
 * Builds four windows for member printouts: the menu of printouts, the labels and list of a birth
 * month, the member card, and the birthdays of a day or month. Printouts that need members staged
 * first run in two steps: stageAside prepares them off the window's thread, then buildAside starts
 * the report, and one hourglass passes from the first to the second. The menu and the card take
 * values from the member window, if it is open, and write changed ones back to it. Reads and saves
 * that may fail run inside runShowingDataErrors, and the steps after them depend on its answer.
 */
#include "members/MemberPrintoutWindows.h"

#include "base/Twips.h"
#include "members/MemberLists.h"
#include "members/MemberStore.h"
#include "members/MemberWindow.h"
#include "data/Aside.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::members {

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The list built off the window's thread, the hourglass on until it is ready.
void buildAside(Services& services, QWidget* window, const ReportRequest& request,
                std::shared_ptr<BusyPointer> pointer = {})
{
    // A caller already showing the hourglass hands it in, so it does not flicker between the
    // steps. The callback keeps it alive and drops it whether the report succeeded or not; the
    // lambda is mutable because it resets its own captured copy.
    if (!pointer) pointer = std::make_shared<BusyPointer>();
    startReport(services, window, request, [pointer](bool) mutable { pointer.reset(); });
}

// Every member (of the month) staged off the window's thread, the window busy
// from the start; then goes on with the hourglass still on, or tells the failure.
void stageAside(Services& services, QWidget* window, Staged what, const std::optional<QString>& month,
                std::function<void(std::shared_ptr<BusyPointer>)> then)
{
    // The window is marked before the work starts, so a second press during the staging finds it
    // busy.
    window->setProperty(kReportPending, true);
    auto pointer = std::make_shared<BusyPointer>();
    // The work in the other thread gets its own copy of the folder and does not touch services.
    const DataFolder folder = services.data;
    runAside<int>(
        window, [folder, what, month] { return stageMembers(folder, what, month); },
        [&services, window, pointer, then = std::move(then)](const AsideOutcome<int>& outcome) mutable {
            window->setProperty(kReportPending, false);
            if (outcome.failure) {
                // The hourglass goes before the message is shown, since the user has to answer it.
                // The failure is thrown again inside runShowingDataErrors so that it is told in
                // the same way as an error raised directly.
                pointer.reset();
                runShowingDataErrors(*services.prompt, [&] { throw *outcome.failure; });
                return;
            }
            // Ownership of the hourglass passes to the next step, which has to keep it for as long
            // as it should stay on.
            then(std::move(pointer));
        });
}

}  // namespace

// ---------------------------------------------------------------- ALUImpe

PrintoutsWindow::PrintoutsWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("ALUImpe"));
    shell::greyFixedWindow(this, QStringLiteral("Impressão"), 8400, 5500);
    // Closing deletes the window, so each opening builds a new one and nothing entered carries
    // over. The other windows here do the same.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* advice = new QLabel(QStringLiteral("LIGUE A IMPRESSORA E COLOQUE O PAPEL."), this);
    QFont bold = advice->font();
    bold.setBold(true);
    advice->setFont(bold);
    top->addWidget(advice, 1);
    auto* select = button(this, QStringLiteral("SSCommand1"), QStringLiteral("&Seleciona"));
    auto* back = button(this, QStringLiteral("SSCommand5"), QStringLiteral("&Volta"));
    top->addWidget(select);
    top->addWidget(back);
    layout->addLayout(top);

    // "01-" to "07-" down the left column, "08-" to "13-" down the right.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    const QList<PrintoutButton>& buttons = printoutButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = button(this, buttons[i].name, buttons[i].caption);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 8px; }"));
        b->setMinimumHeight(tw(480));
        // The seventh button, i = 6, lands in row 6 of the left column; i = 7 starts the right one
        // in row 0, and i = 12 ends in its row 5.
        grid->addWidget(b, i < 7 ? i : i - 7, i < 7 ? 0 : 1);
        // The printout is copied into the handler, which runs long after the loop and its counter
        // are gone.
        const Printout p = buttons[i].printout;
        connect(b, &QPushButton::clicked, this, [this, p] { print(p); });
    }
    layout->addLayout(grid);
    layout->addStretch(1);

    prepareWindow(this);
    // The printer chosen there is where the later runs to the printer start.
    connect(select, &QPushButton::clicked, this, [this] { services_.reports->setUpPrinter(); });
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

// The window is looked up at each use and not kept, as the user may close it in between. The
// answer is null when it is not open or is of another type, so callers test it.
MemberWindow* PrintoutsWindow::memberWindow() const
{
    return qobject_cast<MemberWindow*>(services_.windows->find(QStringLiteral("ALUNO")));
}

// Member data comes from the member shown, while modality, class and teacher come from the entry
// line being edited. Without a member window the boxes stay at their defaults, and planPrintout
// decides whether the printout can do without them.
PrintoutBoxes PrintoutsWindow::boxes() const
{
    PrintoutBoxes b;
    if (MemberWindow* m = memberWindow()) {
        const Member shown = m->memberShown();
        const EntryLine line = m->entryLine();
        b.code = shown.code;
        b.name = shown.name;
        b.rg = shown.rg;
        b.status = shown.statusWord();
        b.validity = shown.cardValidity;
        b.modality = line.modality;
        b.classCode = line.classCode;
        b.teacher = line.teacher;
    }
    return b;
}

void PrintoutsWindow::print(Printout printout)
{
    // One list at a time: a press while one is being built is let go.
    if (reportPending(this)) return;
    PrintoutBoxes b = boxes();
    // planPrintout may change the status in the boxes. The earlier one is kept so that only a real
    // change is written back to the member window, and only after the plan was not refused.
    const QString statusShown = b.status;
    const PrintoutPlan plan = planPrintout(printout, b);
    if (!plan.refusal.isEmpty()) {
        services_.prompt->message(plan.refusal);
        // With delete-on-close set, Qt deletes the window later, from the event loop, so the rest
        // of this call still runs on a living object.
        if (plan.closeWindow) close();
        return;
    }
    if (b.status != statusShown)
        if (MemberWindow* m = memberWindow()) m->showStatus(b.status);

    switch (printout) {
    case Printout::Card:
        // The card window is filled while it is being opened. The boxes are captured by value, so
        // it shows what stood in the member window at the press.
        services_.windows->open(QStringLiteral("CARTEIRA"), OpenMode::Modal, [b](QWidget* w) {
            if (auto* card = qobject_cast<MemberCardWindow*>(w)) card->fill(b.code, b.name, b.rg, b.validity);
        });
        return;
    case Printout::BirthMonth:
        services_.windows->open(QStringLiteral("NAS"), OpenMode::Modal);
        return;
    case Printout::Labels:
        printLabels();
        return;
    case Printout::Emails:
        writeEmails();
        return;
    default:
        // The remaining printouts need no staging and go straight to the report. A plan without a
        // request starts nothing.
        if (plan.request) buildAside(services_, this, *plan.request);
    }
}

void PrintoutsWindow::printLabels()
{
    services_.prompt->message(kLabelsAdvice);
    // No month means the labels of every member. The report is requested only after the staging
    // has succeeded, as it prints what was staged.
    stageAside(services_, this, Staged::Labels, std::nullopt, [this](std::shared_ptr<BusyPointer> pointer) {
        buildAside(services_, this, stagedRequest(Staged::Labels), std::move(pointer));
    });
}

void PrintoutsWindow::writeEmails()
{
    QStringList addresses;
    // A failed read must end here: with an empty list the export would remove the existing file as
    // though no member had an address.
    if (!runShowingDataErrors(*services_.prompt, [&] { addresses = memberEmails(services_.data); })) return;
    exportEmailList(services_, addresses);
}

// ---------------------------------------------------------------- NAS

BirthMonthWindow::BirthMonthWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("NAS"));
    shell::greyFixedWindow(this, QStringLiteral("Etiquetas p/ mês de nascimento"), 5400, 3000);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QGridLayout(this);
    auto* caption = new QLabel(QStringLiteral("DIGITE O MÊS:"), this);
    // The mask takes two digits and the prompt character fills places not typed. The box starts at
    // "01", so a press without typing prints January.
    month_ = new MaskEdBox(QStringLiteral("##"), this);
    month_->setObjectName(QStringLiteral("MES"));
    month_->setPromptChar(QLatin1Char('_'));
    month_->setValue(QStringLiteral("01"));
    month_->setMaximumWidth(tw(600));
    auto* labels = button(this, QStringLiteral("Command1"), QStringLiteral("<<  Imprime Etiqueta"));
    auto* list = button(this, QStringLiteral("Command2"), QStringLiteral("<<  Imprime Lista"));
    auto* select = button(this, QStringLiteral("SSCommand1"), QStringLiteral("&Seleciona"));
    auto* back = button(this, QStringLiteral("SSCommand5"), QStringLiteral("&Volta"));
    layout->addWidget(caption, 0, 0);
    layout->addWidget(month_, 1, 0, Qt::AlignLeft);
    layout->addWidget(labels, 0, 1);
    layout->addWidget(list, 1, 1);
    layout->addWidget(select, 2, 0);
    layout->addWidget(back, 2, 1);
    layout->setColumnStretch(1, 1);

    prepareWindow(this);
    connect(labels, &QPushButton::clicked, this, [this] { print(Staged::Labels); });
    connect(list, &QPushButton::clicked, this, [this] { print(Staged::BirthdayList); });
    // The printer chosen there is where the later runs to the printer start.
    connect(select, &QPushButton::clicked, this, [this] { services_.reports->setUpPrinter(); });
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    month_->setFocus();
}

// Both buttons come here and differ only in what is staged; the advice about labels is shown for
// labels alone.
void BirthMonthWindow::print(Staged what)
{
    if (reportPending(this)) return;
    if (what == Staged::Labels) services_.prompt->message(kLabelsAdvice);
    // The month as the box shows it: a lone digit keeps its prompt and matches no one.
    const QString month = month_->text();
    // The month is read before the staging starts, so typing in the box meanwhile does not change
    // what is printed. The question about the preview comes only once the members are staged, and
    // a failure therefore never reaches it.
    stageAside(services_, this, what, month, [this, what](std::shared_ptr<BusyPointer> pointer) {
        // Yes leaves the request as stagedRequest made it; only another answer changes its
        // destination.
        ReportRequest request = stagedRequest(what);
        const PromptAnswer answer = services_.prompt->ask(QStringLiteral("Deseja visualizar a impressão?"),
                                                          Prompt::defaultCaption(), PromptButtons::YesNo,
                                                          PromptIcon::Question);
        if (answer != PromptAnswer::Yes) {
            // No goes straight to the printer set up last, or the default one.
            request.destination = ReportDestination::Printer;
            request.printerDialog = false;
        }
        buildAside(services_, this, request, std::move(pointer));
    });
}

// ---------------------------------------------------------------- CARTEIRA

MemberCardWindow::MemberCardWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("CARTEIRA"));
    shell::greyFixedWindow(this, QStringLiteral("Carteira"), 6600, 3000);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QGridLayout(this);
    // The boxes belong to the window as their parent; the members only point to them, for fill and
    // the two print methods.
    const auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    code_ = box("A1");
    name_ = box("A2");
    rg_ = box("A3");
    validity_ = box("A4");
    layout->addWidget(new QLabel(QStringLiteral("NÚMERO"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("NOME DO ALUNO"), this), 0, 1, 1, 2);
    layout->addWidget(code_, 1, 0);
    layout->addWidget(name_, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("RG:"), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("VALIDADE"), this), 2, 1);
    layout->addWidget(rg_, 3, 0);
    layout->addWidget(validity_, 3, 1);
    auto* model1 = button(this, QStringLiteral("Command1"), QStringLiteral("&MOD. 1"));
    auto* model2 = button(this, QStringLiteral("Command2"), QStringLiteral("&MOD. 2"));
    auto* back = button(this, QStringLiteral("SSCommand8"), QStringLiteral("&VOLTA"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(model1);
    buttons->addWidget(model2);
    buttons->addStretch(1);
    buttons->addWidget(back);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(5, 1);

    prepareWindow(this);
    connect(model1, &QPushButton::clicked, this, &MemberCardWindow::printModel1);
    connect(model2, &QPushButton::clicked, this, &MemberCardWindow::printModel2);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

// These are starting values. Printing reads the boxes again, so whatever they hold at the press is
// what counts.
void MemberCardWindow::fill(const QString& code, const QString& name, const QString& rg, const QString& validity)
{
    code_->setText(code);
    name_->setText(name);
    rg_->setText(rg);
    validity_->setText(validity);
}

// The modality has no box on the card, so it is taken from the member window's entry line at the
// moment of printing. With that window closed it is empty and the card is still printed.
QString MemberCardWindow::modalityShown() const
{
    auto* m = qobject_cast<MemberWindow*>(services_.windows->find(QStringLiteral("ALUNO")));
    return m ? m->entryLine().modality : QString();
}

// The order is save, update the member window, print. A data error in the save ends the method
// before the other two.
void MemberCardWindow::printModel1()
{
    const QString code = code_->text();
    const QString validity = validity_->text();
    // This is apart from the error answer: a save without an error may still answer false. The
    // card is then printed all the same, but the member window is left as it was.
    bool stored = false;
    // A card printed after a failed save would show a validity that is not stored.
    if (!runShowingDataErrors(*services_.prompt,
                              [&] { stored = MemberStore(services_.data).setCardValidity(code, validity); }))
        return;
    // The member window showing that member takes the stored validity, so its
    // next save does not write the old one back.
    auto* m = qobject_cast<MemberWindow*>(services_.windows->find(QStringLiteral("ALUNO")));
    // The codes are compared because the member window may show someone else by now, or the card's
    // code may have been retyped; the validity would then land on the wrong member.
    if (stored && m && m->memberShown().code == code) m->showCardValidity(validity);
    runReport(services_, cardRequest(1, code, modalityShown()));
}

// This model prints by the code alone: the validity in the box is not saved and no modality is
// passed.
void MemberCardWindow::printModel2()
{
    runReport(services_, cardRequest(2, code_->text(), QString()));
}

// ---------------------------------------------------------------- niver

BirthdaysWindow::BirthdaysWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("niver"));
    setWindowTitle(QStringLiteral("Aniversários do Dia"));
    // The flag makes this a window of its own even when it is given a parent, where a plain
    // QWidget would be drawn inside it.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(tw(6000), tw(6600));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("DIA:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    day_ = new QLabel(this);
    day_->setObjectName(QStringLiteral("DIA"));
    QFont bold = day_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    day_->setFont(bold);
    day_->setAlignment(Qt::AlignCenter);
    day_->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; }"));
    day_->setMinimumWidth(tw(700));
    auto* back = button(this, QStringLiteral("Command2"), QStringLiteral("-"));
    auto* forward = button(this, QStringLiteral("Command1"), QStringLiteral("+"));
    auto* month = button(this, QStringLiteral("Command3"), QStringLiteral("MÊS"));
    for (QPushButton* b : {back, forward}) b->setMaximumWidth(tw(500));
    top->addWidget(caption);
    top->addWidget(day_);
    top->addWidget(back);
    top->addWidget(forward);
    top->addStretch(1);
    top->addWidget(month);
    layout->addLayout(top);

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setHeader({QStringLiteral("Nome")});
    setColumnShows(grid_, 0, Widest::Name);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);

    prepareWindow(this);
    connect(forward, &QPushButton::clicked, this, &BirthdaysWindow::nextDay);
    connect(back, &QPushButton::clicked, this, &BirthdaysWindow::previousDay);
    connect(month, &QPushButton::clicked, this, &BirthdaysWindow::wholeMonth);

    // The date is read once, so the month stays the one in which the window was opened, even past
    // midnight. It must be set before showDay, which takes the month from it.
    today_ = services_.today();
    // The label's text is the only record of the day chosen, and it starts with two digits, such
    // as "05", as the lookup joins it to the month unchanged.
    day_->setText(today_.toString(QStringLiteral("dd")));
    showDay();
}

void BirthdaysWindow::show(const QStringList& lines)
{
    grid_->clearRows();
    grid_->setMinRowHeight(500);
    for (const QString& l : lines) grid_->addItem(l);
    // The stripes are laid after the last row is added, so they cover the whole new list.
    stripeRows(grid_);
}

void BirthdaysWindow::showDay()
{
    QStringList names;
    // The day shown of the current month, whatever the year of birth.
    const QString dayMonth = day_->text() + today_.toString(QStringLiteral("/MM"));
    // The grid is refilled only after a read without error; otherwise the rows already listed
    // stay.
    if (runShowingDataErrors(*services_.prompt, [&] { names = birthdaysOn(services_.data, dayMonth); })) show(names);
}

void BirthdaysWindow::nextDay()
{
    // The new day is worked out from the label's text and written back there first, because
    // showDay reads it from the label.
    day_->setText(nextBirthdayDay(day_->text()));
    showDay();
}

void BirthdaysWindow::previousDay()
{
    day_->setText(previousBirthdayDay(day_->text()));
    showDay();
}

// The day label is left alone, so "+" and "-" afterwards go on from the day shown before the whole
// month was listed.
void BirthdaysWindow::wholeMonth()
{
    QStringList lines;
    if (runShowingDataErrors(*services_.prompt, [&] { lines = birthdaysInMonth(services_.data, today_.toString(QStringLiteral("MM"))); }))
        show(lines);
}

}  // namespace kv::members
