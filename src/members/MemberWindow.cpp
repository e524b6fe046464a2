/*
 * Runs the member registration window: it builds the tabbed form, looks members up, and saves or
 * deletes them through MemberStore. A look-up by code, name, CPF or phone ends in showMember,
 * which fills the boxes and keeps the rows read in loaded_; save and remove hand those rows back
 * so that the store can tell whether someone changed them. showsLoaded() decides whether the form
 * still stands for that member or for a new one. Enrolments are edited on an entry line: launch
 * moves the line into enrolments_ and the grid, takeBack moves it out again, and only a save
 * stores the list.
 */
#include "members/MemberWindow.h"

#include "members/MemberFields.h"
#include "members/MemberLists.h"
#include "members/MemberSaveChecks.h"
#include "members/MemberWindowPages.h"
#include "registers/RegisterStore.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/TakingRows.h"
#include "widgets/MaskEdBox.h"
#include "widgets/Pictures.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::members {

namespace {

// Index 0 is January, the same order as BillingMonths. The texts are UTF-8 (note "Março"), so they
// are turned into QString with fromUtf8.
const char* const kMonthNames[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                   "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The day a date box shows; null while it shows none.
QDate dateShown(const MaskEdBox* box)
{
    // The typed text is brought into date form first and then parsed; text that is not a real day
    // gives a null date too, not an error.
    return dates::parse(formatTypedDate(box->value())).value_or(QDate());
}

QComboBox* listBox(QWidget* parent, const QString& name, const QStringList& entries = {})
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(entries);
    // Adding entries to an empty combo box selects the first one, so the text is blanked
    // afterwards; otherwise a new form would open with "MASCULINO" already chosen.
    c->setEditText(QString());
    return c;
}

// A page laid as a grid of twelve columns, each field under its caption.
class PageGrid {
public:
    explicit PageGrid(QWidget* page) : page_(page), grid_(new QGridLayout(page))
    {
        grid_->setVerticalSpacing(2);
        // Equal stretch keeps the twelve columns in proportion, so a span of 6 is half the page.
        for (int c = 0; c < 12; ++c) grid_->setColumnStretch(c, 1);
    }
    QLabel* place(int col, int span, const QString& caption, QWidget* w)
    {
        auto* l = new QLabel(caption, page_);
        grid_->addWidget(l, line_ * 2, col, 1, span);
        grid_->addWidget(w, line_ * 2 + 1, col, 1, span);
        return l;
    }
    void placeRow(int col, int span, const QString& caption, QWidget* w, QWidget* beside)
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        // Only the box stretches; the button or label beside it keeps its own width.
        row->addWidget(w, 1);
        row->addWidget(beside);
        grid_->addWidget(new QLabel(caption, page_), line_ * 2, col, 1, span);
        grid_->addLayout(row, line_ * 2 + 1, col, 1, span);
    }
    void next() { ++line_; }
    QGridLayout* grid() const { return grid_; }
    int line() const { return line_; }

private:
    QWidget* page_;
    QGridLayout* grid_;
    int line_ = 0;
};

}  // namespace

MemberWindow::MemberWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data), classes_(services.data),
      saveChecks_(services.data, *services.clock)
{
    setObjectName(QStringLiteral("ALUNO"));
    setWindowTitle(QStringLiteral("Cadastro - Alunos"));
    // With the Window flag it is a window of its own even when it has a parent.
    setWindowFlags(Qt::Window);
    // Closing destroys the object, so nothing may use the window after close() except through a
    // guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(tw(12600), tw(8400));

    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);

    // The order of the tabs matters: tabChosen, save and the Enter handling of the last fields
    // address the pages by index, 0 for the first.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildPersonalPage(), QStringLiteral("01- Dados"));
    tabs_->addTab(buildContactPage(), QStringLiteral("02- Dados"));
    tabs_->addTab(buildEnrolmentPage(), QStringLiteral("03- Modalidades"));
    // Reads the name when called, not now, so the history and attendance pages follow whatever
    // name is on screen. The personal page has to be built before it can be called.
    const auto nameShown = [this] { return name_->currentText(); };
    history_ = new FeeHistoryPage(services_, nameShown);
    attendance_ = new AttendancePage(services_, nameShown);
    tabs_->addTab(history_, QStringLiteral("04- Histórico"));
    tabs_->addTab(attendance_, QStringLiteral("05- Presença"));
    layout->addWidget(tabs_, 1);
    // Connected only after the tabs are added, because adding the first one already emits
    // currentChanged and would move the focus.
    connect(tabs_, &QTabWidget::currentChanged, this, &MemberWindow::tabChosen);

    // Both name lists hold the first names; typing reads the names from the text typed on, never a copy of every name.
    for (QComboBox* box : {name_, attendance_->nameBox()})
        completeAsTyped(box, [this](const QString& typed) {
            // When the read fails the person is told and the list stays empty, so typing can go
            // on.
            QStringList names;
            runShowingDataErrors(*services_.prompt, [&] { names = memberNamesFrom(services_.data, typed, kNamesListed); });
            return names;
        });

    // Needs all the pages built: it finds boxes through texts_ and through their object names.
    setFocusOrder();
    // The status box is entered with its text unselected (widgets/BoxRules.h).
    prepareWindow(this);
    connectEntryLine();
    connectRecordFields();

    // F1 anywhere in the window.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &MemberWindow::refreshStatusesAndClose);

    grid_->clearRows();
    // The attendance page is read when it is shown, for the member then on screen.
    showToday(planEnd_);
    // The first reads are split over three loading calls whose answers are not looked at. An error
    // in one skips the rest of that block only, so a failed teacher list does not keep the next
    // code from being shown.
    loading([this] {
        showTotals();
        fillFromList(heard_, services_.data, PickList::howTheyHeard());
        // Clearing an editable list also clears its text, so the text is put aside and restored.
        const QString typed = teacher_->currentText();
        teacher_->clear();
        teacher_->addItems(classes_.teachers());
        teacher_->setEditText(typed);
    });
    value_->setValue(QStringLiteral("0,00"));
    teacherValue_->setValue(QStringLiteral("0,00"));
    loading([this] {
        modality_->clear();
        modality_->addItems(classes_.modalities());
        modality_->setEditText(QString());
    });
    status_->setEditText(memberStatusWord(MemberStatus::Active));
    showToday(enrolled_);
    loading([this] {
        // The code shown is a proposal. The save takes it if it is still free, and the box is then
        // set to the code really stored.
        code_->setText(store_.nextCode());
        refillNames();
    });
    name_->setFocus();
}

