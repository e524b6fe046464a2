/*
 * Builds the visitor window on top of a typed register: the constructor lays out the toolbar, the
 * boxes and the notes, then hands them to the base through bindFields, bindCode and bindName
 * before finish closes the set-up. Browsing and looking up share one path: a step puts a code into
 * the code box, and the box is then read again to show that record. The state box serves twice, as
 * a field of the record and as the filter of the report. The overrides supply what is particular
 * to visitors: the day stamped on a save and that filter.
 */
#include "registers/VisitorsWindow.h"

#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/WindowParts.h"
#include "widgets/FieldText.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::registers {

// The base gets the visitors' store and the texts that set this register apart from its siblings.
VisitorsRegister::VisitorsRegister(Services& services, QWidget* parent)
    : TypedRegister(services, visitorsStore(services.data),
                     {.caption = QStringLiteral("Cadastro de Visitantes"),
                      .storedAs = QStringLiteral("o visitante foi gravado"),
                      .reportTemplate = QStringLiteral("visi.rpt"),
                      .reportFile = QStringLiteral("VISI.Mdb")},
                     parent)
{
    setObjectName(QStringLiteral("VISI"));
    // The design's size includes the title bar and borders.
    setFixedWindow(this, 10260, 6030 - 400);

    auto* layout = new QVBoxLayout(this);
    const int size = tw(600);
    QWidget* toolbar = addToolbar(layout, {"df", "ghdf", "hj", "jk", "gh"},
                                  {"&Confirma", "&Novo", "&Exclui   ", "&Imprime ", "&Volta"}, size);
    // The picture buttons of the design have no tool tips.
    for (int i = 0; i < 5; ++i) button(i)->setToolTip(QString());

    // Starts to the right of the five toolbar buttons, counting 4 pixels of gap for each. Another
    // button there would change the 5 here and in the two loops over button(i).
    int left = 5 * (size + 4) + tw(240);
    auto* stateLabel = new QLabel(QStringLiteral("POSIÇÃO:"), toolbar);
    stateLabel->setGeometry(left, 0, tw(2400), tw(240));
    state_ = editableList(toolbar, QStringLiteral("P16"), visitorStates());
    // The state box and the notes have no entry behaviour: no colour, no
    // completion, and Enter stays in them.
    state_->setCompleter(nullptr);
    state_->setProperty("kvPlainField", true);
    state_->setGeometry(left, tw(270), tw(2400), tw(330));
    left += tw(2400) + tw(240);

    using shell::ButtonPicture;
    const std::tuple<const char*, const char*, ButtonPicture, Browse> browsing[] = {
        {"Command9", "Primeiro cadastro", ButtonPicture::First, Browse::First},
        {"Command10", "Volta", ButtonPicture::Previous, Browse::Previous},
        {"Command11", "Avança", ButtonPicture::Next, Browse::Next},
        {"Command12", "Último cadastro", ButtonPicture::Last, Browse::Last}};
    QList<QToolButton*> browseButtons;
    for (const auto& [name, tip, picture, step] : browsing) {
        auto* b = shell::pictureButton(toolbar, QString::fromLatin1(name), picture, QString::fromUtf8(tip),
                                       QRect(left, tw(60), size, size));
        // Taking the focus lets the code box do its work before the step.
        b->setFocusPolicy(Qt::StrongFocus);
        // The step is copied into the lambda, because the loop's variables are gone by the time
        // the button is clicked.
        connect(b, &QToolButton::clicked, this, [this, s = step] { browse(s); });
        browseButtons << b;
        left += size + 4;
    }
    auto* email = shell::pictureButton(toolbar, QStringLiteral("Command2"), ButtonPicture::Mail, QStringLiteral("E-mail"),
                                       QRect(left + tw(120), tw(60), size, size));
    email->setFocusPolicy(Qt::StrongFocus);
    connect(email, &QToolButton::clicked, this, &VisitorsRegister::openEmail);
    layout->addWidget(separator(this));

    const PersonBoxes person(this);
    auto* mail = textBox(this, QStringLiteral("P17"));
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("memo"));
    notes->setProperty("kvPlainField", true);
    // Without this a Tab would be typed into the notes, and the keyboard could not move on to the
    // buttons that follow them.
    notes->setTabChangesFocus(true);

    const QList<QList<LabelledField>> rows = {
        person.firstRow(),
        {{"ENDEREÇO:", person.address, 3}, {"BAIRRO:", person.district, 2}},
        {{"CIDADE:", person.city, 4}, {"U.F.:", person.state, 1}, {"CEP.:", person.postalCode, 2}, {"E-MAIL:", mail, 5}},
    };
    for (const auto& row : rows) layout->addLayout(labelledRow(this, row));
    layout->addWidget(new QLabel(QStringLiteral("OBSERVAÇÕES:"), this));
    layout->addWidget(notes, 1);
    layout->addWidget(separator(this));

    using V = Visitor;
    // Each pair ties a box to the member it shows. A box left out of this list would be on screen
    // but not bound to the record.
    bindFields(person.fields<V>()
               + FieldBoxes<V>{{mail, asText<V, &V::email>()},
                               {notes, asText<V, &V::notes>()},
                               {state_, asText<V, &V::followUp>()}});
    bindCode(person.code, true);
    bindName(person.name);

    // The keyboard goes through the boxes first and the toolbar after them, although the toolbar
    // was created first. setTabOrder links neighbours pair by pair, so the list has to stand in
    // its final order before the loop below.
    QList<QWidget*> order{person.code, person.name,     person.phone,      person.secondPhone, person.address,
                          person.district, person.city, person.state, person.postalCode, mail, notes};
    for (int i = 0; i < 5; ++i) order << button(i);
    order << state_;
    order += QList<QWidget*>(browseButtons.begin(), browseButtons.end());
    order << email;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    finish();
    person.code->setFocus();
}

void VisitorsRegister::showCodeInBox()
{
    // An empty box reads nothing and leaves the window as it is.
    const QString code = kv::textOf(codeBox_);
    if (!code.isEmpty()) showCode(code);
}

void VisitorsRegister::browse(Browse step)
{
    // A step that ends in a data error or finds no code returns before the code box is touched.
    // The starting point is the text in the box, which need not be the record on screen.
    std::optional<QString> code;
    if (!runShowingDataErrors(*services_.prompt, [&] { code = store_.browse(step, kv::textOf(codeBox_)); }) || !code)
        return;
    setTextOf(codeBox_, *code);
    showCodeInBox();
}

void VisitorsRegister::openEmail()
{
    services_.windows->open(QStringLiteral("Server"), OpenMode::Modal);
}

void VisitorsRegister::completeForSave(Visitor& visitor) const
{
    // Kept only by a visitor the save adds: a stored one keeps its first day.
    visitor.registered = services_.today();
}

// Takes the text the state box shows at this moment, saved or not, so the report follows the
// screen.
QList<ReportFilter> VisitorsRegister::reportFilters() const
{
    return visitorsInState(state_->currentText());
}

}  // namespace kv::registers
