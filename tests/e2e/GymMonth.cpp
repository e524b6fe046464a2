/*
 * Runs the program's real windows for the month's steps and reads its data files apart from them.
 * The constructor ties the test backends and the data folder into one services object;
 * startProgram then puts a fresh window service into it and takes the start-up route. Steps open
 * windows by name or menu entry, type, click and read texts, and each of these settles the event
 * queue so the next call sees the result. Queries go to the folder that services names at that
 * moment, so they follow useFolder.
 */
#include "GymMonth.h"
#include "support/Clicks.h"

#include "app/EveryWindow.h"
#include "shell/StartupWindows.h"
#include "support/SmtpSink.h"

#include "common/DataSchema.h"
#include "data/Database.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QEvent>
#include <gtest/gtest.h>

namespace kv::e2e {

namespace {

// Writes the program's address file with CRLF line ends. The turnstile server's port, user and
// password come from the environment, so serversThere has to be asked before a fixture is built.
void writeServerAddresses(const kv::test::TestFolder& folder)
{
    const QStringList lines{
        QStringLiteral("[web]"), QStringLiteral("videoaulas=https://example.org/videos"),
        QStringLiteral("[catraca]"), QStringLiteral("servidor=127.0.0.1"),
        QStringLiteral("porta=%1").arg(qEnvironmentVariableIntValue("KV_MARIADB_PORT")),
        QStringLiteral("usuario=") + qEnvironmentVariable("KV_MARIADB_USER"),
        QStringLiteral("senha=") + qEnvironmentVariable("KV_MARIADB_PASSWORD"),
        // The support account has a password: its server must offer STARTTLS.
        QStringLiteral("[suporte]"), QStringLiteral("smtp=") + kv::test::SmtpSink::secureServer(),
        QStringLiteral("email=suporte@example.org"), QStringLiteral("senha=segredo"),
        QStringLiteral("erros=") + kv::test::SmtpSink::freshAddress(QStringLiteral("erros")),
        QStringLiteral("driver=https://example.org/driver-odbc")};
    folder.writeText(QStringLiteral("enderecos.ini"), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

}  // namespace

GymMonth::GymMonth()
{
    mail.setTimeouts(5000, 10000);
    // The services hold plain pointers to this object's own members, which is why the fixture
    // cannot be copied. The window service is left out here: startProgram sets it.
    services.data = folder.data();
    services.clock = &clock;
    services.prompt = &prompt;
    services.reports = &reports;
    services.coupons = &coupons;
    services.shell = &shell;
    services.camera = &camera;
    services.files = &files;
    services.mail = &mail;
    mail.setCertificateAuthority(kv::test::SmtpSink::secureServerAuthority());
    writeServerAddresses(folder);
}

GymMonth::~GymMonth()
{
    // Members die in reverse order of declaration, so without this call the services and several
    // backends would be gone before the windows that may still use them.
    endProgram();
}

bool GymMonth::serversThere(QString* why)
{
    // Looks only at the settings and opens no connection. The reason is written on a false answer
    // alone, so the caller's string stays as it was when both are set.
    if (kv::test::SmtpSink::server().isEmpty()) {
        *why = QStringLiteral("no SMTP sink (KV_SMTP_SINK is not set)");
        return false;
    }
    if (!qEnvironmentVariableIsSet("KV_MARIADB_PORT")) {
        *why = QStringLiteral("no MariaDB server (KV_MARIADB_PORT is not set)");
        return false;
    }
    return true;
}

QString GymMonth::smtpServer()
{
    return kv::test::SmtpSink::server();
}

void GymMonth::advanceTo(QDate day, QTime at)
{
    // Compares days, not times, so a later hour of the same day passes. The check does not stop
    // the call: the clock is set even after a failure.
    EXPECT_GE(day, clock.today()) << "the month only moves forward";
    clock.set(QDateTime(day, at));
}

void GymMonth::endProgram()
{
    // Makes a second call harmless: startProgram and the destructor both call this whether or not
    // a program is running.
    if (!windows) return;
    windows->endProgram();
    // Deferred deletes left by the closing windows run while the window service still exists; the
    // settle at the end catches what its own destruction queued.
    settle();
    windows.reset();
    services.windows = nullptr;
    settle();
}

bool GymMonth::startProgram()
{
    endProgram();
    windows = std::make_unique<WindowService>();
    // The test drives the windows from the same thread, so a modal window that blocked would keep
    // the click or menu call that opened it from returning.
    windows->setModalBlocking(false);
    // Registration and start-up receive nothing but the services, so the pointer must be in place
    // before both.
    services.windows = windows.get();
    registerEveryWindow(services);
    const bool started = kv::shell::start(services);
    settle();
    return started;
}

void GymMonth::useFolder(const QString& path)
{
    // Changes the folder for later queries at once but restarts nothing; call startProgram
    // afterwards to run the program on it.
    services.data = DataFolder(path);
}

QWidget* GymMonth::open(const QString& name)
{
    if (!windows) {
        ADD_FAILURE() << "the program is not running";
        return nullptr;
    }
    QWidget* w = windows->open(name, OpenMode::Modeless);
    settle();
    if (w) activate(w);
    return w;
}

QWidget* GymMonth::find(const QString& name) const
{
    return windows ? windows->find(name) : nullptr;
}

QWidget* GymMonth::fromMenu(const QString& entry, const QString& window)
{
    QWidget* main = find(QStringLiteral("INI"));
    if (!main) {
        ADD_FAILURE() << "the main window is not open";
        return nullptr;
    }
    QAction* a = main->findChild<QAction*>(entry);
    if (!a) {
        ADD_FAILURE() << "the main window has no entry " << entry.toStdString();
        return nullptr;
    }
    a->trigger();
    settle();
    // Looked up by name after the entry has run, so a wrong window name gives nullptr without a
    // failure here; the steps assert on the answer.
    QWidget* w = find(window);
    if (w && w->isVisible()) activate(w);
    return w;
}

QStringList GymMonth::takeShown()
{
    // Reading empties the list, so each check covers just the messages since the one before, and
    // an unexpected message breaks the next exact comparison.
    const QStringList texts = prompt.texts();
    prompt.clear();
    return texts;
}

void GymMonth::activate(QWidget* w)
{
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "the window " << w->objectName().toStdString() << " did not come up";
    settle();
}

void GymMonth::settle()
{
    // The order matters: handlers run first and may call deleteLater. processEvents alone can
    // leave such deletes waiting, so they are sent explicitly, for all receivers.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace kv::e2e

namespace kv::e2e {

namespace {

Connection openFile(const DataFolder& data, const QString& file)
{
    // The schema knows the password of each listed data file; a file it does not list is opened
    // with an empty one.
    const auto* def = schema::findDataFile(file);
    return Connection::open(data, file, def ? def->password : QString());
}

QString plainCaption(QString caption)
{
    // Turns "&Gravar " into "Gravar", so steps can name a button without knowing its accelerator.
    caption.remove(QLatin1Char('&'));
    return caption.trimmed();
}

}  // namespace

void GymMonth::showPageOf(QWidget* f)
{
    // Climbs through all parents, so with tabs inside tabs the inner page is chosen first and then
    // the outer one. The widget must not be null.
    for (QWidget* up = f->parentWidget(); up; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(f) && tabs->currentIndex() != i) tabs->setCurrentIndex(i);
    settle();
}

QStringList GymMonth::rows(const QString& file, const QString& sql, const QVariantList& params) const
{
    QStringList out;
    Rows r = openFile(services.data, file).query(sql, params);
    while (r.next()) {
        QStringList cols;
        for (int i = 0; i < r.columnCount(); ++i) cols << r.text(i);
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

QString GymMonth::value(const QString& file, const QString& sql, const QVariantList& params) const
{
    Rows r = openFile(services.data, file).query(sql, params);
    // The marker keeps "no such row" apart from a row whose first column is empty.
    if (!r.next()) return QStringLiteral("<none>");
    return r.text(0);
}

void GymMonth::exec(const QString& file, const QString& sql, const QVariantList& params) const
{
    openFile(services.data, file).exec(sql, params);
}

QWidget* GymMonth::field(QWidget* window, const QString& name)
{
    if (!window) {
        ADD_FAILURE() << "no window to find " << name.toStdString() << " in";
        return nullptr;
    }
    // An exact name wins; the search without regard to case runs only when there is none, and
    // takes the first match.
    auto* w = window->findChild<QWidget*>(name);
    // Some windows name their boxes after the column in lower case.
    if (!w)
        for (QWidget* c : window->findChildren<QWidget*>())
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                w = c;
                break;
            }
    if (!w) ADD_FAILURE() << "the window " << window->objectName().toStdString() << " has no field " << name.toStdString();
    return w;
}

void GymMonth::type(QWidget* window, const QString& name, const QString& text)
{
    QWidget* f = field(window, name);
    if (!f) return;
    showPageOf(f);
    // Focus is needed for the Tab below to count as leaving the box, and a box on a hidden tab
    // page could not take it.
    f->setFocus();
    // What the person puts into a box is typed (pasted whole, so that no
    // type-ahead completes it to another entry): a look-up on leaving it runs.
    if (auto* mask = qobject_cast<MaskEdBox*>(f)) {
        // Only the digits are typed into a mask: "10/11/2026" goes in as "10112026".
        QString digits = text;
        digits.remove(QLatin1Char('/'));
        kv::test::typeOver(mask, digits);
    } else if (auto* line = qobject_cast<QLineEdit*>(f)) {
        kv::test::pasteOver(line, text);
    } else if (auto* combo = qobject_cast<QComboBox*>(f)) {
        // This match ignores case. An editable list takes text it has no entry for; a fixed one
        // fails the test when the index is -1.
        const int at = combo->findText(text, Qt::MatchFixedString);
        if (combo->isEditable()) {
            kv::test::pasteOver(combo, text);
        } else if (at >= 0) {
            combo->setCurrentIndex(at);
        } else {
            ADD_FAILURE() << "the list " << name.toStdString() << " has no entry " << text.toStdString();
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(f)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(f)) {
        rich->setPlainText(text);
    } else {
        ADD_FAILURE() << "cannot type into " << name.toStdString();
    }
    // Leaving the box runs what the program runs on leaving it.
    QTest::keyClick(f, Qt::Key_Tab);
    settle();
}

QString GymMonth::text(QWidget* window, const QString& name)
{
    QWidget* f = field(window, name);
    // A missing field has already failed the test in field; the casts then all give null and the
    // answer is an empty text.
    if (auto* mask = qobject_cast<MaskEdBox*>(f)) return mask->text();
    if (auto* line = qobject_cast<QLineEdit*>(f)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(f)) return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(f)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(f)) return rich->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(f)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(f)) return button->text();
    return QString();
}

QAction* GymMonth::action(QWidget* window, const QString& captionOrName)
{
    if (!window) return nullptr;
    // Finding nothing is no failure here, unlike in field: click uses the null answer to report
    // that neither a button nor an entry fits.
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName() == captionOrName || plainCaption(a->text()) == plainCaption(captionOrName)) return a;
    return nullptr;
}

void GymMonth::click(QWidget* window, const QString& captionOrName)
{
    if (!window) {
        ADD_FAILURE() << "no window to click " << captionOrName.toStdString() << " in";
        return;
    }
    // Buttons are searched before menu entries, so a button wins when both carry the same caption.
    for (auto* b : window->findChildren<QAbstractButton*>()) {
        if (b->objectName() == captionOrName || plainCaption(b->text()) == plainCaption(captionOrName)) {
            if (!b->isEnabled()) ADD_FAILURE() << "the button " << captionOrName.toStdString() << " is disabled";
            showPageOf(b);
            QTest::mouseClick(b, Qt::LeftButton);
            // The click may close and delete the window, so neither the button nor the window is
            // touched after this.
            settle();
            return;
        }
    }
    if (QAction* a = action(window, captionOrName)) {
        if (!a->isEnabled()) ADD_FAILURE() << "the entry " << captionOrName.toStdString() << " is disabled";
        a->trigger();
        settle();
        return;
    }
    ADD_FAILURE() << "the window " << window->objectName().toStdString() << " has nothing called "
                  << captionOrName.toStdString();
}

}  // namespace kv::e2e
