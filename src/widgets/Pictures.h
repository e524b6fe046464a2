#pragma once
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace kv::shell {

// The pictures of the main windows, drawn by the program.
enum class MenuPicture { Registers, Classes, ExerciseCards, Finance, Access, Operations };
QPixmap menuPicture(MenuPicture which, bool highlighted, int size);
// The mouse-over files of the picture menus: normal and highlighted.
QString menuPictureFile(MenuPicture which, bool highlighted);
QPixmap captionPicture(const QString& text, int width, int height);
QPixmap sideTabPicture(const QString& text, const QColor& colour, int width, int height);
enum class ButtonPicture { Notices, Turnstile, Blocked, Save, Back, New, Delete, Print, First, Previous, Next, Last, Mail, Search, Repeat,
                           Calendar };
QPixmap buttonPicture(ButtonPicture which, int size);

// Writes the twelve mouse-over pictures into a folder, keeping existing ones,
// each its owner's alone; answers the names written.
QStringList layMenuPictures(const QString& folder);

// A member's photo in its frame: shown whole, scaled to the frame keeping
// its proportions. The frame asks for its minimum size (the window gives it
// its size), never the picture's, so a large picture never enlarges the
// window. A null picture empties the frame.
class PhotoFrame : public QLabel {
    Q_OBJECT
public:
    explicit PhotoFrame(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QImage picture_;
};

}  // namespace kv::shell
