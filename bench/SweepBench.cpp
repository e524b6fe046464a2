// Whether the desk keeps answering: every window of the registry opened in
// one process of the real program, on a copy of a large gym, and every
// command it has pressed (its buttons and menu entries, less the table of
// those a sweep must not press), first with the gym's files out of the page
// cache, then again warm. For each: the longest the window's thread went
// without running a timer's tick from the press until the desk was idle
// again, the time to the first rows a list showed, and the process's peak
// memory meanwhile.
//
//   korvanel-sweep-bench --gym DIR [--window NAME] [--list] [--no-cold]
//
// --list: each window's commands as the sweep finds them, nothing pressed.
// Each window is swept by a process of its own on the one copy of the gym: a
// command that keeps the window's thread from answering for 90 s (no
// timer of that thread can end it) has its process killed, is told as
// frozen, and the window is swept again without it.
// Each action is told as a line "SWEEP window command cold-stall cold-rows
// warm-stall warm-rows peak met" (milliseconds, MB; -1: no rows shown) for
// bench/growth_tables.py --sweep, which makes the table of bench/README.md.
#include "bench/BenchGym.h"
#include "bench/BenchProgram.h"
#include "bench/SideBySide.h"
#include "services/Prompt.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

const QDate kToday(2026, 12, 12);
constexpr double kStallGoalMs = 300, kColdRowsGoalMs = 500, kWarmRowsGoalMs = 100;
constexpr qint64 kGiveUpMs = 60000;  // an action not idle by then is told as such
// A window's process that has shown no sign of life for this long, its
// thread frozen in a command, is killed (KORVANEL_SWEEP_FROZEN_MS sets another).
const qint64 kFrozenMs = qEnvironmentVariableIsSet("KORVANEL_SWEEP_FROZEN_MS")
                             ? qEnvironmentVariableIntValue("KORVANEL_SWEEP_FROZEN_MS")
                             : 90000;

// ---------------------------------------------------------------- what is not pressed

// A command is left alone when its caption or tip holds one of these words
// (letter case and accents aside), for the reason given.
struct LeftAlone {
    const char* word;
    const char* reason;
};
const LeftAlone kLeftAlone[] = {
    {"exclu", "deletes a record"},
    {"apag", "deletes a record"},
    {"remov", "deletes a record"},
    {"estorn", "undoes a payment"},
    {"cancela", "cancels a record"},
    {"sair", "closes the window"},
    {"fecha", "closes the window"},
    {"retorn", "closes the window"},
    {"volta", "closes the window"},
    {"encerr", "closes the window"},
    {"imprim", "prints"},
    {"impress", "prints"},
    {"relat", "prints a report"},
    {"visualiz", "a print preview"},
    {"seleciona", "sets up the printer"},
    {"cupom", "prints on the receipt printer"},
    {"mail", "sends e-mail"},
    {"envia", "sends e-mail"},
    {"foto", "takes a photo or chooses its file"},
    {"camera", "takes a photo"},
    {"backup", "writes a copy onto a drive"},
    {"copia de seg", "writes a copy onto a drive"},
    {"arquivo", "asks for a file"},
    {"importa", "reads the turnstile vendor's database or a file"},
    {"repar", "rewrites every data file: upkeep, not a desk action, timed by itself"},
};

// Commands of particular windows left alone, by the window's name and the
// command's object name.
struct LeftAloneHere {
    const char* window;
    const char* command;
    const char* reason;
};
const LeftAloneHere kLeftAloneHere[] = {
    {"bloque", "Command1", "blocks every member listed (\"> CONFIRMAR BLOQUEIOS\")"},
    {"bloque1", "Command1", "blocks the member named"},
};

QString folded(QString text)
{
    text = text.normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar c : text)
        if (c.category() != QChar::Mark_NonSpacing) out += c.toLower();
    return out;
}

// ---------------------------------------------------------------- the person at the desk

// Yes to every question (a generation asks before it writes) and OK to every
// message; what the desk was told is kept for the action's line.
class DeskPrompt : public kv::Prompt {
public:
    kv::PromptAnswer ask(const QString& text, const QString&, kv::PromptButtons buttons, kv::PromptIcon) override
    {
        told << text.left(80).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return buttons == kv::PromptButtons::YesNo || buttons == kv::PromptButtons::YesNoCancel ? kv::PromptAnswer::Yes
                                                                                                : kv::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& proposed) override { return proposed; }
    QStringList told;
};

