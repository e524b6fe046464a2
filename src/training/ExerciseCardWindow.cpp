/*
 * Lets a person look up a member by name, edit that member's exercise card, measures and follow-up
 * lines on three tabs, and save, delete or print them. The exercise rows and follow-up lines live
 * in rows_ and lines_, which the two grids mirror row for row; the other values live in their
 * boxes, and shownCard gathers both. Choosing a name sets the number, and showCardOf loads the
 * card and keeps in loaded_ the rows it came from. Without a look-up that succeeded for the number
 * on screen, neither save nor remove changes a stored card.
 */
#include "training/ExerciseCardWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "common/TextRules.h"
#include "members/MemberLists.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "reports/ReportRunner.h"
#include "services/WindowService.h"
#include "training/CardPrintouts.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/Printouts.h"
#include "widgets/WindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace kv::training {

namespace {

const QString kCaption = QStringLiteral("Ficha de Séries");
const QString kDateMask = QStringLiteral("##/##/####");
// The colour is in Visual Basic's order, with red in the lowest byte, so C0 in the third byte is
// the blue part.
const QColor kDarkBlue = vbColor(0x00C00000);

// Places a control by the design's twips.
void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(tw(x), tw(y), tw(width), tw(height));
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    place(l, x, y, width, 240);
    return l;
}

void darkBlueText(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, kDarkBlue);
    w->setPalette(p);
}

// The order of the cells is that of the grid's columns; fieldOf and the column numbers in writeRow
// rely on the same order.
QStringList cellsOf(const ExerciseRow& r)
{
    return {r.type, r.series, r.weight, r.order};
}

QStringList cellsOf(const FollowUpLine& l)
{
    return {dates::show(l.date), l.what, l.value};
}

// The field of an exercise row shown in a column of the exercise grid.
QString* fieldOf(ExerciseRow& r, int col)
{
    // The cases mirror cellsOf. A column outside 0 to 3 gives a null pointer, which the caller
    // tests before it writes.
    switch (col) {
    case 0: return &r.type;
    case 1: return &r.series;
    case 2: return &r.weight;
    case 3: return &r.order;
    default: return nullptr;
    }
}

// The grid shows the items, one row each.
template <class Item>
void showRows(FlexGrid* grid, const QList<Item>& items)
{
    // The old rows go first, so an empty list leaves the grid without items.
    grid->clearRows();
    QList<QStringList> rows;
    for (const Item& item : items) rows.append(cellsOf(item));
    grid->addItems(std::move(rows));
}

// Column widths in proportion to the characters of each section of a
// format string, over the grid's width.
void proportionalWidths(FlexGrid* grid, const QList<int>& characters, int widthTwips)
{
    // The total must not be zero, as each width is divided by it.
    int total = 0;
    for (int n : characters) total += n;
    const int usable = tw(widthTwips) - 4;
    // Multiplying before dividing keeps the integer division from cutting each share to zero. In a
    // grid 560 pixels wide, 556 are usable and the characters {50, 18, 14, 12} add up to 94, which
    // gives 295, 106, 82 and 70 pixels; the 3 lost to rounding stay free at the right.
    for (int c = 0; c < characters.size(); ++c) grid->setColumnWidth(c, usable * characters[c] / total);
}

}  // namespace

// Builds the menu, the header and the three pages before anything is filled, because the focus
// order and the opening steps touch boxes from all of them. Each read from the data files is run
// under its own error handling, so one that fails still leaves the window open and the later ones
// tried.
ExerciseCardWindow::ExerciseCardWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data)
{
    setObjectName(QStringLiteral("FICHA"));
    shell::greyFixedWindow(this, kCaption, 9015, 9240);

    buildMenu();
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    // The menu bar is placed by hand and not by a layout, so its size hint tells where the body
    // starts.
    const int top = menuBar_->sizeHint().height();
    body->setGeometry(0, top, width(), height() - top);
    buildHeader(body);

    pages_ = new QTabWidget(body);
    pages_->setObjectName(QStringLiteral("SSTab2"));
    const int tabsTop = 1500;
    const int tabsHeight = toTwips(body->height()) - tabsTop - 90;
    place(pages_, 120, tabsTop, 8760, tabsHeight);
    auto* exercises = new QWidget;
    auto* assessment = new QWidget;
    auto* followUp = new QWidget;
    pages_->addTab(exercises, QStringLiteral("&01- Ficha de Séries"));
    pages_->addTab(assessment, QStringLiteral("02- Acompanhamento 1"));
    pages_->addTab(followUp, QStringLiteral("03- Acompanhamento 2"));
    // The pages have not been laid out yet, so the height they will have is worked out from the
    // tab widget's height less its tab bar and a margin.
    const int pageHeight = tabsHeight - toTwips(pages_->tabBar()->sizeHint().height()) - 60;
    buildExercisePage(exercises, pageHeight);
    buildAssessmentPage(assessment, pageHeight);
    buildFollowUpPage(followUp, pageHeight);

    // This must come after the three build calls, since it links boxes from every page.
    setFocusOrder();
    prepareWindow(this);
    // The window sees every key before its controls: F1 adds a row from any of them.
    qApp->installEventFilter(this);

    // Opening.
    showToday(cardDateBox_);
    showToday(lineDateBox_);
    exerciseGrid_->clearRows();
    followUpGrid_->clearRows();
    fillFromCatalogue();
    runShowingDataErrors(*services_.prompt, [this] {
        const QStringList names = store_.measureNames();
        // The box at index k shows the name of measure k + 1; value gives an empty text for an
        // index past the end of the list.
        for (int k = 0; k < measureNameBoxes_.size(); ++k) measureNameBoxes_[k]->setText(names.value(k));
    });
    runShowingDataErrors(*services_.prompt, [this] { fillFromList(typeBox_, services_.data, PickList::exerciseTypes()); });
    runShowingDataErrors(*services_.prompt, [this] { relist(memberNameBox_, members::memberNamesFrom(services_.data, QString(), members::kNamesListed)); });
    memberNameBox_->setFocus();
}

