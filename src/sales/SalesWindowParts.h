#pragma once
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"

#include <QList>
#include <QString>

class QGridLayout;
class QLayout;
class QComboBox;
class QLineEdit;
class QLabel;
class QWidget;

namespace kv {
class DataFolder;
class MaskEdBox;
class Prompt;
}

namespace kv::sales {

// A caption above a field, in the small type of the product windows.
QLabel* caption(QWidget* parent, const QString& text);
// The grid of a product window's page: twelve columns of one width, its
// rows close together, no margin.
QGridLayout* twelveColumnGrid(QWidget* page);
// A caption at row of the grid and the field (or the row of fields) below
// it, both span columns wide from col.
void placeCaptioned(QGridLayout* grid, int row, int col, int span, const QString& text, QWidget* field);
void placeCaptioned(QGridLayout* grid, int row, int col, int span, const QString& text, QLayout* fields);
// A label that shows a value: white, framed on every side, centred, in the given colour.
QLabel* valueLabel(QWidget* parent, const QString& name, const QColor& colour, int minWidthTwips = 0);

// Every supplier's company name, in name order, listed with none chosen.
void listSuppliers(QComboBox* box, const DataFolder& folder);

// A field given a text again when it is left empty.
void refillWhenEmpty(QWidget* field, const QString& text);
// The kit's field helpers, reached here as before.
using kv::BoxNumber;
using kv::refuseBeyondLimit;
using kv::setTextOf;
using kv::textOf;

}  // namespace kv::sales
