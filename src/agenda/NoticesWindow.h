#pragma once
#include "services/Services.h"

#include <QWidget>

class QLineEdit;

namespace kv {
class FlexGrid;
}

namespace kv::agenda {

// veraviso, "Avisos do dia": seven counts of what concerns today, made once
// when the window opens.
class NoticesWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoticesWindow(Services& services, QWidget* parent = nullptr);

    FlexGrid* list() const { return grid_; }

private:
    Services& services_;
    FlexGrid* grid_ = nullptr;
    QLineEdit* tallyBox_ = nullptr;
};

}  // namespace kv::agenda
