#pragma once
#include "cashbook/CashReports.h"
#include "services/Services.h"

#include <QWidget>

class QComboBox;

namespace kv {
class BoundGrid;
class MaskEdBox;
}

namespace kv::cashbook {

// BUSCAIXA, "Busca - Caixa": the entries of a period, or of a period and a
// cost centre, with their debit, credit and balance sums; the list can be
// re-sorted and its cells corrected in place.
class CashSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit CashSearchWindow(Services& services, QWidget* parent = nullptr);

    void searchPeriod();      // the button beside the dates
    void searchCostCentre();  // the button beside the cost centre
    void sortBy(int choice);  // "ORDENAR:"

    BoundGrid* grid() const { return grid_; }

private:
    void showList(const CashListing& listing);
    // Widens the amounts' column to the amounts given (never narrows it).
    void fitAmounts(const QStringList& amounts);
    // The period's sums, worked out aside: "…" until they arrive.
    void showSums(const QString& centre);
    void dateRule(MaskEdBox* box);
    QDate day(MaskEdBox* box) const;

    Services& services_;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    MaskEdBox* debitsBox_ = nullptr;
    MaskEdBox* creditsBox_ = nullptr;
    MaskEdBox* balanceBox_ = nullptr;
    BoundGrid* grid_ = nullptr;
    // The list and the sums on screen: what was worked out for earlier ones is dropped.
    int listed_ = 0;
    int summed_ = 0;
    bool listPending_ = false;
    bool sumsPending_ = false;
    void pendingChanged();
};

// Impecx, "Impressão": the cash book of a period, all entries, the debits
// or the credits, with the period's balance, to the preview.
class PeriodReportWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeriodReportWindow(Services& services, QWidget* parent = nullptr);

    void print();  // "&Imprime"

private:
    void dateRule(MaskEdBox* box);

    Services& services_;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    QComboBox* combo1_ = nullptr;
};

// "03- IMPRIME CAIXA": the day's entries staged and the day report shown.
void printDayReport(Services& services, const QDate& day);

}  // namespace kv::cashbook
