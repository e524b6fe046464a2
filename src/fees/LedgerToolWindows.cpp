/*
 * Puts two ledger tools on screen: one sets a new monthly value for every enrolment of a modality,
 * the other browses, edits, raises or empties the receivables. In the browser, a typed cell is
 * first held in memory under its row number, beside the text it replaced, and reaches the file
 * when the current row changes, the list is filtered again, a raise starts or the window closes.
 * Saving and deleting hand the ledger the row as it was read, so an entry altered in another
 * window is reported instead of overwritten. Held edits are tied to row positions, so whatever
 * renumbers the rows must write, drop or shift them first.
 */
#include "fees/LedgerToolWindows.h"

#include "base/Money.h"
#include "base/Twips.h"
#include "fees/PriceReadjustment.h"
#include "common/ReceivablesLedger.h"
#include "services/QtDataErrors.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/LazyRows.h"
#include "data/Aside.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::fees {

namespace {

const QString kDone = QStringLiteral("Operação realizada.");

// Captions and names are decoded as Latin-1, so they must be plain ASCII or Latin-1 bytes: an
// accented letter in a UTF-8 literal would come out as two characters.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(tw(450));
    return b;
}

}  // namespace

// ---------------------------------------------------------------- REAJUSTE

ReadjustmentWindow::ReadjustmentWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("REAJUSTE"));
    shell::greyFixedWindow(this, QStringLiteral("Reajuste"), 6000, 2800);

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    modalityBox_ = new QComboBox(this);
    modalityBox_->setObjectName(QStringLiteral("P1"));
    modalityBox_->setEditable(true);
    // The typed text is taken as the modality without being added to the list.
    modalityBox_->setInsertPolicy(QComboBox::NoInsert);
    newValueBox_ = new QLineEdit(this);
    newValueBox_->setObjectName(QStringLiteral("P5"));
    newValueBox_->setAlignment(Qt::AlignRight);
    // At least 1400 twips, and wider when the font needs more room for the widest amount.
    newValueBox_->setFixedWidth(qMax(tw(1400), widthToShow(newValueBox_, widestAmount())));
    decimalKeysOnly(newValueBox_);
    fields->addWidget(new QLabel(QStringLiteral("MODALIDADE:"), this), 0, 0);
    fields->addWidget(modalityBox_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("VLR. MENSAL"), this), 1, 0);
    fields->addWidget(newValueBox_, 1, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* run = button(this, "Command1", ">REAJUSTAR");
    auto* back = button(this, "Command2", ">VOLTA");
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(back);
    layout->addLayout(buttons);

    prepareWindow(this);
    onFocusLost(newValueBox_, [this] {
        if (newValueBox_->text().isEmpty()) newValueBox_->setText(QStringLiteral("0,00"));
    });
    connect(run, &QPushButton::clicked, this, &ReadjustmentWindow::readjust);
    connect(back, &QPushButton::clicked, this, &QWidget::close);

    // If the modalities can't be read, the window still opens with an empty list, and a name can
    // be typed by hand.
    runShowingDataErrors(*services_.prompt, [&] { modalityBox_->addItems(modalitiesPerClass(services_.data)); });
    // Adding items to an empty combo box selects the first one. Clearing both the index and the
    // text makes the user choose, since readjust() goes no further while the text is empty.
    modalityBox_->setCurrentIndex(-1);
    modalityBox_->setEditText(QString());
    newValueBox_->setText(QStringLiteral("0,00"));
}

// Checks run from cheapest to most final: a modality, a valid amount, the user's consent, then the
// write. Each early return leaves the data untouched and the window open for another try.
void ReadjustmentWindow::readjust()
{
    const QString modality = modalityBox_->currentText();
    if (modality.isEmpty()) {
        modalityBox_->setFocus();
        return;
    }
    // An emptied box not yet left counts as "0,00", as leaving it would make it.
    if (newValueBox_->text().isEmpty()) newValueBox_->setText(QStringLiteral("0,00"));
    const QString typed = newValueBox_->text();
    const std::optional<Money> value = Money::parse(typed);
    // Every enrolment of the modality would get it: what is no amount is refused before the question.
    if (!value) {
        // Text that fails to parse gets one of two messages: an amount beyond what Money can hold
        // is told as too large, anything else as not being an amount.
        services_.prompt->message(Money::isTooLarge(typed) ? Money::tooLargeMessage()
                                                           : QStringLiteral("Digite o valor mensal, por exemplo 120,00."),
                                  Prompt::defaultCaption(), PromptIcon::Warning);
        newValueBox_->setFocus();
        return;
    }
    if (!services_.prompt->yesNo(QStringLiteral(
            "Está operação altera o valor de todos os alunos da modalidade selecionada, confirma a operação?")))
        return;
    // A failed write returns before the count is looked at, so an error is not followed by the
    // message that nobody is enrolled.
    int changed = 0;
    if (!runShowingDataErrors(*services_.prompt, [&] { changed = readjustModality(services_.data, modality, *value); })) return;
    if (changed == 0) {
        services_.prompt->message(QStringLiteral("Nenhum aluno está matriculado na modalidade %1; nada foi alterado.").arg(modality));
        return;
    }
    services_.prompt->message(kDone);
}

