/*
 * Runs the sale window: one page enters a sale and stores it, the other lists the stored sales of
 * a period and brings one back to the first page. Leaving a field drives the entry: the barcode
 * fills in the description, and leaving the description adds the line. saleLines_ is the sale
 * being shown and the grid mirrors it row for row, while shown_ holds the totals that saving,
 * printing and the instalments use. Once a sale is stored or reopened, the page is locked and
 * saving is disabled until startNew clears both states.
 */
#include "sales/SaleWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "members/MemberLists.h"
#include "registers/RegisterStore.h"
#include "sales/InstalmentDialogs.h"
#include "sales/SaleCoupon.h"
#include "sales/SalesWindowParts.h"
#include "widgets/WindowParts.h"
#include "widgets/BusyWork.h"
#include "widgets/Calendar.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"
#include "widgets/TextFit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::sales {

namespace {

const QColor kRed = vbColor(0x000000FF);
const QColor kBlue = vbColor(0x00FF0000);
const QString kZero = QStringLiteral("0,00");

// The order of the cells is shared with the grid's header, its column widths and fitAmounts, which
// expects the unit price in column 2 and the line total in column 3. Change them together.
QStringList cellsOf(const SaleLine& l)
{
    return {l.quantity.plain(), l.description, l.unitPrice.format(), l.total.format(), l.barcode};
}

void bigBold(QWidget* w)
{
    QFont f = w->font();
    f.setPointSize(18);
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

SaleWindow::SaleWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data), products_(services.data)
{
    setObjectName(QStringLiteral("Venda"));
    setWindowTitle(QStringLiteral("Venda Produtos"));
    setWindowFlags(Qt::Window);
    resize(tw(11400), tw(8600));

    auto* layout = new QVBoxLayout(this);
    using shell::ButtonPicture;
    const shell::CommandBar bar = shell::addMenuCommands(
        this, layout,
        {{QStringLiteral("Command16"), QStringLiteral("sds"), QStringLiteral("F1-Grava"), ButtonPicture::Save,
          [this] { save(); }, QStringLiteral("Grava")},
         {QStringLiteral("Command4"), QStringLiteral("dfgdf"), QStringLiteral("F2-Novo"), ButtonPicture::New,
          [this] { startNew(); }, QStringLiteral("Novo")},
         {QStringLiteral("Command2"), QStringLiteral("dfdf"), QStringLiteral("Imprime"), ButtonPicture::Print,
          [this] { print(); }, QStringLiteral("Imprime")},
         {QStringLiteral("Command5"), QStringLiteral("sdfsdfsd"), QStringLiteral("Volta"), ButtonPicture::Back,
          [this] { close(); }, QStringLiteral("Volta")}},
        tw(600));
    // The indexes follow the order of the command list above: entry 0 is saving and entry 1 is the
    // new sale. Reordering that list would move the shortcuts and the enabling to other commands.
    saveButton_ = bar.buttons[0];
    saveEntry_ = bar.entries[0];
    // F1 and F2 act from any field of either page; F1 only while saving is
    // enabled, which the disabled entry sees to.
    saveEntry_->setShortcut(QKeySequence(Qt::Key_F1));
    saveEntry_->setShortcutContext(Qt::WindowShortcut);
    bar.entries[1]->setShortcut(QKeySequence(Qt::Key_F2));
    bar.entries[1]->setShortcutContext(Qt::WindowShortcut);

    number_ = valueLabel(this, QStringLiteral("NNR"), Qt::black, 1400);
    // A label does not paint its palette's Window colour by itself; without this the grey set
    // below would not show.
    number_->setAutoFillBackground(true);
    QPalette grey = number_->palette();
    grey.setColor(QPalette::Window, vbColor(0x00C0C0C0));
    number_->setPalette(grey);
    bar.row->addWidget(number_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    auto* salePage = new QWidget(tabs_);
    buildSalePage(salePage);
    tabs_->addTab(salePage, QStringLiteral("01- Venda"));
    auto* searchPage = new QWidget(tabs_);
    buildSearchPage(searchPage);
    tabs_->addTab(searchPage, QStringLiteral("02- Pesquisa"));
    layout->addWidget(tabs_, 1);

    const QList<QWidget*> order{quantity_, barcode_, description_, paymentForm_, discount_, paid_, member_, instalments_};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    prepareWindow(this);

    // Each list is read in a call of its own and the result is not checked, so trouble with one
    // list does not keep the next from being read.
    runShowingDataErrors(*services_.prompt, [this] {
        relist(member_, members::memberNamesFrom(services_.data, QString(), members::kNamesListed));
        member_->setEditText(QString());
    });
    runShowingDataErrors(*services_.prompt,
                         [this] { fillFromList(paymentForm_, services_.data, PickList::paymentForms()); });
    runShowingDataErrors(*services_.prompt, [this] {
        listWithNoneChosen(description_, products_.descriptions());
    });
    showLines({});
    for (MaskEdBox* box : {discount_, paid_}) box->setValue(kZero);
    showTotals(SaleTotals{});
    // Instalments need the number of a stored sale, so the button waits until save has succeeded.
    instalments_->setEnabled(false);
    quantity_->setFocus();
}

void SaleWindow::buildSalePage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    // Twelve equal columns let the rows divide differently: the top row is 2 + 3 + 7, while the
    // payment row is 4, a gap of 2, then three boxes of 2.
    for (int c = 0; c < 12; ++c) grid->setColumnStretch(c, 1);

    quantity_ = new MaskEdBox(page);
    quantity_->setObjectName(QStringLiteral("un"));
    quantity_->setDisplayFormat(QStringLiteral("00.00"));
    decimalKeysOnly(quantity_);
    setShows(quantity_, Widest::Figure);
    barcode_ = textBox(page, QStringLiteral("br"));
    setShows(barcode_, Widest::Barcode);
    bigBold(barcode_);
    description_ = listBox(page, QStringLiteral("a1"));
    bigBold(description_);
    placeCaptioned(grid, 0, 0, 2, QStringLiteral("QUANTIDADE"), quantity_);
    placeCaptioned(grid, 0, 2, 3, QStringLiteral("CÓDIGO BARRA"), barcode_);
    placeCaptioned(grid, 0, 5, 7, QStringLiteral("DESCRIÇÃO DO PRODUTO"), description_);

    lines_ = new FlexGrid(page);
    lines_->setObjectName(QStringLiteral("Grid1"));
    lines_->setHeader({QStringLiteral("Quant."), QStringLiteral("Produto"), QStringLiteral("Valor"),
                       QStringLiteral("Sub. Total"), QStringLiteral("Código")});
    const int widths[] = {900, 4800, 1400, 1500, 1800};
    for (int c = 0; c < 5; ++c) lines_->setColWidth(c, widths[c]);
    for (int c : {0, 2, 3}) lines_->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {2, 3}) setColumnShows(lines_, c, Widest::Amount);
    grid->addWidget(lines_, 2, 0, 1, 12);
    grid->setRowStretch(2, 1);

