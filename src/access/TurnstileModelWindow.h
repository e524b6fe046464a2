#pragma once
#include "services/Services.h"

#include <QWidget>

class QComboBox;

namespace kv::access {

// catraca, "Define Catraca": shows the stored turnstile model and stores the
// text of its box as it stands.
class TurnstileModelWindow : public QWidget {
    Q_OBJECT
public:
    explicit TurnstileModelWindow(Services& services, QWidget* parent = nullptr);

    void save();

private:
    Services& services_;
    QComboBox* modelBox_;
};

}  // namespace kv::access
