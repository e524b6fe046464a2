/*
 * Two windows that list overdue fees and block the members named in the lines left on the list.
 * Both fill their grid through listOverdueAside, which reads on another thread and uses the
 * window's listing number to tell its own lines from those of an earlier listing. A double click
 * takes a line off; confirming hands the remaining names to confirmBlocking, tells which were not
 * found and closes the window. The first window chooses lines by days late, the second can swap
 * its list for one member's open fees and photo.
 */
#include "fees/BlockingWindows.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "data/Aside.h"
#include "fees/OverdueBlocking.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberPhoto.h"
#include "members/MemberStore.h"
#include "members/MemberLists.h"
#include "services/QtDataErrors.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/Pictures.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::fees {

namespace {

const QString kDone = QStringLiteral("Operação realizada");

// A listed name that no member bears: nobody was blocked for it.
QString notFound(const QString& name)
{
    return QStringLiteral("Aluno não localizado no cadastrado: ") + name;
}

// The header of both lists after the due date: the lengths of the captions
// set the columns' widths.
QString nameAndAmountHeader()
{
    return QStringLiteral(" ALUNO") + QString(68, QLatin1Char(' ')) + QStringLiteral("|  VALOR   ");
}

// After the due date, the member and the amount.
void showsNameAndAmount(FlexGrid* grid)
{
    setColumnShows(grid, 1, Widest::Name);
    setColumnShows(grid, 2, Widest::Amount);
}

// The cells follow the order of the header: due date, name, amount. listOverdueAside builds its
// lines in the same order, so a change of columns has to be made in both. A fee without an amount
// gets an empty cell.
void addLine(FlexGrid* grid, const QDate& due, const QString& name, const std::optional<Money>& amount)
{
    grid->addItems({{dates::show(due), name, amount ? amount->formatList() : QString()}});
}

// Lists the overdue lines in the window's grid as they are read, on a
// thread of their own: at a large gym they are tens of thousands, and the
// window answers meanwhile, its first screen of lines shown before the rest
// are read. Its property kvListPending holds while they are read; a later
// listing drops the lines of an earlier one. The lines' count goes to shown,
// once they are all in.
void listOverdueAside(QWidget* window, FlexGrid* grid, Services& services, const QDate& cutoff, int& listing,
                      std::function<void(int)> shown)
{
    // Each listing takes the next number and keeps it. Once the window's counter has moved on, say
    // from 1 to 2, the callbacks holding 1 no longer match and do nothing.
    const int mine = ++listing;
    window->setProperty("kvListPending", true);
    // Copied so that the reading thread has a folder of its own and does not reach into the
    // window's services.
    const DataFolder folder = services.data;
    streamAside<QStringList>(
        window,
        [folder, cutoff](const std::function<void(QStringList)>& line) {
            ReceivablesLedger(folder).eachOpenDueBetweenForBlocking(blockingPeriodStart(), cutoff, [&](OverdueEntry e) {
                line({dates::show(e.due), e.memberName, e.amount ? e.amount->formatList() : QString()});
            });
        },
        [grid, &listing, mine](QList<QStringList> lines) {
            // Lines arrive in batches, and a batch may still be on its way when a newer listing
            // has cleared the grid. Without this test it would land among the new lines.
            if (mine == listing) grid->addItems(std::move(lines));
        },
        [window, grid, &services, &listing, mine, shown = std::move(shown)](const std::optional<DbError>& failure) {
            // An overtaken listing must leave kvListPending alone too: the flag then belongs to
            // the newer listing, and clearing it would let confirm run on a half-filled grid.
            if (mine != listing) return;
            window->setProperty("kvListPending", false);
            if (failure) {
                // The flag is already down, so lines read before the failure are removed:
                // otherwise confirm would block members from a partial list.
                grid->clearRows();
                if (shown) shown(0);
                // The failure was caught on the reading side and arrives as a value. It is thrown
                // again here so that it is shown the same way as the errors of direct reads.
                runShowingDataErrors(*services.prompt, [&] { throw *failure; });
                return;
            }
            if (shown) shown(grid->dataRows());
        });
}

QStringList namesListed(const FlexGrid* grid)
{
    // One name per line, repeats included, in the order of the grid. Both confirm methods match
    // the answers of confirmBlocking to these names by position, so nothing may be dropped or
    // sorted here.
    QStringList names;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) names << grid->textMatrix(r, 1);
    return names;
}

