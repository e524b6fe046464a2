#pragma once
#include <QDate>
#include <QLineEdit>

namespace kv {

// The masked entry box. A mask is made of digit places "#" and separators
// (any other character): "##/##/####", "##/##", "###.###.###-##". The box's
// value is the digits typed into the places, without separators ("12032020"
// for 12/03/2020); the separators and the prompt character of the empty
// places are display only. Only digits can be typed under a mask.
//
// Without a mask the box takes any text; a display format ("#,##0.00") then
// shows the value formatted while the box does not have the focus.
//
// Read and set the value with value()/setValue(); text() is what the box
// shows. A value set from outside keeps its digits whatever the mask (a
// stored "dd/mm/yyyy" date shows under "##/##/####"); digits beyond the
// places of the mask are kept until the user edits, so a number set under a
// shorter mask shows whole once the right mask is set.
class MaskEdBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget* parent = nullptr);
    explicit MaskEdBox(const QString& editMask, QWidget* parent = nullptr);

    // The mask may change at any time; the digits stay.
    void setEditMask(const QString& mask);
    QString editMask() const { return mask_; }
    void setPromptChar(QChar c);
    QChar promptChar() const { return prompt_; }
    void setDisplayFormat(const QString& pattern);
    QString displayFormat() const { return format_; }

    QString value() const;
    void setValue(const QString& value);
    // Same as setValue, so that the box can be written like a text box.
    void setText(const QString& value) { setValue(value); }
    // The number of digit places of the mask (0 without a mask).
    int places() const;

    // A date box's date; today where the box holds no date. Every window
    // reads a date box through this, so a bad date always becomes today.
    QDate dateOrToday(const QDate& today) const;
    // The same, and a box that holds no date is set to show today.
    QDate setTodayIfNoDate(const QDate& today);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool masked() const { return !mask_.isEmpty(); }
    void render(int cursorPlace = -1);
    void textChangedOutside(const QString& text);
    void showPlain();
    int placeAt(int position) const;     // the digit places before a display position
    int positionOf(int place) const;     // display position of a digit place
    void insertDigits(const QString& digits);
    void removeSelectionOrAt(int place, bool backwards);
    void setShown(const QString& text);

    QString mask_;
    QChar prompt_ = QLatin1Char(' ');
    QString format_;
    QString digits_;   // under a mask
    QString plain_;    // without a mask
    bool updating_ = false;
};

}  // namespace kv
