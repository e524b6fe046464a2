/*
 * Builds the supplier window and carries what is on it to and from the supplier store: a record
 * tab with the fields and contact lines, and a search tab listing the suppliers. A code, a name or
 * a picked row ends in lookUpCode(), which like browse() hands the record to showSupplier(), and
 * that fills the boxes and then reloads the contacts. loaded_ and loadedContacts_ remember the
 * rows the screen was read from; save() and remove() pass them back so that the store can tell
 * whether someone changed them meanwhile. They must therefore change together with what is shown.
 * Contact lines added or removed stay on screen only until save() writes them with the supplier.
 */
#include "registers/SupplierWindow.h"

#include "base/Dates.h"
#include "base/TaxNumbers.h"
#include "services/Prompt.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "data/Database.h"
#include "services/QtPointer.h"
#include "registers/RegisterWindow.h"
#include "widgets/Pictures.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::registers {

namespace {

const QString kCaption = QStringLiteral("Fornecedores");
// Fourteen bare places take either number while it is typed. The two Shown masks are for a stored
// supplier being displayed, the two Left masks for a valid number the user has just typed and
// left.
const QString kTaxDigits = QStringLiteral("##############");
const QString kCpfShown = QStringLiteral("###.###.###-##");
const QString kCnpjShown = QStringLiteral("##.###.###/####-##");
const QString kCpfLeft = QStringLiteral("#########-##");
const QString kCnpjLeft = QStringLiteral("########/####-##");

// Visual Basic colours hold blue in the high byte and red in the low one, the reverse of the usual
// RGB order, so these values cannot be passed to QColor directly.
const QColor kTextColour = vbColor(0x00FF0000);   // blue
const QColor kNotesColour = vbColor(0x000000FF);  // red

// Works on a copy of the widget's own palette and replaces the Text role alone, so background,
// selection and the other colours stay as the style set them.
void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QLineEdit* blueBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    QLineEdit* box = textBox(parent, name, maxLength);
    setTextColour(box, kTextColour);
    return box;
}

QComboBox* listBox(QWidget* parent, const QString& name)
{
    QComboBox* box = editableList(parent, name);
    setTextColour(box, kTextColour);
    return box;
}

// The caption is decoded before it is padded, so accented letters count as one character: "Código"
// gets three blanks for a width of 9, though it is seven bytes long. A caption longer than the
// width is kept whole.
QString padded(const char* caption, int width)
{
    return QString::fromUtf8(caption).leftJustified(width);
}

}  // namespace