    paymentForm_ = new QComboBox(page);
    paymentForm_->setObjectName(QStringLiteral("A4"));
    paymentForm_->setEditable(true);
    paymentForm_->setInsertPolicy(QComboBox::NoInsert);
    subtotal_ = valueLabel(page, QStringLiteral("t1"), kRed, 1400);
    discount_ = amountBox(page, QStringLiteral("TT2"));
    total_ = valueLabel(page, QStringLiteral("TT3"), kRed, 1400);
    placeCaptioned(grid, 3, 0, 4, QStringLiteral("FORMA PAGAMENTO:"), paymentForm_);
    placeCaptioned(grid, 3, 6, 2, QStringLiteral("SUB TOTAL:"), subtotal_);
    placeCaptioned(grid, 3, 8, 2, QStringLiteral("DESCONTO:"), discount_);
    placeCaptioned(grid, 3, 10, 2, QStringLiteral("TOTAL:"), total_);

    auto* frame = new QGroupBox(page);
    auto* inFrame = new QGridLayout(frame);
    member_ = listBox(frame, QStringLiteral("alu"));
    // A gym of many thousands: the names are read as typed, a page at a time.
    pagedListBox(member_, *services_.prompt,
                 [this](const QString& text) { return members::memberNamesFrom(services_.data, text, members::kNamesListed); });
    instalments_ = new QPushButton(QStringLiteral("Lançar parcelas"), frame);
    instalments_->setObjectName(QStringLiteral("Command3"));
    paintInFocusColour(instalments_);
    inFrame->addWidget(caption(frame, QStringLiteral("VENDA À PRAZO PARA O ALUNO:")), 0, 0);
    inFrame->addWidget(member_, 1, 0);
    inFrame->addWidget(instalments_, 1, 1);
    inFrame->setColumnStretch(0, 1);
    grid->addWidget(frame, 5, 0, 2, 8);
    paid_ = amountBox(page, QStringLiteral("t2"));
    change_ = valueLabel(page, QStringLiteral("t3"), kBlue, 1400);
    grid->addWidget(caption(page, QStringLiteral("VALOR PAGO:")), 5, 8, 1, 2);
    grid->addWidget(paid_, 6, 8, 1, 2);
    grid->addWidget(caption(page, QStringLiteral("VALOR TROCO:")), 5, 10, 1, 2);
    grid->addWidget(change_, 6, 10, 1, 2);

