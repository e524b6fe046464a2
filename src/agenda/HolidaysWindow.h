#pragma once
#include "agenda/AppointmentBook.h"
#include "services/Services.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::agenda {

// AGENDA2, "Cadastro de Feriados": the holidays by day and month, added one
// at a time and deleted by a double click on the list.
class HolidaysWindow : public QWidget {
    Q_OBJECT
public:
    explicit HolidaysWindow(Services& services, QWidget* parent = nullptr);

    void save();             // "Grava"
    void removeRow(int row); // a double click on the list

    FlexGrid* list() const { return grid_; }

private:
    // Every stored holiday on the list, as read now.
    void listAll();
    void addLine(const Loaded<Holiday>& h);

    Services& services_;
    Holidays holidays_;
    MaskEdBox* dayMonthBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QList<Loaded<Holiday>> lines_;  // the holiday of each line of the list, as listed
};

}  // namespace kv::agenda
