#pragma once
#include "cashbook/CashDesk.h"
#include "services/Services.h"
#include "widgets/LazyRows.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::cashbook {

// CAIXA, "Caixa": the day's cash book with its totals, manual entries, the
// deletion of an entry and of a counter sale, the view of a chosen day or
// of every entry, and the till's opening and closing.
class CashBookWindow : public QWidget {
    Q_OBJECT
public:
    explicit CashBookWindow(Services& services, QWidget* parent = nullptr);

    // The day view: today's entries and totals (the till dialogs call it).
    void loadEntries();

    void save();
    void remove();
    void showChosenDay();   // ">POR DATA"
    void showAll();         // "> VER TODOS"
    void deleteCounterSale();  // "OK" under "APAGA VENDA RÁPIDA:"
    void selectRow(int row);   // a double click on the list
    void openTill();
    void closeTill();

    FlexGrid* grid() const { return grid_; }
    // The balance as "SALDO DO CAIXA:" shows it.
    QString balanceShown() const;

private:
    void buildControls();
    void fillLists();
    void show(const QList<ListedEntry>& entries);
    void clearView();
    // The same, the list's rows left in place for the next to replace.
    void leaveView();
    void showTotals(const CashTotals& totals);
    void openingState();
    // The view on screen read again (a day's or every entry), after a write
    // made elsewhere changed what it lists.
    void showAgain();
    void dateRule();
    // The amount aside: it is read inside the save's guard, which tells a refusal.
    CashEntry entryFromFields() const;

    Services& services_;
    CashBook book_;
    // The view on screen: sums worked out aside for an earlier one are dropped.
    int view_ = 0;
    // The day listed, or nothing when every entry is.
    std::optional<QDate> shownDay_;
    // The entries as the list shows them, by their place below the header
    // (those of every entry as their pages are read), and the one a double
    // click chose (or a save stored), which the delete takes only as shown.
    ShownRecords<ListedEntry> shownRows_;
    std::optional<ListedEntry> chosen_;
    QComboBox* kindBox_ = nullptr;
    QLineEdit* documentBox_ = nullptr;
    QComboBox* formBox_ = nullptr;
    MaskEdBox* amountBox_ = nullptr;
    QComboBox* descriptionBox_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLineEdit* entryCode_ = nullptr;
    MaskEdBox* dayBox_ = nullptr;
    QLineEdit* saleNumber_ = nullptr;
    QLabel* debitsLabel_ = nullptr;
    QLabel* creditsLabel_ = nullptr;
    QLabel* balanceLabel_ = nullptr;
    FlexGrid* grid_ = nullptr;
    int amountWidth_ = 0;  // the amount column's width before any fitting
};

// ABRECX "Abre Caixa" and FECHACX "Fecha Caixa": one entry of the till's
// opening or closing, then the cash-book window's day view again.
class TillDialog : public QWidget {
    Q_OBJECT
public:
    TillDialog(Services& services, Till till, QWidget* parent = nullptr);

    MaskEdBox* amountBox() const { return amount_; }
    // "01- CONFIRMA": adds the entry; a failure is shown and the dialog stays.
    void confirm();

private:
    Services& services_;
    Till till_;
    MaskEdBox* amount_ = nullptr;
    QLineEdit* entryCode_ = nullptr;
};

}  // namespace kv::cashbook