    // Entering the box replaces what it holds with 1, so going back to it means typing the
    // quantity again. addLine relies on this: it empties the box and then moves the focus here.
    onFocusGained(quantity_, [this] {
        if (!locked_) quantity_->setValue(QStringLiteral("1"));
    });
    // These two handlers form a chain: the barcode only puts a description in its box, and it is
    // leaving the description box that adds the line.
    onFocusLost(barcode_, [this] { lookUpBarcode(); });
    onFocusLost(description_, [this] { addLine(); });
    refuseBeyondLimit(quantity_, BoxNumber::Quantity, *services_.prompt, QString());
    refuseBeyondLimit(discount_, BoxNumber::Amount, *services_.prompt, kZero);
    refuseBeyondLimit(paid_, BoxNumber::Amount, *services_.prompt, kZero);
    refillWhenEmpty(discount_, kZero);
    refillWhenEmpty(paid_, kZero);
    onFocusLost(discount_, [this] { showTotals(); });
    onFocusLost(paid_, [this] { showTotals(); });
    // A read-only edit line stops typing, but a name can still be picked from the list, so a
    // change made while locked is undone here. Setting the text back fires this signal again; the
    // comparison with lockedMember_ ends it there.
    connect(member_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (locked_ && text != lockedMember_) member_->setEditText(lockedMember_);
    });
    connect(lines_, &FlexGrid::rowDoubleClicked, this, &SaleWindow::removeLine);
    connect(instalments_, &QPushButton::clicked, this, &SaleWindow::openInstalments);
}

// Finds a control by its object name, at any depth below the window, and gives null when there is
// none. Renaming a control in the build methods therefore breaks those who ask for it by name.
QWidget* SaleWindow::field(const QString& name) const
{
    return findChild<QWidget*>(name);
}

QString SaleWindow::text(const QString& name) const
{
    // The totals and the sale number are labels, which are read here; the entry boxes go through
    // textOf.
    QWidget* f = field(name);
    if (auto* l = qobject_cast<QLabel*>(f)) return l->text();
    return textOf(f);
}

QString SaleWindow::number() const
{
    return number_->text();
}

bool SaleWindow::savingEnabled() const
{
    return saveEntry_->isEnabled();
}

// Replaces the sale's lines and the grid's rows together, so that row and list positions keep
// matching. The totals are left alone: callers follow up with showTotals, giving either empty or
// stored totals.
void SaleWindow::showLines(const QList<SaleLine>& lines)
{
    saleLines_ = lines;
    lines_->clearRows();
    QList<QStringList> rows;
    for (const SaleLine& l : lines) rows << cellsOf(l);
    lines_->addItems(rows);
    fitAmounts();
}