// ---------------------------------------------------------------- the gym's files out of the cache

void evict(const QString& folder)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + f).constData(), O_RDONLY);
        if (fd < 0) continue;
        // Written pages stay cached until they are on the disk.
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// ---------------------------------------------------------------- a command

struct Command {
    QString label;                 // as the table shows it
    QPointer<QAbstractButton> button;
    QPointer<QAction> action;
    QString leftAlone;             // the reason, when not pressed
};

QString captionOf(const QString& text, const QString& tip, const QString& name)
{
    QString t = text;
    t.remove(QLatin1Char('&'));
    t = t.simplified();
    if (t.isEmpty()) t = tip.simplified();
    if (t.isEmpty()) t = name;
    return t;
}

// Hidden by its own or an ancestor's choice, not by a tab page not shown.
bool shownSomeday(QWidget* w, QWidget* window)
{
    for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget())) return false;
    }
    return true;
}

QList<Command> commandsOf(const QString& windowName, QWidget* window)
{
    QList<Command> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) continue;
        // The parts of other controls (a tab bar's arrows, a box's button) are no commands.
        if (!qobject_cast<QWidget*>(b->parent()) || qobject_cast<QTabBar*>(b->parent())) continue;
        if (b->inherits("QComboBox") || b->parentWidget()->inherits("QAbstractSpinBox") || b->parentWidget()->inherits("QToolBar")
            || b->parentWidget()->inherits("QScrollBar") || b->parentWidget()->inherits("QTableCornerButton")
            || b->parentWidget()->inherits("QAbstractItemView") || b->parentWidget()->inherits("QHeaderView")
            || b->parentWidget()->inherits("QCalendarWidget"))
            continue;
        if (b->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!shownSomeday(b, window)) continue;
        Command c;
        c.button = b;
        c.label = b->objectName() + QStringLiteral(" \"") + captionOf(b->text(), b->toolTip(), QString()) + QLatin1Char('"');
        out << c;
    }
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions()) {
            const QList<QAction*> entries = top->menu() ? top->menu()->actions() : QList<QAction*>{top};
            for (QAction* a : entries) {
                if (a->isSeparator() || a->menu() || !a->isVisible()) continue;
                Command c;
                c.action = a;
                c.label = QStringLiteral("menu \"") + captionOf(top->text(), {}, {}) + QStringLiteral(" › ")
                          + captionOf(a->text(), a->toolTip(), a->objectName()) + QLatin1Char('"');
                out << c;
            }
        }
    for (Command& c : out) {
        const QString words = folded(c.button ? c.button->text() + QLatin1Char(' ') + c.button->toolTip()
                                              : c.action->text() + QLatin1Char(' ') + c.action->toolTip());
        for (const LeftAlone& l : kLeftAlone)
            if (words.contains(QLatin1String(l.word))) {
                c.leftAlone = QString::fromUtf8(l.reason);
                break;
            }
        for (const LeftAloneHere& l : kLeftAloneHere)
            if (c.button && windowName.compare(QLatin1String(l.window), Qt::CaseInsensitive) == 0
                && c.button->objectName() == QLatin1String(l.command))
                c.leftAlone = QString::fromUtf8(l.reason);
    }
    return out;
}

// ---------------------------------------------------------------- one action, watched

// The lists in sight and what they hold, to tell when new rows show.
struct ListsSeen {
    std::map<QAbstractItemView*, std::pair<QAbstractItemModel*, int>> held;
    std::set<QAbstractItemModel*> changed;
    QList<QMetaObject::Connection> watching;
    ~ListsSeen()
    {
        for (const auto& c : watching) QObject::disconnect(c);
    }
    void look()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (QAbstractItemView* v : top->findChildren<QAbstractItemView*>()) {
                if (v->inherits("QComboBoxListView") || !v->isVisible()) continue;
                QAbstractItemModel* m = v->model();
                if (held.count(v)) continue;
                held[v] = {m, m ? m->rowCount() : 0};
                if (!m) continue;
                watching << QObject::connect(m, &QAbstractItemModel::modelReset, [this, m] { changed.insert(m); });
                watching << QObject::connect(m, &QAbstractItemModel::layoutChanged, [this, m] { changed.insert(m); });
                watching << QObject::connect(m, &QAbstractItemModel::rowsInserted, [this, m] { changed.insert(m); });
                watching << QObject::connect(m, &QAbstractItemModel::dataChanged, [this, m] { changed.insert(m); });
            }
        }
    }
    // A list in sight now holds rows it did not hold before the action.
    bool newRows()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (QAbstractItemView* v : top->findChildren<QAbstractItemView*>()) {
                if (v->inherits("QComboBoxListView") || !v->isVisible() || !v->model()) continue;
                QAbstractItemModel* m = v->model();
                if (m->rowCount() == 0) continue;
                const auto before = held.find(v);
                if (before == held.end() || before->second.first != m || changed.count(m)) {
                    v->viewport()->repaint();
                    return true;
                }
            }
        }
        return false;
    }
};

int threadsNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    return 0;
}

// Nothing the desk still waits for: no list or sum still read aside, no busy
// dialog up.
bool nothingPending()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == QLatin1String("kvBusyWork")) return false;
        for (const char* p : {"kvListPending", "kvTotalsPending", "kvFilterPending", "kvReportPending"})
            if (top->property(p).toBool()) return false;
    }
    return true;
}

struct Watched {
    double stallMs = 0;
    double rowsMs = -1;  // no new rows shown
    double peakMb = 0;
    bool gaveUp = false;
    int dialogsClosed = 0;
};

// Runs the action from the event loop, a timer on the window's thread
// ticking meanwhile, until the desk is idle: nothing pending, the threads
// it started ended (or none ended for a second), and a quiet 50 ms after.
Watched watch(const std::function<void()>& action)
{
    Watched w;
    ListsSeen lists;
    lists.look();
    const int threadsBefore = threadsNow();
    kv::bench::restartPeak();
    QElapsedTimer clock;
    qint64 lastTick = 0, idleSince = -1, threadsSteadySince = 0;
    int threadsSeen = threadsBefore;
    bool started = false, done = false;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        w.stallMs = std::max(w.stallMs, double(now - lastTick));
        lastTick = now;
        if (!started) return;
        if (w.rowsMs < 0 && lists.newRows()) w.rowsMs = double(clock.nsecsElapsed()) / 1e6;
        // A dialog of its own (a file chooser, a print dialog) waits for nobody here.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() != QLatin1String("kvBusyWork"))
            if (auto* d = qobject_cast<QDialog*>(modal); d && now > 300) {
                d->reject();
                ++w.dialogsClosed;
            }
        const int threads = threadsNow();
        if (threads != threadsSeen) {
            threadsSeen = threads;
            threadsSteadySince = now;
        }
        const bool idle = nothingPending() && (threads <= threadsBefore || now - threadsSteadySince > 1000);
        if (!idle) idleSince = -1;
        else if (idleSince < 0) idleSince = now;
        if (idle && now - idleSince >= 50) done = true;
        if (now > kGiveUpMs) {
            w.gaveUp = true;
            done = true;
        }
    });
    clock.start();
    ticks.start();
    QTimer::singleShot(0, [&] {
        lastTick = clock.elapsed();
        started = true;
        action();
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    ticks.stop();
    w.peakMb = kv::bench::peakMegabytes();
    return w;
}

// ---------------------------------------------------------------- a window, its commands pressed

struct Line {
    QString window, command, note;
    Watched cold, warm;
    bool coldRun = false, warmRun = false;
};

void closeOthers(QWidget* keep)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != keep && top->isVisible() && top->isWindow()) top->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What a person types before pressing a command that does nothing on an
// empty window: by the window's name and the command's object name. The
// warm pass generates the month after the cold pass's.
struct TypedFirst {
    const char* window;
    const char* command;
    std::function<void(QWidget* window, bool coldPass)> type;
};
const TypedFirst kTypedFirst[] = {
    {"RECIBO", "Command3",
     [](QWidget* w, bool) {
         // The receipt search over every receipt: from 2000 to today.
         if (auto* from = w->findChild<kv::MaskEdBox*>(QStringLiteral("D1"))) from->setValue(QStringLiteral("01/01/2000"));
         if (auto* to = w->findChild<kv::MaskEdBox*>(QStringLiteral("D2"))) to->setValue(kToday.toString(QStringLiteral("dd/MM/yyyy")));
     }},
    {"CONTAS", "Command4",
     [](QWidget* w, bool coldPass) {
         // The monthly generation of a month the gym has not had yet.
         if (auto* month = w->findChild<QComboBox*>(QStringLiteral("MES"))) month->setCurrentIndex(coldPass ? 0 : 1);
         if (auto* year = w->findChild<QLineEdit*>(QStringLiteral("ANO"))) year->setText(QString::number(kToday.year() + 1));
     }},
};