// ---------------------------------------------------------------- TODO

LedgerBrowserWindow::LedgerBrowserWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("TODO"));
    setWindowTitle(QStringLiteral("Consulta todos os lançamentos"));
    setWindowFlags(Qt::Window);
    resize(tw(14400), tw(8400));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Busca pelo nome:"), this));
    memberName_ = new QLineEdit(this);
    memberName_->setObjectName(QStringLiteral("nome"));
    memberName_->setFixedWidth(tw(4800));
    top->addWidget(memberName_);
    top->addStretch(1);
    layout->addLayout(top);

    rows_ = new LazyRows(this);
    // The row's number is the file's own: never edited.
    const QString controlColumn = ReceivablesLedger::columnOf(&ReceivablesLedger::Entry::controlNumber);
    // Column names are looked up at the moment of editing, because columns_ is filled by load()
    // after this rule is set. A column outside the list gives an empty name.
    rows_->setEditable([this, controlColumn](int col) {
        return columns_.value(col).compare(controlColumn, Qt::CaseInsensitive) != 0;
    });
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(rows_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setMinimumWidth(tw(300));
    // Columns fit the first page's texts: fitting every row would read the whole ledger.
    grid_->horizontalHeader()->setResizeContentsPrecision(LazyRows::kPage);
    // Delete on the grid removes the current entry; see eventFilter().
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Aplicar correção de:"), this));
    raisePercentBox_ = new QLineEdit(this);
    raisePercentBox_->setObjectName(QStringLiteral("A5"));
    raisePercentBox_->setAlignment(Qt::AlignRight);
    raisePercentBox_->setFixedWidth(tw(1000));
    // The percentage keeps its colours.
    raisePercentBox_->setProperty("kvPlainField", true);
    decimalKeysOnly(raisePercentBox_);
    setShows(raisePercentBox_, Widest::Figure);  // a percentage
    enterActsAsTab(raisePercentBox_);
    bottom->addWidget(raisePercentBox_);
    bottom->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* apply = button(this, "Command1", "< Aplicar");
    auto* wipe = button(this, "Command2", "< Apagar todos");
    bottom->addWidget(apply);
    bottom->addWidget(wipe);
    bottom->addStretch(1);
    auto* back = shell::pictureButton(this, QStringLiteral("Command6"), shell::ButtonPicture::Back, QStringLiteral("Volta"),
                                      QRect(0, 0, tw(600), tw(600)));
    back->setFixedSize(tw(600), tw(600));
    bottom->addWidget(back);
    layout->addLayout(bottom);

    prepareWindow(this);
    // Each letter typed would read the ledger again: the list follows the box
    // once typing pauses.
    typingPause_ = new QTimer(this);
    // Each start() begins the interval again, so a name typed without pausing causes one reading,
    // after its last letter.
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    connect(memberName_, &QLineEdit::textChanged, this, [this] {
        // Stays true from the first letter until the filtered list has been loaded.
        setProperty("kvFilterPending", true);
        typingPause_->start();
    });
    connect(typingPause_, &QTimer::timeout, this, [this] {
        // The held edit has to be written before load(), which clears the edits and gives the row
        // numbers to other entries.
        writeRow(currentRow());
        load(true);
        setProperty("kvFilterPending", false);
    });
    connect(rows_, &LazyRows::cellEdited, this, &LedgerBrowserWindow::cellEdited);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Moving between cells of one row keeps its edits together, so they are saved in
                // one write when the row is left. With no previous cell the row is -1, which
                // writeRow() ignores.
                if (current.row() != previous.row()) writeRow(previous.row());
            });
    connect(apply, &QPushButton::clicked, this, &LedgerBrowserWindow::applyRaise);
    connect(wipe, &QPushButton::clicked, this, &LedgerBrowserWindow::deleteAll);
    connect(back, &QToolButton::clicked, this, &QWidget::close);

    raisePercentBox_->setText(QStringLiteral("0"));
    // The first listing passes no prefix at all; later ones pass the box's text, even when it has
    // been emptied.
    load(false);
}