void SaleWindow::showTotals()
{
    // The total always follows the lines and the discount, the change the
    // total and the amount paid.
    showTotals(saleTotals(saleLines_, typedAmount(discount_->value()), typedAmount(paid_->value())));
}

void SaleWindow::showTotals(const SaleTotals& totals)
{
    // Nothing paid leaves the change shown as it was.
    const std::optional<Money> change = totals.change ? totals.change : shown_.change;
    // The earlier change has to be taken from shown_ before this assignment overwrites it. If 5,00
    // was shown and the new totals carry no change, 5,00 stays both on screen and in shown_, and
    // so also reaches the receipt.
    shown_ = totals;
    shown_.change = change;
    subtotal_->setText(shown_.subtotal.format());
    total_->setText(shown_.total.format());
    change_->setText(shown_.change.value_or(Money()).format());
}

void SaleWindow::lookUpBarcode()
{
    const QString code = barcode_->text();
    // A locked page is skipped because the description belongs to the stored sale's entry boxes,
    // which must stay as they are. A barcode that matches no product leaves the description as it
    // was, without a message.
    if (locked_ || code.isEmpty()) return;
    runShowingDataErrors(*services_.prompt, [&] {
        if (const auto found = products_.findByBarcode(code))
            description_->setEditText(found->description);
    });
}

void SaleWindow::addLine()
{
    if (locked_) return;
    const QString description = description_->currentText();
    if (!description.isEmpty()) {
        // The price stays at this starting value when no product has the typed description; the
        // barcode then stays as typed as well. saleLineRefusal is given that price like any other.
        Money price;
        runShowingDataErrors(*services_.prompt, [&] {
            if (const auto found = products_.findByDescription(description)) {
                // Must come before the line is built, since saleLine reads the barcode back from
                // the box. A product chosen by description thus gets its own barcode, replacing
                // whatever was typed.
                barcode_->setText(found->barcode);
                price = found->price.amount();
            }
        });
        const SaleLine line = saleLine(quantity_->value(), description, price, barcode_->text());
        // The sub total is stored and credited as one amount: it keeps within the limit too.
        std::optional<QString> refused = saleLineRefusal(quantity_->value(), price);
        // The new line is tried on a copy of the list, without discount or payment, so a refusal
        // leaves the sale untouched. Two lines that are each within the limit can exceed it
        // together.
        if (!refused && !saleTotals(saleLines_ + QList<SaleLine>{line}, {}, {}).subtotal.withinLimit())
            refused = Money::tooLargeMessage();
        if (refused) {
            services_.prompt->message(*refused);
        } else {
            saleLines_.append(line);
            // Cell by cell: a tab in a description is no column break.
            lines_->addItems({cellsOf(line)});
            fitAmounts();
            showTotals();
        }
    }
    // Reached after an added line, a refused one and an empty description alike, so the boxes are
    // cleared for the next item in each case. The focus then puts the quantity back to 1.
    quantity_->setValue(QString());
    barcode_->clear();
    description_->setEditText(QString());
    quantity_->setFocus();
    stripeRows(lines_);
}

void SaleWindow::fitAmounts()
{
    // The price and the line total show whole, however large.
    QStringList prices;
    QStringList totals;
    // Collects the amounts of the whole sale rather than of the newest line, so a wide amount
    // entered earlier still counts when the columns are fitted.
    for (const SaleLine& l : saleLines_) {
        prices << l.unitPrice.format();
        totals << l.total.format();
    }
    lines_->fitColumn(2, prices);
    lines_->fitColumn(3, totals);
}

void SaleWindow::removeLine(int row)
{
    if (locked_ || row < lines_->fixedRows() || row >= lines_->rows()) return;
    saleLines_.removeAt(row - lines_->fixedRows());
    // The list is already shorter but the grid is not, so a count of 1 here means the sale has
    // just become empty.
    if (lines_->dataRows() == 1)
        lines_->clearRows();
    else
        lines_->removeItem(row);
    showTotals();
    stripeRows(lines_);
}

// The button and the menu entry must change together: savingEnabled looks only at the entry, and
// would otherwise disagree with what the button shows.
void SaleWindow::setSavingEnabled(bool enabled)
{
    saveButton_->setEnabled(enabled);
    saveEntry_->setEnabled(enabled);
}