SupplierRegister::SupplierRegister(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data)
{
    setObjectName(QStringLiteral("FORNE"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window);
    resize(tw(11700), tw(9000));

    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    auto* record = new QWidget(tabs_);
    auto* search = new QWidget(tabs_);
    buildRecordTab(record);
    buildSearchTab(search);
    tabs_->addTab(record, QStringLiteral("Cadastro"));
    tabs_->addTab(search, QStringLiteral("Pesquisa"));
    layout->addWidget(tabs_, 1);

    // Links widgets of the toolbar and of both tabs, so it can run only after all three have been
    // built.
    setFocusOrder();
    prepareWindow(this);

    contacts_->clearRows();
    showToday();
    // The box was created without a mask; it starts with bare digits, as startNew() leaves it too.
    taxNumber_->setEditMask(kTaxDigits);
    loadShowingDataErrors(this, *services_.prompt, [this] { refillLists(); });
    name_->setFocus();
}

void SupplierRegister::buildToolbar(QVBoxLayout* layout)
{
    using shell::ButtonPicture;
    const shell::CommandBar bar = shell::addMenuCommands(this, layout, {
        {QStringLiteral("Command16"), QStringLiteral("mnuGrava"), QStringLiteral("Grava "), ButtonPicture::Save, [this] { save(); }, QStringLiteral("Grava")},
        {QStringLiteral("Command3"), QStringLiteral("mnuNovo"), QStringLiteral("Novo   "), ButtonPicture::New, [this] { startNew(); }, QStringLiteral("Novo")},
        {QStringLiteral("Command2"), QStringLiteral("mnuApaga"), QStringLiteral("Apaga  "), ButtonPicture::Delete, [this] { remove(); }, QStringLiteral("Apaga")},
        {QStringLiteral("Command7"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), ButtonPicture::Back, [this] { close(); }, QStringLiteral("Volta")},
    }, tw(660));
    // The command buttons, like the browsing ones below, are kept because setFocusOrder() places
    // them in the Tab chain later.
    commands_ = bar.buttons;
    QHBoxLayout* row = bar.row;

    const QStringList names{QStringLiteral("Command9"), QStringLiteral("Command10"), QStringLiteral("Command11"),
                            QStringLiteral("Command12")};
    // The number handed back for a button is cast straight to Browse, so the numbers given out
    // must agree with the values of that enumeration.
    for (QToolButton* b : shell::browsingButtons(this, names, tw(480), [this](int place) { browse(Browse(place)); })) {
        // A click takes the focus first, so the field left does its work before the action.
        b->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(b);
        browsing_ << b;
    }
}

void SupplierRegister::buildRecordTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < 12; ++c) grid->setColumnStretch(c, 1);
    int line = 0;
    // A field with its caption above it, in columns of a twelve-column grid.
    auto place = [&](int col, int span, const char* caption, QWidget* w, QLayout* with = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), line * 2, col, 1, span);
        // A box that shares its cell with a button comes as a layout; the widget argument is then
        // null and must not be added.
        if (with)
            grid->addLayout(with, line * 2 + 1, col, 1, span, Qt::AlignTop);
        else
            grid->addWidget(w, line * 2 + 1, col, 1, span);
    };

    code_ = blueBox(page, QStringLiteral("A1"));
    // Digits only: a code that is not a number would upset the numbering.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code_));
    digitKeysOnly(code_);
    name_ = listBox(page, QStringLiteral("a2"));
    completeAsTyped(name_);
    lookUp_ = shell::commandButton(page, QStringLiteral("Command17"), QStringLiteral("Busca"),
                            style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(330));
    date_ = new MaskEdBox(QStringLiteral("##/##/####"), page);
    date_->setObjectName(QStringLiteral("A4"));
    date_->setPromptChar(QLatin1Char(' '));
    setTextColour(date_, kTextColour);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(lookUp_);
    place(0, 2, "CÓDIGO", code_);
    place(2, 7, "NOME", nullptr, nameRow);
    place(9, 3, "DT.CADASTRO", date_);
    ++line;

    auto* tradeName = blueBox(page, QStringLiteral("A3"));
    taxNumber_ = new MaskEdBox(page);
    taxNumber_->setObjectName(QStringLiteral("a8"));
    taxNumber_->setPromptChar(QLatin1Char(' '));
    setTextColour(taxNumber_, kTextColour);
    auto* stateReg = blueBox(page, QStringLiteral("A9"));
    place(0, 6, "NOME FANTASIA", tradeName);
    place(6, 3, "CNPJ / CPF", taxNumber_);
    place(9, 3, "INSC.ESTADUAL", stateReg);
    ++line;

    auto* phone1 = blueBox(page, QStringLiteral("A5"));
    auto* phone2 = blueBox(page, QStringLiteral("a6"));
    auto* fax = blueBox(page, QStringLiteral("a7"));
    place(0, 4, "TELEFONE 1", phone1);
    place(4, 4, "TELEFONE 2", phone2);
    place(8, 4, "FAX", fax);
    ++line;

    auto* address = blueBox(page, QStringLiteral("A10"));
    auto* district = blueBox(page, QStringLiteral("A11"));
    place(0, 8, "ENDEREÇO", address);
    place(8, 4, "BAIRRO", district);
    ++line;

    auto* city = blueBox(page, QStringLiteral("A14"));
    auto* state = blueBox(page, QStringLiteral("A15"), 2);
    auto* postal = blueBox(page, QStringLiteral("A16"), 10);
    // A list box whose list is never filled: to the user a one-line text box.
    auto* productLine = blueBox(page, QStringLiteral("A20"));
    place(0, 5, "CIDADE", city);
    place(5, 1, "UF", state);
    place(6, 2, "CEP", postal);
    place(8, 4, "LINHA DE PRODUTOS", productLine);
    ++line;

    auto* site = blueBox(page, QStringLiteral("A17"));
    auto* bank = blueBox(page, QStringLiteral("A18"));
    auto* branch = blueBox(page, QStringLiteral("A19"));
    auto* account = blueBox(page, QStringLiteral("A21"));
    place(0, 4, "SITE", site);
    place(4, 3, "BANCO", bank);
    place(7, 2, "AGÊNCIA", branch);
    place(9, 3, "CONTA", account);
    ++line;

    carrier_ = listBox(page, QStringLiteral("A24"));
    completeAsTyped(carrier_);
    carriers_ = new QToolButton(page);
    carriers_->setObjectName(QStringLiteral("Command8"));
    carriers_->setText(QStringLiteral("<<"));
    carriers_->setFocusPolicy(Qt::StrongFocus);
    auto* carrierRow = new QHBoxLayout;
    carrierRow->addWidget(carrier_, 1);
    carrierRow->addWidget(carriers_);
    auto* notes = new QPlainTextEdit(page);
    notes->setObjectName(QStringLiteral("A34"));
    notes->setTabChangesFocus(true);
    notes->setFixedHeight(tw(900));
    setTextColour(notes, kNotesColour);
    place(0, 5, "TRANSPORTADORA UTILIZADA", nullptr, carrierRow);
    place(5, 7, "OBSERVAÇÕES", notes);
    ++line;

    contactName_ = blueBox(page, QStringLiteral("A31"));
    contactEmail_ = blueBox(page, QStringLiteral("A32"));
    contactBirthday_ = new MaskEdBox(QStringLiteral("##/##"), page);
    contactBirthday_->setObjectName(QStringLiteral("A33"));
    contactBirthday_->setPromptChar(QLatin1Char(' '));
    contactBirthday_->setMaxLength(5);
    setTextColour(contactBirthday_, kTextColour);
    launch_ = new QToolButton(page);
    launch_->setObjectName(QStringLiteral("Command1"));
    launch_->setText(QStringLiteral("<<"));
    launch_->setToolTip(QStringLiteral("Lançar"));
    launch_->setFocusPolicy(Qt::StrongFocus);
    place(0, 5, "CONTATO", contactName_);
    place(5, 5, "EMAIL", contactEmail_);
    place(10, 1, "DT.NASC.", contactBirthday_);
    // The button has no caption, so it bypasses place() and goes directly into the box row, in the
    // last of the twelve columns.
    grid->addWidget(launch_, line * 2 + 1, 11, Qt::AlignLeft);
    ++line;

    contacts_ = new FlexGrid(page);
    contacts_->setObjectName(QStringLiteral("Grid1"));
    contacts_->setFormatString(QStringLiteral("<") + padded("CONTATO", 26) + QStringLiteral("|<") + padded("EMAIL", 45) +
                               QStringLiteral("|<") + padded("DT.NASC.", 8));
    // Blanks are narrow: the columns are given the width of their characters
    // so that a whole e-mail address shows.
    const QFontMetrics metrics(contacts_->font());
    // The same character counts as the widths padded into the headings above; the two must be
    // changed together. qMax only ever widens a column that the heading made too narrow.
    const int chars[] = {26, 45, 8};
    for (int c = 0; c < 3; ++c)
        contacts_->setColumnWidth(c, qMax(contacts_->columnWidth(c), metrics.averageCharWidth() * chars[c]));
    // The list has no caption and takes a single row across all twelve columns: line is 8 here, so
    // row 16. The stretch gives it the height left over when the window grows.
    grid->addWidget(contacts_, line * 2, 0, 1, 12);
    grid->setRowStretch(line * 2, 1);

    using S = Supplier;
    // The one table that ties boxes to members of Supplier: showFields() fills the boxes from it
    // and readFields() reads them back, so a field left out here is neither shown nor saved. The
    // registration day is missing on purpose of type: it is a QDate, converted separately in
    // showSupplier() and supplierFromFields().
    textBoxes_ = {{code_, asText<S, &S::code>()},
                  {name_, asText<S, &S::companyName>()},
                  {tradeName, asText<S, &S::tradeName>()},
                  {phone1, asText<S, &S::phone>()},
                  {phone2, asText<S, &S::secondPhone>()},
                  {fax, asText<S, &S::fax>()},
                  {taxNumber_, asText<S, &S::taxNumber>()},
                  {stateReg, asText<S, &S::stateRegistration>()},
                  {address, asText<S, &S::address>()},
                  {district, asText<S, &S::district>()},
                  {city, asText<S, &S::city>()},
                  {state, asText<S, &S::state>()},
                  {postal, asText<S, &S::postalCode>()},
                  {site, asText<S, &S::site>()},
                  {bank, asText<S, &S::bank>()},
                  {branch, asText<S, &S::branch>()},
                  {productLine, asText<S, &S::productLine>()},
                  {account, asText<S, &S::account>()},
                  {carrier_, asText<S, &S::carrier>()},
                  {notes, asText<S, &S::notes>()}};
    // The order Tab follows through the supplier's fields.
    fieldOrder_ = {name_,   tradeName, phone1, phone2, fax,  taxNumber_, stateReg, address, district, productLine,
                   city,    state,     postal, site,   bank, branch,     account,  carrier_, notes};
    // Keyed by object name, so two boxes of one name would leave only the later one here. The
    // loops that empty the window run over this map; the three contact entry boxes are not in it
    // and have to be cleared by themselves.
    fields_.insert(date_->objectName(), date_);
    for (const auto& [box, field] : textBoxes_) fields_.insert(box->objectName(), box);

    // save() formats the code the same way. The form matters because shownCode() compares the box
    // with the loaded key character by character.
    onFocusLost(code_, [this] { code_->setText(formatCode(code_->text(), SupplierStore::kCodeWidth)); });
    lookUpOnLeaving(code_, [this] { lookUpCode(); });
    onFocusGained(name_, [] { setNormalPointer(); });
    lookUpOnLeaving(name_, [this] { lookUpName(); });
    onFocusLost(date_, [this] { dateRule(); });
    // Leaving a box repeatedly does no harm: a formatted phone has 12 or 13 characters, a length
    // formatPhone() keeps as it is. The lambda copies the pointer, since the loop variable is gone
    // when it runs.
    for (QLineEdit* phone : {phone1, phone2, fax})
        onFocusLost(phone, [phone] { phone->setText(formatPhone(phone->text())); });
    // These two work as a pair: entering strips the number to bare digits, leaving checks it and
    // puts the punctuation on.
    onFocusGained(taxNumber_, [this] { taxNumberEntered(); });
    onFocusLost(taxNumber_, [this] { taxNumberLeft(); });

    connect(lookUp_, &QToolButton::clicked, this, &SupplierRegister::lookUpName);
    connect(launch_, &QToolButton::clicked, this, &SupplierRegister::addContact);
    connect(carriers_, &QToolButton::clicked, this, &SupplierRegister::loadCarriers);
    connect(contacts_, &FlexGrid::rowDoubleClicked, this, &SupplierRegister::removeContact);
}

