/*
 * Splits an amount into dated instalment lines and hands them over for posting, for a sale or a
 * receipt as the dialog's kind says. The opener first sets the total with setSale or setReceipt;
 * leaving the count box then proposes a value, and leaving the days box a due date. addLine checks
 * both and appends the line to instalments_ and to the grid, which must stay in step, since
 * removeLine finds the entry by its grid row. confirmInstalments passes on instalments_, not the
 * grid, and closes the dialog unless a data error stopped the posting.
 */
#include "sales/InstalmentDialogs.h"

#include "base/Dates.h"
#include "common/PickListFile.h"
#include "base/Twips.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "sales/SalesWindowParts.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace kv::sales {

namespace {

QLabel* shownValue(QWidget* parent, const char* name, Qt::Alignment alignment)
{
    QLabel* l = valueLabel(parent, QString::fromLatin1(name), Qt::black);
    l->setAlignment(alignment | Qt::AlignVCenter);
    // A widget fills its background with the palette's window colour only when this is on, so the
    // white needs both settings.
    l->setAutoFillBackground(true);
    QPalette white = l->palette();
    white.setColor(QPalette::Window, Qt::white);
    l->setPalette(white);
    return l;
}

QPushButton* wideButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// maxLength also bounds the figure: 2 characters allow up to 99 instalments, 3 up to 999 days. The
// "00" and "000" that the focus handlers write just fill the boxes.
QLineEdit* digitsBox(QWidget* parent, const char* name, int maxLength)
{
    QLineEdit* box = textBox(parent, QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    decimalKeysOnly(box);
    setShows(box, Widest::Figure);  // a count of instalments or days
    return box;
}

}  // namespace

// Both kinds share the total, count, value, destination, days and due boxes and the grid. date_,
// client_, plan_ and document_ are built only for a receipt and member_ only for a sale; they stay
// null otherwise, so code that uses them has to branch on kind_ first. The object names set here
// are the ones field() and text() search for.
InstalmentDialog::InstalmentDialog(Services& services, Kind kind, QWidget* parent)
    : QWidget(parent), services_(services), kind_(kind)
{
    const bool sale = kind == Kind::Sale;
    setObjectName(sale ? QStringLiteral("vendaparcela") : QStringLiteral("CDNF"));
    setWindowTitle(sale ? QStringLiteral("Parcelamento de Vendas") : QStringLiteral("Movimentação-Recebimento"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(sale ? QSize(tw(7290), tw(5550)) : QSize(tw(5625), tw(5850)));

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(1);
    int row = 0;
    // row is captured by reference, so each call places at the current row. A captioned field
    // takes two grid rows, hence the steps of 2 and the launch button at row + 1.
    auto place = [&](int col, int span, const QString& text, QWidget* field) {
        placeCaptioned(grid, row, col, span, text, field);
    };
    if (sale) {
        total_ = shownValue(this, "D1", Qt::AlignRight);
        member_ = shownValue(this, "D2", Qt::AlignLeft);
        place(0, 2, QStringLiteral("TOTAL:"), total_);
        place(2, 4, QStringLiteral("CLIENTE:"), member_);
    } else {
        date_ = dateBox(this, QStringLiteral("C1"));
        place(0, 2, QStringLiteral("DATA:"), date_);
        row += 2;
        client_ = textBox(this, QStringLiteral("C2"));
        total_ = shownValue(this, "C3", Qt::AlignRight);
        place(0, 4, QStringLiteral("CLIENTE:"), client_);
        place(4, 2, QStringLiteral("TOTAL:"), total_);
    }
    row += 2;

    count_ = digitsBox(this, "C4", 2);
    value_ = amountBox(this, QStringLiteral("C5"));
    destination_ = new QComboBox(this);
    destination_->setObjectName(QStringLiteral("C6"));
    // The posting compares a line's destination with these same two constants, and the box is not
    // editable, so the user cannot enter another text. kToCash has to stay first: index 0 is
    // chosen at the start and again whenever the box gains focus.
    destination_->addItems({kToCash, kToAccounts});
    days_ = digitsBox(this, "C8", 3);
    due_ = dateBox(this, QStringLiteral("C7"));
    due_->setMaxLength(10);
    due_->setMinimumWidth(tw(1200));
    launch_ = new QPushButton(QStringLiteral("< LANÇA"), this);
    launch_->setObjectName(QStringLiteral("Command3"));
    paintInFocusColour(launch_);
    place(0, 1, QStringLiteral("NR.PARC."), count_);
    place(1, 1, sale ? QStringLiteral("VLR. PARCELA:") : QStringLiteral("VLR. PARC.:"), value_);
    place(2, 1, QStringLiteral("LANÇAR EM:"), destination_);
    place(3, 1, QStringLiteral("NR.DIAS"), days_);
    place(4, 1, QStringLiteral("VENC.:"), due_);
    if (sale) grid->addWidget(launch_, row + 1, 5);
    row += 2;
    if (!sale) {
        plan_ = new QComboBox(this);
        plan_->setObjectName(QStringLiteral("D8"));
        plan_->setEditable(true);
        document_ = textBox(this, QStringLiteral("ND"));
        document_->setMaxLength(3);
        place(0, 3, QStringLiteral("PLANO DE CONTAS:"), plan_);
        place(3, 1, QStringLiteral("NR.DOC."), document_);
        grid->addWidget(launch_, row + 1, 4, 1, 2);
        row += 2;
    }

    lines_ = new FlexGrid(this);
    lines_->setObjectName(QStringLiteral("Grid1"));
    lines_->setHeader({QStringLiteral("Venc."), QStringLiteral("Valor"), QStringLiteral("Lançar")});
    lines_->setColWidth(1, sale ? 1500 : 1200);
    lines_->setColWidth(2, sale ? 1500 : 2500);
    lines_->setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    setColumnShows(lines_, 1, Widest::Amount);
    if (sale) lines_->setMinRowHeight(500);
    grid->addWidget(lines_, row, 0, 1, 6);
    grid->setRowStretch(row, 1);
    ++row;
    QPushButton* confirm = wideButton(this, "Command1", sale ? QStringLiteral(" CONFIRMA") : QStringLiteral("F1 - CONFIRMA"));
    QPushButton* close = wideButton(this, "Command2", sale ? QStringLiteral(" FECHA") : QStringLiteral("F2 - FECHA"));
    grid->addWidget(confirm, row, 0, 1, 3);
    grid->addWidget(close, row, 3, 1, 3);

    // Without this list the focus would follow the order of creation, which in a receipt begins
    // with the date and client boxes; here they come after the launch button.
    QList<QWidget*> order{count_, value_, destination_, days_, due_};
    if (sale)
        order << launch_ << lines_ << confirm << close;
    else
        order << plan_ << document_ << launch_ << client_ << date_ << lines_ << close << confirm;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    prepareWindow(this);
    if (!sale) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
        connect(f1, &QShortcut::activated, this, &InstalmentDialog::confirmInstalments);
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        connect(f2, &QShortcut::activated, this, &QWidget::close);
        // A data error here leaves the plan list without its entries, but the dialog still opens
        // and a plan can be typed. Adding items to an empty combo box selects the first one, so
        // index and text are cleared afterwards and no plan is chosen unasked.
        runShowingDataErrors(*services_.prompt, [this] {
            plan_->addItems(productGroupPlans(services_.data));
        });
        plan_->setCurrentIndex(-1);
        plan_->setEditText(QString());
    }

    value_->setValue(QStringLiteral("0,00"));
    destination_->setCurrentIndex(0);
    lines_->clearRows();
    instalments_.clear();
    // Only a receipt starts the count over on focus. A sale keeps its figure, so coming back after
    // a line and leaving again proposes the same value.
    onFocusGained(count_, [this] {
        if (kind_ == Kind::Receipt) count_->setText(QStringLiteral("00"));
    });
    onFocusLost(count_, [this] { leaveCount(); });
    onFocusGained(destination_, [this] { destination_->setCurrentIndex(0); });
    // The days start over on each visit: passing through without typing leaves 000, and leaveDays
    // then replaces the due date with its default.
    onFocusGained(days_, [this] { days_->setText(QStringLiteral("000")); });
    onFocusLost(days_, [this] { leaveDays(); });
    onFocusLost(due_, [this] {
        if (!dates::parse(due_->value())) due_->setValue(QString());
    });
    connect(launch_, &QPushButton::clicked, this, &InstalmentDialog::addLine);
    connect(lines_, &FlexGrid::rowDoubleClicked, this, &InstalmentDialog::removeLine);
    connect(confirm, &QPushButton::clicked, this, &InstalmentDialog::confirmInstalments);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    count_->setFocus();
}

void InstalmentDialog::showEvent(QShowEvent* event)
{
    // Runs on each show, so a receipt dialog that was moved returns to its place when it is shown
    // again.
    QWidget::showEvent(event);
    // The receipt dialog stands where it was designed, not centred.
    if (kind_ == Kind::Receipt) move(tw(11625), tw(3270));
}

// Has to come before the count box is left, because leaveCount divides totalAmount_. The sale's
// row is kept only for the posting, which checks it against the stored sale.
void InstalmentDialog::setSale(const Money& total, const QString& member, const QString& saleNumber, const LoadedRow& sale)
{
    totalAmount_ = total;
    total_->setText(total.format());
    member_->setText(member);
    saleNumber_ = saleNumber;
    sale_ = sale;
}

// The total is shown exactly as given but calculated from its parsed amount. Text that is no
// amount counts as zero, and so do the values proposed from it.
void InstalmentDialog::setReceipt(const QString& date, const QString& client, const QString& total)
{
    setTextOf(date_, date);
    client_->setText(client);
    totalAmount_ = Money::parseOrZero(total);
    total_->setText(total);
}

// Gives null for a box this kind does not build, such as D8 in a sale.
QWidget* InstalmentDialog::field(const QString& name) const
{
    return findChild<QWidget*>(name);
}

QString InstalmentDialog::text(const QString& name) const
{
    QWidget* f = field(name);
    if (auto* l = qobject_cast<QLabel*>(f)) return l->text();
    if (auto* box = qobject_cast<QComboBox*>(f)) return box->currentText();
    return textOf(f);
}

// With a total of 100,00 a count of 4 proposes 25, and a count of 3 proposes 33,3333333333333. A
// count of zero proposes the whole total in a receipt but 0 in a sale, which addLine refuses until
// a value is typed. The count only shapes this proposal: it neither creates lines nor limits how
// many can be added.
void InstalmentDialog::leaveCount()
{
    count_->setText(countText(count_->text()));
    const int count = count_->text().toInt();
    if (count != 0)
        value_->setValue(proposedValue(totalAmount_, count));
    else
        value_->setValue(kind_ == Kind::Sale ? QStringLiteral("0") : plainAmount(totalAmount_));
}

// Counts from today, also in a receipt: 30 days on 10 March give 9 April. Only zero days bring in
// the receipt's own date, where a sale takes today.
void InstalmentDialog::leaveDays()
{
    days_->setText(daysText(days_->text()));
    const int days = days_->text().toInt();
    if (days != 0)
        setTextOf(due_, dates::show(services_.today().addDays(days)));
    else if (kind_ == Kind::Sale)
        setTextOf(due_, dates::show(services_.today()));
    else
        due_->setValue(date_->value());
}

void InstalmentDialog::addLine()
{
    // An open receivable without a date or of nothing would trouble the
    // receipts and the blocking of members.
    const std::optional<QDate> due = dates::parse(textOf(due_));
    if (!due) {
        services_.prompt->message(QStringLiteral("Digite o vencimento."));
        due_->setFocus();
        return;
    }
    const Money value = Money::parseOrZero(value_->value());
    if (value.isZero()) {
        services_.prompt->message(QStringLiteral("Digite o valor da parcela."));
        value_->setFocus();
        return;
    }
    const InstalmentLine line{*due, value, destination_->currentText()};
    // List and grid grow together, so entry 0 of instalments_ is the grid's first data row.
    instalments_.append(line);
    lines_->addItems({{dates::show(line.due), line.value.format(), line.destination}});
    if (kind_ == Kind::Sale) {
        stripeRows(lines_);
        count_->setFocus();
    } else {
        // A receipt goes on at the value box, not the count: focus there would reset the count to
        // 00, and leaving it would replace the value with the whole total.
        value_->setFocus();
    }
}

void InstalmentDialog::removeLine(int row)
{
    // Ignores the header and rows outside the grid. Fixed rows hold no instalment: with one of
    // them, grid row 3 is instalments_[2].
    if (row < lines_->fixedRows() || row >= lines_->rows()) return;
    instalments_.removeAt(row - lines_->fixedRows());
    // The grid still holds the row being removed, so 1 means it is the last; the grid is then
    // cleared to the state the constructor gave it.
    if (lines_->dataRows() == 1)
        lines_->clearRows();
    else
        lines_->removeItem(row);
}

void InstalmentDialog::confirmInstalments()
{
    const QList<InstalmentLine>& lines = instalments_;
    // Starts as Saved because the receipt's posting reports no outcome.
    SaveOutcome outcome = SaveOutcome::Saved;
    const bool ran = runShowingDataErrors(*services_.prompt, [&] {
        if (kind_ == Kind::Sale)
            outcome = postSaleInstalments(services_.data, {saleNumber_, member_->text(), lines}, services_.today(), sale_);
        else
            postReceiptInstalments(services_.data, {document_->text(), client_->text(), plan_->currentText(), lines},
                                   services_.today());
    });
    // After a data error the dialog stays open with its lines, so confirming can be tried again.
    if (!ran) return;
    // The sale shown is no longer stored as it was: nothing was posted, nor would be on a second try.
    if (outcome == SaveOutcome::DeletedElsewhere)
        services_.prompt->message(QStringLiteral("A venda %1 foi apagada em outra tela. Nenhuma parcela foi lançada.").arg(saleNumber_),
                                  Prompt::defaultCaption(), PromptIcon::Warning);
    else if (outcome == SaveOutcome::ChangedElsewhere)
        services_.prompt->message(QStringLiteral("A venda %1 foi alterada em outra tela, ou o número foi dado a outra venda. "
                                                 "Nenhuma parcela foi lançada: reabra a venda e confira-a antes de lançar as "
                                                 "parcelas.")
                                      .arg(saleNumber_),
                                  Prompt::defaultCaption(), PromptIcon::Warning);
    close();
}

QWidget* openReceiptPosting(Services& services, const QString& date, const QString& client, const QString& total)
{
    // The window is opened by name and arrives as a plain QWidget, hence the cast before the
    // hand-over. The lambda captures by reference, so it must not be kept beyond this call.
    return services.windows->open(QStringLiteral("CDNF"), OpenMode::Modal, [&](QWidget* w) {
        if (auto* dialog = qobject_cast<InstalmentDialog*>(w)) dialog->setReceipt(date, client, total);
    });
}

}  // namespace kv::sales
