#pragma once
#include "registers/RegisterWindow.h"

#include <optional>

class QComboBox;

namespace kv::registers {

// MODA, "Modalidades": the classes of each modality.
class ClassesRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit ClassesRegister(Services& services, QWidget* parent = nullptr);

    // The list of the classes of the modality in the modality box, in code order.
    void filterByModality();
    void clearForm() override;  // limpa

protected:
    void afterSave() override;
    void refreshGrid() override;
    void refillLists() override;
    QStringList keptByClear() const override { return {QStringLiteral("P2")}; }  // keptByLimpa

private:
    void showModality(const QString& modality);

    QComboBox* modality_;
    QComboBox* teacher_;
    // The modality the list is cut down to; nothing while it lists every class.
    std::optional<QString> filter_;
};

RegisterSpec classesSpec();

}  // namespace kv::registers
