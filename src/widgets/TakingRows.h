#pragma once

class QAbstractItemView;

namespace kv {

class BoundGrid;
class FlexGrid;

// Enter on the highlighted row of a list whose row a double click takes
// takes it the same way, so that a row is picked by keyboard alone. Only
// for lists that take a row: where a double click deletes one, Enter stays
// out of it. A list entered by Tab or Shift+Tab shows, highlighted and on
// screen, the row Enter would take.
void takeRowsByEnter(FlexGrid* grid);
void takeRowsByEnter(BoundGrid* grid);

// Whether Enter takes the list's rows.
bool takesRowsByEnter(const QAbstractItemView* list);

}  // namespace kv
