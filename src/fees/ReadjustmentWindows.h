#pragma once
#include "platform/Services.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace kv::fees {

// REAJUSTE, "Reajuste": a new monthly value for every enrolment of a modality.
class ReadjustmentWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReadjustmentWindow(Services& services, QWidget* parent = nullptr);

    void readjust();  // ">REAJUSTAR"

private:
    Services& services_;
    QComboBox* P1_ = nullptr;
    QLineEdit* P5_ = nullptr;
};

// TODO, "Consulta todos os lançamentos": every ledger entry in an editable
// grid filtered by name, the raise by a percentage and the deletion of all.
class LedgerBrowserWindow : public QWidget {
    Q_OBJECT
public:
    explicit LedgerBrowserWindow(Services& services, QWidget* parent = nullptr);

    void applyRaise();  // "< Aplicar"
    void deleteAll();   // "< Apagar todos"
    void deleteCurrent();

    QTableWidget* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every entry in stored order, or those of the name typed.
    void load(bool filtered);
    void cellEdited(QTableWidgetItem* item);
    // Writes the edits of a row that is being left.
    void writeRow(int row);

    Services& services_;
    QLineEdit* nome_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* A5_ = nullptr;
    QList<qint64> controles_;
    QStringList columns_;
    QHash<int, QHash<int, QString>> edited_;  // row → column → text
    QHash<int, QHash<int, QString>> stored_;  // what the cells held when read
    bool loading_ = false;
};

}  // namespace kv::fees
