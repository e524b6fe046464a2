#pragma once
#include <QColor>
#include <QDate>
#include <QRect>
#include <QStringList>
#include <functional>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kv {

class MaskEdBox;
class Prompt;

// The entry boxes of the windows, one builder for each kind of column they
// show, so that a date or an amount types and shows the same everywhere.
// Sizes, places and the work done on leaving stay with the window.

// A day typed under "##/##/####" (blank places).
MaskEdBox* dateBox(QWidget* parent, const QString& name);

// A period's first and last day: two date boxes of one width (in twips).
// Given a clock's day, both start on it and a box left without a whole day
// shows it again.
struct PeriodBoxes {
    MaskEdBox* from = nullptr;
    MaskEdBox* to = nullptr;
};
PeriodBoxes periodBoxes(QWidget* parent, const QString& fromName, const QString& toName, int widthTwips,
                        const std::function<QDate()>& today = {});

// An amount: free text shown "#,##0.00" while the box has no focus.
struct AmountLook {
    bool typed = true;           // digits and one decimal comma only
    bool rightAligned = true;
    bool startsAtZero = false;        // shows "0,00" until something is set
    bool zeroWhenLeftEmpty = false;   // left empty, it shows "0,00" again
};
MaskEdBox* amountBox(QWidget* parent, const QString& name, AmountLook look = {});

// A box marked as still lacking what must be typed into it (a value read
// from the data files as none): a light red ground, and the reason as its
// tip, until the mark is taken off. The same colour marks a grid's cell.
QColor missingColour();
void markMissing(QWidget* box, const QString& why);
void unmarkMissing(QWidget* box);
bool isMarkedMissing(const QWidget* box);

// Plain text; maxLength 0 leaves Qt's own limit.
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength = 0);

// An editable list box whose typed texts never join its entries. Given
// entries, none is chosen and the text starts empty.
enum class ListTyping {
    Completes,  // type-ahead over the entries
    Free,       // Qt's own completion
};
QComboBox* listBox(QWidget* parent, const QString& name, const QStringList& entries = {},
                   ListTyping typing = ListTyping::Completes);

// The box at its place in a window laid out by coordinates.
template <class Box>
Box* placedAt(Box* box, const QRect& geometry)
{
    box->setGeometry(geometry);
    return box;
}

// A list box over entries too many to hold (every member's name), read a
// page at a time: each character typed reads, through read, the entries that
// may begin with the text typed; a failed read is told through the prompt
// and the key is then typed as usual.
void pagedListBox(QComboBox* box, Prompt& prompt, std::function<QStringList(const QString& text)> read);

// lookUp runs when an entry is chosen from the box's list (the box showing
// the entry first) and when the box is left with a text the person typed
// (lookUpOnLeaving).
void lookUpOnChoice(QComboBox* box, std::function<void()> lookUp);

// The box lists the entries after its own, none chosen and nothing typed.
void listWithNoneChosen(QComboBox* box, const QStringList& entries);

// The box lists the entries instead of its own, the text in it kept; no
// handler of the box runs.
void relist(QComboBox* box, const QStringList& entries);

}  // namespace kv
