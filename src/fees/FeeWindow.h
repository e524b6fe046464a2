#pragma once
#include "common/ReceivablesLedger.h"
#include "services/Services.h"
#include "widgets/LazyRows.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace kv::members {
struct EnrolmentLine;
}

namespace kv {
class FlexGrid;
class MaskEdBox;
using EnrolmentLine = members::EnrolmentLine;
}

namespace kv::fees {

// CONTAS, "Contas / Parcelas": the monthly fee generation and the list of
// active enrolments (first tab), the listings and deletion of receivables
// (second tab) and the enrolments of inactive members left out by the last
// generation (third tab).
class FeeWindow : public QWidget {
    Q_OBJECT
public:
    explicit FeeWindow(Services& services, QWidget* parent = nullptr);

    void generate();            // "< GERAR RECEBIMENTOS "
    void listActive();          // ">VER ALUNOS ATIVOS "
    void listByDate();          // ">VER POR DATA"
    void listByMember();        // ">VER POR ALUNO"
    void listAll();             // ">VER TODOS        "
    void deleteLine(int row);   // a double click on a line of the search list

private:
    QWidget* buildGenerationTab();
    QWidget* buildSearchTab();
    QWidget* buildInactiveTab();
    void load();
    void list(int kind);
    void dateRule(MaskEdBox* box);
    // The lines as the grid's rows, each name led by the member's status when asked.
    void showEnrolments(FlexGrid* grid, QList<EnrolmentLine> lines, bool withStatus);

    Services& services_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    FlexGrid* enrolmentsGrid_ = nullptr;
    QLabel* billedCount_ = nullptr;
    QLabel* billedTotal_ = nullptr;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    QComboBox* memberBox_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    FlexGrid* receivablesGrid_ = nullptr;
    QLabel* receivablesTotal_ = nullptr;
    FlexGrid* inactiveGrid_ = nullptr;
    QLabel* inactiveCount_ = nullptr;
    // The lines the generation's lists show.
    QList<std::shared_ptr<const QList<EnrolmentLine>>> shown_;
    // The listing on screen: a total summed for an earlier one is dropped.
    int listing_ = 0;
    // The ledger entries behind the search's rows, as read for them.
    ShownRecords<ReceivablesLedger::Entry> shownEntries_;
    int activeListing_ = 0;
    // Counts and sums still being worked out aside, for each list.
    bool listPending_ = false;
    bool activePending_ = false;
};

}  // namespace kv::fees