void SupplierRegister::buildSearchTab(QWidget* page)
{
    auto* box = new QVBoxLayout(page);
    suppliers_ = new FlexGrid(page);
    suppliers_->setObjectName(QStringLiteral("Grid2"));
    suppliers_->setFormatString(QStringLiteral("<") + padded("Código", 9) + QStringLiteral("|<") + padded("Fornecedor", 10) +
                                QStringLiteral("|<") + padded("Telefone", 27) + QStringLiteral("|<") + padded("Linha", 38));
    setColumnShows(suppliers_, 1, Widest::Name);
    box->addWidget(suppliers_);
    connect(suppliers_, &FlexGrid::rowDoubleClicked, this, &SupplierRegister::pickSupplier);
    takeRowsByEnter(suppliers_);
}

// Tab starts at the name and runs through the supplier's fields, the contact entry and the
// buttons. The code and date boxes come near the end, although they stand in the first line of the
// page.
void SupplierRegister::setFocusOrder()
{
    QList<QWidget*> order = fieldOrder_;
    order << contactName_ << contactEmail_ << contactBirthday_ << launch_;
    for (QToolButton* b : commands_) order << b;
    for (QToolButton* b : browsing_) order << b;
    // The tab bar is what takes the focus; named in place of the tab control,
    // it would let Tab run on into the fields of the first page.
    order << tabs_->tabBar() << carriers_ << contacts_ << date_ << code_ << lookUp_ << suppliers_;
    // setTabOrder() moves the second widget to right behind the first, so the chain has to be
    // linked from front to back, each pair starting with the widget the last one ended on.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Letter case is disregarded because the object names mix "A1" with "a2"; a direct lookup by key
// would miss some of them. Gives null for a name that no field has.
QWidget* SupplierRegister::field(const QString& name) const
{
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return nullptr;
}

void SupplierRegister::showToday()
{
    // The value is digits only, the slashes being part of the mask: the seventh of March becomes
    // "0703" followed by the four digits of the year.
    date_->setValue(services_.today().toString(QStringLiteral("ddMMyyyy")));
}

// Runs when the date box is left and again at the start of save(), which can be reached from the
// menu without leaving the box.
void SupplierRegister::dateRule()
{
    date_->setTodayIfNoDate(services_.today());
}

void SupplierRegister::refillLists()
{
    // One read feeds both the name list and the search grid, so they hold the same suppliers in
    // the same order. It comes before the grid is cleared: if it throws, both lists keep their old
    // entries.
    const QList<Supplier> all = store_.allByName();
    QStringList names;
    suppliers_->clearRows();
    for (const Supplier& s : all) {
        names << s.companyName;
        suppliers_->addItems({{s.code, s.companyName, s.phone, s.productLine}});
    }
    relist(name_, names);
}

// ---------------------------------------------------------------- the tax number box

void SupplierRegister::taxNumberEntered()
{
    // Bare digits while the box is worked on.
    const QString digits = taxNumber_->value();
    // The digits are taken out before the mask changes and written back under the new one, so the
    // number survives the switch from a punctuated mask.
    taxNumber_->setEditMask(kTaxDigits);
    taxNumber_->setValue(digits);
}

bool SupplierRegister::taxNumberValid() const
{
    return isValidCpfOrCnpj(taxNumber_->value());
}

// Only a valid number stays in the box. With 11 digits it gets the CPF mask, otherwise it can only
// be a CNPJ of 14.
void SupplierRegister::taxNumberLeft()
{
    const QString digits = taxNumber_->value();
    if (isValidCpfOrCnpj(digits)) {
        taxNumber_->setEditMask(digits.size() == 11 ? kCpfLeft : kCnpjLeft);
        taxNumber_->setValue(digits);
        return;
    }
    taxNumber_->setEditMask(kTaxDigits);
    taxNumber_->setValue(QString());
    // An empty box or a number of another length, say 12 digits, is just emptied and the focus
    // moves on. Only 11 or 14 digits that fail the check go on to bring the user back.
    if (digits.size() != 11 && digits.size() != 14) return;
    // A wrong number is taken back silently and the box asked for again,
    // once the focus change under way is over.
    QPointer<MaskEdBox> box = taxNumber_;
    // The guarded pointer covers the time until the timer fires, in which the box may have been
    // destroyed.
    QTimer::singleShot(0, this, [box] {
        if (box) box->setFocus();
    });
}

// Chooses the punctuation by length alone, without checking the number: 14 characters take the
// CNPJ mask, 11 the CPF mask. For any other length, keepOtherwise decides between the mask already
// there and bare digits; showSupplier() keeps it for a looked-up code and not while browsing.
void SupplierRegister::setTaxNumberMask(const QString& stored, bool keepOtherwise)
{
    const qsizetype n = stored.trimmed().size();
    if (n == 14)
        taxNumber_->setEditMask(kCnpjShown);
    else if (n == 11)
        taxNumber_->setEditMask(kCpfShown);
    else if (!keepOtherwise)
        taxNumber_->setEditMask(kTaxDigits);
}

// ---------------------------------------------------------------- showing a supplier

void SupplierRegister::showSupplier(const Loaded<std::optional<Supplier>>& loaded, bool browsing)
{
    // A row counts as loaded even when the code was looked up and no supplier holds it, and save()
    // needs that knowledge to add under the code. A step or lookup that read no row leaves the
    // earlier one in force.
    if (loaded.row.isLoaded()) loaded_ = loaded.row;
    // With no supplier found the boxes stay as they are, so a user may type a new code over filled
    // fields without losing them.
    if (const std::optional<Supplier>& found = loaded.record) {
        // Browsing empties the boxes and goes back to the bare mask before the record is put in; a
        // lookup by code writes over what stands there.
        if (browsing) {
            for (auto it = fields_.begin(); it != fields_.end(); ++it)
                if (it.value() != date_) setTextOf(it.value(), QString());
            taxNumber_->setEditMask(kTaxDigits);
        }
        showFields(textBoxes_, *found);
        setTextOf(date_, dates::show(found->registered));
        setTaxNumberMask(found->taxNumber, !browsing);
    }
    // Comes after the fields, because it reads the code from the box they may just have changed.
    // It runs without a supplier too, so the contact lines belong to the code on screen and not to
    // the one shown before.
    reloadContacts();
}

void SupplierRegister::reloadContacts()
{
    // Lines and remembered rows are dropped before the read. If it fails, the list stays empty and
    // nothing counts as loaded, instead of another supplier's contacts standing under this code.
    contacts_->clearRows();
    loadedContacts_ = {};
    runShowingDataErrors(*services_.prompt, [this] {
        const Loaded<QList<Contact>> loaded = store_.loadContacts(code_->text());
        for (const Contact& c : loaded.record) contacts_->addItems({{c.name, c.email, c.birthday}});
        loadedContacts_ = loaded.row;
    });
}

void SupplierRegister::lookUpCode()
{
    BusyWork busy(this);
    Loaded<std::optional<Supplier>> found;
    // On a data error nothing is shown and loaded_ keeps its row, so screen and remembered row
    // still match.
    if (runShowingDataErrors(*services_.prompt, [&] { found = store_.loadByCode(code_->text()); }))
        showSupplier(found, false);
}

// The code of the supplier on screen, or "" when the box does not name the one that was loaded.
// With "000012" loaded and "000013" typed over it the answer is "", as it is when nothing was
// loaded or the lookup found no supplier.
QString SupplierRegister::shownCode() const
{
    return loaded_.isLoaded() && loaded_.found() && loaded_.key().toString() == code_->text() ? code_->text() : QString();
}

void SupplierRegister::lookUpName()
{
    const QString name = name_->currentText();
    const QString shown = shownCode();
    Namesakes found;
    // The shown code goes along so that, among several suppliers of one name, the one already on
    // screen can be recognised.
    if (!runShowingDataErrors(*services_.prompt, [&] { found = store_.namesakes(name, shown); })) return;
    // A name no supplier has is the name of the supplier on screen, whose
    // typed fields and contact lines stay; so does the supplier on screen
    // when the name is its own.
    const auto code = namesakeToShow(*services_.prompt, found, shown, withTheName(name, QStringLiteral("fornecedores")));
    if (!code) return;
    showCodeOf(*code);
}

// Name lookup and picked row both come through here, so they load exactly as a typed code does.
// The box is set first because lookUpCode() takes the code from it.
void SupplierRegister::showCodeOf(const QString& code)
{
    code_->setText(code);
    lookUpCode();
}

void SupplierRegister::browse(Browse step)
{
    SupplierStore::Step s;
    // Both a data error and a step that leads nowhere leave the window untouched, contact lines
    // included.
    if (!runShowingDataErrors(*services_.prompt, [&] { s = store_.browse(step, code_->text()); }) || !s.changes) return;
    showSupplier({s.record, s.row}, true);
}

// ---------------------------------------------------------------- save, new, delete

Supplier SupplierRegister::supplierFromFields() const
{
    Supplier s;
    readFields(textBoxes_, s);
    // Text that is no day becomes a null QDate, so a failed parse does not stop the reading of the
    // other fields.
    s.registered = dates::parse(kv::textOf(date_)).value_or(QDate());
    return s;
}

QList<Contact> SupplierRegister::contactsShown() const
{
    QList<Contact> out;
    // Starts below the heading rows. The column order 0, 1, 2 is the one in which reloadContacts()
    // and addContact() put in name, e-mail and birthday.
    for (int r = contacts_->fixedRows(); r < contacts_->rows(); ++r)
        out.append({contacts_->textMatrix(r, 0), contacts_->textMatrix(r, 1), contacts_->textMatrix(r, 2)});
    return out;
}

void SupplierRegister::save()
{
    if (name_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo Razão Social, não pode ficar em branco."));
        name_->setFocus();
        return;
    }
    // What is stored is a real day, a checked tax number and a code in the
    // register's width, also when the save comes from the menu, which leaves
    // no field.
    dateRule();
    // A wrong number is never stored, nor does it wipe the stored one: the
    // save stops with the number still in the box for the user to correct.
    if (!taxNumber_->value().isEmpty() && !taxNumberValid()) {
        services_.prompt->message(QStringLiteral("O CNPJ / CPF digitado não é válido. Corrija o número para gravar."),
                                  kCaption, PromptIcon::Warning);
        taxNumber_->setFocus();
        return;
    }
    // Must come before supplierFromFields(), which reads the code from the box.
    code_->setText(formatCode(code_->text(), SupplierStore::kCodeWidth));
    SavedRecord saved;
    {
        // The block ends the busy state before any outcome is told, so no message opens while it
        // lasts. After a data error the typed fields stay for another try.
        BusyWork busy(this);
        if (!runShowingDataErrors(*services_.prompt,
                                  [&] { saved = store_.save(supplierFromFields(), contactsShown(), loaded_, loadedContacts_); }))
            return;
    }
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        // Changed by someone else, the supplier is read again, which replaces the typed fields
        // with the stored ones and makes a next save start from those. For another refusal the
        // fields stay as typed.
        if (saved.outcome == SaveOutcome::ChangedElsewhere) lookUpCode();
        return;
    }
    // The stored code can differ from the one shown: if "000012" was taken and "000040" is the
    // highest, the supplier is saved as "000041".
    code_->setText(saved.code);
    // The window shows the supplier as stored, and a next save starts from it.
    lookUpCode();
    services_.prompt->message(savedWords(QStringLiteral(" Operação realizada com  sucesso."), saved,
                                         QStringLiteral("o fornecedor foi gravado")),
                              kCaption, PromptIcon::Information);
}

