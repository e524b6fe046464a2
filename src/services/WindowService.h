#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace kv {

enum class OpenMode { Modeless, Modal };

// Opens the program's windows by name ("ALUNO", "CAIXA"). Each window exists
// once: opening it again brings the open one to the front. A window closes
// for good (it is deleted), so the next opening starts it afresh.
class WindowService : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    void add(const QString& name, Factory factory);
    bool has(const QString& name) const;
    // The names of every window that can be opened, in capitals, sorted.
    QStringList names() const;

    // The window, or nullptr when no window of that name exists in this
    // build. Modal: returns when the window has closed (unless modal windows
    // are set not to block), and the answer is then nullptr.
    // The init function runs on a new window before it is shown (a field that
    // the opener fills in); not on a window that is already open.
    QWidget* open(const QString& name, OpenMode mode, const std::function<void(QWidget*)>& init = {});
    // Creates the window without showing it, once; later calls answer the same window.
    QWidget* load(const QString& name);
    QWidget* find(const QString& name) const;

    // Tests: modal windows are shown modal but the call returns at once.
    void setModalBlocking(bool blocking) { modalBlocking_ = blocking; }

    struct Opening {
        QString name;
        OpenMode mode;
    };
    // Every request to open a window, registered or not, in order.
    const QList<Opening>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

    // Named actions of other subsystems that a window runs without opening a
    // window (the turnstile export); an action not registered does nothing,
    // and neither does one asked for again while it still runs (it waits on
    // something outside with the window answering), answering false.
    void addAction(const QString& name, std::function<void()> action);
    bool runAction(const QString& name);
    // The same on one record of the subsystem that owns it, named by its key
    // (the cash book deleting a counter sale, whose stock only sales gives
    // back), answering whether it changed anything; nothing when no action of
    // that name is registered. What the action throws reaches the caller.
    void addKeyedAction(const QString& name, std::function<bool(const QString& key)> action);
    std::optional<bool> runKeyedAction(const QString& name, const QString& key);

    // A window whose loading failed marks itself while it is made; the
    // service then neither keeps nor shows it, and open() answers nullptr.
    static void refuseOpening(QWidget* window);
    static bool openingRefused(const QWidget* window);

    // Ends the program: every window is closed without a question.
    void endProgram();
    bool ended() const { return ended_; }

signals:
    void programEnded();

private:
    QWidget* create(const QString& key, const QString& name);

    QHash<QString, Factory> factories_;
    QHash<QString, std::function<void()>> actions_;
    QHash<QString, std::function<bool(const QString&)>> keyedActions_;
    QHash<QString, QPointer<QWidget>> open_;
    QList<Opening> history_;
    QSet<QString> actionsRunning_;
    bool modalBlocking_ = true;
    bool ended_ = false;
};

}  // namespace kv
