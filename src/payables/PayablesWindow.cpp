/*
 * Runs the entry form for one bill: the boxes are the working copy, and the ledger reads and
 * writes the stored one. A stored bill reaches the screen through showBill, and billFromFields
 * reads the same boxes back for a save. The hidden code box and loaded_ tell which stored bill is
 * on screen; both are empty for a new bill, and they have to change together. A save or a delete
 * hands loaded_ to the ledger, whose answer decides whether the form is reloaded, cleared or left
 * as typed. Reads and writes of the ledger run inside runShowingDataErrors, so a data error
 * becomes a message.
 */
#include "payables/PayablesWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "registers/SupplierStore.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kv::payables {

namespace {

QString withCrLf(QString text)
{
    // Pairs are first reduced to a bare LF and then every LF is widened, so that an existing CR LF
    // doesn't gain a second CR: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

PayablesWindow::PayablesWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), ledger_(services.data)
{
    setObjectName(QStringLiteral("Pagar"));
    shell::greyWindow(this, QStringLiteral("Contas a Pagar"));

    buildControls();
    prepareWindow(this);

    // The boxes must exist before their lists are filled. A list that can't be read is told, and
    // the form still opens, cleared for a new bill.
    runShowingDataErrors(*services_.prompt, [this] { fillLists(); });
    clearForm();
}

void PayablesWindow::buildControls()
{
    using shell::ButtonPicture;
    const shell::CommandBar bar = shell::menuBarOnTop(this, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("Grava "), ButtonPicture::Save, [this] { save(); }},
        {QStringLiteral("Command2"), QStringLiteral("mnuNovo"), QStringLiteral("Novo   "), ButtonPicture::New, [this] { clearForm(); }},
        {QStringLiteral("Command3"), QStringLiteral("mnuRelanca"), QStringLiteral("Relança "), ButtonPicture::Repeat,
         [this] { repeatNewestBill(); }},
        {QStringLiteral("Command4"), QStringLiteral("mnuExclui"), QStringLiteral("Exclui   "), ButtonPicture::Delete, [this] { remove(); }},
        {QStringLiteral("Command5"), QStringLiteral("mnuPesquisa"), QStringLiteral("Pesquisa"), ButtonPicture::Search,
         shell::opensWindow(services_.windows, QStringLiteral("pagbus"))},
        {QStringLiteral("Command6"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), ButtonPicture::Back, [this] { close(); }},
    }, QSize(tw(735), tw(615)), 10710, 5595);
    // The positions below are in twips counted from under the menu, so its height goes along with
    // each of them.
    const int top = bar.menu->height();
    // The step of 720 is 15 less than the width of 735, so neighbours share an edge: the first
    // button ends at 735 and the second starts at 720.
    for (int i = 0; i < bar.buttons.size(); ++i) bar.buttons[i]->setGeometry(twipsRect(i * 720, 0, 735, 615, top));
    const QStringList names{QStringLiteral("Command7"), QStringLiteral("Command8"), QStringLiteral("Command9"),
                            QStringLiteral("Command10")};
    // The button's place is cast straight to Browse, so the enum's values must follow the order of
    // these four buttons.
    const auto steps = shell::browsingButtons(this, names, tw(330), [this](int place) { browse(Browse(place)); });
    for (int i = 0; i < 4; ++i) {
        steps[i]->setGeometry(twipsRect(9240 + i * 360, 120, 330, 375, top));
        // Browsing leaves the focus where it is.
        steps[i]->setFocusPolicy(Qt::NoFocus);
    }

    constexpr int kBandLeft = 120, kBandWidth = 10470;
    // Top and height of each band: the first runs from 720 to 1560, which leaves 120 before the
    // next at 1680. The fields' tops further down are chosen to fall inside these.
    const int bands[][2] = {{720, 840}, {1680, 840}, {2640, 840}, {3600, 1440}};
    for (const auto& band : bands) {
        auto* frame = new QGroupBox(this);
        frame->setGeometry(twipsRect(kBandLeft, band[0], kBandWidth, band[1], top));
        // Puts the frame behind its siblings, so that it can't cover the boxes and captions or
        // take their clicks.
        frame->lower();
    }
    QFont small = font();
    small.setPointSizeF(6.75);
    // Each box is built with its control name, by which the window's fields
    // and the captions of the messages know it.
    const auto place = [&](QWidget* w, const char* caption, int left, int fieldTop, int width, int height = 315) {
        w->setGeometry(twipsRect(left, fieldTop, width, height, top));
        // A caption may run past its box, not past the band's frame.
        const int captionWidth = std::min(std::max(width, 1900), kBandLeft + kBandWidth - left);
        auto* l = shell::label(this, QString::fromUtf8(caption), twipsRect(left, fieldTop - 220, captionWidth, 210, top));
        l->setFont(small);
        fields_.insert(w->objectName(), w);
        captions_.add(w->objectName(), QString::fromUtf8(caption));
    };
    const auto editableList = [&](const QString& name) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        return box;
    };
    issued_ = dateBox(this, QStringLiteral("C1"));
    place(issued_, "DATA EMISSÃO:", 240, 1080, 1215);
    due_ = dateBox(this, QStringLiteral("C2"));
    place(due_, "DATA VENCIMENTO:", 2280, 1080, 1215);
    document_ = new QLineEdit(this);
    document_->setObjectName(QStringLiteral("C3"));
    place(document_, "Nº DOCUMENTO:", 4320, 1080, 2175);
    paymentForm_ = editableList(QStringLiteral("C4"));
    place(paymentForm_, "TIPO:", 7080, 1080, 1800);
    amount_ = amountBox(this, QStringLiteral("C5"), {.rightAligned = false, .startsAtZero = true, .zeroWhenLeftEmpty = true});
    // Wide enough for the largest amount inside the band's frame.
    place(amount_, "VALOR:", 9000, 1080, 1455);
    supplier_ = editableList(QStringLiteral("C6"));
    place(supplier_, "FORNECEDOR:", 240, 2040, 5895);
    delivered_ = new QComboBox(this);
    delivered_->setObjectName(QStringLiteral("C8"));
    delivered_->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    place(delivered_, "DOC.ENTREGUE:", 6960, 2040, 1215);
    description_ = editableList(QStringLiteral("C9"));
    place(description_, "DESCRITIVO DA CONTA:", 240, 3000, 5895);
    costCentre_ = editableList(QStringLiteral("C10"));
    place(costCentre_, "CENTRO DE CUSTOS:", 6960, 3000, 3015);
    auto* centres = shell::pictureButton(this, QStringLiteral("Command11"), ButtonPicture::New,
                                         QStringLiteral("Centros de custos"), twipsRect(10080, 3000, 375, 315, top));
    centres->setFocusPolicy(Qt::NoFocus);
    makeListEntryButton(centres, costCentre_, services_, PickList::costCentres(), false);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("C15"));
    place(notes_, "OBSERVAÇÕES:", 240, 3960, 10215, 915);

    // The rest of a loaded bill, carried through to the next save.
    const auto hide = [&](QWidget* w) {
        // Hidden boxes are entered in fields_ too, so text() and setText() reach them by name, but
        // they get no caption.
        w->hide();
        w->setFocusPolicy(Qt::NoFocus);
        fields_.insert(w->objectName(), w);
    };
    const auto hiddenLineEdit = [&](const QString& name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        hide(box);
        return box;
    };
    const AmountLook carriedAmount{.typed = false, .rightAligned = false, .startsAtZero = true};
    // Holds the code of the stored bill on screen. It is disabled as well as hidden because the
    // program fills it, not the person.
    codeBox_ = hiddenLineEdit(QStringLiteral("CD"));
    codeBox_->setEnabled(false);
    paidOn_ = dateBox(this, QStringLiteral("C11"));
    hide(paidOn_);
    discount_ = amountBox(this, QStringLiteral("C12"), carriedAmount);
    hide(discount_);
    surcharge_ = amountBox(this, QStringLiteral("C13"), carriedAmount);
    hide(surcharge_);
    paid_ = amountBox(this, QStringLiteral("C14"), carriedAmount);
    hide(paid_);
    bank_ = hiddenLineEdit(QStringLiteral("C20"));
    account_ = hiddenLineEdit(QStringLiteral("C21"));
    carried_ = hiddenLineEdit(QStringLiteral("C7"));
    carriedToo_ = hiddenLineEdit(QStringLiteral("C22"));

    QWidget* order[] = {issued_, due_, document_, paymentForm_, amount_, supplier_, delivered_, description_, costCentre_, notes_};
    // Ten boxes make nine pairs, chained in the order they are filled in. The hidden boxes are
    // left out.
    for (int i = 0; i + 1 < 10; ++i) setTabOrder(order[i], order[i + 1]);

    completeAsTyped(supplier_);
    completeAsTyped(costCentre_);
    onFocusLost(issued_, [this] { dateRule(issued_); });
    onFocusLost(due_, [this] { dateRule(due_); });
    onFocusLost(document_, [this] { documentLeft(); });
}

