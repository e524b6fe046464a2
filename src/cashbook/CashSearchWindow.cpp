/*
 * Runs the cash book's search window and the printing of its period and day reports. Each search
 * gives the grid a listing, read in pages, and works out slower figures aside: the widest amounts
 * of the whole list and, for the searches by period or cost centre, the sums. Those results come
 * back later, so each carries the number of the request it belongs to and is dropped once a newer
 * one has begun. The reports are first staged by CashReports and are run only if the staging
 * succeeded.
 */
#include "cashbook/CashSearchWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "cashbook/CashBook.h"
#include "data/Aside.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "services/WindowService.h"
#include "widgets/BoundGrid.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/Printouts.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace kv::cashbook {

namespace {

// "Valor" in the list, and its width (pixels) before any amount widens it.
constexpr int kAmountColumn = 4;
constexpr int kAmountWidth = 90;

}  // namespace

// The order of the steps matters. The grid's signals are connected before the first showList, so
// that its rows are fitted like those of later lists, and the date boxes are filled before
// showSums reads them.
CashSearchWindow::CashSearchWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("BUSCAIXA"));
    shell::greyFixedWindow(this, QStringLiteral("Busca - Caixa"), 12600, 8400);

    shell::label(this, QStringLiteral("DATA INICIAL:"), twipsRect(120, 120, 1300, 240));
    fromBox_ = placedAt(dateBox(this, QStringLiteral("A2")), twipsRect(120, 360, 1300, 315));
    shell::label(this, QStringLiteral("DATA FINAL:"), twipsRect(1560, 120, 1300, 240));
    toBox_ = placedAt(dateBox(this, QStringLiteral("A3")), twipsRect(1560, 360, 1300, 315));
    auto* byPeriod = shell::pictureButton(this, QStringLiteral("Command6"), shell::ButtonPicture::Search,
                                          QStringLiteral("Pesquisa por período"), twipsRect(3000, 240, 600, 480));
    shell::label(this, QStringLiteral("CENTRO DE CUSTOS:"), twipsRect(3840, 120, 2600, 240));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);
    combo1_->setGeometry(twipsRect(3840, 360, 2600, 315));
    auto* byCentre = shell::pictureButton(this, QStringLiteral("Command1"), shell::ButtonPicture::Search,
                                          QStringLiteral("Pesquisa por centro de custos"), twipsRect(6540, 240, 600, 480));
    shell::label(this, QStringLiteral("ORDENAR:"), twipsRect(7380, 120, 2000, 240));
    combo2_ = new QComboBox(this);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    // The items must stay in the order of CashOrder, since sortBy casts the chosen index to it.
    combo2_->addItems({QStringLiteral("OPERAÇÃO"), QStringLiteral("Nº DOC"), QStringLiteral("VALOR"), QStringLiteral("TIPO"),
                       QStringLiteral("PLANO"), QStringLiteral("HISTÓRICO")});
    combo2_->setCurrentIndex(-1);
    combo2_->setGeometry(twipsRect(7380, 360, 2000, 315));
    auto* back = shell::pictureButton(this, QStringLiteral("SSCommand1"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                      twipsRect(11760, 120, 600, 600));

    // A whole book of entries is read a page at a time as it is scrolled to.
    grid_ = new BoundGrid(this, BoundGrid::Reading::InPages);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(twipsRect(120, 840, 12240, 5880));
    // The column order is relied on below: kAmountColumn (4) must be "Valor", and the widths and
    // the key columns 0 to 5 go by the same places.
    grid_->setColumns({{QStringLiteral("Data"), cashColumn(CashField::Date)},
                       {QStringLiteral("Operação"), cashColumn(CashField::Kind)},
                       {QStringLiteral("Nr.Doc."), cashColumn(CashField::Document)},
                       {QStringLiteral("Tipo"), cashColumn(CashField::Form)},
                       {QStringLiteral("Valor"), cashColumn(CashField::Amount)},
                       {QStringLiteral("Histórico"), cashColumn(CashField::Description)},
                       {QStringLiteral("Controle"), cashColumn(CashField::Code)},
                       {QStringLiteral("Centro de Custos"), cashColumn(CashField::CostCentre)}});
    const int widths[] = {90, 80, 70, 100, kAmountWidth, 180, 80, 130};
    for (int c = 0; c < 8; ++c) grid_->setColumnWidth(c, widths[c]);
    setColumnShows(grid_, 4, Widest::Amount);
    // The history shows whole what the receipts (the payer) and the sales by
    // instalments write, and the window widens by what it lacks; the code
    // and the cost centre may be scrolled to.
    grid_->setColumnWidth(5, columnWidthToShow(grid_, QStringLiteral("Crédito-Venda(*) ") + longestName()));
    int keyColumns = grid_->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 8;  // the row numbers
    for (int c = 0; c <= 5; ++c) keyColumns += grid_->columnWidth(c);
    const int room = grid_->width() - 2 * grid_->frameWidth() - grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    // If the key columns need 800 pixels and the room is 760, the grid and the window each grow by
    // 40, and the back button moves 40 to keep its distance from the right edge.
    if (const int lacking = keyColumns - room; lacking > 0) {
        grid_->resize(grid_->width() + lacking, grid_->height());
        setFixedWidth(width() + lacking);
        back->move(back->x() + lacking, back->y());
    }
    // The amounts of the rows as they are read, and after a cell changed in
    // place; those further down arrive with the list's widest amounts.
    const auto amountsOf = [this](int first, int last) {
        // Both ends are included; a last row before the first, as in an empty list, gives no
        // amounts.
        QStringList amounts;
        for (int r = first; r <= last; ++r) amounts << grid_->text(r, kAmountColumn);
        return amounts;
    };
    // A new list starts from the base width again, so wide amounts of the previous one don't keep
    // the column wide. The count is held to heldRows() so that fitting doesn't ask for rows far
    // down; with no rows the last index is -1 and nothing is fitted.
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, [this, amountsOf] {
        grid_->setColumnWidth(kAmountColumn, kAmountWidth);
        fitAmounts(amountsOf(0, qMin(grid_->rowCount(), grid_->pages()->heldRows()) - 1));
    });
    connect(grid_->model(), &QAbstractItemModel::rowsInserted, this,
            [this, amountsOf](const QModelIndex&, int first, int last) {
                // Rows counted but not yet read are not read for this.
                if (last - first < grid_->pages()->heldRows()) fitAmounts(amountsOf(first, last));
            });
    connect(grid_->model(), &QAbstractItemModel::dataChanged, this,
            [this, amountsOf](const QModelIndex& from, const QModelIndex& to) { fitAmounts(amountsOf(from.row(), to.row())); });
    // Ends the wait that showList began when it found the grid still counting.
    connect(grid_, &BoundGrid::counted, this, [this] {
        listPending_ = false;
        pendingChanged();
    });
    QStringList editable;
    for (CashField f : {CashField::Date, CashField::Kind, CashField::Document, CashField::Form, CashField::Amount,
                        CashField::Description, CashField::CostCentre})
        editable << cashColumn(f);
    // The first callback turns the typed text into a value or a message without touching the data;
    // the second writes a value through changeField, passing the row's id along with the row as it
    // was shown.
    grid_->setEditable(editable,
                       [](const QString& field, const QString& typed) {
                           const CellEdit e = checkCellEdit(field, typed);
                           return BoundGrid::Edit{e.value, e.error};
                       },
                       [this](const BoundGrid::ListedRow& row, const QString& field, const QVariant& value) {
                           return CashBook(services_.data).changeField(row.rowId, row.shown, field, value);
                       });
    connect(grid_, &BoundGrid::editRefused, this, [this](const QString& m) { services_.prompt->message(m); });
    connect(grid_, &BoundGrid::dataError, this, [this](const QString& m) { services_.prompt->message(m); });

    shell::label(this, QStringLiteral("DEBITO:"), twipsRect(5400, 6840, 2200, 240));
    debitsBox_ = placedAt(amountBox(this, QStringLiteral("A7"), {.typed = false, .startsAtZero = true}), twipsRect(5400, 7080, 2200, 315));
    shell::label(this, QStringLiteral("CRÉDITO:"), twipsRect(7740, 6840, 2200, 240));
    creditsBox_ = placedAt(amountBox(this, QStringLiteral("A8"), {.typed = false, .startsAtZero = true}), twipsRect(7740, 7080, 2200, 315));
    shell::label(this, QStringLiteral("TOTAL:"), twipsRect(10080, 6840, 2200, 240));
    balanceBox_ = placedAt(amountBox(this, QStringLiteral("A9"), {.typed = false, .startsAtZero = true}), twipsRect(10080, 7080, 2200, 315));

    setTabOrder(fromBox_, toBox_);
    setTabOrder(toBox_, combo1_);
    setTabOrder(combo1_, combo2_);
    prepareWindow(this);
    completeAsTyped(combo1_);
    // Entering the first day proposes the whole book up to today again.
    onFocusGained(fromBox_, [this] {
        fromBox_->setValue(QStringLiteral("01/01/2000"));
        toBox_->setValue(dates::show(services_.today()));
    });
    onFocusLost(fromBox_, [this] { dateRule(fromBox_); });
    onFocusLost(toBox_, [this] {
        dateRule(fromBox_);
        dateRule(toBox_);
    });
    connect(byPeriod, &QToolButton::clicked, this, &CashSearchWindow::searchPeriod);
    connect(byCentre, &QToolButton::clicked, this, &CashSearchWindow::searchCostCentre);
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    connect(combo2_, &QComboBox::activated, this, &CashSearchWindow::sortBy);

    fromBox_->setValue(QStringLiteral("01/01/2000"));
    toBox_->setValue(dates::show(services_.today()));
    showList(allEntriesListing());
    showSums(QString());
    // A failure here is shown and only leaves the cost centres unfilled; the list and the sums
    // have already been started.
    runShowingDataErrors(*services_.prompt, [this] { fillFromList(combo1_, services_.data, PickList::costCentres(), true); });
}

