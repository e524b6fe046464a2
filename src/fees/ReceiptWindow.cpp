/*
 * Runs the desk where a fee is received: the operator names a payer, lists the open entries, picks
 * one, completes the boxes and saves a receipt, which can then be printed or, from the second tab,
 * searched for and deleted. The boxes themselves hold the state: current() gathers them into a
 * Receipt, and show() puts a stored one back. Only the picked entry's number, the saved mark and
 * the list of open entries are kept beside what the operator sees. The print window has no receipt
 * of its own; it asks the open receipt window for one and prints only if that number is found
 * stored. File errors are told through the prompt, so the handlers carry on or return without a
 * message of their own.
 */
#include "fees/ReceiptWindow.h"

#include "data/Aside.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/GymRecord.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeReports.h"
#include "fees/FeeWindowGrids.h"
#include "fees/ReceiptCoupon.h"
#include "fees/ReceiptDesk.h"
#include "members/MemberLists.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "reports/ReportRunner.h"
#include "services/WindowService.h"
#include "members/MemberReads.h"
#include "members/MemberRecord.h"
#include "registers/ClassModalities.h"
#include "registers/RegisterStore.h"
#include "registers/StaffNames.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"
#include "widgets/FlexGrid.h"
#include "widgets/LazyRows.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/Printouts.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::fees {

namespace {

// Five columns parted by bars, in the order in which searchOpenFees() builds its rows: due date,
// amount, modality, month and control number.
const QString kGrid1Format = QStringLiteral(
    "VENCIMENTO |  VALOR           | MODALIDADE                                                | MÊS               | CONTROLE  ");
// The receipt number is the fifth column, index 4, and deleteReceipt() reads it from there; moving
// the column means changing that index too.
const QString kGrid2Format = QStringLiteral(
    "Data                | Valor           | Aluno                                                              | Modalidade    "
    "               | Número  ");

// A caption over its field, for the grid layout of the receipt tab.
void place(QGridLayout* layout, QWidget* parent, const QString& caption, QWidget* field, int row, int col, int span = 1)
{
    // Each placed row takes two rows of the layout, the caption at row * 2 and the field below it.
    // Placed row 3 is therefore layout rows 6 and 7. Widgets added to the same layout directly
    // have to count in layout rows.
    auto* l = new QLabel(caption, parent);
    layout->addWidget(l, row * 2, col, 1, span);
    layout->addWidget(field, row * 2 + 1, col, 1, span);
}

}  // namespace

ReceiptWindow::ReceiptWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    // ReceiptPrintWindow::tab() looks the window up under this same name.
    setObjectName(QStringLiteral("RECIBO"));
    shell::greyFixedWindow(this, QStringLiteral("Recibo"), 11850, 9150);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Creates menuBar_, so it has to come before the layout is given the menu bar.
    buildMenus();
    layout->setMenuBar(menuBar_);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(6, 0, 6, 0);
    const std::tuple<const char*, shell::ButtonPicture, const char*, std::function<void()>> tools[] = {
        {"Command1", shell::ButtonPicture::Save, "Grava", [this] { save(); }},
        {"Command7", shell::ButtonPicture::New, "Novo", [this] { newReceipt(); }},
        {"Command5", shell::ButtonPicture::Print, "Imprime", [this] { print(); }},
        {"Command6", shell::ButtonPicture::Back, "Volta", [this] { close(); }},
    };
    for (const auto& [name, picture, tip, run] : tools) {
        auto* b = shell::pictureButton(this, QString::fromLatin1(name), picture, QString::fromUtf8(tip),
                                       QRect(0, 0, tw(855), tw(855)));
        b->setFixedSize(tw(855), tw(855));
        // A click on a button that takes no focus leaves the cursor in the box being typed in, so
        // the rules that run on leaving a box are not set off by the click.
        b->setFocusPolicy(Qt::NoFocus);
        // The connection keeps its own copy of run, so the local table may end with the
        // constructor.
        connect(b, &QToolButton::clicked, this, run);
        toolbar->addWidget(b);
    }
    toolbar->addStretch(1);
    layout->addLayout(toolbar);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildReceiptTab(), QStringLiteral("01- Recibo"));
    tabs_->addTab(buildSearchTab(), QStringLiteral("02- Pesquisa"));
    layout->addWidget(tabs_, 1);

    for (QWidget* w : {static_cast<QWidget*>(memberNumber_), static_cast<QWidget*>(amountDue_), static_cast<QWidget*>(receiptNumber_),
                       static_cast<QWidget*>(searchFromBox_), static_cast<QWidget*>(searchToBox_), static_cast<QWidget*>(hiddenPasswordBox_),
                       static_cast<QWidget*>(hiddenTeacherBox_)})
        w->setProperty("kvPlainField", true);
    prepareWindow(this);
    // Names are looked up from the text typed, at most by the same limit that load() uses when it
    // fills the box from an empty text.
    pagedListBox(payerBox_, *services_.prompt, [this](const QString& text) { return members::memberNamesFrom(services_.data, text, members::kNamesListed); });
    for (QComboBox* box : {refersToBox_, receivedByBox_, modalityBox_}) completeAsTyped(box);
    for (MaskEdBox* box : {searchFromBox_, searchToBox_}) {
        enterActsAsTab(box);
        // With the whole date selected, typing replaces it instead of being inserted into it.
        onFocusGained(box, [box] { box->selectAll(); });
    }
    onFocusGained(payerBox_, [] { setNormalPointer(); });
    // An amount past the limit is told where it was typed, as every amount box tells it.
    refuseBeyondLimit(amountDue_, BoxNumber::Amount, *services_.prompt, QString());
    refuseBeyondLimit(receivedAmountBox_, BoxNumber::Amount, *services_.prompt, QStringLiteral("0,00"));
    lookUpOnLeaving(modalityBox_, [this] { lookUpEnrolment(); });
    onFocusLost(surcharge_, [this] {
        // An emptied surcharge goes back to 0 before it is applied, and a surcharge of zero leaves
        // the received amount as it is, because withSurcharge() then answers nothing.
        if (surcharge_->value().trimmed().isEmpty()) surcharge_->setValue(QStringLiteral("0"));
        applySurcharge();
    });
    for (MaskEdBox* box : {receivedOnBox_, searchFromBox_, searchToBox_}) onFocusLost(box, [this, box] { dateRule(box); });
    // The box has two uses: searchOpenFees() writes the member's code into it, and a number typed
    // by the operator is taken as a receipt to look up.
    lookUpOnLeaving(memberNumber_, [this] { lookUpReceipt(); });

    // Comes last, since it fills boxes that both tabs must have created by now.
    load();
}

