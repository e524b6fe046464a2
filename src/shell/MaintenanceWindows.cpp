/*
 * Holds three windows opened by name: one edits the gym record, one copies the data files to a
 * backup folder, one repairs the databases. Each constructor lays out its fields in twips and ends
 * the layout with prepareWindow(); the work is done by functions and classes outside the windows,
 * which collect input, show progress and report the outcome. Backup and repair hold a BusyWork
 * object in an inner block, so it is gone before the closing message opens. The gym record window
 * keeps the row it loaded and hands it back when saving, so a change made elsewhere can be
 * noticed.
 */
#include "shell/MaintenanceWindows.h"

#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/BusyWork.h"
#include "widgets/WindowParts.h"

#include "widgets/EntryFields.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "shell/DataBackup.h"
#include "shell/DatabaseRepair.h"
#include "shell/GymRecordChanges.h"
#include "widgets/Pictures.h"

#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QToolButton>

namespace kv::shell {

namespace {

// Sets two colour roles because a label draws its text with WindowText and a line edit with Text,
// and both kinds are passed in. Palette and font are copied, changed and set again, which keeps
// their other settings.
void redBold(QWidget* w, bool bold)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    p.setColor(QPalette::Text, Qt::red);
    w->setPalette(p);
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

}  // namespace

// Ties each window name to a function that creates a new window at each call. The names must match
// those used in the menu tables of the main window. The functions hold services by reference, so
// it must outlive the window service.
void registerMaintenanceWindows(Services& services)
{
    WindowService& w = *services.windows;
    w.add(QStringLiteral("EMPE"), [&services] { return new GymRecordWindow(services); });
    w.add(QStringLiteral("AUTO"), [&services] { return new BackupWindow(services); });
    w.add(QStringLiteral("REPARA"), [&services] { return new MaintenanceWindow(services); });
}

// ------------------------------------------------------------------ EMPE

GymRecordWindow::GymRecordWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("EMPE"));
    greyFixedWindow(this, QStringLiteral("Cadastro da Korvanel"), 6915, 4650);

    const int top = addSaveAndBack(this, QStringLiteral("Grava   "), QStringLiteral("Inclui"), [this] { save(); });

    // The rows hang from the lower end of the button bar, so a change of the bar moves them
    // together. Boxes sit 240 twips below their labels: the last labels are at y + 1680 and their
    // boxes at y + 1920.
    const int y = top + tw(840);
    label(this, QStringLiteral("Nome da korvanel:"), QRect(tw(240), y, tw(4200), tw(240)));
    nameBox_ = box(QStringLiteral("N1"), QRect(tw(240), y + tw(240), tw(4200), tw(315)));
    label(this, QStringLiteral("Telefone:"), QRect(tw(4560), y, tw(2040), tw(240)));
    phoneBox_ = box(QStringLiteral("N2"), QRect(tw(4560), y + tw(240), tw(2040), tw(315)));
    label(this, QStringLiteral("Endereço:"), QRect(tw(240), y + tw(660), tw(4200), tw(240)));
    address1Box_ = box(QStringLiteral("N3"), QRect(tw(240), y + tw(900), tw(6360), tw(315)));
    address2Box_ = box(QStringLiteral("N4"), QRect(tw(240), y + tw(1260), tw(6360), tw(315)));
    label(this, QStringLiteral("CNPJ ou CPF:"), QRect(tw(240), y + tw(1680), tw(3000), tw(240)));
    taxNumberBox_ = box(QStringLiteral("N5"), QRect(tw(240), y + tw(1920), tw(3000), tw(315)));
    label(this, QStringLiteral("Bloquear alunos após:"), QRect(tw(3480), y + tw(1680), tw(3120), tw(240)));
    blockingTolerance_ = box(QStringLiteral("COR"), QRect(tw(3480), y + tw(1920), tw(720), tw(315)));
    label(this, QStringLiteral("dias"), QRect(tw(4320), y + tw(1950), tw(600), tw(240)));

    // Shown only: these come from the installation and cannot take the focus.
    for (QLineEdit* shownOnly : {nameBox_, phoneBox_, taxNumberBox_}) shownOnly->setEnabled(false);
    // Typing is limited to digits, so a minus sign or a decimal comma cannot be entered. An empty
    // box passes too, and the number of digits has no limit.
    blockingTolerance_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), blockingTolerance_));
    setTabOrder(address1Box_, address2Box_);
    setTabOrder(address2Box_, blockingTolerance_);

    prepareWindow(this);
    // The window opens on its first box that can be changed, not on its picture buttons.
    address1Box_->setFocus();
    // Comes last because it fills the boxes created above and may show a message.
    load();
}

