#pragma once
#include "common/ReceivablesLedger.h"
#include "fees/Receipts.h"
#include "services/Services.h"

#include <QList>
#include <QWidget>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTabWidget;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::fees {

// RECIBO, "Recibo": takes a payment with a numbered receipt (the payer's open
// entries, the pick of one, the enrolment's value, the surcharge, the save),
// shows a stored receipt by its number, and searches and deletes receipts.
class ReceiptWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptWindow(Services& services, QWidget* parent = nullptr);

    void save();              // "Grava"
    void newReceipt();        // "Novo   "
    void print();             // "Imprime   "
    void searchOpenFees();    // "< Busca parcelas"
    void pick(int row);       // a double click on an open entry
    void lookUpEnrolment();   // leaving R4
    void applySurcharge();    // leaving RR8
    void lookUpReceipt();     // leaving tt after typing into it
    void searchReceipts();    // the search button of the second tab
    void deleteReceipt(int row);  // a double click on a found receipt

    // The receipt as the tab shows it.
    Receipt current() const;

private:
    QWidget* buildReceiptTab();
    QWidget* buildSearchTab();
    void buildMenus();
    void load();
    void show(const Receipt& r);
    // The boxes that hold a text of the receipt as it is.
    QList<std::pair<QWidget*, QString Receipt::*>> textFields() const;
    void dateRule(MaskEdBox* box);

    Services& services_;
    QMenuBar* menuBar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* payerBox_ = nullptr;
    MaskEdBox* identityDocumentBox_ = nullptr;
    QLineEdit* memberNumber_ = nullptr;
    QComboBox* modalityBox_ = nullptr;
    QLineEdit* classGroupBox_ = nullptr;
    QLineEdit* dueDayBox_ = nullptr;
    QComboBox* refersToBox_ = nullptr;
    MaskEdBox* receivedOnBox_ = nullptr;
    QComboBox* referenceMonthBox_ = nullptr;
    QComboBox* paymentFormBox_ = nullptr;
    QComboBox* receivedByBox_ = nullptr;
    QLineEdit* bankAndChequeBox_ = nullptr;
    MaskEdBox* amountDue_ = nullptr;
    MaskEdBox* surcharge_ = nullptr;
    MaskEdBox* receivedAmountBox_ = nullptr;
    FlexGrid* openEntriesGrid_ = nullptr;
    // The payer's open entries, one for each row of openEntriesGrid_: a pick takes the entry, not its cells' text.
    QList<ReceivablesLedger::Entry> openEntries_;
    QLabel* teacher_ = nullptr;
    QLineEdit* receiptNumber_ = nullptr;
    QLabel* pickedEntryLabel_ = nullptr;
    QLineEdit* hiddenPasswordBox_ = nullptr;
    QLineEdit* hiddenTeacherBox_ = nullptr;
    QLineEdit* gymBoxes_[5] = {};
    MaskEdBox* searchFromBox_ = nullptr;
    MaskEdBox* searchToBox_ = nullptr;
    FlexGrid* receiptsGrid_ = nullptr;
    bool saved_ = false;    // the tab shows the receipt its own save stored
    // The search on screen: a count worked out for an earlier one is dropped.
    int search_ = 0;
};

// impereci, "Impressão de recibo": the stored receipt on A4 through the
// report template, or as a coupon on the receipt printer.
class ReceiptPrintWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptPrintWindow(Services& services, QWidget* parent = nullptr);

    void printA4();
    void printCoupon();

private:
    // The receipt tab of the open receipt window; nothing when none is open.
    std::optional<Receipt> tab() const;
    // The stored receipt of the tab's number, or the message and nothing.
    std::optional<Receipt> stored(const Receipt& tab) const;
    std::optional<QString> gymName() const;

    Services& services_;
};

}  // namespace kv::fees
