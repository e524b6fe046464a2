#pragma once
#include "registers/RegisterRecords.h"
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv::registers {

// PRO, "Professores e Funcionários": teachers and staff. Their names are the
// teacher and receiver lists of the other windows.
class StaffRegister : public TypedRegister<StaffMember> {
    Q_OBJECT
public:
    explicit StaffRegister(Services& services, QWidget* parent = nullptr);

protected:
    QStringList gridCells(const StaffMember& person) const override;
    QList<RegisterStore<StaffMember>::Field> keptAsStored(const StaffMember& person) const override;

private:
    QComboBox* shift_ = nullptr;
};

}  // namespace kv::registers
