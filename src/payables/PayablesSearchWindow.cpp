/*
 * Lists bills of the payables ledger, settles one of them, opens one in the register window, and
 * prints reports of them. In the search window, a search goes through run(), which keeps it so
 * that the same list can be read again after a settlement or when a picked bill turns out to be
 * out of date. show() fills the grid and listed_ together, and pick() relies on the two staying in
 * step. The settlement box works from toSettle_, the bill as loaded: lookUp() has to load one
 * before settle() will do anything. The reports window is separate and turns a radio button and a
 * period of days into a report request.
 */
#include "payables/PayablesSearchWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "payables/PayablesWindow.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kv::payables {

namespace {

// The amount columns of the list, "Valor a Pagar" and "Valor Pago", and the
// width (twips) they start from.
constexpr int kAmountToPay = 4;
// Counted from zero, these index both the grid's columns and the row texts show() builds, so
// inserting a column before either of them means changing the header, the widths, the row texts
// and these numbers together.
constexpr int kAmountPaid = 8;
constexpr int kAmountWidth = 1400;

QLabel* whiteLabel(QWidget* parent, const QString& name, const QColor& text, Qt::Alignment alignment, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, text);
    l->setPalette(p);
    // A QLabel doesn't paint its own background by default; without this the white set in the
    // palette would not appear.
    l->setAutoFillBackground(true);
    return l;
}

// An amount as the currency shows it ("R$ 1.500,50"); nothing for no amount.
QString currency(const std::optional<Money>& amount)
{
    if (!amount) return {};
    return QStringLiteral("R$ ") + amount->format();
}

// A paid amount typed through the amount filter: digits with at most one
// comma (a lone comma is no amount).
std::optional<Money> paidAmount(const QString& typed)
{
    return Money::parse(typed);
}

}  // namespace

