#include "members/MemberWindow.h"

#include "base/FileNames.h"

#include "common/EnrolmentValue.h"
#include "common/Presences.h"
#include "members/MemberFields.h"
#include "members/MemberLists.h"
#include "members/MemberPhoto.h"
#include "members/MemberPrintouts.h"
#include "registers/RegisterStore.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "common/PickListFile.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/BoundGrid.h"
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
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::members {

namespace {

// The day a date box shows; null while it shows none.
QDate dateShown(const MaskEdBox* box)
{
    return dates::parse(formatTypedDate(box->value())).value_or(QDate());
}

}  // namespace

MemberWindow::MemberWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), store_(services.data), classes_(services.data)
{
    setObjectName(QStringLiteral("ALUNO"));
    setWindowTitle(QStringLiteral("Cadastro - Alunos"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(tw(12600), tw(8400));

    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildPersonalPage(), QStringLiteral("01- Dados"));
    tabs_->addTab(buildContactPage(), QStringLiteral("02- Dados"));
    tabs_->addTab(buildEnrolmentPage(), QStringLiteral("03- Modalidades"));
    tabs_->addTab(buildHistoryPage(), QStringLiteral("04- Histórico"));
    tabs_->addTab(buildAttendancePage(), QStringLiteral("05- Presença"));
    layout->addWidget(tabs_, 1);
    connect(tabs_, &QTabWidget::currentChanged, this, &MemberWindow::tabChosen);

    // Both name lists hold the first names; typing reads the names from the text typed on, never a copy of every name.
    for (QComboBox* box : {name_, attendanceName_})
        completeAsTyped(box, [this](const QString& typed) {
            QStringList names;
            runShowingDataErrors(*services_.prompt, [&] { names = memberNamesFrom(services_.data, typed, kNamesListed); });
            return names;
        });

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
    history_->clearRows();
    // The attendance page is read when it is shown, for the member then on screen.
    showToday(planEnd_);
    loading([this] {
        showTotals();
        fillFromList(heard_, services_.data, PickList::howTheyHeard());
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
        code_->setText(store_.nextCode());
        refillNames();
    });
    name_->setFocus();
}

// ---------------------------------------------------------------- fee history and attendance

bool MemberWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == history_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        historyDoubleClicked();
        return true;
    }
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
    return QWidget::eventFilter(watched, event);
}

void MemberWindow::showHistory(bool openOnly)
{
    history_->clearRows();
    QList<Receivable> rows;
    if (!runShowingDataErrors(*services_.prompt,
                              [&] { rows = receivablesOf(services_.data, name_->currentText(), openOnly); }))
        return;
    for (const Receivable& r : rows) history_->addItem(historyCells(r).join(QLatin1Char('\t')));
    stripeRows(history_);
}

void MemberWindow::historyDoubleClicked()
{
    const int row = history_->row();
    const bool onLine = row >= history_->fixedRows() && row < history_->rows();
    const QString code = onLine ? history_->textMatrix(row, 5) : QString();
    QStringList listed;
    for (int c = 0; onLine && c < historyCells({}).size(); ++c) listed << history_->textMatrix(row, c);
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão?"))) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!code.isEmpty()
        && !runShowingDataErrors(*services_.prompt, [&] { outcome = deleteReceivable(services_.data, code, listed); }))
        return;
    // An entry deleted elsewhere meanwhile is gone all the same; one changed is told. The history below shows either.
    if (outcome == SaveOutcome::ChangedElsewhere) removedOrTold(*services_.prompt, outcome);
    showHistory(false);
}

void MemberWindow::showAttendance(const KeyedPages::Listing& listing)
{
    attendance_->setSource(services_.data, listing);
}

