#pragma once
#include <array>

class QCoreApplication;
class QLineEdit;

namespace kv {

// The rules every editable box of the program gets, whichever window made
// it, inside the widget kit or outside it, before or after prepareWindow
// ran. They are installed once on the application (the program's main and
// the tests' main do it) and reach every box the moment it is first seen.
// A rule for every box is one more entry of the table of rules in
// BoxRules.cpp: what it does to a box seen for the first time, and what it
// does with the box's events. The rules today:
// - One line: a person never puts a line break, a NUL or another control
//   character into a single-line box (a line edit, also the one inside a
//   spin box, an editable list box, a masked box or a date box). A paste
//   keeps the text on one line as a person sees it: line breaks and tabs
//   become one space, other control characters go. What a window shows from
//   its data is shown as stored; the files other programs read refuse such
//   text by themselves (kv::whyUnfitForFile). Boxes with the kit's key filter (amounts,
//   digits) refuse such a paste whole, as they refuse any other wrong text.
//   Multi-line note boxes are not single-line and are left alone.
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

}  // namespace kv
