/*
 * Runs the supplier store on real database files in a test folder, one holding the suppliers and
 * the other their contacts, joined by the supplier's code. Loading gives back a record or list
 * together with a LoadedRow, and save and remove take these rows to decide whether they still face
 * what was loaded. The order is therefore load, then save or remove; a save without loaded rows
 * adds a new supplier. Test data goes in through plain SQL, past the store's rules, so that
 * duplicates, orphans and changes by another desk can be set up. Case tables that save or delete
 * build a fresh fixture for each case.
 */
#include "base/Dates.h"
#include "registers/SupplierStore.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// Both files call their table CLI, but the columns differ: A1 is the code in the supplier file and
// the person's name in the contact file, where CD holds the supplier's code. Passing the wrong
// file to a query can therefore run without an error.
const QString kSuppliers = QStringLiteral("FORNEx.MDB");
const QString kContacts = QStringLiteral("FORNE2.Mdb");

struct Suppliers {
    TestFolder folder;
    // The store is built from folder.data(), and members are initialised in the order they are
    // declared, so the folder must stay above it.
    SupplierStore store{folder.data()};

    // Inserts without the store's numbering or its check for a taken code, which lets tests store
    // non-numeric codes and two rows with one code.
    void add(const QString& code, const QString& name, const QString& trade = {})
    {
        folder.exec(kSuppliers, QStringLiteral("INSERT INTO CLI (A1, A2, A3) VALUES (?, ?, ?)"), {code, name, trade});
    }
    // Does not require a supplier with this code, so it can also create an orphan contact.
    void addContact(const QString& code, const QString& name)
    {
        folder.exec(kContacts, QStringLiteral("INSERT INTO CLI (CD, A1, A2, A3) VALUES (?, ?, '', '')"), {code, name});
    }
    // ACME (000001) with JOÃO, BETA (000002) with ANA.
    void addTwoWithAContactEach()
    {
        add(QStringLiteral("000001"), QStringLiteral("ACME"));
        add(QStringLiteral("000002"), QStringLiteral("BETA"));
        addContact(QStringLiteral("000001"), QStringLiteral("JOÃO"));
        addContact(QStringLiteral("000002"), QStringLiteral("ANA"));
    }
    int suppliers() const { return folder.value(kSuppliers, QStringLiteral("SELECT count(*) FROM CLI")).toInt(); }
    // Reads through the store and keeps its order. Other tests rely on that order being the one of
    // insertion, as in "JOÃO,ANA".
    QStringList contactNames(const QString& code) const
    {
        QStringList out;
        for (const Contact& c : store.contacts(code)) out << c.name;
        return out;
    }
    // A save and a delete of the supplier as a window loads it first.
    SavedRecord save(const Supplier& supplier, const QList<Contact>& people) const
    {
        // The rows are read right before the write, so nothing can have changed in between. A
        // stored code is thus written over, and a code not yet stored is added.
        return store.save(supplier, people, store.loadByCode(supplier.code).row, store.loadContacts(supplier.code).row);
    }
    SaveOutcome remove(const QString& code) const
    {
        // Because of the fresh load this cannot show a change made between loading and deleting;
        // tests of that call the store's remove with rows they loaded earlier.
        return store.remove(code, store.loadByCode(code).row, store.loadContacts(code).row);
    }
    static Supplier record(const QString& code, const QString& name)
    {
        Supplier r;
        r.code = code;
        r.companyName = name;
        return r;
    }
};

