#pragma once
#include "services/Services.h"

#include <QWidget>

class QLineEdit;

namespace kv {
class BoundGrid;
}

namespace kv::access {

// "prese": every presence of the attendance record, by name then day, and
// the deletion of one name's presences or of all of them.
class AttendanceWindow : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceWindow(Services& services, QWidget* parent = nullptr);

    // "Apagar registros do aluno": the rows of exactly the typed name.
    void deleteNamed();
    // "Apagar todos os registros", after its question.
    void deleteAll();

    BoundGrid* grid() const { return grid_; }

private:
    Services& services_;
    QLineEdit* nameBox_ = nullptr;
    BoundGrid* grid_ = nullptr;
};

}  // namespace kv::access
