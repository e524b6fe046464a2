#pragma once
#include "services/Services.h"
#include "shell/WindowNavigation.h"
#include "widgets/Pictures.h"

#include <QLabel>
#include <QMainWindow>

class QLineEdit;

namespace kv::shell {

// A round picture that opens a list menu or window; it shows its highlighted
// file from the program folder while the mouse moves over it.
class PictureMenu : public QLabel {
    Q_OBJECT
public:
    PictureMenu(const DataFolder& folder, MenuPicture which, QWidget* parent);
    void showFile(bool highlighted);

signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    DataFolder folder_;
    MenuPicture which_;
};

// A picture that answers a click.
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// INI: the main window of layout "1", the hub of the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Services& services, QWidget* parent = nullptr);

    // INI.nome
    QString gymName() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void buildMenus();
    void buildPictures(QWidget* canvas);
    void showNormalPictures();
    void openListMenuOrWindow(int index);

    Services& services_;
    QLabel* gymName_ = nullptr;
    QLabel* doc_ = nullptr;
    QLabel* banner_ = nullptr;
    QLabel* bottomBand_ = nullptr;
    QLineEdit* focusBox_ = nullptr;
    QList<PictureMenu*> pictureMenus_;
};

}  // namespace kv::shell