void takeLineOff(FlexGrid* grid, int row)
{
    // A row in the header or past the end is ignored, which leaves the header in place when it is
    // double-clicked.
    if (row < grid->fixedRows() || row >= grid->rows()) return;
    if (grid->dataRows() == 1)
        grid->clearRows();
    else
        grid->removeItem(row);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(tw(450));
    return b;
}

}  // namespace

BlockingWindow::BlockingWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("bloque"));
    shell::greyFixedWindow(this, QStringLiteral("Bloqueios"), 10200, 7200);

    auto* layout = new QVBoxLayout(this);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setFormatString(QStringLiteral("VENC.") + QString(15, QLatin1Char(' ')) + QLatin1Char('|') + nameAndAmountHeader());
    showsNameAndAmount(grid_);
    layout->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    count_ = new QLabel(QStringLiteral("0"), this);
    count_->setObjectName(QStringLiteral("NX"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setFrameShape(QFrame::Box);
    count_->setAutoFillBackground(true);
    QPalette white = count_->palette();
    white.setColor(QPalette::Window, Qt::white);
    count_->setPalette(white);
    count_->setFixedSize(tw(1000), tw(400));
    bottom->addWidget(count_);
    bottom->addSpacing(tw(300));
    bottom->addWidget(new QLabel(QStringLiteral("Dias em atraso"), this));
    daysLate_ = new QLineEdit(this);
    daysLate_->setObjectName(QStringLiteral("DIA"));
    daysLate_->setFixedWidth(tw(700));
    digitKeysOnly(daysLate_);
    bottom->addWidget(daysLate_);
    auto* again = button(this, "Command3", QStringLiteral("< NOVA BUSCA"));
    auto* confirmButton = button(this, "Command1", QStringLiteral("> CONFIRMAR BLOQUEIOS"));
    auto* back = button(this, "Command2", QStringLiteral("> VOLTA"));
    bottom->addWidget(again);
    bottom->addStretch(1);
    bottom->addWidget(confirmButton);
    bottom->addWidget(back);
    layout->addLayout(bottom);

    // The two period boxes are never shown; listOverdue writes the listed period into them.
    periodStartBox_ = dateBox(this, QStringLiteral("A2"));
    periodStartBox_->hide();
    periodEndBox_ = dateBox(this, QStringLiteral("A3"));
    periodEndBox_->hide();

    prepareWindow(this);
    connect(again, &QPushButton::clicked, this, &BlockingWindow::search);
    connect(confirmButton, &QPushButton::clicked, this, &BlockingWindow::confirm);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &BlockingWindow::takeOff);
    // Qt's default tab order is the order of creation, which would start at the grid. The chain
    // starts at the days field and leaves the grid for last.
    setTabOrder(daysLate_, again);
    setTabOrder(again, confirmButton);
    setTabOrder(confirmButton, back);
    setTabOrder(back, grid_);

    // Setting the text lists nothing by itself, so the first listing is started by hand. The 3
    // here and the -3 below must agree, or the field would show another delay than the one listed.
    daysLate_->setText(QStringLiteral("3"));
    listOverdue(services_.today().addDays(-3));
}

void BlockingWindow::listOverdue(const QDate& cutoff)
{
    grid_->clearRows();
    // The label stays without a number until the lines are all in. confirm reads it as a number,
    // but returns earlier while the listing is pending.
    count_->setText(QStringLiteral("…"));
    periodStartBox_->setValue(dates::show(blockingPeriodStart()));
    periodEndBox_->setValue(dates::show(cutoff));
    listOverdueAside(this, grid_, services_, cutoff, listing_, [this](int lines) { count_->setText(QString::number(lines)); });
}

