// Every editable box of every window the program knows, as a person enters
// it: the focus elsewhere, a click into the box, a value of the box's kind
// typed; the box then holds exactly what was typed.
#include "support/EveryWindow.h"
#include "widgets/BoxRules.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace kv;
using kv::test::fieldOf;

struct Typing {
    QString keys;
    QString held;  // what the box shows while it still has the focus
};

// A value of the box's kind, as the kit made the box: a date box takes a
// date, a masked box its digits, an amount or digits box (the kit's key
// filters, a validator of digits) a number, any other box a text.
Typing typingFor(QLineEdit* box)
{
    auto fit = [box](const QString& s) { return box->maxLength() < s.size() ? s.left(box->maxLength()) : s; };
    if (auto* masked = qobject_cast<MaskEdBox*>(box); masked && !masked->editMask().isEmpty()) {
        if (masked->editMask() == QLatin1String("##/##/####")) return {QStringLiteral("01112026"), QStringLiteral("01/11/2026")};
        const QString digits = QStringLiteral("12345678901234567890").left(masked->places());
        MaskEdBox shown(masked->editMask());
        shown.setPromptChar(masked->promptChar());
        shown.setValue(digits);
        return {digits, shown.text()};
    }
    if (hasKeyFilter(fieldOf(box))) return {fit(QStringLiteral("10")), fit(QStringLiteral("10"))};
    if (const QValidator* v = box->validator()) {
        int at = 0;
        QString letters = QStringLiteral("ABC");
        if (v->validate(letters, at) == QValidator::Invalid) return {fit(QStringLiteral("123")), fit(QStringLiteral("123"))};
    }
    return {fit(QStringLiteral("ABC")), fit(QStringLiteral("ABC"))};
}

TEST(EveryBox, TypingAfterAClickTakesThePlaceOfTheText)
{
    kv::test::TestServices ts;
    kv::test::QuietPrompt quiet;
    ts.services.prompt = &quiet;

    int swept = 0;
    QStringList failures;
    const auto windows = kv::test::forEveryWindow(ts, [&](const QString& name, QWidget* window, WindowService& service) {
        QSet<QLineEdit*> done;
        auto sweepShown = [&] {
            QList<QPointer<QLineEdit>> boxes;
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) boxes << box;
            for (const QPointer<QLineEdit>& box : boxes) {
                if (service.find(name) != window) return;  // the window closed itself
                if (!box || done.contains(box)) continue;
                QWidget* field = fieldOf(box);
                if (box->isReadOnly() || !box->isEnabled() || !box->isVisible() || !(field->focusPolicy() & Qt::ClickFocus)
                    || !selectsOnEntry(field))
                    continue;
                done.insert(box);
                const QString who = kv::test::whoIs(name, field);
                const Typing typing = typingFor(box);
                // The focus elsewhere (the box left before may hand it on to
                // this one), then the click and the keys of a person.
                window->setFocus(Qt::OtherFocusReason);
                kv::test::settle();
                for (int i = 0; i < 3 && box && field->hasFocus(); ++i) {
                    window->setFocus(Qt::OtherFocusReason);
                    kv::test::settle();
                }
                if (!box) continue;
                QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                kv::test::settle();
                if (!box) continue;
                QWidget* focus = QApplication::focusWidget();
                if (focus != field && focus != box) {
                    failures << who + QStringLiteral(": o clique não lhe deu o foco");
                    continue;
                }
                QTest::keyClicks(focus, typing.keys);
                if (!box) continue;
                ++swept;
                if (box->text() != typing.held)
                    failures << who + QStringLiteral(": \"") + typing.keys + QStringLiteral("\" digitado deu \"") + box->text()
                            + QStringLiteral("\" (esperado \"") + typing.held + QStringLiteral("\")");
            }
        };
        sweepShown();
        // The boxes of every page of the window's tabs.
        for (QTabWidget* found : window->findChildren<QTabWidget*>()) {
            const QPointer<QTabWidget> tabs = found;
            for (int i = 0; tabs && i < tabs->count(); ++i) {
                if (service.find(name) != window) return;
                tabs->setCurrentIndex(i);
                kv::test::settle();
                sweepShown();
            }
        }
    });
    EXPECT_GT(swept, 150);
    EXPECT_GT(windows.opened, windows.known * 3 / 4);
    std::cout << windows.opened << " de " << windows.known << " janelas, " << swept << " caixas\n";
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " caixas:\n" << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