// Builds the window by hand at fixed places, then connects the boxes, and only then runs the first
// search. The order matters at the end: the grid, the total and the prompt have to be usable
// before run() is called.
PayablesSearchWindow::PayablesSearchWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), ledger_(services.data)
{
    setObjectName(QStringLiteral("pagbus"));
    shell::greyWindow(this, QStringLiteral("Pesquisa - Pagar"));

    auto* menu = new QMenuBar(this);
    QAction* reports = menu->addAction(QStringLiteral("Relatórios"));
    reports->setObjectName(QStringLiteral("mnuRelatorios"));
    QAction* back = menu->addAction(QStringLiteral("Volta"));
    back->setObjectName(QStringLiteral("mnuVolta"));
    const int top = menu->sizeHint().height();
    // The menu bar's height is added to the window's height and passed to each twipsRect in this
    // constructor, so the layout below the bar can be written as if there were no menu.
    setFixedSize(tw(12600), tw(8400) + top);
    menu->setGeometry(0, 0, width(), top);
    const auto openReports = [this] { services_.windows->open(QStringLiteral("PAGIMPE"), OpenMode::Modal); };
    connect(reports, &QAction::triggered, this, openReports);
    connect(back, &QAction::triggered, this, &QWidget::close);
    connect(shell::pictureButton(this, QStringLiteral("Command1"), shell::ButtonPicture::Print, QStringLiteral("Relatórios"),
                                 twipsRect(0, 0, 735, 615, top)),
            &QToolButton::clicked, this, openReports);
    connect(shell::pictureButton(this, QStringLiteral("Command2"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                 twipsRect(720, 0, 735, 615, top)),
            &QToolButton::clicked, this, &QWidget::close);

    shell::label(this, QStringLiteral("TIPO:"), twipsRect(1680, 60, 2400, 240, top));
    stateBox_ = new QComboBox(this);
    stateBox_->setObjectName(QStringLiteral("a1"));
    stateBox_->addItems({QStringLiteral("BUSCA A PAGAR"), QStringLiteral("BUSCA PAGAS")});
    stateBox_->setGeometry(twipsRect(1680, 300, 2400, 315, top));
    shell::label(this, QStringLiteral("DT.INICIAL:"), twipsRect(4320, 60, 1335, 240, top));
    fromBox_ = placedAt(dateBox(this, QStringLiteral("D1")), twipsRect(4320, 300, 1335, 315, top));
    shell::label(this, QStringLiteral("DT.FINAL:"), twipsRect(5880, 60, 1335, 240, top));
    toBox_ = placedAt(dateBox(this, QStringLiteral("D2")), twipsRect(5880, 300, 1335, 315, top));

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(twipsRect(120, 780, 12360, 4800, top));
    grid_->setHeader({QStringLiteral("Controle"), QStringLiteral("Vencimento"), QStringLiteral("Emissão"),
                      QStringLiteral("Nº Doc."), QStringLiteral("Valor a Pagar"), QStringLiteral("Fornecedor"),
                      QStringLiteral("Descritivo"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"),
                      QStringLiteral("Entregue"), QStringLiteral("Tipo"), QStringLiteral("Plano"), QStringLiteral("Controle")});
    // One width for each of the 13 header texts, in the same order. The bill's code stands in both
    // the first and the last column, hence 900 twice.
    const int widths[] = {900, 1150, 1150, 1100, kAmountWidth, 2400, 2400, 1150, kAmountWidth, 900, 1300, 1500, 900};
    for (int c = 0; c < 13; ++c) grid_->setColWidth(c, widths[c]);
    for (int c : {4, 8}) setColumnShows(grid_, c, Widest::Amount);
    setColumnShows(grid_, 5, Widest::Name);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &PayablesSearchWindow::pick);
    takeRowsByEnter(grid_);

    shell::label(this, QStringLiteral("TOTAL:"), twipsRect(9480, 5700, 1000, 315, top))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_ = whiteLabel(this, QStringLiteral("TL"), Qt::black, Qt::AlignRight, twipsRect(10560, 5700, 1920, 315, top));
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);

    auto* panel = new QGroupBox(QStringLiteral("BAIXA DE CONTA A PAGAR:"), this);
    panel->setGeometry(twipsRect(120, 6120, 12360, 1500, top));
    const int captionTop = 6480;
    const int fieldTop = 6720;
    // The captions hold accented or plain text as UTF-8 literals and share one height; only the
    // left edge and the width differ from one to the next.
    const auto caption = [&](const char* text, int left, int width) {
        shell::label(this, QString::fromUtf8(text), twipsRect(left, captionTop, width, 240, top));
    };
    // Visual Basic keeps red in the lowest byte of a colour, so 0x000000FF is red here, where a Qt
    // RGB value of the same digits would be blue.
    const QColor red = vbColor(0x000000FF);
    // Each caption as wide as its field, the fields a gap apart, so that no
    // caption runs into the next one.
    caption("NR DE CONTROLE:", 240, 1800);
    billCode_ = new QLineEdit(this);
    billCode_->setObjectName(QStringLiteral("CD"));
    billCode_->setGeometry(twipsRect(240, fieldTop, 1800, 315, top));
    caption("CLIENTE:", 2160, 2460);
    billPayee_ = whiteLabel(this, QStringLiteral("Q1"), red, Qt::AlignLeft, twipsRect(2160, fieldTop, 2460, 315, top));
    caption("NR.DOC:", 4740, 1260);
    billDocument_ = whiteLabel(this, QStringLiteral("Q2"), red, Qt::AlignLeft, twipsRect(4740, fieldTop, 1260, 315, top));
    caption("VALOR:", 6120, 1380);
    billAmount_ = whiteLabel(this, QStringLiteral("Q3"), red, Qt::AlignRight, twipsRect(6120, fieldTop, 1380, 315, top));
    caption("VENCIMENTO:", 7620, 1380);
    billDue_ = whiteLabel(this, QStringLiteral("Q4"), red, Qt::AlignLeft, twipsRect(7620, fieldTop, 1380, 315, top));
    caption("DT.PAGAMENTO:", 9120, 1560);
    paidOn_ = placedAt(dateBox(this, QStringLiteral("Q5")), twipsRect(9120, fieldTop, 1560, 315, top));
    caption("VALOR PAGO:", 10800, 1560);
    paidAmount_ = placedAt(amountBox(this, QStringLiteral("Q6"), {.rightAligned = false, .zeroWhenLeftEmpty = true}),
                   twipsRect(10800, fieldTop, 1560, 315, top));
    auto* settleButton = shell::pushButton(this, QStringLiteral("Command3"), QStringLiteral("< BAIXAR"), twipsRect(10800, fieldTop + 420, 1560, 400, top));
    paintInFocusColour(settleButton);
    connect(settleButton, &QPushButton::clicked, this, &PayablesSearchWindow::settle);
    // The group box is a sibling of the fields it frames, not their parent. At the bottom of the
    // stacking order it can neither cover them nor take their clicks.
    panel->lower();

    setTabOrder(stateBox_, fromBox_);
    setTabOrder(fromBox_, toBox_);
    // The list the period shows comes after it.
    setTabOrder(toBox_, grid_);
    setTabOrder(grid_, billCode_);
    setTabOrder(billCode_, paidOn_);
    setTabOrder(paidOn_, paidAmount_);
    setTabOrder(paidAmount_, settleButton);

    prepareWindow(this);
    // The list is read again for a state chosen, or a period the person
    // changed: passing through the boxes on the way to the list must not
    // change the rows under the mouse.
    lookUpOnChoice(stateBox_, [this] { searchByState(); });
    onFocusLost(fromBox_, [this] { dateRule(fromBox_); });
    // A new first day does not search by itself. It marks the last day's box as typed in, so that
    // leaving that box runs the search even when only the first day was changed.
    lookUpOnLeaving(fromBox_, [this] { markTyped(toBox_); });
    onFocusLost(toBox_, [this] { dateRule(toBox_); });
    lookUpOnLeaving(toBox_, [this] { searchByPeriod(); });
    onFocusLost(paidOn_, [this] { dateRule(paidOn_); });
    // Coming back to the code box drops the bill shown, so a bill looked up earlier can't be
    // settled while another code is being typed.
    onFocusGained(billCode_, [this] { clearSettlement(); });
    lookUpOnLeaving(billCode_, [this] { lookUp(); });

    total_->setText(QStringLiteral("0,00"));
    // The opening list holds bills of every state and has no total: show() leaves the total alone,
    // so it stays at 0,00. Going through run() also gives lastSearch_ a value from the start,
    // which settle() and pick() need because they call it without checking.
    run([this] { runShowingDataErrors(*services_.prompt, [this] { show(ledger_.newestFirst()); }); });
    stateBox_->setFocus();
}

