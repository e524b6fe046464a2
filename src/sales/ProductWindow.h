#pragma once
#include "services/Services.h"
#include "sales/ProductStore.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::sales {

// PRODU, "Produtos - Cadastro - Estoque": one product at a time in the
// fields, the list of every product with its stock value, the totals, the
// product groups, the group view and the stock printout.
class ProductRegister : public QWidget {
    Q_OBJECT
public:
    explicit ProductRegister(Services& services, QWidget* parent = nullptr);

    // A new product under the next code; the list and totals rebuilt.
    void clearForm();
    void save();
    void remove();
    void openMovements();
    // The stock printout: every product, or the group in the group box.
    void printStock();
    // The products of the group in the group box, with their stock value.
    void showGroup();
    // A click on "+": the product with the barcode in the barcode box.
    void lookUpBarcode();
    // Leaving the description box: the product with that description.
    void lookUpDescription();

    QWidget* field(const QString& column) const;
    QString code() const;
    FlexGrid* list() const { return grid_; }
    QString totalCount() const;
    QString totalValue() const;

private:
    void buildFields(QWidget* page);
    void fillList();
    void showNextCode();
    void showToday();
    // Offers the product a look-up finds (find answers the products found,
    // given the code on screen); `several` names them when there are more.
    void offerProduct(const std::function<Namesakes(const QString& shown)>& find, const QString& several);
    void showCodeOf(const QString& code);
    // The code of the stored product on screen; empty for a new one.
    QString shownCode() const;
    void showProduct(const Loaded<Product>& product);
    // Every box but the code's shows the product's fields.
    void showFields(const Product& product);
    void takeRow(int row);
    Product fieldsProduct() const;

    Services& services_;
    ProductStore store_;
    // The boxes by their control names, for the tests' field().
    QMap<QString, QWidget*> fields_;
    QLabel* code_ = nullptr;
    // The stored product the window shows, as read; none while it shows a
    // product of its own making, whose code is only proposed.
    LoadedRow loaded_;
    QComboBox* description_ = nullptr;
    QLineEdit* barcode_ = nullptr;
    MaskEdBox* date_ = nullptr;
    QLineEdit* ml_ = nullptr;
    QComboBox* supplier_ = nullptr;
    QComboBox* group_ = nullptr;
    QLineEdit* groupNote_ = nullptr;
    QComboBox* status_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    MaskEdBox* price_ = nullptr;
    MaskEdBox* secondPrice_ = nullptr;
    QLineEdit* stock_ = nullptr;
    MaskEdBox* discount_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLineEdit* hidden_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* value_ = nullptr;
};

}  // namespace kv::sales
