/*
 * Generates a month's fees from the enrolments, searches the receivables ledger and deletes single
 * entries from it. Generation runs off the window's thread while the window goes on answering, and
 * its result fills the billed list and the list of lines not generated. The active enrolments and
 * the ledger searches work in two steps: a first page of rows is shown at once, then a count and a
 * sum are made aside and put in when ready. Such a listing takes a number from a counter, and an
 * outcome whose number is no longer the latest is dropped. The property kvTotalsPending is true
 * while either sum is awaited.
 */
#include "fees/FeeWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeWindowGrids.h"
#include "common/ReceivableListings.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberLists.h"
#include "members/MemberReads.h"
#include "data/Aside.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <optional>
#include <tuple>

namespace kv::fees {

namespace {

// Text already longer than the width comes back whole, as leftJustified does not cut unless told
// to.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// Grid1 and Grid20.
QString enrolmentHeader()
{
    // The name and the value are as wide as they can run (see showsNamesAndAmounts).
    return QStringList{QStringLiteral("ALUNO"), padded(QStringLiteral("MODALIDADE"), 24), QStringLiteral(" TURMA"),
                       QStringLiteral(" DIA PG "), QStringLiteral("  VALOR"), padded(QStringLiteral(" PLANO"), 16)}
        .join(QLatin1Char('|'));
}

// The rows under these captions come from receivableCells, so a column moved here needs its cell
// moved there.
QString searchHeader()
{
    return QStringList{padded(QStringLiteral("ALUNO"), 86),
                       padded(QStringLiteral("MODALIDADE"), 33),
                       QStringLiteral(" TURMA"),
                       QStringLiteral(" REFERÊNCIA    "),
                       QStringLiteral("  VALOR    "),
                       QStringLiteral(" VENCIMENTO "),
                       QStringLiteral(" CONTROLE "),
                       QStringLiteral("   "),
                       QStringLiteral(" DT.PGTO. ")}
        .join(QLatin1Char('|'));
}

// Gives six cells in the order of enrolmentHeader. Without the plan the last cell is empty rather
// than absent, so the row keeps its width. The name comes in apart from the line because the
// inactive list puts the status word before it.
QStringList enrolmentCells(const QString& name, const EnrolmentLine& line, bool withPlan)
{
    return {name, line.modality, line.classCode, line.dueDayText, line.valueShown(), withPlan ? line.plan : QString()};
}

// The member's name comes first and the value fifth in each list.
void showsNamesAndAmounts(FlexGrid* grid)
{
    // Columns count from 0, so the fifth is 4; both headers above keep these two places.
    setColumnShows(grid, 0, Widest::Name);
    setColumnShows(grid, 4, Widest::Amount);
}

QLabel* totalLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = shell::totalLabel(parent, name, text);
    l->setMinimumWidth(tw(1800));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Enter moves on and the box keeps its colour.
void plainEnterField(QWidget* field)
{
    field->setProperty("kvPlainField", true);
}

}  // namespace

FeeWindow::FeeWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("CONTAS"));
    shell::greyFixedWindow(this, QStringLiteral("Contas / Parcelas"), 13200, 8700);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildGenerationTab(), QStringLiteral("01- Gera parcelas"));
    tabs_->addTab(buildSearchTab(), QStringLiteral("02- Pesquisa"));
    tabs_->addTab(buildInactiveTab(), QStringLiteral("03- Não geradas"));
    layout->addWidget(tabs_);

    // These pointers are null until the three tabs have been built, so the marking has to come
    // after the addTab calls.
    for (QWidget* w : {static_cast<QWidget*>(month_), static_cast<QWidget*>(year_), static_cast<QWidget*>(fromBox_),
                       static_cast<QWidget*>(toBox_), static_cast<QWidget*>(memberBox_)})
        plainEnterField(w);
    prepareWindow(this);
    // A read that fails is shown to the user and leaves the names empty, so the box then offers
    // nothing and typing can go on.
    completeAsTyped(memberBox_, [this](const QString& typed) {
        QStringList names;
        runShowingDataErrors(*services_.prompt, [&] { names = members::memberNamesFrom(services_.data, typed, members::kNamesListed); });
        return names;
    });
    for (QWidget* w : {static_cast<QWidget*>(month_), static_cast<QWidget*>(year_), static_cast<QWidget*>(fromBox_),
                       static_cast<QWidget*>(toBox_), static_cast<QWidget*>(memberBox_)})
        enterActsAsTab(w);
    // The handlers copy the pointer: the loop variable is gone by the time a box gains or loses
    // the focus.
    for (MaskEdBox* box : {fromBox_, toBox_}) {
        onFocusGained(box, [box] { box->selectAll(); });
        onFocusLost(box, [this, box] { dateRule(box); });
    }

    // Comes last, as it fills widgets of all three tabs.
    load();
}

