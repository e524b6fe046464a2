#pragma once
#include "base/EnumWords.h"
#include "base/Money.h"
#include "base/Progress.h"
#include "data/Database.h"
#include "data/TypedColumns.h"
#include "data/KeyedPages.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The receivables ledger: table CADA of "CAIXA1.Mdb", one row for every
// amount a member owes (a monthly fee, a sale instalment) or paid at the desk
// without a fee. Members are named by the exact text of their name, never by
// their code.
//
// Every writer of the ledger goes through this class. Each operation either
// runs on a connection of its own (the folder constructor: opened, committed
// and closed by the operation) or inside a caller's unit of work that includes
// "CAIXA1.Mdb" (nothing is committed here; a failure throws DbError and the
// caller's unit of work rolls back). Every value is bound.
class ReceivablesLedger {
public:
    static QString fileName() { return QStringLiteral("CAIXA1.Mdb"); }
    static constexpr int kCodeWidth = 7;

    // The state of a row: open or paid. Other stands for any other stored
    // word (or none), which is kept beside the state and written back unchanged.
    enum class State { Open, Paid, Other };
    // The words the ledger stores for the states, matched exactly.
    static const EnumWords<State>& stateWords();
    // The stored word of an open or a paid row.
    static QString wordOf(State state);
    // A2 of a payment taken without a fee.
    static QString creditKey() { return QStringLiteral("Crédito"); }
    // A13 of a payment taken without a fee.
    static QString deskMark() { return QStringLiteral("KORVANEL"); }

    struct Entry {
        qint64 controlNumber = 0;  // CONTROLE: the number the file gave the row
        QString code;          // CODIGO: seven digits
        QDate due;             // A1
        QString dueKey;        // A2: ddmmyyyy of a fee, "Crédito" of a payment without a fee
        QString reference;     // A3: month name, sale number or the row's own code
        State state = State::Open;  // A4
        QString otherState;    // the stored word when the state is Other ("" for none)
        std::optional<Money> amount;  // A5; nothing when the row holds none
        QString purpose;       // A6: modality, "Venda Nr. n" or the payer
        QString memberName;    // NOME
        QDate paidOn;          // DP
        QString teacher;       // A100
        QString spare;         // A10: carried in the row; no rule reads it
        QString modality;      // A11 of a payment without a fee
        QString mark;          // A13

        bool isOpen() const { return state == State::Open; }
        // The state as stored: the state's word, or the other word as it was.
        QString stateWord() const;
        void setStateWord(const QString& word);
    };
    // The column of an entry's field, for what names the ledger's columns
    // outside it (a report's filters).
    using EntryField = FieldColumn<Entry>::Field;
    static QString columnOf(const EntryField& field);
    static QString stateColumn();

    // A monthly fee of one enrolment.
    struct Fee {
        QDate due;
        QString dueKey;
        QString month;     // "JANEIRO" ... "DEZEMBRO"
        Money amount;
        QString modality;
        QString memberName;
    };

    // A payment taken at the desk without a fee to settle.
    struct Payment {
        QDate takenOn;      // today
        Money amount;
        QString payer;
        QString modality;
        QString teacher;    // the receipt's hidden S2 text
    };

    // An instalment of a product sale charged to a member.
    struct Instalment {
        QDate due;
        QString saleNumber;
        Money amount;
        QString memberName;
    };

    explicit ReceivablesLedger(const DataFolder& folder);
    explicit ReceivablesLedger(const UnitOfWork& work);

    // The highest code plus one, seven digits ("0000001" for an empty ledger);
    // past "9999999" the code simply grows.
    QString nextCode() const;

    // Whether a fee with this due key, member and modality already stands in
    // the ledger (letter case disregarded, as the data files compare).
    bool hasFee(const QString& dueKey, const QString& name, const QString& modality) const;
    // Whether the sale's instalments stand in the ledger.
    bool hasInstalmentsOf(const QString& saleNumber) const;
    // How many rows, open or paid, fall due between the two days, both included.
    int countDueBetween(const QDate& first, const QDate& last) const;

    // Adds an open fee under the next code; answers the code, or nothing when
    // that code turned out to be taken (the fee is then skipped).
    [[nodiscard]] std::optional<QString> addFee(const Fee& fee) const;
    // Adds each fee as addFee would unless hasFee finds one like it (one
    // added earlier in the list counts too), under consecutive next codes, in
    // one write; answers the codes added, in the list's order. The fees
    // standing under the list's due keys are read once, not one look-up a fee.
    [[nodiscard]] QStringList addFees(const QList<Fee>& fees, const Progress& progress = {}) const;
    // Adds a paid row "Crédito" whose reference is its own code; answers the
    // code, or nothing when the code turned out to be taken.
    [[nodiscard]] std::optional<QString> addPayment(const Payment& payment) const;
    // Adds an open instalment under the next code; answers the code.
    QString addInstalment(const Instalment& instalment) const;

    // Marks the open row paid on the day, crediting the teacher; answers
    // false (changing nothing) when no open row has that number: paid
    // meanwhile, or deleted.
    [[nodiscard]] bool settle(qint64 controlNumber, const QDate& paidOn, const QString& teacher) const;

