#pragma once
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv::registers {

// PRO, "Professores e Funcionários": teachers and staff. Their names are the
// teacher and receiver lists of the other windows.
class StaffRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit StaffRegister(Services& services, QWidget* parent = nullptr);

protected:
    Record recordToSave() const override;
    void gridDoubleClicked(int row) override;
};

RegisterSpec staffSpec();

}  // namespace kv::registers