void typeFirst(const Command& c, QWidget* window, const QString& windowName, bool coldPass)
{
    if (!c.button) return;
    for (const TypedFirst& t : kTypedFirst)
        if (windowName.compare(QLatin1String(t.window), Qt::CaseInsensitive) == 0
            && c.button->objectName() == QLatin1String(t.command))
            t.type(window, coldPass);
}

void press(const Command& c, QWidget* window)
{
    if (c.button) {
        // As a person would: its tab page shown first.
        for (QWidget* p = c.button; p && p != window; p = p->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(p);
        if (c.button && c.button->isEnabled()) c.button->click();
    } else if (c.action && c.action->isEnabled()) {
        c.action->trigger();
    }
}

struct Sweep {
    QString folder;
    bool cold = true;
    DeskPrompt prompt;
    std::vector<Line> lines;
    QStringList frozen;  // commands that froze the window in an earlier process, not pressed again

    // One pass over a window: opened, then each command pressed.
    void pass(const QString& name, bool coldPass, std::vector<Line>& out, bool listOnly)
    {
        kv::bench::BenchProgram program(folder, kToday, &prompt);
        program.windows.setModalBlocking(false);
        size_t at = 0;
        const auto lineFor = [&](const QString& command) -> Line& {
            if (at >= out.size()) out.push_back(Line{name, command, {}, {}, {}});
            return out[at++];
        };
        QPointer<QWidget> window;
        if (coldPass) evict(folder);
        prompt.told.clear();
        if (!listOnly) {
            std::printf("PRESS\t%s\t(abrir)\t%s\n", qPrintable(name), coldPass ? "cold" : "warm");
            std::fflush(stdout);
        }
        const Watched opened = listOnly ? Watched{} : watch([&] { window = program.windows.open(name, kv::OpenMode::Modeless); });
        if (listOnly) window = program.windows.open(name, kv::OpenMode::Modeless);
        Line& first = lineFor(QStringLiteral("(abrir)"));
        (coldPass ? first.cold : first.warm) = opened;
        (coldPass ? first.coldRun : first.warmRun) = true;
        if (!window) {
            first.note = QStringLiteral("did not open");
            return;
        }
        if (!prompt.told.isEmpty()) first.note = prompt.told.join(QStringLiteral(" / "));
        QList<Command> commands = commandsOf(name, window);
        for (int i = 0; i < commands.size(); ++i) {
            Line& l = lineFor(commands[i].label);
            if (!commands[i].leftAlone.isEmpty()) {
                l.note = QStringLiteral("not pressed: ") + commands[i].leftAlone;
                continue;
            }
            if (listOnly) continue;
            if (frozen.contains(commands[i].label)) {
                l.note = QStringLiteral("FROZEN");
                continue;
            }
            // The window as it opens for each command: a command that closed it, or opened others, leaves no trace.
            closeOthers(window);
            if (!window || !window->isVisible()) {
                window = program.windows.open(name, kv::OpenMode::Modeless);
                QCoreApplication::processEvents();
                if (!window) break;
                commands = commandsOf(name, window);
                if (i >= commands.size()) break;
            }
            if (commands[i].button && !commands[i].button->isEnabled()) {
                l.note = QStringLiteral("disabled");
                continue;
            }
            if (coldPass) evict(folder);
            prompt.told.clear();
            const Command c = commands[i];
            // For the process that watches this one: what it was doing if it stops answering.
            std::printf("PRESS\t%s\t%s\t%s\n", qPrintable(name), qPrintable(c.label), coldPass ? "cold" : "warm");
            std::fflush(stdout);
            typeFirst(c, window, name, coldPass);
            QCoreApplication::processEvents();
            const Watched w = watch([&] { press(c, window); });
            (coldPass ? l.cold : l.warm) = w;
            (coldPass ? l.coldRun : l.warmRun) = true;
            if (!prompt.told.isEmpty() && l.note.isEmpty()) l.note = prompt.told.join(QStringLiteral(" / "));
            if (w.gaveUp) l.note = QStringLiteral("not idle after %1 s").arg(kGiveUpMs / 1000);
        }
        closeOthers(nullptr);
    }
};

QString ms(double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 0); }

