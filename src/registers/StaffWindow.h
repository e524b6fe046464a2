#pragma once
#include "registers/RegisterRecords.h"
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv {
class MaskEdBox;
}

namespace kv::registers {

// PRO, "Professores e Funcionários": teachers and staff. Their names are the
// teacher and receiver lists of the other windows.
class StaffRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit StaffRegister(Services& services, QWidget* parent = nullptr);

protected:
    void showRecord(const Record& record) override;
    Record recordToSave() const override;
    QStringList gridCells(const Record& record) const override;
    void gridDoubleClicked(int row) override;

private:
    TextBoxes<StaffMember> textBoxes_;
    MaskEdBox* birth_ = nullptr;
    MaskEdBox* admission_ = nullptr;
    QComboBox* shift_ = nullptr;
};

}  // namespace kv::registers