// Offers the same four actions as the toolbar, so a change to one of the two tables usually
// belongs in the other as well.
void ReceiptWindow::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    const std::tuple<const char*, const char*, std::function<void()>> entries[] = {
        {"bgh", "Grava", [this] { save(); }},
        {"WERFDS", "Novo   ", [this] { newReceipt(); }},
        {"cvg", "Imprime   ", [this] { print(); }},
        {"vbfg", "Volta", [this] { close(); }},
    };
    for (const auto& [name, caption, run] : entries) {
        QAction* a = menuBar_->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    }
}

QWidget* ReceiptWindow::buildReceiptTab()
{
    auto* page = new QWidget(tabs_);
    auto* outer = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* fields = new QGridLayout;
    top->addLayout(fields, 1);
    outer->addLayout(top);

    // The list starts empty; load() fills it. Qt gives an editable combo box a completer of its
    // own, which is taken off here and on the other lists of this tab, and the constructor then
    // attaches the completion wanted where there is one.
    payerBox_ = listBox(page, QStringLiteral("r1"), {}, ListTyping::Free);
    payerBox_->setCompleter(nullptr);
    payerBox_->setMinimumWidth(tw(4200));
    place(fields, page, QStringLiteral("RECEBEMOS DE (NOME DO ALUNO):"), payerBox_, 0, 0, 2);
    auto* searchButton = new QPushButton(QStringLiteral("< Busca parcelas"), page);
    searchButton->setObjectName(QStringLiteral("Command4"));
    searchButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &ReceiptWindow::searchOpenFees);
    // Layout row 1 is the field row of placed row 0, which sets the button level with the payer
    // box and not with its caption.
    fields->addWidget(searchButton, 1, 2);
    identityDocumentBox_ = new MaskEdBox(page);
    identityDocumentBox_->setObjectName(QStringLiteral("R2"));
    identityDocumentBox_->setMaxLength(64);
    place(fields, page, QStringLiteral("DOCUMENTO RG.:"), identityDocumentBox_, 0, 3);
    memberNumber_ = textBox(page, QStringLiteral("tt"));
    place(fields, page, QStringLiteral("NÚMERO:"), memberNumber_, 0, 4);

    modalityBox_ = listBox(page, QStringLiteral("R4"), {}, ListTyping::Free);
    modalityBox_->setCompleter(nullptr);
    place(fields, page, QStringLiteral("MODALIDADE:"), modalityBox_, 1, 0, 2);
    classGroupBox_ = textBox(page, QStringLiteral("R5"));
    place(fields, page, QStringLiteral("TURMA:"), classGroupBox_, 1, 2);
    dueDayBox_ = textBox(page, QStringLiteral("R10"));
    dueDayBox_->setMaxLength(2);
    place(fields, page, QStringLiteral("DIA VENC.:"), dueDayBox_, 1, 3);

    refersToBox_ = listBox(page, QStringLiteral("R3"), {}, ListTyping::Free);
    refersToBox_->setCompleter(nullptr);
    place(fields, page, QStringLiteral("REFERENTE:"), refersToBox_, 2, 0, 2);
    auto* editor = shell::pictureButton(page, QStringLiteral("Command2"), shell::ButtonPicture::New,
                                        QStringLiteral("Referentes"), QRect(0, 0, tw(375), tw(315)));
    editor->setFixedSize(tw(375), tw(315));
    editor->setFocusPolicy(Qt::NoFocus);
    makeListEntryButton(editor, refersToBox_, services_, PickList::receiptPurposes());
    // Layout row 5 is the field row of placed row 2, beside the list that this button edits.
    fields->addWidget(editor, 5, 2, Qt::AlignLeft);

    receivedOnBox_ = dateBox(page, QStringLiteral("R6"));
    place(fields, page, QStringLiteral("DATA RECEBIMENTO:"), receivedOnBox_, 3, 0);
    referenceMonthBox_ = listBox(page, QStringLiteral("R11"), {}, ListTyping::Free);
    referenceMonthBox_->setCompleter(nullptr);
    place(fields, page, QStringLiteral("REFERÊNCIA:"), referenceMonthBox_, 3, 1);
    paymentFormBox_ = listBox(page, QStringLiteral("A4"), {}, ListTyping::Free);
    paymentFormBox_->setCompleter(nullptr);
    place(fields, page, QStringLiteral("FORMA PAGAMENTO:"), paymentFormBox_, 3, 2, 2);
    // Carries the control number of the entry picked from the grid, unseen: pick() writes it,
    // newReceipt() clears it and current() copies it into the receipt. Empty text means that no
    // entry was picked.
    pickedEntryLabel_ = new QLabel(page);
    pickedEntryLabel_->setObjectName(QStringLiteral("CONTROLE"));
    pickedEntryLabel_->hide();

    receivedByBox_ = listBox(page, QStringLiteral("R12"), {}, ListTyping::Free);
    receivedByBox_->setCompleter(nullptr);
    place(fields, page, QStringLiteral("RECEBIDO POR:"), receivedByBox_, 4, 0, 2);
    bankAndChequeBox_ = textBox(page, QStringLiteral("R8"));
    place(fields, page, QStringLiteral("BANCO / CHEQUE:"), bankAndChequeBox_, 4, 2, 2);

    auto* shape = new QFrame(page);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    auto* amounts = new QGridLayout(shape);
    // The first box is the base, the second a percentage and the third the result. Only the third
    // goes into the receipt as its amount; the other two serve applySurcharge().
    amountDue_ = amountBox(shape, QStringLiteral("RR7"), {.rightAligned = false});
    surcharge_ = amountBox(shape, QStringLiteral("RR8"), {.rightAligned = false});
    receivedAmountBox_ = amountBox(shape, QStringLiteral("R7"), {.rightAligned = false, .zeroWhenLeftEmpty = true});
    amounts->addWidget(new QLabel(QStringLiteral("VALOR"), shape), 0, 0);
    amounts->addWidget(amountDue_, 1, 0);
    amounts->addWidget(new QLabel(QStringLiteral("ACRÉSCIMO"), shape), 2, 0);
    amounts->addWidget(surcharge_, 3, 0);
    amounts->addWidget(new QLabel(QStringLiteral("%"), shape), 3, 1);
    amounts->addWidget(new QLabel(QStringLiteral("VALOR"), shape), 4, 0);
    amounts->addWidget(receivedAmountBox_, 5, 0);
    // The frame covers layout rows 4 to 9 of column 4, which are placed rows 2 to 4, so fields
    // placed in those rows have to end at column 3.
    fields->addWidget(shape, 4, 4, 6, 1);

    outer->addWidget(new QLabel(QStringLiteral("PARCELAS DO ALUNO:"), page));
    openEntriesGrid_ = listGrid(page, QStringLiteral("Grid1"), kGrid1Format);
    setColumnShows(openEntriesGrid_, 1, Widest::Amount);
    connect(openEntriesGrid_, &FlexGrid::rowDoubleClicked, this, &ReceiptWindow::pick);
    takeRowsByEnter(openEntriesGrid_);
    outer->addWidget(openEntriesGrid_, 1);

    auto* bottom = new QHBoxLayout;
    auto* instructions = new QVBoxLayout;
    instructions->setSpacing(0);
    // The lines hold accented letters, so they are read as UTF-8; fromLatin1(), good enough for
    // the plain menu captions, would garble them.
    for (const char* line : {"INSTRUÇÃO PARA BAIXAR UMA CONTA:", "01 - SELECIONE O NOME DO ALUNO.",
                             "02 - CLIQUE NO BOTÃO AO LADO BUSCA PARCELAS.",
                             "03 - NA TABELA DE PARCELAS, DE UM DUPLO CLIQUE NA PARCELA QUE VAI RECEBER.",
                             "04 - PREENCHA OS DEMAIS CAMPOS E CLIQUE NO BOTÃO GRAVA."})
        instructions->addWidget(new QLabel(QString::fromUtf8(line), page));
    bottom->addLayout(instructions, 1);
    teacher_ = new QLabel(page);
    teacher_->setObjectName(QStringLiteral("PROF"));
    bottom->addWidget(teacher_, 0, Qt::AlignBottom);
    // Holds the number of the receipt in hand, proposed by load() and newReceipt() and written
    // again by save(). It is not the box captioned NÚMERO.
    receiptNumber_ = textBox(page, QStringLiteral("NN"));
    receiptNumber_->setFixedWidth(tw(1200));
    bottom->addWidget(receiptNumber_, 0, Qt::AlignBottom);
    outer->addLayout(bottom);

    // The controls the operator never sees.
    hiddenPasswordBox_ = textBox(page, QStringLiteral("S1"));
    hiddenPasswordBox_->setEchoMode(QLineEdit::Password);
    hiddenPasswordBox_->setEnabled(false);
    hiddenPasswordBox_->hide();
    // Though hidden, this box is listed in textFields(), so its text travels with the receipt in
    // both directions.
    hiddenTeacherBox_ = textBox(page, QStringLiteral("S2"));
    hiddenTeacherBox_->setEnabled(false);
    hiddenTeacherBox_->hide();
    // Index 0 to 4 becomes the names N1 to N5. The same index is used for the gym's name, phone,
    // two address lines and tax number in load(), and for Receipt::gym in current() and show().
    for (int i = 0; i < 5; ++i) {
        gymBoxes_[i] = textBox(page, QStringLiteral("N%1").arg(i + 1));
        gymBoxes_[i]->hide();
    }
    return page;
}

