#pragma once
#include <QLineEdit>
#include <QStringList>

namespace kv {

// A one-line box without a drop-down button whose short list the arrow keys
// step through; any other text can be typed.
class StepBox : public QLineEdit {
    Q_OBJECT
public:
    explicit StepBox(QWidget* parent = nullptr);
    void setItems(const QStringList& items) { items_ = items; }
    const QStringList& items() const { return items_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList items_;
};

}  // namespace kv
