/*
 * Works the photo buttons of the member window with a camera and a file chooser that the fixture
 * controls, and checks the pictures on screen, the files in the photo folder and the name in M29.
 * Frames pushed after cmdStart show in img, and a file picked with Command18 is stored under its
 * own name and shows in Image1. Command16 then writes the current picture under the member's code.
 * The member file learns the photo's name only when the member is saved. Other tests hold names
 * that lead out of the folder, a folder that cannot be made and the scaling of large photos.
 */
#include "MemberWindowFixture.h"
#include "members/MemberPhoto.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kv;
using namespace kv::members;
using kv::test::Aluno;

namespace {

// One plain colour in a given size, so that a stored photo can be recognised by its colour or its
// measurements.
QImage picture(Qt::GlobalColor colour, int w = 16, int h = 12)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(colour);
    return i;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers check the
// size before they look at the content.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A label that is not found counts as showing nothing, so a false result does not prove that the
// label exists.
bool shows(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l && !l->pixmap().isNull();
}

// Gives null for an unknown name, and the tests use the result unchecked, so the name has to
// belong to a button of the window.
QToolButton* button(QWidget* w, const char* name)
{
    return w->findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace

TEST(MemberPhotoButtons, CameraButtonsAndFrames)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.click(w, "cmdStop");  // before any start: only the buttons swap
    EXPECT_TRUE(button(w, "cmdStart")->isEnabled());
    EXPECT_FALSE(button(w, "cmdStop")->isEnabled());

    // Text is put on the clipboard beforehand to show that forty frames reach the picture without
    // passing through it.
    QApplication::clipboard()->setText(QStringLiteral("copiado"));
    a.click(w, "cmdStart");
    EXPECT_FALSE(button(w, "cmdStart")->isEnabled());
    EXPECT_TRUE(button(w, "cmdStop")->isEnabled());
    for (int i = 0; i < 40; ++i) a.camera.push(picture(Qt::green));
    EXPECT_TRUE(shows(w, "img"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copiado"));
    a.click(w, "cmdStop");
    EXPECT_FALSE(a.camera.on);
    EXPECT_TRUE(shows(w, "img"));  // the last frame stays
    EXPECT_TRUE(button(w, "cmdStart")->isEnabled());

    // No camera: no crash, no message, the picture unchanged.
    a.camera.hasDevice = false;
    // With no device the start fails quietly: no message appears, and the last frame from before
    // is still shown.
    a.click(w, "cmdStart");
    EXPECT_TRUE(a.prompt.shown().isEmpty());
    EXPECT_TRUE(shows(w, "img"));

    // "&Novo" empties both pictures and stops the camera, both buttons enabled.
    a.camera.hasDevice = true;
    // Started again so that the camera is really running when SSCommand2 has to stop it.
    a.click(w, "cmdStart");
    a.click(w, "SSCommand2");
    EXPECT_FALSE(a.camera.on);
    EXPECT_FALSE(shows(w, "img"));
    EXPECT_FALSE(shows(w, "Image1"));
    EXPECT_TRUE(button(w, "cmdStart")->isEnabled());
    // Unlike after cmdStop, which disables itself, both buttons can be pressed now.
    EXPECT_TRUE(button(w, "cmdStop")->isEnabled());
}

TEST(MemberPhotoButtons, SaveImageWritesJpegUnderTheCode)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M1", QStringLiteral("0042"));
    a.set(w, "M2", QStringLiteral("ANA"));
    // No picture: nothing written, the name box unchanged.
    a.click(w, "Command16");
    EXPECT_FALSE(QDir(a.folder.path()).exists(QStringLiteral("fotos")) &&
                 QFile::exists(a.folder.file(QStringLiteral("fotos/0042.jpg"))));
    EXPECT_EQ(a.text(w, "M29"), QString());

    a.click(w, "cmdStart");
    a.camera.push(picture(Qt::red));
    a.click(w, "Command16");
    const QString file = a.folder.file(QStringLiteral("Fotos/0042.jpg"));
    const QByteArray first = bytes(file);
    // Checked before the first two bytes are compared, as a file that was not written reads as
    // empty.
    ASSERT_GE(first.size(), 2);
    // FF D8 are the bytes every JPEG begins with.
    EXPECT_EQ(first.left(2), QByteArray("\xFF\xD8"));
    EXPECT_FALSE(readPicture(file).isNull());
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("0042.jpg"));
    // Keeping the photo also stops the camera, so the start button is free again.
    EXPECT_TRUE(button(w, "cmdStart")->isEnabled());
    EXPECT_FALSE(a.camera.on);
    // Writing the photo does not yet add the member; the row appears only with the save at the
    // end.
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("0"));
    // An existing photo is replaced.
    a.click(w, "cmdStart");
    // Another size than the first picture's 16 by 12, so the size read back proves that the file
    // was replaced.
    a.camera.push(picture(Qt::blue, 40, 30));
    a.click(w, "Command16");
    EXPECT_EQ(readPicture(file).size(), QSize(40, 30));
    w->save();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m29 FROM alu"), QStringLiteral("0042.jpg"));
}