// Keeps the search before running it, so one that failed can be repeated too. The searches handed
// in capture their state and days by value: a repeat reads the same criteria again, whatever the
// boxes show by then.
void PayablesSearchWindow::run(std::function<void()> search)
{
    lastSearch_ = std::move(search);
    lastSearch_();
}

BillState PayablesSearchWindow::state() const
{
    // Tied to the order of the entries in stateBox_: the second is the paid search. Index 0, and
    // -1 for no selection, both mean open bills.
    return stateBox_->currentIndex() == 1 ? BillState::Paid : BillState::Open;
}

// Replaces the rows of the grid and the bills behind them. The total is left to the caller, since
// only the searches by state and by period have one.
void PayablesSearchWindow::show(const QList<Bill>& bills)
{
    grid_->clearRows();
    // Kept in the order of the rows, because pick() finds the bill by its position and not by the
    // code in the cell.
    listed_ = bills;
    QStringList amounts;
    QList<QStringList> rows;
    for (const Bill& b : bills) {
        rows.append({b.code,           dates::show(b.due), dates::show(b.issued), b.document,
                     currency(b.amount), b.supplier,        b.description,         dates::show(b.paidOn),
                     currency(b.paid),   b.delivered,       b.type,                b.costCentre,
                     b.code});
        // Taken while the row is still here, as the rows are moved into the grid below. An open
        // bill of 1500,50 with nothing paid adds "R$ 1.500,50" and an empty text.
        amounts << rows.last()[kAmountToPay] << rows.last()[kAmountPaid];
    }
    grid_->addItems(std::move(rows));
    // Every amount shows whole, however large the bill.
    for (int c : {kAmountToPay, kAmountPaid}) {
        // Starts again from the basic width on each list, so the fit depends on the amounts listed
        // now and not on those of an earlier search. Both columns are fitted to the same texts.
        grid_->setColWidth(c, kAmountWidth);
        grid_->fitColumn(c, amounts);
    }
}