// ---------------------------------------------------------------- building

void ExerciseCardWindow::buildMenu()
{
    menuBar_ = new QMenuBar(this);
    // Adds an action that sits directly on the bar and runs a method of the window when triggered.
    auto entry = [this](QMenuBar* bar, const char* name, const QString& text, void (ExerciseCardWindow::*run)()) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (run) connect(a, &QAction::triggered, this, run);
        return a;
    };
    entry(menuBar_, "hjk", QStringLiteral("Grava"), &ExerciseCardWindow::save);
    entry(menuBar_, "jkl", QStringLiteral("&Novo"), &ExerciseCardWindow::clearForm);
    entry(menuBar_, "fghgfh", QStringLiteral("&Exclui"), &ExerciseCardWindow::remove);
    QMenu* printing = menuBar_->addMenu(QStringLiteral("&Impressão"));
    printing->menuAction()->setObjectName(QStringLiteral("ghj"));
    QAction* sheet = printing->addAction(QStringLiteral("Imprimir em folha A4"));
    sheet->setObjectName(QStringLiteral("FFDD"));
    connect(sheet, &QAction::triggered, this, &ExerciseCardWindow::printExerciseSheet);
    QAction* coupon = printing->addAction(QStringLiteral("Imprimir em forma de cupom"));
    coupon->setObjectName(QStringLiteral("dfdfd"));
    connect(coupon, &QAction::triggered, this, &ExerciseCardWindow::printCoupon);
    QAction* back = menuBar_->addAction(QStringLiteral("&Volta"));
    back->setObjectName(QStringLiteral("vbn"));
    // Leaving is the widget's own close, so it is connected apart from the entries that run a
    // method of this class.
    connect(back, &QAction::triggered, this, &QWidget::close);
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
}

void ExerciseCardWindow::buildHeader(QWidget* body)
{
    using shell::ButtonPicture;
    // One button of the header. A null run stands for closing the window, since close belongs to
    // QWidget and does not fit the member pointer's type.
    struct Command {
        const char* name;
        const char* tip;
        ButtonPicture picture;
        void (ExerciseCardWindow::*run)();
    };
    const Command commands[] = {
        {"SSCommand1", "Grava", ButtonPicture::Save, &ExerciseCardWindow::save},
        {"SSCommand2", "Novo", ButtonPicture::New, &ExerciseCardWindow::clearForm},
        {"SSCommand5", "Exclui", ButtonPicture::Delete, &ExerciseCardWindow::remove},
        {"SSCommand8", "Volta", ButtonPicture::Back, nullptr},
    };
    int x = 120;
    for (const Command& c : commands) {
        QToolButton* b = shell::pictureButton(body, QString::fromLatin1(c.name), c.picture, QString::fromLatin1(c.tip),
                                              QRect(tw(x), tw(60), tw(615), tw(615)));
        // A click takes the focus, so the box left does its work before the command.
        b->setFocusPolicy(Qt::StrongFocus);
        if (c.run)
            connect(b, &QToolButton::clicked, this, c.run);
        else
            connect(b, &QToolButton::clicked, this, &QWidget::close);
        commandButtons_ << b;
        // A button is 615 twips wide, so 660 leaves a gap of 45 between two of them.
        x += 660;
    }

    caption(body, QStringLiteral("NOME DO ALUNO:"), 120, 780, 2400);
    caption(body, QStringLiteral("NÚMERO:"), 5160, 780, 1200);
    caption(body, QStringLiteral("DATA:"), 6600, 780, 1200);
    memberNameBox_ = listBox(body, QStringLiteral("M2"));
    pagedListBox(memberNameBox_, *services_.prompt, [this](const QString& text) { return members::memberNamesFrom(services_.data, text, members::kNamesListed); });
    memberNameBox_->setMaxVisibleItems(20);
    place(memberNameBox_, 120, 1020, 4920, 345);
    memberCodeBox_ = textBox(body, QStringLiteral("M1"));
    // The number is not typed: only the look-up and clearForm set it, so that it stands for a
    // member found in the store or is empty.
    memberCodeBox_->setEnabled(false);
    place(memberCodeBox_, 5160, 1020, 1320, 345);
    cardDateBox_ = dateBox(body, QStringLiteral("DT"));
    cardDateBox_->setMaxLength(10);
    place(cardDateBox_, 6600, 1020, 1455, 345);

    // Leaving the name box is what sets the number and loads the card. The other commands depend
    // on that having happened.
    lookUpOnLeaving(memberNameBox_, [this] { lookUpMember(); });
    onFocusLost(cardDateBox_, [this] { dateRule(cardDateBox_); });
}

