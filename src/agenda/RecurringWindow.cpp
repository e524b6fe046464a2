/*
 * Builds the window that books a series of appointments, and runs the series. The two options, by
 * weekday and by day of the month, share one layout and one path: a confirm method checks its own
 * boxes and puts its weekday or day into a Series, then run adds the count, time, group and event.
 * seriesRefusal judges the series before makeSeries books it through book_. Both options start
 * from the same base day box, which a written series moves on to the day that makeSeries gives as
 * next.
 */
#include "agenda/RecurringWindow.h"

#include "agenda/AgendaWindow.h"
#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

RecurringWindow::RecurringWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), book_(services.data)
{
    setObjectName(QStringLiteral("AGENDA4"));
    shell::greyFixedWindow(this, QStringLiteral("Agendamento Automático"), 9600, 5800);

    QStringList groups;
    QStringList events;
    // Read before the boxes are built, because both options fill theirs from these lists. After a
    // failure the window still opens, and a list that was not read stays empty.
    runShowingDataErrors(*services_.prompt, [&] {
        groups = readPickList(services_.data, PickList::agendaGroups());
        events = readPickList(services_.data, PickList::agendaEvents());
    });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    firstDayBox_ = dateBox(this, QStringLiteral("a1"));
    firstDayBox_->setFixedWidth(tw(1400));
    // The base day keeps its colour.
    firstDayBox_->setProperty("kvPlainField", true);
    examinedBox_ = new QLineEdit(this);
    examinedBox_->setObjectName(QStringLiteral("CC"));
    examinedBox_->setEnabled(false);
    examinedBox_->setFixedWidth(tw(1000));
    top->addWidget(new QLabel(QStringLiteral("DATA BASE:"), this));
    top->addWidget(firstDayBox_);
    top->addStretch(1);
    top->addWidget(examinedBox_);
    layout->addLayout(top);

    // Lays out one option and hands its fields back through boxes and count. The order in boxes is
    // fixed, because the confirm methods and run read them by index: 0 the weekday or day, 1 the
    // time, 2 the group, 3 the event. The prefix names the widgets, so "C" gives C1, C3, C4 and C5
    // to the boxes and C2 to the count.
    const auto option = [&](const char* heading, const char* prefix, const char* firstCaption, const QStringList& firstEntries,
                            QComboBox** boxes, QLineEdit** count, void (RecurringWindow::*confirm)()) {
        auto* title = new QLabel(QString::fromUtf8(heading), this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        auto* frame = new QGroupBox(this);
        auto* grid = new QGridLayout(frame);
        const QString p = QString::fromLatin1(prefix);
        boxes[0] = listBox(frame, p + QStringLiteral("1"), firstEntries);
        *count = new QLineEdit(QStringLiteral("0"), frame);
        (*count)->setObjectName(p + QStringLiteral("2"));
        digitKeysOnly(*count);
        boxes[1] = listBox(frame, p + QStringLiteral("3"), quarterHours());
        boxes[2] = listBox(frame, p + QStringLiteral("4"), groups);
        boxes[3] = listBox(frame, p + QStringLiteral("5"), events);
        const std::pair<const char*, QWidget*> cells[] = {{firstCaption, boxes[0]},
                                                          {"QTDA. DE VEZES P/ AGENDAR:", *count},
                                                          {"HORA:", boxes[1]},
                                                          {"GRUPO:", boxes[2]},
                                                          {"EVENTO:", boxes[3]}};
        boxes[0]->setMinimumWidth(tw(1400));
        boxes[1]->setMinimumWidth(tw(1100));
        (*count)->setFixedWidth(tw(900));
        int i = 0;
        for (const auto& [caption, field] : cells) {
            auto* label = new QLabel(QString::fromUtf8(caption), frame);
            label->setMinimumWidth(label->sizeHint().width());
            // Two pairs of label and field to a row: i = 1 puts its label in row 0, column 2, i =
            // 2 in row 1, column 0, and i = 4 has row 2 to itself.
            grid->addWidget(label, i / 2, (i % 2) * 2);
            // The event spans the row: its names are the longest.
            if (i == 4) grid->addWidget(field, 2, 1, 1, 3);
            else if (i == 3) grid->addWidget(field, 1, 3);
            else grid->addWidget(field, i / 2, (i % 2) * 2 + 1, Qt::AlignLeft);
            ++i;
        }
        boxes[2]->setMinimumWidth(tw(1800));
        grid->setColumnStretch(3, 1);
        auto* go = shell::commandButton(frame, p + QStringLiteral("Confirma"), QStringLiteral("Confirma"),
                                        QIcon(shell::buttonPicture(shell::ButtonPicture::Save, 48)), tw(600));
        go->setText(QStringLiteral("&Confirma"));
        connect(go, &QToolButton::clicked, this, confirm);
        grid->addWidget(go, 0, 4, 3, 1, Qt::AlignRight | Qt::AlignBottom);
        layout->addWidget(frame);
        return go;
    };
    QStringList days;
    // Two digits with a leading zero, "01" to "31", the same form as the "01" preset below.
    for (int d = 1; d <= 31; ++d) days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    option("1º OPÇÃO - AGENDAMENTO POR DIA DA SEMANA", "C", "POR DIA DA SEMANA:", weekdayNames(), weekdayBoxes_, &weekdayCountBox_,
           &RecurringWindow::runByWeekday);
    option("2º OPÇÃO - AGENDAMENTO POR DIA DO MÊS", "D", "POR DIA DO MÊS:", days, monthDayBoxes_, &monthDayCountBox_, &RecurringWindow::runByDayOfMonth);
    layout->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("&Volta"), this);
    back->setObjectName(QStringLiteral("Command3"));
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(back);

    prepareWindow(this);
    onFocusLost(firstDayBox_, [this] { dateCheck(); });

    firstDayBox_->setValue(dates::show(services_.today()));
    weekdayBoxes_[0]->setEditText(QStringLiteral("Segunda"));
    monthDayBoxes_[0]->setEditText(QStringLiteral("01"));
    firstDayBox_->setFocus();
}