QWidget* FeeWindow::buildGenerationTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QGridLayout(page);

    layout->addWidget(new QLabel(QStringLiteral("MÊS PARA COBRANÇA:"), page), 0, 0);
    month_ = new QComboBox(page);
    month_->setObjectName(QStringLiteral("MES"));
    month_->setEditable(false);
    layout->addWidget(month_, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("ANO:"), page), 0, 1);
    year_ = new QLineEdit(page);
    year_->setObjectName(QStringLiteral("ANO"));
    // Limits the length and nothing more: "26" or "20a6" can still be typed and is refused by
    // yearOf when the fees are generated.
    year_->setMaxLength(4);
    year_->setMaximumWidth(tw(900));
    layout->addWidget(year_, 1, 1);
    auto* generateButton = button(page, QStringLiteral("Command4"), QStringLiteral("< GERAR RECEBIMENTOS "));
    connect(generateButton, &QPushButton::clicked, this, &FeeWindow::generate);
    layout->addWidget(generateButton, 1, 2);

    // Makes a captioned frame, two rows high, around one button that opens another window. The
    // window's name is copied into the click handler, because the argument it refers to does not
    // outlive this call.
    const auto framed = [&](const QString& caption, const QString& name, const QString& text, const QString& window, int col) {
        auto* box = new QGroupBox(caption, page);
        auto* inner = new QVBoxLayout(box);
        auto* b = button(box, name, text);
        connect(b, &QPushButton::clicked, this, [this, window] { services_.windows->open(window, OpenMode::Modal); });
        inner->addWidget(b);
        layout->addWidget(box, 0, col, 2, 1);
    };
    framed(QStringLiteral("BLOQUEIOS:"), QStringLiteral("Command3"), QStringLiteral("> GERAR BLOQUEIOS    "),
           QStringLiteral("bloque"), 3);
    framed(QStringLiteral("RELATÓRIOS:"), QStringLiteral("Command5"), QStringLiteral("> GERAR RELATÓRIOS   "),
           QStringLiteral("GERA"), 4);
    auto* back = shell::pictureButton(page, QStringLiteral("Command8"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                      QRect(0, 0, tw(855), tw(855)));
    back->setFixedSize(tw(855), tw(855));
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(back, 0, 5, 2, 1, Qt::AlignRight);

    layout->addWidget(new QLabel(QStringLiteral("ALUNOS ATIVOS CADASTRADOS:"), page), 2, 0, 1, 6);
    // Two listings share this grid and its total: the lines billed by generate and the active
    // enrolments of listActive. Each clears what the other left, and generate also cuts off a sum
    // that listActive still awaits.
    enrolmentsGrid_ = listGrid(page, QStringLiteral("Grid1"), enrolmentHeader());
    showsNamesAndAmounts(enrolmentsGrid_);
    layout->addWidget(enrolmentsGrid_, 3, 0, 1, 6);
    layout->setRowStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    auto* active = button(page, QStringLiteral("Command1"), QStringLiteral(">VER ALUNOS ATIVOS "));
    connect(active, &QPushButton::clicked, this, &FeeWindow::listActive);
    bottom->addWidget(active);
    auto* all = button(page, QStringLiteral("Command6"), QStringLiteral(">VER TODOS"));
    connect(all, &QPushButton::clicked, this, [this] { services_.windows->open(QStringLiteral("TODO"), OpenMode::Modal); });
    bottom->addWidget(all);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("NR. ALUNOS:"), page));
    billedCount_ = totalLabel(page, QStringLiteral("TT2"), QString());
    bottom->addWidget(billedCount_);
    bottom->addWidget(new QLabel(QStringLiteral("VALOR TOTAL:"), page));
    billedTotal_ = totalLabel(page, QStringLiteral("T1"), QStringLiteral("0,00"));
    setShows(billedTotal_, Widest::Amount);
    bottom->addWidget(billedTotal_);
    layout->addLayout(bottom, 4, 0, 1, 6);
    return page;
}

