/*
 * Builds the photo, fee and attendance parts of the member window and handles their clicks. The
 * member on screen is asked for through functions handed to the constructors, at the moment of
 * need, so each answer follows what the window shows then. In the photo part a picture is written
 * first, and its name goes into the name box only once the writing succeeded. The two list pages
 * read and delete inside runShowingDataErrors; a deletion that fails there is followed by no new
 * listing and no closing. Deleting one fee, or the presences of one name, reads the list again
 * instead of removing rows by hand.
 */
#include "members/MemberWindowPages.h"

#include "base/Twips.h"
#include "common/Presences.h"
#include "members/MemberPhoto.h"
#include "reports/ReportRunner.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/BoundGrid.h"
#include "widgets/BusyWork.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/Pictures.h"
#include "widgets/TextFit.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::members {

// ---------------------------------------------------------------- photo

PhotoPanel::PhotoPanel(Services& services, QLineEdit* photoName, std::function<QString()> code,
                       std::function<bool()> storedMember, QWidget* parent)
    : QWidget(parent), services_(services), photoName_(photoName), code_(std::move(code)),
      storedMember_(std::move(storedMember)), names_(services.data)
{
    // The photo in its grey frame and the preview of a chosen file: both keep
    // their size whatever the picture's.
    auto* pictures = new QHBoxLayout(this);
    pictures->setContentsMargins(0, 0, 0, 0);
    photo_ = new shell::PhotoFrame(this);
    photo_->setObjectName(QStringLiteral("img"));
    photo_->setFixedSize(tw(2400), tw(2700));
    photo_->setFrameShape(QFrame::Box);
    photo_->setStyleSheet(QStringLiteral("QLabel { background: #c0c0c0; }"));
    preview_ = new shell::PhotoFrame(this);
    preview_->setObjectName(QStringLiteral("Image1"));
    preview_->setFixedSize(tw(1600), tw(1800));
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, const char*> commands[] = {
        {"cmdStart", "Liga  Webcam"}, {"cmdStop", "Desliga Webcam"}, {"Command16", "Salva Imagem"}, {"Command18", "Busca Arquivo"}};
    // The buttons are reached by position below, so the order of the commands array decides which
    // handler each one gets.
    QList<QToolButton*> made;
    for (const auto& [name, caption] : commands) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setMinimumWidth(tw(1500));
        b->setFocusPolicy(Qt::StrongFocus);
        buttons->addWidget(b);
        made << b;
    }
    buttons->addStretch(1);
    cameraOn_ = made[0];
    cameraOff_ = made[1];
    connect(made[0], &QToolButton::clicked, this, &PhotoPanel::cameraOn);
    connect(made[1], &QToolButton::clicked, this, &PhotoPanel::cameraOff);
    connect(made[2], &QToolButton::clicked, this, &PhotoPanel::saveImage);
    connect(made[3], &QToolButton::clicked, this, &PhotoPanel::chooseFile);
    if (services_.camera)
        connect(services_.camera, &Camera::frame, this, [this](const QImage& picture) {
            // The disabled start button doubles as the sign that the camera is in use: a frame
            // that arrives after cameraOff or reset has enabled it again is dropped, so it cannot
            // cover the photo of a member loaded since.
            if (!cameraOn_->isEnabled()) setPhoto(picture);
        });
    pictures->addWidget(photo_, 0, Qt::AlignTop);
    pictures->addLayout(buttons);
    pictures->addWidget(preview_, 0, Qt::AlignTop);
    pictures->addStretch(1);
}

// A name whose picture cannot be had empties the frame, so the photo of the member shown before
// does not stay beside the new one.
void PhotoPanel::showNamed(bool clearPreview)
{
    const QString name = photoName_->text();
    if (name.isEmpty()) return;
    if (clearPreview) preview_->setPicture({});
    const QImage picture = memberPhoto(services_.data, name);
    if (picture.isNull()) clearPhoto();
    else setPhoto(picture);
}

void PhotoPanel::forgetChosenFile()
{
    // Only the image waiting for saveImage is dropped; the preview keeps showing it until
    // showNamed or reset empties it.
    chosen_ = QImage();
}

// Camera frames, stored photos and chosen files all pass through here, which keeps shown_ equal to
// the frame: saveImage writes shown_, not what the widget holds.
void PhotoPanel::setPhoto(const QImage& picture)
{
    shown_ = picture;
    photo_->setPicture(picture);
}

void PhotoPanel::clearPhoto()
{
    shown_ = QImage();
    photo_->setPicture({});
}