// Builds the tab that lists the receipts of a period. A double click on a row leads to deletion,
// after a question, and not to opening the receipt.
QWidget* ReceiptWindow::buildSearchTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QGridLayout;
    searchFromBox_ = dateBox(page, QStringLiteral("D1"));
    searchToBox_ = dateBox(page, QStringLiteral("D2"));
    top->addWidget(new QLabel(QStringLiteral("DT.INICIAL:"), page), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("DT.FINAL:"), page), 0, 1);
    top->addWidget(searchFromBox_, 1, 0);
    top->addWidget(searchToBox_, 1, 1);
    auto* search = shell::pictureButton(page, QStringLiteral("Command3"), shell::ButtonPicture::Search, QStringLiteral("Busca"),
                                        QRect(0, 0, tw(495), tw(495)));
    search->setFixedSize(tw(495), tw(495));
    connect(search, &QToolButton::clicked, this, &ReceiptWindow::searchReceipts);
    top->addWidget(search, 0, 2, 2, 1);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);
    receiptsGrid_ = listGrid(page, QStringLiteral("Grid2"), kGrid2Format);
    setColumnShows(receiptsGrid_, 1, Widest::Amount);
    setColumnShows(receiptsGrid_, 2, Widest::Name);
    connect(receiptsGrid_, &FlexGrid::rowDoubleClicked, this, &ReceiptWindow::deleteReceipt);
    layout->addWidget(receiptsGrid_, 1);
    layout->addWidget(new QLabel(QStringLiteral("PARA APAGAR UM RECIBO DE UM DUPLO CLIQUE SOBRE O MESMO, APÓS A BUSCA."), page));
    return page;
}