TEST(SupplierRules, PhonesAndBirthdays)
{
    // Only the length counts. Nine characters split 2-3-4 and ten split 2-4-4, so 1111122222
    // becomes (11)1112-2222, and even ab1234567x is split. Other lengths come back as typed, among
    // them 8, 11 and numbers already formatted, which keeps a second pass from changing them.
    const std::pair<const char*, const char*> phones[] = {
        {"111112222", "(11)111-2222"}, {"1111122222", "(11)1112-2222"}, {"11112222", "11112222"},
        {"11111222223", "11111222223"}, {"(11)1112-2222", "(11)1112-2222"}, {"(11)111-2222", "(11)111-2222"},
        {"", ""}, {"ab1234567x", "(ab)1234-567x"}};
    for (const auto& [typed, shown] : phones)
        EXPECT_EQ(formatPhone(QString::fromLatin1(typed)), QString::fromLatin1(shown)) << typed;

    // The text is filled with zeros on the left to four characters and then gets its slash: 512
    // becomes 0512 and then 05/12. A lone 3 becomes 00/03, so the day and month are not checked
    // for range. Empty text stays empty.
    const std::pair<const char*, const char*> birthdays[] = {{"0512", "05/12"}, {"", ""}, {"512", "05/12"}, {"3", "00/03"}};
    for (const auto& [typed, shown] : birthdays)
        EXPECT_EQ(birthdayText(QString::fromLatin1(typed)), QString::fromLatin1(shown)) << typed;
}