void PayablesSearchWindow::showTotal(const Money& total)
{
    total_->setText(total.format());
}

void PayablesSearchWindow::searchByState()
{
    const BillState chosen = state();
    run([this, chosen] {
        // Cleared before the ledger is read: if the read fails, the total of the previous search
        // does not stay on the screen as if it belonged to this one.
        total_->setText(QStringLiteral("0,00"));
        runShowingDataErrors(*services_.prompt, [this, chosen] {
            const auto found = ledger_.search(chosen);
            show(found.bills);
            showTotal(found.total);
        });
    });
}

void PayablesSearchWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void PayablesSearchWindow::searchByPeriod()
{
    // Both boxes are put right first, so the days they show are the days searched. A box without a
    // date takes today: with no first day, a search made on the 10th with the 20th as last day
    // covers the 10th to the 20th.
    dateRule(fromBox_);
    dateRule(toBox_);
    const BillState chosen = state();
    const QDate from = fromBox_->dateOrToday(services_.today());
    const QDate to = toBox_->dateOrToday(services_.today());
    run([this, chosen, from, to] {
        total_->setText(QStringLiteral("0,00"));
        runShowingDataErrors(*services_.prompt, [this, chosen, from, to] {
            const auto found = ledger_.search(chosen, from, to);
            show(found.bills);
            showTotal(found.total);
        });
    });
}

// Empties the whole settlement box and forgets the loaded bill, after which settle() returns at
// its first check until lookUp() finds another one.
void PayablesSearchWindow::clearSettlement()
{
    billCode_->clear();
    showToSettle(std::nullopt);
    paidOn_->setValue(QString());
}

// Shows a bill in the settlement box, or empties it for none, and keeps the loaded row in
// toSettle_. That row is what the ledger compares with the stored one when settling, so the labels
// and toSettle_ must change together, and here is where they do. The code box and the payment date
// are left to the callers.
void PayablesSearchWindow::showToSettle(const std::optional<Loaded<Bill>>& bill)
{
    toSettle_ = bill;
    for (QLabel* q : {billPayee_, billDocument_, billAmount_, billDue_}) q->clear();
    if (!bill) {
        paidAmount_->setValue(QString());
        return;
    }
    billPayee_->setText(bill->record.supplier);
    billDocument_->setText(bill->record.document);
    // A bill stored without an amount shows 0,00, and that is also the paid amount proposed. For a
    // bill of 1500,50 the label reads 1.500,50 and the box 1500,50.
    const Money amount = bill->record.amount.value_or(Money());
    billAmount_->setText(amount.format());
    // The amount as typed: decimal comma, no thousands points.
    paidAmount_->setValue(amount.format().remove(QLatin1Char('.')));
    billDue_->setText(dates::show(bill->record.due));
}