// Puts the window in its opening state: today's dates, zero amounts, filled lists and the next
// receipt number. Each read is wrapped by itself, so the steps after a failed one still run.
void ReceiptWindow::load()
{
    const QDate today = services_.today();
    searchFromBox_->setValue(dates::show(today));
    searchToBox_->setValue(dates::show(today));
    amountDue_->setValue(QStringLiteral("0"));
    surcharge_->setValue(QStringLiteral("0"));
    openEntriesGrid_->clearRows();
    openEntries_.clear();
    receiptsGrid_->clearRows();
    // The first file that cannot be read is told once and the window does not open.
    Prompt& prompt = *services_.prompt;
    loadShowingDataErrors(this, prompt, [this] {
        receivedByBox_->addItems(registers::staffNames(services_.data, registers::StaffNameList::EveryRow));
    });
    // Qt selects the first item added to an empty combo box, so the text is blanked afterwards;
    // otherwise the first staff member would stand as the receiver without having been chosen. The
    // same holds for the modality and payer lists below.
    receivedByBox_->setEditText(QString());
    loadShowingDataErrors(this, prompt, [this] { fillFromList(paymentFormBox_, services_.data, PickList::paymentForms()); });
    referenceMonthBox_->addItems(monthNames());
    // Months count from 1 and the list from 0, so March, month 3, is taken from index 2.
    referenceMonthBox_->setCurrentText(monthNames().at(today.month() - 1));
    receivedOnBox_->setValue(dates::show(today));
    loadShowingDataErrors(this, prompt, [this] {
        // Without a gym record the five hidden boxes stay empty, and the receipt then carries
        // empty gym texts.
        if (const auto gym = gymRecordIfAny(services_.data)) {
            const QString shown[] = {gym->name, gym->phone, gym->address1, gym->address2, gym->taxNumber};
            for (int i = 0; i < 5; ++i) gymBoxes_[i]->setText(shown[i]);
        }
    });
    loadShowingDataErrors(this, prompt, [this] {
        modalityBox_->addItems(registers::modalities(services_.data));
    });
    modalityBox_->setEditText(QString());
    loadShowingDataErrors(this, prompt, [this] { receiptNumber_->setText(ReceiptBook(services_.data).nextNumber()); });
    loadShowingDataErrors(this, prompt, [this] { relist(payerBox_, members::memberNamesFrom(services_.data, QString(), members::kNamesListed)); });
    payerBox_->setEditText(QString());
    loadShowingDataErrors(this, prompt, [this] { fillFromList(refersToBox_, services_.data, PickList::receiptPurposes(), true); });
    receivedAmountBox_->setValue(QStringLiteral("0,00"));
    tabs_->setCurrentIndex(0);
    payerBox_->setFocus();
}

