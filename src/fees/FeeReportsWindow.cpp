/*
 * Lets the user choose one of four ledger reports, a period and a teacher, and runs the report.
 * The constructor builds and fills the boxes; print reads them back, settles the dates and hands a
 * request to runReport. Both date boxes are put in order when they lose the focus and again at
 * printing, so a request has two real dates.
 */
#include "fees/FeeReportsWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "fees/FeeReports.h"
#include "registers/StaffNames.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::fees {

FeeReportsWindow::FeeReportsWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("GERA"));
    shell::greyFixedWindow(this, QStringLiteral("Relatórios"), 8400, 5200);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Impressão"), this);
    QFont big = heading->font();
    big.setPointSize(18);
    big.setBold(true);
    heading->setFont(big);
    QPalette grey = heading->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    heading->setPalette(grey);
    layout->addWidget(heading);

    auto* dates = new QHBoxLayout;
    const PeriodBoxes period = periodBoxes(this, QStringLiteral("A2"), QStringLiteral("A3"), 1400);
    fromBox_ = period.from;
    toBox_ = period.to;
    dates->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this));
    dates->addWidget(fromBox_);
    dates->addSpacing(tw(300));
    dates->addWidget(new QLabel(QStringLiteral("Data Final:"), this));
    dates->addWidget(toBox_);
    dates->addStretch(1);
    layout->addLayout(dates);

    auto* group = new QButtonGroup(this);
    auto* choices = new QGridLayout;
    const char* captions[] = {"01- MENSALIDADES EM ATRASO", "02- MENSALIDADES A RECEBER", "03- MENSALIDADES RECEBIDAS",
                              "04- MENSALIDADES RECEBIDAS X PROFESSOR"};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), this);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // The options are made in the order of FeeReport, whose values start at 1. print turns
        // index i into FeeReport(i + 1), so a report added or moved must change in both places.
        group->addButton(option, i + 1);
        choices->addWidget(option, i, 0);
        options_ << option;
    }
    teacherBox_ = new QComboBox(this);
    teacherBox_->setObjectName(QStringLiteral("R12"));
    teacherBox_->setEditable(true);
    teacherBox_->setInsertPolicy(QComboBox::NoInsert);
    teacherBox_->setMinimumWidth(tw(2800));
    // Row 3 is that of the fourth option, the one report that filters by teacher.
    choices->addWidget(teacherBox_, 3, 1);
    choices->setColumnStretch(2, 1);
    layout->addLayout(choices);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumHeight(tw(450));
        return b;
    };
    auto* printButton = button("SSCommand7", "&Imprime");
    auto* select = button("SSCommand1", "&Seleciona");
    auto* back = button("SSCommand5", "&Volta");
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(select);
    buttons->addWidget(back);
    layout->addLayout(buttons);

    prepareWindow(this);
    onFocusLost(fromBox_, [this] { dateCheck(fromBox_); });
    onFocusLost(toBox_, [this] { dateCheck(toBox_); });
    connect(printButton, &QPushButton::clicked, this, &FeeReportsWindow::print);
    connect(select, &QPushButton::clicked, this, [this] { services_.reports->setUpPrinter(); });
    connect(back, &QPushButton::clicked, this, &QWidget::close);

    fromBox_->setValue(dates::show(QDate(2000, 1, 1)));
    toBox_->setValue(dates::show(services_.today()));
    options_.first()->setChecked(true);
    runShowingDataErrors(*services_.prompt, [&] { teacherBox_->addItems(registers::staffNames(services_.data, registers::StaffNameList::EveryRow)); });
    // Filling an empty box makes Qt select its first name. Selection and text are both cleared, so
    // that the teacher's report cannot run for a name nobody chose.
    teacherBox_->setCurrentIndex(-1);
    teacherBox_->setEditText(QString());
}

// Gives a box left without a date today's date.
void FeeReportsWindow::dateCheck(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void FeeReportsWindow::print()
{
    // A date typed and not yet left is checked first.
    dateCheck(fromBox_);
    dateCheck(toBox_);
    // Stands if no option is checked; the constructor checks the first one, and the buttons
    // exclude one another.
    FeeReport report = FeeReport::Overdue;
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i]->isChecked()) report = FeeReport(i + 1);
    // The overdue report may end a day earlier than typed. The end is written back into the box,
    // so the user sees the period that is printed, and it stays there for the next report.
    const QDate last = feeReportEnd(report, toBox_->dateOrToday(services_.today()), services_.today());
    toBox_->setValue(dates::show(last));
    const QString teacher = teacherBox_->currentText();
    // The other three reports ignore the teacher, so an empty name stops this one alone. A typed
    // name counts as well as a picked one, since the box's text is read and not its index.
    if (report == FeeReport::ReceivedByTeacher && teacher.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o nome do professor."));
        teacherBox_->setFocus();
        return;
    }
    runReport(services_, feeReportRequest(report, fromBox_->dateOrToday(services_.today()), last, teacher));
}

}  // namespace kv::fees