// Loads the bill whose code was typed and proposes today as its payment date. The code goes back
// into the box in the form used for the search.
void PayablesSearchWindow::lookUp()
{
    const QString code = registers::formatCode(billCode_->text().trimmed(), 6);
    billCode_->setText(code);
    runShowingDataErrors(*services_.prompt, [&] {
        const auto bill = code.isEmpty() ? std::nullopt : ledger_.loadToSettle(code);
        // With an empty or unknown code nothing is shown, and the box stays as clearSettlement()
        // left it when the code box was entered. The date and the focus below are set in either
        // case.
        if (bill) showToSettle(bill);
    });
    paidOn_->setValue(dates::show(services_.today()));
    paidOn_->setFocus();
}

namespace {

// Why a settlement paid nothing; empty for one that paid.
QString notSettledWords(PayablesLedger::Settled settled)
{
    using Settled = PayablesLedger::Settled;
    // There is no default case, so a compiler can warn when a new outcome has no words here. The
    // return after the switch serves only a value that is none of those listed.
    switch (settled) {
    case Settled::Done: return {};
    case Settled::AlreadyPaid: return QStringLiteral("Esta conta já foi baixada.");
    case Settled::PaidElsewhere:
        return QStringLiteral("Esta conta foi baixada em outra tela desde que foi mostrada aqui. Nada foi baixado.");
    case Settled::Changed:
        return QStringLiteral("Esta conta foi alterada em outra tela desde que foi mostrada aqui. Nada foi baixado: "
                              "confira a conta mostrada agora e, se for o caso, baixe-a de novo.");
    case Settled::Gone:
        return QStringLiteral("Esta conta foi apagada em outra tela desde que foi mostrada aqui. Nada foi baixado.");
    }
    return {};
}

}  // namespace

// Settles the bill in the box. The checks that need no ledger come first, then the question about
// the cash book, then the ledger's own settlement, which compares the stored bill with toSettle_
// and may still refuse. Whatever the outcome, the list is read again; only a settlement that was
// done clears the box.
void PayablesSearchWindow::settle()
{
    if (billPayee_->text().isEmpty() || !toSettle_) return;
    // This looks at the bill as it was loaded, and spares the person the questions. A bill paid
    // after it was loaded is caught by the ledger and comes back as PaidElsewhere.
    if (toSettle_->record.settled()) {
        services_.prompt->message(notSettledWords(PayablesLedger::Settled::AlreadyPaid));
        return;
    }
    const auto amount = paidAmount(paidAmount_->value());
    if (!amount) {
        services_.prompt->message(QStringLiteral("Valor pago inválido."));
        paidAmount_->setFocus();
        return;
    }
    // Puts today in the box when it holds no date, so the person sees the day that is about to be
    // stored.
    dateRule(paidOn_);
    // Both answers go on to settle the bill; No only leaves out the debit in the cash book.
    const bool debit = services_.prompt->yesNo(QStringLiteral("Deseja debitar o caixa?"));
    // Only a starting value: either the ledger's answer replaces it, or the call fails and the
    // method returns before it is read.
    PayablesLedger::Settled settled = PayablesLedger::Settled::Gone;
    if (!runShowingDataErrors(*services_.prompt, QStringLiteral("Erro ao baixar a conta."), [&] {
            settled = ledger_.settle(*toSettle_, paidOn_->dateOrToday(services_.today()), *amount, debit, services_.today());
        }))
        return;
    // The list shows the bills as they now stand: paid, the bill leaves "BUSCA
    // A PAGAR" and its total; gone or changed elsewhere, the list says so too.
    lastSearch_();
    if (settled != PayablesLedger::Settled::Done) {
        services_.prompt->message(notSettledWords(settled), Prompt::defaultCaption(), PromptIcon::Warning);
        // The box shows what is stored under the code now, for the person to check.
        const QString code = toSettle_->row.key().toString();
        runShowingDataErrors(*services_.prompt, [&] { showToSettle(ledger_.loadToSettle(code)); });
        return;
    }
    services_.prompt->message(QStringLiteral("Operação realizada com sucesso."));
    // Gaining the focus already clears the box, but no focus event comes if the code box had the
    // focus before, so it is also cleared outright below.
    billCode_->setFocus();
    clearSettlement();
}

