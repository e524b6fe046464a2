#include "cashbook/CashBookWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "cashbook/CashSearchWindow.h"
#include "data/Aside.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/TakingRows.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace kv::cashbook {

namespace {

// "Valor" in the list of entries.
constexpr int kAmountColumn = 4;

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(geometry);
    return box;
}

QLabel* totalLabel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* l = shell::totalLabel(parent, name, QStringLiteral("0,00"));
    l->setGeometry(geometry);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    l->setProperty("kvTotalPointSize", f.pointSize());
    return l;
}

// A total in its box, in the box's large type while it fits and smaller
// when it would not: the sums of every entry grow past what a day shows.
void showTotal(QLabel* box, const Money& total)
{
    const QString text = total.format();
    QFont f = box->font();
    f.setPointSize(box->property("kvTotalPointSize").toInt());
    const int room = box->contentsRect().width() - 2 * box->margin() - 4;
    while (f.pointSize() > 5 && QFontMetrics(f).horizontalAdvance(text) > room) f.setPointSize(f.pointSize() - 1);
    box->setFont(f);
    box->setText(text);
}

// An entry as the list shows it, column by column.
QStringList listCells(const CashEntry& e)
{
    return {dates::show(e.date), e.kindWord(), e.document, e.form, e.amount.formatList(), e.description, e.code, e.costCentre};
}

}  // namespace

CashBookWindow::CashBookWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), book_(services.data)
{
    setObjectName(QStringLiteral("CAIXA"));
    shell::greyWindow(this, QStringLiteral("Caixa"));

    buildControls();
    prepareWindow(this);

    dayBox_->setValue(dates::show(services_.today()));
    shownDay_ = services_.today();
    loadShowingDataErrors(this, *services_.prompt, [this] {
        fillLists();
        show(book_.listedOf(*shownDay_));
    });
    kindBox_->setFocus();
    setNormalPointer();
}