QWidget* FeeWindow::buildSearchTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("DATA INICIAL:"), page), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("DATA FINAL:"), page), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("NOME DO ALUNO(A):"), page), 0, 2);
    const PeriodBoxes period = periodBoxes(page, QStringLiteral("A2"), QStringLiteral("A3"), 1300);
    fromBox_ = period.from;
    toBox_ = period.to;
    top->addWidget(fromBox_, 1, 0);
    top->addWidget(toBox_, 1, 1);
    memberBox_ = new QComboBox(page);
    memberBox_->setObjectName(QStringLiteral("M2"));
    memberBox_->setEditable(true);
    memberBox_->setInsertPolicy(QComboBox::NoInsert);
    // An editable box gets a completer of its own from Qt, which would compete with
    // completeAsTyped. It can be removed only after setEditable, which creates it.
    memberBox_->setCompleter(nullptr);
    memberBox_->setMinimumWidth(tw(4500));
    top->addWidget(memberBox_, 1, 2);

    auto* state = new QGroupBox(page);
    auto* stateLayout = new QHBoxLayout(state);
    // The two buttons exclude each other because they share the parent frame. Searches read
    // option1_ alone, so "Em aberto" counts simply as "Pago" not being checked.
    option1_ = new QRadioButton(QStringLiteral("Pago"), state);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(QStringLiteral("Em aberto"), state);
    option2_->setObjectName(QStringLiteral("Option2"));
    stateLayout->addWidget(option1_);
    stateLayout->addWidget(option2_);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state);
    // Object name, caption and the method that a click runs; the loop below makes one button from
    // each entry.
    const std::tuple<const char*, const char*, void (FeeWindow::*)()> listings[] = {
        {"Command10", ">VER POR DATA", &FeeWindow::listByDate},
        {"Command2", ">VER POR ALUNO", &FeeWindow::listByMember},
        {"Command9", ">VER TODOS        ", &FeeWindow::listAll}};
    for (const auto& [name, caption, run] : listings) {
        auto* b = button(page, QString::fromLatin1(name), QString::fromLatin1(caption));
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(QStringLiteral("PARA APAGAR UM REGISTRO DE UM DUPLO CLIQUE SOBRE O MESMO."), page));
    receivablesGrid_ = listGrid(page, QStringLiteral("Grid2"), searchHeader());
    showsNamesAndAmounts(receivablesGrid_);
    // The signal carries the grid row, which deleteLine turns into an entry of shownEntries_.
    connect(receivablesGrid_, &FlexGrid::rowDoubleClicked, this, &FeeWindow::deleteLine);
    layout->addWidget(receivablesGrid_, 1);

    auto* bottom = new QHBoxLayout;
    auto* readjust = button(page, QStringLiteral("Command7"), QStringLiteral("> REAJUSTES"));
    connect(readjust, &QPushButton::clicked, this,
            [this] { services_.windows->open(QStringLiteral("REAJUSTE"), OpenMode::Modal); });
    bottom->addWidget(readjust);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("VALOR TOTAL:"), page));
    receivablesTotal_ = totalLabel(page, QStringLiteral("T2"), QStringLiteral("0,00"));
    setShows(receivablesTotal_, Widest::Amount);
    bottom->addWidget(receivablesTotal_);
    layout->addLayout(bottom);
    return page;
}

// Filled by generate alone, with the enrolments of members who are not active. An active enrolment
// that is not billed in the chosen month is in neither this list nor the billed one.
QWidget* FeeWindow::buildInactiveTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("ALUNOS QUE NÃO FORAM GERADAS MENSALIDADES:"), page));
    inactiveGrid_ = listGrid(page, QStringLiteral("Grid20"), enrolmentHeader());
    showsNamesAndAmounts(inactiveGrid_);
    layout->addWidget(inactiveGrid_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("NR. ALUNOS:"), page));
    inactiveCount_ = totalLabel(page, QStringLiteral("tt6"), QString());
    bottom->addWidget(inactiveCount_);
    layout->addLayout(bottom);
    return page;
}

