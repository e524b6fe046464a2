#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace kv {
class FlexGrid;
}

namespace kv::fees {

// A read-only list of the fee windows: header from the padded format
// string, rows at least 500 twips high.
FlexGrid* listGrid(QWidget* parent, const QString& name, const QString& format);
// Stripes the list and shows its first column again (the stripes leave the
// current cell on the last column).
void stripe(FlexGrid* grid);

}  // namespace kv::fees