QLineEdit* GymRecordWindow::box(const QString& name, const QRect& geometry)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

// Reads the record inside the error guard; if that fails, the optional stays empty, the guard has
// told the user and the boxes keep their text. On success the boxes and loaded_ are replaced
// together, so what is shown and what a save is compared with come from the same read.
void GymRecordWindow::load()
{
    std::optional<Loaded<GymRecord>> loaded;
    runShowingDataErrors(*services_.prompt, [&] { loaded = loadGymRecordToEdit(services_.data); });
    // Set even after a failed read, so that a row from an earlier load is not kept for the next
    // save.
    loaded_ = loaded ? loaded->row : LoadedRow();
    if (!loaded) return;
    const GymRecord& record = loaded->record;
    nameBox_->setText(record.name);
    phoneBox_->setText(record.phone);
    address1Box_->setText(record.address1);
    address2Box_->setText(record.address2);
    taxNumberBox_->setText(record.taxNumber);
    blockingTolerance_->setText(record.blockingTolerance);
}

// Fills only the three fields that can be edited; name, phone and tax number stay at their
// defaults in the record passed on. The loaded row goes along, and the outcome decides whether the
// boxes are read again.
void GymRecordWindow::save()
{
    GymRecord record;
    record.address1 = address1Box_->text();
    record.address2 = address2Box_->text();
    record.blockingTolerance = blockingTolerance_->text();
    SaveOutcome outcome = SaveOutcome::Saved;
    // After a data error the user has been told and nothing is reloaded, so the typed text stays
    // for another try. The start value of outcome is therefore never taken for a real result.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = saveGymRecord(services_.data, record, loaded_); })) return;
    switch (outcome) {
    case SaveOutcome::Saved:
        // What the set-up tool changed meanwhile (the name, the CNPJ) shows too.
        load();
        services_.prompt->message(QStringLiteral("Operação realizada."));
        break;
    case SaveOutcome::ChangedElsewhere:
        (void)savedOrTold(*services_.prompt, outcome);
        // Replaces the typed values with the stored ones and takes over the new row, so the next
        // save starts from what the other user wrote.
        load();
        break;
    // No reload here: there is no record to show, and the typed text stays in the boxes.
    case SaveOutcome::DeletedElsewhere:
        services_.prompt->message(QStringLiteral("O cadastro da academia não existe no arquivo NOME.Mdb: nada foi gravado."),
                                  Prompt::defaultCaption(), PromptIcon::Critical);
        break;
    }
}

// ------------------------------------------------------------------ AUTO

BackupWindow::BackupWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("AUTO"));
    greyFixedWindow(this, QStringLiteral("Backup"), 6060, 3840);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    // Uses the size that greyFixedWindow() has just set and leaves 120 twips at the left, right
    // and bottom and 60 at the top.
    frame->setGeometry(tw(120), tw(60), width() - tw(240), height() - tw(180));

    const auto redBox = [frame](const QString& name, const QString& text, const QRect& geometry) {
        auto* b = new QLineEdit(text, frame);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setAlignment(Qt::AlignCenter);
        b->setReadOnly(true);
        redBold(b, true);
        return b;
    };
    // The clock is read once so that date and time belong to the same moment; two reads around
    // midnight could pair the old date with the new time. Both show when the window was opened and
    // are not renewed by a backup.
    const QDateTime now = services_.clock->now();
    label(frame, QStringLiteral("Data:"), QRect(tw(240), tw(180), tw(2400), tw(240)));
    redBox(QStringLiteral("Text1"), dates::show(now.date()), QRect(tw(240), tw(420), tw(2400), tw(375)));
    label(frame, QStringLiteral("Hora:"), QRect(tw(3000), tw(180), tw(2400), tw(240)));
    redBox(QStringLiteral("Text2"), now.time().toString(QStringLiteral("HH:mm:ss")),
           QRect(tw(3000), tw(420), tw(2400), tw(375)));

    label(frame, QStringLiteral("Local do Backup:"), QRect(tw(240), tw(960), tw(5160), tw(240)));
    // Stays empty until a backup has succeeded, when runBackup() writes the folder here.
    label4_ = new QLabel(frame);
    label4_->setObjectName(QStringLiteral("Label4"));
    label4_->setGeometry(tw(240), tw(1200), tw(5160), tw(600));
    label4_->setFrameShape(QFrame::Box);
    label4_->setAlignment(Qt::AlignCenter);
    label4_->setWordWrap(true);
    redBold(label4_, false);

    label(frame, QStringLiteral("Arquivos:"), QRect(tw(240), tw(2100), tw(900), tw(240)));
    filesCopied_ = new QLabel(frame);
    filesCopied_->setObjectName(QStringLiteral("QTDE"));
    filesCopied_->setGeometry(tw(1140), tw(2040), tw(1200), tw(375));
    filesCopied_->setFrameShape(QFrame::Box);
    filesCopied_->setAlignment(Qt::AlignCenter);
    redBold(filesCopied_, true);

    const QString tip = QStringLiteral("Clique aqui para iniciar o backup.");
    auto* start = pushButton(frame, QStringLiteral("Command1"), QStringLiteral("Realiza BACKUP "), twipsRect(2520, 1980, 1800, 495));
    start->setToolTip(tip);
    connect(start, &QPushButton::clicked, this, &BackupWindow::runBackup);
    auto* back = pushButton(frame, QStringLiteral("Command2"), QStringLiteral("Volta"), twipsRect(4440, 1980, 1080, 495));
    back->setToolTip(tip);
    connect(back, &QPushButton::clicked, this, &QWidget::close);

    prepareWindow(this);
}

