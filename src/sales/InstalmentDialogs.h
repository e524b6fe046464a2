#pragma once
#include "base/Money.h"
#include "services/Services.h"
#include "sales/Instalments.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::sales {

// The dialog that splits an amount into instalment lines (due date, value,
// destination) and posts them. vendaparcela, "Parcelamento de Vendas",
// splits a sale charged to a member; CDNF, "Movimentação-Recebimento",
// posts a receipt from a client with a plan of accounts and a document.
class InstalmentDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Sale, Receipt };
    InstalmentDialog(Services& services, Kind kind, QWidget* parent = nullptr);

    // What the opener hands over: the sale's total, the member, the sale
    // number and the sale's rows as the opener showed it (the posting
    // charges nobody for a sale no longer stored so); or the receipt's date,
    // client and total as shown.
    void setSale(const Money& total, const QString& member, const QString& saleNumber, const LoadedRow& sale = {});
    void setReceipt(const QString& date, const QString& client, const QString& total);

    // "< LANÇA", a double click on a line, and the posting (closes when done).
    void addLine();
    void removeLine(int row);
    void confirmInstalments();

    QWidget* field(const QString& name) const;
    QString text(const QString& name) const;
    FlexGrid* lines() const { return lines_; }
    // The lines the grid shows.
    const QList<InstalmentLine>& instalmentLines() const { return instalments_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void leaveCount();
    void leaveDays();

    Services& services_;
    Kind kind_;
    QString saleNumber_;
    LoadedRow sale_;
    Money totalAmount_;  // what the total label shows
    QLabel* total_ = nullptr;         // D1 or C3
    QLabel* member_ = nullptr;        // D2
    MaskEdBox* date_ = nullptr;       // C1
    QLineEdit* client_ = nullptr;     // C2
    QComboBox* plan_ = nullptr;       // D8
    QLineEdit* document_ = nullptr;   // ND
    QLineEdit* count_ = nullptr;      // C4
    MaskEdBox* value_ = nullptr;      // C5
    QComboBox* destination_ = nullptr;  // C6
    QLineEdit* days_ = nullptr;       // C8
    MaskEdBox* due_ = nullptr;        // C7
    QPushButton* launch_ = nullptr;
    FlexGrid* lines_ = nullptr;
    QList<InstalmentLine> instalments_;
};

// Opens CDNF with the receipt's date, client and total (nothing in the
// program does; the dialog is there for whoever needs it).
QWidget* openReceiptPosting(Services& services, const QString& date, const QString& client, const QString& total);

}  // namespace kv::sales