// ---------------------------------------------------------------- building

void MemberWindow::buildToolbar(QVBoxLayout* layout)
{
    using shell::ButtonPicture;
    WindowService* windows = services_.windows;
    const QIcon search = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    const shell::CommandBar bar = shell::addMenuCommands(this, layout, {
        {QStringLiteral("SSCommand1"), QStringLiteral("mnuConfirma"), QStringLiteral("&Confirma"), ButtonPicture::Save, [this] { save(); }, QStringLiteral("Confirma")},
        {QStringLiteral("SSCommand2"), QStringLiteral("mnuNovo"), QStringLiteral("&Novo"), ButtonPicture::New, [this] { startNew(); }, QStringLiteral("Novo")},
        {QStringLiteral("SSCommand5"), QStringLiteral("mnuExclui"), QStringLiteral("&Exclui  "), ButtonPicture::Delete, [this] { remove(); }, QStringLiteral("Exclui")},
        {QStringLiteral("Command1"), QStringLiteral("mnuImpressoes"), QStringLiteral("&Impressões"), ButtonPicture::Print, shell::opensWindow(windows, QStringLiteral("ALUImpe")), QStringLiteral("Impressões")},
        {QStringLiteral("Command2"), QStringLiteral("mnuBusca"), QStringLiteral("&Busca"), ButtonPicture::Search, shell::opensWindow(windows, QStringLiteral("ALUBUS")), QStringLiteral("Busca"), search},
        {QStringLiteral("SSCommand8"), QStringLiteral("mnuVolta"), QStringLiteral("&Volta"), ButtonPicture::Back, [this] { close(); }, QStringLiteral("Volta")},
    }, tw(660));
    // Kept for setFocusOrder, which places the buttons after the enrolment grid.
    commands_ = bar.buttons;
    QHBoxLayout* row = bar.row;

    auto* totals = new QGridLayout;
    total_ = new QLabel(QStringLiteral("0"), this);
    total_->setObjectName(QStringLiteral("G1"));
    totalActive_ = new QLabel(QStringLiteral("0"), this);
    totalActive_->setObjectName(QStringLiteral("G2"));
    for (QLabel* l : {total_, totalActive_}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(tw(900));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    totals->addWidget(new QLabel(QStringLiteral("Total de cadastros:"), this), 0, 0, Qt::AlignRight);
    totals->addWidget(total_, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("Total de cadastros ativos:"), this), 1, 0, Qt::AlignRight);
    totals->addWidget(totalActive_, 1, 1);
    row->addLayout(totals);
}

