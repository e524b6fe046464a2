#pragma once
#include <QString>

class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace kv {

// Widths from the font at hand, not from fixed pixels: the window sizes were
// drawn for a narrower font than the desktops the program runs on, so a box,
// a caption or a list column is widened, when it must be, to show its
// widest text whole.

// What a box or a list column shows at most.
enum class Widest {
    Any,     // nothing known: its own text
    Amount,  // the largest amount a box takes
    Name,    // a member's or a supplier's name, up to 45 characters
    Barcode, // a 13-digit EAN
    Figure,  // decimals that are no amount (a percentage, a quantity): its own width
};

// "99.999.999,99".
QString widestAmount();
// A name of 45 characters, as wide as real names run.
QString longestName();
QString widestText(Widest what);

// Marks a box (a line edit, a list box, a value label) as showing amounts or
// names; the amount boxes of the kit, and every box typed through
// FiltraDecimal that its window has not marked otherwise, are amount boxes.
void setShows(QWidget* box, Widest what);
Widest shows(const QWidget* box);
// The widest text the box shows: what it is marked with, or its whole mask
// ("00/00/0000"); empty when nothing is known.
QString widestShown(const QWidget* box);
// The same for a column of a list (a FlexGrid, a BoundGrid, any table); the
// column is widened at once, and again whenever the list is read anew.
void setColumnShows(QAbstractItemView* view, int column, Widest what);
Widest columnShows(const QAbstractItemView* view, int column);

// The width the widget needs to show the text whole on one line: a label
// with its frame, margin and indent; a line edit or a list box with its
// frame and text margins; a button with its margins and picture.
int widthToShow(const QWidget* widget, const QString& text);
// The width a column's caption needs to show whole, without the blanks that
// pad it; 0 for a column without one.
int captionWidthToShow(const QHeaderView* header, int column);
// The width a list needs to show its columns, as wide as they are now, beside
// its vertical scroll bar.
int listWidthToShowColumns(const QAbstractItemView* view);
// The width a data column needs to show the text whole in a cell.
int columnWidthToShow(const QAbstractItemView* view, const QString& text);

// Run on a window once its controls exist and have their places: every box
// and column marked with what it shows, and every caption and button whose
// text would be cut, is widened to show it whole (a box keeps its right
// edge when its text sits on the right, its left edge otherwise). Controls
// in a layout get a minimum width instead, so the layout makes room.
void fitTexts(QWidget* window);
// The same when the window is first shown (at once if it shows already);
// the common behaviour of a window (prepareWindow) asks for it.
void fitTextsWhenShown(QWidget* window);

}  // namespace kv