// Always gives a date to search by: today stands in when the box holds none.
QDate CashSearchWindow::day(MaskEdBox* box) const
{
    return box->dateOrToday(services_.today());
}

void CashSearchWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

// Two independent jobs share this one property: it turns false only when the list is counted and
// the sums have arrived, in whichever order that happens.
void CashSearchWindow::pendingChanged()
{
    setProperty("kvTotalsPending", listPending_ || sumsPending_);
}

// Replaces the list and then has its extreme amounts read aside. When the source can't be read,
// the error is shown and no amounts are asked for.
void CashSearchWindow::showList(const CashListing& listing)
{
    const bool read = runShowingDataErrors(*services_.prompt, [&] {
        if (listing.sorted)
            grid_->setSortedSource(services_.data, listing.listing);
        else
            grid_->setSource(services_.data, listing.listing);
    });
    // Asked of the grid after the source is set, so a list that needs no further counting is not
    // left pending.
    listPending_ = read && grid_->counting();
    pendingChanged();
    if (!read) return;
    // The widest amounts of rows not read yet, summed up aside.
    const int listed = ++listed_;
    // The job gets its own copies of the folder and the listing, so it reads nothing of the window
    // from the other thread.
    const DataFolder folder = services_.data;
    runAside<AmountRange>(
        this, [folder, l = listing.listing] { return amountRange(folder, l); },
        [this, listed](const AsideOutcome<AmountRange>& outcome) {
            // The lowest amount is measured too, since a minus sign can make it the wider text. A
            // failed reading gives no message; the column then keeps the width fitted to the rows
            // read.
            if (listed == listed_ && outcome.value)
                fitAmounts({outcome.value->highest.formatList(), outcome.value->lowest.formatList()});
        });
}

