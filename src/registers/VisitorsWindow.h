#pragma once
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv::registers {

// VISI, "Cadastro de Visitantes": people who came to see the gym, the state
// of their follow-up call and the day they were registered.
class VisitorsRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit VisitorsRegister(Services& services, QWidget* parent = nullptr);

    // Loads the visitor whose code the code box holds; nothing when none (BUSCA).
    void showCodeInBox();
    // The browsing buttons, each from the code the code box holds.
    void browse(Browse step);
    void openEmail();

protected:
    Record recordToSave() const override;
    Record recordWhenAdded() const override;
    QList<ReportFilter> reportFilters() const override;

private:
    QComboBox* state_;
};

RegisterSpec visitorsSpec();

// The follow-up states offered by the state box; others may be typed.
QStringList visitorStates();

}  // namespace kv::registers
