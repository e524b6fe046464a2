#pragma once
#include "agenda/Reminders.h"
#include "services/Services.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::agenda {

// LEMBRA, "Lembretes": dated reminders listed, searched by day, added,
// changed and deleted.
class RemindersWindow : public QWidget {
    Q_OBJECT
public:
    explicit RemindersWindow(Services& services, QWidget* parent = nullptr);

    void save();         // "Grava"
    void startNew();         // "Novo"
    void remove();       // "Exclui"
    void search();       // "Busca": the reminders of the day in the date box
    void pick(int row);  // a double click on the list
    void chooseDate();   // the calendar button

    FlexGrid* list() const { return grid_; }

private:
    void listAll();
    void show(const QList<Loaded<Reminder>>& reminders);
    // The reminder's stored day and text in the boxes, picked.
    void showPicked(const Loaded<Reminder>& reminder);
    // The list read again, and the picked reminder in the boxes as it is stored now.
    void showPickedAsStored();
    void dateCheck();
    QDate dateShown() const;

    Services& services_;
    Reminders reminders_;
    MaskEdBox* dayBox_ = nullptr;
    QPlainTextEdit* textBox_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    FlexGrid* grid_ = nullptr;
    // The rows of the reminders listed, by number, as they were read.
    QHash<qint64, LoadedRow> listed_;
    // The row of the picked reminder (the number in numberLabel_) as read or written.
    LoadedRow picked_;
};

}  // namespace kv::agenda
