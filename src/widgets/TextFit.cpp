#include "widgets/TextFit.h"

#include "widgets/FirstShow.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVariantMap>
#include <QtMath>

#include <algorithm>

namespace kv {

namespace {

const char* const kShows = "kvShows";
const char* const kColumnShows = "kvColumnShows";

// The space QLineEdit leaves on each side of its text, and its caret.
constexpr int kLineEditMargin = 2;
constexpr int kCaret = 1;

int textWidth(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

int labelTextWidth(const QLabel* label, const QString& text)
{
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return qCeil(doc.idealWidth());
    }
    QString shown = text;
    if (label->buddy() || shown.contains(QLatin1Char('&'))) {
        // A mnemonic "&" is not drawn; "&&" draws one.
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    return textWidth(label->fontMetrics(), shown);
}

// What a line edit's frame and margins take of its width.
int lineEditOverhead(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    return box->width() - contents.width() + m.left() + m.right() + 2 * kLineEditMargin + kCaret;
}

int comboOverhead(const QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    int inner = 2 * kLineEditMargin + kCaret;
    if (const QLineEdit* e = box->lineEdit()) inner = 2 * kLineEditMargin + kCaret + e->textMargins().left() + e->textMargins().right();
    return box->width() - field.width() + inner;
}

int buttonWidth(const QAbstractButton* b, const QString& text)
{
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        const QFontMetrics fm = b->fontMetrics();
        const bool radio = qobject_cast<const QRadioButton*>(b);
        const QStyle* s = b->style();
        const int indicator = s->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
        const int spacing = s->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        return indicator + spacing + textWidth(fm, QString(text).remove(QLatin1Char('&'))) + 2;
    }
    bool withIcon = !b->icon().isNull();
    if (auto* tool = qobject_cast<const QToolButton*>(b)) {
        // A tool button without a picture shows its text whatever its style.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && withIcon) return 0;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextOnly) withIcon = false;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) withIcon = false;
    }
    const QFontMetrics fm = b->fontMetrics();
    const QStyle* s = b->style();
    int w = textWidth(fm, QString(text).remove(QLatin1Char('&')));
    if (withIcon) w += b->iconSize().width() + 4;
    w += s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    if (auto* push = qobject_cast<const QPushButton*>(b); push && (push->autoDefault() || push->isDefault()))
        w += 2 * s->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, b);
    // Half a letter clear of each edge, so the text does not touch the frame.
    return w + fm.averageCharWidth();
}

bool holds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (const QLayout* inner = item->layout(); inner && holds(inner, w)) return true;
    }
    return false;
}

// Widens a control: one in a layout gets a minimum width, so the layout
// makes room; one placed by coordinates keeps the side its text sits on and
// stays inside its parent.
void widen(QWidget* w, int needed, bool keepRight)
{
    if (w->width() >= needed && w->minimumWidth() >= needed) return;
    if (const QWidget* parent = w->parentWidget(); parent && parent->layout() && holds(parent->layout(), w)) {
        if (w->minimumWidth() < needed) w->setMinimumWidth(qMin(needed, w->maximumWidth()));
        return;
    }
    if (w->width() >= needed) return;
    if (w->maximumWidth() < needed) w->setMaximumWidth(needed);
    if (w->minimumWidth() > needed) return;
    QRect g = w->geometry();
    if (keepRight)
        g.setLeft(g.right() + 1 - needed);
    else
        g.setWidth(needed);
    // A tab not yet shown has no width of its own yet: kept inside it, a box
    // would be pushed over its neighbours on the left.
    if (const QWidget* parent = w->parentWidget(); parent && parent->testAttribute(Qt::WA_Resized)) {
        if (g.right() >= parent->width()) g.moveRight(parent->width() - 1);
        if (g.left() < 0) g.moveLeft(0);
    }
    if (w->minimumWidth() == w->maximumWidth()) w->setFixedWidth(g.width());
    w->setGeometry(g);
}

bool rightAligned(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->alignment() & Qt::AlignRight;
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->alignment() & Qt::AlignRight;
    return false;
}

void fitColumns(QAbstractItemView* view);

// Fits a list's columns again whenever its rows change (read anew, added,
// a cell written), once the change is over, and when its room changes: a
// header gives its sections their default width back when the model is
// reset, and a cell longer than its column would be cut.
class ColumnFitter final : public QObject {
public:
    static constexpr const char* kName = "kvColumnFitter";
    static void keep(QAbstractItemView* view)
    {
        if (view->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
        new ColumnFitter(view);
    }

private:
    explicit ColumnFitter(QAbstractItemView* view) : QObject(view)
    {
        setObjectName(QLatin1String(kName));
        if (auto* table = qobject_cast<QTableView*>(view))
            connect(table->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &ColumnFitter::fitSoon);
        if (QAbstractItemModel* model = view->model()) {
            connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fitSoon);
            connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fitSoon);
            connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::fitSoon);
        }
        view->installEventFilter(this);
        // A column wider than the list is read by scrolling through it.
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // A list filled cell by cell is fitted once, after the last cell.
    void fitSoon()
    {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &ColumnFitter::fit, Qt::QueuedConnection);
    }
    void fit()
    {
        pending_ = false;
        // A list being destroyed resets its model too; by then it is no view.
        if (auto* view = qobject_cast<QAbstractItemView*>(parent())) fitColumns(view);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fitSoon();
        return false;
    }
    bool pending_ = false;
};

