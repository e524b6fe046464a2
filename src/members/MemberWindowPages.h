#pragma once
#include "data/KeyedPages.h"
#include "members/MemberLists.h"
#include "services/Services.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;

namespace kv {
class BoundGrid;
class FlexGrid;
}

namespace kv::members {

// The member window's "04- Histórico": the fees of the member whose name the
// window shows, all or the open ones. A double click deletes the one on its
// row, after a question, and lists them all again.
class FeeHistoryPage : public QWidget {
    Q_OBJECT
public:
    FeeHistoryPage(Services& services, std::function<QString()> nameShown, QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list(bool openOnly);
    void deleteChosen();

    Services& services_;
    std::function<QString()> nameShown_;
    FlexGrid* grid_ = nullptr;  // Grid12
    // The fees the grid lists, in its order: what a double click deletes.
    QList<Receivable> listed_;
};

// The member window's "05- Presença": the attendance file, listed for the
// member on screen, a name searched or every day newest first; its
// deletions and the report by member.
class AttendancePage : public QWidget {
    Q_OBJECT
public:
    AttendancePage(Services& services, std::function<QString()> nameShown, QWidget* parent = nullptr);

    BoundGrid* grid() const { return grid_; }
    // The name searched for ("Text1").
    QComboBox* nameBox() const { return name_; }
    // The page brought forward: the presences of the member then on screen,
    // or today's when none is, until a search or "Atualizar" chooses the list.
    void shown();

private:
    void show(const KeyedPages::Listing& listing);
    void search();
    void refresh();
    void deleteAll();
    void deleteNamed();
    void print();

    Services& services_;
    std::function<QString()> nameShown_;
    QComboBox* name_ = nullptr;       // Text1
    BoundGrid* grid_ = nullptr;       // DBGrid1
    QLabel* presentToday_ = nullptr;  // NNA
    // Nothing is read until the page is first shown.
    bool read_ = false;
    bool chosen_ = false;
    QString readFor_;
};

}  // namespace kv::members