QWidget* MemberWindow::buildPersonalPage()
{
    auto* page = new QWidget;
    PageGrid g(page);

    name_ = listBox(page, QStringLiteral("M2"));
    completeAsTyped(name_);
    g.place(0, 12, QStringLiteral("NOME DO ALUNO:"), name_);
    g.next();

    birth_ = dateBox(page, QStringLiteral("M3"));
    age_ = textBox(page, QStringLiteral("M8"));
    auto* sex = listBox(page, QStringLiteral("M6"), {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    completeAsTyped(sex);
    status_ = listBox(page, QStringLiteral("M13"), memberStatusWordList());
    g.place(0, 3, QStringLiteral("DT.NASCIMENTO"), birth_);
    g.place(3, 2, QStringLiteral("IDADE:"), age_);
    g.place(5, 3, QStringLiteral("SEXO:"), sex);
    g.place(8, 4, QStringLiteral("POSIÇÃO"), status_);
    g.next();

    auto* civil = listBox(page, QStringLiteral("M7"),
                          {QStringLiteral("SOLTEIRO"), QStringLiteral("CASADO"), QStringLiteral("SEPARADO"),
                           QStringLiteral("DIVORCIADO")});
    // The dots and the dash belong to the mask; the member holds only the digits typed.
    cpf_ = new MaskEdBox(QStringLiteral("###.###.###-##"), page);
    cpf_->setObjectName(QStringLiteral("M11"));
    cpf_->setPromptChar(QLatin1Char(' '));
    auto* cpfButton = shell::commandButton(page, QStringLiteral("Command9"), QStringLiteral("Busca pelo CPF"),
                                    style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(330));
    rg_ = textBox(page, QStringLiteral("M12"), 64);
    g.place(0, 4, QStringLiteral("ESTADO CIVIL:"), civil);
    g.placeRow(4, 4, QStringLiteral("CPF: "), cpf_, cpfButton);
    g.place(8, 4, QStringLiteral("RG:"), rg_);
    g.next();

    photoName_ = textBox(page, QStringLiteral("M29"));
    // Cannot be typed into: the box is handed to the photo panel below. It is still listed in
    // texts_, so its text is saved with the member.
    photoName_->setEnabled(false);
    g.place(0, 4, QStringLiteral("IMAGEM:"), photoName_);
    g.next();

    // The code is passed as a function because code_ does not exist yet; buildContactPage creates
    // it after this page.
    photos_ = new PhotoPanel(services_, photoName_, [this] { return code_->text(); }, [this] { return showsLoaded(); }, page);
    // The panel has no caption, so it starts on the caption row of its line and spans all twelve
    // columns; the stretch set below gives it the spare height.
    g.grid()->addWidget(photos_, g.line() * 2, 0, 1, 12, Qt::AlignLeft | Qt::AlignTop);
    g.grid()->setRowStretch(g.line() * 2, 1);

    // Pairs each text field of Member with its box. showMember, memberShown and clearForm all loop
    // over these pairs, so a box missing here is neither shown, saved nor cleared by them. The
    // dates and the status are left out because they need converting and are handled one by one.
    texts_ += {{&Member::name, name_}, {&Member::sex, sex},          {&Member::civilStatus, civil}, {&Member::age, age_},
               {&Member::cpf, cpf_},   {&Member::rg, rg_},        {&Member::photo, photoName_}};
    return page;
}

QWidget* MemberWindow::buildContactPage()
{
    auto* page = new QWidget;
    PageGrid g(page);

    code_ = textBox(page, QStringLiteral("M1"));
    // Digits only, typed or pasted: a code that is not a number would upset the numbering.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code_));
    digitKeysOnly(code_);
    enrolled_ = dateBox(page, QStringLiteral("M4"));
    cancelled_ = dateBox(page, QStringLiteral("M5"));
    g.place(0, 3, QStringLiteral("CÓD.ALUNO:"), code_);
    g.place(3, 3, QStringLiteral("DT.MATRICULA"), enrolled_);
    g.place(6, 3, QStringLiteral("DT.CANCELAMENTO"), cancelled_);
    g.next();

    auto* street = textBox(page, QStringLiteral("M14"));
    auto* district = textBox(page, QStringLiteral("M15"));
    g.place(0, 8, QStringLiteral("ENDEREÇO:"), street);
    g.place(8, 4, QStringLiteral("BAIRRO:"), district);
    g.next();

    auto* city = textBox(page, QStringLiteral("M16"));
    auto* state = listBox(page, QStringLiteral("M17"));
    auto* postal = textBox(page, QStringLiteral("M18"), 64);
    g.place(0, 6, QStringLiteral("CIDADE:"), city);
    g.place(6, 2, QStringLiteral("UF:"), state);
    g.place(8, 4, QStringLiteral("CEP:"), postal);
    g.next();

    phone_ = textBox(page, QStringLiteral("M19"));
    auto* phoneButton = shell::commandButton(page, QStringLiteral("Command10"), QStringLiteral("Busca pelo telefone"),
                                      style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(330));
    auto* phone2 = textBox(page, QStringLiteral("M20"));
    auto* emergency = textBox(page, QStringLiteral("M22"));
    g.placeRow(0, 3, QStringLiteral("1º TELEFONE:"), phone_, phoneButton);
    g.place(3, 3, QStringLiteral("2º TELEFONE:"), phone2);
    g.place(6, 6, QStringLiteral("CONTATO EMERGÊNCIA / FONE:"), emergency);
    g.next();

    heard_ = listBox(page, QStringLiteral("M9"));
    auto* heardButton = shell::commandButton(page, QStringLiteral("Command3"), QStringLiteral("Inclui ou exclui"),
                                      style()->standardIcon(QStyle::SP_FileDialogNewFolder), tw(330));
    password_ = textBox(page, QStringLiteral("M21"));
    auto* passwordButton = shell::commandButton(page, QStringLiteral("Command6"), QStringLiteral("Busca pela senha"),
                                         style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(330));
    g.placeRow(0, 6, QStringLiteral("COMO NOS CONHECEU:"), heard_, heardButton);
    g.placeRow(6, 3, QStringLiteral("SENHA:"), password_, passwordButton);
    g.next();

    auto* father = textBox(page, QStringLiteral("M24"));
    auto* mother = textBox(page, QStringLiteral("M25"));
    g.place(0, 6, QStringLiteral("PAI:"), father);
    g.place(6, 6, QStringLiteral("MÃE:"), mother);
    g.next();

    auto* guardian = textBox(page, QStringLiteral("M26"));
    auto* email = textBox(page, QStringLiteral("M23"));
    g.place(0, 6, QStringLiteral("RESPONSÁVEL:"), guardian);
    g.place(6, 6, QStringLiteral("E-MAIL:"), email);
    g.next();

    auto* message = textBox(page, QStringLiteral("M28"), 64);
    card_ = textBox(page, QStringLiteral("M30"));
    g.place(0, 8, QStringLiteral("MENSAGEM PARA ACESSO:"), message);
    g.place(8, 4, QStringLiteral("VALIDADE CARTEIRA:"), card_);
    g.next();

    // The height is kept, never shown: the look-up fills it and the save writes it back.
    auto* height = textBox(page, QStringLiteral("M10"));
    height->hide();
    height->setFocusPolicy(Qt::NoFocus);
    // An empty last row takes the spare height and keeps the fields together at the top.
    g.grid()->setRowStretch(g.line() * 2, 1);

    // The code is among the pairs: showing a member writes the stored code into the box, which is
    // what makes showsLoaded() true, and clearForm blanks it before a new one is proposed.
    texts_ += {{&Member::code, code_},
               {&Member::heardFrom, heard_},
               {&Member::height, height},
               {&Member::street, street},
               {&Member::district, district},
               {&Member::city, city},
               {&Member::state, state},
               {&Member::postalCode, postal},
               {&Member::phone, phone_},
               {&Member::secondPhone, phone2},
               {&Member::password, password_},
               {&Member::emergencyContact, emergency},
               {&Member::email, email},
               {&Member::father, father},
               {&Member::mother, mother},
               {&Member::guardian, guardian},
               {&Member::accessMessage, message},
               {&Member::cardValidity, card_}};
    return page;
}

QWidget* MemberWindow::buildEnrolmentPage()
{
    auto* page = new QWidget;
    PageGrid g(page);

    modality_ = listBox(page, QStringLiteral("P1"));
    completeAsTyped(modality_);
    plan_ = listBox(page, QStringLiteral("PL"), planWords());
    completeAsTyped(plan_);
    planEnd_ = dateBox(page, QStringLiteral("FPLANO"));
    g.place(0, 5, QStringLiteral("MODALIDADE:"), modality_);
    g.place(5, 4, QStringLiteral("PLANO:"), plan_);
    g.place(9, 3, QStringLiteral("FINAL DO PLANO:"), planEnd_);
    g.next();

    auto* frame = new QGroupBox(QStringLiteral("Marque os meses de cobrança"), page);
    auto* monthsGrid = new QGridLayout(frame);
    // Two rows of six: i = 7, Agosto, falls on row 1, column 1. months_ is filled in the same
    // order, so its index is the month's index in BillingMonths.
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kMonthNames[i]), frame);
        box->setObjectName(QStringLiteral("MM%1").arg(i + 1));
        monthsGrid->addWidget(box, i / 6, i % 6);
        months_ << box;
    }
    // The frame has its own title, so it takes both the caption row and the box row of its line.
    g.grid()->addWidget(frame, g.line() * 2, 0, 2, 12);
    g.next();

    class_ = listBox(page, QStringLiteral("P2"));
    completeAsTyped(class_);
    classCount_ = new QLabel(QStringLiteral("0"), page);
    classCount_->setObjectName(QStringLiteral("naa"));
    classCount_->setMinimumWidth(tw(450));
    classCount_->setAlignment(Qt::AlignCenter);
    classCount_->setFrameShape(QFrame::Panel);
    classCount_->setFrameShadow(QFrame::Sunken);
    dueDay_ = textBox(page, QStringLiteral("P3"), 2);
    digitKeysOnly(dueDay_);
    firstDue_ = dateBox(page, QStringLiteral("P4"));
    value_ = amountBox(page, QStringLiteral("P5"));
    g.placeRow(0, 3, QStringLiteral("TURMA:"), class_, classCount_);
    g.place(3, 2, QStringLiteral("DIA VENC."), dueDay_);
    g.place(5, 3, QStringLiteral("VENC. 1º MENS.:"), firstDue_);
    g.place(8, 4, QStringLiteral("VALOR"), value_);
    g.next();

    teacher_ = listBox(page, QStringLiteral("P6"));
    completeAsTyped(teacher_);
    teacherValue_ = amountBox(page, QStringLiteral("P7"));
    launch_ = new QToolButton(page);
    launch_->setObjectName(QStringLiteral("Command4"));
    launch_->setText(QStringLiteral("< Lança"));
    launch_->setFocusPolicy(Qt::StrongFocus);
    launch_->setMinimumWidth(tw(1200));
    g.place(0, 6, QStringLiteral("PROFESSOR:"), teacher_);
    g.place(6, 3, QStringLiteral("VLR. PROFESSOR"), teacherValue_);
    // Placed on the box row, beneath no caption, so that the button stands level with the boxes to
    // its left.
    g.grid()->addWidget(launch_, g.line() * 2 + 1, 10, 1, 2);
    g.next();

    grid_ = new FlexGrid(page);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setHeader(gridCaptions());
    grid_->setMinRowHeight(500);
    // A column keeps its width unless its caption is wider; then it takes the caption's width in
    // the grid's font plus 12 pixels.
    const QFontMetrics metrics(grid_->font());
    for (int c = 0; c < grid_->cols(); ++c)
        grid_->setColumnWidth(c, qMax(grid_->columnWidth(c), metrics.horizontalAdvance(gridCaptions().at(c)) + 12));
    setColumnShows(grid_, 4, Widest::Amount);
    g.grid()->addWidget(grid_, g.line() * 2, 0, 1, 12);
    g.grid()->setRowStretch(g.line() * 2, 1);

    return page;
}