void MemberWindow::attendanceShown()
{
    if (attendanceChosen_) return;
    const QString name = name_->currentText();
    if (attendanceRead_ && attendanceFor_ == name) return;
    attendanceRead_ = runShowingDataErrors(*services_.prompt, [&] { showAttendance(name.isEmpty() ? presences::listingOn(services_.today()) : presences::listingOf(name)); });
    attendanceFor_ = name;
}

void MemberWindow::searchAttendance()
{
    const QString name = attendanceName_->currentText();
    if (name.isEmpty()) return;
    attendanceChosen_ = true;
    runShowingDataErrors(*services_.prompt, [&] { showAttendance(presences::listingBeginningWith(name)); });
}

void MemberWindow::refreshAttendance()
{
    presentToday_->setText(QStringLiteral("0"));
    attendanceChosen_ = true;
    runShowingDataErrors(*services_.prompt, [this] {
        presentToday_->setText(QString::number(presences::presentOn(services_.data, services_.today())));
        showAttendance(presences::listingNewestFirst());
    });
}

void MemberWindow::deleteAllAttendance()
{
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão de todos os dados registrados?"))) return;
    if (runShowingDataErrors(*services_.prompt, [this] {
            BusyWork busy(this, QStringLiteral("Excluindo as presenças..."));
            // An empty record emptied is no failure.
            (void)presences::deleteAll(services_.data);
        }))
        close();
}

void MemberWindow::deleteMemberAttendance()
{
    const QString name = attendanceName_->currentText();
    if (name.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno e clique em busca antes de excluir."));
        return;
    }
    if (!services_.prompt->yesNo(QStringLiteral("Confirma exclusão de todos os registros deste aluno?"))) return;
    // None to delete is no failure: the search below shows the member has none.
    if (runShowingDataErrors(*services_.prompt, [&] { (void)presences::deleteNamed(services_.data, name); }))
        searchAttendance();
}

void MemberWindow::printAttendance()
{
    const QString name = attendanceName_->currentText();
    if (name.isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o aluno e clique em busca antes da impressão."));
        return;
    }
    runReport(services_, presences::printoutOf(name));
}

// ---------------------------------------------------------------- photo and webcam

void MemberWindow::setPhoto(const QImage& picture)
{
    shown_ = picture;
    photo_->setPicture(picture);
}

void MemberWindow::clearPhoto()
{
    shown_ = QImage();
    photo_->setPicture({});
}

void MemberWindow::stopCamera()
{
    if (services_.camera) services_.camera->stop();
}

void MemberWindow::cameraOn()
{
    cameraOn_->setEnabled(false);
    cameraOff_->setEnabled(true);
    // No camera, or one that fails to start: nothing more, no message.
    if (services_.camera) services_.camera->start();
}

void MemberWindow::cameraOff()
{
    cameraOn_->setEnabled(true);
    cameraOff_->setEnabled(false);
    stopCamera();
}