TEST(SupplierStore, FirstSaveGivesTheFirstCodeAndStoresTheContactsUnderIt)
{
    Suppliers s;
    // On an empty register the numbering starts at 1, padded to six digits.
    EXPECT_EQ(s.store.nextCode(), QStringLiteral("000001"));
    Supplier r = Suppliers::record(QString(), QStringLiteral("ACME LTDA"));
    r.registered = QDate(2026, 12, 10);
    r.taxNumber = QStringLiteral("11222333000181");
    const QList<Contact> people{{QStringLiteral("JOÃO"), QString(), QStringLiteral("05/12")},
                                {QStringLiteral("ANA"), QStringLiteral("ana@acme.com"), QString()}};
    // No code in the record and no loaded rows: the store picks the code and returns it, and that
    // is the only way the caller learns it.
    EXPECT_EQ(s.store.save(r, people).code, QStringLiteral("000001"));
    // Compares whole contacts and their order, so the missing e-mail of one and the missing
    // birthday of the other must come back empty.
    EXPECT_EQ(s.store.contacts(QStringLiteral("000001")), people);

    const auto found = s.store.findByCode(QStringLiteral("000001"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->companyName, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(dates::show(found->registered), QStringLiteral("10/12/2026"));
    EXPECT_EQ(found->taxNumber, QStringLiteral("11222333000181"));
    // A field that was not set reads back as empty text. The comparison treats a null and an empty
    // QString as equal.
    EXPECT_EQ(found->notes, QString());
    EXPECT_EQ(s.store.nextCode(), QStringLiteral("000002"));
}

// Every field comes back from the file as it was saved.
TEST(SupplierStore, EveryFieldSurvivesASaveAndALoad)
{
    Supplier full;
    full.code = QStringLiteral("000007");
    full.companyName = QStringLiteral("ACME LTDA");
    full.tradeName = QStringLiteral("ACME");
    full.registered = QDate(2026, 12, 10);
    // Gives the 17 fields of the loop texts of their own, "campo 1" to "campo 17", so a field that
    // is lost or mixed up with another breaks the equality below.
    int n = 0;
    for (QString* f : {&full.phone, &full.secondPhone, &full.fax, &full.taxNumber, &full.stateRegistration, &full.address,
                       &full.district, &full.city, &full.state, &full.postalCode, &full.site, &full.bank, &full.branch,
                       &full.productLine, &full.account, &full.carrier, &full.notes})
        *f = QStringLiteral("campo %1").arg(++n);
    // The second pass covers a supplier without a registration date, which must load again as a
    // null date.
    Supplier noDate = full;
    noDate.registered = QDate();
    for (const Supplier& supplier : {full, noDate}) {
        Suppliers s;
        // 000007 is free and nothing was loaded, so the store keeps the code given in the record
        // instead of choosing 000001.
        ASSERT_TRUE(s.store.save(supplier, {}).written());
        const auto loaded = s.store.loadByCode(supplier.code);
        ASSERT_TRUE(loaded.record);
        EXPECT_EQ(*loaded.record, supplier);
        // Reads the column itself: the date is held as text in the form that dates::show gives,
        // 10/12/2026 in the first pass.
        EXPECT_EQ(s.folder.value(kSuppliers, QStringLiteral("SELECT A4 FROM CLI")), dates::show(supplier.registered));
        // Saved again unchanged, the row read is the row stored.
        EXPECT_TRUE(s.store.save(*loaded.record, {}, loaded.row).written());
    }
}

// The rows another desk wrote: each column holds a text of its own, so a
// field read from or saved to another column (two fields' columns swapped
// round-trip unnoticed) shows.
TEST(SupplierStore, EveryFieldReadsFromAndSavesToItsOwnColumn)
{
    // Entry i belongs to entry i of the fields array further down, so the two lists must keep the
    // same order and length: A7 is fifth here and fax is fifth there. A1 and A4 are left out
    // because a code and a date cannot hold free text.
    const QStringList textColumns{QStringLiteral("A2"),  QStringLiteral("A3"),  QStringLiteral("A5"),  QStringLiteral("A6"),
                                  QStringLiteral("A7"),  QStringLiteral("A8"),  QStringLiteral("A9"),  QStringLiteral("A10"),
                                  QStringLiteral("A11"), QStringLiteral("A14"), QStringLiteral("A15"), QStringLiteral("A16"),
                                  QStringLiteral("A17"), QStringLiteral("A18"), QStringLiteral("A19"), QStringLiteral("A20"),
                                  QStringLiteral("A21"), QStringLiteral("A24"), QStringLiteral("A34")};
    const auto holding = [](const QString& column) { return QStringLiteral("texto ") + column; };
    Suppliers s;
    Fields row{{QStringLiteral("A1"), QStringLiteral("000001")}, {QStringLiteral("A4"), QStringLiteral("10/12/2026")}};
    for (const QString& c : textColumns) row.append({c, holding(c)});
    // The row is written without the store. If the store had written it, a wrong column used for
    // both writing and reading would cancel out.
    insertRow(s.folder.open(kSuppliers), QStringLiteral("CLI"), row);
    s.folder.exec(kContacts, QStringLiteral("INSERT INTO CLI (CD, A1, A2, A3) VALUES ('000001', 'JOÃO', 'joao@acme.com', '05/12')"));

    Supplier expected;
    expected.code = QStringLiteral("000001");
    expected.registered = QDate(2026, 12, 10);
    QString* const fields[] = {&expected.companyName, &expected.tradeName, &expected.phone, &expected.secondPhone,
                               &expected.fax, &expected.taxNumber, &expected.stateRegistration, &expected.address,
                               &expected.district, &expected.city, &expected.state, &expected.postalCode,
                               &expected.site, &expected.bank, &expected.branch, &expected.productLine,
                               &expected.account, &expected.carrier, &expected.notes};
    // For i = 4 this puts "texto A7" into fax. The loop is bounded by the columns alone, so a
    // shorter fields array would be read past its end.
    for (qsizetype i = 0; i < textColumns.size(); ++i) *fields[i] = holding(textColumns[i]);
    const Contact contact{QStringLiteral("JOÃO"), QStringLiteral("joao@acme.com"), QStringLiteral("05/12")};

    const auto loaded = s.store.loadByCode(expected.code);
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(*loaded.record, expected);
    EXPECT_EQ(s.store.contacts(expected.code), QList<Contact>{contact});

    // Saved back unchanged, every column holds what it held.
    ASSERT_EQ(s.save(*loaded.record, {contact}).outcome, SaveOutcome::Saved);
    // No WHERE is needed, as each table holds a single row in this test.
    const auto stored = [&](const QString& file, const QString& column) {
        return s.folder.value(file, QStringLiteral("SELECT %1 FROM CLI").arg(column));
    };
    // Looks at the stored columns one by one after the save, which tests the writing side apart
    // from the reading side.
    for (const auto& [column, value] : row) EXPECT_EQ(stored(kSuppliers, column), value.toString()) << column.toStdString();
    const std::pair<const char*, QString> contactRow[] = {
        {"CD", expected.code}, {"A1", contact.name}, {"A2", contact.email}, {"A3", contact.birthday}};
    for (const auto& [column, value] : contactRow) EXPECT_EQ(stored(kContacts, QString::fromLatin1(column)), value) << column;
}

TEST(SupplierStore, NextCodeIsNumericAndNeverLandsOnAStoredSupplier)
{
    // Codes are compared as numbers, not as text: as text 999999 is greater than 1000000, and the
    // third case would hand out 1000000 a second time. Past six digits the code simply grows
    // longer.
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("000099")}, "000100"},
        {{QStringLiteral("999999")}, "1000000"},
        {{QStringLiteral("999999"), QStringLiteral("1000000")}, "1000001"},
        // A code that is not a number must not bring the numbering back to a used code.
        {{QStringLiteral("000001"), QStringLiteral("ABC")}, "000002"},
    };
    for (const auto& [stored, expected] : cases) {
        Suppliers s;
        for (const QString& code : stored) s.add(code, QStringLiteral("OLD ") + code);
        // The empty code in the record makes the store take the next number.
        EXPECT_EQ(s.store.save(Suppliers::record(QString(), QStringLiteral("NEW")), {}).code, QString::fromLatin1(expected));
        EXPECT_EQ(s.suppliers(), stored.size() + 1) << expected;
        // Old names carry their code, so a new supplier written over a stored one would show here
        // as NEW.
        for (const QString& code : stored)
            EXPECT_EQ(s.store.findByCode(code)->companyName, QStringLiteral("OLD ") + code);
    }
}