// A window's lines, as the process that swept it tells them.
void tell(const std::vector<Line>& lines)
{
    for (const Line& l : lines) {
        const bool pressed = l.coldRun || l.warmRun;
        const double stall = std::max(l.cold.stallMs, l.warm.stallMs);
        const bool met = !pressed
            || (stall <= kStallGoalMs && (!l.coldRun || l.cold.rowsMs <= kColdRowsGoalMs) && l.warm.rowsMs <= kWarmRowsGoalMs
                && !l.cold.gaveUp && !l.warm.gaveUp);
        std::printf("SWEEP\t%s\t%s\t%s\t%s\t%s\t%s\t%.0f\t%s\t%s\n", qPrintable(l.window), qPrintable(l.command),
                    qPrintable(l.coldRun ? ms(l.cold.stallMs) : QStringLiteral("-")),
                    qPrintable(l.coldRun ? ms(l.cold.rowsMs) : QStringLiteral("-")),
                    qPrintable(l.warmRun ? ms(l.warm.stallMs) : QStringLiteral("-")),
                    qPrintable(l.warmRun ? ms(l.warm.rowsMs) : QStringLiteral("-")), std::max(l.cold.peakMb, l.warm.peakMb),
                    !pressed ? "-" : met ? "met" : "MISSED", qPrintable(l.note));
    }
    std::fflush(stdout);
}

