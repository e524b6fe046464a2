#include "members/MemberWindowPages.h"

#include "base/Twips.h"
#include "common/Presences.h"
#include "reports/ReportRunner.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/BoundGrid.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextFit.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::members {

// ---------------------------------------------------------------- fee history

FeeHistoryPage::FeeHistoryPage(Services& services, std::function<QString()> nameShown, QWidget* parent)
    : QWidget(parent), services_(services), nameShown_(std::move(nameShown))
{
    auto* box = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("> Ver  completo"), this);
    all->setObjectName(QStringLiteral("Command7"));
    auto* open = new QPushButton(QStringLiteral(" > Ver em aberto"), this);
    open->setObjectName(QStringLiteral("Command8"));
    buttons->addWidget(all);
    buttons->addWidget(open);
    buttons->addStretch(1);
    box->addLayout(buttons);
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid12"));
    grid_->setHeader({QStringLiteral("VENCIMENTO  "), QStringLiteral("       VALOR"),
                      QStringLiteral("MODALIDADE                    "), QStringLiteral("MÊS         "),
                      QStringLiteral("DT.PGTO     "), QStringLiteral("CONTROLE  ")});
    setColumnShows(grid_, 1, Widest::Amount);
    const QFontMetrics metrics(grid_->font());
    for (int c = 0; c < grid_->cols(); ++c)
        grid_->setColumnWidth(c, metrics.horizontalAdvance(grid_->textMatrix(0, c)) + 16);
    box->addWidget(grid_, 1);
    box->addWidget(new QLabel(QStringLiteral("PARA APAGAR UM REGISTRO DE UM DUPLO CLIQUE SOBRE O MESMO."), this));
    connect(all, &QPushButton::clicked, this, [this] { list(false); });
    connect(open, &QPushButton::clicked, this, [this] { list(true); });
    // Also on a grid that holds only its header: the question comes, nothing is deleted.
    grid_->viewport()->installEventFilter(this);
    clear();
}

void FeeHistoryPage::clear()
{
    listed_.clear();
    grid_->clearRows();
}

bool FeeHistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        deleteChosen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FeeHistoryPage::list(bool openOnly)
{
    clear();
    QList<Receivable> rows;
    if (!runShowingDataErrors(*services_.prompt, [&] { rows = receivablesOf(services_.data, nameShown_(), openOnly); }))
        return;
    listed_ = rows;
    for (const Receivable& r : rows) grid_->addItem(historyCells(r).join(QLatin1Char('\t')));
    stripeRows(grid_);
}

void FeeHistoryPage::deleteChosen()
{
    const int index = grid_->row() - grid_->fixedRows();
    const std::optional<Receivable> chosen =
        index >= 0 && index < listed_.size() ? std::optional<Receivable>(listed_[index]) : std::nullopt;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (chosen && !chosen->code.isEmpty()
        && !runShowingDataErrors(*services_.prompt,
                                 [&] { outcome = deleteReceivable(services_.data, chosen->code, historyCells(*chosen)); }))
        return;
    // An entry deleted elsewhere meanwhile is gone all the same; one changed is told. The history below shows either.
    if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
    list(false);
}

// ---------------------------------------------------------------- attendance