    // Reads.
    std::optional<Entry> byControlNumber(qint64 controlNumber) const;
    std::optional<Entry> byCode(const QString& code) const;
    // A member's rows (letter case disregarded), in code order or in the
    // order they were stored; open ones only on request.
    enum class RowOrder { ByCode, Stored };
    QList<Entry> rowsOf(const QString& name, bool openOnly, RowOrder order = RowOrder::ByCode) const;
    // Open rows due between the two days, both included, in due-date or name order.
    enum class Order { ByDue, ByName };
    QList<Entry> openDueBetween(const QDate& first, const QDate& last, Order order = Order::ByDue) const;
    // The same entries by name, holding only what the blocking lists show:
    // tens of thousands at a large gym.
    struct OpenDue {
        qint64 controlNumber = 0;
        QString code;
        QDate due;
        QString memberName;
        std::optional<Money> amount;  // nothing when the row holds none
    };
    QList<OpenDue> openDueBetweenForBlocking(const QDate& first, const QDate& last) const;
    // The same, each handed to each as it is read.
    void eachOpenDueBetweenForBlocking(const QDate& first, const QDate& last, const std::function<void(OpenDue)>& each) const;
    // The names owing open entries due between the two days, each once and in
    // the order of their characters' codes, as the start-up blocking reads
    // them: from an index alone, the file not mapped, for a read of a few
    // hundred pages of a large ledger.
    QStringList namesOwingBetween(const QDate& first, const QDate& last) const;
    // Whether the ledger, opened, lacks a column the blocking reads: a file
    // of another version of the program.
    static bool lacksBlockingColumns(const DataFolder& folder);
    // An entry as a row of the table reads.
    static Entry entryOf(const Rows& rows);

    // Deletes. A list's row is deleted or changed only while it is stored
    // as the list showed it: a row changed since, or deleted and its code
    // or number given to another row, is another desk's and stays.
    // The first row of the code (a code names one row), while asListed
    // answers that it is the row the list showed.
    [[nodiscard]] SaveOutcome deleteCode(const QString& code, const std::function<bool(const Entry&)>& asListed) const;
    // Every row named exactly like the member, letter case counting (another
    // spelling may be another person's); answers how many went.
    [[nodiscard]] int deleteMember(const QString& name) const;
    [[nodiscard]] int deleteAll() const;

    // Raises the amount of every row that is not paid by the percentage (in
    // hundredths: 10,5% is 1050), each rounded to the cent; rows without an
    // amount stay as they are. Answers how many changed. A raise that would
    // take an amount beyond the limit throws DbError, with nothing changed.
    [[nodiscard]] int raiseUnpaid(qint64 percentHundredths) const;

    // The browser of the whole table, a page at a time: every row in stored
    // order or, with a prefix, the rows whose name begins with it (letter
    // case disregarded, accents counting; "%" and "_" are plain characters)
    // in name order, read as a range of the name index. Each row is its
    // cells as the program shows them, in the table's order of columns.
    class SheetPages {
    public:
        // Reads the columns; throws DbError.
        SheetPages(const DataFolder& folder, const std::optional<QString>& namePrefix);
        QStringList columns() const { return columns_; }
        // Up to count further rows; fewer once the listing has ended. Throws DbError.
        QList<QStringList> next(int count);
        // How many rows the listing has, and up to count of them from the
        // position first on, as a scroll bar reaches them. Throw DbError.
        qint64 count() { return pages_.count(); }
        QList<QStringList> at(qint64 first, int count);
        // The row at the position was deleted.
        void removed(qint64 position) { pages_.removed(position); }
        // The count worked out aside (by pages of the same listing).
        void counted(qint64 rows) { pages_.setCount(rows); }

    private:
        QStringList columns_;
        KeyedPages pages_;
    };
    // Why a column cannot hold the text (a date that is no date, an amount
    // that is not a number, the row's number); nothing when it can.
    static std::optional<QString> cellProblem(const QString& column, const QString& text);
    // The browser's row as it listed it: its number (CONTROLE) and the text
    // of each of its columns.
    static LoadedRow listedRow(const QMap<QString, QString>& shown);
    // Writes the cells of the row as listed, each converted by its column;
    // a refused value throws DbError.
    [[nodiscard]] SaveOutcome setCells(const LoadedRow& listed, const Fields& cells) const;
    [[nodiscard]] SaveOutcome deleteRow(const LoadedRow& listed) const;
    // The row with the number as the browser shows it; nothing when there is none.
    std::optional<QStringList> sheetRow(qint64 controlNumber) const;

private:
    template <typename F>
    auto run(bool writes, F work) const;
    QList<Entry> list(const QString& where, const QString& order, const QVariantList& params) const;
    // Adds the row under the next code after the free-code test; the fields
    // are given the code.
    std::optional<QString> addUnderNextCode(const std::function<Fields(const QString& code)>& fields) const;

    DataFolder folder_;
    const UnitOfWork* work_ = nullptr;
};

// The due date of an enrolment's fee in a month: the due day (1 to 31) of
// that month and year, lowered to the month's last day when the month is
// shorter; the key is the two-digit day, the two-digit month and the
// four-digit year run together ("30042026"). Nothing for a due day outside 1
// to 31, a month outside 1 to 12 or a year outside 1 to 9999.
struct DueDate {
    QString key;
    QDate date;
};
std::optional<DueDate> dueDateFor(int dueDay, int month, int year);

// The refusal of a raise that would take an amount beyond the limit.
QString raiseBeyondLimit();

}  // namespace kv

using kv::dueDateFor;
