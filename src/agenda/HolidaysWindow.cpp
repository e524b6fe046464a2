/*
 * Lists the stored holidays, adds one from the day and name boxes, and deletes one on a double
 * click. The grid and lines_ are filled and emptied together, so a grid row less the fixed rows is
 * the index of its holiday in lines_; that is how a double click finds the stored row to remove.
 * Data access runs inside runShowingDataErrors, and save and removeRow give up when it answers
 * false. After a save the window stays open for the next entry; after a removal it closes.
 */
#include "agenda/HolidaysWindow.h"

#include "base/Twips.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::agenda {

namespace {

const QString kCaption = QStringLiteral("Cadastro de Feriados");

}  // namespace

HolidaysWindow::HolidaysWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), holidays_(services.data)
{
    setObjectName(QStringLiteral("AGENDA2"));
    shell::greyFixedWindow(this, kCaption, 5400, 6000);

    auto* grid = new QGridLayout(this);
    dayMonthBox_ = new MaskEdBox(QStringLiteral("##/##"), this);
    dayMonthBox_->setObjectName(QStringLiteral("a1"));
    dayMonthBox_->setPromptChar(QLatin1Char(' '));
    dayMonthBox_->setFixedWidth(tw(900));
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("Text1"));
    auto* save = new QPushButton(QStringLiteral("Grava"), this);
    save->setObjectName(QStringLiteral("Command1"));
    save->setAutoDefault(false);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setFormatString(QStringLiteral("<DATA    |<FERIADO") + QString(40, QLatin1Char(' ')));
    auto* back = new QPushButton(QStringLiteral("&VOLTA"), this);
    back->setObjectName(QStringLiteral("Command2"));
    back->setAutoDefault(false);

    grid->addWidget(new QLabel(QStringLiteral("DATA:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("FERIADO:"), this), 0, 1);
    grid->addWidget(dayMonthBox_, 1, 0);
    grid->addWidget(nameBox_, 1, 1);
    grid->addWidget(save, 1, 2);
    grid->addWidget(grid_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Para apagar de um duplo clique."), this), 3, 0, 1, 3);
    grid->addWidget(back, 4, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // The two boxes keep their colours; Enter moves on and entering the day selects it.
    dayMonthBox_->setProperty("kvPlainField", true);
    nameBox_->setProperty("kvPlainField", true);
    prepareWindow(this);
    enterActsAsTab(dayMonthBox_);
    enterActsAsTab(nameBox_);
    onFocusGained(dayMonthBox_, [this] { dayMonthBox_->selectAll(); });

    connect(save, &QPushButton::clicked, this, &HolidaysWindow::save);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &HolidaysWindow::removeRow);

    listAll();
    dayMonthBox_->setFocus();
}

// Empties the grid and lines_ before reading, so a read that fails leaves both empty rather than
// out of step.
void HolidaysWindow::listAll()
{
    grid_->clearRows();
    lines_.clear();
    runShowingDataErrors(*services_.prompt, [this] {
        for (const Loaded<Holiday>& h : holidays_.all()) addLine(h);
    });
}

// The tab splits the day from the name, one per column. The same call appends to lines_, since
// removeRow relies on both having the same order.
void HolidaysWindow::addLine(const Loaded<Holiday>& h)
{
    grid_->addItem(Holidays::shown(h.record.dayMonth) + QLatin1Char('\t') + h.record.name);
    lines_ << h;
}

void HolidaysWindow::save()
{
    if (nameBox_->text().isEmpty()) return;
    const Holiday h{dayMonthBox_->value(), nameBox_->text()};
    std::optional<Loaded<Holiday>> stored;
    // A data error leaves before the boxes are cleared, so what was typed can be saved again.
    if (!runShowingDataErrors(*services_.prompt, [&] { stored = holidays_.add(h); })) return;
    // A day that has its holiday already keeps it; the list shows only what is stored.
    if (stored) addLine(*stored);
    // Also reached when the day already had a holiday: the boxes are cleared then too, with no
    // line added.
    dayMonthBox_->setValue(QString());
    nameBox_->clear();
    dayMonthBox_->setFocus();
}

void HolidaysWindow::removeRow(int row)
{
    // With one fixed row, grid row 3 is lines_[2]; a double click on the heading gives -1 and the
    // range check drops it.
    const int index = row - grid_->fixedRows();
    if (index < 0 || index >= lines_.size()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Deseja apagar este lançamento?"), kCaption)) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    // The row goes in as it was listed, so a change made since then can come back as
    // ChangedElsewhere.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = holidays_.remove(lines_[index].row); })) return;
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        // The list shows what is stored now, to double-click again if it is still to go.
        listAll();
        return;
    }
    close();
}

}  // namespace kv::agenda
