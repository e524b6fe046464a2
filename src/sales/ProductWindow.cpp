/*
 * Runs the product window: it moves a product between the boxes and the store, and shows the stock
 * list with its totals. The state that matters is loaded_, the stored row the boxes were filled
 * from: while it is empty the form holds a new product, and save and remove hand it to the store,
 * which acts only if the file still agrees. showProduct sets it and locks the stock box,
 * showNextCode clears it and unlocks the box. The look-ups by description, barcode or list row all
 * end in showProduct. Store calls run inside runShowingDataErrors, and a handler stops or leaves
 * the form alone when that answers false.
 */
#include "sales/ProductWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "services/WindowService.h"
#include "sales/SalesWindowParts.h"
#include "widgets/WindowParts.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::sales {

namespace {

const QString kCaption = QStringLiteral("Produtos - Cadastro - Estoque");
// In Visual Basic's colour order the low byte is the red part.
const QColor kRed = vbColor(0x000000FF);

}  // namespace

ProductRegister::ProductRegister(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data)
{
    setObjectName(QStringLiteral("PRODU"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window);
    resize(tw(12600), tw(9000));

    auto* layout = new QVBoxLayout(this);
    using shell::ButtonPicture;
    shell::addMenuCommands(this, layout,
                  {{QStringLiteral("Command20"), QStringLiteral("as"), QStringLiteral("Grava  "), ButtonPicture::Save,
                    [this] { save(); }, QStringLiteral("Grava")},
                   {QStringLiteral("Command19"), QStringLiteral("sd"), QStringLiteral("Novo   "), ButtonPicture::New,
                    [this] { clearForm(); }, QStringLiteral("Novo")},
                   {QStringLiteral("Command18"), QStringLiteral("fg"), QStringLiteral("Exclui  "), ButtonPicture::Delete,
                    [this] { remove(); }, QStringLiteral("Exclui")},
                   {QStringLiteral("Command37"), QStringLiteral("sdfsdf"), QStringLiteral("Movimento"), ButtonPicture::Next,
                    [this] { openMovements(); }, QStringLiteral("Movimento de estoque")},
                   {QStringLiteral("Command2"), QStringLiteral("drrt"), QStringLiteral("Relatório"), ButtonPicture::Print,
                    [this] { printStock(); }, QStringLiteral("Relatório")},
                   {QStringLiteral("Command16"), QStringLiteral("kl"), QStringLiteral("Volta"), ButtonPicture::Back,
                    [this] { close(); }, QStringLiteral("Volta")}},
                  tw(660));
    auto* page = new QWidget(this);
    // Creates the boxes, so it must run before anything below that sets a text or fills a list.
    buildFields(page);
    layout->addWidget(page, 1);

    prepareWindow(this);
    // The same texts that refillWhenEmpty puts back, so a new form looks like one whose boxes were
    // emptied and left.
    for (MaskEdBox* amount : {discount_, price_, secondPrice_}) setTextOf(amount, QStringLiteral("0,00"));
    for (QLineEdit* count : {stock_, minimum_}) count->setText(QStringLiteral("0"));
    // The pick lists and the product list are read in separate runs, so a failure in the first
    // still lets the products appear.
    runShowingDataErrors(*services_.prompt, [this] {
        fillFromList(group_, services_.data, PickList::productGroups());
        listSuppliers(supplier_, services_.data);
    });
    runShowingDataErrors(*services_.prompt, [this] { fillList(); });
    // A default product is Active, so the box starts on "ATIVO".
    setTextOf(status_, Product().statusWord());
    showToday();
    // Also clears loaded_, which makes the form start as a new product.
    showNextCode();
    description_->setFocus();
}

void ProductRegister::buildFields(QWidget* page)
{
    QGridLayout* grid = twelveColumnGrid(page);
    int line = 0;
    // Each line of boxes takes two grid rows. line is captured by reference, so every ++line below
    // moves the following boxes down. The field may be a widget or a layout, such as a box with
    // its button.
    auto place = [&](int col, int span, const QString& text, auto* field) {
        placeCaptioned(grid, line * 2, col, span, text, field);
    };

    code_ = valueLabel(page, QStringLiteral("nr1"), kRed, 1100);
    description_ = listBox(page, QStringLiteral("A1"));
    barcode_ = textBox(page, QStringLiteral("A2"));
    digitKeysOnly(barcode_);
    auto* plus = new QToolButton(page);
    plus->setObjectName(QStringLiteral("Label1"));
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    // A click leaves the focus where it is, so pressing this button does not by itself set off the
    // look-up that leaving the description starts.
    plus->setFocusPolicy(Qt::NoFocus);
    plus->setToolTip(QStringLiteral("Procura pelo código de barra"));
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(barcode_, 1);
    barcodeRow->addWidget(plus);
    date_ = dateBox(page, QStringLiteral("A3"));
    place(0, 2, QStringLiteral("CÓDIGO:"), code_);
    place(2, 5, QStringLiteral("DESCRIÇÃO DO PRODUTO:"), description_);
    place(7, 3, QStringLiteral("CÓDIGO DE BARRA:"), barcodeRow);
    place(10, 2, QStringLiteral("DATA:"), date_);
    ++line;

    auto* ml = ml_ = textBox(page, QStringLiteral("A4"));
    supplier_ = listBox(page, QStringLiteral("A5"));
    group_ = listBox(page, QStringLiteral("A20"));
    auto* groups = new QToolButton(page);
    groups->setObjectName(QStringLiteral("Command3"));
    groups->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    groups->setToolTip(QStringLiteral("Inclui ou exclui um grupo"));
    groups->setFocusPolicy(Qt::StrongFocus);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(group_, 1);
    groupRow->addWidget(groups);
    auto* groupText = groupNote_ = textBox(page, QStringLiteral("A10"));
    auto* status = status_ = listBox(page, QStringLiteral("A11"), productStatusWords());
    place(0, 2, QStringLiteral("ML:"), ml);
    place(2, 4, QStringLiteral("PRINCIPAL FORNECEDOR:"), supplier_);
    place(6, 3, QStringLiteral("GRUPO:"), groupRow);
    place(9, 1, QStringLiteral("Grupo:"), groupText);
    place(10, 2, QStringLiteral("Status:"), status);
    ++line;

    auto* minimum = minimum_ = textBox(page, QStringLiteral("a6"));
    digitKeysOnly(minimum);
    auto* price = price_ = amountBox(page, QStringLiteral("a7"));
    auto* second = secondPrice_ = amountBox(page, QStringLiteral("a8"));
    auto* stock = stock_ = textBox(page, QStringLiteral("A9"));
    digitKeysOnly(stock);
    auto* discount = discount_ = amountBox(page, QStringLiteral("des"));
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(discount, 1);
    discountRow->addWidget(new QLabel(QStringLiteral("%"), page));
    place(0, 2, QStringLiteral("ESTOQUE MÍNIMO"), minimum);
    place(2, 2, QStringLiteral("VALOR VENDA"), price);
    place(4, 2, QStringLiteral("Venda:"), second);
    place(6, 2, QStringLiteral("ESTOQUE ATUAL:"), stock);
    place(8, 2, QStringLiteral("Desc.Max.:"), discountRow);
    auto* byGroup = new QPushButton(QStringLiteral("Mostrar por GRUPO"), page);
    byGroup->setObjectName(QStringLiteral("Command1"));
    // The button has no caption above it and goes straight into the second row of its line, level
    // with the boxes.
    grid->addWidget(byGroup, line * 2 + 1, 10, 1, 2);
    ++line;

    auto* notes = notes_ = new QPlainTextEdit(page);
    notes->setObjectName(QStringLiteral("A13"));
    // Tab moves on to the next field instead of typing a tab into the notes.
    notes->setTabChangesFocus(true);
    notes->setFixedHeight(tw(700));
    place(0, 12, QStringLiteral("OBSERVAÇÕES:"), notes);
    ++line;

    // Never shown, but it carries the stored text from showFields to fieldsProduct. Without it,
    // saving a loaded product would blank that column.
    auto* hidden = hidden_ = textBox(page, QStringLiteral("A12"));
    hidden->hide();

    grid_ = new FlexGrid(page);
    grid_->setObjectName(QStringLiteral("Grid1"));
    // The column order is a contract: fillList and showGroup add their cells in it, and takeRow
    // reads the code from column 1 and the description from column 2.
    grid_->setHeader({QStringLiteral("Estoque"), QStringLiteral("Código"), QStringLiteral("Produto"),
                      QStringLiteral("Vlr. Venda"), QStringLiteral("Sub. Total")});
    const int widths[] = {1000, 900, 6000, 1400, 1600};
    for (int c = 0; c < 5; ++c) grid_->setColWidth(c, widths[c]);
    grid->addWidget(grid_, line * 2, 0, 1, 12);
    // The list takes all the spare height when the window grows.
    grid->setRowStretch(line * 2, 1);
    ++line;

    count_ = valueLabel(page, QStringLiteral("T1"), kRed, 1200);
    value_ = valueLabel(page, QStringLiteral("T2"), kRed, 1800);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(caption(page, QStringLiteral("TOTAL DE CADASTROS:")));
    totals->addWidget(count_);
    totals->addSpacing(tw(300));
    totals->addWidget(caption(page, QStringLiteral("TOTAL ESTOQUE EM VALOR:")));
    totals->addWidget(value_);
    grid->addLayout(totals, line * 2, 0, 1, 12);

    // Lets field() find a box by its object name. The code and the two totals are labels and have
    // getters of their own.
    for (QWidget* w : std::initializer_list<QWidget*>{description_, barcode_, date_, ml, supplier_, minimum, price, second, stock,
                                                      groupText, status, hidden, notes, group_, discount})
        fields_.insert(w->objectName(), w);

    // The tab order of the form, the notes last.
    QList<QWidget*> order{description_, barcode_, date_, ml,       supplier_, group_, groupText, status,
                          minimum,      price,    second, stock,   discount,  notes,  byGroup};
    // The pairs must be linked from front to back, because each call puts the second widget right
    // after the first.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // The description is looked up as soon as its box is left; the barcode only when the button
    // beside it is clicked.
    lookUpOnLeaving(description_, [this] { lookUpDescription(); });
    onFocusLost(date_, [this] { date_->setTodayIfNoDate(services_.today()); });
    refillWhenEmpty(minimum, QStringLiteral("0"));
    refillWhenEmpty(stock, QStringLiteral("0"));
    for (QWidget* amount : {static_cast<QWidget*>(price), static_cast<QWidget*>(second), static_cast<QWidget*>(discount)})
        refillWhenEmpty(amount, QStringLiteral("0,00"));
    connect(plus, &QToolButton::clicked, this, &ProductRegister::lookUpBarcode);
    makeListEntryButton(groups, group_, services_, PickList::productGroups());
    connect(byGroup, &QPushButton::clicked, this, &ProductRegister::showGroup);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &ProductRegister::takeRow);
    takeRowsByEnter(grid_);
}

