#pragma once
#include "widgets/LazyRows.h"

#include <QColor>
#include <QList>

#include <functional>
#include <QStringList>
#include <QTableView>

namespace kv {

class FlexGridModel;

// The list grid of the windows, read-only unless columns are made editable.
// Its own API counts rows as the
// windows do: row 0 is the fixed header row, data rows follow it, and rows()
// includes the header. (The view's model counts the rows below the header
// from 0.) Extra fixed rows and fixed columns are shaded and never striped
// or chosen. The cells live in a model of plain texts with colours kept only
// where a cell has its own, so a list of tens of thousands of rows costs
// little more than its texts.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // The header captions; their number sets the number of columns.
    void setHeader(const QStringList& captions);
    // A format string: captions separated by "|", each optionally led by an
    // alignment mark for its column ("<" left, "^" centre, ">" right); each
    // column is as wide as its caption, blanks included.
    void setFormatString(const QString& format);

    int cols() const;
    void setCols(int n);
    int rows() const;
    // Cuts the grid down to n rows (setRows(fixedRows()) keeps the header)
    // or adds empty rows.
    void setRows(int n);
    void clearRows() { setRows(fixedRows()); }
    int dataRows() const { return rows() - fixedRows(); }

    int fixedRows() const;
    void setFixedRows(int n);
    int fixedCols() const;
    void setFixedCols(int n);

    // Adds a row of cells separated by tabs, at the end or before the given
    // row; missing cells stay empty, cells past the last column are dropped.
    void addItem(const QString& tabSeparated);
    void addItem(const QString& tabSeparated, int row);
    // Adds many rows at the end at once, as addItem would one by one; the
    // lists are moved in, so pass them with std::move.
    void addItems(QList<QStringList> rowsOfCells);
    // Lists the rows of a source below the header: every row counted from
    // the start, each read with its page when it is shown (a whole ledger is
    // never read or held at once). Such rows keep no colours of their own;
    // stripes show. Changing the rows (clearRows, addItem) ends the listing.
    void setRowSource(RowSource source);
    // Whether the rows are those of a source.
    bool listsBySource() const;
    // The count of a source listed before it was counted (RowSource::
    // kNotCounted): the rows below the header grow (or shrink) to it.
    void setCount(int dataRows);
    // Whether the source's count is still awaited.
    bool counting() const;
    void removeItem(int row);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& colour);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& colour);

    // The grid's own background, which unstriped rows show.
    QColor backColor() const;
    void setBackColor(const QColor& colour);
    // Every second data row, starting with the second, shows this colour
    // (an invalid colour stripes nothing) until the data rows are cleared;
    // rows added or removed meanwhile keep the pattern. Cells given a colour
    // of their own keep it.
    void setStripeColor(const QColor& colour);
    // Gives back the grid's own or stripe colour to the data cells that had
    // one of their own.
    void clearCellBackColors();
    // The area below the last row.
    void setEmptyAreaColor(const QColor& colour);

    void setColAlignment(int col, Qt::Alignment alignment);
    // Widths and heights in twips.
    void setColWidth(int col, int twips);
    // Widens the column, if need be, so that its caption and each sample
    // (the longest value it usually shows) fit whole on one line.
    void fitColumn(int col, const QStringList& samples = {});
    int colWidth(int col) const;
    void setMinRowHeight(int twips);
    // Where a cell below the header is drawn, in the viewport.
    QRect cellRect(int row, int col) const;

    // The current cell; row() is fixedRows() or more while the grid has data.
    // Moving it from code neither selects nor scrolls: a list shows its
    // first rows until the user moves.
    int row() const;
    int col() const;
    void setRow(int row);
    void setCol(int col);
    // Moves to the cell and selects it, as the user's own move would.
    void selectCell(int row, int col);

    // Cells of the columns marked editable take what is typed on the grid,
    // with no edit box over them: a character adds to the current cell,
    // Backspace takes its last one off, Enter and Tab go on to the next cell
    // (the next row's first after the last column, the first row after the
    // last) and the grid keeps the focus; other control characters type
    // nothing, and keys without text (arrows, F keys) move as in any list.
    // Each change goes through the model, as an edit of LazyRows does, and
    // is told by cellEdited with the cell's new text, so the window keeps its
    // rows as typed. Changes from code (setTextMatrix) are not told.
    void setEditable(std::function<bool(int col)> editable);

signals:
    // A double click on a data row; never for a fixed row.
    void rowDoubleClicked(int row);
    void cellEdited(int row, int col, const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveCurrent(int dataRow, int col);
    // A key typed into the editable cell under it; false for keys it leaves to the list.
    bool typeIntoCell(const QKeyEvent* event);

    FlexGridModel* model_;
};

}  // namespace kv
