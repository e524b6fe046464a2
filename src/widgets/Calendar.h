#pragma once
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>

class QLabel;

namespace kv {

class MaskEdBox;
struct Services;

// The month calendar that a window opens under one of its date fields
// ("Calendário"). GetDate shows it modally and answers whether a date was
// accepted (Enter, or a double click on the month) and which; Esc and the
// close box answer false and leave the date as it was.
//
//     kv::Calendar calendar(services, this);
//     QDate d = A1->dateOrToday(services.today());
//     if (calendar.GetDate(d, {}, A1)) A1->setValue(dates::show(d));
class Calendar : public QDialog {
    Q_OBJECT
public:
    explicit Calendar(Services& services, QWidget* parent = nullptr);

    bool GetDate(QDate& date, const QString& title = {}, QWidget* field = nullptr);

    // Tests: while a driver is set, GetDate shows the window without waiting,
    // hands it to the driver (which sends it keys and clicks) and then closes
    // it as the close box would, if the driver left it open.
    using Driver = std::function<void(Calendar&)>;
    static void setDriver(Driver driver);
    struct ScopedDriver {
        explicit ScopedDriver(Driver d) { setDriver(std::move(d)); }
        ~ScopedDriver() { setDriver({}); }
        ScopedDriver(const ScopedDriver&) = delete;
        ScopedDriver& operator=(const ScopedDriver&) = delete;
    };

    // What GetDate does before it waits, and what the window holds.
    void start(const QDate& date, const QString& title = {}, QWidget* field = nullptr);
    QDate currentDate() const { return current_; }
    bool chosen() const { return chosen_; }
    void moveTo(const QDate& date);
    QWidget* month() const { return month_; }

    // The month grid: 7 columns from Sunday, 6 rows; a cell is counted from
    // the Sunday of the first row.
    static int firstColumn(const QDate& anyDayOfMonth);
    static int cellOf(const QDate& day);
    // The day of the shown month under a point of the grid (in twips, with
    // the cell size in twips); 0 for an empty cell or a point outside the
    // seven columns and six rows.
    static int dayAt(const QDate& shownMonth, QPoint twips, int cellWidth, int cellHeight);
    // The frame's top-left corner: just under the field, right edges
    // together (the calendar 60 twips wider on the right).
    static QPoint placeUnder(const QRect& fieldOnScreen, const QSize& frame);

    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    QRect cellRect(int cell) const;  // in pixels of the month area
    QDate today() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CalendarMonth;
    void paintMonth(QPainter& p);
    void accept_();
    void place();

    Services& services_;
    QLabel* lblPrev_;
    QLabel* lblMonth_;
    QLabel* lblNext_;
    QWidget* month_;
    QPointer<QWidget> field_;
    QDate current_;
    bool chosen_ = false;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
};

// The calendar, opened over parent under a date box, from day: an accepted
// date is shown in the box ("dd/mm/yyyy"), which then takes the focus.
void pickDateInto(Services& services, QWidget* parent, MaskEdBox* box, QDate day, const QString& title);

}  // namespace kv