QWidget* ProductRegister::field(const QString& name) const
{
    // Walks through the map because its own look-up minds letter case and the object names are
    // mixed: the box is "a6", yet "A6" finds it too. An unknown name gives null.
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return nullptr;
}

QString ProductRegister::code() const
{
    return code_->text();
}

QString ProductRegister::totalCount() const
{
    return count_->text();
}

QString ProductRegister::totalValue() const
{
    return value_->text();
}

void ProductRegister::showToday()
{
    // The box takes the day as eight digits without separators: 5 March 2024 is "05032024".
    date_->setValue(services_.today().toString(QStringLiteral("ddMMyyyy")));
}

void ProductRegister::showNextCode()
{
    // Done before the code is read, so even if that fails the form is no longer tied to the former
    // product and a save cannot overwrite it.
    loaded_ = {};
    // A new product may be given an opening stock.
    stock_->setReadOnly(false);
    runShowingDataErrors(*services_.prompt, [this] { code_->setText(store_.nextCode()); });
}

// Reads the whole list again and rebuilds the grid, the totals and the choices of the description
// box. The grid and totals are emptied before the store is asked, so a failed read leaves zeros
// and not outdated figures.
void ProductRegister::fillList()
{
    grid_->clearRows();
    count_->setText(QStringLiteral("0"));
    value_->setText(QStringLiteral("0"));
    const ProductList all = store_.list();
    // Clearing the box also wipes its edit line, so the typed text is kept aside and put back at
    // the end.
    const QString typed = description_->currentText();
    description_->clear();
    for (const ProductLine& p : all.lines) {
        grid_->addItem(QStringList{p.stock.plain(), p.code, p.description, p.price.format(), p.stockValue.format()}.join(QLatin1Char('\t')));
        description_->addItem(p.description);
    }
    // The first item added to an empty box becomes the current one. Deselecting it also empties
    // the edit line, so the typed text has to be restored after this.
    description_->setCurrentIndex(-1);
    description_->setEditText(typed);
    count_->setText(QString::number(all.lines.size()));
    // An empty list keeps the bare "0" set above.
    if (!all.lines.isEmpty()) value_->setText(all.total.format());
    stripeRows(grid_);
}

