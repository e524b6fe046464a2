#pragma once
#include "services/Services.h"

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::shell {
class PhotoFrame;
}

namespace kv::fees {

// bloque, "Bloqueios": the open fees overdue by at least the days typed; the
// user takes lines off, then blocks the members named on the lines left and
// rebuilds the turnstile list.
class BlockingWindow : public QWidget {
    Q_OBJECT
public:
    explicit BlockingWindow(Services& services, QWidget* parent = nullptr);

    void search();   // "< NOVA BUSCA"
    void confirm();  // "> CONFIRMAR BLOQUEIOS"
    void takeOff(int row);

    FlexGrid* list() const { return grid_; }

private:
    // The open entries due from the period's first day to the cut-off.
    void listOverdue(const QDate& cutoff);

    Services& services_;
    FlexGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
    QLineEdit* daysLate_ = nullptr;
    MaskEdBox* periodStartBox_ = nullptr;
    MaskEdBox* periodEndBox_ = nullptr;
    int listing_ = 0;  // the listing on screen, the later of two read at once
};

// bloque1, "Alunos para bloquear acesso": the fees overdue by two days or
// more, or every open fee of a member searched by name with the member's
// photo; confirming blocks the members named on the lines left.
class BlockByNameWindow : public QWidget {
    Q_OBJECT
public:
    explicit BlockByNameWindow(Services& services, QWidget* parent = nullptr);

    void search();   // the picture button beside the name
    void confirm();  // "> Confirmar bloqueio"
    void takeOff(int row);

    FlexGrid* list() const { return grid_; }
    shell::PhotoFrame* photo() const { return photo_; }

private:
    Services& services_;
    QComboBox* memberBox_ = nullptr;
    FlexGrid* grid_ = nullptr;
    shell::PhotoFrame* photo_ = nullptr;
    QLineEdit* photoFileBox_ = nullptr;
    MaskEdBox* periodStartBox_ = nullptr;
    MaskEdBox* periodEndBox_ = nullptr;
    int listing_ = 0;
};

}  // namespace kv::fees