// Two desks add a member at once, both windows showing the same free code,
// and each keeps a camera photo before saving: the second photo must not
// replace the first member's.
TEST(MemberPhotoButtons, TwoNewMembersShowingOneCodeKeepTheirOwnPhotos)
{
    Aluno a;
    // Built directly on the same services, as the test needs two windows side by side over one set
    // of files.
    MemberWindow first(a.services);
    MemberWindow second(a.services);
    for (auto [w, name, colour] : {std::tuple{&first, "ANA", Qt::red}, std::tuple{&second, "BIA", Qt::blue}}) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Neither member is saved yet, so the second window is offered the same code as the first.
        EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0001"));
        a.set(w, "M2", QString::fromLatin1(name));
        a.click(w, "cmdStart");
        a.camera.push(picture(colour));
        a.click(w, "Command16");
    }
    EXPECT_EQ(a.text(&first, "M29"), QStringLiteral("0001.jpg"));
    // The second name is left open; it only has to differ from the first, also where a file system
    // ignores letter case.
    EXPECT_NE(a.text(&second, "M29").toLower(), QStringLiteral("0001.jpg"));
    a.click(&first, "SSCommand1");
    a.click(&second, "SSCommand1");
    for (auto [name, colour] : {std::pair{"ANA", Qt::red}, std::pair{"BIA", Qt::blue}}) {
        // Looked up by name, because both windows started from 0001 and the test does not fix the
        // code the second member is saved under.
        const QString photo = a.folder.value(kMembersFile, QStringLiteral("SELECT m29 FROM alu WHERE m2 = ?"), {QString::fromLatin1(name)});
        const QImage stored = memberPhoto(a.folder.data(), photo);
        ASSERT_FALSE(stored.isNull()) << name;
        const QColor shown(stored.pixel(8, 6));  // JPEG: near the colour, not equal
        // The stronger of red and blue tells whose photo it is, which holds even after JPEG has
        // changed the exact values.
        EXPECT_EQ(shown.red() > shown.blue(), colour == Qt::red) << name;
    }
}

