/*
 * Lets the user enter, reload, change and delete numbered stock movements, each a header with
 * product lines, through a store that moves the products' stock in the same step. The entry row is
 * completed by lookUpProduct and leaveCost, becomes a line in addLine, and save gathers header and
 * lines for the store. The line grid pairs with movementLines_ and the registered list with
 * registeredEntries_, matched by row position, so both sides of a pair must change together.
 * loaded_ decides what a save or delete acts on: it is empty for a new movement and holds the rows
 * as read for a stored one. Store calls run inside runShowingDataErrors, whose false result ends
 * the action.
 */
#include "sales/StockMovementWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "sales/SalesWindowParts.h"
#include "widgets/WindowParts.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::sales {

namespace {

// The colour value keeps red in its lowest byte and blue in its third, so 0x000000FF is red, not
// blue.
const QColor kRed = vbColor(0x000000FF);

}  // namespace

StockMovementWindow::StockMovementWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data), products_(services.data)
{
    setObjectName(QStringLiteral("MOVI"));
    setWindowTitle(QStringLiteral("Movimento de Estoque"));
    setWindowFlags(Qt::Window);
    resize(tw(12000), tw(8400));
    shell::paintWindowGrey(this);

    auto* layout = new QVBoxLayout(this);
    using shell::ButtonPicture;
    const shell::CommandBar bar = shell::addMenuCommands(
        this, layout,
        {{QStringLiteral("Command20"), QStringLiteral("dfgdf"), QStringLiteral("Grava  "), ButtonPicture::Save,
          [this] { save(); }, QStringLiteral("Grava")},
         {QStringLiteral("Command19"), QStringLiteral("sdfds"), QStringLiteral("Novo  "), ButtonPicture::New,
          [this] { startNew(); }, QStringLiteral("Novo")},
         {QStringLiteral("Command18"), QStringLiteral("sdfsdf"), QStringLiteral("Excluir  "), ButtonPicture::Delete,
          [this] { remove(); }, QStringLiteral("Excluir")},
         {QStringLiteral("Command16"), QStringLiteral("wqewq"), QStringLiteral("Volta"), ButtonPicture::Back,
          [this] { close(); }, QStringLiteral("Volta")}},
        tw(600));
    auto* page = new QWidget(this);
    // The field pointers are null until this has run, so the tab order and the list filling must
    // come after it.
    buildFields(page);
    layout->addWidget(page, 1);

    // Header, entry row, the two grids, then the command buttons. The value labels take no typing
    // and are left out. Each widget is chained to the one before it, so a new field only needs its
    // place in this list.
    QList<QWidget*> order{operation_, date_, document_, supplier_, total_, product_, quantity_, cost_, launch_,
                          lines_,     registered_};
    for (QToolButton* b : bar.buttons) order << b;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    prepareWindow(this);

    // The three reads share one guard: a failure in one skips those after it, and the window still
    // goes on to propose a number. Suppliers and products are listed only here; startNew reads
    // just the registered movements again.
    runShowingDataErrors(*services_.prompt, [this] {
        fillRegistered();
        listSuppliers(supplier_, services_.data);
        listWithNoneChosen(product_, products_.descriptions());
    });
    showNextNumber();
    resetHeader();
    operation_->setFocus();
}

