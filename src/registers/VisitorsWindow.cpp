#include "registers/VisitorsWindow.h"

#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::registers {

VisitorsRegister::VisitorsRegister(Services& services, QWidget* parent)
    : TypedRegister(services, visitorsSpec(),
                     {.caption = QStringLiteral("Cadastro de Visitantes"),
                      .requiredMessage = QStringLiteral("O campo [Nome], não pode ficar em branco."),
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
    QWidget* toolbar = addToolbar(layout,
                                  {{QStringLiteral("SSCommand1"), QStringLiteral("df"), QStringLiteral("&Confirma")},
                                   {QStringLiteral("SSCommand2"), QStringLiteral("ghdf"), QStringLiteral("&Novo")},
                                   {QStringLiteral("SSCommand5"), QStringLiteral("hj"), QStringLiteral("&Exclui   ")},
                                   {QStringLiteral("Command1"), QStringLiteral("jk"), QStringLiteral("&Imprime ")},
                                   {QStringLiteral("SSCommand8"), QStringLiteral("gh"), QStringLiteral("&Volta")}},
                                  size);
    // The picture buttons of the design have no tool tips.
    for (int i = 0; i < 5; ++i) button(i)->setToolTip(QString());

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
        connect(b, &QToolButton::clicked, this, [this, s = step] { browse(s); });
        browseButtons << b;
        left += size + 4;
    }
    auto* email = shell::pictureButton(toolbar, QStringLiteral("Command2"), ButtonPicture::Mail, QStringLiteral("E-mail"),
                                       QRect(left + tw(120), tw(60), size, size));
    email->setFocusPolicy(Qt::StrongFocus);
    connect(email, &QToolButton::clicked, this, &VisitorsRegister::openEmail);
    layout->addWidget(separator(this));

    auto* code = textBox(this, QStringLiteral("P1"));
    auto* name = editableList(this, QStringLiteral("P2"));
    auto* phone1 = textBox(this, QStringLiteral("P3"));
    auto* phone2 = textBox(this, QStringLiteral("P4"));
    auto* address = textBox(this, QStringLiteral("P5"));
    auto* district = textBox(this, QStringLiteral("P6"));
    auto* city = textBox(this, QStringLiteral("P9"));
    auto* uf = textBox(this, QStringLiteral("P10"));
    auto* postCode = textBox(this, QStringLiteral("P11"));
    auto* mail = textBox(this, QStringLiteral("P17"));
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("memo"));
    notes->setProperty("kvPlainField", true);
    notes->setTabChangesFocus(true);

    const QList<QList<LabelledField>> rows = {
        {{"NÚMERO:", code, 1}, {"NOME:", name, 5}, {"1º TELEFONE:", phone1, 2}, {"2º TELEFONE:", phone2, 2}},
        {{"ENDEREÇO:", address, 3}, {"BAIRRO:", district, 2}},
        {{"CIDADE:", city, 4}, {"U.F.:", uf, 1}, {"CEP.:", postCode, 2}, {"E-MAIL:", mail, 5}},
    };
    for (const auto& row : rows) layout->addLayout(labelledRow(this, row));
    layout->addWidget(new QLabel(QStringLiteral("OBSERVAÇÕES:"), this));
    layout->addWidget(notes, 1);
    layout->addWidget(separator(this));

    using V = Visitor;
    bindFields({{code, asText<V, &V::code>()},           {name, asText<V, &V::name>()},
                {phone1, asText<V, &V::phone>()},        {phone2, asText<V, &V::secondPhone>()},
                {address, asText<V, &V::address>()},     {district, asText<V, &V::district>()},
                {city, asText<V, &V::city>()},           {uf, asText<V, &V::state>()},
                {postCode, asText<V, &V::postalCode>()}, {mail, asText<V, &V::email>()},
                {notes, asText<V, &V::notes>()},         {state_, asText<V, &V::followUp>()}});
    bindCode(code, true);
    bindName(name);

    QList<QWidget*> order{code, name, phone1, phone2, address, district, city, uf, postCode, mail, notes};
    for (int i = 0; i < 5; ++i) order << button(i);
    order << state_;
    order += QList<QWidget*>(browseButtons.begin(), browseButtons.end());
    order << email;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    finish();
    code->setFocus();
}

void VisitorsRegister::showCodeInBox()
{
    const QString code = fieldText(codeBox_);
    if (!code.isEmpty()) showCode(code);
}

void VisitorsRegister::browse(Browse step)
{
    std::optional<QString> code;
    if (!runShowingDataErrors(*services_.prompt, [&] { code = store_.browse(step, fieldText(codeBox_)); }) || !code)
        return;
    setFieldText(codeBox_, *code);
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

QList<ReportFilter> VisitorsRegister::reportFilters() const
{
    return visitorsInState(state_->currentText());
}

}  // namespace kv::registers