// Pairs a box with the Receipt member it stands for. current() reads through this table and show()
// writes through it, so a text field added here is covered both ways. Values that need converting,
// such as the date and the amount, are handled outside it.
QList<std::pair<QWidget*, QString Receipt::*>> ReceiptWindow::textFields() const
{
    return {{hiddenTeacherBox_, &Receipt::hiddenTeacher}, {payerBox_, &Receipt::payer},
            {identityDocumentBox_, &Receipt::identityDocument}, {refersToBox_, &Receipt::refersTo},
            {modalityBox_, &Receipt::modality}, {classGroupBox_, &Receipt::classGroup},
            {bankAndChequeBox_, &Receipt::bankAndCheque}, {dueDayBox_, &Receipt::dueDay},
            {referenceMonthBox_, &Receipt::referenceMonth}, {receivedByBox_, &Receipt::receivedBy}};
}

// Takes a snapshot of the tab as it stands, saved or not. The print window calls it too, so it
// must not change any box.
Receipt ReceiptWindow::current() const
{
    Receipt r;
    r.number = receiptNumber_->text();
    for (const auto& [box, field] : textFields()) r.*field = textOf(box);
    r.receivedOn = receivedDayOf(receivedOnBox_->text());
    r.amount = receivedAmountOf(receivedAmountBox_->value());
    r.paymentForm = paymentFormBox_->currentText();
    r.pickedEntry = pickedEntryLabel_->text();
    r.teacher = teacher_->text();
    for (int i = 0; i < 5; ++i) r.gym[i] = gymBoxes_[i]->text();
    // False from newReceipt() on, and afterwards whatever the last save left in the receipt.
    r.saved = saved_;
    return r;
}

// The receipt's texts into the tab (the look-up by number and the save).
void ReceiptWindow::show(const Receipt& r)
{
    // Boxes are overwritten even where the stored text is empty, so nothing of the payer shown
    // before remains in them.
    for (const auto& [box, field] : textFields()) setTextOf(box, r.*field);
    receivedOnBox_->setValue(dates::show(r.receivedOn));
    receivedAmountBox_->setValue(r.shownAmount());
    for (int i = 0; i < 5; ++i) gymBoxes_[i]->setText(r.gym[i]);
}

// Saves a snapshot of the tab and copies back what the save settled, such as the number, the
// teacher, the amount and the date. The callback refers to the local r, so it can run only while
// saveReceipt() is running.
void ReceiptWindow::save()
{
    Receipt r = current();
    const ReceiptSaveOutcome outcome = ReceiptSave(services_.data, *services_.clock, *services_.prompt).saveReceipt(r, [&] {
        saved_ = r.saved;
        receiptNumber_->setText(r.number);
        teacher_->setText(r.teacher);
        receivedAmountBox_->setValue(r.amount.format());
        receivedOnBox_->setValue(dates::show(r.receivedOn));
        // Lists the payer's open entries afresh, so that the grid follows the ledger after the
        // save. This also blanks the modality box, which does no harm to r, since it was filled
        // beforehand.
        searchOpenFees();
    });
    if (outcome.kind == ReceiptSaveOutcome::Kind::Refused) {
        // The outcome names the box to correct by its object name, such as R6 for the receiving
        // date. Renaming a box therefore breaks this jump: the focus would simply stay where it
        // is.
        if (auto* field = findChild<QWidget*>(outcome.focus)) field->setFocus();
    }
}

