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

    // "> Ver  " of the first tab: the income is read off the window's thread
    // (tens of thousands of enrolments at a large gym) and listed once in;
    // the property kvListPending holds meanwhile.
    void showIncome();
    void showExpenses();   // "> Ver  " of the second tab
    void addExpense();     // "< Lança"
    void deleteExpense(int row);  // a double click on the expense list

    FlexGrid* incomeGrid() const { return incomeGrid_; }
    FlexGrid* expenseGrid() const { return expenseGrid_; }

private:
    Services& services_;
    FixedExpenses expenses_;
    QTabWidget* tabs_ = nullptr;
    FlexGrid* incomeGrid_ = nullptr;
    FlexGrid* expenseGrid_ = nullptr;
    QLabel* incomeTotal_ = nullptr;
    QLabel* costsTotal_ = nullptr;
    QLineEdit* expenseDescriptionBox_ = nullptr;
    MaskEdBox* expenseValueBox_ = nullptr;
    QList<FixedExpense> shown_;  // each listed expense, by row
    int incomeListing_ = 0;      // the latest income read: an earlier one that ends later is dropped
};

}  // namespace kv::cashbook
