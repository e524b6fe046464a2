/*
 * Runs the appointment form: the entry fields, a day list and three preview grids, read and
 * written through book_. Opening a listed row or browsing fills the fields and keeps the stored
 * row in loaded_; save and remove hand that row back, so that a change made elsewhere in the
 * meantime is noticed. When they succeed, both finish in clearForm, which reads the previews again
 * and leaves a new appointment on screen. listed_ runs parallel to the rows of the day list, and
 * listedDay_ remembers what filled it. A database error in save, remove or loadRow ends the action
 * with the fields as they were.
 */
#include "agenda/AgendaWindow.h"

#include "agenda/AgendaViews.h"
#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/Calendar.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

namespace {

// The position a new appointment starts with. The constructor and clearForm both put it in, so
// eventAndPositionGiven stops at the position only when the user has emptied it.
const QString kOpen = QStringLiteral("ABERTA");

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

void setFixedSizeWindow(QWidget* w, int widthTwips, int heightTwips)
{
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // have to be asked for by name.
    w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                      | Qt::MSWindowsFixedSizeDialogHint);
    w->setFixedSize(tw(widthTwips), tw(heightTwips));
}

}  // namespace

QStringList quarterHours()
{
    QStringList times;
    for (int h = 1; h <= 24; ++h)
        for (int m = 0; m < 60; m += 15)
            times << QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    return times;
}