void StockMovementWindow::buildFields(QWidget* page)
{
    QGridLayout* grid = twelveColumnGrid(page);
    int line = 0;
    // Captures line by reference, so every ++line moves the later calls down.
    auto place = [&](int col, int span, const QString& text, QWidget* field) {
        placeCaptioned(grid, line * 2, col, span, text, field);
    };

    operation_ = listBox(page, QStringLiteral("A1"), {kEntryWord, kExitWord});
    date_ = dateBox(page, QStringLiteral("a2"));
    number_ = valueLabel(page, QStringLiteral("a3"), kRed);
    document_ = textBox(page, QStringLiteral("a4"));
    supplier_ = listBox(page, QStringLiteral("A5"));
    total_ = amountBox(page, QStringLiteral("a6"));
    date_->setMinimumWidth(tw(1400));
    place(0, 2, QStringLiteral("OPERAÇÃO:"), operation_);
    place(2, 2, QStringLiteral("DATA:"), date_);
    place(4, 1, QStringLiteral("CONTROLE:"), number_);
    place(5, 2, QStringLiteral("NR. DOCUMENTO:"), document_);
    place(7, 3, QStringLiteral("NOME DO FORNECEDOR:"), supplier_);
    place(10, 2, QStringLiteral("VALOR TOTAL:"), total_);
    ++line;
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    grid->addWidget(rule, line * 2, 0, 1, 12);
    ++line;

    product_ = listBox(page, QStringLiteral("p1"));
    stock_ = valueLabel(page, QStringLiteral("es"), kRed);
    code_ = valueLabel(page, QStringLiteral("p2"), kRed);
    quantity_ = textBox(page, QStringLiteral("p3"));
    digitKeysOnly(quantity_);
    cost_ = amountBox(page, QStringLiteral("p4"));
    subtotal_ = new QLabel(page);
    subtotal_->setObjectName(QStringLiteral("p5"));
    subtotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    subtotal_->setFrameShape(QFrame::Panel);
    subtotal_->setFrameShadow(QFrame::Sunken);
    launch_ = new QPushButton(QStringLiteral("< LANÇA"), page);
    launch_->setObjectName(QStringLiteral("Command1"));
    paintInFocusColour(launch_);
    place(0, 4, QStringLiteral("PRODUTO:"), product_);
    place(4, 1, QStringLiteral("ESTOQUE:"), stock_);
    place(5, 1, QStringLiteral("CÓDIGO:"), code_);
    place(6, 1, QStringLiteral("QUANTID."), quantity_);
    place(7, 2, QStringLiteral("VALOR CUSTO:"), cost_);
    place(9, 2, QStringLiteral("SUB.TOTAL:"), subtotal_);
    // The button has no caption, so it is put straight on the field row, 2 * 2 + 1 = 5, level with
    // the boxes.
    grid->addWidget(launch_, line * 2 + 1, 11);
    ++line;

    lines_ = new FlexGrid(page);
    lines_->setObjectName(QStringLiteral("Grid1"));
    lines_->setHeader({QStringLiteral("Descrição do  Produto"), QStringLiteral("Código"), QStringLiteral("Quantidade"),
                       QStringLiteral("Valor Custo"), QStringLiteral("Sub Total")});
    const int lineWidths[] = {5600, 1000, 1300, 1500, 1500};
    for (int c = 0; c < 5; ++c) lines_->setColWidth(c, lineWidths[c]);
    for (int c : {3, 4}) setColumnShows(lines_, c, Widest::Amount);
    grid->addWidget(lines_, line * 2, 0, 1, 12);
    grid->setRowStretch(line * 2, 1);
    ++line;

    registered_ = new FlexGrid(page);
    registered_->setObjectName(QStringLiteral("Grid2"));
    // The column order here must match the values fillRegistered adds, as must the Name and Amount
    // columns marked below.
    registered_->setHeader({QStringLiteral("Operação"), QStringLiteral("Data"), QStringLiteral("Nr. Doc."),
                            QStringLiteral("Fornecedor"), QStringLiteral("Valor Total"), QStringLiteral("Controle")});
    const int listWidths[] = {1100, 1200, 1200, 4800, 1500, 1100};
    for (int c = 0; c < 6; ++c) registered_->setColWidth(c, listWidths[c]);
    setColumnShows(registered_, 3, Widest::Name);
    setColumnShows(registered_, 4, Widest::Amount);
    grid->addWidget(caption(page, QStringLiteral("MOVIMENTAÇÃO REGISTRADA:")), line * 2, 0, 1, 12);
    grid->addWidget(registered_, line * 2 + 1, 0, 1, 12);
    grid->setRowStretch(line * 2 + 1, 1);

    onFocusLost(operation_, [this] { leaveOperation(); });
    onFocusLost(date_, [this] { leaveDate(); });
    refuseBeyondLimit(total_, BoxNumber::Amount, *services_.prompt, QStringLiteral("0,00"));
    refuseBeyondLimit(quantity_, BoxNumber::Quantity, *services_.prompt, QString());
    refuseBeyondLimit(cost_, BoxNumber::Amount, *services_.prompt, QStringLiteral("0,00"));
    // The cost box needs no such refill: leaveCost puts its 0,00 back before working out the sub
    // total.
    refillWhenEmpty(total_, QStringLiteral("0,00"));
    onFocusLost(product_, [this] { lookUpProduct(); });
    onFocusLost(cost_, [this] { leaveCost(); });
    connect(launch_, &QPushButton::clicked, this, &StockMovementWindow::addLine);
    connect(lines_, &FlexGrid::rowDoubleClicked, this, &StockMovementWindow::removeLine);
    connect(registered_, &FlexGrid::rowDoubleClicked, this, &StockMovementWindow::reload);
    takeRowsByEnter(registered_);
}

// Searches all descendants by object name, letter case included: "Command1" gives the launch
// button. Null when no widget has the name.
QWidget* StockMovementWindow::field(const QString& name) const
{
    return findChild<QWidget*>(name);
}

