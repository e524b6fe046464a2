#pragma once
#include <QTest>
#include <QWidget>

namespace kv::test {

// A left click on the middle of a box, received as the mouse would deliver
// it: by the widget that lies there (the line edit inside an editable list
// box or a spin box), not by the box itself.
inline void clickInto(QWidget* box)
{
    const QPoint at = box->rect().center();
    QWidget* target = box->childAt(at);
    if (!target) target = box;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, at));
}

}  // namespace kv::test
