#pragma once
#include "agenda/AppointmentBook.h"
#include "services/Services.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace kv {
class FlexGrid;
class MaskEdBox;
struct PickList;
}

namespace kv::agenda {

// AGENDA, "Agenda": enters, changes and deletes appointments, keeps the
// lists of positions, groups and events, shows the appointments of a day
// and the coming thirty days, and opens the holidays, the search and the
// recurring appointments.
class AgendaWindow : public QWidget {
    Q_OBJECT
public:
    explicit AgendaWindow(Services& services, QWidget* parent = nullptr);

    // Clears the window for a new appointment (refreshing the previews).
    void clearForm();
    // Today into the date field, and the three previews afresh (tigri).
    void fillPreviewsFromToday();
    // The day list: the appointments of the date in the date field.
    void loadDay();

    void save();
    void remove();
    void showAll();     // "> VER TODOS"
    void showToday();   // "> VER HOJE"
    void loadRow(int row);  // a double click on the day list
    void chooseDate();      // the calendar button
    // The four small buttons: first, previous, next, last, in code order.
    void browse(AppointmentBook::Step step);

    FlexGrid* dayList() const { return dayGrid_; }
    FlexGrid* preview(int k) const;  // 1, 2, 3
    QString code() const;

private:
    void buildToolbar(QVBoxLayout* layout);
    void buildEntry(QWidget* frame);
    QToolButton* listButton(QWidget* parent, const char* name, const QString& tip, QComboBox* box, const PickList& list);
    // The date check: a date field that names no real day shows today.
    void dateCheck();
    // A day shown anew: the check, the holiday of the day, the day list.
    void dateLeft();
    // A day typed or picked: its holiday and its list (the check done).
    void dayChanged();
    // The save and the delete need an event, then a position.
    bool eventAndPositionGiven();
    void showAppointment(const Loaded<Appointment>& loaded);
    // The day list filled with the appointments as listed.
    void list(const QList<Appointment>& appointments, AppointmentBook::Listing listing);
    // The day list read again as it was last filled: the same day, or every appointment.
    void listAgain();
    Appointment fromFields() const;
    QDate dateShown() const;

    Services& services_;
    AppointmentBook book_;
    QComboBox* positionBox_ = nullptr;
    MaskEdBox* dayBox_ = nullptr;
    QComboBox* timeBox_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QLineEdit* startBox_ = nullptr;
    QLineEdit* endBox_ = nullptr;
    QComboBox* eventBox_ = nullptr;
    QPlainTextEdit* notesBox_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* data_ = nullptr;
    QLabel* clock_ = nullptr;
    FlexGrid* dayGrid_ = nullptr;
    FlexGrid* previews_[3] = {};
    // The row of the appointment shown (the code in codeLabel_) as it was read;
    // none for a new appointment.
    LoadedRow loaded_;
    // Each row of the day list as it shows its appointment, and the day it
    // lists (none: every appointment).
    QList<ListedRow> listed_;
    std::optional<QDate> listedDay_;
};

// The 96 times of the time lists, "01:00" to "24:45" every quarter hour.
QStringList quarterHours();

}  // namespace kv::agenda
