/*
 * Builds the entry boxes of a window and fills their lists. Each builder makes its box under the
 * given parent, names it, sets format and key rules, and hangs any work to be done on leaving
 * through onFocusLost. The marking of a box as missing is kept on the box itself, in dynamic
 * properties, so no table of marked boxes exists. The list functions put entries into a combo box
 * without leaving one of them chosen, and connect its choice and its typing to the caller's reads
 * and look-ups.
 */
#include "widgets/FieldBoxes.h"

#include "base/Dates.h"
#include "base/Twips.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QSignalBlocker>

namespace kv {

MaskEdBox* dateBox(QWidget* parent, const QString& name)
{
    auto* box = new MaskEdBox(QStringLiteral("##/##/####"), parent);
    box->setObjectName(name);
    box->setPromptChar(QLatin1Char(' '));
    return box;
}

PeriodBoxes periodBoxes(QWidget* parent, const QString& fromName, const QString& toName, int widthTwips,
                        const std::function<QDate()>& today)
{
    PeriodBoxes boxes{dateBox(parent, fromName), dateBox(parent, toName)};
    for (MaskEdBox* box : {boxes.from, boxes.to}) {
        box->setFixedWidth(tw(widthTwips));
        if (!today) continue;
        // The day is asked for again at each leaving, not remembered from here, so a window kept
        // open past midnight fills in what the clock then says.
        box->setValue(dates::show(today()));
        onFocusLost(box, [box, today] { box->setTodayIfNoDate(today()); });
    }
    return boxes;
}

MaskEdBox* amountBox(QWidget* parent, const QString& name, AmountLook look)
{
    auto* box = new MaskEdBox(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("#,##0.00"));
    setShows(box, Widest::Amount);
    if (look.rightAligned) box->setAlignment(Qt::AlignRight);
    if (look.startsAtZero) box->setValue(QStringLiteral("0,00"));
    if (look.typed) decimalKeysOnly(box);
    if (look.zeroWhenLeftEmpty)
        onFocusLost(box, [box] {
            if (box->value().trimmed().isEmpty()) box->setValue(QStringLiteral("0,00"));
        });
    return box;
}

namespace {

const char* const kMissingMark = "kvMissing";
const char* const kOwnPalette = "kvOwnPalette";

}  // namespace

QColor missingColour()
{
    return QColor(0xff, 0xd0, 0xd0);
}

void markMissing(QWidget* box, const QString& why)
{
    // The palette is kept at the first marking only. A second one, with a new reason, would
    // otherwise store the red ground as the box's own, and unmarking could not take it off.
    if (!isMarkedMissing(box)) box->setProperty(kOwnPalette, QVariant::fromValue(box->palette()));
    QPalette marked = box->palette();
    marked.setColor(QPalette::Base, missingColour());
    box->setPalette(marked);
    box->setToolTip(why);
    box->setProperty(kMissingMark, true);
}

void unmarkMissing(QWidget* box)
{
    // A box that was not marked has no palette stored, and restoring one would replace its colours
    // with a default palette.
    if (!isMarkedMissing(box)) return;
    box->setPalette(box->property(kOwnPalette).value<QPalette>());
    box->setToolTip(QString());
    box->setProperty(kMissingMark, false);
}

bool isMarkedMissing(const QWidget* box)
{
    return box->property(kMissingMark).toBool();
}

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QComboBox* listBox(QWidget* parent, const QString& name, const QStringList& entries, ListTyping typing)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (!entries.isEmpty()) listWithNoneChosen(box, entries);
    if (typing == ListTyping::Completes) completeAsTyped(box);
    return box;
}

void pagedListBox(QComboBox* box, Prompt& prompt, std::function<QStringList(const QString& text)> read)
{
    // The closure keeps a reference to the prompt, which must therefore live as long as the box
    // takes typing. A read that fails assigns nothing, so the list handed back is empty.
    completeAsTyped(box, [&prompt, read = std::move(read)](const QString& typed) {
        QStringList entries;
        runShowingDataErrors(prompt, [&] { entries = read(typed); });
        return entries;
    });
}

void lookUpOnChoice(QComboBox* box, std::function<void()> lookUp)
{
    // The text is set before lookUp runs, so that a look-up reading the box finds the chosen
    // entry. This connection copies lookUp; the move further down must stay the last use of it.
    QObject::connect(box, &QComboBox::activated, box, [box, lookUp](int index) {
        box->setEditText(box->itemText(index));
        lookUp();
    });
    looksUpOnChoice(box);
    lookUpOnLeaving(box, std::move(lookUp));
}

void listWithNoneChosen(QComboBox* box, const QStringList& entries)
{
    box->addItems(entries);
    // Qt makes the first entry current when a list that was empty is filled, so the choice is
    // taken back after the entries are added.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void relist(QComboBox* box, const QStringList& entries)
{
    const QString typed = box->currentText();
    // Clearing the list and dropping the choice also empty the edit text, so it is read before and
    // put back last. The signals stay blocked until the function returns.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

}  // namespace kv
