/*
 * Shows questions and text inputs as modal Qt dialogs and turns their results into the program's
 * own answers. Both calls build the box on the stack, let keepOver() tie it to the active window
 * before exec(), and block until the user closes it.
 */
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWindow>

namespace kv {

namespace {

// A box of its own, kept over the window it answers: as that window's child
// it would take the window's style (white bold labels over a picture) and
// could not be read.
void keepOver(QDialog& box)
{
    box.setWindowModality(Qt::ApplicationModal);
    QWidget* over = QApplication::activeWindow();
    if (!over) return;
    // Called for its side effect: it creates the native window, without which windowHandle() is
    // null and no transient parent could be set.
    box.winId();
    if (QWindow* own = box.windowHandle(); own && over->windowHandle()) own->setTransientParent(over->windowHandle());
}

}  // namespace

PromptAnswer QtPrompt::ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon)
{
    QMessageBox box;
    keepOver(box);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // Ok arrives here, as does a result that matches no case above. A YesNo box offers no Ok, so
    // there the fallback is No.
    default: return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
}

std::optional<QString> QtPrompt::input(const QString& text, const QString& caption, const QString& proposed)
{
    QInputDialog box;
    keepOver(box);
    box.setWindowTitle(caption);
    box.setLabelText(text);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(proposed);
    // A cancelled box gives nullopt, which keeps it apart from an empty text accepted with OK.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

}  // namespace kv