void CashBookWindow::buildControls()
{
    using shell::ButtonPicture;
    const auto open = [this](const QString& window) { return shell::opensWindow(services_.windows, window); };
    const shell::CommandBar bar = shell::menuBarOnTop(this, {
        {QStringLiteral("Command16"), QStringLiteral("mnuGrava"), QStringLiteral("Grava"), ButtonPicture::Save,
         [this] { save(); }, QStringLiteral("Grava")},
        {QStringLiteral("Command23"), QStringLiteral("mnuPesquisa"), QStringLiteral("Pesquisa"), ButtonPicture::Search,
         open(QStringLiteral("BUSCAIXA")), QStringLiteral("Pesquisa")},
        {QStringLiteral("Command5"), QStringLiteral("mnuRelatorios"), QStringLiteral("Relatórios"), ButtonPicture::Print,
         open(QStringLiteral("Impecx")), QStringLiteral("Relatórios")},
        {QStringLiteral("Command11"), QStringLiteral("mnuApaga"), QStringLiteral("Apaga"), ButtonPicture::Delete,
         [this] { remove(); }, QStringLiteral("Apaga")},
        {QStringLiteral("Command7"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), ButtonPicture::Back,
         [this] { close(); }, QStringLiteral("Volta")},
    }, QSize(tw(855), tw(855)), 12465, 9360);
    const int top = bar.menu->height();
    for (int i = 0; i < bar.buttons.size(); ++i) {
        bar.buttons[i]->move(tw(i * 840), top);
        // A click leaves the focus where it is, as the till's buttons always have.
        bar.buttons[i]->setFocusPolicy(Qt::TabFocus);
    }

    connect(shell::pushButton(this, QStringLiteral("Command10"), QStringLiteral("01- ABRE CAIXA       "), twipsRect(5400, 240, 2175, 435, top)),
            &QPushButton::clicked, this, &CashBookWindow::openTill);
    connect(shell::pushButton(this, QStringLiteral("Command9"), QStringLiteral("02- FECHA CAIXA      "), twipsRect(7680, 240, 2175, 435, top)),
            &QPushButton::clicked, this, &CashBookWindow::closeTill);
    connect(shell::pushButton(this, QStringLiteral("Command8"), QStringLiteral("03- IMPRIME CAIXA   "), twipsRect(9960, 240, 2175, 435, top)),
            &QPushButton::clicked, this, [this] {
                dateRule();
                printDayReport(services_, dayBox_->dateOrToday(services_.today()));
            });

    // The entry line, each field under its caption.
    const int captionTop = 1125;
    const int fieldTop = 1365;
    const auto caption = [&](const char* text, int left, int width) {
        shell::label(this, QString::fromUtf8(text), twipsRect(left, captionTop, width, 240, top));
    };
    caption("OPERAÇÃO:", 120, 1215);
    kindBox_ = comboBox(this, QStringLiteral("A2"), false, twipsRect(120, fieldTop, 1215, 315, top));
    caption("Nº DOC.:", 1440, 855);
    documentBox_ = new QLineEdit(this);
    documentBox_->setObjectName(QStringLiteral("A3"));
    documentBox_->setGeometry(twipsRect(1440, fieldTop, 855, 315, top));
    caption("FORMA:", 2400, 1575);
    formBox_ = comboBox(this, QStringLiteral("A4"), true, twipsRect(2400, fieldTop, 1575, 315, top));
    auto* forms = shell::pictureButton(this, QStringLiteral("Command6"), ButtonPicture::New,
                                       QStringLiteral("Formas de pagamento"), twipsRect(4080, fieldTop, 375, 315, top));
    makeListEntryButton(forms, formBox_, services_, PickList::paymentForms());
    caption("VALOR:", 4560, 1095);
    amountBox_ = placedAt(amountBox(this, QStringLiteral("A5"), {.rightAligned = false, .startsAtZero = true, .zeroWhenLeftEmpty = true}),
                          twipsRect(4560, fieldTop, 1095, 315, top));
    // The amount box shows the largest amount whole; the description beside
    // it gives up what that takes.
    const int wider = qMax(0, widthToShow(amountBox_, widestAmount()) - amountBox_->width());
    amountBox_->resize(amountBox_->width() + wider, amountBox_->height());
    shell::label(this, QStringLiteral("DESCRITIVO:"), twipsRect(5760, captionTop, 3615, 240, top).adjusted(wider, 0, 0, 0));
    descriptionBox_ = comboBox(this, QStringLiteral("A6"), true, twipsRect(5760, fieldTop, 3615, 315, top).adjusted(wider, 0, 0, 0));
    caption("CENTRO DE CUSTOS:", 9480, 2295);
    combo1_ = comboBox(this, QStringLiteral("Combo1"), true, twipsRect(9480, fieldTop, 2295, 315, top));
    auto* centres = shell::pictureButton(this, QStringLiteral("Command1"), ButtonPicture::New,
                                         QStringLiteral("Centros de custos"), twipsRect(11880, fieldTop, 375, 315, top));
    makeListEntryButton(centres, combo1_, services_, PickList::costCentres());
    for (QComboBox* box : {formBox_, descriptionBox_, combo1_}) completeAsTyped(box);
    // The list buttons and the grid are reached by the mouse.
    forms->setFocusPolicy(Qt::NoFocus);
    centres->setFocusPolicy(Qt::NoFocus);

    shell::label(this, QStringLiteral("MOVIMENTAÇÃO DO DIA"), twipsRect(120, 1725, 3000, 240, top));
    auto* hint = shell::label(this, QStringLiteral("PARA SELECIONAR UM LANÇAMENTO, DE UM DUPLO CLIQUE SOBRE O MESMO."),
                              twipsRect(5000, 1725, 7255, 240, top));
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setGeometry(twipsRect(120, 1965, 12135, 4995, top));
    grid_->setHeader({QStringLiteral("Data"), QStringLiteral("Operação"), QStringLiteral("Nº Doc."), QStringLiteral("Tipo"),
                      QStringLiteral("Valor"), QStringLiteral("Descritivo"), QStringLiteral("Lançamento"),
                      QStringLiteral("Centro de custos")});
    // Wide enough for a whole date and code; the last column takes what is left.
    const int widths[] = {1150, 1000, 1000, 1100, 1000, 3200, 1250, 2400};
    for (int c = 0; c < 8; ++c) grid_->setColWidth(c, widths[c]);
    // Any amount the book takes fits without the column changing.
    setColumnShows(grid_, kAmountColumn, Widest::Amount);
    // A debit shows with its minus.
    grid_->fitColumn(kAmountColumn, {QStringLiteral("-") + widestAmount()});
    amountWidth_ = grid_->columnWidth(kAmountColumn);
    // A fee's cost centre is its month: the longest shows whole.
    grid_->fitColumn(7, {QStringLiteral("MENSALIDADE FEVEREIRO"), QStringLiteral("MENSALIDADE SETEMBRO"),
                         QStringLiteral("MENSALIDADE DEZEMBRO")});
    // The payment forms the lists ship show whole.
    grid_->fitColumn(3, {QStringLiteral("CARTÃO DE CRÉDITO"), QStringLiteral("CARTÃO DE DÉBITO")});
    // The description shows whole what the receipts (the payer) and the sales
    // by instalments write; the cost centre, last, may be scrolled to.
    grid_->setColumnWidth(5, qMax(grid_->columnWidth(5),
                                  columnWidthToShow(grid_, QStringLiteral("Crédito-Venda(*) ") + longestName())));
    int keyColumns = 0;
    for (int c = 0; c <= 5; ++c) keyColumns += grid_->columnWidth(c);
    const int room = grid_->width() - 2 * grid_->frameWidth() - grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    // The window and its list widen by what the description lacks, and the
    // few pixels of the lines drawn between the columns.
    if (const int lacking = keyColumns - room + 4; lacking > 0) {
        grid_->resize(grid_->width() + lacking, grid_->height());
        setFixedWidth(width() + lacking);
        bar.menu->resize(width(), bar.menu->height());
    }
    grid_->setMinRowHeight(500);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &CashBookWindow::selectRow);
    takeRowsByEnter(grid_);

    // The code of the selected or last saved entry, which the delete acts on.
    entryCode_ = new QLineEdit(this);
    entryCode_->setObjectName(QStringLiteral("NN"));
    entryCode_->setGeometry(twipsRect(1320, 5520, 855, 315, top));
    entryCode_->setReadOnly(true);
    entryCode_->setFocusPolicy(Qt::NoFocus);
    entryCode_->hide();

    auto* search = new QGroupBox(QStringLiteral("PESQUISA CAIXA"), this);
    search->setGeometry(twipsRect(120, 7080, 2880, 1500, top));
    shell::label(this, QStringLiteral("DATA:"), twipsRect(240, 7680, 1095, 240, top));
    dayBox_ = dateBox(this, QStringLiteral("A1"));
    dayBox_->setGeometry(twipsRect(240, 7920, 1095, 315, top));
    onFocusLost(dayBox_, [this] { dateRule(); });
    connect(shell::pushButton(this, QStringLiteral("Command3"), QStringLiteral(">POR DATA"), twipsRect(1440, 7680, 1335, 315, top)),
            &QPushButton::clicked, this, &CashBookWindow::showChosenDay);
    auto* showAllButton = shell::pushButton(this, QStringLiteral("Command4"), QStringLiteral("> VER TODOS"), twipsRect(1440, 8160, 1335, 315, top));
    connect(showAllButton, &QPushButton::clicked, this, &CashBookWindow::showAll);

    auto* sale = new QGroupBox(QStringLiteral("APAGA VENDA RÁPIDA:"), this);
    sale->setGeometry(twipsRect(3120, 7380, 2400, 750, top));
    saleNumber_ = new QLineEdit(this);
    saleNumber_->setObjectName(QStringLiteral("nv"));
    saleNumber_->setGeometry(twipsRect(3240, 7680, 1005, 315, top));
    connect(shell::pushButton(this, QStringLiteral("Command2"), QStringLiteral("OK"), twipsRect(4320, 7680, 495, 315, top)),
            &QPushButton::clicked, this, &CashBookWindow::deleteCounterSale);

    auto* totals = new QGroupBox(this);
    totals->setGeometry(twipsRect(6720, 7080, 5535, 1140, top));
    shell::label(this, QStringLiteral("DÉBITOS:"), twipsRect(6840, 7305, 1650, 240, top));
    shell::label(this, QStringLiteral("CRÉDITOS:"), twipsRect(8640, 7305, 1650, 240, top));
    shell::label(this, QStringLiteral("SALDO DO CAIXA:"), twipsRect(10470, 7305, 1650, 240, top));
    debitsLabel_ = totalLabel(this, QStringLiteral("A7"), twipsRect(6840, 7545, 1650, 435, top));
    creditsLabel_ = totalLabel(this, QStringLiteral("A8"), twipsRect(8640, 7545, 1650, 435, top));
    balanceLabel_ = totalLabel(this, QStringLiteral("A9"), twipsRect(10470, 7545, 1650, 435, top));
    for (QGroupBox* frame : {search, sale, totals}) frame->lower();

    setTabOrder(kindBox_, documentBox_);
    setTabOrder(documentBox_, formBox_);
    setTabOrder(formBox_, amountBox_);
    setTabOrder(amountBox_, descriptionBox_);
    setTabOrder(descriptionBox_, combo1_);
    setTabOrder(combo1_, dayBox_);
    // The list comes after the buttons that choose what it shows, not after
    // the entry line: Enter there moves on, and a second Enter in the list
    // would put an entry over the one being typed.
    setTabOrder(showAllButton, grid_);
}

