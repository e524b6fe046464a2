#pragma once
#include "data/DataFolder.h"
#include "data/KeyedPages.h"
#include "data/LoadedRow.h"
#include "widgets/LazyRows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>

namespace kv {

// A grid bound to a query on one data file: it reads the rows whole and lets
// the file go (a statement left open would block writers of that file), or,
// over a ledger, a page at a time as it is scrolled (KeyedPages read into
// LazyRows).
// Read-only by default. It writes nothing itself: Del and edited cells go to
// the rule of the subsystem that owns the file, given by the window.
class BoundGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        QString field;  // the result column shown, read as the program shows it
    };
    enum class Reading { Whole, InPages };

    explicit BoundGrid(QWidget* parent = nullptr, Reading reading = Reading::Whole);

    void setColumns(const QList<Column>& columns);
    // The file and the query ("SELECT rowid AS kv_rowid, * FROM …" for
    // deletable rows); read at once. Throws DbError when it cannot be read.
    void setSource(const DataFolder& folder, const QString& file, const QString& sql, const QVariantList& params = {});
    // A grid that reads in pages: the listing's first page read at once,
    // the others as they are shown ("rowid AS kv_rowid" among its columns
    // for deletable or edited rows), its count aside (counted tells it).
    // Throws DbError when the first page cannot be read; a page or a count
    // that cannot be read is told through dataError and ends the list.
    void setSource(const DataFolder& folder, const KeyedPages::Listing& listing);
    // The same listing in an order no index serves (its keys, the last the
    // row id): the rows' ids are put in order aside, the list showing "…"
    // meanwhile, then read a page at a time by id ("rowid AS kv_rowid"
    // among the columns).
    void setSortedSource(const DataFolder& folder, const KeyedPages::Listing& listing);
    // Whether the rows are still being counted or put in order.
    bool counting() const { return counting_; }
    void refresh();
    // A row as the grid listed it: its id ("kv_rowid") and the text of each field shown.
    using ListedRow = kv::ListedRow;
    // Del hands the selected rows to the rule, all at once, and reads the
    // list again; the query must give each row's id as "kv_rowid". The rule
    // answers how many rows went and throws DbError.
    using DeleteRows = std::function<int(const QList<ListedRow>& rows)>;
    void setDeletable(DeleteRows deleteRows);
    // Cells of the given fields may be edited in place: each change goes
    // through the check (the value to store, or why it is refused) and is
    // handed to the rule that stores it in the row as listed; a refused or
    // failed change, or one the rule found the row changed or gone for,
    // stores nothing, is reported through editRefused or dataError, and the
    // list shows the stored rows again. The query must give "kv_rowid". Only
    // a grid read whole is edited.
    struct Edit {
        QVariant value;  // a QDate, a kv::Money or a text
        QString error;   // not empty: refused
    };
    using EditCheck = std::function<Edit(const QString& field, const QString& typed)>;
    // Answers whether the row was written, or why not; throws DbError.
    using WriteCell = std::function<SaveOutcome(const ListedRow& row, const QString& field, const QVariant& value)>;
    void setEditable(const QStringList& fields, EditCheck check, WriteCell write);

    // The rows listed (in pages: every row of the listing, read or not).
    int rowCount() const;
    // The pages of a grid that reads in pages, or null.
    LazyRows* pages() const { return pages_; }
    QString text(int row, int column) const;
    QString text(int row, const QString& field) const;

signals:
    // A double click on a row (never on the header).
    void rowDoubleClicked(int row);
    // A failure of the data file while reading, deleting or storing.
    void dataError(const QString& message);
    // An edited cell that its check refused.
    void editRefused(const QString& message);
    // The rows of a listing read in pages are counted (or put in order).
    void counted(int rows);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;
    friend class Model;
    void deleteSelected();
    // The id of a row ("kv_rowid"), or -1.
    qint64 rowId(int row) const;
    ListedRow listedRow(int row) const;
    // The listing read anew from its first page; throws DbError.
    void readPages();
    // A cell edited in place: checked, stored, or shown as stored again.
    void cellChanged(int row, int column, const QString& typed);
    // The same in a grid read in pages, whose cell already holds the text typed.
    void pagedCellChanged(int row, int column, const QString& before);
    // The listed columns of the row with the id, as the file holds it now.
    std::optional<QStringList> storedRow(qint64 id) const;
    QStringList cellsOf(const Rows& rows, bool withIds) const;
    void countAside(std::function<qint64()> count);
    void readSorted(bool withIds);

    Model* model_ = nullptr;
    LazyRows* pages_ = nullptr;
    QList<Column> columns_;
    DataFolder folder_;
    QString file_;
    KeyedPages::Listing listing_;
    bool sorted_ = false;
    bool counting_ = false;
    // The listing on screen: a count worked out for an earlier one is dropped.
    int listed_ = 0;
    bool puttingBack_ = false;
    QString sql_;
    QVariantList params_;
    DeleteRows deleteRows_;
    QStringList editableFields_;
    EditCheck check_;
    WriteCell writeCell_;
    QList<qint64> rowIds_;
    QList<QStringList> fields_;  // the shown cells of every row, by the fields in columns_; the model reads them
};

}  // namespace kv