AgendaWindow::AgendaWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), book_(services.data)
{
    setObjectName(QStringLiteral("AGENDA"));
    setWindowTitle(QStringLiteral("Agenda"));
    setFixedSizeWindow(this, 11490, 8265);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(grey);
    // A child widget paints its palette's window colour only with this switched on; without it the
    // grey could be lost when a parent is given.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(tw(120), tw(60), tw(120), tw(60));
    layout->setSpacing(tw(60));
    buildToolbar(layout);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    QPalette black = frame->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(black);
    buildEntry(frame);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(frame);

    dayGrid_ = new FlexGrid(this);
    dayGrid_->setObjectName(QStringLiteral("Grid1"));
    // Each "|" starts a column, "<" aligns it left, and the blanks after a caption widen it. The
    // six columns follow the cell order of dayListRow; rows from allListRow have four cells and
    // leave the last two columns empty.
    dayGrid_->setFormatString(QStringLiteral("<HORA") + blanks(3) + QStringLiteral("|< POSIÇÃO") + blanks(12)
                            + QStringLiteral("|< EVENTO") + blanks(60) + QStringLiteral("|< CONTROLE ")
                            + QStringLiteral("|< H.INICIAL ") + QStringLiteral("|< H.FINAL") + blanks(3));
    QPalette blue = dayGrid_->palette();
    // vbColor takes the colour with blue in the high byte, so 0x00FF0000 is blue here, not red.
    blue.setColor(QPalette::Text, vbColor(0x00FF0000));
    dayGrid_->setPalette(blue);
    dayGrid_->setEmptyAreaColor(Qt::white);
    connect(dayGrid_, &FlexGrid::rowDoubleClicked, this, &AgendaWindow::loadRow);
    takeRowsByEnter(dayGrid_);
    layout->addWidget(dayGrid_, 1);

    auto* under = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("> VER TODOS"), this);
    all->setObjectName(QStringLiteral("Command10"));
    auto* today = new QPushButton(QStringLiteral("> VER HOJE"), this);
    today->setObjectName(QStringLiteral("Command7"));
    for (QPushButton* b : {all, today}) {
        QFont small(QStringLiteral("Arial"));
        small.setPointSizeF(6.75);
        b->setFont(small);
        b->setFixedSize(tw(1335), tw(255) + 4);
        b->setAutoDefault(false);
        under->addWidget(b);
    }
    connect(all, &QPushButton::clicked, this, &AgendaWindow::showAll);
    connect(today, &QPushButton::clicked, this, &AgendaWindow::showToday);
    under->addStretch(1);
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("NR"));
    countLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    under->addWidget(countLabel_);
    layout->addLayout(under);

    auto* previews = new QHBoxLayout;
    // The names run on from the day list's Grid1: k = 0, 1, 2 gives Grid2, Grid3 and Grid4. The
    // blank heading only holds the width until fillPreviewsFromToday sets the real one.
    for (int k = 0; k < 3; ++k) {
        auto* g = new FlexGrid(this);
        g->setObjectName(QStringLiteral("Grid%1").arg(k + 2));
        g->setFormatString(blanks(80));
        g->setEmptyAreaColor(Qt::white);
        g->setFixedHeight(tw(2055));
        previews_[k] = g;
        previews->addWidget(g);
    }
    layout->addLayout(previews);

    // Never shown: it keeps, as text, the day on which the window was opened, and save compares
    // the saved day with it to decide whether the day list is read again.
    data_ = new QLabel(this);
    data_->setObjectName(QStringLiteral("data"));
    data_->hide();
    clock_ = new QLabel(this);
    clock_->setObjectName(QStringLiteral("Label10"));
    clock_->hide();
    auto* ticks = new QTimer(this);
    ticks->setObjectName(QStringLiteral("Timer1"));
    connect(ticks, &QTimer::timeout, this,
            [this] { clock_->setText(services_.clock->now().time().toString(QStringLiteral("HH:mm:ss"))); });
    ticks->start(500);

    prepareWindow(this);
    onFocusGained(positionBox_, [] { setNormalPointer(); });
    // The popup waits for the event loop, so that it opens after the focus change has finished,
    // and only if the box still has the focus by then. With groupBox_ as the timer's context, the
    // call is dropped if the box is destroyed first.
    onFocusGained(groupBox_, [this] { QTimer::singleShot(0, groupBox_, [this] { if (groupBox_->hasFocus()) groupBox_->showPopup(); }); });
    onFocusLost(dayBox_, [this] { dateCheck(); });
    lookUpOnLeaving(dayBox_, [this] { dayChanged(); });

    // Loading.
    runShowingDataErrors(*services_.prompt, [this] { countLabel_->setText(QString::number(book_.count())); });
    // Kept apart from the count above, so that an error in one still lets the other run. The three
    // lists share one call: an error in the positions leaves the groups and events unfilled as
    // well.
    runShowingDataErrors(*services_.prompt, [this] {
        fillFromList(positionBox_, services_.data, PickList::agendaPositions());
        fillFromList(groupBox_, services_.data, PickList::agendaGroups());
        fillFromList(eventBox_, services_.data, PickList::agendaEvents());
    });
    // Set after the lists are filled, because filling a combo box can change its current item and
    // with it the text.
    positionBox_->setEditText(kOpen);
    dayBox_->setValue(dates::show(services_.today()));
    dayGrid_->clearRows();
    for (FlexGrid* g : previews_) g->clearRows();
    data_->setText(dates::show(services_.today()));
    // Needs today's date already in dayBox_, since loadDay takes its day from that field.
    loadDay();
    fillPreviewsFromToday();
    positionBox_->setFocus();
}

