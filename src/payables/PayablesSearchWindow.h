#pragma once
#include "payables/PayablesLedger.h"
#include "services/Services.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::payables {

// pagbus, "Pesquisa - Pagar": bills by state, alone or within a period,
// with their total; the settlement of one bill with an optional debit of
// the cash book; a double click hands the bill to the register.
class PayablesSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit PayablesSearchWindow(Services& services, QWidget* parent = nullptr);

    void searchByState();    // a1 left
    void searchByPeriod();   // D2 left
    void lookUp();           // CD left
    void settle();           // "< BAIXAR"
    void pick(int row);      // a double click on the list

    FlexGrid* grid() const { return grid_; }

private:
    void show(const QList<Bill>& bills);
    void showTotal(const Money& total);
    void dateRule(MaskEdBox* box);
    void clearSettlement();
    // Shows the bill to settle in the box (none: the box's labels empty).
    void showToSettle(const std::optional<Loaded<Bill>>& bill);
    BillState state() const;
    // Runs a search and keeps it, so that a settlement can show its effect.
    void run(std::function<void()> search);

    // The last search the list shows (every bill when the window opened).
    std::function<void()> lastSearch_;
    // The bills of the list's rows, in order, as they were read: a pick
    // opens a bill only while it is stored as listed.
    QList<Bill> listed_;
    // The bill the settlement box shows, as it was read: the settlement
    // pays it only while it is stored as shown.
    std::optional<Loaded<Bill>> toSettle_;

    Services& services_;
    PayablesLedger ledger_;
    QComboBox* stateBox_ = nullptr;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLineEdit* billCode_ = nullptr;
    QLabel* billPayee_ = nullptr;
    QLabel* billDocument_ = nullptr;
    QLabel* billAmount_ = nullptr;
    QLabel* billDue_ = nullptr;
    MaskEdBox* paidOn_ = nullptr;
    MaskEdBox* paidAmount_ = nullptr;
};

// PAGIMPE, "Contas a Pagar -> Relatórios": the three payables reports for
// a period of due dates, to the preview or the printer.
class PayablesReportsWindow : public QWidget {
    Q_OBJECT
public:
    explicit PayablesReportsWindow(Services& services, QWidget* parent = nullptr);

    void print();        // "> &IMPRIMIR"
    void setUpPrinter();  // "> &SELECIONAR"

private:
    void dateRule(MaskEdBox* box);

    Services& services_;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
};

}  // namespace kv::payables