// Only ever widens the column; the modelReset handler is what narrows it. With a margin of 14, a
// text of 100 pixels takes the column from 90 to 114, and a later one of 60 leaves it there.
void CashSearchWindow::fitAmounts(const QStringList& amounts)
{
    // A right-aligned amount cut on the left reads as a smaller one.
    const QFontMetrics fm(grid_->font());
    const int margin = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 8;
    int width = grid_->columnWidth(kAmountColumn);
    for (const QString& amount : amounts) width = qMax(width, fm.horizontalAdvance(amount) + margin);
    grid_->setColumnWidth(kAmountColumn, width);
}

// The period is taken from the date boxes at the time of the call, so a caller must settle them
// first. A search without a cost centre passes a null text.
void CashSearchWindow::showSums(const QString& centre)
{
    // Every entry of the period is read for its sums: off this thread, the
    // boxes showing "…" meanwhile.
    const int summed = ++summed_;
    for (MaskEdBox* b : {debitsBox_, creditsBox_, balanceBox_}) b->setValue(QStringLiteral("…"));
    sumsPending_ = true;
    pendingChanged();
    const DataFolder folder = services_.data;
    const QDate from = day(fromBox_);
    const QDate to = day(toBox_);
    runAside<CashTotals>(
        this, [folder, from, to, centre] { return periodSums(folder, from, to, centre); },
        [this, summed](const AsideOutcome<CashTotals>& outcome) {
            // An outdated outcome leaves sumsPending_ set, because the newer request is still
            // running and will clear it.
            if (summed != summed_) return;
            sumsPending_ = false;
            pendingChanged();
            // After a failure the boxes show zero sums in place of "…", and the pending mark is
            // already cleared before the message appears.
            const CashTotals t = outcome.value.value_or(CashTotals{});
            debitsBox_->setValue(t.debits.format());
            creditsBox_->setValue(t.credits.format());
            balanceBox_->setValue(t.balance().format());
            // The error was caught on the other thread and arrives as a value; throwing it again
            // here lets runShowingDataErrors tell it like any other data error.
            if (outcome.failure) runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
        });
}

