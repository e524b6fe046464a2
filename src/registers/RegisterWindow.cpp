/*
 * Carries a register from an empty form to a stored record and back. The bind functions note each
 * control and attach its focus work; finish() then loads the lists and proposes a code, so the
 * code box must be bound before it. Look-ups by code, name or list row meet in showCode, which
 * fills the fields and keeps the row it read in loaded_. save and remove pass that row on only
 * while the code box still shows its key, and an empty row otherwise. After a save the record is
 * read again, so the next save starts from the stored state.
 */
#include "registers/RegisterWindow.h"

#include "base/Dates.h"
#include "services/Prompt.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/StepBox.h"
#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "data/Database.h"
#include "services/QtPointer.h"
#include "reports/ReportRunner.h"
#include "widgets/Pictures.h"
#include "widgets/FieldText.h"
#include "widgets/TakingRows.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::registers {

StepBox* stepList(QWidget* parent, const QString& name, const QStringList& entries)
{
    auto* box = new StepBox(parent);
    box->setObjectName(name);
    box->setItems(entries);
    return box;
}

// CustomizeWindowHint drops the default title bar buttons, which leaves only the close button
// asked for here. Changing the flags hides a window that is already showing, so this is called
// while the window is being built.
void setFixedWindow(QWidget* window, int widthTwips, int heightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(tw(widthTwips), tw(heightTwips));
}

QFrame* separator(QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// A label and its field share a column, so they stay aligned as the row widens. The grid has no
// parent yet; the layout it is added to takes it over.
QGridLayout* labelledRow(QWidget* parent, const QList<LabelledField>& cells)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    for (int c = 0; c < cells.size(); ++c) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[c].label), parent), 0, c);
        grid->addWidget(cells[c].field, 1, c);
        grid->setColumnStretch(c, cells[c].stretch);
    }
    return grid;
}

// The names skip P7 and P8, which the staff window gives to its date boxes. The boxes belong to
// the parent widget, so they outlive this struct.
PersonBoxes::PersonBoxes(QWidget* parent)
    : code(textBox(parent, QStringLiteral("P1"))),
      name(editableList(parent, QStringLiteral("P2"))),
      phone(textBox(parent, QStringLiteral("P3"))),
      secondPhone(textBox(parent, QStringLiteral("P4"))),
      address(textBox(parent, QStringLiteral("P5"))),
      district(textBox(parent, QStringLiteral("P6"))),
      city(textBox(parent, QStringLiteral("P9"))),
      state(textBox(parent, QStringLiteral("P10"))),
      postalCode(textBox(parent, QStringLiteral("P11")))
{
}

// The stretches add up to 10, so the name takes about half of the row and each phone a fifth.
QList<LabelledField> PersonBoxes::firstRow() const
{
    return {{"NÚMERO:", code, 1}, {"NOME:", name, 5}, {"1º TELEFONE:", phone, 2}, {"2º TELEFONE:", secondPhone, 2}};
}

RegisterWindow::RegisterWindow(Services& services, Texts texts, QWidget* parent)
    : QWidget(parent), services_(services), texts_(std::move(texts))
{
    // The parameter has been moved from by now, so the caption is read from the member.
    setWindowTitle(texts_.caption);
}

QWidget* RegisterWindow::addToolbar(QVBoxLayout* layout, std::initializer_list<const char*> menuNames,
                                    std::initializer_list<const char*> menuCaptions, int size)
{
    // The lists and the arrays below are matched by position, and the assert checks the lengths
    // only in debug builds. The same positions are the indexes button() takes: 0 saves, 4 closes.
    Q_ASSERT(menuNames.size() == 5 && menuCaptions.size() == 5);
    auto* toolbar = new QWidget(this);
    toolbar->setFixedHeight(size + tw(120));
    const char* const buttonNames[] = {"SSCommand1", "SSCommand2", "SSCommand5", "Command1", "SSCommand8"};
    using shell::ButtonPicture;
    const ButtonPicture pictures[] = {ButtonPicture::Save, ButtonPicture::New, ButtonPicture::Delete,
                                      ButtonPicture::Print, ButtonPicture::Back};
    const std::function<void()> actions[] = {[this] { save(); }, [this] { clearForm(); }, [this] { remove(); },
                                             [this] { print(); }, [this] { close(); }};
    const char* const tips[] = {"Grava", "Novo", "Exclui", "Imprime", "Volta"};
    QList<shell::MenuCommand> commands;
    for (int i = 0; i < 5; ++i)
        commands.append({QString::fromLatin1(buttonNames[i]), QString::fromLatin1(std::data(menuNames)[i]),
                         QString::fromUtf8(std::data(menuCaptions)[i]), pictures[i], actions[i],
                         QString::fromLatin1(tips[i])});
    menuBar_ = new QMenuBar(this);
    buttons_ = shell::addCommands(menuBar_, toolbar, commands, QSize(size, size));
    // The buttons are placed by hand: with a size of 40 they start at 0, 44, 88, 132 and 176. The
    // 60 twips above them are half of the 120 added to the toolbar's height.
    for (int i = 0; i < 5; ++i) buttons_[i]->move(i * (size + 4), tw(60));
    layout->setMenuBar(menuBar_);
    layout->addWidget(toolbar);
    return toolbar;
}