void MemberWindow::setFocusOrder()
{
    // Finds the box of a field that has no member variable of its own. It gives null for a field
    // not in texts_, so the pages must have filled the pairs first.
    const auto boxOf = [this](QString Member::*field) -> QWidget* {
        for (const auto& [text, box] : texts_)
            if (text == field) return box;
        return nullptr;
    };
    // The boxes in the order the form is filled in, the first page and then the second.
    QList<QWidget*> order{name_, birth_, age_, boxOf(&Member::sex), status_, boxOf(&Member::civilStatus), cpf_, rg_,
                          code_, enrolled_, cancelled_, boxOf(&Member::street), boxOf(&Member::district),
                          boxOf(&Member::city), boxOf(&Member::state), boxOf(&Member::postalCode), phone_,
                          boxOf(&Member::secondPhone), boxOf(&Member::emergencyContact), heard_, password_,
                          boxOf(&Member::father), boxOf(&Member::mother), boxOf(&Member::guardian),
                          boxOf(&Member::email), boxOf(&Member::accessMessage), card_};
    order << modality_ << plan_ << planEnd_;
    for (QCheckBox* m : months_) order << m;
    order << class_ << dueDay_ << firstDue_ << value_ << teacher_ << teacherValue_ << launch_ << grid_;
    for (QToolButton* b : commands_) order << b;
    order << tabs_->tabBar();
    // These buttons belong to the pages and are known here only by object name; renaming one there
    // takes it out of this order.
    for (const char* b : {"cmdStart", "cmdStop", "Command16", "Command18"}) order << findChild<QWidget*>(QString::fromLatin1(b));
    // Each call links one widget to the one before it, so the chain is A to B, then B to C, and
    // has to be made from front to back.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The look-ups and the list editor beside the boxes are clicked: Enter
    // and Tab go from box to box, and a list changes only when asked.
    for (const char* b : {"Command9", "Command10", "Command3", "Command6"})
        findChild<QWidget*>(QString::fromLatin1(b))->setFocusPolicy(Qt::ClickFocus);
    // Enter on a month box moves on, never ticks it behind the plan's back.
    for (QCheckBox* m : months_) m->setProperty("kvPlainField", true);
}

void MemberWindow::connectEntryLine()
{
    onFocusGained(code_, [] { setNormalPointer(); });
    onFocusLost(planEnd_, [this] { planEnd_->setTodayIfNoDate(services_.today()); });
    onFocusLost(firstDue_, [this] { firstDue_->setTodayIfNoDate(services_.today()); });
    onFocusLost(modality_, [this] { modalityLeft(); });
    onFocusLost(class_, [this] { classLeft(); });
    // A plan is chosen once: picked from the list, or typed and the box
    // left. The type-ahead and the arrow keys only show the months of the
    // plan they reach.
    onFocusLost(plan_, [this] {
        // The months are shown whatever the text is, but the plan end moves only if the plan was
        // typed or browsed to and is in the list, letter case aside. The mark is then cleared, so
        // leaving the box a second time does not move the plan end again.
        showMonths(billingMonthsOf(plan_->currentText()));
        if (planTyped_ && plan_->findText(plan_->currentText(), Qt::MatchFixedString) >= 0) planChosen();
        planTyped_ = false;
    });
    // The signal comes only from the person's own choice, but also for arrow keys and the wheel.
    // browsingPlans_, kept by eventFilter, tells those apart from a pick in the open list, which
    // counts at once.
    connect(plan_, &QComboBox::activated, this, [this] {
        if (!browsingPlans_) {
            planTyped_ = false;
            planChosen();
            return;
        }
        // Browsing leaves the choice pending; it is made when the box loses the focus.
        planTyped_ = true;
        showMonths(billingMonthsOf(plan_->currentText()));
    });
    // textEdited is not emitted when the program sets the text, so showing a member or taking an
    // enrolment back does not count as typing a plan.
    connect(plan_->lineEdit(), &QLineEdit::textEdited, this, [this] { planTyped_ = true; });
    // Kept because eventFilter compares the watched object with it to notice the list opening.
    planList_ = plan_->view();
    plan_->installEventFilter(this);
    planList_->installEventFilter(this);
    onFocusLost(dueDay_, [this] { dueDayLeft(); });
    onFocusLost(value_, [this] {
        // A value read as none stays empty, marked, until one is typed.
        if (value_->value().isEmpty() && !isMarkedMissing(value_)) value_->setValue(QStringLiteral("0,00"));
    });
    // textChanged also fires when the program fills the box, so a value set by launch or takeBack
    // removes an earlier mark as well.
    connect(value_, &QLineEdit::textChanged, this, [this] {
        if (!value_->value().isEmpty()) unmarkMissing(value_);
    });
    connect(launch_, &QToolButton::clicked, this, &MemberWindow::launch);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &MemberWindow::takeBack);
    takeRowsByEnter(grid_);
}

