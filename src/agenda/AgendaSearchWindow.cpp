/*
 * Lists the appointments of a chosen period in a one-column grid, prints that list and can empty
 * the whole agenda. No button starts a search: leaving the end date lists the period for every
 * group, and leaving a filled group box lists it again for that group alone. A new search, or a
 * return to the start date, clears the rows and the mark that a line was clicked, which printing
 * requires. Printing copies the rows shown into a staging table and previews the report that reads
 * it. The constructor wires all this to the focus and click signals.
 */
#include "agenda/AgendaSearchWindow.h"

#include "agenda/AgendaListing.h"
#include "base/Dates.h"
#include "base/Twips.h"
#include "common/ListaA1File.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "widgets/Cale.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListaA1Box.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

namespace {

}  // namespace

AgendaSearchWindow::AgendaSearchWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), book_(services.data)
{
    setObjectName(QStringLiteral("AGENDA3"));
    shell::greyFixedWindow(this, QStringLiteral("Pesquisa"), 9000, 7200);

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    fromBox_ = dateBox(this, QStringLiteral("a1"));
    fromBox_->setFixedWidth(tw(1400));
    toBox_ = dateBox(this, QStringLiteral("A2"));
    toBox_->setFixedWidth(tw(1400));
    // Puts a date box and its calendar button in one row, so both dates get the same button and
    // differ only in the box it fills.
    const auto calendarFor = [this](MaskEdBox* box, const char* name) {
        auto* b = shell::commandButton(this, QString::fromLatin1(name), QStringLiteral("Calendário"),
                                       QIcon(shell::buttonPicture(shell::ButtonPicture::Calendar, 48)), tw(330));
        // The box is captured by value: the click comes long after this call has returned, when a
        // reference to the parameter would dangle.
        connect(b, &QToolButton::clicked, this, [this, box] { chooseDate(box); });
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(b);
        row->addStretch(1);
        return row;
    };
    groupBox_ = new QComboBox(this);
    groupBox_->setObjectName(QStringLiteral("A3"));
    groupBox_->setEditable(true);
    completeAsTyped(groupBox_);
    countLabel_ = new QLabel(QStringLiteral("0"), this);
    countLabel_->setObjectName(QStringLiteral("nr"));
    countLabel_->setFrameShape(QFrame::Box);
    countLabel_->setAlignment(Qt::AlignCenter);
    countLabel_->setMinimumWidth(tw(1000));
    fields->addWidget(new QLabel(QStringLiteral("DT.INICIAL:"), this), 0, 0);
    fields->addLayout(calendarFor(fromBox_, "Command3"), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("DT.FINAL:"), this), 0, 2);
    fields->addLayout(calendarFor(toBox_, "Command4"), 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("GRUPO:"), this), 1, 0);
    fields->addWidget(groupBox_, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("TOTAL:"), this), 1, 3, Qt::AlignRight);
    fields->addWidget(countLabel_, 1, 4);
    layout->addLayout(fields);

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setFormatString(QStringLiteral("<Agendamentos") + QString(160, QLatin1Char(' ')));
    // If the click also takes the focus out of a search box, that box's search runs first and
    // clears the mark; the clicked signal comes on release of the mouse and sets it again.
    connect(grid_, &QAbstractItemView::clicked, this, [this] { lineClicked_ = true; });
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto* purgeButton = new QPushButton(QStringLiteral("Apagar toda a agenda"), this);
    purgeButton->setObjectName(QStringLiteral("Command5"));
    purgeButton->setAutoDefault(false);
    auto* printButton = shell::commandButton(this, QStringLiteral("Command1"), QStringLiteral("Imprime"),
                                             QIcon(shell::buttonPicture(shell::ButtonPicture::Print, 48)), tw(600));
    printButton->setText(QStringLiteral("&Imprime"));
    auto* backButton = shell::commandButton(this, QStringLiteral("Command2"), QStringLiteral("Volta"),
                                            QIcon(shell::buttonPicture(shell::ButtonPicture::Back, 48)), tw(600));
    backButton->setText(QStringLiteral("&Volta"));
    buttons->addWidget(purgeButton);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(backButton);
    layout->addLayout(buttons);
    connect(purgeButton, &QPushButton::clicked, this, &AgendaSearchWindow::purge);
    connect(printButton, &QToolButton::clicked, this, &AgendaSearchWindow::print);
    connect(backButton, &QToolButton::clicked, this, &QWidget::close);

    QWidget* order[] = {fromBox_, toBox_, groupBox_};
    setTabOrder(order[0], order[1]);
    setTabOrder(order[1], order[2]);
    prepareWindow(this);
    onFocusGained(fromBox_, [this] {
        grid_->clearRows();
        lineClicked_ = false;
    });
    onFocusLost(fromBox_, [this] { dateCheck(fromBox_); });
    // The date is completed before the search, so the box shows the day that the listing uses.
    onFocusLost(toBox_, [this] {
        dateCheck(toBox_);
        search(false);
    });
    onFocusLost(groupBox_, [this] {
        if (!groupBox_->currentText().isEmpty()) search(true);
    });

    fromBox_->setValue(dates::show(services_.today()));
    toBox_->setValue(dates::show(services_.today()));
    // A failure to read the groups is shown and the window still opens; the box is editable, so a
    // group can be typed.
    runShowingDataErrors(*services_.prompt, [this] { fillFromList(groupBox_, services_.data, PickList::agendaGroups()); });
    fromBox_->setFocus();
}