void FeeWindow::load()
{
    const QDate today = services_.today();
    // Zeros in front keep the four digits that yearOf demands: the year 987 would stand as "0987".
    year_->setText(QString::number(today.year()).rightJustified(4, QLatin1Char('0')));
    month_->addItems(monthNames());
    // Filling the empty box selected JANEIRO. Clearing it makes the user choose a month, since
    // generate refuses an index below 0.
    month_->setCurrentIndex(-1);
    billedTotal_->setText(QStringLiteral("0,00"));
    enrolmentsGrid_->clearRows();
    inactiveGrid_->clearRows();
    receivablesTotal_->setText(QStringLiteral("0,00"));
    receivablesGrid_->clearRows();
    fromBox_->setValue(dates::show(today));
    toBox_->setValue(dates::show(today));
    option1_->setChecked(true);
    // The box lists the first names; typing reads the names from the text typed on.
    runShowingDataErrors(*services_.prompt,
                         [this] { memberBox_->addItems(members::memberNamesFrom(services_.data, QString(), members::kNamesListed)); });
    // The added names left the first one in the box; without this, a search by member would run
    // for a name nobody chose instead of asking for one.
    memberBox_->setEditText(QString());
    month_->setFocus();
}

// Checks the month and year, then runs FeeGeneration::generate on another thread and waits here
// while the window answers. The run can end with a result, a refusal, a stop or a data error, or
// not start at all because other work holds the window. The first hundred lines may be stored and
// shown before the rest, so each unsuccessful end also has to tell how many fees stayed in the
// ledger.
void FeeWindow::generate()
{
    if (!services_.prompt->yesNo(
            QStringLiteral("Deseja lançar uma mensalidade a receber para o mês e ano  selecionado? ") + month_->currentText()))
        return;
    billedCount_->setText(QStringLiteral("0"));
    if (month_->currentIndex() < 0) {
        services_.prompt->message(QStringLiteral("Selecione o mês antes."));
        month_->setFocus();
        return;
    }
    const std::optional<int> typedYear = FeeGeneration::yearOf(year_->text());
    if (!typedYear) {
        services_.prompt->message(FeeGeneration::yearRefusal(), Prompt::defaultCaption(), PromptIcon::Warning);
        year_->setFocus();
        return;
    }
    enrolmentsGrid_->clearRows();
    inactiveGrid_->clearRows();
    // A list of active enrolments still being summed is no longer shown.
    ++activeListing_;
    activePending_ = false;
    // The property speaks for both sums: it stays true if the search tab is still waiting for its
    // own.
    setProperty("kvTotalsPending", listPending_);
    // The lines of the last generation are let go by the work, off this
    // thread: a hundred thousand of them take a while to free.
    auto lastShown = std::move(shown_);
    // A list moved from is valid but of no certain content; clearing it makes it surely empty for
    // the lines shown next.
    shown_.clear();
    billedTotal_->setText(QStringLiteral("0"));
    inactiveCount_->setText(QStringLiteral("0"));
    const int month = month_->currentIndex() + 1;
    const int year = *typedYear;
    const DataFolder folder = services_.data;
    // The window can be destroyed while events are answered during the run. self then turns null,
    // and no member may be touched after that.
    QPointer<FeeWindow> self(this);
    // The first screen of the list shows as soon as its fees are in the
    // ledger; the count and the total wait for the whole month.
    auto over = std::make_shared<bool>(false);
    // Written on the generation's thread and read on this one, hence atomic. The flag over is set
    // and read on the window's thread alone, so a plain bool is enough for it.
    auto storedFirst = std::make_shared<std::atomic<qsizetype>>(0);
    const FirstScreen first{kFirstScreenLines, [this, over, storedFirst](const QList<EnrolmentLine>& billed, qsizetype added) {
                                // Counted before the display is queued, so the messages after a
                                // failure know of the stored fees even if that display is never
                                // carried out.
                                storedFirst->store(added);
                                // Told on the generation's thread: shown on this one.
                                QMetaObject::invokeMethod(
                                    this,
                                    [this, over, billed] {
                                        // The call may still be queued when the run has ended.
                                        // Without this check it would put the first lines and the
                                        // dots over the final lists, or over a list cleared after
                                        // a failure.
                                        if (*over) return;
                                        billedCount_->setText(QStringLiteral("…"));
                                        billedTotal_->setText(QStringLiteral("…"));
                                        showEnrolments(enrolmentsGrid_, billed, false);
                                        stripe(enrolmentsGrid_);
                                    },
                                    Qt::QueuedConnection);
                            }};
    GenerationResult result;
    std::optional<QString> refusal;
    bool stopped = false;
    bool busyElsewhere = false;  // other work held the window: nothing started
    bool generated = false;
    // Refusals and stops are caught inside and told further down, together with the fees that
    // stayed. Any data error passes through to runShowingDataErrors and is shown there, leaving
    // refusal empty and stopped false.
    runShowingDataErrors(*services_.prompt, [&] {
        try {
            // A month of a large gym takes seconds: read, checked and written
            // off this thread, the window answering and the work stoppable.
            busyElsewhere = !runWhileAnswering(
                this, QStringLiteral("Lançando as mensalidades do mês..."),
                [&, lastShown = std::move(lastShown)](const Progress& progress, const StopSwitch& stop) mutable {
                    lastShown.clear();
                    result = FeeGeneration(folder).generate(month, year, progress, &stop, &first);
                    // The window shows no codes: freed here too.
                    result.added = QStringList();
                });
            // Reached only when nothing was thrown, so a false value stands for refusal, stop and
            // data error alike.
            generated = !busyElsewhere;
        } catch (const GenerationRefused& refused) {
            refusal = refused.message();
        } catch (const WorkStopped&) {
            stopped = true;
        }
    });
    *over = true;
    if (!self || busyElsewhere) return;
    if (!generated) {
        // A first screen shown goes with the rest of the month.
        enrolmentsGrid_->clearRows();
        billedCount_->setText(QStringLiteral("0"));
        billedTotal_->setText(QStringLiteral("0"));
        // Stays 0 if the run ended before the first write was committed, and also if that write
        // found all its fees in the ledger already. If 100 lines were stored as 97 new fees and a
        // later line is refused, the message gives the refusal and then the 97.
        const qsizetype stored = storedFirst->load();
        const QString firstOnly =
            QStringLiteral("Só as mensalidades dos primeiros alunos da lista foram lançadas (%1); "
                           "gere o mês novamente para lançar as demais.")
                .arg(stored);
        // With neither a refusal nor a stop, a data error has already been shown; what remains to
        // be told is the part that was stored, if there is one.
        if (refusal)
            services_.prompt->message(stored > 0 ? *refusal + QLatin1Char('\n') + firstOnly : *refusal, Prompt::defaultCaption(),
                                      PromptIcon::Warning);
        else if (stopped)
            services_.prompt->message(stored > 0 ? QStringLiteral("Geração interrompida. ") + firstOnly
                                                 : QStringLiteral("Geração interrompida: nenhuma mensalidade foi lançada."));
        else if (stored > 0)
            services_.prompt->message(firstOnly);
        return;
    }
    // The lists show their rows as they are scrolled to: tens of thousands
    // of lines are never laid into the grids at once.
    billedCount_->setText(QString::number(result.billed.size()));
    // The total is a sum of amounts only once something is billed.
    billedTotal_->setText(result.billed.isEmpty() ? QStringLiteral("0") : result.total.format());
    inactiveCount_->setText(QString::number(result.inactive.size()));
    // The lists are moved out of the result here, so their sizes and the total have to be read
    // before this.
    showEnrolments(enrolmentsGrid_, std::move(result.billed), false);
    showEnrolments(inactiveGrid_, std::move(result.inactive), true);
    stripe(enrolmentsGrid_);
    stripe(inactiveGrid_);
}