void PayablesWindow::fillLists()
{
    supplier_->clear();
    // Two suppliers of one name are two entries: each is a row of the register.
    supplier_->addItems(registers::SupplierStore(services_.data).namesOfEveryRow());
    // Filling an empty combo box selects its first entry, which would put a supplier on a bill
    // where none was chosen.
    supplier_->setEditText(QString());
    fillFromList(costCentre_, services_.data, PickList::costCentres());
    fillFromList(paymentForm_, services_.data, PickList::paymentForms());
}

namespace {

// The text of a box as the window shows it; the notes with the CR LF line
// ends the ledger keeps.
QString boxText(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) ? withCrLf(textOf(w)) : textOf(w);
}

QDate dayIn(const MaskEdBox* box)
{
    // An empty or unreadable date gives a null QDate, which save() tells apart from a real day.
    return dates::parse(boxText(box)).value_or(QDate());
}

QString amountShown(const std::optional<Money>& m)
{
    // No amount shows as an empty box, unlike a zero amount, which shows as a number.
    return m ? m->format() : QString();
}

// The amount typed into a box; one the ledger cannot hold is refused by the
// box's name, which the captions tell by its caption.
std::optional<Money> amountIn(const MaskEdBox* box)
{
    return amountFor(box->objectName(), boxText(box));
}

}  // namespace

