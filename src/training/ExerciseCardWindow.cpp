#include "training/ExerciseCardWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/ListaA1File.h"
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
#include "widgets/ListaA1Box.h"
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

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A grid row of cells, each set whole.
void addRow(FlexGrid* grid, const QStringList& cells)
{
    grid->addItem(QString());
    const int row = grid->rows() - 1;
    for (int c = 0; c < cells.size() && c < grid->cols(); ++c) grid->setTextMatrix(row, c, cells[c]);
}

// Column widths in proportion to the characters of each section of a
// format string, over the grid's width.
void proportionalWidths(FlexGrid* grid, const QList<int>& characters, int widthTwips)
{
    int total = 0;
    for (int n : characters) total += n;
    const int usable = tw(widthTwips) - 4;
    for (int c = 0; c < characters.size(); ++c) grid->setColumnWidth(c, usable * characters[c] / total);
}

}  // namespace

ExerciseCardWindow::ExerciseCardWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data)
{
    setObjectName(QStringLiteral("FICHA"));
    shell::greyFixedWindow(this, kCaption, 9015, 9240);

    buildMenu();
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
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
    const int pageHeight = tabsHeight - toTwips(pages_->tabBar()->sizeHint().height()) - 60;
    buildExercisePage(exercises, pageHeight);
    buildAssessmentPage(assessment, pageHeight);
    buildFollowUpPage(followUp, pageHeight);

    setFocusOrder();
    prepareWindow(this);
    // The exercise grid has no editor: its keys are its own (see gridKey).
    grid1_->setTabKeyNavigation(false);
    // The window sees every key before its controls: F1 adds a row from any
    // of them, and the exercise grid takes its keys here.
    qApp->installEventFilter(this);

    // Opening.
    showToday(dt_);
    showToday(dd1_);
    grid1_->clearRows();
    grid10_->clearRows();
    fillFromCatalogue();
    runShowingDataErrors(*services_.prompt, [this] {
        const QStringList names = store_.measureNames();
        for (int k = 0; k < names_.size(); ++k) names_[k]->setText(names.value(k));
    });
    runShowingDataErrors(*services_.prompt, [this] { fillFromList(p1_, services_.data, PickList::exerciseTypes()); });
    runShowingDataErrors(*services_.prompt, [this] { relist(m2_, members::memberNamesFrom(services_.data, QString(), members::kNamesListed)); });
    m2_->setFocus();
}

// ---------------------------------------------------------------- building

void ExerciseCardWindow::buildMenu()
{
    menuBar_ = new QMenuBar(this);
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
    connect(back, &QAction::triggered, this, &QWidget::close);
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
}

void ExerciseCardWindow::buildHeader(QWidget* body)
{
    using shell::ButtonPicture;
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
        commands_ << b;
        x += 660;
    }

    caption(body, QStringLiteral("NOME DO ALUNO:"), 120, 780, 2400);
    caption(body, QStringLiteral("NÚMERO:"), 5160, 780, 1200);
    caption(body, QStringLiteral("DATA:"), 6600, 780, 1200);
    m2_ = listBox(body, QStringLiteral("M2"));
    pagedListBox(m2_, *services_.prompt, [this](const QString& text) { return members::memberNamesFrom(services_.data, text, members::kNamesListed); });
    m2_->setMaxVisibleItems(20);
    place(m2_, 120, 1020, 4920, 345);
    m1_ = textBox(body, QStringLiteral("M1"));
    m1_->setEnabled(false);
    place(m1_, 5160, 1020, 1320, 345);
    dt_ = dateBox(body, QStringLiteral("DT"));
    dt_->setMaxLength(10);
    place(dt_, 6600, 1020, 1455, 345);

    onFocusLost(m2_, [this] { lookUpMember(); });
    onFocusLost(dt_, [this] { dateRule(dt_); });
}