void RegisterWindow::bind(QWidget* field)
{
    fields_ << field;
}

void RegisterWindow::bindDate(MaskEdBox* box)
{
    box->setEditMask(QStringLiteral("##/##/####"));
    box->setPromptChar(QLatin1Char(' '));
    bind(box);
    // The day is asked for each time the box is left, so a window kept open does not hold on to
    // the day it was built.
    onFocusLost(box, [this, box] { box->setTodayIfNoDate(services_.today()); });
}

// The widget's class decides, so that bindFields can pass date boxes and plain boxes in one list.
void RegisterWindow::bindAny(QWidget* field)
{
    if (auto* date = qobject_cast<MaskEdBox*>(field)) bindDate(date);
    else bind(field);
}

// registerFile() is pure virtual in this class, so this is called from a register's own
// constructor, once its store exists. The box does not join fields_ here; clearForm empties it
// only if it is bound as a field too.
void RegisterWindow::bindCode(QWidget* box, bool digitsOnly)
{
    codeBox_ = box;
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setMaxLength(registerFile().codeWidth());
    if (digitsOnly) digitKeysOnly(box);
    onFocusGained(box, [] { setNormalPointer(); });
    // lookUpCode formats the code again, so the look-up does not depend on which leaving handler
    // runs first.
    onFocusLost(box, [this] { setTextOf(codeBox_, formatCode(kv::textOf(codeBox_), registerFile().codeWidth())); });
    lookUpOnLeaving(box, [this] { lookUpCode(); });
}

// The box also serves refillLists and, by default, requiredField. A register without one has no
// name list to refill and no required field unless it overrides that hook.
void RegisterWindow::bindName(QComboBox* box)
{
    nameBox_ = box;
    completeAsTyped(box);
    lookUpOnLeaving(box, [this] { lookUpName(); });
}

void RegisterWindow::bindGrid(FlexGrid* grid)
{
    grid_ = grid;
    // Where the window is wider than the columns, the last one takes the rest.
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid, &FlexGrid::rowDoubleClicked, this, [this](int row) { gridDoubleClicked(row); });
    takeRowsByEnter(grid);
}

// Belongs in the register's own constructor, where the virtual hooks reach its overrides. The
// three loads share one guard: a data error in one skips those after it.
void RegisterWindow::finish()
{
    prepareWindow(this);
    loadShowingDataErrors(this, *services_.prompt, [this] {
        refillLists();
        showNextCode();
        fillGrid();
    });
}

void RegisterWindow::showNextCode()
{
    // Forgotten before the code is asked for, so that a failing nextCode() does not leave the
    // earlier record open to being written over.
    loaded_ = {};
    showCodeWhole(registerFile().nextCode());
}

// With a width of 4, "10000" would be cut to "1000"; the limit is raised to 5 instead, and stays
// raised.
void RegisterWindow::showCodeWhole(const QString& code)
{
    // Past the last code of the width the box shows the longer code whole:
    // cut to the width it would be a stored record's code.
    if (auto* line = qobject_cast<QLineEdit*>(codeBox_); line && code.size() > line->maxLength())
        line->setMaxLength(int(code.size()));
    setTextOf(codeBox_, code);
}

void RegisterWindow::fillGrid()
{
    if (!grid_) return;
    // Emptied before the records are read: if the reading fails, the list stays empty instead of
    // showing old rows.
    grid_->clearRows();
    for (const QStringList& cells : listedRows()) grid_->addItem(cells.join(QLatin1Char('\t')));
    stripeRows(grid_);
}

void RegisterWindow::refillLists()
{
    if (nameBox_ && registerFile().hasNames()) relist(nameBox_, registerFile().names());
}

void RegisterWindow::lookUpCode()
{
    const QString code = formatCode(kv::textOf(codeBox_), registerFile().codeWidth());
    // The formatted code goes back into the box because shownCode, save and remove compare the box
    // with the loaded key as text.
    setTextOf(codeBox_, code);
    showCode(code);
}

