#pragma once
#include "data/LoadedRow.h"
#include "services/Services.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;

namespace kv {
class LazyRows;
}

namespace kv::fees {

// REAJUSTE, "Reajuste": a new monthly value for every enrolment of a modality.
class ReadjustmentWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReadjustmentWindow(Services& services, QWidget* parent = nullptr);

    void readjust();  // ">REAJUSTAR"

private:
    Services& services_;
    QComboBox* modalityBox_ = nullptr;
    QLineEdit* newValueBox_ = nullptr;
};

// TODO, "Consulta todos os lançamentos": every ledger entry in an editable
// grid filtered by name, the raise by a percentage and the deletion of all.
// The entries are read as the grid is scrolled to; the name typed filters
// once typing pauses.
class LedgerBrowserWindow : public QWidget {
    Q_OBJECT
public:
    // How long typing in the name box pauses before the list follows it.
    static constexpr int kTypingPauseMs = 120;

    explicit LedgerBrowserWindow(Services& services, QWidget* parent = nullptr);

    void applyRaise();  // "< Aplicar"
    void deleteAll();   // "< Apagar todos"
    void deleteCurrent();

    QTableView* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every entry in stored order, or those of the name typed.
    void load(bool filtered);
    void cellEdited(int row, int col, const QString& before);
    // Writes the edits of a row that is being left.
    void writeRow(int row);
    int currentRow() const;
    // The row as the browser listed it (an edited cell as it was read).
    LoadedRow listedRow(int row) const;
    void showRowAsStored(int row, qint64 controlNumber);

    Services& services_;
    QLineEdit* memberName_ = nullptr;
    QTableView* grid_ = nullptr;
    LazyRows* rows_ = nullptr;
    QTimer* typingPause_ = nullptr;
    QLineEdit* raisePercentBox_ = nullptr;
    QStringList columns_;
    QHash<int, QHash<int, QString>> edited_;  // row → column → text
    QHash<int, QHash<int, QString>> stored_;  // what the edited cells held when read
    bool loading_ = false;
    // The listing on screen: a count worked out for an earlier one is dropped.
    int listing_ = 0;
};

}  // namespace kv::fees