void ExerciseCardWindow::buildExercisePage(QWidget* page, int height)
{
    caption(page, QStringLiteral("TIPO:"), 120, 120, 2000);
    caption(page, QStringLiteral("SÉRIE:"), 4680, 120, 1500);
    caption(page, QStringLiteral("PESO KG:"), 6480, 120, 1500);
    p1_ = listBox(page, QStringLiteral("P1"));
    p1_->setMaxVisibleItems(20);
    place(p1_, 120, 360, 4080, 345);
    command2_ = shell::pictureButton(page, QStringLiteral("Command2"), shell::ButtonPicture::New,
                                     QStringLiteral("Inclui ou exclui um tipo"), QRect(tw(4260), tw(360), tw(345), tw(345)));
    command2_->setFocusPolicy(Qt::StrongFocus);
    p2_ = textBox(page, QStringLiteral("P2"));
    place(p2_, 4680, 360, 1680, 345);
    p3_ = textBox(page, QStringLiteral("P3"));
    place(p3_, 6480, 360, 1680, 345);

    grid1_ = new FlexGrid(page);
    grid1_->setObjectName(QStringLiteral("Grid1"));
    grid1_->setHeader({QStringLiteral("TIPO"), QStringLiteral("SÉRIE"), QStringLiteral("PESO KG"), QStringLiteral("ORDEM")});
    const int gridHeight = height - 840 - 600;
    place(grid1_, 120, 840, 8400, gridHeight);
    proportionalWidths(grid1_, {50, 18, 14, 12}, 8400);

    command3_ = button(page, QStringLiteral("Command3"), QStringLiteral("APAGAR TODO CADASTRO DE SÉRIES"));
    place(command3_, 120, 840 + gridHeight + 120, 3600, 390);

    onFocusLost(p3_, [this] { writeRow(); });
    connect(command2_, &QToolButton::clicked, this, &ExerciseCardWindow::editCatalogue);
    connect(command3_, &QPushButton::clicked, this, &ExerciseCardWindow::clearCatalogue);
    connect(grid1_, &FlexGrid::rowDoubleClicked, this, &ExerciseCardWindow::removeExerciseRow);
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
        names_ << box;
    }
    command4_ = button(frame, QStringLiteral("Command4"), QStringLiteral("ALTERAR TIPOS"));
    command4_->setFont(plain);
    place(command4_, 120, firstTop + kMeasureNameCount * step + 90, 1800, 390);

    // The four assessments: a tab bar over pages of ten boxes, each box on
    // the line of its measure name.
    assessments_ = new QTabBar(frame);
    assessments_->setObjectName(QStringLiteral("SSTab1"));
    assessments_->setFont(plain);
    assessments_->setDrawBase(false);
    for (const char* t : {"1º", "2º", "3º", "4º"}) assessments_->addTab(QString::fromUtf8(t));
    const int barHeight = toTwips(assessments_->sizeHint().height());
    place(assessments_, 4440, 120, 2460, barHeight);
    assessmentPages_ = new QStackedWidget(frame);
    assessmentPages_->setObjectName(QStringLiteral("SSTab1Pages"));
    assessmentPages_->setFrameShape(QFrame::StyledPanel);
    assessmentPages_->setFont(plain);
    const int pagesTop = 120 + barHeight;
    place(assessmentPages_, 4440, pagesTop, 2460, firstTop + kMeasureNameCount * step + 60 - pagesTop);
    for (int j = 0; j < 4; ++j) {
        auto* sheet = new QWidget(assessmentPages_);
        // A page starts inside the frame of the stack.
        const int pageTop = tw(pagesTop) + assessmentPages_->frameWidth();
        caption(sheet, QStringLiteral("MEDIDA:"), 120, firstTop - pagesTop - 240, 1500)->setFont(small);
        for (int k = 1; k <= kMeasureNameCount; ++k) {
            QLineEdit* box = textBox(sheet, QStringLiteral("E%1").arg(j * 10 + k));
            box->setGeometry(tw(120), lineTop(k) - pageTop, tw(2175), tw(315));
            measures_ << box;
        }
        assessmentPages_->addWidget(sheet);
    }
    connect(assessments_, &QTabBar::currentChanged, assessmentPages_, &QStackedWidget::setCurrentIndex);

    auto* notesFrame = new QGroupBox(QStringLiteral("OBSERVAÇÕES"), page);
    notesFrame->setObjectName(QStringLiteral("Frame2"));
    notesFrame->setFont(bold);
    const int notesTop = 60 + 4920 + 60;
    const int notesHeight = qMax(900, height - notesTop - 60);
    place(notesFrame, 120, notesTop, 6240, notesHeight);
    ob_ = new QPlainTextEdit(notesFrame);
    ob_->setObjectName(QStringLiteral("OB"));
    ob_->setFont(plain);
    ob_->setTabChangesFocus(true);
    place(ob_, 90, 270, 6060, notesHeight - 360);
    command5_ = button(page, QStringLiteral("Command5"), QStringLiteral("IMPRIMIR"));
    place(command5_, 6600, notesTop + 180, 1800, 420);

    connect(command4_, &QPushButton::clicked, this, &ExerciseCardWindow::saveMeasureNames);
    connect(command5_, &QPushButton::clicked, this, &ExerciseCardWindow::printAssessmentSheet);
}

