#pragma once
#include "base/Money.h"
#include "data/RecordTable.h"
#include "data/Database.h"
#include "data/KeyedPages.h"
#include "data/LoadedRow.h"
#include "data/SavedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace kv::cashbook {

// The two directions of an entry, as stored.
inline const QString kCredit = QStringLiteral("Crédito");
inline const QString kDebit = QStringLiteral("Débito");

// The cash book's file and table.
inline const QString kCashFile = QStringLiteral("Caixa.Mdb");
inline const QString kCashTable = QStringLiteral("CADA");

// An entry's direction: the two stored words, and Other for any other text
// (or none), kept as it was.
enum class CashKind { Credit, Debit, Other };

// An entry of the book, as a writer hands it over (the code is the book's
// to give) and as it is read back.
struct CashEntry {
    QString code;
    QDate date;  // null when the row has none
    CashKind kind = CashKind::Other;
    QString otherKind;  // the stored word when kind is Other
    QString document;
    QString form;  // payment form (a bill's code in a settlement)
    Money amount;
    QString description;
    QString costCentre;
    // A fee receipt's credit alone fills these three, and fills them all:
    // the modality, the desk's mark and the teacher credited.
    QString modality;
    QString deskMark;
    QString teacher;
    QString plan;  // the plan of accounts of a receipt instalment

    // The direction as stored: kCredit, kDebit or the other word.
    QString kindWord() const;
    void setKindWord(const QString& word);

    bool operator==(const CashEntry&) const = default;
};

// An entry with what every writer fills; the rest is the writer's to add.
CashEntry cashEntry(CashKind kind, const QDate& date, const QString& document, const Money& amount,
                    const QString& description);

// The fields of an entry, each kept in a column of its own.
enum class CashField { Code, Date, Kind, Document, Form, Amount, Description, CostCentre, Modality, DeskMark, Teacher, Plan };
// The column that keeps the field.
QString cashColumn(CashField field);

// Where entries are stored: the one map between an entry's fields and the
// book's columns, in the order of CashField.
const RecordTable<CashEntry>& cashEntries();

// An entry as a list showed it, with its row (its id and the text of each
// column), by which an action on it aims at it only as shown.
struct ListedEntry {
    CashEntry entry;
    ListedRow row;
};

// Debit and credit totals of a set of entries.
struct CashTotals {
    Money debits;
    Money credits;
    Money balance() const { return credits - debits; }
    void add(const CashEntry& entry);
};
CashTotals totalsOf(const QList<CashEntry>& entries);

// The cash book: the one place where entries are numbered, added, deleted
// and read. Every failure of the data files throws DbError.
class CashBook {
public:
    explicit CashBook(DataFolder folder) : folder_(std::move(folder)) {}

    // Adds the entry inside the caller's unit of work, which must hold
    // kCashFile, so that the caller's own rows and the entry are stored or
    // dropped together; the code (seven digits, more once the book passes
    // 9999999) is taken inside the same transaction, whatever the entry's
    // own. An entry without a day is refused (DbError). The fee receipt's fields are stored only for an
    // entry with the desk's mark, the plan only when given: the columns of
    // the other writers' entries stay without a value. Answers the code.
    static QString add(const UnitOfWork& work, const CashEntry& entry);
    // Adds the entry in a unit of work of its own.
    QString add(const CashEntry& entry) const;

    // An entry a list showed is aimed at by its code, or by its row id when
    // it has none (entries written before the book numbered them), and only
    // while it still reads as listed: a deleted entry's row id is given to
    // the next entry added, and its code, when it was the highest, too.

    // Deletes the entry as the list showed it; changed or deleted meanwhile
    // (its code or row id given to another entry), whatever is stored stays
    // and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const ListedRow& listed) const;
    // Stores one field of an entry as the search list showed it (its row
    // id and the text of each column listed), the value already checked by
    // checkCellEdit.
    [[nodiscard]] SaveOutcome changeField(qint64 rowId, const QMap<QString, QString>& listed, const QString& field,
                                          const QVariant& value) const;
    // Deletes, inside the caller's unit of work (which must hold kCashFile),
    // the entries with the document number and the description, only while
    // they are the ones listed (listedOf), each as listed: one changed,
    // deleted or added meanwhile leaves them all, and the outcome says so
    // (DeletedElsewhere when none of those listed is stored any more).
    [[nodiscard]] static SaveOutcome removeEntries(const UnitOfWork& work, const QString& document,
                                                   const QString& description, const QList<ListedRow>& listed);