// Replaces the listing: opens the pages, shows the first rows, then settles the row count, at once
// when everything is already loaded or from a second reading aside. Edits still held are dropped
// here, so callers write them beforehand.
void LedgerBrowserWindow::load(bool filtered)
{
    const auto prefix = filtered ? std::optional<QString>(memberName_->text()) : std::nullopt;
    std::shared_ptr<ReceivablesLedger::SheetPages> pages;
    const bool readable = runShowingDataErrors(*services_.prompt, [&] {
        pages = std::make_shared<ReceivablesLedger::SheetPages>(services_.data, prefix);
    });
    // While this is set, cellEdited() ignores changes, so cells filled by the program are not
    // taken for the user's typing.
    loading_ = true;
    edited_.clear();
    stored_.clear();
    if (!readable) {
        rows_->clear();
        loading_ = false;
        return;
    }
    columns_ = pages->columns();
    rows_->setHeader(columns_);
    // The first page shows at once, the rest as the list is scrolled to;
    // the whole ledger is counted aside.
    std::optional<RowSource> source =
        uncountedShowingDataErrors(*services_.prompt, [pages](int first, int rows) { return pages->at(first, rows); });
    // Numbers this listing so that a late count can be recognised. If the count for listing 4
    // arrives after a new filter has started listing 5, 4 differs from 5 and the count is dropped.
    const int listing = ++listing_;
    if (!source) {
        rows_->clear();
        setProperty("kvTotalsPending", false);
        loading_ = false;
        return;
    }
    // These callbacks hold the same shared pages as the row reader, which keeps the pages alive as
    // long as the source and tells them of removed rows and of the final count.
    source->removed = [pages](int row) { pages->removed(row); };
    source->counted = [pages](int rows) { pages->counted(rows); };
    rows_->setSource(std::move(*source));
    if (rows_->canFetchMore({})) {
        setProperty("kvTotalsPending", true);
        // The work aside gets its own copy of the folder and opens its own pages, so it shares no
        // reading state with the grid, which may be fetching rows meanwhile.
        const DataFolder folder = services_.data;
        runAside<qint64>(
            this, [folder, prefix] { return ReceivablesLedger::SheetPages(folder, prefix).count(); },
            [this, listing](const AsideOutcome<qint64>& outcome) {
                if (listing != listing_) return;
                setProperty("kvTotalsPending", false);
                // When counting fails, the rows loaded so far become the count and the list ends
                // there. The error is shown afterwards, by throwing it again where data errors are
                // turned into messages.
                rows_->setCount(outcome.value ? int(*outcome.value) : rows_->rowCount());
                if (outcome.failure) runShowingDataErrors(*services_.prompt, [&] { throw *outcome.failure; });
            });
    } else {
        // Nothing is left to fetch, so the loaded rows are the whole listing and no second reading
        // is needed.
        rows_->setCount(rows_->rowCount());
        setProperty("kvTotalsPending", false);
    }
    grid_->resizeColumnsToContents();
    // Sized to the first page, a column would cut a longer name or a larger amount further down.
    using Entry = ReceivablesLedger::Entry;
    // Both sides are upper-cased, so the columns are found whatever case the file uses for their
    // names.
    const QString nameColumn = ReceivablesLedger::columnOf(&Entry::memberName).toUpper();
    const QString amountColumn = ReceivablesLedger::columnOf(&Entry::amount).toUpper();
    for (int c = 0; c < columns_.size(); ++c) {
        const QString column = columns_[c].toUpper();
        if (column == nameColumn) setColumnShows(grid_, c, Widest::Name);
        if (column == amountColumn) setColumnShows(grid_, c, Widest::Amount);
    }
    loading_ = false;
}

// Gives -1 when no cell is current; callers rely on that to do nothing.
int LedgerBrowserWindow::currentRow() const
{
    return grid_->currentIndex().row();
}