void CashBookWindow::fillLists()
{
    kindBox_->clear();
    kindBox_->addItems({kDebit, kCredit});
    kindBox_->setCurrentIndex(0);
    fillFromList(formBox_, services_.data, PickList::paymentForms());
    fillFromList(combo1_, services_.data, PickList::costCentres(), true);
}

QString CashBookWindow::balanceShown() const
{
    return balanceLabel_->text();
}

void CashBookWindow::clearView()
{
    leaveView();
    grid_->clearRows();
}

void CashBookWindow::leaveView()
{
    ++view_;
    setProperty("kvTotalsPending", false);
    for (QLabel* l : {debitsLabel_, creditsLabel_, balanceLabel_}) showTotal(l, Money());
    amountBox_->setValue(QStringLiteral("0,00"));
}

void CashBookWindow::showTotals(const CashTotals& totals)
{
    showTotal(debitsLabel_, totals.debits);
    showTotal(creditsLabel_, totals.credits);
    showTotal(balanceLabel_, totals.balance());
}

void CashBookWindow::show(const QList<ListedEntry>& entries)
{
    ++view_;
    setProperty("kvTotalsPending", false);
    grid_->clearRows();
    shownRows_.clear();
    CashTotals totals;
    QStringList amounts;
    QList<QStringList> rows;
    shownRows_.keep(0, entries);
    for (const ListedEntry& e : entries) {
        rows.append(listCells(e.entry));
        amounts << rows.last()[kAmountColumn];
        totals.add(e.entry);
    }
    grid_->addItems(std::move(rows));
    // Every amount shows whole: a right-aligned number cut on the left reads
    // as a smaller one (123.456,78 as 23.456,78).
    grid_->setColumnWidth(kAmountColumn, amountWidth_);
    grid_->fitColumn(kAmountColumn, amounts);
    showTotals(totals);
    stripeRows(grid_);
    grid_->scrollToTop();
    grid_->horizontalScrollBar()->setValue(0);
}

