#pragma once
#include "services/Services.h"
#include "sales/ProductStore.h"
#include "sales/Sales.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::sales {

// Venda, "Venda Produtos": the counter sale. Item lines by description or
// barcode, the totals with discount and change, and the save that numbers
// the sale, lowers the stock and credits the cash book for a counter sale.
class SaleWindow : public QWidget {
    Q_OBJECT
public:
    explicit SaleWindow(Services& services, QWidget* parent = nullptr);

    // F1-Grava (while saving is enabled), F2-Novo.
    void save();
    void startNew();
    // Leaving the description: the line of the entry row.
    void addLine();
    // Leaving the barcode: the description of its product.
    void lookUpBarcode();
    void removeLine(int row);
    // "Lançar parcelas".
    void openInstalments();
    // "Imprime": the receipt of the sale shown.
    void print();
    // "02- Pesquisa": the sales of the period, and one of them reopened.
    void search();
    void reopen(int row);
    // The calendar of a period box.
    void pickDate(MaskEdBox* field);

    QWidget* field(const QString& name) const;
    QString text(const QString& name) const;
    QString number() const;
    bool savingEnabled() const;
    FlexGrid* lines() const { return lines_; }
    FlexGrid* found() const { return found_; }
    QTabWidget* tabs() const { return tabs_; }
    // The lines of the sale shown, as the grid shows them.
    const QList<SaleLine>& saleLines() const { return saleLines_; }

private:
    void buildSalePage(QWidget* page);
    void buildSearchPage(QWidget* page);
    void showTotals();
    void showTotals(const SaleTotals& totals);
    void showLines(const QList<SaleLine>& lines);
    void fitAmounts();
    void setLocked(bool locked);
    void setSavingEnabled(bool enabled);
    // The sales of the period into the search list.
    void listSales(const QDate& from, const QDate& to);

    Services& services_;
    SaleStore store_;
    ProductStore products_;
    QTabWidget* tabs_ = nullptr;
    QLabel* number_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QAction* saveEntry_ = nullptr;
    MaskEdBox* quantity_ = nullptr;
    QLineEdit* barcode_ = nullptr;
    QComboBox* description_ = nullptr;
    FlexGrid* lines_ = nullptr;
    QComboBox* paymentForm_ = nullptr;
    QLabel* subtotal_ = nullptr;
    MaskEdBox* discount_ = nullptr;
    QLabel* total_ = nullptr;
    MaskEdBox* paid_ = nullptr;
    QLabel* change_ = nullptr;
    QComboBox* member_ = nullptr;
    QPushButton* instalments_ = nullptr;
    MaskEdBox* from_ = nullptr;
    MaskEdBox* to_ = nullptr;
    FlexGrid* found_ = nullptr;
    QLabel* foundTotal_ = nullptr;
    // Each row of the search list as it shows its sale, and the period listed.
    QList<SaleOfPeriod> foundSales_;
    QDate foundFrom_;
    QDate foundTo_;
    // What the grid and the total labels show: the save, the receipt and
    // the instalments read these, never the text shown.
    QList<SaleLine> saleLines_;
    SaleTotals shown_;
    // The rows of the sale shown (saved or reopened) as stored then; none
    // while a sale is entered. The instalments charge only that sale.
    LoadedRow saleRows_;
    bool locked_ = false;
    QString lockedMember_;
};

}  // namespace kv::sales