void AgendaWindow::buildToolbar(QVBoxLayout* layout)
{
    using shell::ButtonPicture;
    // Makes the action for a button that opens another window; the window is named by its string
    // and looked up through services_.windows.
    const auto open = [this](const QString& window) { return shell::opensWindow(services_.windows, window); };
    const shell::CommandBar bar = shell::addMenuCommands(this, layout, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("Grava  "), ButtonPicture::Save, [this] { save(); }},
        {QStringLiteral("Command2"), QStringLiteral("mnuNovo"), QStringLiteral("Novo  "), ButtonPicture::New, [this] { clearForm(); }},
        {QStringLiteral("Command3"), QStringLiteral("mnuApaga"), QStringLiteral("Apaga "), ButtonPicture::Delete, [this] { remove(); }},
        {QStringLiteral("Command4"), QStringLiteral("mnuFeriados"), QStringLiteral("Feriados"), ButtonPicture::Calendar, open(QStringLiteral("AGENDA2"))},
        {QStringLiteral("Command5"), QStringLiteral("mnuRelanca"), QStringLiteral("Relança"), ButtonPicture::Repeat, open(QStringLiteral("AGENDA4"))},
        {QStringLiteral("Command6"), QStringLiteral("mnuPesquisa"), QStringLiteral("Pesquisa"), ButtonPicture::Search, open(QStringLiteral("AGENDA3"))},
        {QStringLiteral("Command8"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), ButtonPicture::Back, [this] { close(); }},
    }, tw(600));
    // The browsing buttons below join the row that addMenuCommands created, so they stand beside
    // the commands.
    QHBoxLayout* row = bar.row;
    row->setSpacing(2);
    using Step = AppointmentBook::Step;
    // Indexed by the place of the button, so this order must match the order of the names below:
    // place 2 is Command14 and steps to the next appointment. The lambda copies the array, because
    // the local one is gone once this method returns.
    const Step steps[] = {Step::First, Step::Previous, Step::Next, Step::Last};
    const auto browsing = shell::browsingButtons(
        this, {QStringLiteral("Command11"), QStringLiteral("Command13"), QStringLiteral("Command14"), QStringLiteral("Command12")},
        tw(420), [this, steps](int place) { browse(steps[place]); });
    for (QToolButton* b : browsing) {
        b->setToolTip(QString());
        row->addWidget(b, 0, Qt::AlignTop);
    }
}

QToolButton* AgendaWindow::listButton(QWidget* parent, const char* name, const QString& tip, QComboBox* box,
                                      const PickList& list)
{
    auto* b = shell::pictureButton(parent, QString::fromLatin1(name), shell::ButtonPicture::New, tip,
                                   QRect(0, 0, tw(330), tw(330)));
    b->setFixedSize(tw(330), tw(330));
    // A tool button takes the focus only by Tab unless told otherwise. With StrongFocus a click
    // takes it too, so the field being left gets its focus-lost handling before the button acts.
    b->setFocusPolicy(Qt::StrongFocus);
    makeListEntryButton(b, box, services_, list);
    // Puts the user back in the field the list belongs to. The box is the context object, so the
    // connection ends with it.
    connect(b, &QToolButton::clicked, box, [box] { box->setFocus(); });
    return b;
}