void MemberWindow::connectRecordFields()
{
    // lookUpCode formats the code again, so the look-up uses the formatted code whichever of the
    // two handlers runs first.
    onFocusLost(code_, [this] { code_->setText(registers::formatCode(code_->text(), 4)); });
    lookUpOnLeaving(code_, [this] { lookUpCode(); });
    lookUpOnLeaving(name_, [this] { lookUpName(); });
    onFocusLost(birth_, [this] { birthLeft(); });
    onFocusLost(enrolled_, [this] {
        enrolled_->setValue(memberDateWhenLeft(MemberDate::Enrolment, enrolled_->value(), services_.today()));
    });
    onFocusLost(cancelled_, [this] {
        cancelled_->setValue(memberDateWhenLeft(MemberDate::Cancellation, cancelled_->value(), services_.today()));
    });
    // The CPF box selects as many characters as digits were typed (it keeps
    // out of the select-on-entry rule: widgets/BoxRules.h).
    onFocusGained(cpf_, [this] {
        // The zero timer lets the focus event finish first, since its own handling of the cursor
        // could undo the selection. By then the focus may have moved on, hence the test. With
        // three digits typed, three characters are selected.
        QTimer::singleShot(0, cpf_, [box = cpf_] {
            if (box->hasFocus()) box->setSelection(0, int(box->value().size()));
        });
    });
    connect(findChild<QToolButton*>(QStringLiteral("Command9")), &QToolButton::clicked, this, [this] {
        if (!cpf_->value().isEmpty()) showMember(LookUp::Cpf, cpf_->value());
    });
    connect(findChild<QToolButton*>(QStringLiteral("Command10")), &QToolButton::clicked, this, [this] {
        const QString phone = phone_->text();
        if (!phone.isEmpty()) showMember(LookUp::Phone, phone);
    });
    makeListEntryButton(findChild<QToolButton*>(QStringLiteral("Command3")), heard_, services_, PickList::howTheyHeard());
    connect(findChild<QToolButton*>(QStringLiteral("Command6")), &QToolButton::clicked, this,
            &MemberWindow::findByPassword);
    // Enter on the last field of a page brings the next page forward.
    const std::pair<QLineEdit*, int> lastFields[] = {{rg_, 1}, {card_, 2}};
    for (const auto& [box, next] : lastFields) {
        // Enter must not act as Tab on these two, or the focus would go to the next box instead of
        // the page changing. tabChosen then places the focus: the RG leads to the enrolment date,
        // the card validity to the modality.
        enterActsAsTab(box, false);
        // The page number is copied into the handler, because the loop variable is gone by the
        // time Enter is pressed.
        connect(box, &QLineEdit::returnPressed, this, [this, next = next] { tabs_->setCurrentIndex(next); });
    }
    // The plan's months are proposed: Enter goes from the plan end on to the
    // class, and the months are ticked with the mouse or Tab and Space.
    planEnd_->installEventFilter(this);
    for (QCheckBox* m : months_) enterActsAsTab(m);
}

// ---------------------------------------------------------------- the plan's keys

bool MemberWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter skips the twelve month boxes. Returning true ends the key press here, so it is not
    // handled a second time as an ordinary Enter; Ctrl+Enter passes through.
    if (watched == planEnd_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier)) {
            class_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Seen before the type-ahead: keys and the wheel on the plan box move
    // through the plans; the list, once open, is where one is picked.
    if (watched == plan_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel))
        browsingPlans_ = true;
    else if ((watched == plan_ && event->type() == QEvent::FocusIn) || (watched == planList_ && event->type() == QEvent::Show))
        browsingPlans_ = false;
    // The events of the plan box are only noted above, not swallowed, so the box still reacts to
    // the key or the wheel.
    return QWidget::eventFilter(watched, event);
}

