/*
 * Two windows for finding a member. MemberListWindow lists members by status, by modality or all
 * together, exports the listed e-mail addresses and hands the picked code to the open member
 * window. NamePickWindow narrows a list as a name is typed and puts the picked code into the field
 * its opener left in the "target" property. Listings by status or modality are read whole, while
 * the full listing is read in pages and counted aside, so a listing number tells a late count from
 * a current one. Both windows close themselves when a row is taken.
 */
#include "members/MemberListWindow.h"
#include "members/MemberWindow.h"

#include "base/Dates.h"

#include "base/Twips.h"
#include "members/MemberStore.h"
#include "data/Aside.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/BoundGrid.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/LazyRows.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::members {

namespace {

QToolButton* searchButton(QWidget* parent, const QString& name, const QString& tip)
{
    return shell::commandButton(parent, name, tip, parent->style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(450));
}

void fixedWindow(QWidget* w, int widthTwips, int heightTwips)
{
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button. The window deletes itself once closed, so nobody should keep a plain pointer to it.
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setFixedSize(tw(widthTwips), tw(heightTwips));
}

}  // namespace

// ---------------------------------------------------------------- ALUBUS

MemberListWindow::MemberListWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("ALUBUS"));
    setWindowTitle(QStringLiteral("Busca"));
    fixedWindow(this, 11400, 7800);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* all = searchButton(this, QStringLiteral("Command1"), QStringLiteral("Lista todos"));
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("M13"));
    status_->addItems(memberStatusWordList());
    // A filled combo box would otherwise start on its first status.
    status_->setCurrentIndex(-1);
    auto* byStatus = searchButton(this, QStringLiteral("Command2"), QStringLiteral("Lista por posição"));
    modality_ = new QComboBox(this);
    modality_->setObjectName(QStringLiteral("P1"));
    modality_->setEditable(true);
    completeAsTyped(modality_);
    auto* byModality = searchButton(this, QStringLiteral("Command3"), QStringLiteral("Lista por modalidade"));
    auto* emails = new QPushButton(QStringLiteral("Gera lista de E-mails"), this);
    emails->setObjectName(QStringLiteral("Command4"));
    auto* back = shell::commandButton(this, QStringLiteral("SSCommand8"), QStringLiteral("Volta"),
                                      QIcon(shell::buttonPicture(shell::ButtonPicture::Back, 48)), tw(660));
    top->addWidget(all, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("POR POSIÇÃO"), this), 0, 1);
    top->addWidget(status_, 1, 1);
    top->addWidget(byStatus, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("POR MODALIDADE:"), this), 0, 3);
    top->addWidget(modality_, 1, 3);
    top->addWidget(byModality, 1, 4);
    top->addWidget(emails, 1, 5);
    top->setColumnStretch(6, 1);
    top->addWidget(back, 0, 7, 2, 1);
    layout->addLayout(top);

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setHeader({QStringLiteral("NÚMERO"), QStringLiteral("NOME                                    "),
                      QStringLiteral("DT.MATRIC."), QStringLiteral("TELEFONE                 "),
                      QStringLiteral("E-MAIL                                  ")});
    grid_->setMinRowHeight(500);
    const QFontMetrics metrics(grid_->font());
    // The blanks that pad the captions count in the measured width, so they are what makes the
    // name and e-mail columns wide; the 16 pixels are added as a margin.
    for (int c = 0; c < grid_->cols(); ++c) grid_->setColumnWidth(c, metrics.horizontalAdvance(grid_->textMatrix(0, c)) + 16);
    setColumnShows(grid_, 1, Widest::Name);
    layout->addWidget(grid_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("N"));
    count_->setStyleSheet(QStringLiteral("QLabel { background: white; color: blue; font-weight: bold; }"));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count_->setMinimumWidth(tw(1200));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(count_);
    layout->addLayout(bottom);

    prepareWindow(this);
    runShowingDataErrors(*services_.prompt, [this] {
        modality_->addItems(classModalities(services_.data));
        // Filling the empty combo box selects its first modality and writes it into the edit text,
        // so the text is cleared afterwards. If the read fails the error is shown and the window
        // still opens, with a box that can be typed into.
        modality_->setEditText(QString());
    });
    connect(all, &QToolButton::clicked, this, &MemberListWindow::listAll);
    connect(byStatus, &QToolButton::clicked, this, &MemberListWindow::listByStatus);
    connect(byModality, &QToolButton::clicked, this, &MemberListWindow::listByModality);
    connect(emails, &QPushButton::clicked, this, &MemberListWindow::exportEmails);
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &MemberListWindow::handOver);
    takeRowsByEnter(grid_);
}

