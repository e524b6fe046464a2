#pragma once
#include "access/CheckIn.h"
#include "services/Services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class FlexGrid;
}

namespace kv::shell {
class PhotoFrame;
}

namespace kv::access {

// "ACESSO": the reception check-in. The number box A1 is also where the pick
// by name ("busnome") hands back a member's code: it writes the code there and
// gives the box the focus, and leaving the box runs the look-up.
class CheckInWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckInWindow(Services& services, QWidget* parent = nullptr);
    ~CheckInWindow() override;

    // ConfereAcesso: the look-up of the number in A1, then the presence of an
    // admitted member.
    void checkAccess();
    // RegistraPresenca: the presence of the name shown, and its list.
    void recordPresence();
    // F12: an empty window for the next member.
    void clearForNext();
    // The rebuild of the generic turnstile list, which nothing in the window
    // triggers.
    void rebuildAccessList();

    QLineEdit* numberBox() const { return numberBox_; }
    FlexGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPresences(const QList<Presence>& presences);
    void openNamePick();

    Services& services_;
    CheckIn checkIn_;
    QLineEdit* numberBox_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* validityLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    shell::PhotoFrame* photo_ = nullptr;
    FlexGrid* grid_ = nullptr;
};

}  // namespace kv::access
