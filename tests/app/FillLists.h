#pragma once
// What a person does to fill the lists a window leaves empty as it opens,
// over a folder laid by layLongestRows: names typed, boxes left, buttons
// clicked, tabs chosen.
#include <QString>

class QWidget;

namespace kv::test {

// Runs the window's steps, if it has any; the window named as the window
// service knows it. A step's control that is missing fails the test.
void fillLists(const QString& window, QWidget* w);

}  // namespace kv::test