// Runs the copy with a live counter, then reports. A failure ends with the message, leaving the
// folder shown before and the counter where it stopped; a success shows the folder and offers to
// open it.
void BackupWindow::runBackup()
{
    // The counter goes on from what it shows, as a second backup in the same
    // window adds to it.
    const int shown = filesCopied_->text().toInt();
    DataBackup::Result result;
    {
        BusyWork busy(this);
        const DataBackup backup(services_.data.path(), services_.today());
        result = backup.run([this, shown](int looked) {
            filesCopied_->setText(QString::number(shown + looked));
            // Paints at once. The copy keeps the event loop waiting, so an ordinary update would
            // not be drawn until the end.
            filesCopied_->repaint();
        });
    }
    if (!result.ok) {
        services_.prompt->message(DataBackup::failureMessage(result), Prompt::defaultCaption(), PromptIcon::Critical);
        return;
    }
    // Only the text shown gets the separators of the platform; openFolder() receives the path as
    // the backup returned it.
    label4_->setText(QDir::toNativeSeparators(result.folder));
    services_.prompt->message(DataBackup::successMessage());
    if (services_.prompt->yesNo(QStringLiteral("Deseja abrir a pasta de backup de hoje?")))
        services_.shell->openFolder(result.folder);
}

// ------------------------------------------------------------------ REPARA

MaintenanceWindow::MaintenanceWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("REPARA"));
    greyFixedWindow(this, QStringLiteral("Manutenção"), 7935, 3555, false);

    const auto heading = [this](const QString& text, const QRect& geometry) {
        QLabel* l = label(this, text, geometry);
        QFont f = l->font();
        f.setPointSizeF(8);
        // Smaller where the font at hand is wider than the list under the heading.
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(text) > geometry.width())
            f.setPointSizeF(f.pointSizeF() - 0.5);
        l->setFont(f);
    };
    heading(QStringLiteral("BANCOS DE DADOS :"), QRect(tw(120), tw(120), tw(2640), tw(240)));
    databaseFiles_ = new QListWidget(this);
    databaseFiles_->setObjectName(QStringLiteral("File1"));
    databaseFiles_->setGeometry(tw(120), tw(360), tw(2640), tw(2640));
    // Mouse events of a list arrive at its viewport, so a filter on the list itself would not see
    // the double click.
    databaseFiles_->viewport()->installEventFilter(this);

    heading(QStringLiteral("BANCOS DE DADOS REPARADOS:"), QRect(tw(2880), tw(120), tw(2640), tw(240)));
    repairedFiles_ = new QListWidget(this);
    repairedFiles_->setObjectName(QStringLiteral("List1"));
    repairedFiles_->setGeometry(tw(2880), tw(360), tw(2640), tw(2640));

    heading(QStringLiteral("PRÓXIMA MANUTENÇÃO:"), QRect(tw(5640), tw(120), tw(2160), tw(240)));
    nextRepairBox_ = new QLineEdit(this);
    nextRepairBox_->setObjectName(QStringLiteral("A2"));
    nextRepairBox_->setGeometry(tw(5640), tw(360), tw(2160), tw(375));
    nextRepairBox_->setAlignment(Qt::AlignCenter);
    nextRepairBox_->setEnabled(false);

    auto* repair = pushButton(this, QStringLiteral("Command1"), QStringLiteral("&REPARAR"), twipsRect(5640, 1320, 2160, 555));
    repair->setToolTip(QStringLiteral("Repara e Compacta."));
    connect(repair, &QPushButton::clicked, this, &MaintenanceWindow::repairAll);
    auto* back = pushButton(this, QStringLiteral("Command2"), QStringLiteral("&VOLTA"), twipsRect(5640, 2040, 2160, 555));
    back->setToolTip(QStringLiteral("Volta"));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    // Escape presses the button instead of closing the window directly, so both ways out run the
    // same code.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, back, &QPushButton::click);

    prepareWindow(this);
    // The list is read once, when the window opens. repairAll() works from these entries, so a
    // file added to the folder later is not included until the window is opened again.
    databaseFiles_->addItems(DatabaseRepair(services_.data.path(), services_.today()).databaseFiles());
}