void ExerciseCardWindow::buildExercisePage(QWidget* page, int height)
{
    caption(page, QStringLiteral("TIPO:"), 120, 120, 2000);
    caption(page, QStringLiteral("SÉRIE:"), 4680, 120, 1500);
    caption(page, QStringLiteral("PESO KG:"), 6480, 120, 1500);
    typeBox_ = listBox(page, QStringLiteral("P1"));
    typeBox_->setMaxVisibleItems(20);
    place(typeBox_, 120, 360, 4080, 345);
    catalogueButton_ = shell::pictureButton(page, QStringLiteral("Command2"), shell::ButtonPicture::New,
                                     QStringLiteral("Inclui ou exclui um tipo"), QRect(tw(4260), tw(360), tw(345), tw(345)));
    catalogueButton_->setFocusPolicy(Qt::StrongFocus);
    seriesBox_ = textBox(page, QStringLiteral("P2"));
    place(seriesBox_, 4680, 360, 1680, 345);
    weightBox_ = textBox(page, QStringLiteral("P3"));
    place(weightBox_, 6480, 360, 1680, 345);

    exerciseGrid_ = new FlexGrid(page);
    exerciseGrid_->setObjectName(QStringLiteral("Grid1"));
    exerciseGrid_->setHeader({QStringLiteral("TIPO"), QStringLiteral("SÉRIE"), QStringLiteral("PESO KG"), QStringLiteral("ORDEM")});
    // The 600 twips kept below the grid hold the button: a gap of 120, its height of 390 and 90 to
    // spare.
    const int gridHeight = height - 840 - 600;
    place(exerciseGrid_, 120, 840, 8400, gridHeight);
    proportionalWidths(exerciseGrid_, {50, 18, 14, 12}, 8400);

    clearCatalogueButton_ = shell::pushButton(page, QStringLiteral("Command3"), QStringLiteral("APAGAR TODO CADASTRO DE SÉRIES"));
    place(clearCatalogueButton_, 120, 840 + gridHeight + 120, 3600, 390);

    // Leaving the weight, the last of the three entry boxes, writes the entry into the rows of
    // that type.
    onFocusLost(weightBox_, [this] { writeRow(); });
    makeListEntryButton(catalogueButton_, typeBox_, services_, PickList::exerciseTypes());
    connect(clearCatalogueButton_, &QPushButton::clicked, this, &ExerciseCardWindow::clearCatalogue);
    connect(exerciseGrid_, &FlexGrid::rowDoubleClicked, this, &ExerciseCardWindow::removeExerciseRow);
    // Every cell is typed into; what is typed goes into the card's rows.
    exerciseGrid_->setEditable([](int) { return true; });
    connect(exerciseGrid_, &FlexGrid::cellEdited, this, [this](int row, int col, const QString& text) {
        // Grid rows count the fixed header rows and rows_ does not. With one header row, an edit
        // in grid row 3 goes to rows_[2].
        const int index = row - exerciseGrid_->fixedRows();
        if (index < 0 || index >= rows_.size()) return;
        if (QString* field = fieldOf(rows_[index], col)) *field = text;
    });
}