QString StockMovementWindow::number() const
{
    return number_->text();
}

// The value is set as eight bare digits; day and month keep their leading zero so that each fills
// its two places.
void StockMovementWindow::showToday()
{
    date_->setValue(services_.today().toString(QStringLiteral("ddMMyyyy")));
}

void StockMovementWindow::showNextNumber()
{
    // Cleared before the number is read, so that even if the read fails a later save cannot
    // replace the movement shown before. The number is only a proposal: the store takes the final
    // one inside the save.
    loaded_ = {};
    runShowingDataErrors(*services_.prompt, [this] { number_->setText(store_.nextNumber()); });
}

// Lets a data error pass to the caller, so it must be called inside runShowingDataErrors. The
// entries keep the order of the grid rows, because reload finds a movement by its position.
void StockMovementWindow::fillRegistered()
{
    registered_->clearRows();
    registeredEntries_ = store_.registered();
    for (const MovementEntry& e : registeredEntries_)
        registered_->addItems({{e.operation, dates::show(e.date), e.document, e.supplier, e.total.format(), e.number}});
}

void StockMovementWindow::leaveOperation()
{
    operation_->setEditText(operationOf(operation_->currentText()));
}

void StockMovementWindow::leaveDate()
{
    date_->setTodayIfNoDate(services_.today());
}

// Code, stock and cost are emptied before the search, so a description that matches no product
// leaves the code empty, and addLine refuses the row by that. The cost is reset on every leave: a
// cost typed earlier gives way to the product's price.
void StockMovementWindow::lookUpProduct()
{
    code_->clear();
    stock_->clear();
    cost_->setValue(QStringLiteral("0,00"));
    const QString description = product_->currentText();
    runShowingDataErrors(*services_.prompt, [&] {
        if (const auto found = products_.findByDescription(description)) {
            code_->setText(found->code);
            cost_->setValue(found->price.text());
            stock_->setText(found->stock.plain());
        }
    });
}

// The empty cost is refilled first, so the sub total is worked out from what the box shows. With
// no quantity the sub total stays as it is. A quantity of 3 at 2,50 shows 7,50; a number past its
// limit shows 0. This is display only, as addLine works the value out again.
void StockMovementWindow::leaveCost()
{
    if (cost_->value().isEmpty()) cost_->setValue(QStringLiteral("0,00"));
    if (quantity_->text().isEmpty()) return;
    const TypedLine typed = typedLine(quantity_->text(), cost_->value());
    subtotal_->setText(lineSubtotal(typed.quantity, typed.cost).format());
}

void StockMovementWindow::addLine()
{
    // The code is filled only by a successful lookup, so an empty one means no registered product
    // is chosen.
    if (code_->text().isEmpty()) {
        product_->setFocus();
        return;
    }
    if (quantity_->text().isEmpty()) {
        quantity_->setFocus();
        return;
    }
    const TypedLine typed = typedLine(quantity_->text(), cost_->value());
    if (const auto refused = movementLineRefusal(typed.quantity, typed.cost)) {
        // The focus goes to the box to correct: the quantity when it is itself past the limit,
        // otherwise the cost, which also covers a sub total that grew too large from two
        // acceptable numbers.
        services_.prompt->message(*refused);
        (typed.quantity.withinLimit() ? static_cast<QWidget*>(cost_) : quantity_)->setFocus();
        return;
    }
    // The sub total of what the line holds now, whatever was typed after the
    // cost was left.
    showLine(movementLine(product_->currentText(), code_->text(), typed.quantity, typed.cost));
    // The entry row is emptied only after the line has been taken from it. With the code cleared,
    // a second press of the button adds nothing until a product is looked up again.
    stock_->clear();
    product_->setEditText(QString());
    code_->clear();
    quantity_->clear();
    cost_->setValue(QStringLiteral("0,00"));
    subtotal_->setText(QStringLiteral("0,00"));
    product_->setFocus();
}

void StockMovementWindow::removeLine(int row)
{
    if (row < lines_->fixedRows() || row >= lines_->rows()) return;
    if (lines_->dataRows() == 1) {
        clearLines();
        return;
    }
    lines_->removeItem(row);
    movementLines_.removeAt(row - lines_->fixedRows());
}

void StockMovementWindow::clearLines()
{
    lines_->clearRows();
    movementLines_.clear();
}

// Used for launched and for reloaded lines alike. The grid gets formatted text and the list the
// values themselves; a save reads the list, never the grid.
void StockMovementWindow::showLine(const StockMovementLine& line)
{
    lines_->addItems({{line.description, line.code, line.quantity.plain(), line.cost.format(), line.subtotal.format()}});
    movementLines_.append(line);
}