void SupplierRegister::startNew()
{
    // Brings in suppliers saved since the lists were last filled and, when called from remove(),
    // drops the deleted one. If the read fails, the window is emptied all the same.
    runShowingDataErrors(*services_.prompt, [this] { refillLists(); });
    contacts_->clearRows();
    // Forgetting both rows cuts the tie to the supplier shown before, so the next save adds a
    // supplier instead of writing over that one.
    loaded_ = {};
    loadedContacts_ = {};
    showToday();
    // The date box is passed over, as showToday() has just filled it.
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (it.value() != date_) setTextOf(it.value(), QString());
    taxNumber_->setEditMask(kTaxDigits);
    contactName_->clear();
    contactEmail_->clear();
    contactBirthday_->setValue(QString());
    setNormalPointer();
    name_->setFocus();
}

void SupplierRegister::remove()
{
    if (name_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Faça a busca do cadastro para depois excluir."));
        name_->setFocus();
        return;
    }
    // Stops when the code box no longer names the loaded supplier, before the question is put, so
    // that the user does not confirm the deletion of one supplier while looking at the code of
    // another.
    if (loaded_.found()
        && toldCodeNotLookedUp(*services_.prompt, code_->text(), loaded_.key().toString(), QStringLiteral("código")))
        return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    {
        BusyWork busy(this);
        if (!runShowingDataErrors(*services_.prompt,
                                  [&] { outcome = store_.remove(code_->text(), loaded_, loadedContacts_); }))
            return;
    }
    // Only a supplier changed elsewhere stays on screen, read again under its loaded code. After
    // any other outcome, a supplier already deleted elsewhere included, the window is emptied for
    // a new one.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        // The window shows the supplier as it stands now under the code.
        code_->setText(loaded_.key().toString());
        lookUpCode();
        return;
    }
    startNew();
}

