#include "agenda/NoticesWindow.h"

#include "agenda/Notices.h"
#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/WindowParts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace kv::agenda {

namespace {

// The window always shows these many counts.
constexpr int kNoticeRows = 7;

}  // namespace

NoticesWindow::NoticesWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("veraviso"));
    shell::greyFixedWindow(this, QStringLiteral("Avisos do dia"), 5200, 4300, true);

    // The tally lies in the list's area, behind it, first in tab order.
    tallyBox_ = new QLineEdit(this);
    tallyBox_->setObjectName(QStringLiteral("Text1"));
    tallyBox_->setGeometry(tw(240), tw(240), tw(600), tw(300));
    tallyBox_->setProperty("kvPlainField", true);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setGeometry(tw(120), tw(120), tw(4800), tw(2700));
    grid_->setCols(2);
    grid_->setColumnWidth(0, tw(3600));
    grid_->setColumnWidth(1, tw(900));
    grid_->horizontalHeader()->hide();
    // Tall enough for the seven rows at the height the style gives a row:
    // a count behind a scroll bar is a count nobody reads. The button and
    // the window follow the list down.
    const int listHeight = kNoticeRows * grid_->verticalHeader()->defaultSectionSize() + 2 * grid_->frameWidth();
    grid_->setFixedHeight(qMax(tw(2700), listHeight));
    auto* close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setObjectName(QStringLiteral("Command1"));
    close->setGeometry(tw(120), grid_->geometry().bottom() + 1 + tw(120), tw(4800), tw(450));
    setFixedHeight(close->geometry().bottom() + 1 + tw(240));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(tallyBox_, grid_);
    setTabOrder(grid_, close);

    prepareWindow(this);
    // The hourglass of the opener goes once the window is up.
    onFocusGained(tallyBox_, [] { setNormalPointer(); });

    grid_->clearRows();
    runShowingDataErrors(*services_.prompt, [this] {
        for (const Notice& n : noticesOfTheDay(services_.data, services_.today())) {
            tallyBox_->setText(QString::number(n.count));
            grid_->addItem(n.label + QLatin1Char('\t') + tallyBox_->text());
        }
    });
    stripeRows(grid_);
    tallyBox_->setFocus();
}

}  // namespace kv::agenda