// A data error leaves loaded_ as it was. Its key then differs from a newly typed code, so a save
// of that code still starts from an empty row.
void RegisterWindow::showCode(const QString& code)
{
    runShowingDataErrors(*services_.prompt, [this, code] {
        // A code that no record holds is a new record's code.
        loaded_ = showStored(code).value_or(LoadedRow());
    });
}

QString RegisterWindow::shownCode() const
{
    return loaded_.isLoaded() && loaded_.key().toString() == kv::textOf(codeBox_) ? loaded_.key().toString() : QString();
}

// The code box is not written here: showStored has to fill it along with the other fields, or the
// loaded key would not match the box and a save would make a new record.
void RegisterWindow::lookUpName()
{
    const QString name = kv::textOf(nameBox_);
    if (name.isEmpty()) return;
    const QString shown = shownCode();
    Namesakes found;
    if (!runShowingDataErrors(*services_.prompt, [&] { found = registerFile().namesakes(name, shown); })) return;
    // The record on screen keeps what was typed into it.
    if (const auto code = namesakeToShow(*services_.prompt, found, shown, withTheName(name))) showCode(*code);
}

void RegisterWindow::gridDoubleClicked(int row)
{
    // The row is a stored record, read when the list was filled: shown as
    // it is stored now, so that its save rewrites what the window shows.
    const QString code = grid_->textMatrix(row, 0);
    // Set before the look-up: if the record is gone by now, no field is filled and the box still
    // names the row that was clicked.
    setTextOf(codeBox_, code);
    showCode(code);
}

QWidget* RegisterWindow::requiredField() const
{
    return nameBox_;
}

void RegisterWindow::save()
{
    if (QWidget* required = requiredField(); required && kv::textOf(required).isEmpty()) {
        services_.prompt->message(texts_.requiredMessage);
        required->setFocus();
        return;
    }
    // A code typed over a loaded record's makes a new record.
    const QString shown = kv::textOf(codeBox_);
    const LoadedRow created;
    // This may refer to loaded_ itself, which showCode replaces further down, so it is used only
    // before that.
    const LoadedRow& loaded = loaded_.isLoaded() && loaded_.key().toString() == shown ? loaded_ : created;
    SavedRecord saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = saveShown(loaded); })) return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        // The stored record replaces the edits, and the next save is checked against it. After
        // other refusals the fields stay as typed.
        if (saved.outcome == SaveOutcome::ChangedElsewhere) showCode(shown);
        return;
    }
    // The code may differ from the one typed. The box is widened first, since showCode writes the
    // same code into it.
    showCodeWhole(saved.code);
    // The window shows the record as stored, and a next save starts from it.
    showCode(saved.code);
    // The list shows the record just saved, not the file as it was before.
    runShowingDataErrors(*services_.prompt, [this] { refreshGrid(); });
    // The record is stored by now, so a list that failed to refresh does not hold back the
    // confirmation.
    services_.prompt->message(savedWords(texts_.savedMessage, saved, texts_.storedAs));
    runShowingDataErrors(*services_.prompt, [this] { afterSave(); });
}

void RegisterWindow::clearForm()
{
    // The field that had the focus does its leaving work first: run after
    // the emptying, a date box would show today again and the modality box
    // would empty the list (the menu entries take no focus of their own).
    codeBox_->setFocus();
    const QList<QWidget*> kept = keptByClear();
    for (QWidget* field : fields_)
        if (!kept.contains(field)) setTextOf(field, QString());
    loadShowingDataErrors(this, *services_.prompt, [this] {
        refillLists();
        // Also drops a record that a look-up loaded while the focus was leaving its field.
        showNextCode();
        fillGrid();
    });
}

void RegisterWindow::remove()
{
    if (loaded_.found() && toldCodeNotLookedUp(*services_.prompt, kv::textOf(codeBox_), loaded_.key().toString())) return;
    if (!services_.prompt->yesNo(texts_.deleteQuestion)) return;
    // A code typed over the loaded record's names no record the window loaded.
    const QString shown = kv::textOf(codeBox_);
    const LoadedRow none;
    const LoadedRow& loaded = loaded_.isLoaded() && loaded_.key().toString() == shown ? loaded_ : none;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = registerFile().remove(loaded); })) return;
    // Only a record changed meanwhile is shown again, for a fresh decision. After other outcomes,
    // such as a record already deleted, the form is cleared.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        showCode(shown);
        return;
    }
    clearForm();
}

void RegisterWindow::print()
{
    if (texts_.reportTemplate.isEmpty()) return;
    ReportRequest request;
    request.templateName = texts_.reportTemplate;
    request.dataFile = texts_.reportFile;
    request.filters = reportFilters();
    runReport(services_, request);
}

}  // namespace kv::registers