TEST(SupplierStore, TheCodeDecidesBetweenOverwritingAndAdding)
{
    Suppliers s;
    s.add(QStringLiteral("000003"), QStringLiteral("ACME"));
    s.addContact(QStringLiteral("000003"), QStringLiteral("JOÃO"));
    (void)s.save(Suppliers::record(QStringLiteral("000003"), QStringLiteral("ACME NOVA")), {{QStringLiteral("ANA"), {}, {}}});
    // The helper loaded 000003 before saving, so the row is written over and not added.
    EXPECT_EQ(s.suppliers(), 1);
    EXPECT_EQ(s.store.findByCode(QStringLiteral("000003"))->companyName, QStringLiteral("ACME NOVA"));
    // The list passed to save replaces the stored contacts; it is not merged with them, so JOÃO is
    // gone.
    EXPECT_EQ(s.contactNames(QStringLiteral("000003")), QStringList{QStringLiteral("ANA")});

    (void)s.store.save(Suppliers::record(QStringLiteral("000042"), QStringLiteral("BETA")), {});
    // 000042 was not stored, so the shown code is used as it is, leaving a gap after 000003.
    EXPECT_EQ(s.suppliers(), 2);
    EXPECT_EQ(s.store.findByCode(QStringLiteral("000042"))->companyName, QStringLiteral("BETA"));

    // An empty contact list leaves no contact rows.
    (void)s.save(Suppliers::record(QStringLiteral("000003"), QStringLiteral("ACME NOVA")), {});
    EXPECT_TRUE(s.store.contacts(QStringLiteral("000003")).isEmpty());
}