// The rows whose texts a column is fitted to: those a list shows first, and
// a few screens more (a list of a whole ledger is never read through).
constexpr int kRowsFitted = 120;

// The widths of the texts laid out so far, per font: a list read again (the
// same listing asked for anew, a page read again) shows the same texts, and
// laying a text out costs far more than looking its width up. Each font's
// are forgotten once they grow many.
constexpr qsizetype kWidthsKept = 20000;
QHash<QString, int>& textWidths(const QFont& font)
{
    static QHash<QString, QHash<QString, int>> byFont;
    QHash<QString, int>& widths = byFont[font.key()];
    if (widths.size() > kWidthsKept) widths.clear();
    return widths;
}

// The width a column needs: its caption, the widest text it is marked to
// show, and the widest text of its first rows.
int neededWidth(const QAbstractItemView* view, const QHeaderView* header, int column)
{
    const QAbstractItemModel* model = view->model();
    int needed = 0;
    if (header->isVisibleTo(view)) needed = captionWidthToShow(header, column);
    if (const QString widest = widestText(columnShows(view, column)); !widest.isEmpty())
        needed = qMax(needed, columnWidthToShow(view, widest));
    const int rows = qMin(model->rowCount(), kRowsFitted);
    QString longest;
    int longestWidth = 0;
    const QFontMetrics fm(view->font());
    // A column's first rows repeat a few words (a kind, a form, a day) again
    // and again, and a list shown anew repeats its texts: each is laid out once.
    QHash<QString, int>& widths = textWidths(view->font());
    for (int r = 0; r < rows; ++r) {
        const QString text = model->data(model->index(r, column), Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        auto known = widths.constFind(text);
        if (known == widths.constEnd()) known = widths.insert(text, fm.horizontalAdvance(text));
        if (*known > longestWidth) {
            longestWidth = *known;
            longest = text;
        }
    }
    if (!longest.isEmpty()) needed = qMax(needed, columnWidthToShow(view, longest));
    return needed;
}

// How far a list is widened to show its columns, and how much of its
// parent's room one placed by coordinates leaves clear.
constexpr int kWidenedAtMost = 16;
constexpr int kKeptClear = 4;

bool inLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && holds(parent->layout(), w);
}

// The width the columns have beside one another with the vertical scroll bar
// shown, as it is once the list holds more rows than it shows.
int roomForColumns(const QAbstractItemView* view)
{
    int room = view->viewport()->width();
    const QScrollBar* bar = view->verticalScrollBar();
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !bar->isVisibleTo(view))
        room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    return room;
}

void fitColumns(QAbstractItemView* view)
{
    auto* table = qobject_cast<QTableView*>(view);
    QHeaderView* header = table ? table->horizontalHeader() : view->findChild<QHeaderView*>();
    if (!header || !view->model()) return;
    struct Fit {
        int column;
        int needed;
    };
    QList<Fit> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c)) columns.append({c, neededWidth(view, header, c)});
    }
    if (columns.isEmpty()) return;
    // A stretched last column takes what the others leave it.
    const int stretched = header->stretchLastSection() ? columns.last().column : -1;
    int total = 0;
    for (const Fit& f : columns) {
        if (f.column != stretched && f.needed > header->sectionSize(f.column)) header->resizeSection(f.column, f.needed);
        total += f.column == stretched ? f.needed : header->sectionSize(f.column);
    }
    // Past the list's edge: the columns wider than they need give up the
    // difference, the widest margin first, so that each shows whole.
    if (!view->isVisible()) return;
    int excess = total - roomForColumns(view);
    // A stretched last column left less than it needs by the others is
    // sized to it instead, and the list scrolls to it.
    if (stretched >= 0 && excess > 0 && columns.last().needed > header->sectionSize(stretched)) {
        header->setStretchLastSection(false);
        header->resizeSection(stretched, columns.last().needed);
    }
    std::sort(columns.begin(), columns.end(), [header](const Fit& a, const Fit& b) {
        return header->sectionSize(a.column) - a.needed > header->sectionSize(b.column) - b.needed;
    });
    for (const Fit& f : columns) {
        if (excess <= 0) break;
        const int slack = header->sectionSize(f.column) - f.needed;
        if (f.column == stretched || slack <= 0) continue;
        const int given = qMin(slack, excess);
        header->resizeSection(f.column, header->sectionSize(f.column) - given);
        excess -= given;
    }
    // A list a few pixels short takes them: in a layout as a minimum width,
    // which the layout makes room for; placed by coordinates from the room
    // its parent leaves on its right.
    if (excess <= 0 || excess > kWidenedAtMost) return;
    if (inLayout(view)) {
        view->setMinimumWidth(view->width() + excess);
    } else if (const QWidget* parent = view->parentWidget();
               parent && parent->width() - view->geometry().right() - 1 - kKeptClear >= excess) {
        view->resize(view->width() + excess, view->height());
    }
}

}  // namespace