void BlockingWindow::search()
{
    // With no number of days the present list stays as it is.
    if (daysLate_->text().isEmpty()) return;
    // The days are counted back from today: 10 typed on 31/03/2026 gives a cutoff of 21/03/2026,
    // and 0 gives today.
    listOverdue(services_.today().addDays(-leadingNumber(daysLate_->text())));
}

void BlockingWindow::takeOff(int row)
{
    // Only the grid changes, and that is enough to spare the member this line: confirm takes its
    // names from the grid when it is pressed. A member with several lines is still named by the
    // others.
    takeLineOff(grid_, row);
}

void BlockingWindow::confirm()
{
    // Nothing is blocked from a list still being read.
    if (property("kvListPending").toBool()) return;
    const QStringList names = namesListed(grid_);
    // Holds one answer for each line, in the order of names, which is why the loop below can use
    // one index for both.
    QList<bool> found;
    QList<access::LeftOut> leftOut;
    bool done = false;
    {
        // The inner block ends the busy display before any message is shown.
        BusyWork busy(this, QStringLiteral("Bloqueando os alunos e refazendo a lista da catraca..."));
        done = runShowingDataErrors(*services_.prompt, [&] {
            found = confirmBlocking(services_.data, names, true, busy.progress(), &leftOut);
        });
    }
    // Nothing was blocked: the count stays at the lines listed.
    if (!done) return;
    // The count goes down by each line whose member was found; each name not
    // found is told with the count as it stands at its line.
    int count = count_->text().toInt();
    // With three lines of which only the second is not found, the count goes from 3 to 2, the
    // message for the second line appears beside 2, and the label ends at 1.
    for (int line = 0; line < found.size(); ++line) {
        if (found[line]) {
            --count;
            continue;
        }
        count_->setText(QString::number(count));
        services_.prompt->message(notFound(names[line]));
    }
    count_->setText(QString::number(count));
    services_.prompt->message(kDone + access::leftOutText(leftOut));
    close();
}

BlockByNameWindow::BlockByNameWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("bloque1"));
    setWindowTitle(QStringLiteral("Alunos para bloquear acesso"));
    setWindowFlags(Qt::Window);
    resize(tw(11400), tw(6600));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("BUSCA PELO NOME:"), this));
    memberBox_ = new QComboBox(this);
    memberBox_->setObjectName(QStringLiteral("M2"));
    memberBox_->setEditable(true);
    // A typed name is not added to the list, yet search can still look for it because it reads the
    // box's current text.
    memberBox_->setInsertPolicy(QComboBox::NoInsert);
    memberBox_->setMinimumWidth(tw(4800));
    pagedListBox(memberBox_, *services_.prompt, [this](const QString& text) { return members::memberNamesFrom(services_.data, text, members::kNamesListed); });
    searchRow->addWidget(memberBox_, 1);
    auto* find = shell::commandButton(this, QStringLiteral("Command9"), QString(),
                                      QIcon(shell::buttonPicture(shell::ButtonPicture::Search, tw(330))), tw(450));
    searchRow->addWidget(find);
    left->addLayout(searchRow);

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setFormatString(QStringLiteral("VENCIMENTO  |") + nameAndAmountHeader());
    showsNameAndAmount(grid_);
    left->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto* confirmButton = button(this, "Command1", QStringLiteral("> Confirmar bloqueio"));
    auto* back = button(this, "Command2", QStringLiteral("> Volta"));
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    buttons->addWidget(back);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* frameLayout = new QVBoxLayout(frame);
    // A phone's photo keeps its proportions inside the frame.
    photo_ = new shell::PhotoFrame(frame);
    photo_->setObjectName(QStringLiteral("IMG1"));
    photo_->setFixedSize(tw(2400), tw(3000));
    frameLayout->addWidget(photo_);
    layout->addWidget(frame, 0, Qt::AlignTop);

    photoFileBox_ = new QLineEdit(this);
    photoFileBox_->setObjectName(QStringLiteral("Text1"));
    photoFileBox_->hide();
    periodStartBox_ = dateBox(this, QStringLiteral("A2"));
    periodStartBox_->hide();
    periodEndBox_ = dateBox(this, QStringLiteral("A3"));
    periodEndBox_->hide();

    prepareWindow(this);
    connect(find, &QToolButton::clicked, this, &BlockByNameWindow::search);
    connect(confirmButton, &QPushButton::clicked, this, &BlockByNameWindow::confirm);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &BlockByNameWindow::takeOff);

    // A failure to read the names is shown and the window still opens, with the overdue list
    // started below.
    runShowingDataErrors(*services_.prompt, [&] { relist(memberBox_, members::memberNamesFrom(services_.data, QString(), members::kNamesListed)); });

    periodStartBox_->setValue(dates::show(blockingPeriodStart()));
    periodEndBox_->setValue(dates::show(services_.today().addDays(-2)));
    // This window has no days field: the cutoff is fixed at two days back, so 31/03/2026 gives
    // 29/03/2026. It has no count label either, hence the empty callback, which listOverdueAside
    // tests before calling.
    listOverdueAside(this, grid_, services_, services_.today().addDays(-2), listing_, {});
    memberBox_->setFocus();
}