// The member's name must be in its box before locking, because the text found there is remembered
// and put back after any change. To show another member, unlock first, set the name, then lock
// again, as reopen does.
void SaleWindow::setLocked(bool locked)
{
    // What is printed and split into instalments is the sale as stored.
    locked_ = locked;
    for (QWidget* w : QList<QWidget*>{quantity_, barcode_, description_, paymentForm_, discount_, paid_})
        w->setEnabled(!locked);
    // The member box keeps the focus it may be sent to ("Lançar parcelas"),
    // but not a change.
    lockedMember_ = member_->currentText();
    member_->lineEdit()->setReadOnly(locked);
}

void SaleWindow::save()
{
    // Saving is disabled once a sale is stored, so calling this again does not store the same sale
    // a second time.
    if (!savingEnabled()) return;
    if (paymentForm_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo forma de pagamento não pode  ficar em branco."));
        return;
    }
    if (saleLines_.isEmpty()) return;
    // A save from the menu leaves no field: the leave rules of the amounts first.
    for (MaskEdBox* box : {discount_, paid_})
        if (box->value().isEmpty()) box->setValue(kZero);
    // The sale below takes its discount and amount paid from shown_, which may lag behind a box
    // that still has the focus. Recomputing here brings them level with what is typed.
    showTotals();
    const Sale sale{member_->currentText(), paymentForm_->currentText(), saleLines_, shown_.discount, shown_.paid,
                    paid_->value()};
    QString number;
    LoadedRow written;
    try {
        // Failure comes in two ways: a data error is shown by the wrapper, which returns false,
        // while a refused sale arrives as SaleRefused and sends the user to the discount. Either
        // way the page stays unlocked with its lines, so the sale can be corrected and saved
        // again.
        if (!runShowingDataErrors(*services_.prompt, [&] { number = store_.save(sale, services_.today(), &written); })) return;
    } catch (const SaleRefused& refused) {
        services_.prompt->message(refused.message());
        discount_->setFocus();
        return;
    }
    // Set only after the store has succeeded, since print takes an empty number to mean an
    // unregistered sale. The rows kept next belong to this number and go with it to the instalment
    // dialog.
    number_->setText(number);
    saleRows_ = written;
    setSavingEnabled(false);
    setLocked(true);
    services_.prompt->message(QStringLiteral("Venda registrada sob nr. ") + number);
    instalments_->setEnabled(true);
}

void SaleWindow::startNew()
{
    showLines({});
    for (MaskEdBox* box : {discount_, paid_}) box->setValue(kZero);
    // showTotals keeps the earlier change when the new totals have none, so without this the last
    // customer's change would appear in the new sale.
    shown_ = {};
    showTotals(SaleTotals{});
    setSavingEnabled(true);
    // Has to come before the member box is cleared below; while locked, the guard on that box
    // would put the old name back.
    setLocked(false);
    number_->clear();
    saleRows_ = {};
    member_->setEditText(QString());
    instalments_->setEnabled(false);
    // F2 also works from the search page, so the sale page is brought forward before one of its
    // boxes gets the focus.
    tabs_->setCurrentIndex(0);
    quantity_->setFocus();
}

void SaleWindow::openInstalments()
{
    const QString member = member_->currentText();
    if (member.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione ou digite o nome do aluno antes."));
        member_->setFocus();
        return;
    }
    const QString number = number_->text();
    bool posted = false;
    // When it cannot be found out whether instalments exist, the method stops here instead of
    // opening the dialog unasked.
    if (!runShowingDataErrors(*services_.prompt, [&] { posted = saleInstalmentsPosted(services_.data, number); }))
        return;
    // Posting a sale twice would charge the member twice.
    if (posted && !services_.prompt->yesNo(
                      QStringLiteral("As parcelas desta venda já foram lançadas. Deseja lançar novamente?")))
        return;
    const Money total = shown_.total;
    // The callback refers to this method's local variables, so it must run before the method
    // returns. It hands over the total, member, number and stored rows only if the window opened
    // really is an InstalmentDialog.
    services_.windows->open(QStringLiteral("vendaparcela"), OpenMode::Modal, [&](QWidget* w) {
        if (auto* dialog = qobject_cast<InstalmentDialog*>(w)) dialog->setSale(total, member, number, saleRows_);
    });
}

