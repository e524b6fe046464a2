#pragma once
#include "members/MemberLists.h"
#include "services/Services.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kv {
class BoundGrid;
class FlexGrid;
}

namespace kv::members {

// "ALUBUS": the member list (all, one status, one modality), the hand-over
// of a name to the member window and the e-mail export of the list.
class MemberListWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemberListWindow(Services& services, QWidget* parent = nullptr);

    void listAll();
    void listByStatus();
    void listByModality();
    void exportEmails();
    FlexGrid* grid() const { return grid_; }

private:
    void show(const QList<ListedMember>& members);
    // A listing that replaces the one shown: a count still awaited is dropped.
    void newListing();
    void handOver(int row);

    Services& services_;
    QComboBox* status_ = nullptr;
    QComboBox* modality_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
    int listing_ = 0;
};

// "busnome": members whose name begins with the typed text; a double click
// (or Enter in the list) writes the member's code into the box handed over
// (the init of the opening sets the window's property "target" to that
// QLineEdit) and gives it the focus.
class NamePickWindow : public QWidget {
    Q_OBJECT
public:
    explicit NamePickWindow(Services& services, QWidget* parent = nullptr);

    BoundGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow(const QString& text);
    // Enter in the name: the only member left is taken, several are offered
    // in the list.
    void nameEntered();
    // The focus in the list, on its current row or else its first.
    void intoList();
    void handOver(int row);

    Services& services_;
    QLineEdit* text_ = nullptr;
    BoundGrid* grid_ = nullptr;
    bool nameCodeIndex_ = false;
};

}  // namespace kv::members