void PhotoPanel::reset()
{
    clearPhoto();
    preview_->setPicture({});
    chosen_ = QImage();
    stopCamera();
    // Unlike cameraOff, which leaves the stop button disabled, a new member starts with both
    // enabled. The enabled start button also makes the frame handler ignore late frames.
    cameraOn_->setEnabled(true);
    cameraOff_->setEnabled(true);
}

void PhotoPanel::stopCamera()
{
    if (services_.camera) services_.camera->stop();
}

void PhotoPanel::cameraOn()
{
    // This comes before the start, since frames are accepted only while the button is disabled.
    cameraOn_->setEnabled(false);
    cameraOff_->setEnabled(true);
    // No camera, or one that fails to start: nothing more, no message.
    if (services_.camera) services_.camera->start();
}

void PhotoPanel::cameraOff()
{
    cameraOn_->setEnabled(true);
    cameraOff_->setEnabled(false);
    stopCamera();
}

// Writes what the frame shows under a name from PhotoNames. The name box changes only at the end,
// so a refusal or a failed writing leaves the former name in place.
void PhotoPanel::saveImage()
{
    // A file chosen before takes the place of the camera's frame.
    if (!chosen_.isNull()) setPhoto(chosen_);
    // Used up even if the saving fails further on; the picture then remains in shown_, so another
    // press can still write it.
    chosen_ = QImage();
    // The picture is held in a local copy before the camera stops, so what is written is the
    // picture at the time of the click, whatever happens while a message is open.
    const QImage picture = shown_;
    // Stops the camera even when there turns out to be no picture to save.
    cameraOff();
    if (picture.isNull()) return;
    PhotoNames::Choice chosen;
    if (!runShowingDataErrors(*services_.prompt,
                              [&] { chosen = names_.forCamera(code_(), photoName_->text(), storedMember_()); }))
        return;
    // A refusal is a text for the user, not a data error: the name was looked for, but none may be
    // used.
    if (!chosen.refusal.isEmpty()) {
        services_.prompt->message(chosen.refusal, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    const QString error = writePhoto(services_.data, picture, chosen.name);
    if (!error.isEmpty()) {
        services_.prompt->message(error, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    photoName_->setText(chosen.name);
    lastPhotoName_ = chosen.name;
}

// Copies the picked picture into the photos at once and shows it in the preview only. The main
// frame changes when saveImage takes chosen_ over.
void PhotoPanel::chooseFile()
{
    if (!services_.files) return;
    // Checked before the dialog opens, so nobody picks a file that then has nowhere to go.
    if (!photoFolder(services_.data)) {
        services_.prompt->message(QStringLiteral("Não foi possível criar a pasta de fotos."), Prompt::defaultCaption(),
                                  PromptIcon::Warning);
        return;
    }
    // The first dialog gets an empty start. Later ones start from the last photo name joined to
    // the data path: with a data path of D:/dados and the name 12.jpg, that is D:/dados/12.jpg.
    const QString start = fileDialogUsed_ ? QDir(services_.data.path()).filePath(lastPhotoName_) : QString();
    const std::optional<QString> path =
        services_.files->openFile(QStringLiteral("Arquivos de fotos | *.jpg *.jpeg *.png *.bmp"), start);
    if (!path) return;
    fileDialogUsed_ = true;
    const QImage picture = readPicture(*path);
    // A file that cannot be read as a picture ends the choice without a message, and the earlier
    // choice stays.
    if (picture.isNull()) return;
    QString name;
    if (!runShowingDataErrors(*services_.prompt, [&] { name = names_.forFile(*path, code_()); })) return;
    const QString error = writePhoto(services_.data, picture, name);
    if (!error.isEmpty()) {
        services_.prompt->message(error, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    // From here the file is written, so the four values change together; each earlier return
    // leaves the previous choice whole.
    lastPhotoName_ = name;
    chosen_ = picture;
    photoName_->setText(name);
    preview_->setPicture(picture);
}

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
    // The spaces in the captions are not decoration: the loop below measures each caption with
    // them to set the column's width, so trimming them narrows the columns.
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

// The list and the rows are emptied together because deleteChosen finds a fee by its row's
// position.
void FeeHistoryPage::clear()
{
    listed_.clear();
    grid_->clearRows();
}

bool FeeHistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        deleteChosen();
        // The double click ends here and does not reach the viewport's own handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Empties the page before reading, so a failed reading leaves no fees of another member that a
// double click could delete.
void FeeHistoryPage::list(bool openOnly)
{
    clear();
    QList<Receivable> rows;
    if (!runShowingDataErrors(*services_.prompt, [&] { rows = receivablesOf(services_.data, nameShown_(), openOnly); }))
        return;
    listed_ = rows;
    // One tab-separated text fills one row, a cell for each column. Rows are added in the order of
    // listed_, which deleteChosen counts on.
    for (const Receivable& r : rows) grid_->addItem(historyCells(r).join(QLatin1Char('\t')));
    stripeRows(grid_);
}

void FeeHistoryPage::deleteChosen()
{
    // Turns the grid's row into a position in listed_. With one header row, row 3 gives 2, the
    // third fee, and the header itself gives -1, which the range check turns into no choice.
    const int index = grid_->row() - grid_->fixedRows();
    const std::optional<Receivable> chosen =
        index >= 0 && index < listed_.size() ? std::optional<Receivable>(listed_[index]) : std::nullopt;
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    // Stays Saved when there is no fee to delete, so the check after the deletion says nothing.
    SaveOutcome outcome = SaveOutcome::Saved;
    if (chosen && !chosen->code.isEmpty()
        && !runShowingDataErrors(*services_.prompt,
                                 [&] { outcome = deleteReceivable(services_.data, chosen->code, historyCells(*chosen)); }))
        return;
    // An entry deleted elsewhere meanwhile is gone all the same; one changed is told. The history below shows either.
    if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
    // Lists all the fees, even when only the open ones were listed before.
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

    // The grid reads in pages, so a failure can also come after setSource has returned; the
    // dataError connection below tells those.
    grid_ = new BoundGrid(this, BoundGrid::Reading::InPages);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The member's code, name, the day and the time, as the attendance file lists them.
    const QStringList captions{QStringLiteral("Cód."), QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Hora")};
    QList<BoundGrid::Column> columns;
    // Captions and file columns are paired by position, so a change in the order of listedColumns
    // must be followed in the captions and in the fixed widths below.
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
        // Each fixed column takes the wider of its sample text and its caption, plus two digits.
        // With digits 7 pixels wide and a caption of 24, the code column gets 35 + 14 = 49.
        const std::pair<int, const char*> fixed[] = {{0, "00000"}, {2, "00/00/0000"}, {3, "00:00"}};
        for (const auto& [column, widest] : fixed) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, qMax(metrics.horizontalAdvance(QString::fromLatin1(widest)),
                                               metrics.horizontalAdvance(grid->model()->headerData(column, Qt::Horizontal).toString()))
                                              + pad);
        }
        header->setSectionResizeMode(1, QHeaderView::Stretch);
    };
    // Run once by hand, because no model reset has yet reached the connection made on the next
    // line.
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

// This name hides QWidget::show inside the class, so showing the widget itself needs the qualified
// name or a QWidget pointer.
void AttendancePage::show(const KeyedPages::Listing& listing)
{
    grid_->setSource(services_.data, listing);
}

void AttendancePage::shown()
{
    // Nothing on this page sets chosen_ back, so after one search or refresh, coming back to the
    // page leaves the list alone, even for another member.
    if (chosen_) return;
    const QString name = nameShown_();
    // Both tests are needed: readFor_ starts empty, so without read_ a first visit with no member
    // on screen would count as already read and list nothing.
    if (read_ && readFor_ == name) return;
    // A failed reading leaves read_ false, so the next visit tries again even for the same name.
    read_ = runShowingDataErrors(*services_.prompt, [&] {
        show(name.isEmpty() ? presences::listingOn(services_.today()) : presences::listingOf(name));
    });
    readFor_ = name;
}

void AttendancePage::search()
{
    const QString name = name_->currentText();
    if (name.isEmpty()) return;
    // Set before the reading, so the user's choice holds even if the reading fails.
    chosen_ = true;
    runShowingDataErrors(*services_.prompt, [&] { show(presences::listingBeginningWith(name)); });
}

void AttendancePage::refresh()
{
    // Set to zero first, so a failed count does not leave an older number standing as today's.
    presentToday_->setText(QStringLiteral("0"));
    chosen_ = true;
    runShowingDataErrors(*services_.prompt, [this] {
        // The count comes before the list in the same run, so a count that fails also leaves the
        // list as it was.
        presentToday_->setText(QString::number(presences::presentOn(services_.data, services_.today())));
        show(presences::listingNewestFirst());
    });
}

// Closes the whole window the page sits in, not just the page, and only after the deletion
// succeeded. The busy notice lives inside the lambda, so it is gone before the closing.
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

// Works on the text in the name box, whether or not it was searched for. The name is taken before
// the question, so the deletion uses the one the user was asked about.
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
    // The report goes by the name box too, not by the rows the grid lists.
    const QString name = name_->currentText();
    if (name.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno e clique em busca antes da impressão."));
        return;
    }
    runReport(services_, presences::printoutOf(name));
}

}  // namespace kv::members
