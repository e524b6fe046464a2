#include "payables/PayablesWindow.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/ListaA1Box.h"
#include "widgets/MaskEdBox.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kv::payables {

namespace {

const QString kSupplierFile = QStringLiteral("FORNEx.MDB");

QRect at(int left, int top, int width, int height, int offset)
{
    return QRect(tw(left), tw(top) + offset, tw(width), tw(height));
}

QString withCrLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

PayablesWindow::PayablesWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), ledger_(services.data)
{
    setObjectName(QStringLiteral("Pagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, vbColor(0x00E0E0E0));
    setPalette(p);
    setAutoFillBackground(true);

    menuBar_ = new QMenuBar(this);
    for (const char* caption : {"Grava ", "Novo   ", "Relança ", "Exclui   ", "Pesquisa", "Volta"})
        menuBar_->addAction(QString::fromUtf8(caption));
    const int top = menuBar_->sizeHint().height();
    setFixedSize(tw(10710), tw(5595 - 400) + top);
    menuBar_->setGeometry(0, 0, width(), top);
    buildControls(top);
    prepareWindow(this);

    runShowingDataErrors(*services_.prompt, [this] { fillLists(); });
    limpa();
}

void PayablesWindow::buildControls(int top)
{
    using shell::ButtonPicture;
    struct Command {
        const char* button;
        const char* menu;
        ButtonPicture picture;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Command1", "mnuGrava", ButtonPicture::Save, [this] { save(); }},
        {"Command2", "mnuNovo", ButtonPicture::New, [this] { limpa(); }},
        {"Command3", "mnuRelanca", ButtonPicture::Repeat, [this] { repeatNewestBill(); }},
        {"Command4", "mnuExclui", ButtonPicture::Delete, [this] { remove(); }},
        {"Command5", "mnuPesquisa", ButtonPicture::Search,
         [this] { services_.windows->open(QStringLiteral("pagbus"), OpenMode::Modal); }},
        {"Command6", "mnuVolta", ButtonPicture::Back, [this] { close(); }},
    };
    for (int i = 0; i < 6; ++i) {
        const Command& c = commands[i];
        QAction* entry = menuBar_->actions().at(i);
        entry->setObjectName(QString::fromLatin1(c.menu));
        connect(entry, &QAction::triggered, this, c.run);
        auto* b = shell::pictureButton(this, QString::fromLatin1(c.button), c.picture, QString(), at(i * 720, 0, 735, 615, top));
        // A click takes the focus first, so the field left does its work before the action.
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, c.run);
    }
    const QStringList names{QStringLiteral("Command7"), QStringLiteral("Command8"), QStringLiteral("Command9"),
                            QStringLiteral("Command10")};
    const auto steps = shell::browsingButtons(this, names, tw(330), [this](int place) { browse(Browse(place)); });
    for (int i = 0; i < 4; ++i) {
        steps[i]->setGeometry(at(9240 + i * 360, 120, 330, 375, top));
        // Browsing leaves the focus where it is.
        steps[i]->setFocusPolicy(Qt::NoFocus);
    }

    constexpr int kBandLeft = 120, kBandWidth = 10470;
    const int bands[][2] = {{720, 840}, {1680, 840}, {2640, 840}, {3600, 1440}};
    for (const auto& band : bands) {
        auto* frame = new QGroupBox(this);
        frame->setGeometry(at(kBandLeft, band[0], kBandWidth, band[1], top));
        frame->lower();
    }
    QFont small = font();
    small.setPointSizeF(6.75);
    const auto place = [&](const QString& column, QWidget* w, const char* caption, int left, int fieldTop, int width,
                           int height = 315) {
        w->setObjectName(column);
        w->setGeometry(at(left, fieldTop, width, height, top));
        // A caption may run past its box, not past the band's frame.
        const int captionWidth = std::min(std::max(width, 1900), kBandLeft + kBandWidth - left);
        auto* l = shell::label(this, QString::fromUtf8(caption), at(left, fieldTop - 220, captionWidth, 210, top));
        l->setFont(small);
        fields_.insert(column, w);
        captions_.add(column, QString::fromUtf8(caption));
    };
    c1_ = dateBox(this, QStringLiteral("C1"));
    place(QStringLiteral("C1"), c1_, "DATA EMISSÃO:", 240, 1080, 1215);
    c2_ = dateBox(this, QStringLiteral("C2"));
    place(QStringLiteral("C2"), c2_, "DATA VENCIMENTO:", 2280, 1080, 1215);
    c3_ = new QLineEdit(this);
    place(QStringLiteral("C3"), c3_, "Nº DOCUMENTO:", 4320, 1080, 2175);
    c4_ = new QComboBox(this);
    c4_->setEditable(true);
    place(QStringLiteral("C4"), c4_, "TIPO:", 7080, 1080, 1800);
    auto* c5 = amountBox(this, QStringLiteral("C5"), {.rightAligned = false, .startsAtZero = true, .zeroWhenLeftEmpty = true});
    // Wide enough for the largest amount inside the band's frame.
    place(QStringLiteral("C5"), c5, "VALOR:", 9000, 1080, 1455);
    c6_ = new QComboBox(this);
    c6_->setEditable(true);
    place(QStringLiteral("C6"), c6_, "FORNECEDOR:", 240, 2040, 5895);
    c8_ = new QComboBox(this);
    c8_->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    place(QStringLiteral("C8"), c8_, "DOC.ENTREGUE:", 6960, 2040, 1215);
    c9_ = new QComboBox(this);
    c9_->setEditable(true);
    place(QStringLiteral("C9"), c9_, "DESCRITIVO DA CONTA:", 240, 3000, 5895);
    c10_ = new QComboBox(this);
    c10_->setEditable(true);
    place(QStringLiteral("C10"), c10_, "CENTRO DE CUSTOS:", 6960, 3000, 3015);
    auto* centres = shell::pictureButton(this, QStringLiteral("Command11"), ButtonPicture::New,
                                         QStringLiteral("Centros de custos"), at(10080, 3000, 375, 315, top));
    centres->setFocusPolicy(Qt::NoFocus);
    connect(centres, &QToolButton::clicked, this, &PayablesWindow::editCostCentres);
    auto* c15 = new QPlainTextEdit(this);
    place(QStringLiteral("C15"), c15, "OBSERVAÇÕES:", 240, 3960, 10215, 915);

    // The rest of a loaded bill, carried through to the next save.
    const auto hidden = [&](const QString& column, QWidget* w) {
        w->setObjectName(column);
        w->hide();
        w->setFocusPolicy(Qt::NoFocus);
        fields_.insert(column, w);
    };
    cd_ = new QLineEdit(this);
    cd_->setEnabled(false);
    hidden(QStringLiteral("CD"), cd_);
    hidden(QStringLiteral("C11"), dateBox(this, QStringLiteral("C11")));
    for (const char* c : {"C12", "C13", "C14"}) hidden(QString::fromLatin1(c), amountBox(this, QString::fromLatin1(c), {.typed = false, .rightAligned = false, .startsAtZero = true}));
    for (const char* c : {"C20", "C21", "C7", "C22"}) hidden(QString::fromLatin1(c), new QLineEdit(this));

    QWidget* order[] = {c1_, c2_, c3_, c4_, c5, c6_, c8_, c9_, c10_, c15};
    for (int i = 0; i + 1 < 10; ++i) setTabOrder(order[i], order[i + 1]);

    CompletaCombo(c6_);
    CompletaCombo(c10_);
    onFocusLost(c1_, [this] { dateRule(c1_); });
    onFocusLost(c2_, [this] { dateRule(c2_); });
    onFocusLost(c3_, [this] { documentLeft(); });
}

void PayablesWindow::fillLists()
{
    c6_->clear();
    // Two suppliers of one name are two entries: each is a row of the register.
    c6_->addItems(registers::valuesOfEveryRow(services_.data, kSupplierFile, QStringLiteral("CLI"), QStringLiteral("A2")));
    c6_->setEditText(QString());
    fillFromList(c10_, services_.data, ListaA1::CentrosCusto());
    fillFromList(c4_, services_.data, ListaA1::FormasPagamento());
}

QString PayablesWindow::text(const QString& column) const
{
    QWidget* w = fields_.value(column);
    if (auto* mask = qobject_cast<MaskEdBox*>(w)) {
        if (mask->editMask().isEmpty()) return mask->value();
        if (const auto d = dates::parse(mask->value())) return dates::show(*d);
        return mask->value();
    }
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) return withCrLf(notes->toPlainText());
    return {};
}