AttendancePage::AttendancePage(Services& services, std::function<QString()> nameShown, QWidget* parent)
    : QWidget(parent), services_(services), nameShown_(std::move(nameShown))
{
    auto* box = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Nome do aluno:"), this));
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("Text1"));
    name_->setEditable(true);
    name_->setEditText(QString());
    completeAsTyped(name_);
    line->addWidget(name_, 1);
    auto* search = shell::commandButton(this, QStringLiteral("Command14"), QStringLiteral("Busca"),
                                        style()->standardIcon(QStyle::SP_FileDialogContentsView), tw(450));
    line->addWidget(search);
    auto* update = new QPushButton(QStringLiteral("Atualizar"), this);
    update->setObjectName(QStringLiteral("Command15"));
    line->addWidget(update);
    box->addLayout(line);

    grid_ = new BoundGrid(this, BoundGrid::Reading::InPages);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The member's code, name, the day and the time, as the attendance file lists them.
    const QStringList captions{QStringLiteral("Cód."), QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Hora")};
    QList<BoundGrid::Column> columns;
    for (int i = 0; i < captions.size(); ++i) columns.append({captions[i], presences::listedColumns().at(i)});
    grid_->setColumns(columns);
    setColumnShows(grid_, 1, Widest::Name);
    grid_->setDeletable([this](const QList<ListedRow>& rows) { return presences::deleteRows(services_.data, rows); });
    // The name takes the width that the code, the day and the time leave;
    // every new reading lays the columns out anew.
    auto fitColumns = [grid = grid_] {
        QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics metrics(grid->font());
        const int pad = metrics.horizontalAdvance(QLatin1Char('0')) * 2;
        header->setStretchLastSection(false);
        const std::pair<int, const char*> fixed[] = {{0, "00000"}, {2, "00/00/0000"}, {3, "00:00"}};
        for (const auto& [column, widest] : fixed) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, qMax(metrics.horizontalAdvance(QString::fromLatin1(widest)),
                                               metrics.horizontalAdvance(grid->model()->headerData(column, Qt::Horizontal).toString()))
                                              + pad);
        }
        header->setSectionResizeMode(1, QHeaderView::Stretch);
    };
    fitColumns();
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, fitColumns);
    box->addWidget(grid_, 1);

    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Número de alunos que frequentaram a korvanel na data de hoje:"), this), 0, 0);
    presentToday_ = new QLabel(this);
    presentToday_->setObjectName(QStringLiteral("NNA"));
    presentToday_->setStyleSheet(QStringLiteral("QLabel { background: white; color: red; font-weight: bold; }"));
    presentToday_->setMinimumWidth(tw(900));
    presentToday_->setAlignment(Qt::AlignCenter);
    bottom->addWidget(presentToday_, 0, 1);
    const std::pair<const char*, const char*> commands[] = {{"Command11", "> Excluir todos os registros"},
                                                             {"Command12", "> Excluir registros do aluno"},
                                                             {"Command13", "> Imprimir relatório por aluno"}};
    auto* buttons = new QHBoxLayout;
    QList<QPushButton*> made;
    for (const auto& [name, caption] : commands) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        made << b;
    }
    box->addLayout(bottom);
    box->addLayout(buttons);

    connect(search, &QToolButton::clicked, this, &AttendancePage::search);
    connect(update, &QPushButton::clicked, this, &AttendancePage::refresh);
    connect(made[0], &QPushButton::clicked, this, &AttendancePage::deleteAll);
    connect(made[1], &QPushButton::clicked, this, &AttendancePage::deleteNamed);
    connect(made[2], &QPushButton::clicked, this, &AttendancePage::print);
    connect(grid_, &BoundGrid::dataError, this,
            [this](const QString& message) { services_.prompt->message(message, Prompt::defaultCaption(), PromptIcon::Critical); });
}

void AttendancePage::show(const KeyedPages::Listing& listing)
{
    grid_->setSource(services_.data, listing);
}

void AttendancePage::shown()
{
    if (chosen_) return;
    const QString name = nameShown_();
    if (read_ && readFor_ == name) return;
    read_ = runShowingDataErrors(*services_.prompt, [&] {
        show(name.isEmpty() ? presences::listingOn(services_.today()) : presences::listingOf(name));
    });
    readFor_ = name;
}

void AttendancePage::search()
{
    const QString name = name_->currentText();
    if (name.isEmpty()) return;
    chosen_ = true;
    runShowingDataErrors(*services_.prompt, [&] { show(presences::listingBeginningWith(name)); });
}

void AttendancePage::refresh()
{
    presentToday_->setText(QStringLiteral("0"));
    chosen_ = true;
    runShowingDataErrors(*services_.prompt, [this] {
        presentToday_->setText(QString::number(presences::presentOn(services_.data, services_.today())));
        show(presences::listingNewestFirst());
    });
}

void AttendancePage::deleteAll()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão de todos os dados registrados?"))) return;
    if (runShowingDataErrors(*services_.prompt, [this] {
            BusyWork busy(window(), QStringLiteral("Excluindo as presenças..."));
            // An empty record emptied is no failure.
            (void)presences::deleteAll(services_.data);
        }))
        window()->close();
}

void AttendancePage::deleteNamed()
{
    const QString name = name_->currentText();
    if (name.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno e clique em busca antes de excluir."));
        return;
    }
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão de todos os registros deste aluno?"))) return;
    // None to delete is no failure: the search below shows the member has none.
    if (runShowingDataErrors(*services_.prompt, [&] { (void)presences::deleteNamed(services_.data, name); })) search();
}

void AttendancePage::print()
{
    const QString name = name_->currentText();
    if (name.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno e clique em busca antes da impressão."));
        return;
    }
    runReport(services_, presences::printoutOf(name));
}

}  // namespace kv::members