void ExerciseCardWindow::buildAssessmentPage(QWidget* page, int height)
{
    auto* frame = new QGroupBox(QStringLiteral("ACOMPANHAMENTO"), page);
    frame->setObjectName(QStringLiteral("Frame1"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    frame->setFont(bold);
    place(frame, 120, 60, 8400, 4920);
    // The children keep the window's own font (set in full, or they would take the frame's bold).
    QFont plain = font();
    plain.setBold(false);
    plain.setPointSizeF(plain.pointSizeF());
    plain.setFamily(plain.family());

    QLabel* typeCaption = caption(frame, QStringLiteral("TIPO:"), 120, 720, 1200);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6.75);
    typeCaption->setFont(small);
    const int firstTop = 960;
    const int step = 330;
    // The line of measure k, in pixels of the frame.
    auto lineTop = [&](int k) { return tw(firstTop) + (k - 1) * tw(step); };
    for (int k = 1; k <= kMeasureNameCount; ++k) {
        QLineEdit* box = textBox(frame, QStringLiteral("X%1").arg(k));
        box->setFont(plain);
        darkBlueText(box);
        box->setGeometry(tw(120), lineTop(k), tw(4095), tw(315));
        // The boxes are kept in order of k, which is the order in which the names are read and
        // saved.
        measureNameBoxes_ << box;
    }
    saveNamesButton_ = shell::pushButton(frame, QStringLiteral("Command4"), QStringLiteral("ALTERAR TIPOS"));
    saveNamesButton_->setFont(plain);
    place(saveNamesButton_, 120, firstTop + kMeasureNameCount * step + 90, 1800, 390);

    // The four assessments: a tab bar over pages of ten boxes, each box on
    // the line of its measure name.
    assessments_ = new QTabBar(frame);
    assessments_->setObjectName(QStringLiteral("SSTab1"));
    assessments_->setFont(plain);
    assessments_->setDrawBase(false);
    // The tabs are added in the order of the stacked pages below, so the index of a tab is also
    // the index of its page.
    for (const char* t : {"1º", "2º", "3º", "4º"}) assessments_->addTab(QString::fromUtf8(t));
    const int barHeight = toTwips(assessments_->sizeHint().height());
    place(assessments_, 4440, 120, 2460, barHeight);
    assessmentPages_ = new QStackedWidget(frame);
    assessmentPages_->setObjectName(QStringLiteral("SSTab1Pages"));
    assessmentPages_->setFrameShape(QFrame::StyledPanel);
    assessmentPages_->setFont(plain);
    const int pagesTop = 120 + barHeight;
    // The stack ends 60 twips below the last line: 960 + 10 * 330 + 60 = 4320 in the frame, clear
    // of the button at 4350.
    place(assessmentPages_, 4440, pagesTop, 2460, firstTop + kMeasureNameCount * step + 60 - pagesTop);
    for (int j = 0; j < 4; ++j) {
        auto* sheet = new QWidget(assessmentPages_);
        // A page starts inside the frame of the stack.
        const int pageTop = tw(pagesTop) + assessmentPages_->frameWidth();
        caption(sheet, QStringLiteral("MEDIDA:"), 120, firstTop - pagesTop - 240, 1500)->setFont(small);
        for (int k = 1; k <= kMeasureNameCount; ++k) {
            // Boxes are numbered straight through the four pages: the third measure of the second
            // page has j = 1 and k = 3, so it is E13 and stands at index 12 of measureBoxes_.
            // Card::measures uses the same index.
            QLineEdit* box = textBox(sheet, QStringLiteral("E%1").arg(j * 10 + k));
            // lineTop counts from the frame and the box from its page, so the top of the page is
            // taken off to bring the box level with its name.
            box->setGeometry(tw(120), lineTop(k) - pageTop, tw(2175), tw(315));
            measureBoxes_ << box;
        }
        assessmentPages_->addWidget(sheet);
    }
    connect(assessments_, &QTabBar::currentChanged, assessmentPages_, &QStackedWidget::setCurrentIndex);

    auto* notesFrame = new QGroupBox(QStringLiteral("OBSERVAÇÕES"), page);
    notesFrame->setObjectName(QStringLiteral("Frame2"));
    notesFrame->setFont(bold);
    const int notesTop = 60 + 4920 + 60;
    // On a low page the notes keep at least 900 twips, even if they then reach past the bottom
    // margin.
    const int notesHeight = qMax(900, height - notesTop - 60);
    place(notesFrame, 120, notesTop, 6240, notesHeight);
    notesBox_ = new QPlainTextEdit(notesFrame);
    notesBox_->setObjectName(QStringLiteral("OB"));
    notesBox_->setFont(plain);
    // Tab moves on to the next box instead of typing a tab character into the notes.
    notesBox_->setTabChangesFocus(true);
    place(notesBox_, 90, 270, 6060, notesHeight - 360);
    printAssessmentButton_ = shell::pushButton(page, QStringLiteral("Command5"), QStringLiteral("IMPRIMIR"));
    place(printAssessmentButton_, 6600, notesTop + 180, 1800, 420);

    connect(saveNamesButton_, &QPushButton::clicked, this, &ExerciseCardWindow::saveMeasureNames);
    connect(printAssessmentButton_, &QPushButton::clicked, this, &ExerciseCardWindow::printAssessmentSheet);
}

void ExerciseCardWindow::buildFollowUpPage(QWidget* page, int height)
{
    caption(page, QStringLiteral("DATA:"), 120, 120, 1200);
    caption(page, QStringLiteral("TIPO:"), 1455, 120, 1200);
    caption(page, QStringLiteral("MEDIDA:"), 4350, 120, 1200);
    lineDateBox_ = dateBox(page, QStringLiteral("DD1"));
    lineDateBox_->setMaxLength(10);
    place(lineDateBox_, 120, 360, 1215, 345);
    lineWhatBox_ = textBox(page, QStringLiteral("DD2"));
    darkBlueText(lineWhatBox_);
    place(lineWhatBox_, 1455, 360, 2775, 345);
    lineValueBox_ = textBox(page, QStringLiteral("DD3"));
    place(lineValueBox_, 4350, 360, 2175, 345);
    addLineButton_ = shell::pushButton(page, QStringLiteral("Command1"), QStringLiteral("< Lança"));
    paintInFocusColour(addLineButton_);
    place(addLineButton_, 6645, 345, 1000, 375);

    followUpGrid_ = new FlexGrid(page);
    followUpGrid_->setObjectName(QStringLiteral("Grid10"));
    // The sections are padded to 21, 57 and 39 characters, counting the space after each bar. The
    // widths set below use these same numbers, so change both together.
    followUpGrid_->setFormatString(QStringLiteral("DATA") + QString(17, QLatin1Char(' ')) + QStringLiteral("| TIPO") +
                             QString(52, QLatin1Char(' ')) + QStringLiteral("| MEDIDA") + QString(32, QLatin1Char(' ')));
    place(followUpGrid_, 120, 840, 8400, height - 840 - 60);
    proportionalWidths(followUpGrid_, {21, 57, 39}, 8400);

    onFocusLost(lineDateBox_, [this] { dateRule(lineDateBox_); });
    connect(addLineButton_, &QPushButton::clicked, this, &ExerciseCardWindow::addFollowUp);
    connect(followUpGrid_, &FlexGrid::rowDoubleClicked, this, &ExerciseCardWindow::removeFollowUp);
}

// Lays the Tab order over all the pages in one chain, built as a list and then linked pair by
// pair.
void ExerciseCardWindow::setFocusOrder()
{
    // Enter walks the entry boxes of a page; the buttons that change stored
    // lists (the catalogue) stand out of that walk.
    QList<QWidget*> order{memberNameBox_, cardDateBox_, typeBox_, seriesBox_, weightBox_, exerciseGrid_, clearCatalogueButton_, catalogueButton_};
    for (QLineEdit* x : measureNameBoxes_) order << x;
    for (QLineEdit* e : measureBoxes_) order << e;
    order << notesBox_ << saveNamesButton_ << printAssessmentButton_ << lineDateBox_ << lineWhatBox_ << lineValueBox_ << addLineButton_ << followUpGrid_ << pages_->tabBar()
          << assessments_;
    for (QToolButton* b : commandButtons_) order << b;
    // Each call puts one widget right after another, so the pairs must be linked from the front of
    // the list to its end.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------- helpers

void ExerciseCardWindow::showToday(MaskEdBox* box)
{
    // The digits go in without the separators, 5 March 2026 as "05032026".
    box->setValue(services_.today().toString(QStringLiteral("ddMMyyyy")));
}

// Puts today into a box that holds no date and returns the date the box then stands for, so that
// callers can store what is on screen.
QDate ExerciseCardWindow::dateRule(MaskEdBox* box)
{
    return box->setTodayIfNoDate(services_.today());
}

// Starts a new card with one row for each type in the catalogue, with series, weight and order
// left empty. If such a card is saved, the untouched rows are stored too, but without a series
// they do not count as prescribed.
void ExerciseCardWindow::fillFromCatalogue()
{
    // Emptied before the read, so a catalogue that can't be read gives an empty grid and not the
    // rows of the card shown before.
    rows_.clear();
    runShowingDataErrors(*services_.prompt, [this] {
        for (const QString& type : store_.catalogue()) rows_.append({type, {}, {}, {}});
    });
    showRows(exerciseGrid_, rows_);
    stripeRows(exerciseGrid_);
}

void ExerciseCardWindow::emptyMeasures()
{
    for (QLineEdit* e : measureBoxes_) e->clear();
}

// Shows the parts that belong to the card alone. The name, the number and the follow-up lines are
// left to the caller, because lines can exist without a card.
void ExerciseCardWindow::showCard(const Card& card)
{
    cardDateBox_->setValue(dates::show(card.date));
    notesBox_->setPlainText(card.notes);
    // A list with fewer texts than boxes empties the remaining boxes, so no measure of the former
    // card stays behind.
    for (int n = 0; n < measureBoxes_.size(); ++n) measureBoxes_[n]->setText(card.measures.value(n));
    rows_ = card.rows;
    showRows(exerciseGrid_, rows_);
}

void ExerciseCardWindow::showFollowUp(const QList<FollowUpLine>& lines)
{
    lines_ = lines;
    showRows(followUpGrid_, lines_);
}

// Gathers the card as it stands on screen, saved or not; both the save and the printouts use it.
// The rows and lines come from rows_ and lines_ and not from the grids, so whatever changes a grid
// must change its list as well.
Card ExerciseCardWindow::shownCard() const
{
    Card c;
    c.code = memberCodeBox_->text();
    c.name = memberNameBox_->currentText();
    c.notes = notesBox_->toPlainText();
    // An unusable date counts as today here without changing the box; save calls dateRule first so
    // that the box shows the date stored.
    c.date = cardDateBox_->dateOrToday(services_.today());
    for (QLineEdit* e : measureBoxes_) c.measures << e->text();
    c.rows = rows_;
    c.followUp = lines_;
    return c;
}

// ---------------------------------------------------------------- the member and the card

void ExerciseCardWindow::lookUpMember()
{
    const QString name = memberNameBox_->currentText();
    // An emptied name box changes nothing: the number and the card on screen stay.
    if (name.isEmpty()) return;
    const QString shown = memberCodeBox_->text();
    Namesakes found;
    // After a failed read the former number and its loaded rows stay as they were, still matching
    // each other.
    if (!runShowingDataErrors(*services_.prompt, [&] { found = store_.members(name, shown); })) return;
    // Of namesakes, the member on screen stays with the card typed for her;
    // else the person chooses one by her number.
    const std::optional<QString> code =
        namesakeToShow(*services_.prompt, found, shown, withTheName(name, QStringLiteral("alunos")));
    // Members bear the name but none was chosen, so the number and the card on screen are left
    // alone. This differs from a name nobody bears, which goes on below and empties the number.
    if (found.found() && !code) return;
    // A name that no member has gives no number, so the save refuses it
    // rather than storing the screen under a number shown before.
    memberCodeBox_->setText(code.value_or(QString()));
    showCardOf(code.value_or(QString()));
}

// Loads the member's stored card, or decides what becomes of the one on screen. Say member A has a
// stored card, and B and C have none: choosing A and then B starts a new card from the catalogue
// and empties storedCardOf_, and choosing C after that keeps whatever was typed meanwhile.
void ExerciseCardWindow::showCardOf(const QString& code)
{
    // Dropped before the read, so that a load that fails leaves no loaded rows and a save can't go
    // ahead on those of another member.
    loaded_ = {};
    if (code.isEmpty()) {
        // Without a number only the follow-up lines are emptied. The card typed stays, and
        // storedCardOf_ still remembers whose stored card is on screen for the next choice.
        showFollowUp({});
        return;
    }
    LoadedCard loaded;
    if (!runShowingDataErrors(*services_.prompt, [&] { loaded = store_.load(code); })) return;
    // Taken even when there is no card: the loaded rows then hold the member's key with no row
    // found, which is what lets a first card be saved.
    loaded_ = loaded.rows;
    const std::optional<Card>& card = loaded.card;
    const QList<FollowUpLine>& lines = loaded.followUp;
    if (card) {
        showCard(*card);
        // Marks the card on screen as this member's stored one, so that it is not carried over to
        // a member without a card.
        storedCardOf_ = code;
    } else if (!storedCardOf_.isEmpty() && storedCardOf_ != code) {
        // Another member's stored card is never handed on: a member without
        // a card then starts a new one.
        fillFromCatalogue();
        showToday(cardDateBox_);
        notesBox_->clear();
        emptyMeasures();
        storedCardOf_.clear();
    }
    // Otherwise the card being typed stays: choosing the member, or leaving
    // the name box again, must not cost what was entered.
    showFollowUp(lines);
    stripeRows(exerciseGrid_);
}

// Saves only when three things agree: the name on screen, the number, and the member whose rows
// were loaded. The store then checks those rows again before it replaces both the card and the
// lines.
void ExerciseCardWindow::save()
{
    const QString noNumber = QStringLiteral("Selecione o aluno antes (número).");
    if (toldWhenEmpty(*services_.prompt, memberNameBox_->currentText(), QStringLiteral("Selecione o aluno antes."))
        || toldWhenEmpty(*services_.prompt, memberCodeBox_->text(), noNumber))
        return;
    // A name changed without leaving its box (a save from the menu) must not
    // give the card on screen to another member's number.
    const QString code = memberCodeBox_->text();
    bool named = false;
    // keeps tells whether the number shown is among the members who bear the name now in the box.
    if (!runShowingDataErrors(*services_.prompt, [&] { named = store_.members(memberNameBox_->currentText(), code).keeps(code); }))
        return;
    // Nor may it write over rows other than those read for this member (none
    // after a failed look-up).
    if (!named || !loaded_.card.isLoaded() || loaded_.card.key() != code) {
        services_.prompt->message(noNumber);
        return;
    }
    // Must come before shownCard is read, so that the date stored is the one the person sees in
    // the box.
    dateRule(cardDateBox_);
    SaveOutcome outcome = SaveOutcome::Saved;
    bool ran = false;
    {
        // The inner block ends the busy state before the outcome is told.
        BusyWork busy(this);
        // On success the store puts the rows as written into loaded_, so a second save is checked
        // against this one and not against the rows first read. On any other outcome loaded_ keeps
        // what it held.
        ran = runShowingDataErrors(*services_.prompt, [&] { outcome = store_.save(shownCard(), loaded_); });
    }
    if (!ran) return;
    if (!savedOrTold(*services_.prompt, outcome)) {
        // Changed meanwhile: the stored card is shown. Deleted: the screen
        // stays, and a next "Grava" stores it as a new card.
        showCardOf(memberCodeBox_->text());
        return;
    }
    // A card first typed as new is now a stored one, and must not pass to the next member chosen
    // without a card.
    storedCardOf_ = memberCodeBox_->text();
    services_.prompt->message(QStringLiteral("Operação confirmada com sucesso."));
}

// Brings the window back to a new card with no member. Rows, measures, notes and dates are reset
// together with loaded_ and storedCardOf_, so nothing left over can be saved under the next
// number.
void ExerciseCardWindow::clearForm()
{
    storedCardOf_.clear();
    loaded_ = {};
    showFollowUp({});
    fillFromCatalogue();
    showToday(lineDateBox_);
    lineWhatBox_->clear();
    lineValueBox_->clear();
    notesBox_->clear();
    memberNameBox_->setCurrentIndex(-1);
    memberNameBox_->clearEditText();
    memberCodeBox_->clear();
    showToday(cardDateBox_);
    pages_->setCurrentIndex(0);
    emptyMeasures();
    // Comes after the name is emptied, so leaving the box again without typing looks nobody up.
    memberNameBox_->setFocus();
}

// Deletes the stored card and lines after a question, and clears the form unless a read or the
// deletion fails or the stored rows turn out to have changed.
void ExerciseCardWindow::remove()
{
    if (memberNameBox_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes de excluir."));
        return;
    }
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar a ficha do aluno selecionado?"))) return;
    // As for the save: a name changed without leaving its box names no card
    // the window loaded.
    const QString code = memberCodeBox_->text();
    Namesakes found;
    if (!runShowingDataErrors(*services_.prompt, [&] { found = store_.members(memberNameBox_->currentText(), code); }))
        return;
    // The name of no member, as looked up: no card of anybody's is shown, nor stored to delete.
    if (!found.found() && code.isEmpty()) {
        clearForm();
        return;
    }
    const bool named = found.keeps(code);
    const CardRows none;
    // The name, the number and the loaded rows must all point to the same member for loaded_ to be
    // used.
    const bool shown = named && loaded_.card.isLoaded() && loaded_.card.key() == code;
    SaveOutcome outcome = SaveOutcome::Saved;
    // With the empty rows in none the store deletes nothing and answers DeletedElsewhere, so a
    // name that doesn't fit the number can't delete the card of the member loaded before.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = store_.remove(shown ? loaded_ : none); })) return;
    // Only a card changed meanwhile stops here and is shown as it is now stored. One already gone
    // goes on to clear the form, as after a deletion.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        showCardOf(code);
        return;
    }
    clearForm();
}

// ---------------------------------------------------------------- exercise rows

void ExerciseCardWindow::writeRow()
{
    const QString type = typeBox_->currentText();
    if (type.isEmpty()) return;
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_[r].type != type) continue;
        rows_[r].series = seriesBox_->text();
        rows_[r].weight = weightBox_->text();
        // Columns 1 and 2 are the series and the weight, as in cellsOf. The cell is set along with
        // rows_ because the save reads rows_ and not the grid.
        exerciseGrid_->setTextMatrix(exerciseGrid_->fixedRows() + r, 1, rows_[r].series);
        exerciseGrid_->setTextMatrix(exerciseGrid_->fixedRows() + r, 2, rows_[r].weight);
    }
    typeBox_->setCurrentIndex(-1);
    typeBox_->clearEditText();
    seriesBox_->clear();
    weightBox_->clear();
    // Once the focus change under way is over.
    QPointer<QComboBox> box = typeBox_;
    // The box is held through a QPointer and the timer is bound to the window, so nothing is
    // touched if either is destroyed before the event loop gets here.
    QTimer::singleShot(0, this, [box] {
        if (box) box->setFocus();
    });
}