void PayablesWindow::setText(const QString& column, const QString& value)
{
    QWidget* w = fields_.value(column);
    if (auto* mask = qobject_cast<MaskEdBox*>(w)) {
        mask->setValue(value);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (box->isEditable())
            box->setEditText(value);
        else if (const int i = box->findText(value, Qt::MatchExactly); i >= 0)
            box->setCurrentIndex(i);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(value);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) {
        notes->setPlainText(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void PayablesWindow::limpa()
{
    const QString today = dates::show(services_.today());
    for (const char* c : {"C20", "C21", "C22", "C3", "C4", "C6", "C7", "C9", "C10", "C11", "C15", "CD"})
        setText(QString::fromLatin1(c), QString());
    for (const char* c : {"C5", "C12", "C13", "C14"}) setText(QString::fromLatin1(c), QStringLiteral("0,00"));
    setText(QStringLiteral("C1"), today);
    setText(QStringLiteral("C2"), today);
    setText(QStringLiteral("C8"), QStringLiteral("SIM"));
    loaded_ = {};
    c1_->setFocus();
}

void PayablesWindow::fill(const Record& bill)
{
    for (const QString& c : ContasPagar::columns())
        if (c != QLatin1String("CODIGO")) setText(c, bill.value(c));
}

void PayablesWindow::loadBillOfCode()
{
    runShowingDataErrors(*services_.prompt, [this] {
        const auto bill = ledger_.load(cd_->text());
        loaded_ = bill ? bill->row : LoadedRow();
        if (bill) fill(bill->record);
    });
    c1_->setFocus();
}

void PayablesWindow::MostraConta(const Loaded<Record>& loaded)
{
    const Record& bill = loaded.record;
    for (const QString& c : ContasPagar::columns())
        if (c != QLatin1String("C8")) setText(c == QLatin1String("CODIGO") ? QStringLiteral("CD") : c, QString());
    cd_->setText(bill.value(QStringLiteral("CODIGO")));
    fill(bill);
    loaded_ = loaded.row;
}

void PayablesWindow::browse(Browse step)
{
    // Read first: a ledger that cannot be read leaves the window as it was.
    runShowingDataErrors(*services_.prompt, [&] {
        const auto code = ledger_.browse(step, cd_->text());
        if (!code) return;
        if (const auto bill = ledger_.load(*code)) MostraConta(*bill);
    });
}

void PayablesWindow::dateRule(MaskEdBox* box)
{
    box->setTodayIfNoDate(services_.today());
}

void PayablesWindow::documentLeft()
{
    const QString number = c3_->text();
    if (number.isEmpty()) return;
    bool used = false;
    if (runShowingDataErrors(*services_.prompt, [&] { used = ledger_.documentUsed(number); }) && used)
        services_.prompt->message(QStringLiteral("Já existe uma conta com este número de documento."));
}

Record PayablesWindow::recordFromFields() const
{
    Record r;
    for (const QString& c : ContasPagar::columns())
        r.insert(c, text(c == QLatin1String("CODIGO") ? QStringLiteral("CD") : c));
    return r;
}

void PayablesWindow::save()
{
    if (text(QStringLiteral("C6")).isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Fornecedor], não pode ficar em branco."));
        c6_->setFocus();
        return;
    }
    if (text(QStringLiteral("C9")).isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Histórico], não pode ficar em branco."));
        c9_->setFocus();
        return;
    }
    // The menu takes no focus, so a date still being typed is checked here.
    dateRule(c1_);
    dateRule(c2_);
    if (text(QStringLiteral("C5")).trimmed().isEmpty()) setText(QStringLiteral("C5"), QStringLiteral("0,00"));
    SavedRecord saved;
    try {
        saved = ledger_.save(recordFromFields(), loaded_);
    } catch (const DbError& e) {
        services_.prompt->message(QStringLiteral("Erro ao gravar a conta.\n") + e.messageNaming(captions_));
        return;
    }
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        if (saved.outcome == SaveOutcome::ChangedElsewhere) loadBillOfCode();
        return;
    }
    // The window shows the bill as stored: paid meanwhile, it shows it paid.
    cd_->setText(saved.code);
    loadBillOfCode();
    services_.prompt->message(QStringLiteral("Operação gravada com sucesso."));
}

void PayablesWindow::repeatNewestBill()
{
    QString highest;
    if (!runShowingDataErrors(*services_.prompt, [&] { highest = ledger_.highestCode(); })) return;
    cd_->setText(highest);
    loadBillOfCode();
    if (const auto due = dates::parse(c2_->value())) setText(QStringLiteral("C2"), dates::show(due->addDays(30)));
    // The copy is a new bill, still to be paid.
    setText(QStringLiteral("C11"), QString());
    for (const char* c : {"C12", "C13", "C14"}) setText(QString::fromLatin1(c), QStringLiteral("0,00"));
    cd_->clear();
    loaded_ = {};
    c2_->setFocus();
}

void PayablesWindow::remove()
{
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este registro?"))) return;
    const QString code = cd_->text();
    // Deleted from another computer meanwhile: gone all the same.
    if (!code.isEmpty() && !runShowingDataErrors(*services_.prompt, [&] { (void)ledger_.remove(code); })) return;
    limpa();
}

void PayablesWindow::editCostCentres()
{
    IncluiOuExcluiItem(c10_, services_, ListaA1::CentrosCusto(), false);
}

}  // namespace kv::payables
