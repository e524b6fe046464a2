#pragma once
#include "cashbook/FinancialStatement.h"
#include "services/Services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::cashbook {

// demo, "Demonstrativo": the monthly income expected from the enrolments
// of active members, and the fixed monthly expenses.
class StatementWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatementWindow(Services& services, QWidget* parent = nullptr);

    void showIncome();     // "> Ver  " of the first tab
    void showExpenses();   // "> Ver  " of the second tab
    void addExpense();     // "< Lança"
    void deleteExpense(int row);  // a double click on the expense list

    FlexGrid* incomeGrid() const { return grid1_; }
    FlexGrid* expenseGrid() const { return grid2_; }

private:
    Services& services_;
    FixedExpenses expenses_;
    QTabWidget* tabs_ = nullptr;
    FlexGrid* grid1_ = nullptr;
    FlexGrid* grid2_ = nullptr;
    QLabel* incomeTotal_ = nullptr;
    QLabel* costsTotal_ = nullptr;
    QLineEdit* dd2_ = nullptr;
    MaskEdBox* dd3_ = nullptr;
    QList<qint64> shownIds_;  // the key of each listed expense, by row
};

}  // namespace kv::cashbook
