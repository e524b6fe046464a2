#pragma once
#include "members/EnrolmentRules.h"
#include "members/MemberSaveChecks.h"
#include "members/MemberStore.h"
#include "services/Services.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace kv {
class BoundGrid;
class FlexGrid;
class MaskEdBox;
}

namespace kv::members {

class AttendancePage;
class FeeHistoryPage;
class PhotoPanel;

// The member window "ALUNO": the member's data on two pages, the enrolments
// on the third, the fee history and attendance on the last two. What it
// shows reaches the files only at the save.
class MemberWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemberWindow(Services& services, QWidget* parent = nullptr);

    // Clears the window for a new member (next code, status "ATIVO",
    // enrolment date today); the entry line of the enrolments keeps its
    // modality, class, teacher, due day and first due date.
    void clearForm();
    void startNew();
    void save();
    void remove();
    // The member of the code, picked on a list, with the focus in her name.
    void showChosen(const QString& code);
    // Every enrolment takes its member's current status; the window closes
    // without saving.
    void refreshStatusesAndClose();
    // "< Lança": the entry line into the grid.
    void launch();

    // The status box and the card validity box take a text set elsewhere.
    void showStatus(const QString& word);
    void showCardValidity(const QString& validity);
    FlexGrid* enrolmentGrid() const { return grid_; }
    FlexGrid* historyGrid() const;
    BoundGrid* attendanceGrid() const;
    QTabWidget* tabs() const { return tabs_; }

    // The member as the boxes show it, the enrolment entry line as its boxes
    // show it, and the enrolments the grid shows.
    Member memberShown() const;
    EntryLine entryLine() const;
    const QList<Enrolment>& enrolmentsShown() const { return enrolments_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar(QVBoxLayout* layout);
    QWidget* buildPersonalPage();
    QWidget* buildContactPage();
    QWidget* buildEnrolmentPage();
    void setFocusOrder();
    void connectEntryLine();

    // The loading's data work: the first failure is told and the window does not open.
    bool loading(const std::function<void()>& work);
    void showTotals();
    void refillNames();
    void showMonths(const BillingMonths& months);
    // The member's boxes (the enrolment entry line too when whole) and the grid.
    void showMember(const Member& m, bool wholeLine);
    void showEnrolments();
    // Stripes the enrolment grid and marks the values read as none.
    void stripeEnrolments();
    void takeBack(int row);
    void modalityLeft();
    void classLeft();
    void planChosen();
    void dueDayLeft();
    void showToday(MaskEdBox* box);
    void tabChosen(int index);
    void connectRecordFields();

    // The four look-ups, each filling the window from the first member found.
    enum class LookUp { Code, Name, Cpf, Phone };
    void showMember(LookUp way, const QString& value);
    // The stored enrolments of the code in the grid, after a look-up.
    void showEnrolmentsOf(const QString& code, bool memberFound);
    void lookUpCode();
    void lookUpName();
    void findByPassword();
    void birthLeft();

    Services& services_;
    MemberStore store_;
    ClassList classes_;
    MemberSaveChecks saveChecks_;
    // The stored member the window shows, as read; none while it shows a
    // member of its own making, whose code is only proposed.
    MemberRows loaded_;
    // Whether the member on screen is the stored one loaded (not a code typed over it).
    bool showsLoaded() const;
    // The loaded member's enrolments failed to read: a save would lose them.
    bool enrolmentsUnread_ = false;

    // The boxes of the member's text fields.
    QList<std::pair<QString Member::*, QWidget*>> texts_;
    // The enrolments the grid shows, in its order: what the save writes.
    QList<Enrolment> enrolments_;
    QList<QToolButton*> commands_;
    QTabWidget* tabs_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* totalActive_ = nullptr;

    QLineEdit* code_ = nullptr;        // M1
    QComboBox* name_ = nullptr;        // M2
    MaskEdBox* birth_ = nullptr;       // M3
    MaskEdBox* enrolled_ = nullptr;    // M4
    MaskEdBox* cancelled_ = nullptr;   // M5
    QComboBox* status_ = nullptr;      // M13
    MaskEdBox* cpf_ = nullptr;         // M11
    QLineEdit* photoName_ = nullptr;   // M29
    QLineEdit* age_ = nullptr;         // M8
    QLineEdit* rg_ = nullptr;          // M12
    QComboBox* heard_ = nullptr;       // M9
    QLineEdit* phone_ = nullptr;       // M19
    QLineEdit* password_ = nullptr;    // M21
    QLineEdit* card_ = nullptr;        // M30
    PhotoPanel* photos_ = nullptr;

    QComboBox* modality_ = nullptr;    // P1
    QComboBox* plan_ = nullptr;        // PL
    MaskEdBox* planEnd_ = nullptr;     // FPLANO
    QList<QCheckBox*> months_;         // MM1 … MM12
    QComboBox* class_ = nullptr;       // P2
    QLineEdit* dueDay_ = nullptr;      // P3
    MaskEdBox* firstDue_ = nullptr;    // P4
    MaskEdBox* value_ = nullptr;       // P5
    QComboBox* teacher_ = nullptr;     // P6
    MaskEdBox* teacherValue_ = nullptr;  // P7
    QObject* planList_ = nullptr;      // the plan box's pop-up list
    bool browsingPlans_ = false;       // keys or the wheel, not the list, move the plan box
    bool planTyped_ = false;           // a plan reached by typing, chosen when the box is left
    QLabel* classCount_ = nullptr;     // naa
    QToolButton* launch_ = nullptr;    // Command4
    FlexGrid* grid_ = nullptr;         // Grid1
    FeeHistoryPage* history_ = nullptr;
    AttendancePage* attendance_ = nullptr;
};

}  // namespace kv::members
