/*
 * Shows a month as a grid, keeps one current day in it, and hands that day back when the person
 * accepts it. GetDate goes through start, which resets the answer and places the window, then
 * waits for it to close, or lets a driver work it. Keys and clicks change the day through moveTo,
 * which keeps the heading and the drawn grid in step. Mouse presses on the arrows and the month
 * arrive through one event filter. Layout and clicks are reckoned in twips, drawing in pixels.
 */
#include "widgets/Calendar.h"

#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"
#include "base/Dates.h"
#include "base/Twips.h"
#include "services/Services.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace kv {

namespace {

// One driver for the whole program, made on first use; the reference lets setDriver replace it and
// GetDate call it.
Calendar::Driver& driver()
{
    static Calendar::Driver d;
    return d;
}

// The month area, in twips as the window is designed.
constexpr int kMonthLeft = 120;
constexpr int kMonthTop = 600;
// At 15 twips a pixel the area is 129 by 81 pixels.
constexpr int kMonthWidth = 1935;
constexpr int kMonthHeight = 1215;

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// The days of the month, drawn by the window.
class CalendarMonth : public QWidget {
public:
    explicit CalendarMonth(Calendar* calendar) : QWidget(calendar), calendar_(calendar)
    {
        setObjectName(QStringLiteral("picMonth"));
        // The month handles no keys itself, so those it receives while focused go up to
        // Calendar::keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        calendar_->paintMonth(p);
    }

private:
    Calendar* calendar_;
};

Calendar::Calendar(Services& services, QWidget* parent) : QDialog(parent), services_(services)
{
    setObjectName(QStringLiteral("Cale"));
    setWindowTitle(QStringLiteral("Calendário"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the labels are made: boldLabel starts from the font a label inherits, and
    // paintMonth draws with this one too.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(tw(2295), tw(1935));

    lblPrev_ = boldLabel(QStringLiteral("<<"), this);
    lblPrev_->setObjectName(QStringLiteral("lblPrev"));
    lblPrev_->setGeometry(tw(0), tw(120), tw(375), tw(255));
    lblPrev_->setAlignment(Qt::AlignCenter);
    lblMonth_ = boldLabel(QString(), this);
    lblMonth_->setObjectName(QStringLiteral("lblMonth"));
    lblMonth_->setGeometry(tw(360), tw(120), tw(1575), tw(255));
    lblMonth_->setAlignment(Qt::AlignCenter);
    lblNext_ = boldLabel(QStringLiteral(">>"), this);
    lblNext_->setObjectName(QStringLiteral("lblNext"));
    lblNext_->setGeometry(tw(1920), tw(120), tw(375), tw(255));
    lblNext_->setAlignment(Qt::AlignCenter);
    lblPrev_->installEventFilter(this);
    lblNext_->installEventFilter(this);

    month_ = new CalendarMonth(this);
    month_->setGeometry(tw(kMonthLeft), tw(kMonthTop), tw(kMonthWidth), tw(kMonthHeight));
    month_->installEventFilter(this);

    // One screen pixel is left out so that the last column and row keep
    // their right and bottom frame lines inside the area.
    cellWidth_ = qRound((toTwips(month_->width()) - toTwips(1)) / 7.0);
    // In twips: (1935 - 15) / 7 rounds to a width of 274, and (1215 - 15) / 6 gives a height of
    // 200. The month's geometry must be set before this, and the day headings below need the
    // width.
    cellHeight_ = qRound((toTwips(month_->height()) - toTwips(1)) / 6.0);

    const QString days[] = {QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("Q"),
                            QStringLiteral("Q"), QStringLiteral("S"), QStringLiteral("S")};
    for (int c = 0; c < 7; ++c) {
        QLabel* l = boldLabel(days[c], this);
        l->setObjectName(QStringLiteral("lblDay%1").arg(c));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(tw(kMonthLeft + c * cellWidth_), tw(360), tw(cellWidth_), tw(225));
        if (c == 0) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            l->setPalette(pal);
        }
    }
    // Set directly, so the month heading stays empty until start calls moveTo.
    current_ = today();
}

void Calendar::setDriver(Driver d)
{
    driver() = std::move(d);
}

QDate Calendar::today() const
{
    // The services' clock, when there is one, decides both the starting day and the day drawn
    // bold.
    return services_.clock ? services_.today() : QDate::currentDate();
}

void Calendar::start(const QDate& date, const QString& title, QWidget* field)
{
    // Cleared on each start, so a calendar used again does not answer with its earlier choice.
    chosen_ = false;
    if (!title.isEmpty()) setWindowTitle(title);
    field_ = field;
    place();
    moveTo(date.isValid() ? date : today());
    month_->setFocus();
}

void Calendar::place()
{
    // The calendar is a window of its own, so the field's corner is turned into screen coordinates
    // before moving.
    if (field_) {
        move(placeUnder(QRect(field_->mapToGlobal(QPoint(0, 0)), field_->size()), frameGeometry().size()));
    } else {
        centreOnScreen(this);
    }
}

void Calendar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The border's width is known only once the window is shown; the right
    // edge goes by the whole window, border included.
    if (field_) place();
}

bool Calendar::GetDate(QDate& date, const QString& title, QWidget* field)
{
    start(date, title, field);
    if (driver()) {
        show();
        // The driver runs before GetDate returns; a window it accepted or rejected is hidden by
        // then and is not rejected again.
        driver()(*this);
        if (isVisible()) reject();
    } else {
        exec();
    }
    // The caller's date is written only on acceptance, so moving about and then leaving does not
    // alter it.
    if (chosen_) date = current_;
    return chosen_;
}

void Calendar::moveTo(const QDate& date)
{
    // Keeps the day shown when date arithmetic runs out of range and gives an invalid date.
    if (!date.isValid()) return;
    current_ = date;
    lblMonth_->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(date.month()) + QLatin1Char(' ') +
                       QString::number(date.year()));
    month_->update();
}

