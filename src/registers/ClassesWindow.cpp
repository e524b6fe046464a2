#include "registers/ClassesWindow.h"

#include "registers/ClassModalities.h"
#include "registers/StaffNames.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextFit.h"
#include "widgets/StepBox.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::registers {

ClassesRegister::ClassesRegister(Services& services, QWidget* parent)
    : TypedRegister(services, classesStore(services.data),
                     {.caption = QStringLiteral("Modalidades"),
                      .requiredMessage = QStringLiteral("O campo [Modalidade], não pode ficar em branco."),
                      .storedAs = QStringLiteral("a turma foi gravada"),
                      .reportTemplate = QStringLiteral("MODA.rpt"),
                      .reportFile = QStringLiteral("MODA.mdb")},
                     parent)
{
    setObjectName(QStringLiteral("MODA"));
    setWindowFlags(Qt::Window);
    resize(tw(11400), tw(7800));
    auto* layout = new QVBoxLayout(this);
    addToolbar(layout, {"xa1", "xa2", "xa3", "fere", "xa4"}, {"&Confirma", "&Novo", "&Exclui  ", "&Imprime ", "&Volta"},
               tw(660));

    auto* form = new QGridLayout;
    auto* code = textBox(this, QStringLiteral("M1"));
    modality_ = editableList(this, QStringLiteral("M2"));
    shift_ = editableList(this, QStringLiteral("M3"), classShifts());
    // One line high, no drop-down button: the arrow keys step through the days.
    auto* days = stepList(this, QStringLiteral("M4"), {QStringLiteral("SEGUNDA"), QStringLiteral("TERÇA"), QStringLiteral("QUARTA")});
    auto* time = textBox(this, QStringLiteral("M5"));
    auto* capacity = textBox(this, QStringLiteral("M6"));
    teacher_ = editableList(this, QStringLiteral("P2"));
    const std::pair<const char*, QWidget*> cells[] = {
        {"TURMA:", code},       {"MODALIDADE:", modality_}, {"TURNO:", shift_},   {"DIAS DA SEMANA:", days},
        {"HORÁRIO:", time},     {"QT.ALUNOS:", capacity},   {"PROFESSOR:", teacher_}};
    for (int i = 0; i < 7; ++i) {
        const int row = i < 4 ? 0 : 2;
        const int col = i < 4 ? i : i - 4;
        form->addWidget(new QLabel(QString::fromUtf8(cells[i].first), this), row, col);
        // The teacher's name takes the rest of the row.
        form->addWidget(cells[i].second, row + 1, col, 1, i == 6 ? 2 : 1);
    }
    code->setMaximumWidth(tw(1200));
    layout->addLayout(form);

    auto* list = new FlexGrid(this);
    list->setObjectName(QStringLiteral("Grid1"));
    list->setHeader({QStringLiteral("TURMA"), QStringLiteral("MODALIDADE"), QStringLiteral("TURNO"),
                     QStringLiteral("DIAS DA SEMANA"), QStringLiteral("HORÁRIO"), QStringLiteral("QTDA"),
                     QStringLiteral("PROFESSOR")});
    const int widths[] = {800, 2100, 1400, 2000, 1500, 700, 2300};
    for (int c = 0; c < 7; ++c) list->setColWidth(c, widths[c]);
    // The longest values these columns usually hold show whole.
    list->fitColumn(2, {QStringLiteral("MANHÃ/TARDE")});
    list->fitColumn(3, {QStringLiteral("SEGUNDA, QUARTA E SEXTA")});
    list->fitColumn(4, {QStringLiteral("07:00 ÀS 08:00")});
    list->fitColumn(5, {QStringLiteral("000")});
    // The teacher's whole name shows: the window opens as wide as the columns.
    setColumnShows(list, 6, Widest::Name);
    const QMargins margins = layout->contentsMargins();
    resize(qMax(width(), listWidthToShowColumns(list) + margins.left() + margins.right()), height());
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("PARA EXCLUIR, DE UM DUPLO CLIQUE SOBRE O MESMO E CLIQUE NO BOTÃO EXCLUIR."), this));

    // In the order of the list's header: a row's cells are the boxes' texts.
    using C = GymClass;
    bindFields({{code, asText<C, &C::code>()},       {modality_, asText<C, &C::modality>()},
                {shift_, asText<C, &C::shift>()},    {days, asText<C, &C::days>()},
                {time, asText<C, &C::hours>()},      {capacity, asText<C, &C::capacity>()},
                {teacher_, asText<C, &C::teacher>()}});
    bindCode(code, true);
    digitKeysOnly(capacity);
    completeAsTyped(modality_);
    completeAsTyped(teacher_);
    onFocusLost(modality_, [this] { filterByModality(); });
    bindGrid(list);

    // The teacher list is read once, when the window opens.
    loadShowingDataErrors(this, *services.prompt, [this, &services] { relist(teacher_, staffNames(services.data, StaffNameList::EachOnce)); });
    finish();
    // Its getting the focus puts back the ordinary pointer the menu replaced.
    code->setFocus();
}

void ClassesRegister::refillLists()
{
    relist(modality_, modalities(services_.data));
}

QStringList ClassesRegister::gridCells(const GymClass& gymClass) const
{
    QStringList cells;
    for (const auto& [box, field] : boxes_) cells << field.show(gymClass);
    return cells;
}

void ClassesRegister::gridDoubleClicked(int row)
{
    // The row's cells first: a class deleted meanwhile stays on screen as listed.
    for (int c = 0; c < boxes_.size(); ++c) setTextOf(boxes_[c].first, grid_->textMatrix(row, c));
    RegisterWindow::gridDoubleClicked(row);
}

QList<QWidget*> ClassesRegister::keptByClear() const
{
    return {teacher_};
}

QWidget* ClassesRegister::requiredField() const
{
    return modality_;
}

void ClassesRegister::afterSave()
{
    showNextCode();
}

void ClassesRegister::clearForm()
{
    filter_.reset();
    RegisterWindow::clearForm();
}

void ClassesRegister::refreshGrid()
{
    // A list cut down to a modality stays so, with the class just saved.
    if (filter_)
        showModality(*filter_);
    else
        fillGrid();
}

void ClassesRegister::filterByModality()
{
    showModality(modality_->currentText());
}

void ClassesRegister::showModality(const QString& modality)
{
    filter_ = modality;
    grid_->clearRows();
    runShowingDataErrors(*services_.prompt, [this, &modality] {
        // The window's own comparison: letter case included.
        for (const GymClass& c : store_.inOrderOf(&GymClass::code)) {
            if (c.modality != modality) continue;
            grid_->addItem(gridCells(c).join(QLatin1Char('\t')));
        }
    });
}

}  // namespace kv::registers