TEST(MemberPhotoButtons, ChosenFilesGoIntoThePhotoFolder)
{
    Aluno a;
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m29) VALUES ('0001', 'ANA', 'foto.jpg')"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(picture(Qt::yellow, 10, 8).save(elsewhere.filePath(QStringLiteral("ana.jpg")), "JPG"));
    // A BMP under a .jpg name: the picture has to be recognised by its content, not by its ending.
    ASSERT_TRUE(picture(Qt::cyan, 9, 7).save(elsewhere.filePath(QStringLiteral("foto.jpg")), "BMP"));
    QFile bad(elsewhere.filePath(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QDir(a.folder.path()).mkdir(QStringLiteral("fotos"));
    // Plain text in place of ANA's photo, so that any overwriting shows in a comparison of bytes.
    a.folder.writeText(QStringLiteral("fotos/foto.jpg"), "ana's own");

    MemberWindow* w = a.open();
    a.set(w, "M1", QStringLiteral("0042"));
    // The chooser's answer is set before the click, because the button asks for the file while it
    // handles the click.
    a.files.choose(elsewhere.filePath(QStringLiteral("ana.jpg")));
    a.click(w, "Command18");
    EXPECT_EQ(a.files.asked.first().first, QStringLiteral("Arquivos de fotos | *.jpg *.jpeg *.png *.bmp"));
    EXPECT_TRUE(QFile::exists(a.folder.file(QStringLiteral("fotos/ana.jpg"))));
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("ana.jpg"));
    EXPECT_TRUE(shows(w, "Image1"));
    // The chosen picture appears in Image1 alone; img gets it only with Command16.
    EXPECT_FALSE(shows(w, "img"));

    // Cancel after a choice: nothing changes.
    a.files.cancel();
    a.click(w, "Command18");
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("ana.jpg"));

    a.click(w, "Command16");
    EXPECT_TRUE(shows(w, "img"));
    // With no camera frame taken, Command16 keeps the chosen picture: its 10 by 8 pixels are found
    // again under the code.
    EXPECT_EQ(readPicture(a.folder.file(QStringLiteral("fotos/0042.jpg"))).size(), QSize(10, 8));
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("0042.jpg"));

    // Another member's photo name is never replaced; a non-picture changes nothing.
    a.files.choose(elsewhere.filePath(QStringLiteral("foto.jpg")));
    a.click(w, "Command18");
    // foto.jpg is already in the folder, so the new file gets a number before the ending.
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("foto_2.jpg"));
    EXPECT_EQ(bytes(a.folder.file(QStringLiteral("fotos/foto.jpg"))), QByteArray("ana's own"));
    EXPECT_EQ(readPicture(a.folder.file(QStringLiteral("fotos/foto_2.jpg"))).size(), QSize(9, 7));
    a.files.choose(elsewhere.filePath(QStringLiteral("bad.jpg")));
    a.click(w, "Command18");
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("foto_2.jpg"));
    // The file is tried as a picture before anything is copied, so the rejected one leaves no
    // trace in the folder, and no message either.
    EXPECT_FALSE(QFile::exists(a.folder.file(QStringLiteral("fotos/bad.jpg"))));
    EXPECT_TRUE(a.prompt.shown().isEmpty());
}

// A member whose stored code holds "/" or ".." (an old file, another
// program): a photo chosen and saved under the code is refused with the
// reason, and nothing is written outside the photo folder.
TEST(MemberPhotoButtons, ACodeThatLeadsOutOfThePhotoFolderNamesNoFile)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(picture(Qt::yellow, 10, 8).save(elsewhere.filePath(QStringLiteral("ana.jpg")), "JPG"));
    const char* codes[] = {"../../escapou", "../escapou", "sub/escapou", "..\\escapou", "..", "/tmp/escapou"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        // Each code gets a data folder of its own, so a file left by one cannot hide or cause a
        // failure of the next.
        Aluno a;
        a.addMember(code, "FULANO");
        QDir(a.folder.path()).mkdir(QStringLiteral("fotos"));
        const QString photos = QDir(a.folder.path()).filePath(QStringLiteral("fotos"));
        // Where the photo would land with the code joined as it is.
        const QString joined = QDir::cleanPath(photos + QLatin1Char('/') + QString::fromLatin1(code) + QStringLiteral(".jpg"));
        MemberWindow* w = a.open();
        a.typeAndLeave(w, "M2", QStringLiteral("FULANO"));
        // Makes sure the odd code really reached the window; otherwise the refusal below would be
        // about some other code.
        ASSERT_EQ(a.text(w, "M1"), QString::fromLatin1(code));
        a.files.choose(elsewhere.filePath(QStringLiteral("ana.jpg")));
        a.click(w, "Command18");
        // Choosing still works, because this file is named after the chosen one and not after the
        // code.
        EXPECT_EQ(a.text(w, "M29"), QStringLiteral("ana.jpg"));
        a.click(w, "Command16");
        // Only some codes lead outside once joined: "../escapou" ends beside the photo folder, but
        // "sub/escapou" stays within it. Those inner ones are caught by the listing below.
        EXPECT_FALSE(QFile::exists(joined) && !joined.startsWith(photos + QLatin1Char('/'))) << joined.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(a.folder.path()).filePath(QStringLiteral("escapou.jpg"))));
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/escapou.jpg")));
        // Folders are listed too, so a "sub" or "tmp" made on the way to a refused file would show
        // up.
        const QStringList written = QDir(photos).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(written, QStringList{QStringLiteral("ana.jpg")});
        ASSERT_FALSE(a.prompt.shown().isEmpty());
        EXPECT_TRUE(a.prompt.lastText().startsWith(
            QStringLiteral("O código do aluno \"%1\" não pode dar nome a um arquivo: ").arg(QString::fromLatin1(code))))
            << a.prompt.lastText().toStdString();
        EXPECT_EQ(a.text(w, "M29"), QStringLiteral("ana.jpg"));
    }
}

