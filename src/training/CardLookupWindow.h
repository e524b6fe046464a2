#pragma once
#include "services/Services.h"
#include "training/CardStore.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kv {
class FlexGrid;
}

namespace kv::training {

// FICHAver: members see the exercises of their own card after typing their
// own password; it reads only. Entering the password box (a click, or F1
// anywhere) clears the window for the next member.
class CardLookupWindow : public QWidget {
    Q_OBJECT
public:
    explicit CardLookupWindow(Services& services, QWidget* parent = nullptr);

    // Name, validity, password, member code and exercise rows emptied.
    void clear();
    // Leaving the password box: the member and the rows of the card that
    // have a series, in the order stored.
    void lookUp();

    FlexGrid* grid() const { return exerciseGrid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Services& services_;
    CardStore store_;
    QLineEdit* passwordBox_ = nullptr;
    QLabel* memberName_ = nullptr;
    QLabel* label1_ = nullptr;
    QString foundCode_;  // the code of the member found
    FlexGrid* exerciseGrid_ = nullptr;
};

}  // namespace kv::training