// Turns the form into a new product. The order counts: showFields blanks the date, so today is set
// after it, and the description must be empty before fillList, which preserves whatever is typed
// there.
void ProductRegister::clearForm()
{
    Product blank;
    // The discount is a plain text, so a blank product would leave its box empty.
    blank.maxDiscount = QStringLiteral("0,00");
    showFields(blank);
    showToday();
    showNextCode();
    description_->setEditText(QString());
    runShowingDataErrors(*services_.prompt, [this] { fillList(); });
    description_->setFocus();
}

// Collects the boxes as they stand, without checking them. The stock is included, though the store
// uses it only when it adds a product.
Product ProductRegister::fieldsProduct() const
{
    Product p;
    p.code = code_->text();
    p.description = description_->currentText();
    p.barcode = barcode_->text();
    // The date leaves its box as a real day, today for anything else.
    p.registered = dates::parse(textOf(date_)).value_or(services_.today());
    p.ml = ml_->text();
    p.supplier = supplier_->currentText();
    p.minimumStock = Quantity::parseOrZero(minimum_->text());
    p.price = TypedAmount(textOf(price_));
    p.secondPrice = TypedAmount(textOf(secondPrice_));
    p.stock = Quantity::parseOrZero(stock_->text());
    p.groupNote = groupNote_->text();
    // A word that is not one of the two is kept, so a product with some other stored status keeps
    // it through a save.
    p.setStatusWord(status_->currentText());
    p.hidden = hidden_->text();
    p.notes = notes_->toPlainText();
    p.group = group_->currentText();
    p.maxDiscount = textOf(discount_);
    return p;
}

