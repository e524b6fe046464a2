/*
 * Asks the user through application-modal boxes and blocks until they are answered. ask() measures
 * the text first: a short one goes to a QMessageBox, a tall one to a scrolling dialog built here.
 * Both end in a standard button number, which answerOf() turns into a PromptAnswer. The boxes have
 * no parent widget, so keepOver() has to tie each to the active window before exec().
 */
#include "services/QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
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
    // winId() forces the native window into being; until then windowHandle() is null and there is
    // nothing to set a transient parent on.
    box.winId();
    if (QWindow* own = box.windowHandle(); own && over->windowHandle()) own->setTransientParent(over->windowHandle());
}

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: break;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: break;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Ok itself comes through the default branch. Any other number counts as No in a yes/no box, so an
// unexpected end is not taken as consent.
PromptAnswer answerOf(int button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
}

QRect screenArea()
{
    // The active window's screen counts first, so on several monitors the box is measured against
    // the one in use; the fixed size serves only when Qt reports no screen.
    const QWidget* over = QApplication::activeWindow();
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Half the screen's height: a message box taller than that is read in a
// box that scrolls.
bool tooTall(const QString& text)
{
    // The last line has no line feed, hence the one added. With a line spacing of 20 and 1040
    // pixels available the limit is 520: 26 lines make exactly 520 and still fit, 27 make 540 and
    // scroll.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return lines * QFontMetrics(QApplication::font()).lineSpacing() > screenArea().height() / 2;
}

// A long message (a list of files, one a line) in a box that keeps to the
// screen: the text scrolls inside it, the buttons stay in sight.
int askScrolling(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon)
{
    QDialog box;
    box.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    if (const QMessageBox::Icon shown = boxIcon(icon); shown != QMessageBox::NoIcon) {
        auto* picture = new QLabel(&box);
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        // This message box is never shown; it only supplies the icon's pixmap, so both kinds of
        // box carry the same picture.
        QMessageBox standIn(shown, QString(), QString());
        picture->setPixmap(standIn.iconPixmap().scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("kvMessageText"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(text, area);
    // Without this a text holding something like markup could be rendered as rich text instead of
    // being shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(label);
    row->addWidget(area, 1);
    layout->addLayout(row, 1);
    auto* answers = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(boxButtons(buttons))), &box);
    // Closing with the button's own number, not with accept or reject, makes exec() answer as a
    // QMessageBox does. None of the buttons used here is numbered 0, so QDialog::Rejected stays
    // free to mean Esc or the closed window.
    QObject::connect(answers, &QDialogButtonBox::clicked, &box,
                     [&box, answers](QAbstractButton* b) { box.done(int(answers->standardButton(b))); });
    layout->addWidget(answers);
    if (auto* first = qobject_cast<QPushButton*>(answers->buttons().value(0))) first->setDefault(true);

    const QRect screen = screenArea();
    // The 120 leaves room for what surrounds the text. A label 600 wide asks for 720; on a screen
    // 1920 wide the cap is 1728, and beyond it the area scrolls.
    const int width = qMin(screen.width() * 9 / 10, label->sizeHint().width() + 120);
    const int height = qMin(screen.height() * 8 / 10, label->sizeHint().height() + 120);
    box.resize(width, height);
    box.setMaximumHeight(screen.height());
    keepOver(box);
    const int answer = box.exec();
    // Esc answers as the message box's own escape button would.
    if (answer == QDialog::Rejected)
        return buttons == PromptButtons::YesNo ? QMessageBox::No
             : buttons == PromptButtons::Ok    ? QMessageBox::Ok
                                               : QMessageBox::Cancel;
    return answer;
}

}  // namespace

PromptAnswer QtPrompt::ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon)
{
    if (tooTall(text)) return answerOf(askScrolling(text, caption, buttons, icon), buttons);
    QMessageBox box;
    keepOver(box);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    box.setStandardButtons(boxButtons(buttons));
    return answerOf(box.exec(), buttons);
}

// Cancelling gives nullopt, while an accepted empty box gives an empty string; callers can tell
// the two apart.
std::optional<QString> QtPrompt::input(const QString& text, const QString& caption, const QString& proposed)
{
    QInputDialog box;
    keepOver(box);
    box.setWindowTitle(caption);
    box.setLabelText(text);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(proposed);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

}  // namespace kv