// Holds a typed cell until its row is written. Text the ledger refuses for that column is
// explained and put back at once, so edited_ contains accepted values alone.
void LedgerBrowserWindow::cellEdited(int row, int col, const QString& before)
{
    if (loading_) return;
    const QString text = rows_->cell(row, col);
    if (const auto problem = ReceivablesLedger::cellProblem(columns_[col], text)) {
        services_.prompt->message(*problem, Prompt::defaultCaption(), PromptIcon::Critical);
        // Keeps the restored text from being handled as a new edit.
        loading_ = true;
        rows_->setCell(row, col, before);
        loading_ = false;
        return;
    }
    // The text first read is kept through repeated edits. Changing "80,00" to "90" and then to
    // "95" leaves "80,00" in stored_ and "95" in edited_, and the ledger needs the former to
    // recognise the entry.
    if (!stored_.value(row).contains(col)) stored_[row][col] = before;
    edited_[row][col] = text;
}

// Saves the held edits of one row, all in one call, and then shows the row as the file has it. A
// row without edits costs nothing, so this can be called whenever the row might be left.
void LedgerBrowserWindow::writeRow(int row)
{
    if (row < 0 || !edited_.contains(row)) return;
    // Taken out before saving: the messages below can let other events in, and a second call for
    // this row then finds nothing to write.
    const QHash<int, QString> cells = edited_.take(row);
    if (row >= rows_->rowCount()) return;
    Fields fields;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) fields.append({columns_[it.key()], it.value()});
    // Must be built while stored_ still has the row's original texts.
    const LoadedRow listed = listedRow(row);
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = ReceivablesLedger(services_.data).setCells(listed, fields); })) {
        loading_ = true;
        // The write failed, so each edited cell goes back to the text it had when read, and the
        // row no longer counts as edited.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) rows_->setCell(row, it.key(), stored_.value(row).value(it.key()));
        loading_ = false;
        stored_.remove(row);
        return;
    }
    if (outcome == SaveOutcome::DeletedElsewhere)
        services_.prompt->message(QStringLiteral("Este lançamento foi excluído em outra janela; a alteração não foi gravada."),
                                  QStringLiteral("Verifique"), PromptIcon::Warning);
    if (outcome == SaveOutcome::ChangedElsewhere)
        services_.prompt->message(QStringLiteral("Este lançamento foi alterado em outra janela; a alteração não foi gravada."),
                                  QStringLiteral("Verifique"), PromptIcon::Warning);
    // Done after a refused save as well as a successful one, so the grid ends up with the file's
    // values and not with the rejected typing.
    showRowAsStored(row, listed.key().toLongLong());
}

// Rebuilds the entry as it was read: an edited cell gives its original text, the others what the
// grid shows. With "95" typed over "80,00", the result has "80,00". Passing the typed text would
// make an unchanged entry look altered.
LoadedRow LedgerBrowserWindow::listedRow(int row) const
{
    QMap<QString, QString> shown;
    const QHash<int, QString> before = stored_.value(row);
    for (int c = 0; c < columns_.size(); ++c) shown.insert(columns_[c], before.value(c, rows_->cell(row, c)));
    return ReceivablesLedger::listedRow(shown);
}

void LedgerBrowserWindow::showRowAsStored(int row, qint64 controlNumber)
{
    // The cells as the file now holds them: a value is kept as converted
    // ("90" as "90,00"), and a row gone or changed elsewhere shows so.
    std::optional<QStringList> cells;
    // If this reading fails, cells stays empty and the row is treated like one that is gone: its
    // original texts come back.
    runShowingDataErrors(*services_.prompt, [&] { cells = ReceivablesLedger(services_.data).sheetRow(controlNumber); });
    // Taking the originals out ends the row's edited state; the next edit will record the texts
    // shown from here on.
    const QHash<int, QString> before = stored_.take(row);
    loading_ = true;
    if (cells) {
        for (int c = 0; c < columns_.size() && c < cells->size(); ++c) rows_->setCell(row, c, cells->at(c));
    } else {
        // Gone: its cells as they were read, the edits undone.
        for (auto it = before.cbegin(); it != before.cend(); ++it) rows_->setCell(row, it.key(), it.value());
    }
    loading_ = false;
}