void MemberWindow::closeEvent(QCloseEvent* event)
{
    // Stopped here because the window is destroyed once it has closed.
    photos_->stopCamera();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- look-ups

void MemberWindow::lookUpCode()
{
    code_->setText(registers::formatCode(code_->text(), 4));
    showMember(LookUp::Code, code_->text());
}

void MemberWindow::showChosen(const QString& code)
{
    showMember(LookUp::Code, code);
    // Choosing the page that is already in front emits no signal and moves no focus, so the name
    // box is given the focus explicitly.
    tabs_->setCurrentIndex(0);
    name_->setFocus();
}

void MemberWindow::lookUpName()
{
    if (name_->currentText().isEmpty()) return;
    // The cleaned name goes back into the box, so that the name looked up is also the one a later
    // save stores.
    const QString name = withoutApostrophes(name_->currentText());
    if (name != name_->currentText()) name_->setEditText(name);
    showMember(LookUp::Name, name);
}

void MemberWindow::showMember(LookUp way, const QString& value)
{
    const MemberKey key = way == LookUp::Code   ? MemberKey::Code
                          : way == LookUp::Name ? MemberKey::Name
                          : way == LookUp::Cpf  ? MemberKey::Cpf
                                                : MemberKey::Phone;
    // Of the members a name, CPF or phone belongs to, the one on screen
    // stays, with what was typed into it; else the person chooses one.
    QString code = value;
    if (key != MemberKey::Code) {
        // Only a code that still matches the loaded member counts as being on screen. With another
        // code typed over it, no member is preferred among the namesakes.
        const QString shown = showsLoaded() ? code_->text() : QString();
        Namesakes found;
        if (!runShowingDataErrors(*services_.prompt, [&] { found = store_.namesakes(key, value, shown); })) return;
        const QString several = key == MemberKey::Name ? withTheName(value, QStringLiteral("alunos"))
                                : key == MemberKey::Cpf ? QStringLiteral("alunos com o CPF \"%1\"").arg(value)
                                                        : QStringLiteral("alunos com o telefone \"%1\"").arg(value);
        const auto chosen = namesakeToShow(*services_.prompt, found, shown, several);
        // Kept or not chosen: the screen stays as it is.
        if (found.found() && !chosen) return;
        // When nobody was found the code becomes empty, and load answers nothing for an empty
        // value. The method still goes on, since the enrolments and the photo have to be settled
        // for what is on screen.
        code = chosen.value_or(QString());
    }
    photos_->forgetChosenFile();
    if (way == LookUp::Cpf || way == LookUp::Phone) photos_->clearPhoto();
    // A look-up by code or name also fills the modality, plan, plan end and months; one by CPF or
    // phone leaves that part of the entry line as it is.
    const bool wholeLine = way == LookUp::Code || way == LookUp::Name;
    std::optional<LoadedMember> loaded;
    // Loaded by code whatever the look-up was, so that the namesake chosen is shown and not simply
    // the first row with that name.
    if (!runShowingDataErrors(*services_.prompt, [&] { loaded = store_.load(MemberKey::Code, code); })) return;
    // loaded_ changes together with the boxes, so the save compares the file with the rows behind
    // what is shown. A name, CPF or phone that nobody holds leaves loaded_ alone, since the loaded
    // member may just be getting a new name.
    if (loaded) {
        loaded_ = loaded->row;
        showMember(loaded->record, wholeLine);
    } else if (way == LookUp::Code) {
        // A typed code that no member holds is a new member's code.
        loaded_ = {};
    }
    // Uses the box and not the value looked up: if a member was found, showMember has just written
    // the stored code there.
    showEnrolmentsOf(code_->text(), loaded.has_value());
    photos_->showNamed(way == LookUp::Name);
}

void MemberWindow::showEnrolmentsOf(const QString& code, bool memberFound)
{
    // The lines of the member on screen (a new one's, or the loaded one's
    // being renamed) are all there is of them: no look-up that found nobody
    // replaces them with what is stored.
    if (!memberFound && showsLoaded()) return;
    // Unread values are kept rather than refused, so that an enrolment with a blank value still
    // appears and can be mended here.
    QList<StoredEnrolment> enrolments;
    // Enrolments that could not be read never show another member's rows,
    // and a save would replace the stored ones with what the window holds.
    const bool unread =
        !runShowingDataErrors(*services_.prompt, [&] { enrolments = store_.enrolments(code, UnreadValue::Kept); });
    // A code no member holds and no line is stored under leaves the lines typed for it.
    if (!memberFound && !unread && enrolments.isEmpty()) return;
    // With this set, a save of the loaded member stops and asks for the member to be opened again;
    // the list shown is empty because the read failed.
    enrolmentsUnread_ = unread;
    // Copying into plain Enrolments drops the member's code, name, status and save date. The store
    // stamps these anew at each save.
    enrolments_ = QList<Enrolment>(enrolments.cbegin(), enrolments.cend());
    showEnrolments();
}

void MemberWindow::findByPassword()
{
    const QString password = password_->text();
    if (password.isEmpty()) return;
    std::optional<Member> found;
    // Only the name is put in the box; nothing is loaded here, so loaded_ and the other boxes
    // still belong to the member shown before.
    if (runShowingDataErrors(*services_.prompt, [&] { found = store_.find(MemberKey::Password, password); }) && found)
        name_->setEditText(found->name);
}

void MemberWindow::birthLeft()
{
    birth_->setValue(memberDateWhenLeft(MemberDate::Birth, birth_->value(), services_.today()));
    // Without a birth date there is nothing to work out, and an age typed by hand stays.
    if (birth_->value().isEmpty()) return;
    age_->setText(ageText(dates::parse(textOf(birth_)).value_or(QDate()), services_.today(), age_->text()));
}

// ---------------------------------------------------------------- fields

void MemberWindow::showMember(const Member& m, bool wholeLine)
{
    // These boxes also serve the enrolment entry line, so they are filled only when the look-up
    // asks for it.
    if (wholeLine) {
        modality_->setEditText(m.modality);
        plan_->setEditText(m.plan);
        planEnd_->setValue(dates::show(m.planEnd));
        showMonths(m.months);
    }
    for (const auto& [text, box] : texts_) setTextOf(box, m.*text);
    birth_->setValue(dates::show(m.birthDate));
    enrolled_->setValue(dates::show(m.enrolledOn));
    cancelled_->setValue(dates::show(m.cancelledOn));
    status_->setEditText(m.statusWord());
    // The age is worked out for today instead of trusting the stored text. It has to come last: it
    // reads the birth box, and passes on the age the loop above has just filled in.
    age_->setText(ageText(dates::parse(textOf(birth_)).value_or(QDate()), services_.today(), age_->text()));
}

void MemberWindow::showEnrolments()
{
    // The grid is rebuilt from the list, so data row i always shows enrolments_[i];
    // stripeEnrolments and takeBack rely on that. The cells of a row are joined by tabs.
    grid_->clearRows();
    for (const Enrolment& e : enrolments_) grid_->addItem(gridCells(e).join(QLatin1Char('\t')));
    stripeEnrolments();
}

void MemberWindow::stripeEnrolments()
{
    // The marks are painted after the stripes, so that the row colours do not cover the cells
    // whose value is unread.
    stripeRows(grid_);
    for (int i = 0; i < enrolments_.size(); ++i)
        if (enrolments_[i].unreadValue) grid_->setCellBackColor(grid_->fixedRows() + i, kValueCell, missingColour());
}

FlexGrid* MemberWindow::historyGrid() const
{
    return history_->grid();
}

BoundGrid* MemberWindow::attendanceGrid() const
{
    return attendance_->grid();
}

void MemberWindow::showStatus(const QString& word)
{
    // Changes only the box. Nothing is stored, and loaded_ still holds the rows as they were read.
    status_->setEditText(word);
}

void MemberWindow::showCardValidity(const QString& validity)
{
    card_->setText(validity);
}

bool MemberWindow::loading(const std::function<void()>& work)
{
    return loadShowingDataErrors(this, *services_.prompt, work);
}

void MemberWindow::showToday(MaskEdBox* box)
{
    box->setValue(dates::show(services_.today()));
}

void MemberWindow::showTotals()
{
    // Each count opens the member file and may throw, so callers run this under one of the
    // error-showing helpers.
    total_->setText(QString::number(store_.count()));
    totalActive_->setText(QString::number(store_.activeCount()));
}

void MemberWindow::refillNames()
{
    // Read before either list is touched, so an error leaves both lists as they were.
    const QStringList names = memberNamesFrom(services_.data, QString(), kNamesListed);
    for (QComboBox* box : {name_, attendance_->nameBox()}) {
        const QString typed = box->currentText();
        box->clear();
        box->addItems(names);
        box->setEditText(typed);
    }
}

void MemberWindow::tabChosen(int index)
{
    // The focus goes to the first box worth filling on each page. The attendance page reads its
    // data only at this moment; the history page, index 3, needs nothing here.
    if (index == 0) name_->setFocus();
    else if (index == 1) enrolled_->setFocus();
    else if (index == 2) modality_->setFocus();
    else if (index == 4) attendance_->shown();
}

Member MemberWindow::memberShown() const
{
    Member m;
    // The text boxes are copied as they stand, while a date box without a real day gives a null
    // date. The modality, plan and months come from the entry line, even if it was never launched
    // as an enrolment.
    for (const auto& [text, box] : texts_) m.*text = textOf(box);
    m.birthDate = dateShown(birth_);
    m.enrolledOn = dateShown(enrolled_);
    m.cancelledOn = dateShown(cancelled_);
    m.setStatusWord(status_->currentText());
    m.modality = modality_->currentText();
    m.plan = plan_->currentText();
    m.planEnd = dateShown(planEnd_);
    for (int i = 0; i < 12; ++i) m.months[i] = months_[i]->isChecked();
    return m;
}

EntryLine MemberWindow::entryLine() const
{
    EntryLine line;
    line.modality = modality_->currentText();
    line.classCode = class_->currentText();
    line.dueDay = dueDay_->text();
    line.firstDue = dateShown(firstDue_);
    line.value = value_->value();
    // An empty value alone does not tell that a stored one was unreadable; the mark on the box
    // carries that into the launch.
    line.valueUnread = isMarkedMissing(value_);
    line.teacher = teacher_->currentText();
    line.teacherValue = teacherValue_->value();
    line.plan = plan_->currentText();
    for (int i = 0; i < 12; ++i) line.months[i] = months_[i]->isChecked();
    return line;
}

// ---------------------------------------------------------------- clear, new, save, delete, F1

void MemberWindow::clearForm()
{
    // The totals are read on their own, so a failure here is shown and the form is cleared all the
    // same.
    runShowingDataErrors(*services_.prompt, [this] { showTotals(); });
    showToday(planEnd_);
    showMonths({});
    value_->setValue(QStringLiteral("0,00"));
    enrolments_.clear();
    showEnrolments();
    teacherValue_->setValue(QStringLiteral("0,00"));
    history_->clear();
    plan_->setEditText(QString());
    for (const auto& [text, box] : texts_) setTextOf(box, QString());
    for (QComboBox* box : {name_, attendance_->nameBox()}) {
        box->clear();
        box->setEditText(QString());
    }
    birth_->setValue(QString());
    showToday(enrolled_);
    cancelled_->setValue(QString());
    status_->setEditText(memberStatusWord(MemberStatus::Active));
    // Without loaded rows showsLoaded() is false, so the next save adds a member instead of
    // rewriting the last one.
    loaded_ = {};
    enrolmentsUnread_ = false;
    // If this read fails the code box stays empty; a save then takes the next code by itself.
    runShowingDataErrors(*services_.prompt, [this] {
        code_->setText(store_.nextCode());
        refillNames();
    });
    code_->setFocus();
}

void MemberWindow::startNew()
{
    // Dropped before the form is cleared, so no photo state of the previous member goes over to
    // the new one.
    photos_->reset();
    clearForm();
    // The new member starts on the first page, where the name is typed.
    tabs_->setCurrentIndex(0);
    name_->setFocus();
}

// Goes in order: settle an empty plan end, stop for anything to mend, write, then read the member
// back. Each early return leaves the form open with what was typed.
void MemberWindow::save()
{
    // A code typed over a loaded member's makes a new member.
    const MemberRows created;
    // With "0042" loaded and "0050" typed over it, the default rows are passed on and the store
    // adds a new member; "0042" stays as it is.
    const MemberRows& loaded = showsLoaded() ? loaded_ : created;
    if (planEnd_->value().isEmpty()) {
        // A failed read leaves today's day, as a new member's.
        std::optional<QDate> day = services_.today();
        runShowingDataErrors(*services_.prompt, [&] { day = saveChecks_.emptyPlanEnd(loaded); });
        // No day means that the file holds a plan end that cannot be read. The box stays empty,
        // and the store then keeps the stored text.
        if (day) planEnd_->setValue(dates::show(*day));
    }
    // Unread enrolments matter only for the loaded member, whose stored lines the save would
    // replace. Under another code those lines are not touched.
    if (const std::optional<SaveStop> stop = saveChecks_.stop(memberShown(), enrolments_, enrolmentsUnread_ && showsLoaded())) {
        if (stop->mend == SaveStop::Mend::Name) {
            services_.prompt->message(stop->message);
            name_->setFocus();
            return;
        }
        services_.prompt->message(stop->message, Prompt::defaultCaption(), PromptIcon::Warning);
        // Brings the enrolments forward, where the marked line can be double-clicked.
        if (stop->mend == SaveStop::Mend::EnrolmentValue) tabs_->setCurrentIndex(2);
        return;
    }
    SavedRecord saved;
    // The form is read again here, after the plan end was settled. On an error the person has been
    // told and loaded_ is unchanged, so the save can be tried again.
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.save(memberShown(), loaded, enrolments_, services_.today()); })) return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        // Shows the member as now stored, which replaces what was typed. If the member was deleted
        // instead, the form keeps its contents.
        if (saved.outcome == SaveOutcome::ChangedElsewhere) showMember(LookUp::Code, code_->text());
        return;
    }
    // The code may differ from the one shown if another desk took that one first. The box must
    // hold the stored code for showsLoaded() to be true after the read below.
    code_->setText(saved.code);
    // A next save starts from the member as stored.
    std::optional<LoadedMember> stored;
    if (runShowingDataErrors(*services_.prompt, [&] { stored = store_.load(MemberKey::Code, saved.code); }))
        loaded_ = stored ? stored->row : MemberRows();
    services_.prompt->message(savedWords(QStringLiteral("Operação confirmada."), saved, QStringLiteral("o aluno foi gravado")));
}