void ReceiptWindow::newReceipt()
{
    runShowingDataErrors(*services_.prompt, [this] {
        // The blank receipt is worked out before any box is touched, so if this throws, the tab
        // keeps what the operator had typed.
        const Receipt r = blankReceipt(current(), ReceiptBook(services_.data), services_.today());
        saved_ = false;
        paymentFormBox_->setEditText(QString());
        amountDue_->setValue(QStringLiteral("0"));
        surcharge_->setValue(QStringLiteral("0"));
        pickedEntryLabel_->clear();
        openEntriesGrid_->clearRows();
        // Emptied together with the grid, because pick() finds an entry by its row's position.
        openEntries_.clear();
        teacher_->clear();
        receivedByBox_->setEditText(QString());
        memberNumber_->clear();
        payerBox_->setEditText(QString());
        identityDocumentBox_->setValue(QString());
        refersToBox_->setEditText(QString());
        modalityBox_->setEditText(QString());
        classGroupBox_->clear();
        receivedOnBox_->setValue(dates::show(r.receivedOn));
        receivedAmountBox_->setValue(r.amount.format());
        bankAndChequeBox_->clear();
        dueDayBox_->clear();
        referenceMonthBox_->setEditText(r.referenceMonth);
        receiptNumber_->setText(r.number);
    });
    // Stands outside the guarded block, so the cursor goes to the payer after a failure as well.
    payerBox_->setFocus();
}

void ReceiptWindow::print()
{
    // Nothing is handed over here; the print window fetches the receipt from this one by itself.
    services_.windows->open(QStringLiteral("impereci"), OpenMode::Modal);
}

// Lists the payer's open entries and fills in the document, code and modalities of the member
// found under that name.
void ReceiptWindow::searchOpenFees()
{
    const QString payer = payerBox_->currentText();
    if (payer.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o nome do aluno antes."));
        payerBox_->setFocus();
        return;
    }
    runShowingDataErrors(*services_.prompt, [&] {
        // The number box supplies the code to fall back on when no member has this name. The
        // reading is done before anything is cleared, so a failure leaves the earlier list in
        // place.
        const PayerFees fees = payerFees(services_.data, payer, memberNumber_->text());
        if (fees.document) identityDocumentBox_->setValue(*fees.document);
        if (fees.code) memberNumber_->setText(*fees.code);
        modalityBox_->clear();
        modalityBox_->addItems(fees.modalities);
        modalityBox_->setEditText(QString());
        openEntriesGrid_->clearRows();
        openEntries_.clear();
        QList<QStringList> rows;
        // The grid rows are built in the order of fees.open, and pick() relies on it: row 1 is
        // entry 0. Sorting or filtering the grid alone would make it pick the wrong entry.
        for (const auto& e : fees.open)
            rows.append({dates::show(e.due), e.amount ? e.amount->formatList() : QString(), e.purpose, e.reference,
                         QString::number(e.controlNumber)});
        openEntriesGrid_->addItems(std::move(rows));
        openEntries_ = fees.open;
    });
    stripe(openEntriesGrid_);
}

void ReceiptWindow::pick(int row)
{
    // Grid rows count from 1, under the header.
    if (row < 1 || row > openEntries_.size()) return;
    const ReceivablesLedger::Entry& e = openEntries_.at(row - 1);
    // The message only informs; an overdue entry is picked all the same, and no surcharge is added
    // for it here.
    if (const auto days = daysOverdue(e.due, services_.today()))
        services_.prompt->message(QStringLiteral("Conta vencida a: %1  dia(s).").arg(*days));
    bankAndChequeBox_->clear();
    const QString shown = e.amount ? e.amount->format() : QString();
    receivedAmountBox_->setValue(shown);
    // The entry's amount becomes the base of the surcharge as well as the amount to receive. An
    // entry without an amount empties both boxes.
    amountDue_->setValue(shown);
    modalityBox_->setEditText(e.purpose);
    referenceMonthBox_->setEditText(e.reference);
    pickedEntryLabel_->setText(QString::number(e.controlNumber));
    // Reads the modality box, so it has to follow the line that fills it. Where an enrolment
    // matches, its value replaces the received amount: for an entry of 90,00 and an enrolment of
    // 100,00, the base stays 90,00 and the received amount shows 100,00.
    lookUpEnrolment();
    refersToBox_->setFocus();
}

// Fills the amount, due day and class from the member's enrolment in the chosen modality. It needs
// the member's code in the number box; where no enrolment matches, the three boxes keep their
// contents.
void ReceiptWindow::lookUpEnrolment()
{
    runShowingDataErrors(*services_.prompt, [this] {
        if (const auto terms = enrolmentTerms(services_.data, memberNumber_->text(), modalityBox_->currentText())) {
            receivedAmountBox_->setValue(terms->value.format());
            dueDayBox_->setText(members::dueDayText(terms->dueDay));
            classGroupBox_->setText(terms->classCode);
        }
    });
}