// Deletes the current entry without writing its held edits first. They are dropped with the row,
// and if the deletion fails with a data error both the row and its edits stay.
void LedgerBrowserWindow::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0 || row >= rows_->rowCount()) return;
    const LoadedRow listed = listedRow(row);
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = ReceivablesLedger(services_.data).deleteRow(listed); })) return;
    // Changed meanwhile, perhaps its number another entry's now: it stays, shown as stored.
    if (outcome == SaveOutcome::ChangedElsewhere) {
        removedOrTold(*services_.prompt, outcome);
        // The entry stays but its held edits do not, since they were made over values that are no
        // longer in the file.
        edited_.remove(row);
        showRowAsStored(row, listed.key().toLongLong());
        return;
    }
    // Deleted from another window meanwhile: gone all the same, so it leaves the grid too.
    edited_.remove(row);
    // The rows below move up one place in the held edits and stored texts.
    const auto shift = [row](QHash<int, QHash<int, QString>>& byRow) {
        // Deleting row 4 drops key 4, turns key 6 into 5 and leaves key 2 alone. A fresh hash is
        // filled so that a moved key can't overwrite one not yet visited.
        QHash<int, QHash<int, QString>> moved;
        for (auto it = byRow.cbegin(); it != byRow.cend(); ++it)
            if (it.key() != row) moved.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
        byRow = moved;
    };
    shift(edited_);
    shift(stored_);
    loading_ = true;
    rows_->removeRowAt(row);
    loading_ = false;
}

bool LedgerBrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A cell being edited takes its own Delete key; the grid gets it otherwise.
    if (watched == grid_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteCurrent();
        // Consumed here, because the grid starts editing on key presses and would otherwise handle
        // the same Delete too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Closing doesn't change the current cell, so the last row's edits are written here. The window
// closes whatever the outcome of that write.
void LedgerBrowserWindow::closeEvent(QCloseEvent* event)
{
    writeRow(currentRow());
    QWidget::closeEvent(event);
}

// Raises enrolments and unpaid entries by the typed percentage. Success closes the window, so the
// old amounts don't remain on screen; a stop, an error or a refusal to start leaves it open.
void LedgerBrowserWindow::applyRaise()
{
    // The percentage is a whole number of hundredths, so "2,5" is 250 and "10" is 1000, with no
    // binary rounding.
    const auto percent = parseHundredths(raisePercentBox_->text());
    if (!percent) {
        services_.prompt->message(QStringLiteral("Digite o percentual da correção, por exemplo 10 ou 2,5."),
                                  Prompt::defaultCaption(), PromptIcon::Warning);
        raisePercentBox_->setFocus();
        return;
    }
    // Written before the raise so that the typed amount is raised too. Left pending, it would be
    // written on closing, after the entries had changed.
    writeRow(currentRow());
    // Every unpaid entry of years of history is rewritten: off this thread,
    // the window answering and the work stoppable until it commits.
    const DataFolder folder = services_.data;
    const qint64 percentHundredths = *percent;
    // Events are handled while the work runs, so the window may be destroyed before it ends. The
    // pointer turns null then, and has to be tested before any member is used.
    QPointer<LedgerBrowserWindow> self(this);
    bool ran = false;
    bool stopped = false;
    const bool written = runShowingDataErrors(*services_.prompt, [&] {
        try {
            ran = runWhileAnswering(this, QStringLiteral("Aplicando a correção..."),
                                    [folder, percentHundredths](const Progress&, const StopSwitch& stop) {
                                        raiseEnrolmentsAndUnpaidEntries(folder, percentHundredths, &stop);
                                    });
        } catch (const WorkStopped&) {
            // Caught inside the inner block, so a stop asked for by the user is not presented as a
            // data error.
            stopped = true;
        }
    });
    if (!self || !written) return;
    if (stopped) {
        services_.prompt->message(QStringLiteral("Correção interrompida: nenhum valor foi alterado."));
        return;
    }
    // Other work held the window (a second press among them): nothing started.
    if (!ran) return;
    services_.prompt->message(kDone);
    close();
}

void LedgerBrowserWindow::deleteAll()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma a exclusão de todos os registros?"))) return;
    // Dropped before the deletion, so that closing the window has no edit left to write to an
    // entry that no longer exists.
    edited_.clear();
    // A ledger found empty is emptied all the same.
    if (!runShowingDataErrors(*services_.prompt, [&] {
            // Lives until the end of this block, so the busy notice is over before the closing
            // message appears. Unlike the raise, this work runs on the window's own thread.
            BusyWork busy(this, QStringLiteral("Excluindo os registros..."));
            (void)ReceivablesLedger(services_.data).deleteAll();
        }))
        return;
    services_.prompt->message(kDone);
    close();
}

}  // namespace kv::fees