// Adds a row from the entry boxes without testing for a type already listed, and leaves the boxes
// filled. The order has no entry box; it is typed into the grid's last column.
void ExerciseCardWindow::appendEnteredRow()
{
    rows_.append({typeBox_->currentText(), seriesBox_->text(), weightBox_->text(), QString()});
    exerciseGrid_->addItems({cellsOf(rows_.last())});
}

void ExerciseCardWindow::removeExerciseRow(int row)
{
    // The header row is never removed.
    const int index = row - exerciseGrid_->fixedRows();
    // The test guards rows_ as well as the header: a double click there gives a negative index.
    if (index < 0 || index >= rows_.size()) return;
    // The list and the grid lose the same row. If only one did, every later row would be edited or
    // deleted one place off.
    rows_.removeAt(index);
    exerciseGrid_->removeItem(row);
}

// Installed on the application, this sees the keys of all its windows, hence the test that the
// widget belongs to this one; a dialog opened from here is a window of its own and keeps its F1.
bool ExerciseCardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt hands a key press to the QWindow before the widget with the focus. The QWindow is no
    // QWidget, so the cast gives null and the press is not counted there.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_F1 && widget && widget->window() == this) {
        appendEnteredRow();
        // Taking the event also keeps it from passing on to the parent widgets, where this filter
        // would see it again and add another row.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- assessments and follow-up

