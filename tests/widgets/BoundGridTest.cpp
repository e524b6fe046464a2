/*
 * Runs a BoundGrid over a small real table and checks what its model shows, what it lets a person
 * edit and what it tells when a change is not stored. Each test builds its own Bound, so rows
 * changed in one test never reach the other. Reads go from a query through the grid's columns to
 * the model. Edits go in through setData, pass a check of the typed text and then a store
 * callback, and the cell is read again to see which text won.
 */
#include "widgets/BoundGrid.h"

#include "data/Database.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

struct Bound {
    // Declared before the grid so that it is destroyed after it: the folder outlives the grid that
    // reads from it.
    TestFolder folder;
    BoundGrid grid;
    Bound()
    {
        // The doubled quote is SQL's escape, so the stored name is D'ÁVILA; the third row has no
        // name at all, for the missing-value cases.
        folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'MUSCULAÇÃO'), "
                                                               "('0002', 'D''ÁVILA'), ('0003', NULL)"));
        grid.setColumns({{QStringLiteral("Código"), QStringLiteral("m1")}, {QStringLiteral("Nome"), QStringLiteral("m2")}});
    }
    QAbstractItemModel* model() const { return grid.model(); }
    QString shown(int row, int column) const { return model()->data(model()->index(row, column)).toString(); }
};

TEST(BoundGrid, ShowsTheRowsOfItsQueryUnderItsCaptions)
{
    Bound b;
    // The query gives m2 before m1 while the columns are set as m1, m2: cells must be matched by
    // field name, not by position.
    b.grid.setSource(b.folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m2, m1 FROM moda ORDER BY m1"));
    ASSERT_EQ(b.model()->rowCount(), 3);
    EXPECT_EQ(b.model()->columnCount(), 2);
    EXPECT_EQ(b.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(b.shown(1, 1), QStringLiteral("D'ÁVILA"));
    EXPECT_EQ(b.shown(2, 0), QStringLiteral("0003"));
    EXPECT_EQ(b.shown(2, 1), QString());
    // The field is asked for as M2 though the column is m2, so letter case must not matter.
    EXPECT_EQ(b.grid.text(0, QStringLiteral("M2")), QStringLiteral("MUSCULAÇÃO"));
    // Narrowed again: the fewer rows replace the many.
    b.grid.setSource(b.folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT * FROM moda WHERE m1 = ?"),
                     {QStringLiteral("0002")});
    ASSERT_EQ(b.model()->rowCount(), 1);
    EXPECT_EQ(b.shown(0, 0), QStringLiteral("0002"));
    // Row 1 existed under the former query; now it is past the end and must read as empty text.
    EXPECT_EQ(b.grid.text(1, 0), QString());
}

TEST(BoundGrid, OnlyChosenFieldsOfRowsWithTheirIdAreEditedAndARefusalShowsTheStoredText)
{
    Bound b;
    b.grid.setSource(b.folder.data(), QStringLiteral("MODA.Mdb"),
                     QStringLiteral("SELECT rowid AS kv_rowid, * FROM moda ORDER BY m1"));
    // The owner's rule stands here for the window's: it stores by the row id
    // handed over, and refuses one row as a busy file would.
    QList<qint64> written;
    b.grid.setEditable(
        {QStringLiteral("m2")},
        [](const QString&, const QString& typed) {
            return typed.isEmpty() ? BoundGrid::Edit{{}, QStringLiteral("Digite o nome.")} : BoundGrid::Edit{typed, {}};
        },
        [&](const ListedRow& row, const QString& field, const QVariant& value) {
            // Noted before any outcome is decided, so an attempt that then throws is counted too.
            written << row.rowId;
            if (value.toString() == QLatin1String("OCUPADO")) throw DbError(DataFailure::Busy, QStringLiteral("MODA.Mdb"));
            // The row as listed comes with the change: its own code among its texts.
            if (row.shown.value(QStringLiteral("m1")) == QLatin1String("0003")) return SaveOutcome::ChangedElsewhere;
            // A column name cannot be a bound parameter, so it is put into the text; the value and
            // the row id are bound.
            b.folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("UPDATE moda SET %1 = ? WHERE rowid = ?").arg(field),
                          {value, row.rowId});
            return SaveOutcome::Saved;
        });
    EXPECT_TRUE(b.model()->flags(b.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(b.model()->flags(b.model()->index(0, 0)).testFlag(Qt::ItemIsEditable));

    QSignalSpy refused(&b.grid, &BoundGrid::editRefused);
    b.model()->setData(b.model()->index(0, 1), QString());
    // Checked without processing events first: the refusal must be told before setData returns.
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(b.shown(0, 1), QStringLiteral("MUSCULAÇÃO"));
    EXPECT_TRUE(written.isEmpty());

    QSignalSpy failed(&b.grid, &BoundGrid::dataError);
    b.model()->setData(b.model()->index(0, 1), QStringLiteral("OCUPADO"));
    QApplication::processEvents();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(b.shown(0, 1), QStringLiteral("MUSCULAÇÃO"));

    b.model()->setData(b.model()->index(1, 1), QStringLiteral("PILATES"));
    QApplication::processEvents();
    EXPECT_EQ(b.folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m2 FROM moda WHERE m1 = '0002'")),
              QStringLiteral("PILATES"));
    EXPECT_EQ(b.shown(1, 1), QStringLiteral("PILATES"));
    // 1 is the busy attempt and 2 the stored one; the empty text was stopped by the check and
    // never got here.
    EXPECT_EQ(written, (QList<qint64>{1, 2}));

    // A row the rule finds changed since it was listed: told, and shown as stored.
    b.model()->setData(b.model()->index(2, 1), QStringLiteral("YOGA"));
    QApplication::processEvents();
    // The empty text was the first; the busy failure went to dataError and added nothing here.
    EXPECT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused.last().at(0).toString().contains(QStringLiteral("alterado em outra tela")));
    EXPECT_EQ(b.shown(2, 1), QString());

    // Without the row ids nothing can be stored back, so nothing is editable.
    b.grid.setSource(b.folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT * FROM moda"));
    EXPECT_FALSE(b.model()->flags(b.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
}

}  // namespace
