/*
 * Shows the reminders in a list and edits one at a time in the boxes above it. show fills the grid
 * and listed_ together, and pick copies a line into the boxes and its stored row into picked_. The
 * number label decides what a save does: empty, it adds a reminder; filled, it changes the one in
 * picked_, so label and row must be set and cleared together. When a change or a delete finds the
 * row altered elsewhere, the window reads the list again and shows the reminder as it is stored
 * now.
 */
#include "agenda/RemindersWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/Calendar.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

RemindersWindow::RemindersWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), reminders_(services.data)
{
    setObjectName(QStringLiteral("LEMBRA"));
    setWindowTitle(QStringLiteral("Lembretes"));
    setWindowFlags(Qt::Window);
    resize(tw(9600), tw(7200));

    auto* layout = new QVBoxLayout(this);
    // A click takes the focus, so the date box left does its check first.
    const QList<QToolButton*> order = shell::addMenuCommands(this, layout, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("Grava"), shell::ButtonPicture::Save, [this] { save(); }},
        {QStringLiteral("Command2"), QStringLiteral("mnuNovo"), QStringLiteral("Novo"), shell::ButtonPicture::New, [this] { startNew(); }},
        {QStringLiteral("Command3"), QStringLiteral("mnuExclui"), QStringLiteral("Exclui"), shell::ButtonPicture::Delete, [this] { remove(); }},
        {QStringLiteral("Command4"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), shell::ButtonPicture::Back, [this] { close(); }},
    }, tw(600)).buttons;

    using shell::ButtonPicture;
    auto* fields = new QGridLayout;
    dayBox_ = dateBox(this, QStringLiteral("A4"));
    dayBox_->setFixedWidth(tw(1400));
    auto* calendar = shell::pictureButton(this, QStringLiteral("Command5"), ButtonPicture::Calendar, QString(),
                                          QRect(0, 0, tw(330), tw(330)));
    calendar->setFixedSize(tw(330), tw(330));
    calendar->setFocusPolicy(Qt::StrongFocus);
    auto* search = shell::pictureButton(this, QStringLiteral("Command6"), ButtonPicture::Search, QString(),
                                        QRect(0, 0, tw(1200), tw(450)));
    search->setText(QStringLiteral("Busca"));
    search->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    search->setIconSize(QSize(tw(330), tw(330)));
    search->setFixedSize(tw(1200), tw(450));
    search->setFocusPolicy(Qt::StrongFocus);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dayBox_);
    dateRow->addWidget(calendar);
    dateRow->addWidget(search);
    dateRow->addStretch(1);
    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("A13"));
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setTabChangesFocus(true);
    textBox_->setFixedHeight(tw(1500));
    QPalette blue = textBox_->palette();
    // The colour is written in the order blue, green, red, so 0x00FF0000 is pure blue.
    blue.setColor(QPalette::Text, vbColor(0x00FF0000));
    textBox_->setPalette(blue);
    // The text keeps its colours, and Enter starts a new line in it.
    textBox_->setProperty("kvPlainField", true);
    fields->addWidget(new QLabel(QStringLiteral("Data:"), this), 0, 0);
    fields->addLayout(dateRow, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Lembrete:"), this), 1, 0, Qt::AlignTop);
    fields->addWidget(textBox_, 1, 1);
    layout->addLayout(fields);

    numberLabel_ = new QLabel(this);
    numberLabel_->setObjectName(QStringLiteral("CD"));
    numberLabel_->setAlignment(Qt::AlignRight);
    layout->addWidget(numberLabel_);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    // Date, text and number are columns 0, 1 and 2: show fills them in this order and pick reads
    // them by these indexes.
    grid_->setFormatString(QStringLiteral("<Data        |<Lembrete") + QString(90, QLatin1Char(' ')) + QStringLiteral("|<Controle  "));
    layout->addWidget(grid_, 1);

    prepareWindow(this);
    onFocusLost(dayBox_, [this] { dateCheck(); });
    connect(calendar, &QToolButton::clicked, this, &RemindersWindow::chooseDate);
    connect(search, &QToolButton::clicked, this, &RemindersWindow::search);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &RemindersWindow::pick);
    takeRowsByEnter(grid_);

    // The calendar and search buttons stand beside the date box but come after the commands here,
    // so Tab goes from the date straight to the text.
    QWidget* tabs[] = {dayBox_, textBox_, order[0], order[1], order[2], order[3], calendar, grid_, search};
    for (int i = 1; i < 9; ++i) setTabOrder(tabs[i - 1], tabs[i]);

    dayBox_->setValue(dates::show(services_.today()));
    listAll();
    dayBox_->setFocus();
}

// The date in the box, or today when it holds none. It leaves the box as it is; dateCheck is what
// writes today into it.
QDate RemindersWindow::dateShown() const
{
    return dayBox_->dateOrToday(services_.today());
}

void RemindersWindow::dateCheck()
{
    dayBox_->setTodayIfNoDate(services_.today());
}