// Fills the boxes only. The code, loaded_ and the lock on the stock box are left to the caller, so
// that a blank product can be shown this way as well.
void ProductRegister::showFields(const Product& p)
{
    setTextOf(description_, p.description);
    barcode_->setText(p.barcode);
    setTextOf(date_, dates::show(p.registered));
    ml_->setText(p.ml);
    setTextOf(supplier_, p.supplier);
    minimum_->setText(p.minimumStock.plain());
    setTextOf(price_, p.price.text());
    setTextOf(secondPrice_, p.secondPrice.text());
    stock_->setText(p.stock.plain());
    groupNote_->setText(p.groupNote);
    setTextOf(status_, p.statusWord());
    hidden_->setText(p.hidden);
    notes_->setPlainText(p.notes);
    setTextOf(group_, p.group);
    setTextOf(discount_, p.maxDiscount);
}

// Checks the form, stores it, then shows the product as it was stored. Whether the product is new
// is decided by loaded_ and not by the code on screen.
void ProductRegister::save()
{
    const RecordOrigin origin = loaded_.isLoaded() ? RecordOrigin::Loaded : RecordOrigin::Created;
    // The code shown stands for the barcode; a new product's code may still
    // change, and the barcode with it.
    const bool barcodeIsCode =
        barcode_->text().isEmpty() || (origin == RecordOrigin::Created && barcode_->text() == code_->text());
    // Comes after barcodeIsCode is worked out, because from here on the box is no longer empty.
    if (barcode_->text().isEmpty()) barcode_->setText(code_->text());
    if (description_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Nome], não pode ficar em branco."));
        description_->setFocus();
        return;
    }
    Product product = fieldsProduct();
    // Left empty, the barcode is filled by the store with the final code. If 00012 was shown in
    // both places and the product gets 00013, the barcode follows.
    if (barcodeIsCode) product.barcode.clear();
    ProductStore::Saved saved;
    // After a data error the form stays as typed, so the save can be tried again.
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.save(product, loaded_); })) return;
    if (!savedOrTold(*services_.prompt, saved.how.outcome)) {
        // Only a product changed elsewhere is loaded again. That replaces what was typed and gives
        // loaded_ the current row, so the next save compares with what is stored now. After other
        // refusals the form stays as it is.
        if (saved.how.outcome != SaveOutcome::ChangedElsewhere) return;
        std::optional<Loaded<Product>> again;
        if (runShowingDataErrors(*services_.prompt, [&] { again = store_.loadByCode(code_->text()); }) && again)
            showProduct(*again);
        return;
    }
    // The fields show what was stored (a box emptied and saved from the menu
    // shows its "0" again; the stock as movements and sales left it).
    showProduct({saved.product, saved.row});
    // The list, its totals and the descriptions show the product just saved.
    runShowingDataErrors(*services_.prompt, [this] { fillList(); });
    // Told even if the list could not be refreshed, since the product itself is already stored by
    // then.
    services_.prompt->message(
        savedWords(QStringLiteral("Operação realizada com sucesso."), saved.how, QStringLiteral("o produto foi gravado")));
}

