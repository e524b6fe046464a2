#pragma once
#include "agenda/AgendaListing.h"
#include "services/Services.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace kv {
class MaskEdBox;
}

namespace kv::agenda {

// AGENDA4, "Agendamento Automático": a series of appointments on a weekday
// or on a day of the month, from a base day, a given number of times.
class RecurringWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecurringWindow(Services& services, QWidget* parent = nullptr);

    void runByWeekday();     // "&Confirma" of the first option
    void runByDayOfMonth();  // "&Confirma" of the second option

private:
    void run(const Series& series, QLineEdit* countBox);
    void dateCheck();

    Services& services_;
    AppointmentBook book_;
    MaskEdBox* firstDayBox_ = nullptr;
    QLineEdit* examinedBox_ = nullptr;
    QComboBox* weekdayBoxes_[4] = {};   // C1, C3, C4, C5
    QLineEdit* weekdayCountBox_ = nullptr;
    QComboBox* monthDayBoxes_[4] = {};   // D1, D3, D4, D5
    QLineEdit* monthDayCountBox_ = nullptr;
};

}  // namespace kv::agenda