void CashBookWindow::loadEntries()
{
    shownDay_ = services_.today();
    runShowingDataErrors(*services_.prompt, [this] { show(book_.listedOf(*shownDay_)); });
    setNormalPointer();
}

void CashBookWindow::showChosenDay()
{
    dateRule();
    clearView();
    shownDay_ = dayBox_->dateOrToday(services_.today());
    runShowingDataErrors(*services_.prompt, [this] { show(book_.listedOf(*shownDay_)); });
}

void CashBookWindow::showAgain()
{
    if (shownDay_) {
        runShowingDataErrors(*services_.prompt, [this] { show(book_.listedOf(*shownDay_)); });
        return;
    }
    // An amount being typed for the next entry stays.
    const QString typed = amountBox_->value();
    showAll();
    amountBox_->setValue(typed);
}

void CashBookWindow::showAll()
{
    // The rows shown stay until the book's take their place: emptying the
    // list first would make the view lay out every row of the book twice.
    leaveView();
    shownDay_.reset();
    shownRows_.clear();
    const int view = view_;
    auto pages = std::make_shared<CashPages>(services_.data);
    // The first page shows at once, the rest as the list is scrolled to; the
    // book is counted with its sums, aside.
    std::optional<RowSource> source = uncountedShowingDataErrors(*services_.prompt, [this, view, pages](int first, int rows) {
        QList<ListedEntry> entries = pages->at(first, rows);
        QList<QStringList> cells;
        for (const ListedEntry& e : entries) cells << listCells(e.entry);
        // A page read again replaces what its rows showed.
        if (view == view_) shownRows_.keep(first, std::move(entries));
        return cells;
    });
    if (!source) {
        grid_->clearRows();
        return;
    }
    source->counted = [pages](int rows) { pages->counted(rows); };
    grid_->setRowSource(std::move(*source));
    grid_->setColumnWidth(kAmountColumn, amountWidth_);
    stripeRows(grid_);
    grid_->scrollToTop();
    grid_->horizontalScrollBar()->setValue(0);
    // The whole book takes a while to sum: its first rows show meanwhile.
    for (QLabel* l : {debitsLabel_, creditsLabel_, balanceLabel_}) l->setText(QStringLiteral("…"));
    setProperty("kvTotalsPending", true);
    const CashBook book = book_;
    runAside<CashBook::BookTotals>(
        this, [book] { return book.allTotals(); },
        [this, view](const AsideOutcome<CashBook::BookTotals>& outcome) {
            if (view != view_) return;
            setProperty("kvTotalsPending", false);
            grid_->setCount(outcome.value ? int(outcome.value->entries) : grid_->dataRows());
            if (!outcome.value) {
                showTotals({});
                runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
                return;
            }
            showTotals(outcome.value->totals);
            // Every amount shows whole, the widest of the book included.
            grid_->fitColumn(kAmountColumn, {outcome.value->highest.formatList(), outcome.value->lowest.formatList()});
        });
}