void ProductRegister::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = store_.remove(loaded_); })) return;
    // A product changed elsewhere is not deleted but shown again in its current state, so that the
    // person can decide anew. Every other outcome that gets this far ends in an empty form.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        std::optional<Loaded<Product>> again;
        // Goes by the key of the loaded row, the same one the store was asked to delete.
        if (runShowingDataErrors(*services_.prompt, [&] { again = store_.loadByCode(loaded_.key().toString()); }) && again)
            showProduct(*again);
        return;
    }
    // Also refills the list, so a deleted product disappears from it, and proposes a new code.
    clearForm();
}

void ProductRegister::openMovements()
{
    services_.windows->open(QStringLiteral("MOVI"), OpenMode::Modal);
}

// The only place where loaded_ receives a stored row. The boxes, the code and the row are set
// together, so that a later save checks the very product on screen.
void ProductRegister::showProduct(const Loaded<Product>& loaded)
{
    showFields(loaded.record);
    code_->setText(loaded.record.code);
    loaded_ = loaded.row;
    // A stored product's stock moves only by movements and sales.
    stock_->setReadOnly(true);
}

// Gives the code only when it belongs to a loaded product. For a new one the label holds a mere
// proposal, and the empty answer keeps it from being taken for a stored product.
QString ProductRegister::shownCode() const
{
    return loaded_.isLoaded() && loaded_.key().toString() == code_->text() ? code_->text() : QString();
}

// The steps shared by the description and barcode look-ups: find runs the search, and several is
// the wording for the case of more than one match. Finding nothing, or the product already on
// screen, ends it without a question.
void ProductRegister::offerProduct(const std::function<Namesakes(const QString& shown)>& find, const QString& several)
{
    const QString shown = shownCode();
    Namesakes found;
    if (!runShowingDataErrors(*services_.prompt, [&] { found = find(shown); })) return;
    // The product on screen stays with what was typed into it.
    if (!found.found() || found.keeps(shown)) return;
    // One product: asked whether to show it (No keeps what was typed, to
    // store a second product of that description). Several: the person
    // picks one by its code, or cancels as No.
    if (found.codes.size() == 1 && !services_.prompt->yesNo(QStringLiteral("Nome encontrado deseja consultar?"))) return;
    const auto code = namesakeToShow(*services_.prompt, found, shown, several, QStringLiteral("código"));
    // Loads the product afresh by its code, so the boxes and the recheck row are current. Without
    // a choice the form stays as typed.
    if (code) showCodeOf(*code);
}

