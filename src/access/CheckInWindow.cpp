/*
 * Runs the reception desk's check-in window. Leaving the number box starts checkAccess, which
 * clears the last member, looks the number up and fills the labels; for an admitted member it goes
 * on to recordPresence, which refills the list. The labels are working state as well as display:
 * recordPresence takes the code from the number box and the name from the name label, so both must
 * be set before it runs. An event filter on the whole application brings F1, F12 and Esc to the
 * window.
 */
#include "access/CheckInWindow.h"

#include "access/AccessList.h"
#include "base/Twips.h"
#include "members/MemberPhoto.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/Pictures.h"
#include "widgets/WindowParts.h"
#include "widgets/TextFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::access {

namespace {

// The parent owns the label. The background must be filled automatically, or the white set in the
// palette would not be painted.
QLabel* valueLabel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    l->setFont(font);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(geometry);
    return l;
}

QRect twips(int left, int top, int width, int height)
{
    return {tw(left), tw(top), tw(width), tw(height)};
}

}  // namespace

// checkIn_ holds a reference to the clock behind services.clock, so that clock must outlive the
// window.
CheckInWindow::CheckInWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), checkIn_(services.data, *services.clock)
{
    setObjectName(QStringLiteral("ACESSO"));
    setWindowTitle(QStringLiteral("Acesso"));
    setFixedSize(tw(10800), tw(7200));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(grey);

    shell::label(this, QStringLiteral("F12 - Número"), twips(240, 180, 2000, 240));
    numberBox_ = new QLineEdit(this);
    numberBox_->setObjectName(QStringLiteral("A1"));
    numberBox_->setGeometry(twips(240, 420, 2000, 375));
    QFont big = numberBox_->font();
    big.setPointSizeF(12);
    big.setBold(true);
    numberBox_->setFont(big);

    shell::label(this, QStringLiteral("Nome"), twips(240, 900, 5600, 240));
    nameLabel_ = valueLabel(this, QStringLiteral("N1"), twips(240, 1140, 5600, 360));
    setShows(nameLabel_, Widest::Name);
    shell::label(this, QStringLiteral("Validade"), twips(240, 1620, 2600, 240));
    validityLabel_ = valueLabel(this, QStringLiteral("N2"), twips(240, 1860, 2600, 360));
    shell::label(this, QStringLiteral("Situação:"), twips(3240, 1620, 2600, 240));
    statusLabel_ = valueLabel(this, QStringLiteral("n4"), twips(3240, 1860, 2600, 360));
    shell::label(this, QStringLiteral("Mensagem"), twips(240, 2340, 5600, 240));
    messageLabel_ = valueLabel(this, QStringLiteral("N3"), twips(240, 2580, 5600, 1080));
    messageLabel_->setWordWrap(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Picture1"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setAutoFillBackground(true);
    // The name shows whole, a 45-letter one too; the photo gives up what that takes.
    nameLabel_->resize(qMax(nameLabel_->width(), widthToShow(nameLabel_, longestName())), nameLabel_->height());
    QRect photo = twips(6240, 180, 4200, 3480);
    // setLeft moves only the left edge, so the photo frame narrows and its right edge stays. In
    // twips, the name label starts at 240 and a gap of 240 follows it: at its usual width of 5600
    // that ends at 6080, short of the photo's 6240, and only a label wider than 5760 takes room
    // from the photo. The 1 makes up for QRect::right() being the last pixel inside.
    photo.setLeft(qMax(photo.left(), nameLabel_->geometry().right() + 1 + tw(240)));
    frame->setGeometry(photo);
    photo_ = new shell::PhotoFrame(frame);
    photo_->setObjectName(QStringLiteral("IMG1"));
    // Uses the area inside the panel's border, so it must follow the frame's final setGeometry.
    photo_->setGeometry(frame->contentsRect());

    auto* search = new QPushButton(QStringLiteral("Busca pelo nome"), this);
    search->setObjectName(QStringLiteral("Command3"));
    search->setGeometry(twips(2400, 405, 2400, 405));
    connect(search, &QPushButton::clicked, this, &CheckInWindow::openNamePick);

    // Two buttons the window keeps hidden: F1 does the first's work, and
    // nothing reaches the second.
    auto* presence = new QPushButton(QStringLiteral("F1 - Clique aqui para registrar presença"), this);
    presence->setObjectName(QStringLiteral("Command2"));
    presence->hide();
    connect(presence, &QPushButton::clicked, this, &CheckInWindow::recordPresence);
    auto* rebuild = new QPushButton(QStringLiteral("Gera arquivo txt catraca "), this);
    rebuild->setObjectName(QStringLiteral("Command1"));
    rebuild->hide();
    connect(rebuild, &QPushButton::clicked, this, &CheckInWindow::rebuildAccessList);

    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setFixedCols(0);
    grid_->setFormatString(QStringLiteral("^ Hora    |^ Data        |<Nome                                                        "));
    // The 10200 here is the same width the name column is worked out from below; change both
    // together.
    grid_->setGeometry(twips(240, 3840, 10200, 2880));
    // The name takes what the time and the day leave of the width.
    grid_->setColWidth(2, 10200 - grid_->colWidth(0) - grid_->colWidth(1) - 420);
    setColumnShows(grid_, 2, Widest::Name);
    grid_->clearRows();

    // Enter in the number box leaves it for the list, not for a button that
    // a second Enter would press.
    setTabOrder(numberBox_, grid_);
    setTabOrder(grid_, search);
    prepareWindow(this);
    // The look-up hangs on the box losing focus, so Enter, Tab and a click on another field all
    // lead to it.
    onFocusLost(numberBox_, [this] { checkAccess(); });
    // F1, F12 and Esc act wherever the focus is in the window.
    qApp->installEventFilter(this);
    numberBox_->setFocus();
}

CheckInWindow::~CheckInWindow()
{
    // Taken off before the members are destroyed, so no key event reaches the filter while the
    // window comes apart.
    qApp->removeEventFilter(this);
}

// Sees the events of every object in the application, so it first narrows them to key events, then
// to widgets of this window; a message box or the name pick is a window of its own and keeps its
// keys. False lets an event go on, true ends it here.
bool CheckInWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_F1 && key != Qt::Key_F12 && key != Qt::Key_Escape) return false;
    // Claim the key from shortcuts, then act on the press itself.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send the key on as an ordinary press instead of firing a
        // shortcut; that press then comes back through this filter and does the work below.
        event->accept();
        return true;
    }
    if (key == Qt::Key_F1) recordPresence();
    else if (key == Qt::Key_F12) clearForNext();
    else close();
    return true;
}

