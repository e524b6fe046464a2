/*
 * Paints the pictures for menus, captions, side tabs and buttons at the size the caller asks for,
 * and shows a photo scaled into a label. For the menu, lookOf gives an entry its file stem, label
 * and symbol, and drawMenuPicture paints them into an image, which menuPicture turns into a pixmap
 * and layMenuPictures saves as a JPEG in a folder. PhotoFrame keeps the unscaled picture and
 * derives the shown pixmap from it again at each change of picture or size.
 */
#include "widgets/Pictures.h"

#include "base/FileMoves.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetrics>

namespace kv::shell {

namespace {

// The label is read as Latin-1 and the symbol as UTF-8, so an accented letter typed as UTF-8 into
// a label would come out as two wrong characters.
struct MenuLook {
    const char* file;
    const char* label;
    const char* symbol;
};

MenuLook lookOf(MenuPicture which)
{
    switch (which) {
    case MenuPicture::Registers: return {"cada", "Cadastros", "\u2630"};
    case MenuPicture::Classes: return {"moda", "Modalidades", "\u2605"};
    case MenuPicture::ExerciseCards: return {"servi", "Ficha", "\u270E"};
    case MenuPicture::Finance: return {"fina", "Financeiro", "$"};
    case MenuPicture::Access: return {"ecome", "Acesso", "\u2714"};
    case MenuPicture::Operations: return {"opera", "Operacional", "\u2699"};
    }
    // Reached only by a value outside the enumerators; the file name is then just "1.jpg" or
    // "2.jpg".
    return {"", "", ""};
}

// The largest pixel size up to the given one at which the text fits the width.
void fitFont(QFont& f, const QString& text, int width, int pixelSize)
{
    // Measures with the family and weight already set, so callers make the font bold first. A
    // width of 91 allows 81 pixels of text. The floor of 6 ends the loop, so a very long text can
    // still be wider than its room.
    f.setPixelSize(qMax(6, pixelSize));
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text) > width * 9 / 10) f.setPixelSize(f.pixelSize() - 1);
}

}  // namespace

// Finance gives fina1.jpg, and fina2.jpg when highlighted. layMenuPictures looks for existing
// files by these names, so after a change of stem it would write new files beside the old ones.
QString menuPictureFile(MenuPicture which, bool highlighted)
{
    return QString::fromLatin1(lookOf(which).file) + (highlighted ? QStringLiteral("2.jpg") : QStringLiteral("1.jpg"));
}

namespace {

QImage drawMenuPicture(MenuPicture which, bool highlighted, int size)
{
    // JPEG has no transparency, so the image has none either and the corners around the circle are
    // painted white.
    QImage pm(size, size, QImage::Format_RGB32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = highlighted ? QColor(30, 110, 190) : QColor(70, 130, 180);
    QRadialGradient g(size / 2.0, size / 2.5, size / 1.6);
    g.setColorAt(0, highlighted ? QColor(120, 190, 255) : QColor(200, 220, 235));
    g.setColorAt(1, highlighted ? QColor(40, 120, 200) : QColor(120, 150, 175));
    p.setBrush(g);
    // At size 130 the pen is about 4.3 wide and half of it falls outside the ellipse; the inset of
    // 6.5 keeps it within the image.
    p.setPen(QPen(ring, size / 30.0));
    p.drawEllipse(QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size * 2 / 5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size * 4 / 5), Qt::AlignCenter, QString::fromUtf8(lookOf(which).symbol));
    // The name stays inside the ring, where the circle is narrower than the picture.
    const QString label = QString::fromLatin1(lookOf(which).label);
    // At size 130 this starts at 14 pixels and shrinks until the label takes at most 81 of the 91
    // given.
    fitFont(f, label, size * 7 / 10, qMax(8, size / 9));
    p.setFont(f);
    p.drawText(QRect(0, size * 3 / 5, size, size / 4), Qt::AlignCenter, label);
    p.end();
    return pm;
}

}  // namespace

QPixmap menuPicture(MenuPicture which, bool highlighted, int size)
{
    return QPixmap::fromImage(drawMenuPicture(which, highlighted, size));
}