void BlockByNameWindow::search()
{
    // The overdue lines still being read give way to the member's.
    ++listing_;
    // The overtaken listing will no longer lower the flag, since its number does not match any
    // more. Left up, it would keep confirm from ever running on the member's lines.
    setProperty("kvListPending", false);
    const QString name = memberBox_->currentText();
    // Everything of the previous member goes before the read, so a failed read leaves an empty
    // list and not someone else's fees under the new name.
    photoFileBox_->clear();
    photo_->setPicture({});
    grid_->clearRows();
    QList<ReceivablesLedger::Entry> entries;
    const bool read = runShowingDataErrors(*services_.prompt, [&] {
        // A name without a member record leaves the photo box empty, but its fees are still looked
        // up by the name alone. Such lines can be listed and later be told as not found by
        // confirm.
        if (const auto member = members::MemberStore(services_.data).findByName(name)) photoFileBox_->setText(member->photo);
        entries = ReceivablesLedger(services_.data).rowsOf(name, true);
    });
    // The picture is loaded only after both reads have succeeded, so a failure in the fees shows
    // no photo either.
    if (!read) return;
    if (!photoFileBox_->text().isEmpty()) {
        photo_->setPicture(members::memberPhoto(services_.data, photoFileBox_->text()));
    }
    for (const ReceivablesLedger::Entry& e : entries) addLine(grid_, e.due, e.memberName, e.amount);
    stripeRows(grid_);
}

void BlockByNameWindow::takeOff(int row)
{
    takeLineOff(grid_, row);
}

void BlockByNameWindow::confirm()
{
    // A list still being read would block only the members read so far. After a search the flag is
    // down, and the member's lines can be confirmed at once.
    if (property("kvListPending").toBool()) return;
    const QStringList names = namesListed(grid_);
    QList<bool> found;
    bool done = false;
    {
        // As in the other window, the block ends the busy display before the messages.
        BusyWork busy(this, QStringLiteral("Bloqueando os alunos..."));
        done = runShowingDataErrors(*services_.prompt,
                                    [&] { found = confirmBlocking(services_.data, names, false, busy.progress()); });
    }
    if (!done) return;
    // Each name once: a search lists one member's every open fee.
    QStringList told;
    for (qsizetype line = 0; line < found.size(); ++line) {
        // A name with three open fees and no member has three false answers but gives one message.
        // Lines whose member was found are passed over silently.
        if (found[line] || told.contains(names[line])) continue;
        told << names[line];
        services_.prompt->message(notFound(names[line]));
    }
    services_.prompt->message(kDone);
    close();
}

}  // namespace kv::fees