namespace {

QStringList cellsOf(const ListedMember& m)
{
    // Column order matters beyond the display: handOver reads the code from column 0 and
    // exportEmails the address from column 4.
    return {m.code, m.name, dates::show(m.enrolledOn), m.phones, m.email};
}

}  // namespace

void MemberListWindow::newListing()
{
    ++listing_;
    setProperty("kvTotalsPending", false);
}

void MemberListWindow::show(const QList<ListedMember>& members)
{
    grid_->clearRows();
    QList<QStringList> rows;
    rows.reserve(members.size());
    for (const ListedMember& m : members) rows.append(cellsOf(m));
    grid_->addItems(std::move(rows));
    count_->setText(QString::number(members.size()));
    stripeRows(grid_);
}

void MemberListWindow::listAll()
{
    newListing();
    // A copy of the number for the count below to compare with: if this listing is 4 and another
    // search has made listing_ 5, the result is dropped instead of overwriting the newer count.
    const int listing = listing_;
    grid_->clearRows();
    // Every member of the gym: the first page shows at once, the others as
    // the list is scrolled to, and the count arrives from aside.
    auto pages = std::make_shared<AllMemberPages>(services_.data);
    std::optional<RowSource> source = uncountedShowingDataErrors(*services_.prompt, [pages](int first, int rows) {
        QList<QStringList> cells;
        for (const ListedMember& m : pages->at(first, rows)) cells << cellsOf(m);
        return cells;
    });
    // No source means that reading failed and the message was shown already; the grid was cleared
    // above, so the count is 0.
    if (!source) {
        count_->setText(QStringLiteral("0"));
        return;
    }
    // The pages object is shared by the row reader, this function and the count running aside, so
    // it lives as long as the last of them. Passing the count on lets the pages know the total as
    // well.
    source->counted = [pages](int rows) { pages->counted(rows); };
    grid_->setRowSource(std::move(*source));
    stripeRows(grid_);
    count_->setText(QStringLiteral("…"));
    setProperty("kvTotalsPending", true);
    runAside<qint64>(this, pages->counting(), [this, listing](const AsideOutcome<qint64>& outcome) {
        // Tested before anything is touched, the pending mark included, since that mark may by now
        // belong to a newer listing.
        if (listing != listing_) return;
        setProperty("kvTotalsPending", false);
        if (!outcome.value) {
            // The count failed: the list is closed off at the rows the grid has, so that it and
            // the label agree.
            grid_->setCount(grid_->dataRows());
            count_->setText(QString::number(grid_->dataRows()));
            // Thrown again only to have the failure shown the same way as those of a direct read.
            runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
            return;
        }
        grid_->setCount(int(*outcome.value));
        count_->setText(QString::number(*outcome.value));
    });
}

void MemberListWindow::listByStatus()
{
    newListing();
    QList<ListedMember> found;
    // The rows are replaced only after a read that succeeded; on failure the message is shown and
    // the grid keeps what it had.
    if (runShowingDataErrors(*services_.prompt, [&] { found = listMembersByStatus(services_.data, status_->currentText()); }))
        show(found);
}

void MemberListWindow::listByModality()
{
    newListing();
    QList<ListedMember> found;
    if (runShowingDataErrors(*services_.prompt,
                             [&] { found = listMembersByModality(services_.data, modality_->currentText()); }))
        show(found);
}

void MemberListWindow::exportEmails()
{
    if (grid_->dataRows() == 0) return;
    QStringList addresses;
    if (grid_->listsBySource()) {
        // Every member is listed, most of them never read into the list.
        QList<ListedMember> all;
        // Reads the file afresh, so the addresses are those stored now. If the read fails nothing
        // is exported, rather than a partial list.
        if (!runShowingDataErrors(*services_.prompt, [&] { all = listAllMembers(services_.data); })) return;
        for (const ListedMember& m : all) addresses << m.email;
    } else {
        // Starts after the heading rows. Members without an address are passed on too, as empty
        // texts.
        for (int r = grid_->fixedRows(); r < grid_->rows(); ++r) addresses << grid_->textMatrix(r, 4);
    }
    exportEmailList(services_, addresses);
}

void MemberListWindow::handOver(int row)
{
    // A double click can also fall on the heading or outside the rows.
    if (row < grid_->fixedRows() || row >= grid_->rows()) return;
    // The member of the row picked, by her code: a namesake is another row.
    const QString code = grid_->textMatrix(row, 0);
    // The code and the member window are both fetched before close, which sets this window's
    // deletion going. With no member window open, the list just closes.
    auto* member = qobject_cast<MemberWindow*>(services_.windows->find(QStringLiteral("ALUNO")));
    close();
    if (!member) return;
    member->activateWindow();
    member->showChosen(code);
}