QString PayablesWindow::text(const QString& name) const
{
    // The name must be one that buildControls entered in fields_; for another the map gives a null
    // pointer. The notes come back with CR LF line ends.
    return boxText(fields_.value(name));
}

void PayablesWindow::setText(const QString& name, const QString& value)
{
    setTextOf(fields_.value(name), value);
}

void PayablesWindow::clearForm()
{
    // A blank bill is shown rather than the visible boxes emptied one by one, so the hidden
    // payment, bank and carried boxes also lose the former bill's values.
    Bill blank;
    blank.issued = blank.due = services_.today();
    blank.amount = blank.discount = blank.surcharge = blank.paid = Money();
    blank.delivered = QStringLiteral("SIM");
    showBill(blank);
    codeBox_->clear();
    // Without this the next save would be taken as a change to the bill shown before.
    loaded_ = {};
    issued_->setFocus();
}

// Fills every box but the code, and leaves loaded_ alone, so a caller must set both to match.
// Hidden boxes are filled as well, because billFromFields reads them back at the save; a column
// added to Bill needs a line in both methods, or a save would blank it.
void PayablesWindow::showBill(const Bill& bill)
{
    setTextOf(issued_, dates::show(bill.issued));
    setTextOf(due_, dates::show(bill.due));
    document_->setText(bill.document);
    setTextOf(paymentForm_, bill.type);
    setTextOf(amount_, amountShown(bill.amount));
    setTextOf(supplier_, bill.supplier);
    carried_->setText(bill.carried);
    setTextOf(delivered_, bill.delivered);
    setTextOf(description_, bill.description);
    setTextOf(costCentre_, bill.costCentre);
    setTextOf(paidOn_, dates::show(bill.paidOn));
    setTextOf(discount_, amountShown(bill.discount));
    setTextOf(surcharge_, amountShown(bill.surcharge));
    setTextOf(paid_, amountShown(bill.paid));
    setTextOf(notes_, bill.notes);
    bank_->setText(bill.bank);
    account_->setText(bill.account);
    carriedToo_->setText(bill.carriedToo);
}

