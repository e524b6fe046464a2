#pragma once
#include "services/Services.h"

#include <QMainWindow>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QRadioButton;

namespace kv::shell {

// A list menu: options with one confirm button; the menu stays open.
class ListMenu : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString caption;
        int column = 0;  // 0 left, 1 right
        std::function<void()> action;
        bool hidden = false;
    };
    ListMenu(const QString& name, const QString& caption, const QList<Option>& options, QWidget* parent = nullptr);

    void confirm();
    QRadioButton* option(int index) const;
    int selected() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enter and Space confirm, the arrows move the selection; false for any other key.
    bool menuKey(QKeyEvent* event);
    // Down and Up: the next or previous number, from the last round to the
    // first. Right and Left: the other column.
    void moveSelection(int step);
    void moveAcross(int side);
    void setSelection(int index);
    // The options that can be chosen in a column (0 left, 1 right), in order.
    QList<int> column(int side) const;

    QButtonGroup* group_;
    QList<Option> options_;
};

// The four list menus: "opera3", "OPERA2", "opera5", "OPERA".
ListMenu* makeListMenu(Services& services, const QString& name);

// ini2, "Software Korvanel": the main window of layout "2".
class SecondMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SecondMainWindow(Services& services, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void run(int index);
    Services& services_;
};

// lay, "Define Layout": stores the layout of the next start and ends the program.
class LayoutWindow : public QWidget {
    Q_OBJECT
public:
    explicit LayoutWindow(Services& services, QWidget* parent = nullptr);
    void save();  // "Grava"

private:
    Services& services_;
    QRadioButton* layout1_;
    QRadioButton* layout2_;
};

}  // namespace kv::shell
