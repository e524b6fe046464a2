#pragma once
#include "common/TextRules.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <functional>

class QComboBox;
class QWidget;

namespace kv {

class FlexGrid;

// A colour as the window designs give it, &H00BBGGRR.
inline QColor vbColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline const QColor kFocusColor = vbColor(0x00C0FFFF);  // light yellow: the field with the focus
inline const QColor kFieldColor = vbColor(0x00FFFFFF);  // white: every other field
inline const QColor kStripeColor = vbColor(0x00FFFF00); // cyan: every second row of a list

// The button in the focus colour, as the button that launches a typed line.
void paintInFocusColour(QWidget* button);

// Where a window goes in the middle of the screen: (left, top), in the units
// of the sizes given; halves are kept, and a window larger than the screen
// gets a negative left or top.
QPointF centredPosition(const QSizeF& screen, const QSizeF& window);

// Places the window in the middle of its whole screen (not its work area).
// Before the window is first shown it is placed again when it shows, once
// its layout has given it its size.
void centreOnScreen(QWidget* window);

// Enter (or Shift+Enter) in the field moves the focus to the next control in
// tab order once the key has been handled, and types nothing. Ctrl+Enter
// passes. off: Enter reaches the field again (a notes box).
void enterActsAsTab(QWidget* field, bool on = true);

// Type-ahead of an editable list box: each typed character completes the
// text left of the caret to the first entry that begins with it (letter
// case disregarded); the entry becomes the box's choice (its `activated`
// signal runs), shown whole in its own letter case, with the completed part
// selected. A character that completes nothing is typed as usual.
void completeAsTyped(QComboBox* box);
// The same over a list too long to hold (every member's name): each typed
// character asks for the entries that may begin with the text typed, in the
// list's order, and the box then lists those.
void completeAsTyped(QComboBox* box, std::function<QStringList(const QString& typed)> entriesFor);

// Amount fields (line edits, editable list boxes, MaskEdBox without a mask):
// digits, Backspace and one decimal comma ("." is typed as ","). Editing
// keys work as in any box (Ctrl+A/C/X/V/Z, Delete, Home, End, arrows); text
// pasted or dropped is taken as the keys would type it, or refused whole.
void decimalKeysOnly(QWidget* field);

// Digit-only fields: digits and Backspace, editing keys and pastes as above.
void digitKeysOnly(QWidget* field);

// Whether the field was given one of the two key filters above.
bool hasKeyFilter(const QWidget* field);

// Light yellow while the field has the focus, white when it is left. (Its
// whole text selected on entry is a rule of every box: widgets/BoxRules.h.)
void focusColours(QWidget* field);

// Work to do when the field gets the focus, before it turns yellow; the text
// is selected again after it (a box that changes its mask on entry).
void onFocusGained(QWidget* field, std::function<void()> work);

// Work to do when the field loses the focus to another control of its window
// (not to a pop-up list or another window); it runs after the field has
// turned white, in the order added.
void onFocusLost(QWidget* field, std::function<void()> work);

// A look-up that may show another record in the window, run when the box is
// left: only when the person changed the box's text since the window last
// set it (showing a record sets it), and never when the box is left by a
// click on a button (or its access key), whose command acts on the record
// the window shows, nor by a click on a list, whose row is the one the
// person saw; Tab onto either is a move like any other. It runs after
// the box's other leaving work. The box is marked (looksUpOnLeaving), so
// that the sweeps find every such box.
void lookUpOnLeaving(QWidget* box, std::function<void()> lookUp);
bool looksUpOnLeaving(const QWidget* box);
// The box's look-up also runs when an entry of its list is chosen (the
// type-ahead's choice included), so a completed entry is no longer typed.
void looksUpOnChoice(QWidget* box);
// Whether the person changed the box's text since the window last set it.
bool typedSinceShown(const QWidget* box);
// The box shows the window's text again (what a look-up or a save took), so
// leaving it looks nothing up.
void markShown(QWidget* box);
// What the box shows now is the person's choice (a day picked on the
// calendar), as if typed: leaving it looks it up.
void markTyped(QWidget* box);

// Password boxes of a window with this style show one "*" per typed
// character, whatever the platform's style would draw.
inline const QString kAsteriskPasswords = QStringLiteral(" QLineEdit { lineedit-password-character: 42; }");

// The common behaviour of a window, called once its controls exist: centres
// it, and gives every entry field (line edits, list boxes, spin boxes,
// MaskEdBox) Enter as Tab and the focus colours; multi-line boxes get the
// colours only, so that Enter starts a new line in them. A field with the
// property "kvPlainField" set to true is left as Qt makes it. Enter on a
// focused button presses it and shows a mark. What every editable box of the
// program gets wherever it was made, prepared here or not, is in
// widgets/BoxRules.h.
void prepareWindow(QWidget* window);

// The mark of a button that has the focus (Enter presses it), painted over
// the whole of the widget; the common behaviour shows it over every picture
// and push button of the window.
void drawFocusMark(QWidget* target);

// Stripes the data rows of a list: the first, third ... keep the grid's own
// background, the second, fourth ... take the colour; fixed rows and fixed
// columns are left alone. Cell colours of the data cells are dropped; rows
// added or removed later keep the stripes until the list is cleared. The
// current cell ends on the last row and column.
void stripeRows(FlexGrid* grid, const QColor& colour = kStripeColor);

}  // namespace kv

using kv::centreOnScreen;
using kv::completeAsTyped;
using kv::enterActsAsTab;
using kv::decimalKeysOnly;
using kv::stripeRows;
using kv::digitKeysOnly;