void SaleWindow::print()
{
    if (number_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Venda não registrada."));
        return;
    }
    // The due date is passed empty, so for a sale with a member the receipt prints the VENCIMENTO
    // label with nothing after it. Without a member that whole block is left out.
    const CouponSale sale{number_->text(), saleLines_, member_->currentText(), QString(), shown_};
    std::optional<QString> gym;
    // A gym without a record merely loses its name line on the receipt, but an error while reading
    // it cancels the printing.
    if (!runShowingDataErrors(*services_.prompt, [&] { gym = gymNameForCoupon(services_.data); })) return;
    kv::printCoupon(*services_.coupons, *services_.prompt, saleCoupon(sale, gym, services_.clock->now()), saleCouponFont(),
                    whileAnswering(this, kPrintingCoupon));
}

void SaleWindow::buildSearchPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto pictureButton = [&](const char* name, shell::ButtonPicture picture, const QString& tip) {
        auto* b = new QToolButton(page);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(shell::buttonPicture(picture, 32)));
        b->setToolTip(tip);
        return b;
    };
    const PeriodBoxes period =
        periodBoxes(page, QStringLiteral("PP1"), QStringLiteral("PP2"), 1400, [this] { return services_.today(); });
    from_ = period.from;
    to_ = period.to;
    QToolButton* fromCalendar = pictureButton("Command17", shell::ButtonPicture::Calendar, QStringLiteral("Calendário"));
    QToolButton* toCalendar = pictureButton("Command1", shell::ButtonPicture::Calendar, QStringLiteral("Calendário"));
    QToolButton* find = pictureButton("Command41", shell::ButtonPicture::Search, QStringLiteral("Pesquisa"));
    grid->addWidget(caption(page, QStringLiteral("DATA INICIAL:")), 0, 0);
    grid->addWidget(from_, 1, 0);
    grid->addWidget(fromCalendar, 1, 1);
    grid->addWidget(caption(page, QStringLiteral("DATA FINAL:")), 0, 2);
    grid->addWidget(to_, 1, 2);
    grid->addWidget(toCalendar, 1, 3);
    grid->addWidget(find, 1, 4);
    grid->setColumnStretch(5, 1);

    found_ = new FlexGrid(page);
    found_->setObjectName(QStringLiteral("Grid2"));
    found_->setFormatString(QStringLiteral("Data").leftJustified(21) + QLatin1Char('|') +
                            QStringLiteral(" Nr. Venda").leftJustified(20) + QLatin1Char('|') +
                            QStringLiteral(" Valor").leftJustified(22));
    found_->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    setColumnShows(found_, 2, Widest::Amount);
    grid->addWidget(found_, 2, 0, 1, 6);
    grid->setRowStretch(2, 1);
    foundTotal_ = valueLabel(page, QStringLiteral("TOTA"), kRed, 1800);
    foundTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    foundTotal_->setAutoFillBackground(true);
    QPalette white = foundTotal_->palette();
    white.setColor(QPalette::Window, Qt::white);
    foundTotal_->setPalette(white);
    auto* hint = new QLabel(QStringLiteral("PARA CONSULTAR UMA  VENDA DE UM DUPLO CLIQUE NA MESMA."), page);
    hint->setObjectName(QStringLiteral("Label2_7"));
    grid->addWidget(hint, 4, 0, 1, 4);
    grid->addWidget(caption(page, QStringLiteral("TOTAL:")), 3, 5);
    grid->addWidget(foundTotal_, 4, 5);

    connect(fromCalendar, &QToolButton::clicked, this, [this] { pickDate(from_); });
    connect(toCalendar, &QToolButton::clicked, this, [this] { pickDate(to_); });
    connect(find, &QToolButton::clicked, this, &SaleWindow::search);
    connect(found_, &FlexGrid::rowDoubleClicked, this, &SaleWindow::reopen);
    takeRowsByEnter(found_);
    found_->clearRows();
}