bool MemberWindow::showsLoaded() const
{
    // The comparison is by text, so "42" does not match a loaded "0042" until the box is left and
    // the code is formatted.
    return loaded_.isLoaded() && loaded_.key().toString() == code_->text();
}

void MemberWindow::remove()
{
    // Asks nothing more if the code on screen was typed but not looked up, since the member shown
    // would not be the one the code names.
    if (loaded_.member.found() && toldCodeNotLookedUp(*services_.prompt, code_->text(), loaded_.key().toString())) return;
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este registro?"))) return;
    // A code typed over the loaded member's names no member the window loaded.
    const MemberRows none;
    SaveOutcome outcome = SaveOutcome::Saved;
    // With the default rows the store deletes nothing and answers that the member is gone.
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = store_.remove(showsLoaded() ? loaded_ : none); })) return;
    // Only a changed member is shown again, so that the person can decide anew. In the other
    // cases, deleted now or already gone, the form is cleared for a new member.
    if (!removedOrTold(*services_.prompt, outcome) && outcome == SaveOutcome::ChangedElsewhere) {
        showMember(LookUp::Code, loaded_.key().toString());
        return;
    }
    startNew();
}

void MemberWindow::refreshStatusesAndClose()
{
    bool done = false;
    {
        // The inner block ends the busy state before the window closes. After an error the window
        // stays open.
        BusyWork busy(this);
        done = runShowingDataErrors(*services_.prompt, [this] { store_.refreshEnrolmentStatuses(); });
    }
    if (done) close();
}