QPixmap captionPicture(const QString& text, int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    fitFont(f, text, width, height * 3 / 5);
    p.setFont(f);
    p.setPen(QColor(110, 110, 110));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

QPixmap sideTabPicture(const QString& text, const QColor& colour, int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), 6, 6);
    p.fillPath(path, colour);
    // The origin goes to the centre before the turn; the other way round, the shift would run
    // along the turned axes. After the turn the text reads upwards, and width and height change
    // places: a tab 30 wide and 120 high gets a text box 120 wide and 30 high.
    p.translate(width / 2.0, height / 2.0);
    p.rotate(-90);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The tab's height is the room along the text, so it is passed as the width.
    fitFont(f, text, height, width / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(-height / 2, -width / 2, height, width), Qt::AlignCenter, text);
    return pm;
}

// The cases work in two ways: those that draw shapes return their pixmap at once, the others only
// choose a symbol, and perhaps a colour, and break to the shared drawText at the end. Shapes are
// placed in fractions of the size, so they scale with it.
QPixmap buttonPicture(ButtonPicture which, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size * 3 / 5);
    p.setFont(f);
    QString symbol;
    QColor colour(70, 130, 180);
    switch (which) {
    case ButtonPicture::Notices: symbol = QStringLiteral("\u2709"); break;
    case ButtonPicture::Turnstile: symbol = QStringLiteral("\u21C4"); break;
    case ButtonPicture::Blocked: {
        // A folder with a padlock.
        p.setPen(QPen(QColor(120, 90, 30), size / 32.0));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(size * 0.08, size * 0.3, size * 0.62, size * 0.45));
        p.drawRect(QRectF(size * 0.08, size * 0.22, size * 0.25, size * 0.1));
        p.setPen(QPen(QColor(150, 30, 30), size / 14.0));
        p.setBrush(Qt::NoBrush);
        // Angles count in sixteenths of a degree: from three o'clock, half a turn anticlockwise
        // gives the upper half. The lock's body, drawn next, covers the ends.
        p.drawArc(QRectF(size * 0.55, size * 0.38, size * 0.25, size * 0.3), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 50, 50));
        p.drawRect(QRectF(size * 0.5, size * 0.52, size * 0.35, size * 0.3));
        return pm;
    }
    case ButtonPicture::Save: symbol = QStringLiteral("\u2714"); colour = QColor(40, 140, 60); break;
    case ButtonPicture::Back: symbol = QStringLiteral("\u21A9"); break;
    case ButtonPicture::New: {
        // A blank page with a plus.
        p.setPen(QPen(QColor(90, 90, 90), size / 32.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(size * 0.2, size * 0.1, size * 0.5, size * 0.7));
        p.setPen(QPen(QColor(40, 140, 60), size / 9.0));
        p.drawLine(QPointF(size * 0.72, size * 0.55), QPointF(size * 0.72, size * 0.9));
        p.drawLine(QPointF(size * 0.55, size * 0.72), QPointF(size * 0.9, size * 0.72));
        return pm;
    }
    case ButtonPicture::Delete: {
        p.setPen(QPen(QColor(190, 40, 40), size / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(size * 0.25, size * 0.25), QPointF(size * 0.75, size * 0.75));
        p.drawLine(QPointF(size * 0.75, size * 0.25), QPointF(size * 0.25, size * 0.75));
        return pm;
    }
    case ButtonPicture::Print: {
        p.setPen(QPen(QColor(60, 60, 60), size / 32.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(size * 0.3, size * 0.12, size * 0.4, size * 0.3));
        p.setBrush(QColor(120, 130, 140));
        p.drawRoundedRect(QRectF(size * 0.12, size * 0.38, size * 0.76, size * 0.32), size / 16.0, size / 16.0);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(size * 0.3, size * 0.6, size * 0.4, size * 0.28));
        return pm;
    }
    case ButtonPicture::First:
    case ButtonPicture::Last: {
        // A bar and a triangle pointing at it, drawn: the fonts at hand may lack the signs.
        const bool first = which == ButtonPicture::First;
        // Last is First mirrored: at size 100 the bar runs from 22 to 32 for First, and from 78 to
        // 68 for Last.
        const auto x = [&](double f) { return size * (first ? f : 1.0 - f); };
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Mirrored corners come right before left, which gives a negative width; normalized()
        // swaps them.
        p.drawRect(QRectF(QPointF(x(0.22), size * 0.28), QPointF(x(0.32), size * 0.72)).normalized());
        const QPointF triangle[] = {{x(0.34), size * 0.5}, {x(0.74), size * 0.26}, {x(0.74), size * 0.74}};
        p.drawPolygon(triangle, 3);
        return pm;
    }
    case ButtonPicture::Previous: symbol = QStringLiteral("\u25C0"); break;
    case ButtonPicture::Next: symbol = QStringLiteral("\u25B6"); break;
    case ButtonPicture::Mail: symbol = QStringLiteral("@"); break;
    case ButtonPicture::Search: {
        // A magnifying glass.
        p.setPen(QPen(QColor(60, 60, 60), size / 10.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(200, 230, 250));
        p.drawEllipse(QRectF(size * 0.18, size * 0.18, size * 0.42, size * 0.42));
        p.drawLine(QPointF(size * 0.54, size * 0.54), QPointF(size * 0.82, size * 0.82));
        return pm;
    }
    case ButtonPicture::Repeat: symbol = QStringLiteral("\u21BB"); break;
    case ButtonPicture::Calendar: {
        // A page with a red top and a grid of days.
        p.setPen(QPen(QColor(90, 90, 90), size / 32.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(size * 0.15, size * 0.2, size * 0.7, size * 0.65));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 50, 50));
        p.drawRect(QRectF(size * 0.15, size * 0.2, size * 0.7, size * 0.15));
        p.setBrush(colour);
        // At size 100 the squares start at 22, 37, 52 and 67 across and at 42, 55 and 68 down,
        // inside the page and below its red top.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(size * (0.22 + col * 0.15), size * (0.42 + row * 0.13), size * 0.08, size * 0.08));
        return pm;
    }
    }
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, symbol);
    return pm;
}