int Calendar::firstColumn(const QDate& anyDayOfMonth)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others, so
    // a month starting on Wednesday gives 3.
    return QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1).dayOfWeek() % 7;
}

int Calendar::cellOf(const QDate& day)
{
    // In a month starting on Wednesday, day 10 is cell 3 + 10 - 1 = 12: second row, Friday column.
    // The highest cell, day 31 after a Saturday start, is 36, within the 42 of the grid.
    return firstColumn(day) + day.day() - 1;
}

int Calendar::dayAt(const QDate& shownMonth, QPoint twips, int cellWidth, int cellHeight)
{
    // Negative points must go first: integer division rounds toward zero and would put a point
    // just left of the grid in column 0.
    if (twips.x() < 0 || twips.y() < 0 || cellWidth <= 0 || cellHeight <= 0) return 0;
    const int col = twips.x() / cellWidth;
    const int row = twips.y() / cellHeight;
    // The strip right of and below the grid belongs to no day: read as a
    // column or row past the grid it would name a day of the next row.
    if (col >= 7 || row >= 6) return 0;
    // The inverse of cellOf: column 5, row 1 with first column 3 gives 5 + 7 - 3 + 1 = 10. Cells
    // before day 1 or after the month's last day give 0.
    const int day = col + 7 * row - firstColumn(shownMonth) + 1;
    return day >= 1 && day <= shownMonth.daysInMonth() ? day : 0;
}

QPoint Calendar::placeUnder(const QRect& fieldOnScreen, const QSize& frame)
{
    // A field from x 300, 100 pixels wide, with a frame of 155 puts the left edge at 300 + 100 -
    // 155 + 4 = 249.
    return {fieldOnScreen.x() + fieldOnScreen.width() - frame.width() + tw(60), fieldOnScreen.y() + fieldOnScreen.height()};
}

QRect Calendar::cellRect(int cell) const
{
    const int col = cell % 7;
    const int row = cell / 7;
    // Each edge is rounded from its own multiple of the cell size, so rounding does not add up
    // across the grid. QRect counts both corners as inside, so neighbouring cells share an edge
    // line; the last column ends at pixel 128, the last one of the area.
    const int left = qRound(col * cellWidth_ / 15.0);
    const int top = qRound(row * cellHeight_ / 15.0);
    const int right = qRound((col + 1) * cellWidth_ / 15.0);
    const int bottom = qRound((row + 1) * cellHeight_ / 15.0);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Calendar::paintMonth(QPainter& p)
{
    p.fillRect(month_->rect(), palette().color(QPalette::Button));
    const QDate first(current_.year(), current_.month(), 1);
    const int firstCol = firstColumn(first);
    const QDate now = today();
    // Without the month check, the same day number would be bold in every month.
    const bool thisMonth = now.year() == current_.year() && now.month() == current_.month();
    const QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const int cell = firstCol + d - 1;
        p.setFont(thisMonth && d == now.day() ? bold : normal);
        p.setPen(cell % 7 == 0 ? QColor(Qt::red) : QColor(Qt::black));
        p.drawText(cellRect(cell), Qt::AlignCenter, QString::number(d));
    }

    // The current day sunk into the grid: shadow on the left and top edges,
    // highlight on the right and bottom ones.
    const QRect r = cellRect(cellOf(current_));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}

void Calendar::accept_()
{
    // Set before the dialog closes, since GetDate answers by this flag and not by the dialog's
    // result.
    chosen_ = true;
    accept();
}

void Calendar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right: moveTo(current_.addDays(1)); break;
    case Qt::Key_Left: moveTo(current_.addDays(-1)); break;
    case Qt::Key_Down: moveTo(current_.addDays(7)); break;
    case Qt::Key_Up: moveTo(current_.addDays(-7)); break;
    // addMonths shortens the day to fit: from the 31st to a month of 30 days it gives the 30th,
    // and going back then stays on the 30th.
    case Qt::Key_PageDown: moveTo(current_.addMonths(1)); break;
    case Qt::Key_PageUp: moveTo(current_.addMonths(-1)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept_(); break;
    case Qt::Key_Escape: reject(); break;
    default: event->ignore(); return;
    }
    event->accept();
}

bool Calendar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return QDialog::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);

    if (watched == month_) {
        if (t == QEvent::MouseButtonDblClick) {
            // The first press of the double click has already moved to the day under the mouse, so
            // the current day is the one accepted. On an empty cell that is the day chosen before.
            accept_();
        } else {
            const QPoint at(toTwips(qFloor(me->position().x())), toTwips(qFloor(me->position().y())));
            if (const int day = dayAt(current_, at, cellWidth_, cellHeight_))
                moveTo(QDate(current_.year(), current_.month(), day));
        }
        return true;
    }
    if ((watched == lblPrev_ || watched == lblNext_) && me->button() == Qt::LeftButton) {
        // A double click counts as one more press here, so quick clicking moves a month for each
        // click.
        moveTo(current_.addMonths(watched == lblPrev_ ? -1 : 1));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void pickDateInto(Services& services, QWidget* parent, MaskEdBox* box, QDate day, const QString& title)
{
    Calendar calendar(services, parent);
    // The day is this function's own copy; on refusal the box keeps its text and its typed mark.
    if (!calendar.GetDate(day, title, box)) return;
    box->setValue(dates::show(day));
    // The day picked is the person's, as if typed: leaving the box looks it up.
    markTyped(box);
    // Comes after the value and the mark, so whatever runs when the box gains the focus finds both
    // in place.
    box->setFocus();
}

}  // namespace kv