// ---------------------------------------------------------------- contacts, carriers, supplier list

void SupplierRegister::addContact()
{
    // A contact needs a name; without one the e-mail and birthday stay in their boxes. The line
    // added is stored only by save().
    if (contactName_->text().isEmpty()) return;
    contacts_->addItems({{contactName_->text(), contactEmail_->text(), birthdayText(contactBirthday_->value())}});
    contactName_->clear();
    contactEmail_->clear();
    contactBirthday_->setValue(QString());
    contactName_->setFocus();
}

void SupplierRegister::removeContact(int row)
{
    // A double click may report a heading row or one past the end; neither is a contact. The last
    // remaining line is dropped by clearing the list, any other by its row number.
    if (row < contacts_->fixedRows() || row >= contacts_->rows()) return;
    if (contacts_->dataRows() == 1)
        contacts_->clearRows();
    else
        contacts_->removeItem(row);
}

// The carriers are not read when the window opens: the list stays empty until the button beside it
// asks for them.
void SupplierRegister::loadCarriers()
{
    runShowingDataErrors(*services_.prompt, [this] { relist(carrier_, store_.carriers()); });
}

void SupplierRegister::pickSupplier(int row)
{
    if (row < suppliers_->fixedRows() || row >= suppliers_->rows()) return;
    // The supplier of the row picked, by its code: a namesake is another row.
    showCodeOf(suppliers_->textMatrix(row, 0));
    // Switches to the record page before the focus is set, since the name box cannot take it while
    // its page is hidden.
    tabs_->setCurrentIndex(0);
    // The focus goes on past the name, as a Tab from the name box takes it.
    name_->setFocus();
    QPointer<QComboBox> box = name_;
    // Waits until the focus change has settled and moves on only if the name box still holds the
    // focus, so a user or message that took it elsewhere is not overruled. The next widget in the
    // chain is the trade name.
    QTimer::singleShot(0, this, [this, box] {
        if (box && box->hasFocus()) focusNextChild();
    });
}

}  // namespace kv::registers
