/*
 * Shows the expected income and the fixed expenses on two tabs, each with a grid and a total. The
 * income tab reads aside and streams its rows in, with a listing counter deciding whether what
 * arrives still belongs on screen. The expense tab reads directly and keeps the listed records
 * beside the grid, so that a double-clicked row can be turned back into the record to delete. A
 * successful add and a confirmed deletion both read the expense list again.
 */
#include "cashbook/StatementWindow.h"

#include "base/Twips.h"
#include "data/Aside.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace kv::cashbook {

// Keeps a reference to services, which must outlive the window. Both lists start empty: nothing is
// read until a button is pressed.
StatementWindow::StatementWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), expenses_(services.data)
{
    setObjectName(QStringLiteral("demo"));
    shell::greyFixedWindow(this, QStringLiteral("Demonstrativo"), 9600, 7600);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setGeometry(twipsRect(120, 120, 9360, 6880));

    auto* income = new QWidget(tabs_);
    connect(shell::pushButton(income, QStringLiteral("Command7"), QStringLiteral("> Ver  "), twipsRect(120, 120, 1500, 435)),
            &QPushButton::clicked, this, &StatementWindow::showIncome);
    auto* back = shell::pictureButton(income, QStringLiteral("Command5"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                      twipsRect(8040, 60, 735, 615));
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    incomeGrid_ = new FlexGrid(income);
    incomeGrid_->setObjectName(QStringLiteral("Grid1"));
    incomeGrid_->setGeometry(twipsRect(120, 720, 8760, 4920));
    incomeGrid_->setHeader({QStringLiteral("ALUNO"), QStringLiteral("MODALIDADE"), QStringLiteral("VALOR")});
    incomeGrid_->setColWidth(0, 4800);
    incomeGrid_->setColWidth(1, 2400);
    incomeGrid_->setColWidth(2, 1400);
    incomeGrid_->setColAlignment(2, Qt::AlignRight);
    setColumnShows(incomeGrid_, 0, Widest::Name);
    setColumnShows(incomeGrid_, 2, Widest::Amount);
    shell::label(income, QStringLiteral("Total:"), twipsRect(5160, 5800, 1200, 360))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    incomeTotal_ = placedAt(shell::totalLabel(income, QStringLiteral("TT"), QStringLiteral("0")), twipsRect(6480, 5760, 2400, 435));
    tabs_->addTab(income, QStringLiteral("01- Previsão de receita"));

    auto* costs = new QWidget(tabs_);
    shell::label(costs, QStringLiteral("DESCRIÇÃO DA DESPESA FIXA:"), twipsRect(120, 120, 4800, 240));
    expenseDescriptionBox_ = new QLineEdit(costs);
    expenseDescriptionBox_->setObjectName(QStringLiteral("DD2"));
    expenseDescriptionBox_->setGeometry(twipsRect(120, 360, 4800, 315));
    shell::label(costs, QStringLiteral("VALOR:"), twipsRect(5040, 120, 1300, 240));
    expenseValueBox_ = placedAt(amountBox(costs, QStringLiteral("DD3"), {.rightAligned = false, .zeroWhenLeftEmpty = true}),
                                twipsRect(5040, 360, 1300, 315));
    auto* add = shell::pushButton(costs, QStringLiteral("Command1"), QStringLiteral("< Lança"), twipsRect(6480, 300, 1200, 435));
    auto* view = shell::pushButton(costs, QStringLiteral("Command2"), QStringLiteral("> Ver  "), twipsRect(7800, 300, 1200, 435));
    connect(add, &QPushButton::clicked, this, &StatementWindow::addExpense);
    connect(view, &QPushButton::clicked, this, &StatementWindow::showExpenses);
    expenseGrid_ = new FlexGrid(costs);
    expenseGrid_->setObjectName(QStringLiteral("Grid2"));
    expenseGrid_->setGeometry(twipsRect(120, 840, 8760, 4560));
    expenseGrid_->setHeader({QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")});
    expenseGrid_->setColWidth(0, 6600);
    expenseGrid_->setColWidth(1, 2000);
    expenseGrid_->setColAlignment(1, Qt::AlignRight);
    setColumnShows(expenseGrid_, 1, Widest::Amount);
    connect(expenseGrid_, &FlexGrid::rowDoubleClicked, this, &StatementWindow::deleteExpense);
    shell::label(costs, QStringLiteral("PARA EXCLUIR UM LANÇAMENTO DE UM DUPLO CLIQUE SOBRE O MESMO."), twipsRect(120, 5460, 9000, 240));
    shell::label(costs, QStringLiteral("Total:"), twipsRect(5160, 5800, 1200, 360))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    costsTotal_ = placedAt(shell::totalLabel(costs, QStringLiteral("T1"), QStringLiteral("0")), twipsRect(6480, 5760, 2400, 435));
    tabs_->addTab(costs, QStringLiteral("02- Previsão de despesas"));

    // Without focus the grids stay out of the Tab order, while mouse clicks still reach them, as
    // the double click that deletes needs.
    for (FlexGrid* g : {incomeGrid_, expenseGrid_}) {
        g->setFocusPolicy(Qt::NoFocus);
        g->clearRows();
    }
    prepareWindow(this);
    expenseValueBox_->setValue(QStringLiteral("0,00"));
    tabs_->setCurrentIndex(0);
}

void StatementWindow::showIncome()
{
    // Each press takes a new number. If press 2 comes while read 1 is running, the lines of read 1
    // are dropped, and its end neither replaces the "…" nor clears the pending property that now
    // belong to read 2.
    const int mine = ++incomeListing_;
    incomeGrid_->clearRows();
    incomeTotal_->setText(QStringLiteral("…"));
    setProperty("kvListPending", true);
    // Every active enrolment is read aside, its first lines shown at once and
    // the total once all are read.
    const DataFolder folder = services_.data;
    // Written by the read and taken by the last callback once the read is over. Shared ownership
    // keeps it alive after this method returns, and the folder is captured by copy for the same
    // reason.
    auto total = std::make_shared<QString>();
    streamAside<QStringList>(
        this,
        [folder, total](const std::function<void(QStringList)>& line) {
            // Kept apart from the sum, so that enrolments worth zero still show a formatted total
            // instead of the bare "0" of an empty list.
            bool any = false;
            const Money sum = eachExpectedIncomeLine(folder, [&](const IncomeLine& l) {
                any = true;
                line({l.member, l.modality, l.value.format()});
            });
            *total = statementTotal(sum, any);
        },
        [this, mine](QList<QStringList> lines) {
            if (mine == incomeListing_) incomeGrid_->addItems(std::move(lines));
        },
        [this, mine, total](const std::optional<DbError>& failure) {
            if (mine != incomeListing_) return;
            setProperty("kvListPending", false);
            if (failure) {
                // Lines shown before the failure would pass for a complete list, so they go too.
                incomeGrid_->clearRows();
                incomeTotal_->setText(QStringLiteral("0"));
                // Thrown again inside the wrapper, so that this failure is shown the same way as
                // one from a direct read.
                runShowingDataErrors(*services_.prompt, [&] { throw *failure; });
                return;
            }
            incomeTotal_->setText(*total);
            stripeRows(incomeGrid_);
        });
}

void StatementWindow::showExpenses()
{
    // Grid, records and total are cleared before the read, so a failed one leaves all three empty
    // together and no old row can be double-clicked.
    expenseGrid_->clearRows();
    shown_.clear();
    costsTotal_->setText(QStringLiteral("0"));
    runShowingDataErrors(*services_.prompt, [this] {
        const QList<FixedExpense> all = expenses_.all();
        QList<QStringList> rows;
        for (const FixedExpense& e : all) {
            // Row and record are appended in the same pass: deleteExpense relies on both having
            // the same position.
            rows.append({e.description, e.value.format()});
            shown_.append(e);
        }
        expenseGrid_->addItems(std::move(rows));
        costsTotal_->setText(statementTotal(totalOf(all), !all.isEmpty()));
    });
    stripeRows(expenseGrid_);
}

void StatementWindow::addExpense()
{
    if (expenseDescriptionBox_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Digite a descrição."));
        return;
    }
    const QString value = expenseValueBox_->value().trimmed().isEmpty() ? QStringLiteral("0,00") : expenseValueBox_->value();
    // A failed save returns with both boxes untouched, so the user can try again without retyping.
    if (!runShowingDataErrors(*services_.prompt, [&] { expenses_.add(expenseDescriptionBox_->text(), value); })) return;
    expenseDescriptionBox_->clear();
    expenseValueBox_->setValue(QStringLiteral("0,00"));
    expenseDescriptionBox_->setFocus();
    showExpenses();
}

void StatementWindow::deleteExpense(int row)
{
    // Grid rows count the header: with one fixed row, a double click on row 3 means shown_ at 2.
    // One on the header gives -1 and is ignored.
    const int index = row - expenseGrid_->fixedRows();
    if (index < 0 || index >= shown_.size()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    // The starting value is never taken for a result, as outcome is read only when the removal ran
    // without an error.
    SaveOutcome outcome = SaveOutcome::Saved;
    // Deleted elsewhere meanwhile: gone all the same, and the list read again shows it.
    if (runShowingDataErrors(*services_.prompt, [&] { outcome = expenses_.remove(shown_.at(index)); })) {
        if (outcome == SaveOutcome::Saved) services_.prompt->message(QStringLiteral("Lançamento excluido."));
        if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
    }
    // Runs after a refusal or an error as well, so the list again matches the file.
    showExpenses();
}

}  // namespace kv::cashbook