// Only the supplier loaded under the code it shows is written over; any other
// code is a new supplier's proposal, and a stored supplier of that code, with
// its contacts, stays as it is.
TEST(SupplierStore, ACodeNotLoadedNeverWritesOverAStoredSupplier)
{
    // loadedCode is what the window had read, shownCode what its code box says at the save. The
    // two differ when somebody types over the code.
    struct Case {
        const char* what;
        const char* loadedCode;  // nullptr: a new supplier
        const char* shownCode;
        const char* code;        // stored under
        const char* taken;       // the shown code reported taken
    };
    // With 000001 and 000002 stored, a taken code leads to the next number, 000003, and is
    // reported in taken. A free code such as 000007 is kept. An empty code also gives 000003 but
    // reports nothing, even when a supplier had been loaded.
    const Case cases[] = {
        {"typed over onto a stored code", "000001", "000002", "000003", "000002"},
        {"typed over onto a free code", "000001", "000007", "000007", ""},
        {"new, on a stored code", nullptr, "000002", "000003", "000002"},
        {"new, on a free code", nullptr, "000007", "000007", ""},
        {"new, no code", nullptr, "", "000003", ""},
        {"loaded, code emptied", "000001", "", "000003", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Suppliers s;
        s.addTwoWithAContactEach();
        // A default LoadedRow stands for nothing loaded, which is how the cases for a new supplier
        // reach save.
        LoadedRow row;
        LoadedRow contactRows;
        if (c.loadedCode) {
            row = s.store.loadByCode(QString::fromLatin1(c.loadedCode)).row;
            contactRows = s.store.loadContacts(QString::fromLatin1(c.loadedCode)).row;
        }
        const SavedRecord saved = s.store.save(Suppliers::record(QString::fromLatin1(c.shownCode), QStringLiteral("NOVO")),
                                               {{QStringLiteral("PEDRO"), {}, {}}}, row, contactRows);
        EXPECT_TRUE(saved.written());
        // All six cases add a supplier, including those that loaded 000001 first, since none of
        // them still shows the loaded code.
        EXPECT_TRUE(saved.added);
        EXPECT_EQ(saved.code, QString::fromLatin1(c.code));
        EXPECT_EQ(saved.shownCodeTaken, QString::fromLatin1(c.taken));
        // The two suppliers of the fixture plus the new one; an overwrite would leave 2.
        EXPECT_EQ(s.suppliers(), 3);
        EXPECT_EQ(s.store.findByCode(saved.code)->companyName, QStringLiteral("NOVO"));
        EXPECT_EQ(s.contactNames(saved.code), QStringList{QStringLiteral("PEDRO")});
        // The shown code may be that of BETA and the loaded one that of ACME, so both suppliers
        // and their contacts are checked for being untouched.
        EXPECT_EQ(s.store.findByCode(QStringLiteral("000001"))->companyName, QStringLiteral("ACME"));
        EXPECT_EQ(s.store.findByCode(QStringLiteral("000002"))->companyName, QStringLiteral("BETA"));
        EXPECT_EQ(s.contactNames(QStringLiteral("000001")), QStringList{QStringLiteral("JOÃO")});
        EXPECT_EQ(s.contactNames(QStringLiteral("000002")), QStringList{QStringLiteral("ANA")});
    }
}

// Each case makes one of the writes fail; nothing of the save may stay.
TEST(SupplierStore, AFailedSaveLeavesTheOldSupplierAndContacts)
{
    // Each fault acts on the files themselves, so the error comes from the database in the middle
    // of a save. The contact faults and the supplier faults together cover a failure in either
    // file.
    const std::pair<const char*, std::function<void(TestFolder&)>> faults[] = {
        {"contact insert refused",
         [](TestFolder& f) {
             f.exec(kContacts, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CLI BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
         }},
        {"contacts file without a column",
         [](TestFolder& f) { f.exec(kContacts, QStringLiteral("ALTER TABLE CLI DROP COLUMN A3")); }},
        {"supplier write refused",
         [](TestFolder& f) {
             // Two triggers are needed because the test saves twice: over a loaded supplier, which
             // may update the row, and as a new one, which inserts.
             f.exec(kSuppliers, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON CLI BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
             f.exec(kSuppliers, QStringLiteral("CREATE TRIGGER refuse2 BEFORE INSERT ON CLI BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
         }},
    };
    for (const auto& [name, breakIt] : faults) {
        SCOPED_TRACE(name);
        Suppliers s;
        s.add(QStringLiteral("000001"), QStringLiteral("ACME"));
        s.addContact(QStringLiteral("000001"), QStringLiteral("JOÃO"));
        // Both rows are loaded before the fault is set, so the loading itself cannot fail and the
        // exception must come from save.
        const LoadedRow row = s.store.loadByCode(QStringLiteral("000001")).row;
        const LoadedRow contactRows = s.store.loadContacts(QStringLiteral("000001")).row;
        breakIt(s.folder);
        EXPECT_THROW((void)s.store.save(Suppliers::record(QStringLiteral("000001"), QStringLiteral("CHANGED")),
                                        {{QStringLiteral("ANA"), {}, {}}}, row, contactRows),
                     DbError);
        // Same fault, but with a new supplier: no half-added NEW may remain, which the count of 1
        // below confirms.
        EXPECT_THROW((void)s.store.save(Suppliers::record(QString(), QStringLiteral("NEW")), {{QStringLiteral("ANA"), {}, {}}}),
                     DbError);
        EXPECT_EQ(s.suppliers(), 1);
        EXPECT_EQ(s.store.findByCode(QStringLiteral("000001"))->companyName, QStringLiteral("ACME"));
        // Uses SQL on two columns because one of the faults removes A3, which reading whole
        // contacts would need. Joining all rows into one text shows a lost JOÃO as well as a
        // leftover ANA.
        EXPECT_EQ(s.folder.value(kContacts, QStringLiteral("SELECT group_concat(CD || ':' || A1) FROM CLI")),
                  QStringLiteral("000001:JOÃO"));
    }
}

TEST(SupplierStore, DeleteTakesTheContactsOnlyWithTheSupplier)
{
    Suppliers s;
    s.addTwoWithAContactEach();
    // An orphan: 000009 has a contact but no supplier row.
    s.addContact(QStringLiteral("000009"), QStringLiteral("ÓRFÃO"));

    // No supplier is found under the code, so remove reports it as deleted elsewhere and stops
    // before touching the contacts. Deleting contacts by code alone would have removed the orphan.
    EXPECT_EQ(s.remove(QStringLiteral("000009")), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(s.contactNames(QStringLiteral("000009")), QStringList{QStringLiteral("ÓRFÃO")});

    // The outcome Saved also stands for a delete that was carried out.
    EXPECT_EQ(s.remove(QStringLiteral("000001")), SaveOutcome::Saved);
    EXPECT_FALSE(s.store.findByCode(QStringLiteral("000001")));
    EXPECT_TRUE(s.store.contacts(QStringLiteral("000001")).isEmpty());
    EXPECT_EQ(s.contactNames(QStringLiteral("000002")), QStringList{QStringLiteral("ANA")});

    // The contacts cannot go: the supplier stays too.
    s.folder.exec(kContacts, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON CLI BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    // Suppliers and contacts lie in separate files, so this checks that a failure in one leaves
    // the other as it was.
    EXPECT_THROW((void)s.remove(QStringLiteral("000002")), DbError);
    EXPECT_TRUE(s.store.findByCode(QStringLiteral("000002")));
}

// Between the loading and the delete another desk changes the supplier or its
// contacts, or deletes the supplier and stores another under its code; or the
// code shown was typed over the loaded one. Nothing is deleted then, neither
// supplier nor contacts; untouched, both go.
TEST(SupplierStore, DeleteTakesOnlyTheSupplierAndContactsAsLoaded)
{
    // meanwhile plays the other desk and runs between loading and deleting. left describes 000001
    // afterwards as name, bar, contacts: "ACME|JOÃO" means nothing was removed, and "|" that both
    // are gone.
    struct Case {
        const char* what;
        std::function<void(Suppliers&)> meanwhile;
        const char* shownCode;
        SaveOutcome outcome;
        const char* left;  // company name|contacts of 000001 afterwards
    };
    const Case cases[] = {
        {"untouched", [](Suppliers&) {}, "000001", SaveOutcome::Saved, "|"},
        {"supplier changed",
         [](Suppliers& s) { s.folder.exec(kSuppliers, QStringLiteral("UPDATE CLI SET A3 = 'NOVA' WHERE A1 = '000001'")); },
         "000001", SaveOutcome::ChangedElsewhere, "ACME|JOÃO"},
        {"supplier replaced",
         [](Suppliers& s) {
             // Deleting and storing again under one code leaves a row that differs from the loaded
             // one. That counts as changed, not as deleted, and keeps OUTRA from being removed in
             // ACME's place.
             s.folder.exec(kSuppliers, QStringLiteral("DELETE FROM CLI WHERE A1 = '000001'"));
             s.add(QStringLiteral("000001"), QStringLiteral("OUTRA"));
         },
         "000001", SaveOutcome::ChangedElsewhere, "OUTRA|JOÃO"},
        {"supplier deleted",
         [](Suppliers& s) { s.folder.exec(kSuppliers, QStringLiteral("DELETE FROM CLI WHERE A1 = '000001'")); },
         "000001", SaveOutcome::DeletedElsewhere, "|JOÃO"},
        {"contact added", [](Suppliers& s) { s.addContact(QStringLiteral("000001"), QStringLiteral("ANA")); }, "000001",
         SaveOutcome::ChangedElsewhere, "ACME|JOÃO,ANA"},
        {"contact changed",
         [](Suppliers& s) { s.folder.exec(kContacts, QStringLiteral("UPDATE CLI SET A2 = 'joao@x.com' WHERE CD = '000001'")); },
         "000001", SaveOutcome::ChangedElsewhere, "ACME|JOÃO"},
        {"contact removed",
         [](Suppliers& s) { s.folder.exec(kContacts, QStringLiteral("DELETE FROM CLI WHERE CD = '000001'")); }, "000001",
         SaveOutcome::ChangedElsewhere, "ACME|"},
        {"code typed over", [](Suppliers&) {}, "000002", SaveOutcome::DeletedElsewhere, "ACME|JOÃO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Suppliers s;
        s.addTwoWithAContactEach();
        // These rows are the state the window would remember, so they must be read before
        // meanwhile runs; read later they would match the changed data.
        const LoadedRow row = s.store.loadByCode(QStringLiteral("000001")).row;
        const LoadedRow contactRows = s.store.loadContacts(QStringLiteral("000001")).row;
        c.meanwhile(s);
        // In the last case 000002 does exist, but the rows passed belong to 000001. The outcome is
        // DeletedElsewhere, and BETA must survive, which is checked below.
        EXPECT_EQ(s.store.remove(QString::fromLatin1(c.shownCode), row, contactRows), c.outcome);
        const auto supplier = s.store.findByCode(QStringLiteral("000001"));
        // A missing supplier gives an empty name, so an orphaned contact reads "|JOÃO".
        EXPECT_EQ((supplier ? supplier->companyName : QString()) + QLatin1Char('|') +
                      s.contactNames(QStringLiteral("000001")).join(QLatin1Char(',')),
                  QString::fromUtf8(c.left));
        // The neighbour must keep its name and contact in all cases, which catches a delete that
        // is not limited to one code.
        EXPECT_EQ(s.store.findByCode(QStringLiteral("000002"))->companyName, QStringLiteral("BETA"));
        EXPECT_EQ(s.contactNames(QStringLiteral("000002")), QStringList{QStringLiteral("ANA")});
    }
}

TEST(SupplierStore, NamesAreComparedAsValues)
{
    Suppliers s;
    // The first supplier's name equals its own trade name column A3.
    s.add(QStringLiteral("000001"), QStringLiteral("BETA"), QStringLiteral("BETA"));
    // This name is also a column name. Put into the SQL without being a value, A3 would compare
    // the name column with the trade name column and find 000001 instead of 000002.
    s.add(QStringLiteral("000002"), QStringLiteral("A3"));
    s.add(QStringLiteral("000003"), QStringLiteral("ACME LTDA"));
    // Holds both kinds of quotes, so either one would end a literal early if the name were pasted
    // into the SQL.
    s.add(QStringLiteral("000004"), QStringLiteral("O\"BRIEN' & CIA"));
    // Case is ignored, but the whole name must match: ACME does not find ACME LTDA. An empty name
    // finds nobody. A null code marks the names that must not be found.
    const std::pair<const char*, const char*> cases[] = {
        {"A3", "000002"}, {"acme ltda", "000003"}, {"O\"BRIEN' & CIA", "000004"}, {"ACME", nullptr}, {"", nullptr}};
    for (const auto& [name, code] : cases) {
        const auto found = s.store.findByName(QString::fromUtf8(name));
        if (!code) {
            EXPECT_FALSE(found) << name;
            continue;
        }
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->code, QString::fromLatin1(code)) << name;
    }
    // The record carries the stored spelling, not the one searched for.
    EXPECT_EQ(s.store.findByName(QStringLiteral("acme ltda"))->companyName, QStringLiteral("ACME LTDA"));
}

TEST(SupplierStore, ListsInNameOrderAndTheShippedCarriers)
{
    Suppliers s;
    s.add(QStringLiteral("000001"), QStringLiteral("ZETA"));
    s.add(QStringLiteral("000002"), QStringLiteral("ALFA"));
    s.add(QStringLiteral("000003"), QStringLiteral("ALFA"));
    QStringList order;
    for (const Supplier& r : s.store.allByName()) order << r.code;
    // The two ALFAs come before ZETA, and between equal names the lower code is first.
    EXPECT_EQ(order, (QStringList{QStringLiteral("000002"), QStringLiteral("000003"), QStringLiteral("000001")}));

    // Nothing in this test adds carriers, so the list comes with the data folder.
    const QStringList carriers = s.store.carriers();
    EXPECT_FALSE(carriers.isEmpty());
    QStringList sorted = carriers;
    // Sorts a copy by locale rules, which place accented letters beside their plain forms;
    // comparing by character code would put them after Z.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(carriers, sorted);
    EXPECT_TRUE(carriers.contains(QStringLiteral("CORREIOS")));
}

QString codeOf(const SupplierStore::Step& step)
{
    return step.record ? step.record->code : QStringLiteral("<none>");
}

TEST(SupplierStore, BrowsingFollowsTheCodes)
{
    Suppliers s;
    // In a Step, changes tells whether the window has something to refresh and record holds the
    // supplier to show. They are separate answers: changes can be true with no record.
    const SupplierStore::Step nothing = s.store.browse(Browse::First, {});
    EXPECT_TRUE(nothing.changes);  // an empty register: only the contacts are read again
    EXPECT_FALSE(nothing.record);
    EXPECT_FALSE(s.store.browse(Browse::Last, {}).record);

    // Added out of order, and with a seven-digit code that as text would sort before 999999, so
    // the results below need numeric order.
    for (const char* code : {"000010", "000002", "000009", "1000000", "999999", "000001"})
        s.add(QString::fromLatin1(code), QStringLiteral("S") + QString::fromLatin1(code));
    EXPECT_EQ(codeOf(s.store.browse(Browse::First, {})), QStringLiteral("000001"));
    // As text the last code would be 999999.
    EXPECT_EQ(codeOf(s.store.browse(Browse::Last, {})), QStringLiteral("1000000"));

    struct Case {
        const char* from;
        bool forward;
        bool changes;
        const char* shown;
    };
    // At either end, and with no code, nothing changes: Next from 1000000 does not wrap round to
    // 000001. From 999999 it goes to 1000000, where text order would fail.
    const Case cases[] = {
        {"000009", true, true, "000010"},   {"000010", false, true, "000009"}, {"000002", false, true, "000001"},
        {"999999", true, true, "1000000"},  {"1000000", true, false, "<none>"}, {"000001", false, false, "<none>"},
        {"", true, false, "<none>"},        {"", false, false, "<none>"},
        {"000005", true, true, "000001"},   // an unknown code goes to the first
        {"000005", false, true, "<none>"},  // back from an unknown code: fields stay, contacts reread
    };
    for (const Case& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        // Each call gets its starting code as an argument, so the cases do not depend on one
        // another and can share the fixture.
        const auto step = s.store.browse(c.forward ? Browse::Next : Browse::Previous, from);
        EXPECT_EQ(step.changes, c.changes) << c.from << (c.forward ? " next" : " previous");
        EXPECT_EQ(codeOf(step), QString::fromLatin1(c.shown)) << c.from << (c.forward ? " next" : " previous");
    }

    // Two rows with one code are one step.
    s.add(QStringLiteral("000009"), QStringLiteral("TWIN"));
    // A step made row by row could land on TWIN and show 000009 again. From then on the same code
    // would be passed in each time, and Next might not get past it.
    EXPECT_EQ(codeOf(s.store.browse(Browse::Next, QStringLiteral("000009"))), QStringLiteral("000010"));
}

}  // namespace
