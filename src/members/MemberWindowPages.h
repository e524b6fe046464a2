#pragma once
#include "data/KeyedPages.h"
#include "members/MemberLists.h"
#include "members/PhotoNames.h"
#include "services/Services.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kv {
class BoundGrid;
class FlexGrid;
}

namespace kv::shell {
class PhotoFrame;
}

namespace kv::members {

// The photo of the member window's "01- Dados": the picture in its frame,
// the camera's buttons, "Salva Imagem" and "Busca Arquivo" with the preview
// of the file chosen. The name the photo is kept under goes into the
// window's photo name box (M29), which the save writes.
class PhotoPanel : public QWidget {
    Q_OBJECT
public:
    // code: the member code shown; storedMember: whether the window shows a
    // stored member (whose photo is replaced, never renamed).
    PhotoPanel(Services& services, QLineEdit* photoName, std::function<QString()> code,
               std::function<bool()> storedMember, QWidget* parent = nullptr);

    // The photo the name box names, once a look-up showed a member (the
    // preview of a chosen file emptied too when asked); nothing changes
    // while the box is empty.
    void showNamed(bool clearPreview);
    // The file chosen before no longer takes the camera's place.
    void forgetChosenFile();
    void clearPhoto();
    // A new member: no picture, no preview, the camera off and both its buttons on.
    void reset();
    void stopCamera();

private:
    void setPhoto(const QImage& picture);
    void cameraOn();
    void cameraOff();
    void saveImage();
    void chooseFile();

    Services& services_;
    QLineEdit* photoName_;
    std::function<QString()> code_;
    std::function<bool()> storedMember_;
    PhotoNames names_;
    shell::PhotoFrame* photo_ = nullptr;    // img
    shell::PhotoFrame* preview_ = nullptr;  // Image1
    QToolButton* cameraOn_ = nullptr;       // cmdStart
    QToolButton* cameraOff_ = nullptr;      // cmdStop
    QImage shown_;                          // what img shows
    QImage chosen_;                         // the file chosen with "Busca Arquivo", until used
    bool fileDialogUsed_ = false;
    QString lastPhotoName_;
};

// The member window's "04- Histórico": the fees of the member whose name the
// window shows, all or the open ones. A double click deletes the one on its
// row, after a question, and lists them all again.
class FeeHistoryPage : public QWidget {
    Q_OBJECT
public:
    FeeHistoryPage(Services& services, std::function<QString()> nameShown, QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list(bool openOnly);
    void deleteChosen();

    Services& services_;
    std::function<QString()> nameShown_;
    FlexGrid* grid_ = nullptr;  // Grid12
    // The fees the grid lists, in its order: what a double click deletes.
    QList<Receivable> listed_;
};

// The member window's "05- Presença": the attendance file, listed for the
// member on screen, a name searched or every day newest first; its
// deletions and the report by member.
class AttendancePage : public QWidget {
    Q_OBJECT
public:
    AttendancePage(Services& services, std::function<QString()> nameShown, QWidget* parent = nullptr);

    BoundGrid* grid() const { return grid_; }
    // The name searched for ("Text1").
    QComboBox* nameBox() const { return name_; }
    // The page brought forward: the presences of the member then on screen,
    // or today's when none is, until a search or "Atualizar" chooses the list.
    void shown();

private:
    void show(const KeyedPages::Listing& listing);
    void search();
    void refresh();
    void deleteAll();
    void deleteNamed();
    void print();

    Services& services_;
    std::function<QString()> nameShown_;
    QComboBox* name_ = nullptr;       // Text1
    BoundGrid* grid_ = nullptr;       // DBGrid1
    QLabel* presentToday_ = nullptr;  // NNA
    // Nothing is read until the page is first shown.
    bool read_ = false;
    bool chosen_ = false;
    QString readFor_;
};

}  // namespace kv::members
