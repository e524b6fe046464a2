#pragma once
#include "payables/PayablesLedger.h"
#include "data/Database.h"
#include "services/Services.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kv {
class MaskEdBox;
}

namespace kv::payables {

// Pagar, "Contas a Pagar": one bill at a time, with save, new, repeat of
// the newest bill a month later, delete, search, browsing in code order and
// the cost-centre list.
class PayablesWindow : public QWidget {
    Q_OBJECT
public:
    explicit PayablesWindow(Services& services, QWidget* parent = nullptr);

    // Loads the bill whose code the hidden CD holds (BUSCA). No bill under
    // it: the window keeps the bill it showed, and CD that bill's code.
    void loadBillOfCode();
    // Shows a bill another window read (a pick on the search list), as
    // BUSCA shows one.
    void showPicked(const Loaded<Bill>& bill);
    // Clears the window for a new bill.
    void clearForm();

    void save();
    // The bill with the highest code again, due thirty days later and
    // unpaid, as a new bill still to be saved (relanca).
    void repeatNewestBill();
    void remove();
    void browse(Browse step);

    // The text of a box by its control name ("dd/mm/yyyy" for a date box).
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    QWidget* field(const QString& name) const { return fields_.value(name); }

private:
    void buildControls();
    void fillLists();
    void dateRule(MaskEdBox* box);
    void documentLeft();
    Bill billFromFields() const;
    // MostraConta: the bill shown, with its code.
    void showLoadedBill(const Loaded<Bill>& loaded);
    void showBill(const Bill& bill);

    Services& services_;
    PayablesLedger ledger_;
    QMap<QString, QWidget*> fields_;
    // The caption over each box, by its column, for the messages about what was typed.
    FieldCaptions captions_;
    MaskEdBox* issued_ = nullptr;
    MaskEdBox* due_ = nullptr;
    QLineEdit* document_ = nullptr;
    QComboBox* supplier_ = nullptr;
    QComboBox* delivered_ = nullptr;
    QComboBox* description_ = nullptr;
    QComboBox* costCentre_ = nullptr;
    QComboBox* paymentForm_ = nullptr;
    QLineEdit* codeBox_ = nullptr;
    MaskEdBox* amount_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    MaskEdBox* paidOn_ = nullptr;
    MaskEdBox* discount_ = nullptr;
    MaskEdBox* surcharge_ = nullptr;
    MaskEdBox* paid_ = nullptr;
    QLineEdit* bank_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* carried_ = nullptr;
    QLineEdit* carriedToo_ = nullptr;
    // The stored bill the window shows, every column as it was read; none
    // for a new bill.
    LoadedRow loaded_;
};

}  // namespace kv::payables