void AgendaWindow::buildEntry(QWidget* frame)
{
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(tw(120), tw(60), tw(120), tw(60));
    positionBox_ = listBox(frame, QStringLiteral("A4"));
    dayBox_ = dateBox(frame, QStringLiteral("A1"));
    dayBox_->setMaxLength(10);
    timeBox_ = listBox(frame, QStringLiteral("A2"));
    timeBox_->addItems(quarterHours());
    // Adding items to an empty combo box selects the first one; without this a new appointment
    // would start at "01:00".
    timeBox_->setCurrentIndex(-1);
    groupBox_ = listBox(frame, QStringLiteral("A3"));
    startBox_ = new QLineEdit(frame);
    startBox_->setObjectName(QStringLiteral("X1"));
    endBox_ = new QLineEdit(frame);
    endBox_->setObjectName(QStringLiteral("X2"));
    eventBox_ = listBox(frame, QStringLiteral("A5"));
    notesBox_ = new QPlainTextEdit(frame);
    notesBox_->setObjectName(QStringLiteral("ob"));
    // Tab moves on to the next field instead of being typed into the comments.
    notesBox_->setTabChangesFocus(true);
    notesBox_->setFixedHeight(tw(1560));
    codeLabel_ = new QLabel(frame);
    codeLabel_->setObjectName(QStringLiteral("CODIGO"));
    codeLabel_->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    auto* calendar = shell::pictureButton(frame, QStringLiteral("Command9"), shell::ButtonPicture::Calendar,
                                          QStringLiteral("Calendário"), QRect(0, 0, tw(330), tw(330)));
    calendar->setFixedSize(tw(330), tw(330));
    calendar->setFocusPolicy(Qt::StrongFocus);
    connect(calendar, &QToolButton::clicked, this, &AgendaWindow::chooseDate);

    // Sets a field and its button side by side, the field taking the spare width. The row has no
    // parent when returned; grid->addLayout takes ownership of it, so every result must be added
    // to a layout.
    const auto withButton = [&](QWidget* field, QWidget* button) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    // The text goes through fromUtf8 because the captions hold accented letters.
    const auto caption = [&](const char* text, int row, int col) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), frame), row, col);
    };
    caption("POSIÇÃO:", 0, 0);
    grid->addLayout(withButton(positionBox_, listButton(frame, "Command15", QStringLiteral("Cadastra Posições"), positionBox_,
                                                        PickList::agendaPositions())),
                    1, 0);
    caption("DATA DO AGENDAMENTO:", 0, 1);
    grid->addLayout(withButton(dayBox_, calendar), 1, 1);
    caption("HORA:", 0, 2);
    grid->addWidget(timeBox_, 1, 2);
    caption("GRUPO:", 2, 0);
    grid->addLayout(withButton(groupBox_, listButton(frame, "Command16", QStringLiteral("Cadastra Grupos"), groupBox_,
                                                     PickList::agendaGroups())),
                    3, 0);
    caption("HORA INICIAL:", 2, 1);
    grid->addWidget(startBox_, 3, 1);
    caption("HORA FINAL:", 2, 2);
    grid->addWidget(endBox_, 3, 2);
    caption("EVENTO:", 4, 0);
    grid->addLayout(withButton(eventBox_, listButton(frame, "Command17", QStringLiteral("Cadastra Eventos"), eventBox_,
                                                     PickList::agendaEvents())),
                    5, 0, 1, 3);
    // The comments fill column 3 from row 1 down to row 5, beside all the other fields, and the
    // code stands below them in row 6.
    caption("COMENTÁRIOS:", 0, 3);
    grid->addWidget(notesBox_, 1, 3, 5, 1);
    grid->addWidget(codeLabel_, 6, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 4);

    // setTabOrder links two widgets at a time, so the loop chains the eight fields in seven pairs.
    // A field added here needs the loop's bound raised too.
    QWidget* order[] = {positionBox_, dayBox_, timeBox_, groupBox_, startBox_, endBox_, eventBox_, notesBox_};
    for (int i = 1; i < 8; ++i) setTabOrder(order[i - 1], order[i]);
}

FlexGrid* AgendaWindow::preview(int k) const
{
    // Callers count from 1: preview(1) is previews_[0], the grid named Grid2. Any other number
    // gives null, which the caller must expect.
    return k >= 1 && k <= 3 ? previews_[k - 1] : nullptr;
}

QString AgendaWindow::code() const
{
    return codeLabel_->text();
}

QDate AgendaWindow::dateShown() const
{
    // The one source of the form's day: the list, the record to be saved, the previews and the
    // date picker all take it from here.
    return dayBox_->dateOrToday(services_.today());
}

void AgendaWindow::dateCheck()
{
    dayBox_->setTodayIfNoDate(services_.today());
}

// For a date put in by the program, as showToday does: the user has not left the field, so the
// check and the lookup are run by hand, the check first.
void AgendaWindow::dateLeft()
{
    dateCheck();
    dayChanged();
}

void AgendaWindow::dayChanged()
{
    std::optional<QString> holiday;
    // The holiday is looked up by the first four characters of the field's value. An error leaves
    // holiday empty, so no holiday is announced and the day list is still read.
    runShowingDataErrors(*services_.prompt, [&] { holiday = Holidays(services_.data).on(dayBox_->value().left(4)); });
    if (holiday) services_.prompt->message(*holiday);
    loadDay();
}

// Adds to the grid and to listed_ in step, so that the n-th data row of one belongs to the n-th
// entry of the other. Callers empty both first; clearing only one would make loadRow open the
// wrong appointment.
void AgendaWindow::list(const QList<Appointment>& appointments, AppointmentBook::Listing listing)
{
    for (const Appointment& a : appointments) {
        dayGrid_->addItem(listing == AppointmentBook::Listing::Day ? dayListRow(a) : allListRow(a));
        listed_ << AppointmentBook::listed(a, listing);
    }
}

