/*
 * Shows a member's name, validity and exercises for the password typed. Focus drives it: entering
 * the password box runs clear, leaving it runs lookUp, and F1 moves the focus back to the box
 * through an application-wide event filter. The constructor lays out the controls and connects
 * these handlers before it first gives the box the focus.
 */
#include "training/CardLookupWindow.h"

#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kv::training {

namespace {

const int kWidth = 11700;
const int kHeight = 8700;

QFont arialBold(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(tw(x), tw(y), tw(width), tw(270));
    return l;
}

QLabel* shownBox(QWidget* parent, const QString& name, double points, int x, int y, int width)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(arialBold(points));
    l->setFrameShape(QFrame::Box);
    // A label paints no background of its own by default, so without this the white set in the
    // palette would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setGeometry(tw(x), tw(y), tw(width), tw(540));
    return l;
}

constexpr double kNamePoints = 15.75;

// A long name shows whole in a smaller letter rather than cut at the box's edge.
void showWhole(QLabel* box, const QString& text)
{
    // Each call starts again from the full size, so a short name shown after a long one is not
    // left in the smaller letter.
    QFont letter = arialBold(kNamePoints);
    box->setFont(letter);
    box->setText(text);
    // Shrinks by 0.75 points a round and sets the font on the box each time, since the width is
    // measured through it. The last size that can be reduced is 7.5, so the letter never gets
    // below 6.75 points, and a very long name may still not fit.
    while (widthToShow(box, text) > box->width() && letter.pointSizeF() > 7) {
        letter.setPointSizeF(letter.pointSizeF() - 0.75);
        box->setFont(letter);
    }
}

}  // namespace

CardLookupWindow::CardLookupWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data)
{
    setObjectName(QStringLiteral("FICHAver"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(kWidth), tw(kHeight) - tw(400));
    setStyleSheet(kAsteriskPasswords);

    caption(this, QStringLiteral("F1"), 240, 120, 600);
    caption(this, QStringLiteral("SENHA:"), 240, 420, 2400);
    passwordBox_ = new QLineEdit(this);
    passwordBox_->setObjectName(QStringLiteral("M1"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    passwordBox_->setFont(arialBold(15.75));
    passwordBox_->setGeometry(tw(240), tw(690), tw(3000), tw(540));

    caption(this, QStringLiteral("NOME DO ALUNO:"), 3480, 420, 3000);
    memberName_ = shownBox(this, QStringLiteral("NOME"), kNamePoints, 3480, 690, 5160);
    caption(this, QStringLiteral("VALIDADE:"), 8880, 420, 2400);
    label1_ = shownBox(this, QStringLiteral("Label1"), 14.25, 8880, 690, 2580);

    exerciseGrid_ = new FlexGrid(this);
    exerciseGrid_->setObjectName(QStringLiteral("Grid1"));
    QFont gridFont = font();
    gridFont.setPointSizeF(9.75);
    gridFont.setBold(true);
    exerciseGrid_->setFont(gridFont);
    exerciseGrid_->setFormatString(QStringLiteral("EXERCÍCIO") + QString(76, QLatin1Char(' ')) + QStringLiteral("| SÉRIE") +
                            QString(17, QLatin1Char(' ')) + QStringLiteral("| PESO KG "));
    const int gridWidth = kWidth - 480;
    exerciseGrid_->setGeometry(tw(240), tw(1500), tw(gridWidth), height() - tw(1500) - tw(240));
    // Column widths follow the characters of the format string's sections.
    const int chars[] = {85, 23, 10};
    // The widths share out the usable width as 85, 23 and 10 parts of 118. The division rounds
    // down, so the columns never add up to more than there is: 1000 gives 720, 194 and 84, which
    // is 998.
    const int usable = tw(gridWidth) - 4;
    for (int c = 0; c < 3; ++c) exerciseGrid_->setColumnWidth(c, usable * chars[c] / 118);
    exerciseGrid_->setMinRowHeight(700);
    exerciseGrid_->clearRows();

    setTabOrder(passwordBox_, exerciseGrid_);
    prepareWindow(this);
    onFocusGained(passwordBox_, [this] { clear(); });
    onFocusLost(passwordBox_, [this] { lookUp(); });
    // The window sees every key before its controls: F1 goes to the password.
    qApp->installEventFilter(this);
    passwordBox_->setFocus();
}

void CardLookupWindow::clear()
{
    exerciseGrid_->clearRows();
    memberName_->clear();
    passwordBox_->clear();
    foundCode_.clear();
    label1_->clear();
}

// An empty password returns at once, so passing through the box without typing runs no query. With
// no match the grid is emptied but the name and validity are left alone, which relies on clear
// having run when the box got the focus. If the holder is found and reading the rows then fails,
// the name shows over an empty grid.
void CardLookupWindow::lookUp()
{
    const QString password = passwordBox_->text();
    if (password.isEmpty()) return;
    std::optional<CardHolder> holder;
    QList<ExerciseRow> rows;
    runShowingDataErrors(*services_.prompt, [&] {
        holder = store_.holderByPassword(password);
        if (holder) rows = store_.prescribedRows(holder->code);
    });
    if (holder) {
        foundCode_ = holder->code;
        showWhole(memberName_, holder->name);
        label1_->setText(holder->validity);
    }
    exerciseGrid_->clearRows();
    QList<QStringList> cells;
    for (const ExerciseRow& r : rows) cells.append({r.type, r.series, r.weight});
    exerciseGrid_->addItems(std::move(cells));
}

// Being installed on the application, the filter receives events for other windows too, so the
// window() test keeps their F1 untouched. The event type is checked before the cast, which is
// valid for key events only. Returning true consumes the key, so the focused control does not see
// it.
bool CardLookupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            passwordBox_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv::training