// ---------------------------------------------------------------- busnome

NamePickWindow::NamePickWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("busnome"));
    setWindowTitle(QStringLiteral("Busca pelo nome"));
    fixedWindow(this, 7200, 6600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Nome do aluno"), this));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    top->addWidget(text_, 1);
    auto* back = shell::commandButton(this, QStringLiteral("Command5"), QStringLiteral("Volta"),
                                      QIcon(shell::buttonPicture(shell::ButtonPicture::Back, 48)), tw(540));
    top->addWidget(back);
    layout->addLayout(top);
    // Read in pages, so opening with an empty name does not have to load every member.
    grid_ = new BoundGrid(this, BoundGrid::Reading::InPages);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setColumns({{QStringLiteral("Código"), memberColumn(&Member::code)}, {QStringLiteral("Nome"), memberColumn(&Member::name)}});
    setColumnShows(grid_, 1, Widest::Name);
    layout->addWidget(grid_, 1);
    layout->addWidget(new QLabel(QStringLiteral("De um duplo clique sobre o nome do aluno desejado."), this));

    // Enter goes from the name to the list, never to "Volta", which a second
    // Enter would press.
    setTabOrder(text_, grid_);
    setTabOrder(grid_, back);
    prepareWindow(this);
    enterActsAsTab(text_, false);
    connect(text_, &QLineEdit::returnPressed, this, &NamePickWindow::nameEntered);
    grid_->installEventFilter(this);
    text_->installEventFilter(this);
    try {
        // Must be known before the first narrow below, which passes it to the query. If the check
        // fails the member keeps its initial value.
        nameCodeIndex_ = hasNameCodeIndex(services_.data);
    } catch (const DbError&) {
        // The list below reads the same file and says what is wrong with it.
    }
    connect(text_, &QLineEdit::textChanged, this, &NamePickWindow::narrow);
    connect(grid_, &BoundGrid::rowDoubleClicked, this, &NamePickWindow::handOver);
    takeRowsByEnter(grid_);
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    // The box starts empty, so no textChanged comes to fill the list; this call shows the first,
    // unnarrowed one.
    narrow(QString());
    text_->setFocus();
}

void NamePickWindow::narrow(const QString& text)
{
    runShowingDataErrors(*services_.prompt, [&] {
        // Runs at each change of the text and replaces the whole source, so the row numbers of the
        // earlier list no longer hold.
        grid_->setSource(services_.data, namePickQuery(text, nameCodeIndex_));
    });
}

void NamePickWindow::nameEntered()
{
    // A single match needs no choosing and is taken at once; with several, Enter only moves into
    // the list, and a second Enter takes the highlighted row.
    if (grid_->rowCount() == 1) {
        handOver(0);
        return;
    }
    intoList();
}

void NamePickWindow::intoList()
{
    // With nothing listed the focus stays in the name box, where the text can be corrected.
    if (grid_->rowCount() == 0) return;
    // Read before the focus moves, so that a row chosen earlier is kept; without one the first row
    // is selected.
    const QModelIndex current = grid_->currentIndex();
    grid_->setFocus(Qt::OtherFocusReason);
    // The row shows highlighted, as the one Enter or a double click takes.
    grid_->selectRow(current.isValid() ? current.row() : 0);
}

bool NamePickWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Part of a name typed, Down goes on in the list, where Enter takes the member.
        if (key->key() == Qt::Key_Down && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            intoList();
            // Reports the key as handled, so it does not reach the name box as well.
            return true;
        }
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The highlighted member, as a double click would take it.
            if (grid_->currentIndex().isValid()) handOver(grid_->currentIndex().row());
            // Enter is swallowed even when no row is current. After handOver the window is closed
            // but not yet gone: Qt deletes it only when control is back in the event loop, so this
            // return still runs in a living object.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NamePickWindow::handOver(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    const QString code = grid_->text(row, memberColumn(&Member::code));
    // The opener must set "target" to a line edit; an unset property or another kind of object
    // gives null and the pick is dropped. The QPointer also turns null if the field is destroyed
    // while this window closes, hence the test after close.
    QPointer<QLineEdit> target = qobject_cast<QLineEdit*>(property("target").value<QObject*>());
    close();
    if (!target) return;
    target->setText(code);
    target->setFocus();
}

}  // namespace kv::members