void ExerciseCardWindow::buildFollowUpPage(QWidget* page, int height)
{
    caption(page, QStringLiteral("DATA:"), 120, 120, 1200);
    caption(page, QStringLiteral("TIPO:"), 1455, 120, 1200);
    caption(page, QStringLiteral("MEDIDA:"), 4350, 120, 1200);
    dd1_ = dateBox(page, QStringLiteral("DD1"));
    dd1_->setMaxLength(10);
    place(dd1_, 120, 360, 1215, 345);
    dd2_ = textBox(page, QStringLiteral("DD2"));
    darkBlueText(dd2_);
    place(dd2_, 1455, 360, 2775, 345);
    dd3_ = textBox(page, QStringLiteral("DD3"));
    place(dd3_, 4350, 360, 2175, 345);
    command1_ = button(page, QStringLiteral("Command1"), QStringLiteral("< Lança"));
    QPalette yellow = command1_->palette();
    yellow.setColor(QPalette::Button, kFocusColor);
    command1_->setPalette(yellow);
    place(command1_, 6645, 345, 1000, 375);

    grid10_ = new FlexGrid(page);
    grid10_->setObjectName(QStringLiteral("Grid10"));
    grid10_->setFormatString(QStringLiteral("DATA") + QString(17, QLatin1Char(' ')) + QStringLiteral("| TIPO") +
                             QString(52, QLatin1Char(' ')) + QStringLiteral("| MEDIDA") + QString(32, QLatin1Char(' ')));
    place(grid10_, 120, 840, 8400, height - 840 - 60);
    proportionalWidths(grid10_, {21, 57, 39}, 8400);

    onFocusLost(dd1_, [this] { dateRule(dd1_); });
    connect(command1_, &QPushButton::clicked, this, &ExerciseCardWindow::addFollowUp);
    connect(grid10_, &FlexGrid::rowDoubleClicked, this, &ExerciseCardWindow::removeFollowUp);
}

