#pragma once
#include "registers/RegisterRecords.h"
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv::registers {

// VISI, "Cadastro de Visitantes": people who came to see the gym, the state
// of their follow-up call and the day they were registered.
class VisitorsRegister : public TypedRegister<Visitor> {
    Q_OBJECT
public:
    explicit VisitorsRegister(Services& services, QWidget* parent = nullptr);

    // Loads the visitor whose code the code box holds; nothing when none (BUSCA).
    void showCodeInBox();
    // The browsing buttons, each from the code the code box holds.
    void browse(Browse step);
    void openEmail();

protected:
    void completeForSave(Visitor& visitor) const override;
    QList<ReportFilter> reportFilters() const override;

private:
    QComboBox* state_;
};

}  // namespace kv::registers