void CashBookWindow::dateRule()
{
    dayBox_->setTodayIfNoDate(services_.today());
}

CashEntry CashBookWindow::entryFromFields() const
{
    CashEntry e;
    e.date = dayBox_->dateOrToday(services_.today());
    e.setKindWord(kindBox_->currentText());
    e.document = documentBox_->text();
    e.form = formBox_->currentText();
    e.description = descriptionBox_->currentText();
    e.costCentre = combo1_->currentText();
    return e;
}

void CashBookWindow::openingState()
{
    runShowingDataErrors(*services_.prompt, [this] { fillLists(); });
    dayBox_->setValue(dates::show(services_.today()));
    loadEntries();
}

void CashBookWindow::save()
{
    // The menu takes no focus, so the day typed is checked here too.
    dateRule();
    CashEntry entry = entryFromFields();
    if (const QString missing = missingField(entry); !missing.isEmpty()) {
        services_.prompt->message(missing);
        kindBox_->setFocus();
        return;
    }
    // The menu and the picture button take no focus: a box emptied is still empty here.
    if (const QString missing = missingAmount(amountBox_->value()); !missing.isEmpty()) {
        services_.prompt->message(missing);
        amountBox_->setFocus();
        return;
    }
    QString code;
    const FieldCaptions captions{{cashColumn(CashField::Date), QStringLiteral("DATA:")},
                                 {cashColumn(CashField::Amount), QStringLiteral("VALOR:")}};
    const auto add = [&] {
        entry.amount = typedCashAmount(amountBox_->value());
        code = book_.add(entry);
    };
    if (!runShowingDataErrors(*services_.prompt, add, captions)) return;
    entryCode_->setText(code);
    runShowingDataErrors(*services_.prompt, [&] { chosen_ = book_.listedByCode(code); });
    combo1_->setEditText(QString());
    documentBox_->clear();
    formBox_->setEditText(QString());
    descriptionBox_->setEditText(QString());
    amountBox_->setValue(QStringLiteral("0,00"));
    kindBox_->setFocus();
    openingState();
}

void CashBookWindow::selectRow(int row)
{
    if (row < grid_->fixedRows() || row >= grid_->rows()) return;
    // The entry the row was listed from, not its cells' text.
    const ListedEntry* shown = shownRows_.at(row - grid_->fixedRows());
    chosen_.reset();
    if (!shown) return;
    chosen_ = *shown;
    const CashEntry& e = chosen_->entry;
    dayBox_->setValue(dates::show(e.date));
    kindBox_->setCurrentIndex(kindBox_->findText(e.kindWord()));
    documentBox_->setText(e.document);
    formBox_->setEditText(e.form);
    amountBox_->setValue(e.amount.formatList());
    descriptionBox_->setEditText(e.description);
    entryCode_->setText(e.code);
    combo1_->setEditText(e.costCentre);
    services_.prompt->message(QStringLiteral("Conta selecionada."));
}

void CashBookWindow::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este lançamento?"))) return;
    // The entry deleted is the one chosen from the list (or just saved), as it was then.
    SaveOutcome outcome = SaveOutcome::DeletedElsewhere;
    if (runShowingDataErrors(*services_.prompt, [&] {
            if (chosen_ && chosen_->entry.code == entryCode_->text()) outcome = book_.remove(chosen_->row);
        })
        && removedOrTold(*services_.prompt, outcome))
        services_.prompt->message(QStringLiteral("Exclusão realizada com sucesso."));
    chosen_.reset();
    // The typed fields stay, so that a corrected entry can be saved again.
    const QString form = formBox_->currentText();
    const QString centre = combo1_->currentText();
    grid_->clearRows();
    openingState();
    formBox_->setEditText(form);
    combo1_->setEditText(centre);
}

