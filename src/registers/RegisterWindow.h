#pragma once
#include "services/Services.h"
#include "registers/RegisterRecords.h"
#include "registers/RegisterStore.h"
#include "widgets/FieldBoxes.h"
#include "widgets/FieldText.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QGridLayout;
class QLineEdit;
class QMenuBar;
class QToolButton;
class QVBoxLayout;

namespace kv {
class FlexGrid;
class MaskEdBox;
class StepBox;
}

namespace kv::registers {

// The shared behaviour of the small registers (classes, staff, visitors,
// suppliers): next code, look-up by code and by name, list grid, save as
// update-or-add by code, new, delete, printed list, back, the menu bar that
// repeats the buttons, and the focus-out work of the fields. A register is
// its fields and texts; it builds its controls, binds them and calls finish().
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    // What a register declares besides its fields.
    struct Texts {
        QString caption;
        // Told when a save finds the required field empty (see requiredField).
        QString requiredMessage = QStringLiteral("O campo [Nome], não pode ficar em branco.");
        QString savedMessage = QStringLiteral("Operação confirmada.");
        // What was stored, told with the code it got when the code shown was taken meanwhile.
        QString storedAs = QStringLiteral("o registro foi gravado");
        QString deleteQuestion = QStringLiteral("Deseja realmente apagar este registro?");
        QString reportTemplate;   // "MODA.rpt"; empty: no printed list
        QString reportFile;       // the data file it runs on
    };
    RegisterWindow(Services& services, Texts texts, QWidget* parent = nullptr);

    // Public members of the register windows.
    virtual void clearForm();
    void save();
    void remove();
    void print();

    FlexGrid* grid() const { return grid_; }
    QToolButton* button(int index) const { return buttons_.value(index); }

protected:
    // The menu bar and a toolbar row of the five buttons at the top of the
    // layout: save, new, delete, print and back, each a button (named alike
    // in every register) and a menu entry of the given name and caption.
    // Answers the toolbar, where a register may put more controls.
    QWidget* addToolbar(QVBoxLayout* layout, std::initializer_list<const char*> menuNames,
                        std::initializer_list<const char*> menuCaptions, int size);
    QMenuBar* menuBar() const { return menuBar_; }
    // A field of the record: emptied by clearForm (but for those keptByClear).
    void bind(QWidget* field);
    // A masked date box "##/##/####": an impossible day becomes today when it is left.
    void bindDate(MaskEdBox* box);
    // A field of either kind.
    void bindAny(QWidget* field);
    // The code box: digits only (or any character), rewritten in the register's
    // width and looked up when it is left.
    void bindCode(QWidget* box, bool digitsOnly);
    // The name box: looked up by name when it is left (registers that have one).
    void bindName(QComboBox* box);
    // The list grid: a row of gridCells for every record, in the register's list order.
    void bindGrid(FlexGrid* grid);
    // Centres the window, gives the fields their behaviour, shows the next code
    // and fills the lists; call it once the controls exist.
    void finish();

    // Hooks of the registers; each has the common behaviour by default.
    virtual QWidget* requiredField() const;             // a save refuses it empty (the name box)
    virtual const RegisterFile& registerFile() const = 0;
    // The record stored under the code fills the fields; answers the row it
    // was read from, none when no record holds the code.
    virtual std::optional<LoadedRow> showStored(const QString& code) = 0;
    // Saves the record the fields hold (see RegisterStore::save).
    virtual SavedRecord saveShown(const LoadedRow& loaded) = 0;
    // The list's rows, each a record's cells, in the register's list order.
    virtual QList<QStringList> listedRows() const = 0;
    virtual void afterSave() {}
    virtual void refreshGrid() { fillGrid(); }      // the list once a save has stored the record
    virtual void gridDoubleClicked(int row);        // the record of the row's code (its first cell)
    virtual QList<ReportFilter> reportFilters() const { return {}; }
    virtual void refillLists();                     // the pick lists that clearForm refills
    virtual QList<QWidget*> keptByClear() const { return {}; }  // fields that clearForm leaves

    void lookUpCode();
    void lookUpName();
    // The code of the stored record the window shows; empty for one of its own making.
    QString shownCode() const;
    // The record stored under the code fills the fields; none changes nothing.
    void showCode(const QString& code);
    void fillGrid();
    void showNextCode();
    void showCodeWhole(const QString& code);