void MemberWindow::saveImage()
{
    // A file chosen before takes the place of the camera's frame.
    if (!chosen_.isNull()) setPhoto(chosen_);
    chosen_ = QImage();
    const QImage picture = shown_;
    cameraOff();
    if (picture.isNull()) return;
    // The code of an old file or another program may hold "/" or "..".
    QString refusal;
    if (!code_->text().isEmpty() && !nameInFolder(code_->text(), QStringLiteral("O código do aluno"), &refusal)) {
        services_.prompt->message(refusal, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    QString name = code_->text() + QStringLiteral(".jpg");
    // A new member's code is only proposed: another window may show it too
    // and have kept its photo under it. Only the window's own photo, or a
    // loaded member's, is replaced.
    if (!showsLoaded()) {
        const QString own = photoName_->text();
        const auto taken = [&](const QString& n) {
            return n.compare(own, Qt::CaseInsensitive) != 0 &&
                   (store_.photoNameTaken(n, QString()) || memberPhotoPath(services_.data, n));
        };
        if (!runShowingDataErrors(*services_.prompt, [&] { name = freePhotoName(name, taken); })) return;
    }
    const QString error = writePhoto(services_.data, picture, name);
    if (!error.isEmpty()) {
        services_.prompt->message(error, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    photoName_->setText(name);
    lastPhotoName_ = name;
}

void MemberWindow::chooseFile()
{
    if (!services_.files) return;
    if (!photoFolder(services_.data)) {
        services_.prompt->message(QStringLiteral("Não foi possível criar a pasta de fotos."), Prompt::defaultCaption(),
                                  PromptIcon::Warning);
        return;
    }
    const QString start = fileDialogUsed_ ? QDir(services_.data.path()).filePath(lastPhotoName_) : QString();
    const std::optional<QString> path =
        services_.files->openFile(QStringLiteral("Arquivos de fotos | *.jpg *.jpeg *.png *.bmp"), start);
    if (!path) return;
    fileDialogUsed_ = true;
    const QImage picture = readPicture(*path);
    if (picture.isNull()) return;
    // Never over another member's photo.
    QString name;
    const QString code = code_->text();
    if (!runShowingDataErrors(*services_.prompt, [&] {
            name = freePhotoName(QFileInfo(*path).fileName().trimmed(),
                                 [&](const QString& n) { return store_.photoNameTaken(n, code); });
        }))
        return;
    const QString error = writePhoto(services_.data, picture, name);
    if (!error.isEmpty()) {
        services_.prompt->message(error, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    lastPhotoName_ = name;
    chosen_ = picture;
    photoName_->setText(name);
    preview_->setPicture(picture);
}

void MemberWindow::closeEvent(QCloseEvent* event)
{
    stopCamera();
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
    tabs_->setCurrentIndex(0);
    name_->setFocus();
}

void MemberWindow::lookUpName()
{
    if (name_->currentText().isEmpty()) return;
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
        const QString shown = showsLoaded() ? code_->text() : QString();
        Namesakes found;
        if (!runShowingDataErrors(*services_.prompt, [&] { found = store_.namesakes(key, value, shown); })) return;
        const QString several = key == MemberKey::Name ? withTheName(value, QStringLiteral("alunos"))
                                : key == MemberKey::Cpf ? QStringLiteral("alunos com o CPF \"%1\"").arg(value)
                                                        : QStringLiteral("alunos com o telefone \"%1\"").arg(value);
        const auto chosen = namesakeToShow(*services_.prompt, found, shown, several);
        // Kept or not chosen: the screen stays as it is.
        if (found.found() && !chosen) return;
        code = chosen.value_or(QString());
    }
    chosen_ = QImage();
    if (way == LookUp::Cpf || way == LookUp::Phone) clearPhoto();
    const bool wholeLine = way == LookUp::Code || way == LookUp::Name;
    std::optional<LoadedMember> loaded;
    if (!runShowingDataErrors(*services_.prompt, [&] { loaded = store_.load(MemberKey::Code, code); })) return;
    if (loaded) {
        loaded_ = loaded->row;
        showMember(loaded->record, wholeLine);
    } else if (way == LookUp::Code) {
        // A typed code that no member holds is a new member's code.
        loaded_ = {};
    }
    showEnrolmentsOf(code_->text(), loaded.has_value());
    showPhoto(way);
}

void MemberWindow::showEnrolmentsOf(const QString& code, bool memberFound)
{
    // The lines of the member on screen (a new one's, or the loaded one's
    // being renamed) are all there is of them: no look-up that found nobody
    // replaces them with what is stored.
    if (!memberFound && showsLoaded()) return;
    QList<StoredEnrolment> enrolments;
    // Enrolments that could not be read never show another member's rows,
    // and a save would replace the stored ones with what the window holds.
    const bool unread =
        !runShowingDataErrors(*services_.prompt, [&] { enrolments = store_.enrolments(code, UnreadValue::Kept); });
    // A code no member holds and no line is stored under leaves the lines typed for it.
    if (!memberFound && !unread && enrolments.isEmpty()) return;
    enrolmentsUnread_ = unread;
    enrolments_ = QList<Enrolment>(enrolments.cbegin(), enrolments.cend());
    showEnrolments();
}

void MemberWindow::showPhoto(LookUp way)
{
    const QString name = photoName_->text();
    if (name.isEmpty()) return;
    if (way == LookUp::Name) preview_->setPicture({});
    const QImage picture = memberPhoto(services_.data, name);
    if (picture.isNull()) clearPhoto();
    else setPhoto(picture);
}

void MemberWindow::findByPassword()
{
    const QString password = password_->text();
    if (password.isEmpty()) return;
    std::optional<Member> found;
    if (runShowingDataErrors(*services_.prompt, [&] { found = store_.find(MemberKey::Password, password); }) && found)
        name_->setEditText(found->name);
}

void MemberWindow::birthLeft()
{
    birth_->setValue(memberDateWhenLeft(MemberDate::Birth, birth_->value(), services_.today()));
    if (birth_->value().isEmpty()) return;
    age_->setText(ageText(dates::parse(textOf(birth_)).value_or(QDate()), services_.today(), age_->text()));
}

// ---------------------------------------------------------------- fields

void MemberWindow::showMember(const Member& m, bool wholeLine)
{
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
    age_->setText(ageText(dates::parse(textOf(birth_)).value_or(QDate()), services_.today(), age_->text()));
}

void MemberWindow::showEnrolments()
{
    grid_->clearRows();
    for (const Enrolment& e : enrolments_) grid_->addItem(gridCells(e).join(QLatin1Char('\t')));
    stripeEnrolments();
}

void MemberWindow::stripeEnrolments()
{
    stripeRows(grid_);
    for (int i = 0; i < enrolments_.size(); ++i)
        if (enrolments_[i].unreadValue) grid_->setCellBackColor(grid_->fixedRows() + i, kValueCell, missingColour());
}

void MemberWindow::showStatus(const QString& word)
{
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
    total_->setText(QString::number(store_.count()));
    totalActive_->setText(QString::number(store_.activeCount()));
}

void MemberWindow::refillNames()
{
    const QStringList names = memberNamesFrom(services_.data, QString(), kNamesListed);
    for (QComboBox* box : {name_, attendanceName_}) {
        const QString typed = box->currentText();
        box->clear();
        box->addItems(names);
        box->setEditText(typed);
    }
}

void MemberWindow::tabChosen(int index)
{
    if (index == 0) name_->setFocus();
    else if (index == 1) enrolled_->setFocus();
    else if (index == 2) modality_->setFocus();
    else if (index == 4) attendanceShown();
}

Member MemberWindow::memberShown() const
{
    Member m;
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

Enrolment MemberWindow::entryLine() const
{
    Enrolment e;
    e.modality = modality_->currentText();
    e.classCode = class_->currentText();
    e.dueDay = dueDay_->text().toInt();
    e.firstDue = dateShown(firstDue_);
    e.value = Money::parseOrZero(value_->value());
    e.teacher = teacher_->currentText();
    e.teacherValue = Money::parseOrZero(teacherValue_->value());
    e.plan = plan_->currentText();
    for (int i = 0; i < 12; ++i) e.months[i] = months_[i]->isChecked();
    return e;
}

// ---------------------------------------------------------------- clear, new, save, delete, F1

void MemberWindow::clearForm()
{
    runShowingDataErrors(*services_.prompt, [this] { showTotals(); });
    showToday(planEnd_);
    showMonths({});
    value_->setValue(QStringLiteral("0,00"));
    enrolments_.clear();
    showEnrolments();
    teacherValue_->setValue(QStringLiteral("0,00"));
    history_->clearRows();
    plan_->setEditText(QString());
    for (const auto& [text, box] : texts_) setTextOf(box, QString());
    for (QComboBox* box : {name_, attendanceName_}) {
        box->clear();
        box->setEditText(QString());
    }
    birth_->setValue(QString());
    showToday(enrolled_);
    cancelled_->setValue(QString());
    status_->setEditText(memberStatusWord(MemberStatus::Active));
    loaded_ = {};
    enrolmentsUnread_ = false;
    runShowingDataErrors(*services_.prompt, [this] {
        code_->setText(store_.nextCode());
        refillNames();
    });
    code_->setFocus();
}

void MemberWindow::startNew()
{
    clearPhoto();
    preview_->setPicture({});
    chosen_ = QImage();
    stopCamera();
    cameraOn_->setEnabled(true);
    cameraOff_->setEnabled(true);
    clearForm();
    // The new member starts on the first page, where the name is typed.
    tabs_->setCurrentIndex(0);
    name_->setFocus();
}

void MemberWindow::save()
{
    // An empty plan end is today's, unless it stands over a day the file
    // holds but the program cannot read, which the save keeps.
    bool unreadPlanEnd = false;
    if (planEnd_->value().isEmpty() && showsLoaded())
        runShowingDataErrors(*services_.prompt, [&] { unreadPlanEnd = store_.storesUnreadDay(loaded_, &Member::planEnd); });
    if (planEnd_->value().isEmpty() && !unreadPlanEnd) showToday(planEnd_);
    if (name_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("O campo [Nome], não pode ficar em branco."));
        name_->setFocus();
        return;
    }
    for (const Enrolment& e : enrolments_) {
        if (!e.unreadValue) continue;
        services_.prompt->message(
            enrolmentValueRefusal(code_->text(), name_->currentText(), e.modality, *e.unreadValue)
                + QStringLiteral(" Nada foi gravado.\nNa aba \"03- Modalidades\", dê um duplo clique na linha marcada "
                                 "dessa matrícula, digite o valor em VALOR, clique em \"< Lança\" e depois em \"Confirma\"."),
            Prompt::defaultCaption(), PromptIcon::Warning);
        tabs_->setCurrentIndex(2);
        return;
    }
    if (enrolmentsUnread_ && showsLoaded()) {
        services_.prompt->message(QStringLiteral("As matrículas deste aluno não puderam ser lidas: nada foi gravado, "
                                                 "para não apagá-las. Corrija a matrícula e abra o aluno de novo."),
                                  Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    // A code typed over a loaded member's makes a new member.
    const MemberRows created;
    const MemberRows& loaded = showsLoaded() ? loaded_ : created;
    SavedRecord saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { saved = store_.save(memberShown(), loaded, enrolments_, services_.today()); })) return;
    if (!savedOrTold(*services_.prompt, saved.outcome)) {
        if (saved.outcome == SaveOutcome::ChangedElsewhere) showMember(LookUp::Code, code_->text());
        return;
    }
    code_->setText(saved.code);
    // A next save starts from the member as stored.
    std::optional<LoadedMember> stored;
    if (runShowingDataErrors(*services_.prompt, [&] { stored = store_.load(MemberKey::Code, saved.code); }))
        loaded_ = stored ? stored->row : MemberRows();
    services_.prompt->message(savedWords(QStringLiteral("Operação confirmada."), saved, QStringLiteral("o aluno foi gravado")));
}

bool MemberWindow::showsLoaded() const
{
    return loaded_.isLoaded() && loaded_.key().toString() == code_->text();
}

void MemberWindow::remove()
{
    if (loaded_.member.found() && toldCodeNotLookedUp(*services_.prompt, code_->text(), loaded_.key().toString())) return;
    if (!services_.prompt->yesNo(QStringLiteral("Deseja realmente apagar este registro?"))) return;
    // A code typed over the loaded member's names no member the window loaded.
    const MemberRows none;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = store_.remove(showsLoaded() ? loaded_ : none); })) return;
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
        BusyWork busy(this);
        done = runShowingDataErrors(*services_.prompt, [this] { store_.refreshEnrolmentStatuses(); });
    }
    if (done) close();
}

// ---------------------------------------------------------------- the entry line of the enrolments

void MemberWindow::showMonths(const BillingMonths& months)
{
    for (int i = 0; i < 12; ++i) months_[i]->setChecked(months[i]);
}

void MemberWindow::planChosen()
{
    showMonths(billingMonthsOf(plan_->currentText()));
    const QDate planEnd = dates::parse(formatTypedDate(planEnd_->value())).value_or(QDate());
    planEnd_->setValue(dates::show(movedPlanEnd(planEnd, services_.today())));
}

void MemberWindow::modalityLeft()
{
    if (modality_->currentText().isEmpty()) return;
    const QString typed = class_->currentText();
    class_->clear();
    runShowingDataErrors(*services_.prompt, [this] { class_->addItems(classes_.classesOf(modality_->currentText())); });
    class_->setEditText(typed);
}

void MemberWindow::classLeft()
{
    classCount_->setText(QStringLiteral("0"));
    const QString code = class_->currentText();
    if (code.isEmpty()) return;
    int count = 0;
    std::optional<ClassInfo> info;
    bool read = false;
    {
        BusyWork busy(this);
        read = runShowingDataErrors(*services_.prompt, [&] {
            count = store_.classEnrolmentCount(code);
            info = classes_.find(code);
        });
    }
    if (!read) return;
    classCount_->setText(QString::number(count));
    if (!info) return;
    teacher_->setEditText(info->teacher);
    services_.prompt->message(classMessage(*info, count));
}

void MemberWindow::dueDayLeft()
{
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
    if (plan_->currentText().isEmpty()) {
        services_.prompt->message(QStringLiteral("Selecione o plano antes."));
        plan_->setFocus();
        return;
    }
    // A value past the limit would be launched as no value at all.
    for (MaskEdBox* box : {value_, teacherValue_}) {
        if (Money::isTooLarge(box->value())) {
            services_.prompt->message(Money::tooLargeMessage());
            box->setFocus();
            return;
        }
    }
    Enrolment e;
    e.dueDay = launchedDueDay(dueDay_->text());
    dueDay_->setText(e.dueDayText());
    // A value read as none and not typed yet stays unknown, never a zero.
    if (isMarkedMissing(value_) && value_->value().trimmed().isEmpty())
        e.unreadValue = QString();
    else
        e.value = launchedAmount(value_->value());
    e.teacherValue = launchedAmount(teacherValue_->value());
    if (modality_->currentText().isEmpty()) return;
    e.modality = modality_->currentText();
    e.classCode = class_->currentText();
    e.firstDue = dateShown(firstDue_);
    e.teacher = teacher_->currentText();
    e.plan = plan_->currentText();
    for (int i = 0; i < 12; ++i) e.months[i] = months_[i]->isChecked();
    enrolments_ << e;
    grid_->addItem(gridCells(e).join(QLatin1Char('\t')));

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
    const int index = row - grid_->fixedRows();
    if (index < 0 || index >= enrolments_.size()) return;
    const Enrolment e = enrolments_.takeAt(index);
    modality_->setEditText(e.modality);
    class_->setEditText(e.classCode);
    dueDay_->setText(e.dueDayText());
    firstDue_->setValue(dates::show(e.firstDue));
    value_->setValue(e.unreadValue ? QString() : e.value.format());
    teacher_->setEditText(e.teacher);
    teacherValue_->setValue(e.teacherValue.format());
    plan_->setEditText(e.plan);
    showMonths(e.months);
    if (grid_->dataRows() == 1)
        grid_->clearRows();
    else
        grid_->removeItem(row);
    if (e.unreadValue) {
        markMissing(value_, QStringLiteral("O valor desta matrícula está em branco: digite o valor da mensalidade."));
        value_->setFocus();
    }
}

}  // namespace kv::members