// Works out the received amount from the base and the percentage. It starts from the base each
// time and not from the last result, so leaving the surcharge box twice does not raise the amount
// twice.
void ReceiptWindow::applySurcharge()
{
    // A base too large for the 64 bits is left as typed, for the save to refuse with the limit.
    const std::optional<qint64> percent = parseHundredths(surcharge_->value().trimmed());
    const std::optional<Money> base = Money::read(amountDue_->value().trimmed());
    // If either text cannot be read as a number, the received amount stays as it was.
    if (!percent || !base || base->overflowed()) return;
    // A base of 200,00 with 1,5 typed is read as 150 hundredths and gives 203,00. An amount typed
    // by hand into the received box is overwritten by this.
    if (const auto amount = withSurcharge(*base, *percent)) receivedAmountBox_->setValue(amount->format());
}

void ReceiptWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void ReceiptWindow::lookUpReceipt()
{
    // Only what the operator typed is a receipt number (see lookUpOnLeaving);
    // a member code that the search put here is not.
    const QString number = registers::formatCode(memberNumber_->text().trimmed(), ReceiptBook::kNumberWidth);
    // The number is written back in its full form before the search, so it shows that way even
    // when no such receipt exists.
    memberNumber_->setText(number);
    runShowingDataErrors(*services_.prompt, [&] {
        // An unknown number changes nothing else in the tab and brings no message.
        if (const auto r = ReceiptBook(services_.data).find(number)) show(*r);
    });
}

// Lists the receipts between the two dates, page by page, and finds their total in the background.
void ReceiptWindow::searchReceipts()
{
    // Settles both boxes first, so that the dates shown are the ones searched for.
    dateRule(searchFromBox_);
    dateRule(searchToBox_);
    // Shared, because the grid's row source and its callbacks go on using the pages after this
    // method has returned.
    auto pages = std::make_shared<ReceiptPages>(services_.data, searchFromBox_->dateOrToday(services_.today()),
                                                searchToBox_->dateOrToday(services_.today()));
    // The first page shows at once, the rest as the list is scrolled to; the
    // period's receipts are counted aside.
    std::optional<RowSource> source = uncountedShowingDataErrors(*services_.prompt, [pages](int first, int rows) {
        QList<QStringList> cells;
        for (const Receipt& r : pages->at(first, rows)) cells << receiptListCells(r);
        return cells;
    });
    // Numbers the search, also when its first page failed. If search 4 is still counting when
    // search 5 starts, the late answer of 4 finds search_ at 5 and is dropped instead of setting a
    // wrong total.
    const int search = ++search_;
    if (!source) {
        // The rows of an earlier search would not belong to the dates now shown, so they go.
        receiptsGrid_->clearRows();
        setProperty("kvTotalsPending", false);
        return;
    }
    source->counted = [pages](int rows) { pages->counted(rows); };
    receiptsGrid_->setRowSource(std::move(*source));
    stripe(receiptsGrid_);
    // When the first page already holds the whole period, its rows are the total and no background
    // count is needed.
    if (!receiptsGrid_->model()->canFetchMore({})) {
        receiptsGrid_->setCount(receiptsGrid_->dataRows());
        setProperty("kvTotalsPending", false);
        return;
    }
    // Stays on while a total is awaited, so a way out added to this method has to turn it off
    // again. An outdated answer leaves it alone, since it then belongs to the newer search.
    setProperty("kvTotalsPending", true);
    runAside<qint64>(this, pages->counting(), [this, search](const AsideOutcome<qint64>& outcome) {
        if (search != search_) return;
        setProperty("kvTotalsPending", false);
        // If the count failed, the rows loaded so far stand as the total.
        receiptsGrid_->setCount(outcome.value ? int(*outcome.value) : receiptsGrid_->dataRows());
        // The failure is thrown again here so that it is told in the same way as one met directly.
        if (outcome.failure) runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
    });
}

// Deletes the receipt of the row double-clicked once the operator confirms, then repeats the
// search.
void ReceiptWindow::deleteReceipt(int row)
{
    if (receiptsGrid_->dataRows() == 0) return;
    const QString number = receiptsGrid_->textMatrix(row, 4);
    QStringList listed;
    // The cells of a blank receipt serve only to give the number of columns. The row's texts go
    // along with the number so that remove() has the receipt as it was listed here, and it can
    // answer that the receipt was changed elsewhere.
    for (int c = 0; c < receiptListCells({}).size(); ++c) listed << receiptsGrid_->textMatrix(row, c);
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão do recibo número: ") + number)) return;
    // Starts as Saved so that a read or write error, already told by the wrapper, does not bring a
    // second message below.
    SaveOutcome outcome = SaveOutcome::Saved;
    runShowingDataErrors(*services_.prompt, [&] { outcome = ReceiptBook(services_.data).remove(number, listed); });
    // Gone already (deleted from another window): the list below shows it so.
    if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
    // Runs after a failed deletion too, so the list shows what is really stored.
    searchReceipts();
}

