#pragma once
#include <array>

class QCoreApplication;
class QLineEdit;
class QWidget;

namespace kv {

// The rules every editable box of the program gets, whichever window made
// it, inside the widget kit or outside it, before or after prepareWindow
// ran. They are installed once on the application (the program's main and
// the tests' main do it) and reach every box the moment it is first seen.
// A rule for every box is one more entry of the table of rules in
// BoxRules.cpp: the boxes it reaches (the single-line ones, or every box,
// the multi-line note boxes too), what it does to a box seen for the first
// time, and what it does with the box's events. The rules today:
// - One line: a person never puts a line break, a NUL or another control
//   character into a single-line box (a line edit, also the one inside a
//   spin box, an editable list box, a masked box or a date box). A paste
//   keeps the text on one line as a person sees it: line breaks and tabs
//   become one space, other control characters go. What a window shows from
//   its data is shown as stored; the files other programs read refuse such
//   text by themselves (kv::whyUnfitForFile). Boxes with the kit's key filter (amounts,
//   digits) refuse such a paste whole, as they refuse any other wrong text.
//   Multi-line note boxes are not single-line and are left alone.
// - Select on entry: a box that is entered (by Tab or Enter, by a click, as
//   the first box of a window that opens) has its whole text selected, so
//   that what a person types takes the place of what was there: "10" typed
//   into a box holding "0" is 10, a date typed into a date box is the whole
//   date. The first click into a box after it was entered, by that click
//   or any other way (a box that had the focus when its window opened, or
//   when its tab was chosen, included), leaves the whole text selected too;
//   a later click, or a click after a key, places the caret; a selection
//   dragged is kept. Coming back from a pop-up list or another window is no
//   entry. The boxes that keep the
//   caret where it falls are those of kBoxesKeepingTheCaretOnEntry below.
// - No typing with Alt: a key pressed with Alt held never types into a box,
//   single-line or a note box of several lines (QPlainTextEdit, QTextEdit),
//   nor chooses an entry of a list box without an editor by its first
//   letter, whether or not its window has that access key: on the desktop the desk
//   knows, Alt with a letter or a digit is only ever an access key, while
//   Qt on Linux hands such a key its character to type. Ctrl+Alt types as
//   before, since it is AltGr on some keyboards (@, €). An access key ("&Grava",
//   a button's "&Novo") still runs: Qt runs shortcuts before the key press
//   reaches the box. Alt with a key that types nothing (Alt+Down opening a
//   list) is left to the box.
void installEditableBoxRules(QCoreApplication& app);

// Single-line boxes that keep control characters, by window and box name,
// with the reason: the only exceptions to the one-line rule. None today.
struct OneLineException {
    const char* window;
    const char* box;
    const char* reason;
};
inline constexpr std::array<OneLineException, 0> kBoxesKeepingControlCharacters{};

bool keepsControlCharacters(const QLineEdit* box);

// Boxes that are not selected whole when entered, with the reason: by window
// and box name, or by kind (a class, in every window) where window and box
// are null. The only exceptions to the select-on-entry rule.
struct EntryException {
    const char* window;
    const char* box;
    const char* kind;
    const char* reason;
};
inline constexpr std::array<EntryException, 4> kBoxesKeepingTheCaretOnEntry{{
    {nullptr, nullptr, "QPlainTextEdit",
     "a note of several lines: a click places the caret where a word is added, and typing never replaces the note"},
    {nullptr, nullptr, "QTextEdit", "a note of several lines, as above"},
    {"ALUNO", "M13", nullptr, "the member's status is entered with its text unselected"},
    {"ALUNO", "M11", nullptr, "the CPF selects as many characters as digits were typed, which its window does itself"},
}};

// Whether the field (a line edit, an editable list box, a spin box, a masked
// box, a multi-line box) is selected whole when entered.
bool selectsOnEntry(const QWidget* field);

// Selects the whole text of a field that has just been entered, when the
// rule selects it: for a window whose work on entry changed the text.
void selectEnteredText(QWidget* field);

}  // namespace kv
