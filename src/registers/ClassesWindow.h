#pragma once
#include "registers/RegisterRecords.h"
#include "registers/RegisterWindow.h"

#include <optional>

class QComboBox;

namespace kv::registers {

// MODA, "Modalidades": the classes of each modality.
class ClassesRegister : public TypedRegister<GymClass> {
    Q_OBJECT
public:
    explicit ClassesRegister(Services& services, QWidget* parent = nullptr);

    // The list of the classes of the modality in the modality box, in code order.
    void filterByModality();
    void clearForm() override;

protected:
    void afterSave() override;
    void refreshGrid() override;
    void refillLists() override;
    QList<QWidget*> keptByClear() const override;  // the teacher
    QWidget* requiredField() const override;
    QStringList gridCells(const GymClass& gymClass) const override;
    void gridDoubleClicked(int row) override;

private:
    void showModality(const QString& modality);

    QComboBox* modality_;
    QComboBox* shift_;
    QComboBox* teacher_;
    // The modality the list is cut down to; nothing while it lists every class.
    std::optional<QString> filter_;
};

}  // namespace kv::registers
