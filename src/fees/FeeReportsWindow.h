#pragma once
#include "services/Services.h"

#include <QWidget>

class QComboBox;
class QRadioButton;

namespace kv {
class MaskEdBox;
}

namespace kv::fees {

// GERA, "Relatórios": the four printed reports of the ledger over a period.
class FeeReportsWindow : public QWidget {
    Q_OBJECT
public:
    explicit FeeReportsWindow(Services& services, QWidget* parent = nullptr);

    void print();  // "&Imprime"

private:
    void dateCheck(MaskEdBox* box);

    Services& services_;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    QList<QRadioButton*> options_;
    QComboBox* teacherBox_ = nullptr;
};

}  // namespace kv::fees