void CheckInWindow::checkAccess()
{
    if (numberBox_->text().isEmpty()) return;
    // The formatted code replaces the typed text in the box because recordPresence later reads it
    // from there.
    numberBox_->setText(CheckIn::codeOf(numberBox_->text()));
    // Cleared before the look-up, so a number not found or a failed read cannot leave the previous
    // member's name for recordPresence to pick up.
    for (QLabel* l : {nameLabel_, validityLabel_, messageLabel_, statusLabel_}) l->clear();
    photo_->setPicture({});
    CheckInLookup found;
    // A member file that cannot be read refuses the member as a status does,
    // but the box names the file: the file is at fault, not the member. The
    // warning is on screen while the box is read.
    const bool read = runShowingDataErrors(*services_.prompt, [&] {
        try {
            found = checkIn_.checkAccess(numberBox_->text());
        } catch (const DbError&) {
            // Sets the warning, then throws on, so that runShowingDataErrors still shows the error
            // and answers false.
            messageLabel_->setText(refusalWarning());
            throw;
        }
    });
    if (!read) return;
    switch (found.kind) {
    case CheckInLookup::Kind::Empty: return;
    case CheckInLookup::Kind::Refused:
        nameLabel_->setText(found.name);
        // Set before the box opens, so the desk sees the name and the warning behind it.
        messageLabel_->setText(refusalWarning());
        services_.prompt->message(refusalWarning());
        return;
    case CheckInLookup::Kind::Admitted: {
        nameLabel_->setText(found.name);
        validityLabel_->setText(found.validity);
        messageLabel_->setText(found.message);
        statusLabel_->setText(found.status);
        const QImage photo = members::memberPhoto(services_.data, found.photo);
        photo_->setPicture(photo);
        break;
    }
    // The name label is still empty here, so the recordPresence below writes nothing and only
    // redraws the list from an empty outcome.
    case CheckInLookup::Kind::NotFound: break;
    }
    recordPresence();
}

// Reached from checkAccess, F1 and the hidden button. A second F1 within the same minute adds no
// presence but still redraws the list. The rows are shown before any error box, so they are on
// screen while it is read.
void CheckInWindow::recordPresence()
{
    const PresenceOutcome outcome = checkIn_.recordPresence(numberBox_->text(), nameLabel_->text());
    showPresences(outcome.presences);
    if (!outcome.error.isEmpty())
        services_.prompt->message(outcome.error, Prompt::defaultCaption(), PromptIcon::Critical);
}

void CheckInWindow::showPresences(const QList<Presence>& presences)
{
    // Emptied first because addItem appends; each outcome replaces the list rather than adding to
    // it.
    grid_->clearRows();
    // The tabs split the text into the grid's three columns, so the order must stay time, day,
    // name as in the format string.
    for (const Presence& p : presences)
        grid_->addItem(p.time + QLatin1Char('\t') + p.day.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\t')
                       + p.name);
    stripeRows(grid_, kStripeColor);
}

// Resets the screen only; presences already written stay. With the box empty, a later loss of
// focus makes checkAccess return at once.
void CheckInWindow::clearForNext()
{
    photo_->setPicture({});
    numberBox_->clear();
    for (QLabel* l : {nameLabel_, validityLabel_, messageLabel_, statusLabel_}) l->clear();
    grid_->clearRows();
    numberBox_->setFocus();
}

void CheckInWindow::openNamePick()
{
    QLineEdit* box = numberBox_;
    // Hands the number box to the pick window as the dynamic property "target", stored as a plain
    // QObject*, so a reader must ask for that type.
    services_.windows->open(QStringLiteral("busnome"), OpenMode::Modal,
                            [box](QWidget* w) { w->setProperty("target", QVariant::fromValue<QObject*>(box)); });
}

void CheckInWindow::rebuildAccessList()
{
    QList<LeftOut> leftOut;
    // The access:: prefix is needed, as this method's own name hides the free function. That
    // overload commits its own unit of work, so the success message, with the members left out,
    // appears only after the commit.
    if (runShowingDataErrors(*services_.prompt, [&] { leftOut = access::rebuildAccessList(services_.data); }))
        services_.prompt->message(QStringLiteral("Arquivo para catraca atualizado com sucesso.") + leftOutText(leftOut));
}

}  // namespace kv::access
