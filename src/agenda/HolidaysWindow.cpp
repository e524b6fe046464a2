#include "agenda/HolidaysWindow.h"

#include "base/Twips.h"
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
    a1_ = new MaskEdBox(QStringLiteral("##/##"), this);
    a1_->setObjectName(QStringLiteral("a1"));
    a1_->setPromptChar(QLatin1Char(' '));
    a1_->setFixedWidth(tw(900));
    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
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
    grid->addWidget(a1_, 1, 0);
    grid->addWidget(text1_, 1, 1);
    grid->addWidget(save, 1, 2);
    grid->addWidget(grid_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Para apagar de um duplo clique."), this), 3, 0, 1, 3);
    grid->addWidget(back, 4, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // The two boxes keep their colours; Enter moves on and entering the day selects it.
    a1_->setProperty("kvPlainField", true);
    text1_->setProperty("kvPlainField", true);
    prepareWindow(this);
    enterActsAsTab(a1_);
    enterActsAsTab(text1_);
    onFocusGained(a1_, [this] { a1_->selectAll(); });

    connect(save, &QPushButton::clicked, this, &HolidaysWindow::save);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &FlexGrid::rowDoubleClicked, this, &HolidaysWindow::removeRow);

    grid_->clearRows();
    runShowingDataErrors(*services_.prompt, [this] {
        for (const Holiday& h : holidays_.all()) addLine(h);
    });
    a1_->setFocus();
}

void HolidaysWindow::addLine(const Holiday& h)
{
    grid_->addItem(Holidays::shown(h.dayMonth) + QLatin1Char('\t') + h.name);
    lines_ << h;
}

void HolidaysWindow::save()
{
    if (text1_->text().isEmpty()) return;
    const Holiday h{a1_->value(), text1_->text()};
    bool stored = false;
    if (!runShowingDataErrors(*services_.prompt, [&] { stored = holidays_.add(h); })) return;
    // A day that has its holiday already keeps it; the list shows only what is stored.
    if (stored) addLine(h);
    a1_->setValue(QString());
    text1_->clear();
    a1_->setFocus();
}

void HolidaysWindow::removeRow(int row)
{
    const int index = row - grid_->fixedRows();
    if (index < 0 || index >= lines_.size()) return;
    if (!services_.prompt->yesNo(QStringLiteral("Deseja apagar este lançamento?"), kCaption)) return;
    // Deleted from another window meanwhile: gone all the same.
    if (!runShowingDataErrors(*services_.prompt, [&] { (void)holidays_.remove(lines_[index]); })) return;
    close();
}

}  // namespace kv::agenda