// A photo name stored with a way out of the folder shows nothing from elsewhere.
TEST(MemberPhotoButtons, AStoredPhotoNameOutsideTheFolderShowsNothing)
{
    Aluno a;
    QDir(a.folder.path()).mkdir(QStringLiteral("fotos"));
    // A real picture just outside the photo folder, so an empty result means it was refused and
    // not that it was missing.
    ASSERT_TRUE(picture(Qt::red).save(QDir(a.folder.path()).filePath(QStringLiteral("fora.jpg")), "JPG"));
    EXPECT_FALSE(memberPhotoPath(a.folder.data(), QStringLiteral("../fora.jpg")));
    EXPECT_TRUE(memberPhoto(a.folder.data(), QStringLiteral("../fora.jpg")).isNull());
    // A text that is not empty tells that the photo was not written.
    EXPECT_FALSE(writePhoto(a.folder.data(), picture(Qt::red), QStringLiteral("../fora2.jpg")).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(a.folder.path()).filePath(QStringLiteral("fora2.jpg"))));
}

TEST(MemberPhotoButtons, APlainFileInPlaceOfTheFolderIsReported)
{
    Aluno a;
    // A file already holds the folder's name, so the folder cannot be made and writing the photo
    // has to fail.
    a.folder.writeText(QStringLiteral("fotos"), "a file");
    MemberWindow* w = a.open();
    a.set(w, "M1", QStringLiteral("0042"));
    a.set(w, "M29", QStringLiteral("antiga.jpg"));
    a.click(w, "cmdStart");
    a.camera.push(picture(Qt::red));
    a.click(w, "Command16");
    EXPECT_TRUE(a.prompt.lastText().contains(QStringLiteral("0042.jpg")));
    // The name changes only after a successful write, so the member keeps the old photo's name.
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("antiga.jpg"));
}

namespace {

// The picture a frame shows fits inside it and keeps the proportions of the photo.
void expectFitted(QWidget* w, const char* name, QSize photo)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(l) << name;
    const QSize shown = l->pixmap().size();
    const QSize room = l->contentsRect().size();
    ASSERT_FALSE(shown.isEmpty()) << name;
    EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height()) << name;
    // At least one side has to fill the frame, otherwise a tiny picture would pass as fitting.
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height()) << name;
    // Both sides are rounded to whole pixels, so the proportion, 0.75 for 3000 by 4000, is
    // compared with a small tolerance.
    EXPECT_NEAR(double(shown.width()) / shown.height(), double(photo.width()) / photo.height(), 0.02) << name;
}

}  // namespace

TEST(MemberPhotoButtons, APhonePhotoIsScaledIntoItsFramesAndTheWindowKeepsItsSize)
{
    Aluno a;
    QTemporaryDir elsewhere;
    const QSize phone(3000, 4000);
    ASSERT_TRUE(picture(Qt::magenta, phone.width(), phone.height()).save(elsewhere.filePath(QStringLiteral("praia.png")), "PNG"));
    MemberWindow* w = a.open();
    // Taken before any photo is shown, because a label with a large picture could otherwise make
    // the layout grow the window.
    const QSize opened = w->size();
    a.set(w, "M1", QStringLiteral("0042"));

    a.files.choose(elsewhere.filePath(QStringLiteral("praia.png")));
    QTest::mouseClick(button(w, "Command18"), Qt::LeftButton);
    QTest::qWait(20);  // the window lays itself out again after the event
    EXPECT_EQ(w->size(), opened);
    expectFitted(w, "Image1", phone);
    // Written as JPEG under the chosen file's own name: readers go by content.
    EXPECT_EQ(a.text(w, "M29"), QStringLiteral("praia.png"));
    EXPECT_EQ(bytes(a.folder.file(QStringLiteral("Fotos/praia.png"))).left(2), QByteArray("\xFF\xD8"));

    QTest::mouseClick(button(w, "Command16"), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(w->size(), opened);
    expectFitted(w, "img", phone);
    // Scaling is for the screen only: the file under the code keeps all 3000 by 4000 pixels.
    EXPECT_EQ(readPicture(a.folder.file(QStringLiteral("Fotos/0042.jpg"))).size(), phone);
}