// ---------------------------------------------------------------- the entry line of the enrolments

void MemberWindow::showMonths(const BillingMonths& months)
{
    // Sets and clears alike, so ticks left from an earlier plan do not remain.
    for (int i = 0; i < 12; ++i) months_[i]->setChecked(months[i]);
}

void MemberWindow::planChosen()
{
    // The months are replaced and the plan end is moved from the day shown, with a null date when
    // there is none. Since each call moves it again, callers make sure one choice calls this once.
    showMonths(billingMonthsOf(plan_->currentText()));
    const QDate planEnd = dates::parse(formatTypedDate(planEnd_->value())).value_or(QDate());
    planEnd_->setValue(dates::show(movedPlanEnd(planEnd, services_.today())));
}

void MemberWindow::modalityLeft()
{
    if (modality_->currentText().isEmpty()) return;
    // The text typed stays even when it is not among the classes of the modality, or when the read
    // fails and the list is left empty.
    const QString typed = class_->currentText();
    class_->clear();
    runShowingDataErrors(*services_.prompt, [this] { class_->addItems(classes_.classesOf(modality_->currentText())); });
    class_->setEditText(typed);
}

void MemberWindow::classLeft()
{
    // Reset first, so a failed read or an empty class does not leave the previous class's count
    // standing.
    classCount_->setText(QStringLiteral("0"));
    const QString code = class_->currentText();
    if (code.isEmpty()) return;
    int count = 0;
    std::optional<ClassInfo> info;
    bool read = false;
    {
        // The busy state covers only the reads and is over before the message below waits for the
        // person.
        BusyWork busy(this);
        read = runShowingDataErrors(*services_.prompt, [&] {
            count = store_.classEnrolmentCount(code);
            info = classes_.find(code);
        });
    }
    if (!read) return;
    classCount_->setText(QString::number(count));
    // A code with no class behind it still shows its count of enrolments, but leaves the teacher
    // box alone.
    if (!info) return;
    teacher_->setEditText(info->teacher);
    services_.prompt->message(classMessage(*info, count));
}

void MemberWindow::dueDayLeft()
{
    // No text back means that the day was refused; the person is told and the box is emptied, so
    // no day above 31 stays in it.
    const std::optional<QString> day = dueDayWhenLeft(dueDay_->text());
    if (day) {
        dueDay_->setText(*day);
        return;
    }
    services_.prompt->message(QStringLiteral("Dia limite 31."));
    dueDay_->clear();
}

void MemberWindow::launch()
{
    // The checks and the conversion happen in EntryLine. A message can come with or without a
    // stop, so it is shown before the stop is looked at.
    const EntryLine::Launch launched = entryLine().launch();
    if (!launched.message.isEmpty()) services_.prompt->message(launched.message);
    using Stop = EntryLine::Launch::Stop;
    if (launched.stop == Stop::NoPlan) plan_->setFocus();
    else if (launched.stop == Stop::ValueTooLarge) value_->setFocus();
    else if (launched.stop == Stop::TeacherValueTooLarge) teacherValue_->setFocus();
    // Put back even when the launch stops, so the box shows the day as it was understood.
    if (launched.dueDay) dueDay_->setText(*launched.dueDay);
    if (launched.stop != Stop::None) return;
    // Added to the list and to the grid together, both at the end, which keeps the rows and the
    // list in step.
    enrolments_ << launched.enrolment;
    grid_->addItem(gridCells(launched.enrolment).join(QLatin1Char('\t')));

    // Only the class, day, first due date, teacher and amounts are cleared. The modality, plan,
    // plan end and months stay, ready for another enrolment, and the save also stores them with
    // the member.
    class_->setEditText(QString());
    dueDay_->clear();
    firstDue_->setValue(QString());
    teacher_->setEditText(QString());
    value_->setValue(QStringLiteral("0,00"));
    teacherValue_->setValue(QStringLiteral("0,00"));
    modality_->setFocus();
    stripeEnrolments();
    classCount_->setText(QStringLiteral("0"));
}

void MemberWindow::takeBack(int row)
{
    // Grid rows count the header: with one fixed row, row 3 is enrolments_[2]. A double click on
    // the header gives a negative index and is ignored.
    const int index = row - grid_->fixedRows();
    if (index < 0 || index >= enrolments_.size()) return;
    // The enrolment leaves the list here and lives only on the entry line. A save made before it
    // is launched again stores the member without it.
    const EntryLine line = EntryLine::of(enrolments_.takeAt(index));
    modality_->setEditText(line.modality);
    class_->setEditText(line.classCode);
    dueDay_->setText(line.dueDay);
    firstDue_->setValue(dates::show(line.firstDue));
    value_->setValue(line.value);
    teacher_->setEditText(line.teacher);
    teacherValue_->setValue(line.teacherValue);
    plan_->setEditText(line.plan);
    showMonths(line.months);
    if (grid_->dataRows() == 1)
        grid_->clearRows();
    else
        grid_->removeItem(row);
    // Marked after the value was set, because filling the box with an amount removes the mark. The
    // mark keeps the empty box from turning into "0,00" when it is left.
    if (line.valueUnread) {
        markMissing(value_, QStringLiteral("O valor desta matrícula está em branco: digite o valor da mensalidade."));
        value_->setFocus();
    }
}

}  // namespace kv::members
