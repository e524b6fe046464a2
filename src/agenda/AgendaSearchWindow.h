#pragma once
#include "agenda/AppointmentBook.h"
#include "services/Services.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::agenda {

// AGENDA3, "Pesquisa": the appointments of a period, optionally of one
// group, counted and printed; and the purge of the whole agenda.
class AgendaSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit AgendaSearchWindow(Services& services, QWidget* parent = nullptr);

    // The list of the period (and of the group, when given).
    void search(bool byGroup);
    void print();     // "&Imprime"
    void purge();     // "Apagar toda a agenda"

    FlexGrid* list() const { return grid_; }

private:
    void chooseDate(MaskEdBox* box);
    void dateCheck(MaskEdBox* box);
    QDate day(MaskEdBox* box) const;

    Services& services_;
    AppointmentBook book_;
    MaskEdBox* fromBox_ = nullptr;
    MaskEdBox* toBox_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QLabel* countLabel_ = nullptr;
    FlexGrid* grid_ = nullptr;
    bool lineClicked_ = false;
};

}  // namespace kv::agenda