QString widestAmount()
{
    return QStringLiteral("99.999.999,99");
}

QString longestName()
{
    return QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA GUIMARÃES");
}

QString widestText(Widest what)
{
    switch (what) {
    case Widest::Amount: return widestAmount();
    case Widest::Name: return longestName();
    case Widest::Barcode: return QStringLiteral("7891234567895");
    case Widest::Any:
    case Widest::Figure: break;
    }
    return {};
}

void setShows(QWidget* box, Widest what)
{
    box->setProperty(kShows, int(what));
}

Widest shows(const QWidget* box)
{
    return Widest(box->property(kShows).toInt());
}

QString widestShown(const QWidget* box)
{
    if (const QString widest = widestText(shows(box)); !widest.isEmpty()) return widest;
    if (auto* masked = qobject_cast<const MaskEdBox*>(box); masked && !masked->editMask().isEmpty())
        return QString(masked->editMask()).replace(QLatin1Char('#'), QLatin1Char('0'));
    return {};
}

void setColumnShows(QAbstractItemView* view, int column, Widest what)
{
    QVariantMap map = view->property(kColumnShows).toMap();
    map.insert(QString::number(column), int(what));
    view->setProperty(kColumnShows, map);
    fitColumns(view);
    ColumnFitter::keep(view);
}

Widest columnShows(const QAbstractItemView* view, int column)
{
    return Widest(view->property(kColumnShows).toMap().value(QString::number(column)).toInt());
}

int widthToShow(const QWidget* widget, const QString& text)
{
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        int indent = label->indent();
        if (indent < 0) indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        return labelTextWidth(label, text) + 2 * label->margin() + indent + (label->width() - label->contentsRect().width());
    }
    if (auto* box = qobject_cast<const QLineEdit*>(widget)) return textWidth(box->fontMetrics(), text) + lineEditOverhead(box);
    if (auto* box = qobject_cast<const QComboBox*>(widget)) return textWidth(box->fontMetrics(), text) + comboOverhead(box);
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) return buttonWidth(b, text);
    return 0;
}

int captionWidthToShow(const QHeaderView* header, int column)
{
    const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
    if (caption.trimmed().isEmpty()) return 0;
    // The blanks that pad a caption of the old format strings are no text to show.
    const QFontMetrics fm(header->font());
    return header->sectionSizeHint(column) - (fm.horizontalAdvance(caption) - fm.horizontalAdvance(caption.trimmed()));
}

int listWidthToShowColumns(const QAbstractItemView* view)
{
    const auto* table = qobject_cast<const QTableView*>(view);
    const QHeaderView* header = table ? table->horizontalHeader() : view->findChild<QHeaderView*>();
    int columns = 0;
    if (header)
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) columns += header->sectionSize(c);
    if (table && table->verticalHeader()->isVisibleTo(view)) columns += table->verticalHeader()->width();
    return columns + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

int columnWidthToShow(const QAbstractItemView* view, const QString& text)
{
    // The cell's own margins, as the style draws a cell.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    QHash<QString, int>& widths = textWidths(view->font());
    auto known = widths.constFind(text);
    if (known == widths.constEnd()) known = widths.insert(text, QFontMetrics(view->font()).horizontalAdvance(text));
    return *known + margin;
}

void fitTextsWhenShown(QWidget* window)
{
    // Once its layout and its window's own code have placed every control.
    if (window->isVisible())
        fitTexts(window);
    else
        onFirstShow(window, QStringLiteral("kvFitOnShow"), [window] { fitTexts(window); });
}

void fitTexts(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            fitColumns(view);
            ColumnFitter::keep(view);
            continue;
        }
        if (w->parentWidget() && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractItemView*>(w->parentWidget())))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString widest = widestText(shows(label));
            const QString text = widest.isEmpty() ? label->text() : widest;
            if (text.isEmpty() || label->wordWrap() || !label->pixmap().isNull()) continue;
            widen(label, widthToShow(label, text), rightAligned(label));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            widen(b, widthToShow(b, b->text()), false);
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            int needed = 0;
            if (const QString widest = widestShown(w); !widest.isEmpty()) needed = widthToShow(w, widest);
            // A fixed choice shows whichever entry is chosen.
            if (auto* list = qobject_cast<QComboBox*>(w); list && !list->isEditable())
                for (int i = 0; i < list->count(); ++i) needed = qMax(needed, widthToShow(list, list->itemText(i)));
            if (needed > 0) widen(w, needed, rightAligned(w));
        }
    }
}

}  // namespace kv