// ---------------------------------------------------------------- printing

ReceiptPrintWindow::ReceiptPrintWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("impereci"));
    shell::greyFixedWindow(this, QStringLiteral("Impressão de recibo"), 5595, 3540);
    auto* layout = new QHBoxLayout(this);
    auto* strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("Image1"));
    strip->setFixedWidth(tw(600));
    // A label does not paint its own background unless told to, so without this the strip's colour
    // would not show.
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, vbColor(0x00800000));
    strip->setPalette(p);
    layout->addWidget(strip);
    auto* buttons = new QVBoxLayout;
    auto* a4 = new QPushButton(QStringLiteral("01- Imprime recibo em formato A4        "), this);
    a4->setObjectName(QStringLiteral("Command1"));
    connect(a4, &QPushButton::clicked, this, &ReceiptPrintWindow::printA4);
    auto* coupon = new QPushButton(QStringLiteral("02- Imprime recibo em formato cupom  "), this);
    coupon->setObjectName(QStringLiteral("Command2"));
    connect(coupon, &QPushButton::clicked, this, &ReceiptPrintWindow::printCoupon);
    buttons->addStretch(1);
    buttons->addWidget(a4);
    buttons->addWidget(coupon);
    buttons->addStretch(1);
    layout->addLayout(buttons, 1);
    auto* back = shell::pictureButton(this, QStringLiteral("Command6"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                      QRect(0, 0, tw(615), tw(615)));
    back->setFixedSize(tw(615), tw(615));
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(back, 0, Qt::AlignTop);
    prepareWindow(this);
}

// Reads the receipt window live at each call, so what is printed follows its present number.
// Answers nothing when that window is not open.
std::optional<Receipt> ReceiptPrintWindow::tab() const
{
    if (auto* w = qobject_cast<ReceiptWindow*>(services_.windows->find(QStringLiteral("RECIBO")))) return w->current();
    return std::nullopt;
}

// Finds the stored receipt with the tab's number. An empty answer has already been explained to
// the operator, either as a file error or as a receipt not yet saved, so callers just return.
std::optional<Receipt> ReceiptPrintWindow::stored(const Receipt& tab) const
{
    std::optional<Receipt> found;
    if (!runShowingDataErrors(*services_.prompt, [&] { found = ReceiptBook(services_.data).find(tab.number); })) return std::nullopt;
    if (!found)
        services_.prompt->message(QStringLiteral("Este recibo ainda não foi gravado."), QStringLiteral("Verifique"),
                                  PromptIcon::Warning);
    return found;
}

// No value means a failure already told; an empty name is still a value, and the printing goes on
// with it.
std::optional<QString> ReceiptPrintWindow::gymName() const
{
    QString name;
    if (!runShowingDataErrors(*services_.prompt, [&] { name = gymNameForPrintout(services_); })) return std::nullopt;
    return name;
}

void ReceiptPrintWindow::printA4()
{
    const Receipt shown = tab().value_or(Receipt{});
    // Serves only as a check that the receipt is stored. The report is given the number and reads
    // the data file by itself, so unsaved changes in the tab do not reach the paper.
    if (!stored(shown)) return;
    ReportRequest request;
    request.templateName = QStringLiteral("RECIb.rpt");
    request.dataFile = QStringLiteral("RECI.MDB");
    request.filters = {{ReceiptBook::numberColumn(), ReportFilter::Op::Equal, shown.number, {}}};
    runReport(services_, request);
}

// Prints the stored receipt, with the payment form taken from the tab. The stored copy is looked
// for before the question, so nobody is asked to confirm a coupon that cannot be printed.
void ReceiptPrintWindow::printCoupon()
{
    const Receipt shown = tab().value_or(Receipt{});
    const std::optional<Receipt> receipt = stored(shown);
    if (!receipt) return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma impressão em formato cupom?"))) return;
    CouponFont font;
    font.family = QStringLiteral("ARIAL");
    font.bold = true;
    font.pointSize = 9;
    const std::optional<QString> gym = gymName();
    if (!gym) return;
    // The namespace has to be written out: inside the class the plain name means this method,
    // which takes no arguments, and the call would not compile.
    kv::printCoupon(*services_.coupons, *services_.prompt,
                    receiptCouponLines(*receipt, shown.paymentForm, *gym, services_.clock->now()), font,
                    whileAnswering(this, kPrintingCoupon));
}

}  // namespace kv::fees