void ExerciseCardWindow::saveMeasureNames()
{
    QStringList names;
    for (QLineEdit* x : measureNameBoxes_) names << x->text();
    bool saved = true;
    // Two failures are told apart: a data error is shown by the wrapper and ends here, while a
    // table without its row comes back as false and gets the message below.
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.saveMeasureNames(names); })) return;
    if (!saved)
        services_.prompt->message(QStringLiteral("Os nomes das medidas não foram gravados: o arquivo X1.mdb não tem o "
                                                 "registro dos nomes."),
                                  QStringLiteral("Verifique"), PromptIcon::Warning);
}

// Adds a line to the list on screen only; it is stored with the card at the next save. The date
// box keeps its date, so several measurements of one day can be entered in a row.
void ExerciseCardWindow::addFollowUp()
{
    if (toldWhenEmpty(*services_.prompt, lineWhatBox_->text(), QStringLiteral("Digite o tipo."))
        || toldWhenEmpty(*services_.prompt, lineValueBox_->text(), QStringLiteral("Digite a medida.")))
        return;
    // dateRule turns an unusable date into today, in the box and in the line alike.
    lines_.append({dateRule(lineDateBox_), lineWhatBox_->text(), lineValueBox_->text()});
    followUpGrid_->addItems({cellsOf(lines_.last())});
    lineWhatBox_->clear();
    lineValueBox_->clear();
    lineWhatBox_->setFocus();
    stripeRows(followUpGrid_);
}