bool MaintenanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A double click anywhere in the list, on a file or not, as the file list
    // of the original window answers it.
    if (watched == databaseFiles_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The position is relative to the viewport, as itemAt() expects. On an empty spot there is
        // no item, and repairChosen() then uses the earlier selection or asks for one.
        if (QListWidgetItem* item = databaseFiles_->itemAt(at)) databaseFiles_->setCurrentItem(item);
        repairChosen();
        // Stops the event here, so the list does not handle the double click a second time in its
        // own way.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Called after a successful repair only. The next date is worked out again each time, so the box
// is empty until the first success and then follows the latest one.
void MaintenanceWindow::repaired(const QString& file)
{
    nextRepairBox_->setText(dates::show(DatabaseRepair(services_.data.path(), services_.today()).nextMaintenance()));
    repairedFiles_->addItem(file);
}

// Repairs the listed files one after another. An empty list returns without a word, and a No to
// the question leaves everything as it was. A failed file does not stop the run: with five files
// and the third failing, four join the repaired list, and the summary receives all five outcomes.
void MaintenanceWindow::repairAll()
{
    QStringList files;
    for (int i = 0; i < databaseFiles_->count(); ++i) files << databaseFiles_->item(i)->text();
    if (files.isEmpty()) return;
    if (!services_.prompt->yesNo(DatabaseRepair::question(int(files.size())))) return;

    // Cleared only after the Yes, so a refused run keeps the names from the one before.
    repairedFiles_->clear();
    const DatabaseRepair repair(services_.data.path(), services_.today());
    // Declared outside the block because the summary needs the outcomes after BusyWork has ended.
    QList<DatabaseRepair::Outcome> outcomes;
    {
        BusyWork busy(this);
        for (const QString& file : files) {
            outcomes << repair.repair(file);
            // Each name is added as soon as its file is done, not at the end of the run.
            if (outcomes.last().ok) repaired(file);
        }
    }
    bool allOk = true;
    // A single failure is enough to give the summary the critical icon.
    for (const auto& o : outcomes) allOk = allOk && o.ok;
    services_.prompt->message(DatabaseRepair::summary(outcomes), Prompt::defaultCaption(),
                              allOk ? PromptIcon::Information : PromptIcon::Critical);
}

// Repairs the selected file without asking first. It does not clear the repaired list, so
// repairing one file twice shows its name twice.
void MaintenanceWindow::repairChosen()
{
    const QList<QListWidgetItem*> chosen = databaseFiles_->selectedItems();
    if (chosen.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o Banco de dados a ser reparado."), Prompt::defaultCaption(),
                                  PromptIcon::Information);
        return;
    }
    // A QListWidget allows one selected row unless told otherwise, so the first is the only one.
    const QString file = chosen.first()->text();
    DatabaseRepair::Outcome outcome;
    {
        BusyWork busy(this);
        outcome = DatabaseRepair(services_.data.path(), services_.today()).repair(file);
        // A failed repair leaves the list and the date alone; the message below tells of it.
        if (outcome.ok) repaired(file);
    }
    services_.prompt->message(DatabaseRepair::singleMessage(outcome), Prompt::defaultCaption(),
                              outcome.ok ? PromptIcon::Information : PromptIcon::Critical);
}

}  // namespace kv::shell
