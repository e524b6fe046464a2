#pragma once
#include "registers/RegisterWindow.h"

class QComboBox;

namespace kv::registers {

// MODA, "Modalidades": the classes of each modality.
class ClassesRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit ClassesRegister(Services& services, QWidget* parent = nullptr);

    // The list of the classes of the modality in the modality box, in code order.
    void filterByModality();

protected:
    void afterSave() override;
    void refillLists() override;
    QStringList keptByLimpa() const override { return {QStringLiteral("P2")}; }

private:
    QComboBox* modality_;
    QComboBox* teacher_;
};

RegisterSpec classesSpec();

}  // namespace kv::registers