// Puts today in the base day box when it holds no date. It runs when the box loses the focus and
// again in run, just before the date is read.
void RecurringWindow::dateCheck()
{
    firstDayBox_->setTodayIfNoDate(services_.today());
}

void RecurringWindow::runByWeekday()
{
    // In the order of weekdayBoxes_, so that index i names the box found blank. The first blank
    // one gets the focus and ends the run.
    const char* messages[] = {"Dia da semana não pode ficar em branco.", "Hora não pode ficar em branco.",
                              "Grupo não pode ficar em branco.", "Evento não pode ficar em branco."};
    for (int i = 0; i < 4; ++i) {
        if (!weekdayBoxes_[i]->currentText().isEmpty()) continue;
        services_.prompt->message(QString::fromUtf8(messages[i]));
        weekdayBoxes_[i]->setFocus();
        return;
    }
    Series s;
    s.weekday = weekdayBoxes_[0]->currentText();
    run(s, weekdayBoxes_, weekdayCountBox_);
}

void RecurringWindow::runByDayOfMonth()
{
    // A blank box here only gets the focus, without a message.
    for (QComboBox* box : monthDayBoxes_) {
        if (!box->currentText().isEmpty()) continue;
        box->setFocus();
        return;
    }
    Series s;
    bool number = false;
    // Spaces around the day are dropped, so " 05 " gives 5. Text that is not a number gives 0,
    // which goes on to seriesRefusal in run like any other day.
    s.dayOfMonth = monthDayBoxes_[0]->currentText().trimmed().toInt(&number);
    if (!number) s.dayOfMonth = 0;
    run(s, monthDayBoxes_, monthDayCountBox_);
}

// Completes the series with what both options have in common, then writes it. A refusal or a zero
// count returns before makeSeries is called, so the agenda and the base day stay as they were.
void RecurringWindow::run(Series series, QComboBox* const (&boxes)[4], QLineEdit* countBox)
{
    series.count = seriesCount(countBox->text());
    series.time = boxes[1]->currentText();
    series.group = boxes[2]->currentText();
    series.event = boxes[3]->currentText();
    // The focus follows the wording of the refusal: a text that starts with "Dia" leads to the
    // weekday or day box, any other to the count. A change of wording in seriesRefusal can
    // therefore move the focus to another field.
    if (const QString refused = seriesRefusal(series); !refused.isEmpty()) {
        services_.prompt->message(refused);
        (refused.startsWith(QStringLiteral("Dia")) ? static_cast<QWidget*>(boxes[0]) : countBox)->setFocus();
        return;
    }
    // The count box starts at "0", so an untouched count ends here with a hint on what to fill in,
    // not with the success message.
    if (series.count == 0) {
        services_.prompt->message(
            QStringLiteral("Nenhum agendamento foi feito: informe em [QTDA. DE VEZES P/ AGENDAR] quantas vezes agendar."));
        countBox->setFocus();
        return;
    }
    dateCheck();
    SeriesRun done;
    bool made = false;
    {
        // The block ends the life of busy before the result message below is shown.
        BusyWork busy(this);
        examinedBox_->setText(QStringLiteral("0"));
        made = runShowingDataErrors(*services_.prompt, QStringLiteral("Nenhum agendamento foi feito."), [&] {
            done = makeSeries(book_, series, firstDayBox_->dateOrToday(services_.today()), [this](int examined, const QDate&) {
                examinedBox_->setText(QString::number(examined));
                // setText alone only schedules a paint for the event loop; repaint draws the
                // number at once, while the series is still being made.
                examinedBox_->repaint();
            });
            // Only a series written moves the base day on: after a failure the
            // same run can be tried again.
            firstDayBox_->setValue(dates::show(done.next));
        });
    }
    if (!made) return;
    // The calendar can end before the count is reached, so this message gives the number really
    // made.
    if (done.calendarEnd)
        services_.prompt->message(
            QStringLiteral("Limite do calendário atingido: %1 agendamento(s) realizado(s).").arg(done.made));
    else
        services_.prompt->message(QStringLiteral("Agendamento realizado com sucesso."));
}

}  // namespace kv::agenda