// Shows a list through a row source that makes cells for the rows asked for. The lines are held by
// the source and by shown_ too; through shown_ the next generation takes them over and frees them
// on its own thread.
void FeeWindow::showEnrolments(FlexGrid* grid, QList<EnrolmentLine> lines, bool withStatus)
{
    auto held = std::make_shared<const QList<EnrolmentLine>>(std::move(lines));
    shown_ << held;
    grid->setRowSource({int(held->size()), [held, withStatus](int first, int count) -> std::optional<QList<QStringList>> {
                            QList<QStringList> cells;
                            // Rows count from 0 and a request may run past the end: with 105
                            // lines, 50 rows asked from 100 give 5.
                            for (int i = first; i < first + count && i < held->size(); ++i) {
                                const EnrolmentLine& l = held->at(i);
                                cells << enrolmentCells(withStatus ? l.statusWord + QStringLiteral(": ") + l.name : l.name, l, true);
                            }
                            return cells;
                        },
                        {},
                        {}});
}

// Lists the active enrolments in two steps. The first page is read while the window is busy and
// its failure ends the listing; the count and total then come from a separate read aside, which
// can fail while the rows stay on screen.
void FeeWindow::listActive()
{
    enrolmentsGrid_->clearRows();
    billedTotal_->setText(QStringLiteral("0"));
    // Any sum still running for an earlier listing is outdated from here on, even if this one then
    // fails to read its first page.
    const int listing = ++activeListing_;
    std::shared_ptr<members::ActiveEnrolmentPages> pages;
    {
        // The busy state lasts for the first page alone: the block ends before the sum is started,
        // so the window is free while that runs.
        BusyWork busy(this);
        // Shared by the two functions of the row source, so the pages live as long as one of these
        // is kept.
        pages = std::make_shared<members::ActiveEnrolmentPages>(services_.data);
        // The first page shows at once; the rest as the list is scrolled to.
        std::optional<RowSource> source = uncountedShowingDataErrors(*services_.prompt, [pages](int first, int rows) {
            QList<QStringList> cells;
            for (const EnrolmentLine& l : pages->at(first, rows)) cells << enrolmentCells(l.name, l, false);
            return cells;
        });
        // The failure has been shown. The number taken above cut off any earlier sum, whose
        // outcome would have cleared the flag, so it must be cleared here or the total would count
        // as pending for good.
        if (!source) {
            activePending_ = false;
            setProperty("kvTotalsPending", listPending_);
            return;
        }
        source->counted = [pages](int rows) { pages->counted(rows); };
        enrolmentsGrid_->setRowSource(std::move(*source));
        stripe(enrolmentsGrid_);
    }
    // Every active enrolment is counted and summed aside, the total shown once.
    billedTotal_->setText(QStringLiteral("…"));
    activePending_ = true;
    setProperty("kvTotalsPending", true);
    const DataFolder folder = services_.data;
    // The first function works on its own copy of the folder and touches neither the window nor
    // its services. The second receives the outcome and updates the widgets.
    runAside<members::ActiveEnrolmentSum>(
        this, [folder] { return members::activeEnrolmentsTally(folder); },
        [this, listing](const AsideOutcome<members::ActiveEnrolmentSum>& outcome) {
            // If listing 3 was started while 2 was being summed, the outcome of 2 finds 3 here and
            // leaves. It must do so before touching the flag, which by then belongs to listing 3.
            if (listing != activeListing_) return;
            activePending_ = false;
            setProperty("kvTotalsPending", listPending_);
            if (!outcome.value) {
                // The count will never come, so the grid is settled on the rows it has. The kept
                // exception is thrown again inside runShowingDataErrors, so that it is told like
                // the failure of a direct read.
                enrolmentsGrid_->setCount(enrolmentsGrid_->dataRows());
                billedTotal_->setText(QStringLiteral("0"));
                runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
                return;
            }
            enrolmentsGrid_->setCount(int(outcome.value->count));
            // The total is a sum of amounts only once something is listed.
            billedTotal_->setText(outcome.value->count == 0 ? QStringLiteral("0") : outcome.value->total.format());
        });
}

void FeeWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void FeeWindow::listByDate()
{
    list(int(ListingKind::ByDate));
}

void FeeWindow::listByMember()
{
    // Refused before list is called, so the listing on screen stays as it was.
    if (memberBox_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o nome do aluno antes."));
        memberBox_->setFocus();
        return;
    }
    list(int(ListingKind::ByMember));
}

void FeeWindow::listAll()
{
    list(int(ListingKind::All));
}

// Runs a ledger search in the same two steps as listActive, with a counter and a pending flag of
// its own, since both tabs can be waiting at the same time. The kind is a ListingKind passed as an
// int. The entries behind the rows are kept as well, because deleteLine needs them and not just
// their cells.
void FeeWindow::list(int kind)
{
    receivablesGrid_->clearRows();
    // A box without a date is filled first, so that the boxes show the period the search really
    // uses.
    dateRule(fromBox_);
    dateRule(toBox_);
    receivablesTotal_->setText(QStringLiteral("0"));
    // Taken once from the boxes: the pages read later while scrolling and the total summed aside
    // follow the same search, even if the user changes the boxes meanwhile.
    const ReceivableSearch search{ListingKind(kind), option1_->isChecked(), fromBox_->dateOrToday(services_.today()),
                                  toBox_->dateOrToday(services_.today()), memberBox_->currentText()};
    const int listing = ++listing_;
    {
        BusyWork busy(this);
        auto pages = std::make_shared<ReceivablePages>(services_.data, search);
        // The first page shows at once; the rest as the list is scrolled to.
        shownEntries_.clear();
        std::optional<RowSource> source =
            uncountedShowingDataErrors(*services_.prompt, [this, listing, pages](int first, int rows) {
                // The cells are made before the entries are moved into shownEntries_, which leaves
                // this list empty or unspecified.
                QList<ReceivablesLedger::Entry> entries = pages->at(first, rows);
                QList<QStringList> cells;
                for (const auto& e : entries) cells << receivableCells(e);
                // A source of an earlier search asked late must not store its entries here: they
                // would stand behind the rows of the new list, and a double click would pick the
                // wrong one to delete.
                if (listing == listing_) shownEntries_.keep(first, std::move(entries));
                return cells;
            });
        // As in listActive, the earlier sum has been cut off already, so nobody else would clear
        // this flag.
        if (!source) {
            listPending_ = false;
            setProperty("kvTotalsPending", activePending_);
            return;
        }
        source->counted = [pages](int rows) { pages->counted(rows); };
        receivablesGrid_->setRowSource(std::move(*source));
        stripe(receivablesGrid_);
    }
    // A whole ledger takes a while to count and sum: the rows show meanwhile.
    receivablesTotal_->setText(QStringLiteral("…"));
    listPending_ = true;
    setProperty("kvTotalsPending", true);
    const DataFolder folder = services_.data;
    runAside<ReceivableTotal>(
        this, [folder, search] { return receivablesTotal(folder, search); },
        [this, listing](const AsideOutcome<ReceivableTotal>& outcome) {
            // A later search has its own rows, flag and total on the way; this outcome would
            // overwrite them.
            if (listing != listing_) return;
            listPending_ = false;
            setProperty("kvTotalsPending", activePending_);
            if (outcome.value) {
                receivablesGrid_->setCount(int(outcome.value->entries));
                receivablesTotal_->setText(outcome.value->shown());
                return;
            }
            // The rows already read stay usable, and can still be deleted, though the total is
            // unknown.
            receivablesGrid_->setCount(receivablesGrid_->dataRows());
            receivablesTotal_->setText(QStringLiteral("0"));
            runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
        });
}