// One window swept by a process of its own, killed when it stops answering:
// the command it froze in is told as such and the window swept again
// without it. Answers the window's SWEEP lines.
QStringList sweepInChild(const QString& folder, const QString& name, bool cold)
{
    QStringList frozen;      // labels
    QStringList frozenLines; // their lines, in place of the child's
    for (;;) {
        QStringList childArgs{QStringLiteral("--gym"), folder, QStringLiteral("--window"), name, QStringLiteral("--child")};
        if (!cold) childArgs << QStringLiteral("--no-cold");
        for (const QString& f : frozen) childArgs << QStringLiteral("--frozen") << f;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        child.waitForStarted(-1);
        QStringList lines;
        QString pending;
        QStringList pressing;  // the last PRESS line's fields
        QElapsedTimer quiet;
        quiet.start();
        bool killed = false;
        const auto readLines = [&] {
            pending += QString::fromUtf8(child.readAllStandardOutput());
            qsizetype end;
            while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
                const QString line = pending.left(end);
                pending.remove(0, end + 1);
                quiet.restart();
                if (line.startsWith(QLatin1String("PRESS\t"))) pressing = line.split(QLatin1Char('\t'));
                else if (line.startsWith(QLatin1String("SWEEP\t"))) lines << line;
            }
        };
        while (child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(1000);
            readLines();
            if (quiet.elapsed() > kFrozenMs) {
                child.kill();
                child.waitForFinished(-1);
                killed = true;
                break;
            }
        }
        readLines();
        if (!killed || pressing.size() < 4) {
            // The lines of the frozen commands replace those the last process left unpressed.
            for (QString& l : lines) {
                const QStringList f = l.split(QLatin1Char('\t'));
                const qsizetype at = frozen.indexOf(f.value(2));
                if (at >= 0 && f.value(9) == QLatin1String("FROZEN")) l = frozenLines[at];
            }
            if (killed) lines << QStringLiteral("SWEEP\t%1\t(abrir)\t-\t-\t-\t-\t0\tMISSED\tkilled before it pressed anything").arg(name);
            return lines;
        }
        const bool inCold = pressing[3] == QLatin1String("cold");
        const QString label = pressing[2];
        const QString stall = QString::number(kFrozenMs);
        frozen << label;
        frozenLines << QStringLiteral("SWEEP\t%1\t%2\t%3\t-\t%4\t-\t0\tMISSED\tFROZEN: the window's thread did not answer for %5 s "
                                      "(%6), its process killed")
                           .arg(name, label, inCold ? stall : QStringLiteral("-"), inCold ? QStringLiteral("-") : stall)
                           .arg(kFrozenMs / 1000.0)
                           .arg(inCold ? QStringLiteral("from the disk") : QStringLiteral("warm"));
        std::fprintf(stderr, "%s: %s froze the window; its process killed, the window swept again without it\n",
                     qPrintable(name), qPrintable(label));
        // A window that froze as it opened cannot be swept at all.
        if (label == QLatin1String("(abrir)")) return {frozenLines.last()};
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype gymAt = args.indexOf(QStringLiteral("--gym"));
    if (gymAt < 0 || gymAt + 1 >= args.size() || !QDir(args[gymAt + 1]).exists()) {
        std::fprintf(stderr, "uso: korvanel-sweep-bench --gym PASTA [--window NOME] [--list] [--no-cold]\n");
        return 2;
    }
    const bool listOnly = args.contains(QStringLiteral("--list"));
    // A window swept in a process of its own, on the copy the parent made.
    const bool child = args.contains(QStringLiteral("--child"));
    const qsizetype windowAt = args.indexOf(QStringLiteral("--window"));
    const QString only = windowAt > 0 && windowAt + 1 < args.size() ? args[windowAt + 1] : QString();

    Sweep sweep;
    sweep.cold = !args.contains(QStringLiteral("--no-cold")) && !listOnly;
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--frozen")) sweep.frozen << args[i + 1];
    if (child) {
        sweep.folder = QDir(args[gymAt + 1]).absolutePath();
        std::vector<Line> lines;
        if (sweep.cold) sweep.pass(only, true, lines, false);
        sweep.pass(only, false, lines, false);
        tell(lines);
        return 0;
    }

    // The commands write (a generation, a save): a copy, never the filled folder.
    std::unique_ptr<QTemporaryDir> copy;
    if (!listOnly) {
        std::printf("copying %s ...\n", qPrintable(args[gymAt + 1]));
        std::fflush(stdout);
        copy = kv::bench::copyOfGym(QDir(args[gymAt + 1]).absolutePath());
        if (!copy) return 1;
    }
    sweep.folder = copy ? copy->path() : QDir(args[gymAt + 1]).absolutePath();
    if (sweep.cold && ::geteuid() != 0) std::fprintf(stderr, "not root: the page cache may keep some pages\n");

    QStringList names;
    {
        kv::bench::BenchProgram all(sweep.folder, kToday, &sweep.prompt);
        names = all.windows.names();
    }
    names.sort();
    const int registered = int(names.size());
    if (!only.isEmpty()) names = names.filter(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(only)),
                                                                 QRegularExpression::CaseInsensitiveOption));
    std::printf("gym %s: %s members; %d windows registered\n", qPrintable(args[gymAt + 1]),
                qPrintable(kv::bench::thousands(kv::bench::membersOf(sweep.folder))), registered);
    std::fflush(stdout);

    int swept = 0, failed = 0;
    QElapsedTimer total;
    total.start();
    for (const QString& name : names) {
        if (listOnly) {
            std::vector<Line> lines;
            sweep.pass(name, false, lines, true);
            tell(lines);
            if (!lines.empty() && lines.front().note != QLatin1String("did not open")) ++swept;
            continue;
        }
        const QStringList lines = sweepInChild(sweep.folder, name, sweep.cold);
        // A window counts as swept once it was opened, whatever its figures.
        bool opened = false;
        for (const QString& l : lines) {
            const QStringList f = l.split(QLatin1Char('\t'));
            if (f.value(2) == QLatin1String("(abrir)") && !f.value(9).startsWith(QLatin1String("did not open"))
                && !f.value(9).startsWith(QLatin1String("killed")))
                opened = true;
            if (f.value(8) == QLatin1String("MISSED")) ++failed;
            std::printf("%s\n", qPrintable(l));
        }
        if (opened) ++swept;
        std::fflush(stdout);
    }
    std::printf("SWEPT\t%d\t%d\t%d\t%.0f\n", swept, registered, failed, total.elapsed() / 1000.0);
    std::printf("windows swept: %d of the %d registered; actions missing a goal: %d; %.0f s\n", swept, registered, failed,
                total.elapsed() / 1000.0);
    const bool everyWindow = !only.isEmpty() || swept == registered;
    if (!everyWindow) std::fprintf(stderr, "the sweep opened %d windows of the %d registered\n", swept, registered);
    return everyWindow ? (failed ? 1 : 0) : 2;
}