void StockMovementWindow::save()
{
    // This also stops a reloaded movement whose lines were all removed: emptying a movement does
    // not delete it, which is left to remove.
    if (movementLines_.isEmpty()) {
        services_.prompt->message(QStringLiteral("Lance todos os produtos antes de gravar."));
        return;
    }
    if (supplier_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Digite o nome do fornecedor."));
        supplier_->setFocus();
        return;
    }
    // The leave rules of the header hold for a save from the menu too, which
    // leaves no field.
    leaveOperation();
    leaveDate();
    if (total_->value().isEmpty()) total_->setValue(QStringLiteral("0,00"));
    // The number is the one on the label: for a new movement a proposal, for a loaded one the
    // number whose rows are replaced. A date text that does not parse is passed on as a null date.
    StockMovement m;
    m.number = number_->text();
    m.setKindWord(operation_->currentText());
    m.date = dates::parse(textOf(date_)).value_or(QDate());
    m.document = document_->text();
    m.supplier = supplier_->currentText();
    // The box refuses an amount past the limit; one left there all the same is refused by the save.
    m.total = Money::read(total_->value()).value_or(Money());
    m.lines = movementLines_;
    SavedRecord saved;
    // After an error the window keeps everything typed, and since the store changed nothing the
    // save can be tried again.
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.save(m, loaded_); })) return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        // The stored rows no longer match loaded_, so the movement is read again. That replaces
        // what was typed and gives the next save a fresh state to compare with.
        if (saved.outcome == SaveOutcome::ChangedElsewhere) showMovement(m.number);
        return;
    }
    // The window shows the movement as stored, and a next save starts from it.
    showMovement(saved.code);
    // saved.code may differ from the number first shown, when another movement took that one in
    // the meantime.
    services_.prompt->message(savedWords(QStringLiteral("Movimentação gravada com sucesso."), saved,
                                         QStringLiteral("a movimentação foi gravada"), QStringLiteral("controle")));
}

void StockMovementWindow::resetHeader()
{
    operation_->setEditText(kEntryWord);
    clearLines();
    showToday();
    total_->setValue(QStringLiteral("0,00"));
    cost_->setValue(QStringLiteral("0,00"));
    subtotal_->setText(QStringLiteral("0,00"));
    document_->clear();
    supplier_->setEditText(QString());
}

// The registered list is read again here, so movements saved since the last reading appear. The
// number comes from showNextNumber, as resetHeader does not touch it.
void StockMovementWindow::startNew()
{
    runShowingDataErrors(*services_.prompt, [this] { fillRegistered(); });
    showNextNumber();
    resetHeader();
    operation_->setFocus();
}

void StockMovementWindow::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    if (number_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o movimento antes."));
        return;
    }
    SaveOutcome outcome = SaveOutcome::Saved;
    // The store deletes by loaded_, the rows as they were read, not by the number on the label or
    // the lines now in the grid.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = store_.remove(loaded_); })) return;
    // Only a movement changed elsewhere keeps its number on screen; every other outcome goes on to
    // startNew.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        // The window shows what now stands under the number.
        runShowingDataErrors(*services_.prompt, [this] { fillRegistered(); });
        showMovement(loaded_.key().toString());
        return;
    }
    startNew();
}

void StockMovementWindow::reload(int row)
{
    const int index = row - registered_->fixedRows();
    // Turns the grid row into a list index; a header row gives a negative one and is ignored.
    if (index < 0 || index >= registeredEntries_.size()) return;
    // The number is passed as a reference into registeredEntries_, so showMovement must not refill
    // that list while it runs.
    showMovement(registeredEntries_.at(index).number);
}

void StockMovementWindow::showMovement(const QString& number)
{
    std::optional<Loaded<StockMovement>> loaded;
    // Read before anything on screen changes, so a failed read leaves the window and loaded_ as
    // they were.
    if (!runShowingDataErrors(*services_.prompt, [&] { loaded = store_.load(number); })) return;
    number_->setText(number);
    clearLines();
    if (!loaded) {
        // With nothing loaded, a next save takes a number as a new movement. The header boxes keep
        // their text; only the lines are gone.
        loaded_ = {};
        return;
    }
    // The state the next save or delete compares with the stored rows; it must come from the same
    // read as the values shown below.
    loaded_ = loaded->row;
    const StockMovement& m = loaded->record;
    operation_->setEditText(m.kindWord());
    setTextOf(date_, dates::show(m.date));
    document_->setText(m.document);
    supplier_->setEditText(m.supplier);
    total_->setValue(m.total.format());
    for (const StockMovementLine& l : m.lines) showLine(l);
}

}  // namespace kv::sales