void RemindersWindow::show(const QList<Loaded<Reminder>>& reminders)
{
    grid_->clearRows();
    // Emptied together with the grid, so that listed_ holds rows only for the reminders on show.
    listed_.clear();
    QList<QStringList> cells;
    for (const auto& [r, row] : reminders) {
        cells.append({dates::show(r.day), r.text, QString::number(r.number)});
        listed_.insert(r.number, row);
    }
    grid_->addItems(std::move(cells));
    stripeRows(grid_);
}

void RemindersWindow::listAll()
{
    QList<Loaded<Reminder>> all;
    // After a failure the list stays empty and show clears the grid, so no earlier lines remain
    // under the error.
    runShowingDataErrors(*services_.prompt, [&] { all = reminders_.all(); });
    show(all);
}

void RemindersWindow::search()
{
    QList<Loaded<Reminder>> found;
    runShowingDataErrors(*services_.prompt, [&] { found = reminders_.ofDay(dateShown()); });
    show(found);
}

void RemindersWindow::pick(int row)
{
    dayBox_->setValue(grid_->textMatrix(row, 0));
    textBox_->setPlainText(grid_->textMatrix(row, 1));
    numberLabel_->setText(grid_->textMatrix(row, 2));
    // Found by number, not by line. The row as it was listed goes with the pick, so a later save
    // or delete is checked against what the user saw.
    picked_ = listed_.value(grid_->textMatrix(row, 2).toLongLong());
}

void RemindersWindow::showPicked(const Loaded<Reminder>& reminder)
{
    dayBox_->setValue(dates::show(reminder.record.day));
    textBox_->setPlainText(reminder.record.text);
    numberLabel_->setText(QString::number(reminder.record.number));
    picked_ = reminder.row;
}

void RemindersWindow::showPickedAsStored()
{
    // Taken before the loop, because showPicked replaces picked_. If the reminder is no longer
    // stored, no line matches and the boxes keep what they show.
    const qint64 number = picked_.key().toLongLong();
    QList<Loaded<Reminder>> all;
    runShowingDataErrors(*services_.prompt, [&] { all = reminders_.all(); });
    show(all);
    for (const Loaded<Reminder>& r : all)
        if (r.record.number == number) showPicked(r);
}

void RemindersWindow::save()
{
    // A date typed and not yet left (the menu bar takes no focus) is checked first.
    dateCheck();
    const QString text = textBox_->toPlainText();
    // Only a text with nothing in it is refused; one made of spaces or line breaks passes.
    if (text.isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Lembrete], não pode ficar em branco."));
        textBox_->setFocus();
        return;
    }
    const QDate day = dateShown();
    SaveOutcome outcome = SaveOutcome::Saved;
    // An add leaves outcome at Saved, so only a change can take the branches for a row altered
    // elsewhere. After a data failure the boxes keep what was typed, and the save can be tried
    // again.
    const bool ran = runShowingDataErrors(*services_.prompt, [&] {
        if (numberLabel_->text().isEmpty())
            reminders_.add(day, text);
        else
            outcome = reminders_.change(picked_, day, text);
    });
    if (!ran) return;
    // Handled before savedOrTold, because this case has its own message and keeps the typed text,
    // while the branch after it replaces the boxes with the stored reminder.
    if (outcome == SaveOutcome::DeletedElsewhere) {
        // The text stays on screen, and as a new reminder the next "Grava" keeps it.
        numberLabel_->clear();
        picked_ = {};
        services_.prompt->message(QStringLiteral("Este lembrete foi excluído em outra janela ou computador; nada foi gravado. "
                                                 "Clique em Grava para incluí-lo como novo lembrete."),
                                  QStringLiteral("Verifique"), PromptIcon::Warning);
        return;
    }
    if (!savedOrTold(*services_.prompt, outcome)) {
        showPickedAsStored();
        return;
    }
    services_.prompt->message(QStringLiteral("Operação realizada com sucesso."));
    // The date moves on 30 days, from 1 March to 31 March for instance, while the text and the
    // number stay. After an add the number is still empty, so another "Grava" adds a second
    // reminder on the later date; after a change it moves the same reminder.
    dayBox_->setValue(dates::show(day.addDays(30)));
    dayBox_->setFocus();
}

void RemindersWindow::startNew()
{
    // With the number empty the next save adds a reminder instead of changing the one picked
    // before.
    numberLabel_->clear();
    picked_ = {};
    dayBox_->setValue(dates::show(services_.today()));
    textBox_->clear();
    // Lists every reminder again, which also ends the restriction to one day left by a search.
    listAll();
    dayBox_->setFocus();
}

void RemindersWindow::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    // Nothing picked: nothing to delete.
    if (numberLabel_->text().isEmpty()) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = reminders_.remove(picked_); })) return;
    // removedOrTold comes first in the test so that the user is told in either case. A reminder
    // changed elsewhere is shown as it is now, for a new decision; one already deleted goes on to
    // startNew, like one deleted here.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        showPickedAsStored();
        return;
    }
    startNew();
}

void RemindersWindow::chooseDate()
{
    // The choice starts from the date in the box, or from today when it holds none.
    pickDateInto(services_, this, dayBox_, dateShown(), QStringLiteral("Data"));
}

}  // namespace kv::agenda
