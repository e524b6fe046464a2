/*
 * Builds the staff window in its constructor and leaves the running of it to the base classes. The
 * controls are created and laid out first, then paired with the fields of StaffMember, and then
 * given their look-up behaviour. Showing and saving both walk those pairs, so a box left out of
 * them would be neither filled nor stored. finish() comes after the binding because it writes the
 * next code, the names and the list into the bound controls. The two overrides supply the list's
 * cells and the fields that a save leaves alone.
 */
#include "registers/StaffWindow.h"

#include "registers/ClassModalities.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/StepBox.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TextFit.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::registers {

// Texts not named here, such as the delete question and the required-field message, keep the
// defaults of the struct. Designated initializers must follow the order in which the members are
// declared.
StaffRegister::StaffRegister(Services& services, QWidget* parent)
    : TypedRegister(services, staffStore(services.data),
                     {.caption = QStringLiteral("Professores e Funcionários"),
                      .storedAs = QStringLiteral("o cadastro foi gravado"),
                      .reportTemplate = QStringLiteral("pro.rpt"),
                      .reportFile = QStringLiteral("pro.mdb")},
                     parent)
{
    setObjectName(QStringLiteral("PRO"));
    setFixedWindow(this, 11760, 7800);  // the list shows a whole name beside the phone and the days
    auto* layout = new QVBoxLayout(this);
    // Names and captions follow the order save, new, delete, print, back. The & makes the letter
    // after it the menu's keyboard shortcut.
    addToolbar(layout, {"df", "ghdf", "hj", "jk", "gh"}, {"&Confirma", "&Novo", "&Exclui", "&Imprime", "&Volta"}, tw(660));
    layout->addWidget(separator(this));

    // Only a holder of pointers: the boxes are children of the window and stay when the
    // constructor ends.
    const PersonBoxes person(this);
    auto* birth = new MaskEdBox(this);
    birth->setObjectName(QStringLiteral("P7"));
    auto* admission = new MaskEdBox(this);
    admission->setObjectName(QStringLiteral("P8"));
    auto* workCard = textBox(this, QStringLiteral("P12"));
    auto* identity = textBox(this, QStringLiteral("P13"));
    auto* modality = editableList(this, QStringLiteral("P14"));
    shift_ = editableList(this, QStringLiteral("P15"), staffShifts());
    // One line high, no drop-down button: the arrow keys step through the days.
    auto* days = stepList(this, QStringLiteral("P16"), {QStringLiteral("SEGUNDA"), QStringLiteral("TERÇA"), QStringLiteral("QUARTA")});
    auto* hours = textBox(this, QStringLiteral("P17"));

    // The numbers are stretches within one row. In the last row they add up to 11, so the modality
    // gets about 4/11 of the width.
    const QList<QList<LabelledField>> rows = {
        person.firstRow(),
        {{"ENDEREÇO:", person.address, 5}, {"BAIRRO:", person.district, 3}, {"DT.NASC.:", birth, 2},
         {"DT.ADM.:", admission, 2}},
        {{"CIDADE:", person.city, 4}, {"U.F.:", person.state, 1}, {"CEP.:", person.postalCode, 2},
         {"NR.CARTEIRA TRABALHO:", workCard, 3},
         {"RG.:", identity, 3}},
        {{"MODALIDADE:", modality, 4}, {"TURNO:", shift_, 2}, {"DIAS DA SEMANA:", days, 3}, {"HORÁRIO:", hours, 2}},
    };
    for (int r = 0; r < rows.size(); ++r) {
        // Index 3 is the last row, so the line sets the teaching details apart from the personal
        // ones.
        if (r == 3) layout->addWidget(separator(this));
        layout->addLayout(labelledRow(this, rows[r]));
    }

    auto* list = new FlexGrid(this);
    list->setObjectName(QStringLiteral("Grid1"));
    list->setHeader({QStringLiteral("NÚMERO"), QStringLiteral("NOME"), QStringLiteral("TELEFONE"), QStringLiteral("DIAS DA SEMANA")});
    // The four widths add up to 10500 of the window's 11760 twips before the fitting below;
    // bindGrid lets the last column take what is left.
    list->setColWidth(0, 1000);
    list->setColWidth(1, 4500);
    list->setColWidth(2, 2200);
    list->setColWidth(3, 2800);
    // The longest values these columns usually hold show whole.
    list->fitColumn(2, {QStringLiteral("(11)90011-0000")});
    setColumnShows(list, 1, Widest::Name);
    list->fitColumn(3, {QStringLiteral("SEGUNDA, QUARTA E SEXTA")});
    layout->addWidget(list, 1);

    // This list serves the tab order only. It follows the screen, with the two dates between the
    // district and the city, while the pairs below put them after the shared details.
    const QList<QWidget*> fields{person.code,  person.name,       person.phone, person.secondPhone, person.address,
                                 person.district, birth,       admission,    person.city,        person.state,
                                 person.postalCode, workCard,  identity,     modality,           shift_,
                                 days,         hours};
    using S = StaffMember;
    // An empty date box leaves the stored date as it was.
    bindFields(person.fields<S>()
               + FieldBoxes<S>{{birth, asText<S, &S::birthDate>()},   {admission, asText<S, &S::admittedOn>()},
                               {workCard, asText<S, &S::workCard>()}, {identity, asText<S, &S::identity>()},
                               {modality, asText<S, &S::modality>()}, {shift_, asText<S, &S::shift>()},
                               {days, asText<S, &S::days>()},         {hours, asText<S, &S::hours>()}});
    // Digits only: a code with other characters would break the numbering.
    bindCode(person.code, true);
    // The name is already bound as a field, so clearForm empties it; this adds the look-up and
    // makes it the field a save requires.
    bindName(person.name);
    completeAsTyped(modality);
    completeAsTyped(shift_);
    bindGrid(list);

    // The modality list is read once, when the window opens.
    loadShowingDataErrors(this, *services.prompt, [modality, &services] {
        relist(modality, modalities(services.data));
    });
    // Tab runs through the 17 fields, then the list, then the five buttons. Each call links one
    // neighbour to the next, so the 23 controls take 22 calls.
    QList<QWidget*> order = fields;
    order << list;
    for (int i = 0; i < 5; ++i) order << button(i);
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    finish();
    // The box already holds the proposed code, so the user can type over it or move on to the
    // name.
    person.code->setFocus();
}

// The cells follow the header's columns. The code has to stay first, because gridDoubleClicked
// reads it from column 0.
QStringList StaffRegister::gridCells(const StaffMember& person) const
{
    return {person.code, person.name, person.phone, person.days};
}

// saveShown asks this after reading the boxes, so the choice rests on what the window holds at the
// save, not on the row loaded earlier.
QList<RegisterStore<StaffMember>::Field> StaffRegister::keptAsStored(const StaffMember& person) const
{
    return staffDaysKeptAsStored(person);
}

}  // namespace kv::registers
