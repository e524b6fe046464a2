#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/SavedRecord.h"
#include "registers/RegisterStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::registers {

// A contact person of a supplier, as the contact list shows it.
struct Contact {
    QString name;
    QString email;
    QString birthday;  // "dd/mm" or ""
    bool operator==(const Contact&) const = default;
};

// A supplier of the supplier register.
struct Supplier {
    QString code;
    QString companyName;
    QString tradeName;
    QDate registered;          // the day in the date box; none for a text that is no day
    QString phone;
    QString secondPhone;
    QString fax;
    QString taxNumber;         // CNPJ or CPF, digits as stored
    QString stateRegistration;
    QString address;
    QString district;
    QString city;
    QString state;
    QString postalCode;
    QString site;
    QString bank;
    QString branch;
    QString productLine;
    QString account;
    QString carrier;
    QString notes;

    bool operator==(const Supplier&) const = default;
};

// A phone of 9 or 10 characters with its area code in parentheses and a
// hyphen: "111112222" → "(11)111-2222", "1111122222" → "(11)1112-2222".
// Any other length is kept as it is.
QString formatPhone(const QString& text);

// The digits typed into a "##/##" box as "dd/mm" ("0512" → "05/12");
// nothing typed gives "".
QString birthdayText(const QString& digits);

// The suppliers (FORNEx.MDB), their contact persons (FORNE2.Mdb) and the
// carriers (TRAN.mdb). Codes and names are always bound as values. Every
// call opens what it needs and lets it go before it returns.
class SupplierStore {
public:
    static constexpr int kCodeWidth = 6;
    // The supplier columns the window reads and writes, in their order.
    static QStringList columns();

    explicit SupplierStore(DataFolder folder);

    // The highest numeric code plus one: "000001" in an empty register,
    // seven digits after "999999".
    QString nextCode() const;
    std::optional<Supplier> findByCode(const QString& code) const;
    // The first supplier whose company name equals the text (letter case disregarded).
    std::optional<Supplier> findByName(const QString& name) const;
    QList<Contact> contacts(const QString& code) const;

    // The same for the window, with the rows its save rechecks. The supplier
    // of a code (none when no supplier holds it: a save then adds it only if
    // no one has meanwhile); by name, a name no supplier has reads no row.
    Loaded<std::optional<Supplier>> loadByCode(const QString& code) const;
    Loaded<std::optional<Supplier>> loadByName(const QString& name) const;
    // The suppliers of that company name, and the one to show (see Namesakes).
    Namesakes namesakes(const QString& name, const QString& shownCode) const;
    // The contacts of a code, every row of it.
    Loaded<QList<Contact>> loadContacts(const QString& code) const;
    // Every supplier in company-name order (name list and supplier list).
    QList<Supplier> allByName() const;
    // The company name of every supplier, in name order: two suppliers of
    // one name are two entries, and one without a name an empty entry.
    QStringList namesOfEveryRow() const;
    QStringList carriers() const;

    // Writes the supplier and then replaces its contacts, all in one
    // transaction; answers the code. A supplier loaded under the code it
    // shows is written over the rows it and its contacts were read from, only
    // while they are as read: changed or deleted meanwhile, nothing is written
    // and the outcome says so (a change of the contacts alone is a change of
    // the supplier). Any other supplier (a new one, or one whose code was
    // typed over the loaded one's) is added under the code it shows while no
    // supplier holds it, else under the next code, the shown one reported
    // taken. On a failure nothing has changed and DbError is thrown.
    [[nodiscard]] SavedRecord save(Supplier supplier, const QList<Contact>& contacts, const LoadedRow& loaded = {},
                                   const LoadedRow& loadedContacts = {}) const;
    // Deletes the supplier the window loaded and shows under that code, with
    // its contacts, in one transaction, only while both are stored as loaded
    // (see LoadedRow::remove): changed meanwhile, or the code given again to
    // another supplier, nothing is deleted and the outcome says so. A code
    // typed over the loaded one names nothing loaded (DeletedElsewhere).
    [[nodiscard]] SaveOutcome remove(const QString& shownCode, const LoadedRow& loaded, const LoadedRow& loadedContacts) const;

    // A browsing step. changes false: the window stays exactly as it is.
    // Otherwise the record, when there is one, is shown, and the contact
    // list is reloaded for the code the window then shows.
    struct Step {
        bool changes = false;
        std::optional<Supplier> record;
        LoadedRow row;  // the row the record was read from
    };
    // From the code on screen, in the order of the codes' numbers. One back
    // or forward needs a code. Forward from a code that is not stored goes to
    // the first supplier; back from it keeps the fields.
    Step browse(Browse step, const QString& code) const;

private:
    QStringList codesInOrder() const;
    Step stepTo(const QString& code) const;
    Step end(bool last) const;

    DataFolder folder_;
};

}  // namespace kv::registers