void CashBookWindow::deleteCounterSale()
{
    if (saleNumber_->text().trimmed().isEmpty()) {
        saleNumber_->setFocus();
        return;
    }
    const QString number = saleNumber(saleNumber_->text());
    saleNumber_->setText(number);
    std::optional<bool> deleted;
    // The sale's own rule, asked by name: it reads the sale, asks, and gives
    // its stock back with its rows and its entry; what it leaves, it tells.
    if (!runShowingDataErrors(*services_.prompt, [&] {
            deleted = services_.windows->runKeyedAction(QStringLiteral("removeCounterSale"), number);
        }))
        return;
    // No sale rule in this build: no sale to find.
    if (!deleted) services_.prompt->message(QStringLiteral("Venda não encontrada."));
    if (!deleted.value_or(false)) return;
    // The sale's entry leaves the list and its totals at once.
    showAgain();
    services_.prompt->message(QStringLiteral("Operação realizada."));
    saleNumber_->clear();
}

void CashBookWindow::openTill()
{
    services_.windows->open(QStringLiteral("ABRECX"), OpenMode::Modal);
}

void CashBookWindow::closeTill()
{
    // A balance still being summed is waited for: the till closes on all of it.
    while (property("kvTotalsPending").toBool())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    const QString balance = balanceShown();
    services_.windows->open(QStringLiteral("FECHACX"), OpenMode::Modal, [balance](QWidget* w) {
        if (auto* dialog = qobject_cast<TillDialog*>(w)) dialog->amountBox()->setValue(balance);
    });
}

TillDialog::TillDialog(Services& services, Till till, QWidget* parent)
    : QWidget(parent), services_(services), till_(till)
{
    const bool opening = till == Till::Opening;
    setObjectName(opening ? QStringLiteral("ABRECX") : QStringLiteral("FECHACX"));
    shell::greyFixedWindow(this, opening ? QStringLiteral("Abre Caixa") : QStringLiteral("Fecha Caixa"), 6000, 2400);
    auto* instruction = shell::label(this,
                                     opening ? QStringLiteral("DIGITE O VALOR DE ABERTURA DO CAIXA  E CONFIRME")
                                             : QStringLiteral("DIGITE O VALOR DE RETIRADA DO CAIXA  E CONFIRME"),
                                     twipsRect(120, 120, 5760, 300));
    QFont bold = instruction->font();
    bold.setBold(true);
    instruction->setFont(bold);
    shell::label(this, opening ? QStringLiteral("VALOR DE ABERTURA:") : QStringLiteral("VALOR DE RETIRADA:"),
                 twipsRect(120, 600, 2000, 300));
    amount_ = placedAt(kv::amountBox(this, QStringLiteral("A1"), {.rightAligned = false, .startsAtZero = true, .zeroWhenLeftEmpty = true}),
                       twipsRect(2160, 570, 1455, 360));
    auto* confirmButton = shell::pushButton(this, QStringLiteral("Command28"), QStringLiteral("01- CONFIRMA"),
                                     twipsRect(2160, 1140, 1455, 435));
    connect(confirmButton, &QPushButton::clicked, this, &TillDialog::confirm);
    entryCode_ = new QLineEdit(this);
    entryCode_->setObjectName(QStringLiteral("NN"));
    entryCode_->hide();
    prepareWindow(this);
    amount_->setFocus();
}

void TillDialog::confirm()
{
    QString code;
    const FieldCaptions captions{{cashColumn(CashField::Amount), till_ == Till::Opening ? QStringLiteral("VALOR DE ABERTURA:")
                                                                               : QStringLiteral("VALOR DE RETIRADA:")}};
    const auto add = [&] { code = CashBook(services_.data).add(tillEntry(till_, amount_->value(), services_.clock->now())); };
    if (!runShowingDataErrors(*services_.prompt, add, captions)) return;
    entryCode_->setText(code);
    close();
    if (auto* book = qobject_cast<CashBookWindow*>(services_.windows->find(QStringLiteral("CAIXA")))) book->loadEntries();
}

}  // namespace kv::cashbook