// Only reads: an incomplete date counts as today and the box keeps its text, unlike dateCheck,
// which writes today into it.
QDate AgendaSearchWindow::day(MaskEdBox* box) const
{
    return box->dateOrToday(services_.today());
}

void AgendaSearchWindow::dateCheck(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

// With byGroup false the text in the group box is ignored, even when it is filled.
void AgendaSearchWindow::search(bool byGroup)
{
    countLabel_->setText(QStringLiteral("0"));
    grid_->clearRows();
    lineClicked_ = false;
    // Stays empty if the read fails, so the grid is left without rows and the count at 0.
    QStringList lines;
    runShowingDataErrors(*services_.prompt, [&] {
        lines = agendaListing(book_, day(fromBox_), day(toBox_), byGroup ? groupBox_->currentText() : QString());
    });
    for (const QString& line : lines) grid_->addItem(line);
    countLabel_->setText(QString::number(lines.size()));
}

void AgendaSearchWindow::print()
{
    // Right after a search nothing is chosen: a line must be clicked first.
    if (!lineClicked_ || grid_->dataRows() == 0) return;
    QStringList lines;
    // Every row goes to the printout, whichever was clicked. Starting at fixedRows() skips the
    // heading: with one heading row and three lines, r runs from 1 to 3.
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r) lines << grid_->textMatrix(r, 0);
    // Staging comes before the preview and stops it on failure, since the report would otherwise
    // show the lines of an earlier printout.
    if (!runShowingDataErrors(*services_.prompt, [&] {
            stageAgendaListing(services_.data, dates::show(day(fromBox_)), dates::show(day(toBox_)), groupBox_->currentText(), lines);
        }))
        return;
    services_.reports->setUpPrinter();
    ReportRequest request;
    request.templateName = QStringLiteral("AGENDAk.rpt");
    request.dataFile = QStringLiteral("AGE5.MDB");
    request.destination = ReportDestination::Preview;
    runReport(services_, request);
}

// Empties the whole book, whatever period or group is listed. The window closes only once that
// succeeds; after a refusal or a failure it stays open with its list.
void AgendaSearchWindow::purge()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma a exclusão de todos os lançamentos agendados?"))) return;
    if (!runShowingDataErrors(*services_.prompt, [this] { book_.removeAll(); })) return;
    services_.prompt->message(QStringLiteral("Agenda excluida."));
    close();
}

// The calendar starts from the day in the box, or from today when the box holds no full date.
void AgendaSearchWindow::chooseDate(MaskEdBox* box)
{
    pickDateInto(services_, this, box, day(box), QStringLiteral("Data p/ Agendamento"));
}

}  // namespace kv::agenda
