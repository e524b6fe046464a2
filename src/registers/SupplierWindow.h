#pragma once
#include "services/Services.h"
#include "registers/RegisterWindow.h"
#include "registers/SupplierStore.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::registers {

// FORNE, "Fornecedores": the suppliers with their contact persons, a
// supplier list on a second tab and the carriers. A new supplier gets its
// code when it is first saved; the supplier and its contacts are written
// and deleted together.
class SupplierRegister : public QWidget {
    Q_OBJECT
public:
    explicit SupplierRegister(Services& services, QWidget* parent = nullptr);

    // Loads the supplier whose code the code box holds, with its contacts (BUSCA).
    void lookUpCode();
    // Loads the supplier whose company name is the name box's text; of
    // namesakes, the one on screen stays, else the person chooses.
    void lookUpName();

    void save();
    void startNew();
    void remove();

    // "Lançar": the contact line into the contact list.
    void addContact();
    // The contact line of a row of the contact list goes.
    void removeContact(int row);
    // The carriers list of the carrier box, read afresh.
    void loadCarriers();
    // A supplier chosen on the supplier list is loaded on the first tab.
    void pickSupplier(int row);

    // Browsing in code order, from the code the code box holds.
    void browse(Browse step);

    QWidget* field(const QString& column) const;
    FlexGrid* contactList() const { return contacts_; }
    FlexGrid* supplierList() const { return suppliers_; }
    QList<Contact> contactsShown() const;

private:
    // The code of the stored supplier on screen; empty for a new one.
    QString shownCode() const;
    // The supplier of the code, with its contacts.
    void showCodeOf(const QString& code);
    void buildToolbar(QVBoxLayout* layout);
    void buildRecordTab(QWidget* page);
    void buildSearchTab(QWidget* page);
    void setFocusOrder();

    // The supplier fill: a found record fills every field (browsing empties
    // them first); found or not, the contacts of the code shown are reloaded.
    // A row read replaces the one the window's save rechecks (a name no
    // supplier has reads none, and leaves the record on screen as it was read).
    void showSupplier(const Loaded<std::optional<Supplier>>& found, bool browsing);
    void reloadContacts();
    void refillLists();
    void showToday();
    void dateRule();
    void taxNumberEntered();
    void taxNumberLeft();
    bool taxNumberValid() const;
    void setTaxNumberMask(const QString& stored, bool keepOtherwise);
    Supplier supplierFromFields() const;

    Services& services_;
    SupplierStore store_;
    // The supplier and the contacts on screen as they were read, for the save
    // to write only over them; none for a new supplier.
    LoadedRow loaded_;
    LoadedRow loadedContacts_;
    // The boxes by their control names, for field().
    QMap<QString, QWidget*> fields_;
    // Each text box with the supplier's field it shows; the date box aside.
    FieldBoxes<Supplier> textBoxes_;
    QList<QWidget*> fieldOrder_;
    QLineEdit* code_ = nullptr;
    QComboBox* name_ = nullptr;
    MaskEdBox* date_ = nullptr;
    MaskEdBox* taxNumber_ = nullptr;
    QComboBox* carrier_ = nullptr;
    QLineEdit* contactName_ = nullptr;
    QLineEdit* contactEmail_ = nullptr;
    MaskEdBox* contactBirthday_ = nullptr;
    FlexGrid* contacts_ = nullptr;
    FlexGrid* suppliers_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QToolButton*> commands_;
    QList<QToolButton*> browsing_;
    QToolButton* lookUp_ = nullptr;
    QToolButton* launch_ = nullptr;
    QToolButton* carriers_ = nullptr;
};

}  // namespace kv::registers