// Deletes the entry behind a double-clicked row after asking. Grid row 1 is entry 0 of
// shownEntries_. The list is not read again afterwards, so the deleted line stays visible until
// the next search, which the closing message asks for.
void FeeWindow::deleteLine(int row)
{
    // Every listed entry may be deleted; the header and an empty list hold none. Grid rows count from 1.
    const ReceivablesLedger::Entry* shown = row >= 1 && row < receivablesGrid_->rows() ? shownEntries_.at(row - 1) : nullptr;
    // Also ends here for a row whose entry is not held.
    if (!shown) return;
    // Copied, as the entries can change while the question is open: events go on being handled,
    // and the pointer might no longer lead to the entry the user chose.
    const ReceivablesLedger::Entry listed = *shown;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    // The stored entry is compared with the listed one through the cells the user saw. If a shown
    // value, such as the amount or the due date, has changed since the search, the entry is not
    // deleted; a change in a field without a cell does not prevent it.
    if (!runShowingDataErrors(*services_.prompt, [&] {
            outcome = ReceivablesLedger(services_.data).deleteCode(listed.code, [&](const ReceivablesLedger::Entry& stored) {
                return receivableCells(stored) == receivableCells(listed);
            });
        }))
        return;
    // A line deleted elsewhere meanwhile is gone all the same; one changed is told and stays.
    if (outcome == SaveOutcome::Saved) services_.prompt->message(QStringLiteral("Registro excluido, faça a busca novamente."));
    if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
}

}  // namespace kv::fees