void PayablesWindow::loadBillOfCode()
{
    runShowingDataErrors(*services_.prompt, [this] {
        if (const auto bill = ledger_.load(codeBox_->text())) {
            loaded_ = bill->row;
            showBill(bill->record);
            // Leaves the lambda only; the focus still moves to the issue date below.
            return;
        }
        // A code no bill holds would make the bill on screen a new one under
        // that code, and the save would take it from a bill stored there later.
        codeBox_->setText(loaded_.isLoaded() ? loaded_.key().toString() : QString());
    });
    issued_->setFocus();
}

// Shows the record as the other window read it, with no second read, so that loaded_ matches what
// the person picked from the list.
void PayablesWindow::showPicked(const Loaded<Bill>& bill)
{
    showLoadedBill(bill);
    issued_->setFocus();
}

void PayablesWindow::showLoadedBill(const Loaded<Bill>& loaded)
{
    codeBox_->setText(loaded.record.code);
    showBill(loaded.record);
    loaded_ = loaded.row;
}

void PayablesWindow::browse(Browse step)
{
    // Read first: a ledger that cannot be read leaves the window as it was.
    runShowingDataErrors(*services_.prompt, [&] {
        // The step starts from the code on screen. With no bill to step to, or with that bill
        // deleted between the two reads, the form stays as it was. The focus isn't moved, in
        // keeping with the buttons' focus policy.
        const auto code = ledger_.browse(step, codeBox_->text());
        if (!code) return;
        if (const auto bill = ledger_.load(*code)) showLoadedBill(*bill);
    });
}

void PayablesWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

// Only a warning: the number stays in the box and save() doesn't ask again. The flag counts only
// when the query succeeded, so a failed read shows its own error and no false warning.
void PayablesWindow::documentLeft()
{
    const QString number = document_->text();
    if (number.isEmpty()) return;
    bool used = false;
    if (runShowingDataErrors(*services_.prompt, [&] { used = ledger_.documentUsed(number); }) && used)
        services_.prompt->message(QStringLiteral("Já existe uma conta com este número de documento."));
}

// Gathers the bill from visible and hidden boxes alike. An amount the ledger can't hold is refused
// in here, so save() calls this inside its error handler, along with captions_, to name the box by
// its caption.
Bill PayablesWindow::billFromFields() const
{
    Bill b;
    b.code = codeBox_->text();
    b.issued = dayIn(issued_);
    b.due = dayIn(due_);
    b.document = document_->text();
    b.type = paymentForm_->currentText();
    b.amount = amountIn(amount_);
    b.supplier = supplier_->currentText();
    b.carried = carried_->text();
    b.delivered = delivered_->currentText();
    b.description = description_->currentText();
    b.costCentre = costCentre_->currentText();
    b.paidOn = dayIn(paidOn_);
    b.discount = amountIn(discount_);
    b.surcharge = amountIn(surcharge_);
    b.paid = amountIn(paid_);
    b.notes = boxText(notes_);
    b.bank = bank_->text();
    b.account = account_->text();
    b.carriedToo = carriedToo_->text();
    return b;
}