QStringList layMenuPictures(const QString& folder)
{
    QStringList written;
    // Counts through the enumerators, so Operations must stay the last one; an entry added after
    // it would get no files.
    for (int i = 0; i <= int(MenuPicture::Operations); ++i) {
        for (bool highlighted : {false, true}) {
            const auto which = MenuPicture(i);
            const QString path = QDir(folder).filePath(menuPictureFile(which, highlighted));
            removeLeftTemporaries(path);  // a killed set-up's; one it cannot remove only stays beside
            // A link to nothing counts: writing would create its target outside the folder.
            if (entryExists(path)) continue;
            // Written aside and renamed: a killed set-up leaves no cut picture behind.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The chain stops at the first failure, so a name is reported only once its picture is
            // encoded, written and given its permissions. A failure does not end the loop.
            if (drawMenuPicture(which, highlighted, 130).save(&buffer, "JPG", 90) && writeWholeFile(path, bytes)
                && QFile::setPermissions(path, kOwnerOnlyFile))
                written << menuPictureFile(which, highlighted);
        }
    }
    return written;
}

PhotoFrame::PhotoFrame(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void PhotoFrame::setPicture(const QImage& picture)
{
    picture_ = picture;
    fit();
}

QSize PhotoFrame::sizeHint() const
{
    // Whatever the picture: the window gives the frame its size.
    return minimumSize();
}

// QLabel's own hint follows its pixmap, and fit() makes that as large as the frame, so a layout
// could not shrink the frame again.
QSize PhotoFrame::minimumSizeHint() const
{
    return minimumSize();
}

void PhotoFrame::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

// Scales from the kept picture, not from the pixmap shown, so repeated resizing does not add up
// losses. Small pictures are enlarged too.
void PhotoFrame::fit()
{
    if (picture_.isNull()) {
        clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels: a 200 by 100 frame at ratio 2 has room for 400 by 200, so a square
    // picture becomes 200 by 200 and, with the ratio set on the pixmap, appears as 100 by 100.
    const QSize room = contentsRect().size() * ratio;
    if (room.isEmpty()) {
        clear();
        return;
    }
    QPixmap scaled = QPixmap::fromImage(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
}

}  // namespace kv::shell