void SaleWindow::pickDate(MaskEdBox* field)
{
    QDate day = services_.today();
    // Today's date goes into the box before the calendar opens and stays there if GetDate returns
    // false. Dates are set as bare digits: 5 March 2024 is 05032024.
    field->setValue(day.toString(QStringLiteral("ddMMyyyy")));
    Calendar calendar(services_, this);
    if (!calendar.GetDate(day, QStringLiteral("Calendário"), field)) return;
    field->setValue(day.toString(QStringLiteral("ddMMyyyy")));
    field->setFocus();
}

void SaleWindow::search()
{
    listSales(from_->dateOrToday(services_.today()), to_->dateOrToday(services_.today()));
}

// Empties the list, the total and foundSales_ before reading, so a failed read leaves an empty
// result and not the sales of the previous period. The period is kept in foundFrom_ and foundTo_
// because reopen may have to list it again after the date boxes have changed.
void SaleWindow::listSales(const QDate& from, const QDate& to)
{
    foundTotal_->setText(QStringLiteral("0"));
    found_->clearRows();
    foundSales_.clear();
    foundFrom_ = from;
    foundTo_ = to;
    QList<SaleOfPeriod> sales;
    if (!runShowingDataErrors(*services_.prompt, [&] { sales = store_.ofPeriod(from, to); })) return;
    foundSales_ = sales;
    Money sum;
    QStringList totals;
    for (const SaleOfPeriod& s : sales) {
        totals << s.total.format();
        // The cells are joined by tabs, which separate the columns. Rows are added in the order of
        // foundSales_, and reopen depends on that to find the sale behind a row.
        found_->addItem(QStringList{dates::show(s.date), s.number, totals.last()}.join(QLatin1Char('\t')));
        sum += s.total;
    }
    found_->fitColumn(2, totals);
    if (!sales.isEmpty()) foundTotal_->setText(sum.format());
    stripeRows(found_);
}

void SaleWindow::reopen(int row)
{
    // Turns the grid row into a position in foundSales_ by taking off the header rows; the check
    // below drops clicks on the header or on a row without a sale.
    const int at = row - found_->fixedRows();
    if (at < 0 || at >= foundSales_.size()) return;
    SaleStore::Reopened reopened;
    if (!runShowingDataErrors(*services_.prompt, [&] { reopened = store_.reopen(foundSales_.at(at)); })) return;
    // A sale deleted, or its number given to another sale, since the list
    // was read: the list shows what is stored now, and nothing is reopened.
    if (!listedOrTold(*services_.prompt, reopened.outcome) || !reopened.sale) {
        listSales(foundFrom_, foundTo_);
        return;
    }
    const std::optional<StoredSale>& sale = reopened.sale;
    // Only the reopened sale is on the page, with the totals it was stored with.
    setLocked(false);
    showLines(sale->lines);
    // The discount is derived from the two stored amounts: a subtotal of 100,00 and a total of
    // 90,00 give 10,00.
    const Money discount = sale->subtotal - sale->total;
    number_->setText(sale->number);
    saleRows_ = reopened.rows;
    // This name holds only because the page was unlocked above; under the previous sale's lock the
    // box would return to that sale's member.
    member_->setEditText(sale->member);
    paid_->setValue(sale->paid.format());
    discount_->setValue(discount.format());
    // Passes finished totals instead of recalculating from the lines. The change is given even
    // when nothing was paid, as zero, because leaving it out would keep the change of the sale
    // shown before. With 100,00 paid on a total of 90,00 it is 10,00.
    showTotals({sale->subtotal, discount, sale->total, sale->paid,
                sale->paid.isZero() ? Money() : sale->paid - sale->total});
    tabs_->setCurrentIndex(0);
    stripeRows(lines_);
    setSavingEnabled(false);
    // Locking comes last, when the reopened member is in the box to be remembered.
    setLocked(true);
}

}  // namespace kv::sales