void AgendaWindow::loadDay()
{
    dayGrid_->clearRows();
    listed_.clear();
    const QDate day = dateShown();
    // Noted before the read, so that listAgain repeats this day even when the read fails or the
    // date field has changed since.
    listedDay_ = day;
    runShowingDataErrors(*services_.prompt, [&] { list(book_.ofDay(day), AppointmentBook::Listing::Day); });
}

void AgendaWindow::showAll()
{
    dayGrid_->clearRows();
    listed_.clear();
    // No day stands for the list of every appointment; listAgain tells the two lists apart by
    // this.
    listedDay_.reset();
    runShowingDataErrors(*services_.prompt, [&] { list(book_.all(), AppointmentBook::Listing::All); });
}

void AgendaWindow::listAgain()
{
    if (!listedDay_) {
        showAll();
        return;
    }
    // Reads listedDay_ rather than calling loadDay, because the date field may by now show the day
    // of another appointment.
    dayGrid_->clearRows();
    listed_.clear();
    runShowingDataErrors(*services_.prompt, [&] { list(book_.ofDay(*listedDay_), AppointmentBook::Listing::Day); });
}

void AgendaWindow::showToday()
{
    dayBox_->setValue(dates::show(services_.today()));
    dateLeft();
}

void AgendaWindow::fillPreviewsFromToday()
{
    // The previews count from dateShown, so the field must hold today before they are read.
    // Whatever date was being entered is replaced.
    dayBox_->setValue(dates::show(services_.today()));
    const QList<Preview> shown = previews(book_, dateShown());
    for (int k = 0; k < 3; ++k) {
        FlexGrid* g = previews_[k];
        // The heading carries the day and the count, so it is set anew each time along with the
        // rows.
        g->setFormatString(QStringLiteral("<") + shown[k].header);
        g->clearRows();
        for (const QString& row : shown[k].rows) g->addItem(row);
    }
}

// Called after a successful save or delete as well as by "Novo", so the previews read here already
// include the change.
void AgendaWindow::clearForm()
{
    fillPreviewsFromToday();
    startBox_->clear();
    endBox_->clear();
    dayBox_->setValue(dates::show(services_.today()));
    notesBox_->clear();
    // The index is reset before the text is set, since a change of index rewrites the text of an
    // editable box.
    positionBox_->setCurrentIndex(-1);
    positionBox_->setEditText(kOpen);
    for (QComboBox* box : {timeBox_, groupBox_, eventBox_}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    // The code and the stored row are dropped together. An old row left in loaded_ would make the
    // next save change that appointment instead of creating one.
    codeLabel_->clear();
    loaded_ = {};
    positionBox_->setFocus();
}

Appointment AgendaWindow::fromFields() const
{
    // Filled by position: the values must stay in the order in which Appointment declares its
    // fields. Several neighbours are strings, so a swap would still compile.
    return {codeLabel_->text(), dateShown(),        timeBox_->currentText(), groupBox_->currentText(), positionBox_->currentText(),
            eventBox_->currentText(), notesBox_->toPlainText(), startBox_->text(),        endBox_->text()};
}

bool AgendaWindow::eventAndPositionGiven()
{
    // The event is asked for first, and the first empty field ends the check with one message and
    // the focus on it. Only empty text counts as missing; a single blank passes.
    const std::pair<QComboBox*, const char*> required[] = {{eventBox_, "Evento não localizado."}, {positionBox_, "Posição não localizada."}};
    for (const auto& [box, message] : required) {
        if (!box->currentText().isEmpty()) continue;
        services_.prompt->message(QString::fromUtf8(message));
        box->setFocus();
        return false;
    }
    return true;
}

void AgendaWindow::save()
{
    // A date typed and not yet left (the menu bar takes no focus) is checked first.
    dateCheck();
    if (!eventAndPositionGiven()) return;
    const Appointment a = fromFields();
    SavedRecord saved;
    // On a database error the fields and loaded_ stay as they are, so the user can press "Grava"
    // again.
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = book_.save(a, loaded_); })) return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        if (saved.outcome == SaveOutcome::ChangedElsewhere) {
            // Shown as it is stored now; the change is made again on it.
            std::optional<Loaded<Appointment>> found;
            // If this read finds nothing or fails, the form keeps the user's text and the old row,
            // so another save is checked against that same old row.
            runShowingDataErrors(*services_.prompt, [&] { found = book_.load(a.code); });
            if (found) showAppointment(*found);
        } else {
            // Deleted: what is on screen is a new appointment for the next "Grava".
            codeLabel_->clear();
            loaded_ = {};
        }
        return;
    }
    codeLabel_->setText(saved.code);
    services_.prompt->message(
        savedWords(QStringLiteral("Operação realizada com sucesso."), saved, QStringLiteral("o agendamento foi gravado")));
    // Has to come before clearForm: the date field still holds the saved day, which loadDay reads,
    // and clearForm puts today there.
    if (dates::show(a.day) == data_->text()) loadDay();
    clearForm();
}

