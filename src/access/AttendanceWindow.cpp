/*
 * Builds a fixed-size window that pages through the presences in a grid and offers two deletions.
 * The constructor lays out the parts, links the buttons and the grid's error signal, and only then
 * gives the grid its source. Both deletions run through runShowingDataErrors and close the window
 * only when that answers true, so a failure leaves it open with the typed name still in the box.
 * Neither reads the grid anew, since success ends the window.
 */
#include "access/AttendanceWindow.h"

#include "access/AttendanceRecord.h"
#include "common/Presences.h"
#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "widgets/BoundGrid.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

namespace kv::access {

AttendanceWindow::AttendanceWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("prese"));
    shell::greyFixedWindow(this, QStringLiteral("Pesquisa"), 9300, 7200);

    shell::label(this, QStringLiteral("Nome do aluno:"), {tw(240), tw(240), tw(1500), tw(285)});
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("Text1"));
    nameBox_->setGeometry(tw(1740), tw(195), tw(5400), tw(345));

    auto* close = shell::pictureButton(this, QStringLiteral("Image1"), shell::ButtonPicture::Back,
                                       QStringLiteral("Volta"), {tw(8460), tw(120), tw(600), tw(600)});
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    grid_ = new BoundGrid(this, BoundGrid::Reading::InPages);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The second text of each pair must match a result column name of presencesByName.
    grid_->setColumns({{QStringLiteral("Cód."), QStringLiteral("code")},
                       {QStringLiteral("Nome"), QStringLiteral("name")},
                       {QStringLiteral("Data"), QStringLiteral("day")},
                       {QStringLiteral("Hora"), QStringLiteral("time")}});
    setColumnShows(grid_, 1, Widest::Name);
    // The code, the day and the time as wide as they run, so the name and
    // all four show side by side; again whenever the list is read anew.
    auto narrowColumns = [grid = grid_] {
        // Each width is the larger of the sample text in the grid's font and the column's title in
        // the header's font, plus the width of two zeros. Without the title's share, a column of
        // short values could cut its own heading.
        QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics metrics(grid->font());
        const int pad = metrics.horizontalAdvance(QLatin1Char('0')) * 2;
        const std::pair<int, const char*> widest[] = {{0, "00000"}, {2, "00/00/0000"}, {3, "00:00"}};
        for (const auto& [column, text] : widest)
            header->resizeSection(column, qMax(metrics.horizontalAdvance(QString::fromLatin1(text)),
                                               header->fontMetrics().horizontalAdvance(
                                                   grid->model()->headerData(column, Qt::Horizontal).toString()))
                                              + pad);
    };
    narrowColumns();
    // With the grid as context object the connection ends with it, so the captured pointer is not
    // used after the grid is gone.
    connect(grid_->model(), &QAbstractItemModel::modelReset, grid_, narrowColumns);
    grid_->setGeometry(tw(240), tw(840), tw(8820), tw(4800));

    auto* one = new QPushButton(QStringLiteral("Apagar registros do aluno"), this);
    one->setObjectName(QStringLiteral("Command1"));
    one->setGeometry(tw(240), tw(5880), tw(3000), tw(480));
    connect(one, &QPushButton::clicked, this, &AttendanceWindow::deleteNamed);
    auto* all = new QPushButton(QStringLiteral("Apagar todos os registros"), this);
    all->setObjectName(QStringLiteral("Command2"));
    all->setGeometry(tw(6060), tw(5880), tw(3000), tw(480));
    connect(all, &QPushButton::clicked, this, &AttendanceWindow::deleteAll);

    prepareWindow(this);
    // Linked before setSource, so errors the grid signals from its first read on have a listener;
    // what setSource itself throws goes through runShowingDataErrors.
    connect(grid_, &BoundGrid::dataError, this, [this](const QString& message) {
        services_.prompt->message(message, Prompt::defaultCaption(), PromptIcon::Critical);
    });
    runShowingDataErrors(*services_.prompt, [this] {
        grid_->setSource(services_.data, presencesByName());
    });
    nameBox_->setFocus();
}

void AttendanceWindow::deleteNamed()
{
    // How many went does not matter: none named so is no failure.
    if (runShowingDataErrors(*services_.prompt, [this] { (void)presences::deleteNamed(services_.data, nameBox_->text()); }))
        close();
}

void AttendanceWindow::deleteAll()
{
    // A "no" returns before any data is touched and leaves the window open.
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão de todos os dados registrados neste módulo?")))
        return;
    // An empty record emptied is no failure.
    if (runShowingDataErrors(*services_.prompt, [this] {
            // Lives only inside the lambda, so it has ended before the window closes or a thrown
            // error is handled outside.
            BusyWork busy(this, QStringLiteral("Excluindo as presenças..."));
            (void)presences::deleteAll(services_.data);
        }))
        close();
}

}  // namespace kv::access
