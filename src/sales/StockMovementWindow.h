#pragma once
#include "services/Services.h"
#include "sales/ProductStore.h"
#include "sales/StockMovements.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::sales {

// MOVI, "Movimento de Estoque": numbered entries and exits of goods, each
// with its item lines, that raise or lower the stock of the products; the
// registered movements are listed, reloaded and deleted.
class StockMovementWindow : public QWidget {
    Q_OBJECT
public:
    explicit StockMovementWindow(Services& services, QWidget* parent = nullptr);

    void save();
    void startNew();
    void remove();
    // "< LANÇA": the entry row becomes a line.
    void addLine();
    void removeLine(int row);
    // The registered movement of a row of the registered list, on screen.
    void reload(int row);
    // Leaving the product box: code, stock and proposed cost of the product.
    void lookUpProduct();

    QWidget* field(const QString& name) const;
    QString number() const;
    FlexGrid* lines() const { return lines_; }
    FlexGrid* registeredList() const { return registered_; }

private:
    void buildFields(QWidget* page);
    void fillRegistered();
    void showNextNumber();
    // The movement stored under the number, on screen; a number no movement
    // holds any more shows no lines, and what is typed then makes a new one.
    void showMovement(const QString& number);
    void resetHeader();
    void clearLines();
    // A line on the line grid, and among the lines the save stores.
    void showLine(const StockMovementLine& line);
    void showToday();
    void leaveOperation();
    void leaveDate();
    void leaveCost();

    Services& services_;
    MovementStore store_;
    ProductStore products_;
    QComboBox* operation_ = nullptr;
    MaskEdBox* date_ = nullptr;
    QLabel* number_ = nullptr;
    // The stored movement the window shows, as read; none while it shows a
    // movement of its own making, whose number is only proposed.
    LoadedRow loaded_;
    QLineEdit* document_ = nullptr;
    QComboBox* supplier_ = nullptr;
    MaskEdBox* total_ = nullptr;
    QComboBox* product_ = nullptr;
    QLabel* stock_ = nullptr;
    QLabel* code_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    MaskEdBox* cost_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QPushButton* launch_ = nullptr;
    FlexGrid* lines_ = nullptr;
    // The lines the grid shows, as the save stores them.
    QList<StockMovementLine> movementLines_;
    FlexGrid* registered_ = nullptr;
    // The movements the registered list shows, row by row.
    QList<MovementEntry> registeredEntries_;
};

}  // namespace kv::sales