void ProductRegister::showCodeOf(const QString& code)
{
    std::optional<Loaded<Product>> found;
    // If the product has been deleted since it was listed, nothing is found and the form stays as
    // it was.
    if (runShowingDataErrors(*services_.prompt, [&] { found = store_.loadByCode(code); }) && found) showProduct(*found);
}

void ProductRegister::lookUpDescription()
{
    // An empty description needs no test here: withDescription answers it with no products, so no
    // question is asked.
    const QString text = description_->currentText();
    offerProduct([&](const QString& shown) { return store_.withDescription(text, shown); },
                 QStringLiteral("produtos com a descrição \"%1\"").arg(text));
}

void ProductRegister::lookUpBarcode()
{
    const QString text = barcode_->text();
    if (text.isEmpty()) return;
    offerProduct([&](const QString& shown) { return store_.withBarcode(text, shown); },
                 QStringLiteral("produtos com o código de barras \"%1\"").arg(text));
}

// Puts the row's description into its box first and then asks whether to load the product.
// Answering No leaves that description there and the other boxes untouched.
void ProductRegister::takeRow(int row)
{
    grid_->setCol(2);
    description_->setEditText(grid_->textMatrix(row, 2));
    description_->setFocus();
    // The product of the row picked, by its code: a product of the same
    // description is another row.
    const QString code = grid_->textMatrix(row, 1);
    // The product already on screen is not loaded again, so what was typed into its other boxes is
    // not lost.
    if (code == shownCode()) return;
    if (services_.prompt->yesNo(QStringLiteral("Nome encontrado deseja consultar?"))) showCodeOf(code);
}

// Narrows the grid and the stock value to the group in the group box. The count of products and
// the choices of the description box still cover the whole list, and the next fillList brings all
// the rows back.
void ProductRegister::showGroup()
{
    const QString group = group_->currentText();
    if (group.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o grupo antes da consulta."));
        group_->setFocus();
        return;
    }
    // Emptied before the read, so a failure leaves an empty list and not the rows of an earlier
    // view under the new group.
    grid_->clearRows();
    value_->setText(QStringLiteral("0"));
    runShowingDataErrors(*services_.prompt, [&] {
        const ProductList some = store_.list(group);
        for (const ProductLine& p : some.lines)
            grid_->addItem(QStringList{p.stock.plain(), p.code, p.description, p.price.format(), p.stockValue.format()}.join(QLatin1Char('\t')));
        if (!some.lines.isEmpty()) value_->setText(some.total.format());
    });
    stripeRows(grid_);
}

void ProductRegister::printStock()
{
    // The group box decides the scope, even when its text came from the product on screen: with a
    // group the report is limited to it, and with an empty box it covers the whole stock. The
    // report reads the product file, so changes not yet saved do not appear in it.
    const QString group = group_->currentText();
    ReportRequest request;
    request.templateName = QStringLiteral("esto1.rpt");
    request.dataFile = Products::kFile;
    if (group.isEmpty()) {
        if (!services_.prompt->yesNo(QStringLiteral("Confirma impressão de estoque geral?"))) return;
    } else {
        if (!services_.prompt->yesNo(QStringLiteral("Confirma impressão de estoque do grupo: ") + group)) return;
        // The column name comes from the store's own mapping, so the report filters on the same
        // column the save writes.
        request.filters.append({Products::groupColumn(), ReportFilter::Op::Equal, group, {}});
    }
    runReport(services_, request);
}

}  // namespace kv::sales