void ExerciseCardWindow::setFocusOrder()
{
    // Enter walks the entry boxes of a page; the buttons that change stored
    // lists (the catalogue) stand out of that walk.
    QList<QWidget*> order{m2_, dt_, p1_, p2_, p3_, grid1_, command3_, command2_};
    for (QLineEdit* x : names_) order << x;
    for (QLineEdit* e : measures_) order << e;
    order << ob_ << command4_ << command5_ << dd1_ << dd2_ << dd3_ << command1_ << grid10_ << pages_->tabBar()
          << assessments_;
    for (QToolButton* b : commands_) order << b;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------- helpers

void ExerciseCardWindow::showToday(MaskEdBox* box)
{
    box->setValue(services_.today().toString(QStringLiteral("ddMMyyyy")));
}

void ExerciseCardWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void ExerciseCardWindow::fillFromCatalogue()
{
    grid1_->clearRows();
    runShowingDataErrors(*services_.prompt, [this] {
        for (const QString& type : store_.catalogue()) addRow(grid1_, {type});
    });
    stripeRows(grid1_);
}

void ExerciseCardWindow::emptyMeasures()
{
    for (QLineEdit* e : measures_) e->clear();
}

void ExerciseCardWindow::showCard(const Card& card)
{
    dt_->setValue(card.date);
    ob_->setPlainText(card.notes);
    for (int n = 0; n < measures_.size(); ++n) measures_[n]->setText(card.measures.value(n));
    grid1_->clearRows();
    for (const ExerciseRow& r : card.rows) addRow(grid1_, {r.type, r.series, r.weight, r.order});
}

void ExerciseCardWindow::showFollowUp(const QList<FollowUpLine>& lines)
{
    grid10_->clearRows();
    for (const FollowUpLine& l : lines) addRow(grid10_, {l.date, l.what, l.value});
}

Card ExerciseCardWindow::shownCard() const
{
    Card c;
    c.code = m1_->text();
    c.name = m2_->currentText();
    c.notes = ob_->toPlainText();
    c.date = formatTypedDate(dt_->value());
    for (QLineEdit* e : measures_) c.measures << e->text();
    for (int r = grid1_->fixedRows(); r < grid1_->rows(); ++r)
        c.rows.append({grid1_->textMatrix(r, 0), grid1_->textMatrix(r, 1), grid1_->textMatrix(r, 2), grid1_->textMatrix(r, 3)});
    for (int r = grid10_->fixedRows(); r < grid10_->rows(); ++r)
        c.followUp.append({grid10_->textMatrix(r, 0), grid10_->textMatrix(r, 1), grid10_->textMatrix(r, 2)});
    return c;
}

// ---------------------------------------------------------------- the member and the card

void ExerciseCardWindow::lookUpMember()
{
    const QString name = m2_->currentText();
    if (name.isEmpty()) return;
    std::optional<QString> code;
    if (!runShowingDataErrors(*services_.prompt, [&] { code = store_.memberCode(name); })) return;
    // A name that no member has gives no number, so the save refuses it
    // rather than storing the screen under a number shown before.
    m1_->setText(code.value_or(QString()));
    loaded_ = {};
    if (!code) {
        grid10_->clearRows();
        return;
    }
    LoadedCard loaded;
    if (!runShowingDataErrors(*services_.prompt, [&] { loaded = store_.load(*code); })) return;
    loaded_ = loaded.rows;
    const std::optional<Card>& card = loaded.card;
    const QList<FollowUpLine>& lines = loaded.followUp;
    if (card) {
        showCard(*card);
        storedCardOf_ = *code;
    } else if (!storedCardOf_.isEmpty() && storedCardOf_ != *code) {
        // Another member's stored card is never handed on: a member without
        // a card then starts a new one.
        fillFromCatalogue();
        showToday(dt_);
        ob_->clear();
        emptyMeasures();
        storedCardOf_.clear();
    }
    // Otherwise the card being typed stays: choosing the member, or leaving
    // the name box again, must not cost what was entered.
    showFollowUp(lines);
    stripeRows(grid1_);
}

void ExerciseCardWindow::save()
{
    if (m2_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes."));
        return;
    }
    if (m1_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes (número)."));
        return;
    }
    // A name changed without leaving its box (a save from the menu) must not
    // give the card on screen to another member's number.
    std::optional<QString> code;
    if (!runShowingDataErrors(*services_.prompt, [&] { code = store_.memberCode(m2_->currentText()); })) return;
    if (code != m1_->text()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes (número)."));
        return;
    }
    // The rows read for this member (none after a failed look-up): the save
    // writes over nothing it did not read.
    if (!loaded_.card.isLoaded() || loaded_.card.key() != *code) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes (número)."));
        return;
    }
    dateRule(dt_);
    SaveOutcome outcome = SaveOutcome::Saved;
    bool ran = false;
    {
        BusyWork busy(this);
        ran = runShowingDataErrors(*services_.prompt, [&] { outcome = store_.save(shownCard(), loaded_); });
    }
    if (!ran) return;
    if (!savedOrTold(*services_.prompt, outcome)) {
        // Changed meanwhile: the stored card is shown. Deleted: the screen
        // stays, and a next "Grava" stores it as a new card.
        lookUpMember();
        return;
    }
    storedCardOf_ = m1_->text();
    services_.prompt->message(QStringLiteral("Operação confirmada com sucesso."));
}

void ExerciseCardWindow::clearForm()
{
    storedCardOf_.clear();
    loaded_ = {};
    grid10_->clearRows();
    fillFromCatalogue();
    showToday(dd1_);
    dd2_->clear();
    dd3_->clear();
    ob_->clear();
    m2_->setCurrentIndex(-1);
    m2_->clearEditText();
    m1_->clear();
    showToday(dt_);
    pages_->setCurrentIndex(0);
    emptyMeasures();
    m2_->setFocus();
}

void ExerciseCardWindow::remove()
{
    if (m2_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno antes de excluir."));
        return;
    }
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar a ficha do aluno selecionado?"))) return;
    const QString code = m1_->text();
    if (!runShowingDataErrors(*services_.prompt, [&] { store_.remove(code); })) return;
    clearForm();
}

// ---------------------------------------------------------------- exercise rows

void ExerciseCardWindow::writeRow()
{
    const QString type = p1_->currentText();
    if (type.isEmpty()) return;
    for (int r = grid1_->fixedRows(); r < grid1_->rows(); ++r) {
        if (grid1_->textMatrix(r, 0) != type) continue;
        grid1_->setTextMatrix(r, 1, p2_->text());
        grid1_->setTextMatrix(r, 2, p3_->text());
    }
    p1_->setCurrentIndex(-1);
    p1_->clearEditText();
    p2_->clear();
    p3_->clear();
    // Once the focus change under way is over.
    QPointer<QComboBox> box = p1_;
    QTimer::singleShot(0, this, [box] {
        if (box) box->setFocus();
    });
}