    Services& services_;
    Texts texts_;
    QList<QWidget*> fields_;
    QWidget* codeBox_ = nullptr;
    // The stored record the window shows, as read; none while it shows a
    // record of its own making, whose code is only proposed.
    LoadedRow loaded_;
    QComboBox* nameBox_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QList<QToolButton*> buttons_;
};

// A row of fields, each under its label, sharing the width by their stretch.
struct LabelledField {
    const char* label;
    QWidget* field;
    int stretch;
};
QGridLayout* labelledRow(QWidget* parent, const QList<LabelledField>& cells);

// The boxes that show the fields of a record, each with its field.
template <class R>
using FieldBoxes = QList<std::pair<QWidget*, FieldText<R>>>;
template <class R>
void showFields(const FieldBoxes<R>& boxes, const R& record)
{
    for (const auto& [box, field] : boxes) kv::setTextOf(box, field.show(record));
}
template <class R>
void readFields(const FieldBoxes<R>& boxes, R& record)
{
    for (const auto& [box, field] : boxes) field.take(record, kv::textOf(box));
}

// The boxes of the details that visitors and staff share, named as the
// controls of both windows.
struct PersonBoxes {
    explicit PersonBoxes(QWidget* parent);

    // Each box with the field it shows, of a record built on the details.
    template <class R>
    FieldBoxes<R> fields() const
    {
        return {{code, asText<R, &R::code>()},         {name, asText<R, &R::name>()},
                {phone, asText<R, &R::phone>()},       {secondPhone, asText<R, &R::secondPhone>()},
                {address, asText<R, &R::address>()},   {district, asText<R, &R::district>()},
                {city, asText<R, &R::city>()},         {state, asText<R, &R::state>()},
                {postalCode, asText<R, &R::postalCode>()}};
    }
    // The row of the number, the name and the phones.
    QList<LabelledField> firstRow() const;

    QLineEdit* code;
    QComboBox* name;
    QLineEdit* phone;
    QLineEdit* secondPhone;
    QLineEdit* address;
    QLineEdit* district;
    QLineEdit* city;
    QLineEdit* state;
    QLineEdit* postalCode;
};

// A register whose record is R: its boxes show R's fields, and a save
// writes the record they hold.
template <class R>
class TypedRegister : public RegisterWindow {
public:
    TypedRegister(Services& services, RegisterStore<R> store, Texts texts, QWidget* parent = nullptr)
        : RegisterWindow(services, std::move(texts), parent), store_(std::move(store))
    {
    }

protected:
    // The boxes of the record's fields, bound as fields of the window.
    void bindFields(FieldBoxes<R> boxes)
    {
        boxes_ = std::move(boxes);
        for (const auto& [box, field] : boxes_) bindAny(box);
    }
    const RegisterFile& registerFile() const override { return store_; }
    std::optional<LoadedRow> showStored(const QString& code) override
    {
        const std::optional<Loaded<R>> found = store_.loadByCode(code);
        if (!found) return std::nullopt;
        showFields(boxes_, found->record);
        return found->row;
    }
    SavedRecord saveShown(const LoadedRow& loaded) override
    {
        R record{};
        readFields(boxes_, record);
        completeForSave(record);
        return store_.save(record, loaded, keptAsStored(record));
    }
    QList<QStringList> listedRows() const override
    {
        QList<QStringList> out;
        for (const R& r : store_.all()) out << gridCells(r);
        return out;
    }
    // A record's row of the list.
    virtual QStringList gridCells(const R&) const { return {}; }
    // What a save writes besides the boxes' fields.
    virtual void completeForSave(R&) const {}
    // The fields a save of the record leaves as the file holds them.
    virtual QList<typename RegisterStore<R>::Field> keptAsStored(const R&) const { return {}; }

    RegisterStore<R> store_;
    FieldBoxes<R> boxes_;
};

// The fields of the registers, named as the columns they show.
inline QComboBox* editableList(QWidget* parent, const QString& name, const QStringList& entries = {})
{
    return listBox(parent, name, entries, ListTyping::Free);
}
StepBox* stepList(QWidget* parent, const QString& name, const QStringList& entries);

// A window of fixed size without minimize and maximize buttons (twips).
void setFixedWindow(QWidget* window, int widthTwips, int heightTwips);
// The sunken horizontal line between groups of fields.
QFrame* separator(QWidget* parent);

}  // namespace kv::registers