void CashSearchWindow::searchPeriod()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma consulta?"))) return;
    // Clears the earlier search's sums before the list is read, so they don't stand beside the new
    // rows or behind an error message.
    for (MaskEdBox* b : {debitsBox_, creditsBox_, balanceBox_}) b->setValue(QStringLiteral("0,00"));
    showList(periodListing(day(fromBox_), day(toBox_)));
    showSums(QString());
}

void CashSearchWindow::searchCostCentre()
{
    const QString centre = combo1_->currentText();
    // The box is editable, so a typed centre counts as well as a listed one; an empty box ends the
    // search without a question.
    if (centre.isEmpty()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma consulta por plano?"))) return;
    for (MaskEdBox* b : {debitsBox_, creditsBox_, balanceBox_}) b->setValue(QStringLiteral("0,00"));
    // Writes today into a box without a date, so that the boxes show the period actually searched.
    dateRule(fromBox_);
    dateRule(toBox_);
    showList(costCentreListing(day(fromBox_), day(toBox_), centre));
    showSums(centre);
}

void CashSearchWindow::sortBy(int choice)
{
    // Guards the cast below: the six items of the box are the indices 0 to 5.
    if (choice < 0 || choice > 5) return;
    showList(sortedListing(day(fromBox_), day(toBox_), CashOrder(choice)));
}

PeriodReportWindow::PeriodReportWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("Impecx"));
    shell::greyFixedWindow(this, QStringLiteral("Impressão"), 6000, 4200);
    auto* title = shell::label(this, QStringLiteral("Impressão"), twipsRect(120, 60, 5700, 600));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    QPalette grey = title->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    title->setPalette(grey);
    shell::label(this, QStringLiteral("DATA INICIAL"), twipsRect(240, 780, 1400, 240));
    fromBox_ = placedAt(dateBox(this, QStringLiteral("A2")), twipsRect(240, 1020, 1400, 315));
    shell::label(this, QStringLiteral("DATA FINAL:"), twipsRect(1800, 780, 1400, 240));
    toBox_ = placedAt(dateBox(this, QStringLiteral("A3")), twipsRect(1800, 1020, 1400, 315));
    shell::label(this, QStringLiteral("OPÇÃO DE RELATÓRIO:"), twipsRect(240, 1500, 3000, 240));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    // Kept in the order of PeriodOption, as print() casts the index to it.
    combo1_->addItems({QStringLiteral("COMPLETO"), QStringLiteral("SOMENTE DÉBITOS"), QStringLiteral("SOMENTE CRÉDITOS")});
    combo1_->setCurrentIndex(-1);
    combo1_->setGeometry(twipsRect(240, 1740, 3000, 315));
    auto* print = new QPushButton(QStringLiteral("&Imprime"), this);
    print->setObjectName(QStringLiteral("SSCommand7"));
    print->setGeometry(twipsRect(240, 2340, 1700, 480));
    auto* choose = new QPushButton(QStringLiteral("&Seleciona"), this);
    choose->setObjectName(QStringLiteral("SSCommand1"));
    choose->setGeometry(twipsRect(2060, 2340, 1700, 480));
    auto* back = new QPushButton(QStringLiteral("&Volta"), this);
    back->setObjectName(QStringLiteral("SSCommand5"));
    back->setGeometry(twipsRect(3880, 2340, 1700, 480));
    shell::label(this, QStringLiteral("LIGUE A IMPRESSORA E COLOQUE O PAPEL."), twipsRect(240, 3000, 5400, 300));
    setTabOrder(fromBox_, toBox_);
    setTabOrder(toBox_, combo1_);
    prepareWindow(this);
    onFocusLost(fromBox_, [this] { dateRule(fromBox_); });
    onFocusLost(toBox_, [this] { dateRule(toBox_); });
    connect(print, &QPushButton::clicked, this, &PeriodReportWindow::print);
    connect(choose, &QPushButton::clicked, this, [this] { services_.reports->setUpPrinter(); });
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    fromBox_->setValue(dates::show(services_.today()));
    toBox_->setValue(dates::show(services_.today()));
}

void PeriodReportWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void PeriodReportWindow::print()
{
    // With nothing chosen the report is the complete one, and the box is made to show it. This
    // also keeps the -1 of an empty choice out of the cast below.
    if (combo1_->currentIndex() < 0) combo1_->setCurrentIndex(0);
    dateRule(fromBox_);
    dateRule(toBox_);
    const auto option = PeriodOption(combo1_->currentIndex());
    const bool staged = runShowingDataErrors(*services_.prompt, [&] {
        stagePeriodReport(services_.data, fromBox_->dateOrToday(services_.today()), toBox_->dateOrToday(services_.today()),
                          option);
    });
    // Without fresh rows the report is not run, so that it can't print what an earlier staging
    // left in the table.
    if (!staged) return;
    ReportRequest request;
    request.templateName = QStringLiteral("R5.rpt");
    request.dataFile = QStringLiteral("Rela2.MDB");
    runReport(services_, request);
}

// Stages and then runs the report, in the same order as PeriodReportWindow::print. The number of
// rows staged is not looked at, so a day without entries still goes on to the report.
void printDayReport(Services& services, const QDate& day)
{
    const bool staged = runShowingDataErrors(*services.prompt, [&] {
        stageDayReport(services.data, day, gymNameForPrintout(services), services.clock->now().time());
    });
    if (!staged) return;
    ReportRequest request;
    request.templateName = QStringLiteral("cximpe.rpt");
    request.dataFile = QStringLiteral("Rela2cx.MDB");
    runReport(services, request);
}

}  // namespace kv::cashbook