void ExerciseCardWindow::removeFollowUp(int row)
{
    // As in the exercise grid, header rows are taken off to find the line, and the list and the
    // grid must lose the same one.
    const int index = row - followUpGrid_->fixedRows();
    if (index < 0 || index >= lines_.size()) return;
    lines_.removeAt(index);
    followUpGrid_->removeItem(row);
}

// ---------------------------------------------------------------- printouts and the catalogue

bool ExerciseCardWindow::memberChosenForPrinting()
{
    if (!memberNameBox_->currentText().isEmpty()) return true;
    services_.prompt->message(QStringLiteral("Selecione o aluno antes de confirmar."));
    return false;
}

// Prepares the data for the report first and runs the report only if that went through without an
// error. The measure names come from the boxes, so names changed but not yet stored are printed as
// shown.
void ExerciseCardWindow::printAssessmentSheet()
{
    QStringList names;
    for (QLineEdit* x : measureNameBoxes_) names << x->text();
    if (runShowingDataErrors(*services_.prompt, [&] {
            stageAssessmentSheet(services_.data, gymNameForPrintout(services_), shownCard(), names);
        }))
        runReport(services_, assessmentSheetReport());
}

void ExerciseCardWindow::printExerciseSheet()
{
    if (!memberChosenForPrinting()) return;
    if (runShowingDataErrors(*services_.prompt,
                             [&] { stageExerciseSheet(services_.data, gymNameForPrintout(services_), shownCard()); }))
        runReport(services_, exerciseSheetReport());
}

// The coupon is built straight from the card on screen, with nothing staged in the data files as
// the two sheets do.
void ExerciseCardWindow::printCoupon()
{
    if (!memberChosenForPrinting()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma impressão, formato cupom?"))) return;
    // The namespace is spelled out because this method bears the same name and would hide the
    // function.
    kv::printCoupon(*services_.coupons, *services_.prompt, exerciseCoupon(shownCard()), CouponFont{},
                    whileAnswering(this, kPrintingCoupon));
}

// Asks twice, as the catalogue serves all members: once with a question, and once by wanting the
// word SIM in the name box, in capitals.
void ExerciseCardWindow::clearCatalogue()
{
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar todas as séries pré-cadastradas?"))) return;
    if (memberNameBox_->currentText() != QLatin1String("SIM")) {
        services_.prompt->message(QStringLiteral("Para apagar, digite a palavra SIM no campo nome do aluno antes."));
        memberNameBox_->setFocus();
        return;
    }
    if (!runShowingDataErrors(*services_.prompt, [this] { store_.clearCatalogue(); })) return;
    // The entries leave the type list only after the file was emptied without an error. Rows
    // already in the grid belong to the card and stay.
    typeBox_->clear();
    typeBox_->clearEditText();
}

}  // namespace kv::training