// Opens the bill of a grid row in the register window, provided that window is open; otherwise
// this one just closes. The bill is read again first, and if it is no longer as listed, the person
// is told, the list is refreshed and this window stays.
void PayablesSearchWindow::pick(int row)
{
    if (row < grid_->fixedRows() || row >= grid_->rows()) return;
    grid_->setCol(0);
    auto* bills = qobject_cast<PayablesWindow*>(services_.windows->find(QStringLiteral("Pagar")));
    if (!bills) {
        close();
        return;
    }
    // The header rows count as grid rows but have no bill: with one header row, grid row 3 is
    // listed_[2].
    const qsizetype at = row - grid_->fixedRows();
    if (at >= listed_.size()) return;
    // The bill opened is the one the row showed, never whatever holds its code now.
    PayablesLedger::Picked picked;
    if (!runShowingDataErrors(*services_.prompt, [&] { picked = ledger_.loadListed(listed_.at(at)); })) return;
    if (picked.outcome != SaveOutcome::Saved) {
        services_.prompt->message(
            picked.outcome == SaveOutcome::DeletedElsewhere
                ? QStringLiteral("Esta conta foi apagada em outra tela depois que a lista foi lida: ela não foi aberta. "
                                 "A lista foi lida de novo.")
                : QStringLiteral("Esta conta foi alterada em outra tela depois que a lista foi lida: ela não foi aberta. "
                                 "A lista foi lida de novo: confira a conta e escolha-a outra vez."),
            Prompt::defaultCaption(), PromptIcon::Warning);
        lastSearch_();
        return;
    }
    // The bill and the register window are held in local variables, so what follows needs nothing
    // from this window once it is closed.
    close();
    bills->showPicked(*picked.bill);
}

// Offers three reports, a period and the printer set-up. No report is marked at first, while both
// days start as today.
PayablesReportsWindow::PayablesReportsWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("PAGIMPE"));
    shell::greyFixedWindow(this, QStringLiteral("Contas a Pagar -> Relatórios"), 8400, 4800);
    // Not centred: it opens where the window system puts it.
    auto* picture = new QLabel(this);
    picture->setGeometry(twipsRect(0, 0, 1200, 4400));
    picture->setPixmap(shell::captionPicture(QStringLiteral("Relatórios"), tw(1200), tw(4400)));
    shell::label(this, QStringLiteral("Marque a opção desejada e clique em imprimir:"), twipsRect(1380, 240, 6000, 300));
    auto* group = new QButtonGroup(this);
    const char* const options[] = {"> RELATÓRIO DE CONTAS A PAGAR", "> RELATÓRIO DE CONTAS AGRUPADO POR CENTRO DE CUSTOS",
                                   "> RELATÓRIO DE CONTAS PAGAS"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(options[i]), this);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        option->setGeometry(twipsRect(1380, 660 + i * 420, 6840, 360));
        // The id is the position in the table of reports in print(), so options and table must
        // keep the same order. The object names count from one: id 0 is Option1.
        group->addButton(option, i);
    }
    auto* frame = new QGroupBox(QStringLiteral("SELECIONE O PERÍODO"), this);
    frame->setGeometry(twipsRect(1380, 2040, 6840, 1920));
    shell::label(this, QStringLiteral("DT.INICIAL:"), twipsRect(1620, 2400, 1335, 240));
    fromBox_ = placedAt(dateBox(this, QStringLiteral("D1")), twipsRect(1620, 2640, 1335, 315));
    shell::label(this, QStringLiteral("DT.FINAL:"), twipsRect(3180, 2400, 1335, 240));
    toBox_ = placedAt(dateBox(this, QStringLiteral("D2")), twipsRect(3180, 2640, 1335, 315));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    auto* choose = new QPushButton(QStringLiteral("> &SELECIONAR"), this);
    choose->setObjectName(QStringLiteral("Command1"));
    choose->setFont(bold);
    choose->setGeometry(twipsRect(4800, 2400, 3200, 480));
    auto* print = new QPushButton(QStringLiteral("> &IMPRIMIR"), this);
    print->setObjectName(QStringLiteral("Command2"));
    print->setFont(bold);
    print->setGeometry(twipsRect(4800, 3000, 3200, 480));
    connect(choose, &QPushButton::clicked, this, &PayablesReportsWindow::setUpPrinter);
    connect(print, &QPushButton::clicked, this, &PayablesReportsWindow::print);
    // Put behind the date boxes and buttons for being their sibling, as with the settlement panel.
    frame->lower();
    connect(shell::pictureButton(this, QStringLiteral("Command3"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                 twipsRect(7620, 60, 600, 600)),
            &QToolButton::clicked, this, &QWidget::close);

    for (MaskEdBox* d : {fromBox_, toBox_}) {
        // Light yellow once entered, and it stays so.
        d->setProperty("kvPlainField", true);
        enterActsAsTab(d);
        onFocusGained(d, [d] {
            QPalette p = d->palette();
            p.setColor(QPalette::Base, kFocusColor);
            d->setPalette(p);
            d->selectAll();
        });
        onFocusLost(d, [this, d] { dateRule(d); });
        // Set after the handlers are connected; the value then stays until the person changes it,
        // and dateRule() brings today back if the box is left without a date.
        d->setValue(dates::show(services_.today()));
    }
    prepareWindow(this);
    move(tw(600), tw(600));
}

void PayablesReportsWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void PayablesReportsWindow::setUpPrinter()
{
    services_.reports->setUpPrinter();
}

// Builds the request for the marked report and hands it to runReport(). It ends without printing
// when no report is marked or the question is cancelled.
void PayablesReportsWindow::print()
{
    dateRule(fromBox_);
    dateRule(toBox_);
    struct Report {
        const char* templateName;
        BillState state;
    };
    // Indexed by the button's id. The first two reports take the same open bills and differ only
    // in their template; the third takes the paid ones.
    const Report reports[] = {{"PG.rpt", BillState::Open}, {"PGd.rpt", BillState::Open}, {"PG1.rpt", BillState::Paid}};
    const auto* group = findChild<QButtonGroup*>();
    // checkedId() gives -1 when no button is marked, the same value used here for a missing group,
    // so one check covers both before the table is indexed.
    const int chosen = group ? group->checkedId() : -1;
    if (chosen < 0) return;
    const PromptAnswer answer = services_.prompt->ask(QStringLiteral("Deseja visualizar a impressão?"), Prompt::defaultCaption(),
                                                      PromptButtons::YesNoCancel, PromptIcon::Question);
    // Yes shows the report on the screen and No sends it to the printer; any other answer gives
    // up.
    if (answer != PromptAnswer::Yes && answer != PromptAnswer::No) return;
    const QDate from = fromBox_->dateOrToday(services_.today());
    const QDate to = toBox_->dateOrToday(services_.today());
    ReportRequest request;
    request.templateName = QString::fromLatin1(reports[chosen].templateName);
    request.dataFile = QStringLiteral("PAGAR.MDB");
    // The period is compared with the due date in all three reports, so the one of paid bills also
    // goes by when a bill fell due and not by when it was paid.
    request.filters = {{PayablesLedger::stateColumn(), ReportFilter::Op::Equal, billStateWord(reports[chosen].state), {}},
                       {PayablesLedger::dueColumn(), ReportFilter::Op::Between, from, to}};
    // Only the first report receives the period as a text, through its formula number 1; the other
    // two are just filtered by it.
    if (chosen == 0) request.formulas.insert(1, dates::show(from) + QStringLiteral(" ATE ") + dates::show(to));
    request.destination = answer == PromptAnswer::Yes ? ReportDestination::Preview : ReportDestination::Printer;
    runReport(services_, request);
}

}  // namespace kv::payables