void PayablesWindow::save()
{
    if (supplier_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Fornecedor], não pode ficar em branco."));
        supplier_->setFocus();
        return;
    }
    if (description_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Histórico], não pode ficar em branco."));
        description_->setFocus();
        return;
    }
    // The menu takes no focus, so a date still being typed is checked here;
    // a box left empty over a stored day the program could not read keeps it.
    for (const auto& [box, day] : {std::pair{issued_, &Bill::issued}, std::pair{due_, &Bill::due}})
        if (!(dayIn(box).isNull() && ledger_.storedDay(loaded_, day))) dateRule(box);
    // Runs before the boxes are read, so an amount left blank is stored as zero and not as
    // missing.
    if (boxText(amount_).trimmed().isEmpty()) setTextOf(amount_, QStringLiteral("0,00"));
    SavedRecord saved;
    if (!runShowingDataErrors(
            *services_.prompt, QStringLiteral("Erro ao gravar a conta."), [&] { saved = ledger_.save(billFromFields(), loaded_); },
            captions_))
        return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        // The form takes up the bill as it now stands, which replaces what was typed and renews
        // loaded_; the next save is then compared with the current row. After another refusal the
        // entries stay on screen.
        if (saved.outcome == SaveOutcome::ChangedElsewhere) loadBillOfCode();
        return;
    }
    // The window shows the bill as stored: paid meanwhile, it shows it paid.
    codeBox_->setText(saved.code);
    // A new bill has its code only from the save. Reading it back also sets loaded_ to the row
    // just written, so a second save changes this bill and doesn't add another.
    loadBillOfCode();
    services_.prompt->message(savedWords(QStringLiteral("Operação gravada com sucesso."), saved,
                                         QStringLiteral("a conta foi gravada"), QStringLiteral("número de controle")));
}

void PayablesWindow::repeatNewestBill()
{
    QString highest;
    if (!runShowingDataErrors(*services_.prompt, [&] { highest = ledger_.highestCode(); })) return;
    // The newest bill is loaded in the ordinary way and then turned into a new one, so the issue
    // date, bank, account and notes are copied as they stand.
    codeBox_->setText(highest);
    loadBillOfCode();
    // Thirty days, not a calendar month: 31/01/2023 becomes 02/03/2023. A bill with no readable
    // due date keeps the box as it is.
    if (const auto due = dates::parse(due_->value())) setTextOf(due_, dates::show(due->addDays(30)));
    // The copy is a new bill, still to be paid.
    setTextOf(paidOn_, QString());
    for (MaskEdBox* amount : {discount_, surcharge_, paid_}) setTextOf(amount, QStringLiteral("0,00"));
    // Must come after the load, which sets both the code and loaded_. If they stayed, the save
    // would overwrite the newest bill with its copy.
    codeBox_->clear();
    loaded_ = {};
    due_->setFocus();
}

void PayablesWindow::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este registro?"))) return;
    using Removed = PayablesLedger::Removed;
    Removed removed = Removed::Done;
    // loaded_ carries the bill as it was read, by which the ledger can tell a payment or change
    // made since. On a data error the form stays as it is.
    if (!runShowingDataErrors(*services_.prompt, [&] { removed = ledger_.remove(loaded_); })) return;
    switch (removed) {
    case Removed::Done: break;
    // The person is told, and then the form is cleared as after a delete, since no stored bill is
    // left to show.
    case Removed::Gone: removedOrTold(*services_.prompt, SaveOutcome::DeletedElsewhere); break;
    case Removed::PaidElsewhere:
    case Removed::Changed:
        if (removed == Removed::PaidElsewhere)
            // The register hides the payment's boxes: the person learns of it here.
            services_.prompt->message(QStringLiteral("Esta conta foi baixada em outra tela desde que foi aberta. "
                                                     "Nada foi apagado."),
                                      Prompt::defaultCaption(), PromptIcon::Warning);
        else
            removedOrTold(*services_.prompt, SaveOutcome::ChangedElsewhere);
        // The window shows what now stands under the code.
        codeBox_->setText(loaded_.key().toString());
        loadBillOfCode();
        // Skips clearForm, because the bill still exists and has just been reloaded.
        return;
    }
    clearForm();
}

}  // namespace kv::payables