    // The entries dated on the day, in code order.
    QList<CashEntry> entriesOf(const QDate& day) const;
    // The same, each as a list shows it.
    QList<ListedEntry> listedOf(const QDate& day) const;
    // The entries with the document number and the description (those
    // removeEntries deletes), in code order, each as a list shows it.
    QList<ListedEntry> listedOf(const QString& document, const QString& description) const;
    // The entry with the code, as a list shows it.
    std::optional<ListedEntry> listedByCode(const QString& code) const;
    // Whether an entry has the document number and the cost centre.
    bool hasEntryOf(const QString& document, const QString& costCentre) const;
    // Every entry, by date, then code.
    QList<CashEntry> allEntries() const;
    // The sums of every entry, and how many there are, by one statement.
    struct BookTotals {
        CashTotals totals;
        qint64 entries = 0;
        // The highest and the lowest amount: the widest the list shows.
        Money highest;
        Money lowest;
    };
    BookTotals allTotals() const;
    // The entry with the code, if any.
    std::optional<CashEntry> find(const QString& code) const;

    // Inside the caller's unit of work (which must hold kCashFile): the
    // entries dated on the day in code order, and those of a period (both
    // days included) by date, then code.
    static QList<CashEntry> entriesOf(const UnitOfWork& work, const QDate& day);
    static QList<CashEntry> entriesBetween(const UnitOfWork& work, const QDate& from, const QDate& to);

    const DataFolder& folder() const { return folder_; }

private:
    // The entries a listing's clauses choose, in their order.
    QList<CashEntry> read(const QString& clauses, const QVariantList& params) const;

    DataFolder folder_;
};

// Every entry as allEntries lists it (those without a date first; ties keep
// the order they were added in), a page at a time from the index by date and code.
class CashPages {
public:
    explicit CashPages(const DataFolder& folder);
    // Up to count further entries; fewer once the book has ended. Throws DbError.
    QList<CashEntry> next(int count);
    // How many entries the book has, and up to count of them from the
    // position first on, as a scroll bar reaches them, each as a list shows
    // it. Throw DbError.
    qint64 count() { return pages_.count(); }
    QList<ListedEntry> at(qint64 first, int count);
    // The count worked out aside (allTotals' entries), told before the reads
    // by position reach for the end.
    void counted(qint64 rows) { pages_.setCount(rows); }

private:
    KeyedPages pages_;
};

// A credit is an entry whose kind begins with "Crédito", a debit one that
// begins with "Débito", letter case aside.
bool isCredit(const QString& kind);
bool isDebit(const QString& kind);
// Adds the amount to the debits or the credits as the kind word begins.
void addByWord(CashTotals& totals, const QString& kind, const Money& amount);

// The query of the cash-book search's list: every column of CADA and each
// row's id as kv_rowid, so that a cell edited in place is stored back.
struct CashQuery {
    QString sql;
    QVariantList params;
};
// Every entry, by date.
CashQuery allEntriesQuery();
// The entries of a period (both days included), by date.
CashQuery periodQuery(const QDate& from, const QDate& to);
// The entries of a period whose cost centre equals the text (as the data
// files compare text), in code order.
CashQuery costCentreQuery(const QDate& from, const QDate& to, const QString& centre);
// The entries of a period in the order of one column.
enum class CashOrder { Operation, Document, Amount, Form, CostCentre, Description };
CashQuery sortedQuery(const QDate& from, const QDate& to, CashOrder order);

// The same lists as the search window reads them, a page at a time: those
// by date from the index by date and code, the others (an order no index
// serves) by the rows' ids put in that order first.
struct CashListing {
    KeyedPages::Listing listing;
    bool sorted = false;
};
CashListing allEntriesListing();
CashListing periodListing(const QDate& from, const QDate& to);
CashListing costCentreListing(const QDate& from, const QDate& to, const QString& centre);
CashListing sortedListing(const QDate& from, const QDate& to, CashOrder order);
// The highest and the lowest amount a listing holds: the widest it shows.
struct AmountRange {
    Money highest;
    Money lowest;
};
AmountRange amountRange(const DataFolder& folder, const KeyedPages::Listing& listing);

// The debit and credit sums of a period, of one cost centre or of all.
// Throws DbError.
CashTotals periodSums(const DataFolder& folder, const QDate& from, const QDate& to, const QString& centre = {});

// Codes are numbers: "10000000" comes after "9999999".
QString cashCodeOrder();

}  // namespace kv::cashbook