void ExerciseCardWindow::appendEnteredRow()
{
    addRow(grid1_, {p1_->currentText(), p2_->text(), p3_->text(), QString()});
}

void ExerciseCardWindow::removeExerciseRow(int row)
{
    // The header row is never removed.
    grid1_->removeItem(row);
}

bool ExerciseCardWindow::gridKey(QKeyEvent* e)
{
    const int rows = grid1_->rows();
    const int first = grid1_->fixedRows();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: {
        if (rows <= first) return true;
        int row = qBound(first, grid1_->row(), rows - 1);
        int col = grid1_->col() + 1;
        if (col >= grid1_->cols()) {
            col = 0;
            row = row + 1 < rows ? row + 1 : first;
        }
        grid1_->selectCell(row, col);
        return true;
    }
    case Qt::Key_Backspace: {
        if (rows <= first) return true;
        const int row = grid1_->row();
        const int col = grid1_->col();
        QString text = grid1_->textMatrix(row, col);
        text.chop(1);
        grid1_->setTextMatrix(row, col, text);
        return true;
    }
    default: break;
    }
    const QString typed = e->text();
    if (typed.isEmpty()) return false;  // arrows and the like move as usual
    if (typed[0] < QLatin1Char(' ') || typed[0].unicode() == 127) return true;
    if (rows > first) {
        const int row = grid1_->row();
        const int col = grid1_->col();
        grid1_->setTextMatrix(row, col, grid1_->textMatrix(row, col) + typed);
    }
    return true;
}

bool ExerciseCardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_F1 && widget && widget->window() == this) {
        appendEnteredRow();
        return true;
    }
    if (watched == grid1_) return gridKey(key);
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- assessments and follow-up

void ExerciseCardWindow::saveMeasureNames()
{
    QStringList names;
    for (QLineEdit* x : names_) names << x->text();
    bool saved = true;
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.saveMeasureNames(names); })) return;
    if (!saved)
        services_.prompt->message(QStringLiteral("Os nomes das medidas não foram gravados: o arquivo X1.mdb não tem o "
                                                 "registro dos nomes."),
                                  QStringLiteral("Verifique"), PromptIcon::Warning);
}

void ExerciseCardWindow::addFollowUp()
{
    if (dd2_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Digite o tipo."));
        return;
    }
    if (dd3_->text().isEmpty()) {
        services_.prompt->message(QStringLiteral("Digite a medida."));
        return;
    }
    dateRule(dd1_);
    addRow(grid10_, {formatTypedDate(dd1_->value()), dd2_->text(), dd3_->text()});
    dd2_->clear();
    dd3_->clear();
    dd2_->setFocus();
    stripeRows(grid10_);
}

void ExerciseCardWindow::removeFollowUp(int row)
{
    grid10_->removeItem(row);
}

// ---------------------------------------------------------------- printouts and the catalogue

bool ExerciseCardWindow::memberChosenForPrinting()
{
    if (!m2_->currentText().isEmpty()) return true;
    services_.prompt->message(QStringLiteral("Selecione o aluno antes de confirmar."));
    return false;
}

void ExerciseCardWindow::printAssessmentSheet()
{
    QStringList names;
    for (QLineEdit* x : names_) names << x->text();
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

void ExerciseCardWindow::printCoupon()
{
    if (!memberChosenForPrinting()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma impressão, formato cupom?"))) return;
    kv::printCoupon(*services_.coupons, *services_.prompt, exerciseCoupon(shownCard()), CouponFont{});
}

void ExerciseCardWindow::editCatalogue()
{
    addOrRemoveEntry(p1_, services_, PickList::exerciseTypes());
}

void ExerciseCardWindow::clearCatalogue()
{
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar todas as séries pré-cadastradas?"))) return;
    if (m2_->currentText() != QLatin1String("SIM")) {
        services_.prompt->message(QStringLiteral("Para apagar, digite a palavra SIM no campo nome do aluno antes."));
        m2_->setFocus();
        return;
    }
    if (!runShowingDataErrors(*services_.prompt, [this] { store_.clearCatalogue(); })) return;
    p1_->clear();
    p1_->clearEditText();
}

}  // namespace kv::training