void AgendaWindow::remove()
{
    if (!eventAndPositionGiven()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este agendamento?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = book_.remove(loaded_); })) return;
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        // Shown as it is stored now, to be deleted again if it is still to go.
        std::optional<Loaded<Appointment>> found;
        // Reads by the key of the loaded row, which identifies what the delete was aimed at.
        runShowingDataErrors(*services_.prompt, [&] { found = book_.load(loaded_.key().toString()); });
        if (found) showAppointment(*found);
        return;
    }
    // Reached after a delete, and also when the outcome is any failure other than
    // ChangedElsewhere; the list is read again either way. Today goes into the field first because
    // loadDay reads it.
    dayBox_->setValue(dates::show(services_.today()));
    loadDay();
    clearForm();
}

void AgendaWindow::showAppointment(const Loaded<Appointment>& loaded)
{
    const Appointment& a = loaded.record;
    codeLabel_->setText(a.code);
    dayBox_->setValue(dates::show(a.day));
    timeBox_->setEditText(a.time);
    groupBox_->setEditText(a.group);
    positionBox_->setEditText(a.position);
    eventBox_->setEditText(a.event);
    startBox_->setText(a.start);
    endBox_->setText(a.end);
    notesBox_->setPlainText(a.comments);
    // Kept together with the code shown above. The next save or remove is checked against this
    // row, so fields filled without it would be saved against the wrong one.
    loaded_ = loaded.row;
}

void AgendaWindow::loadRow(int row)
{
    // Grid rows include the heading rows, listed_ does not: with one fixed row, grid row 3 is
    // listed_ entry 2. A double click on a heading gives a negative index and is ignored.
    const int at = row - dayGrid_->fixedRows();
    if (at < 0 || at >= listed_.size()) return;
    AppointmentBook::Opened opened;
    if (!runShowingDataErrors(*services_.prompt, [&] { opened = book_.openListed(listed_.at(at)); })) return;
    // A row no longer as listed opens nothing: its code would name another
    // desk's appointment, or none, and the next save would write over it.
    if (!listedOrTold(*services_.prompt, opened.outcome) || !opened.appointment) {
        listAgain();
        return;
    }
    showAppointment(*opened.appointment);
    positionBox_->setFocus();
}

void AgendaWindow::browse(AppointmentBook::Step step)
{
    // The fields are set from the row as they stand: no date check, no
    // holiday, no day list, no focus.
    std::optional<Loaded<Appointment>> found;
    runShowingDataErrors(*services_.prompt, [&] {
        // With no appointment to step to, found stays empty and the form is left untouched,
        // including anything typed in it.
        if (const auto code = book_.step(step, codeLabel_->text())) found = book_.load(*code);
    });
    if (found) showAppointment(*found);
}

void AgendaWindow::chooseDate()
{
    pickDateInto(services_, this, dayBox_, dateShown(), QStringLiteral("Data p/ Agendamento"));
}

}  // namespace kv::agenda
