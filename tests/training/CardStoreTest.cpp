/*
 * Checks CardStore against real files in a temporary folder, reading the tables with plain SQL as
 * well as through the store. A card is spread over two files: ficha.MDB has a row for each
 * exercise, with the card's own data repeated on it, and aco2.MDB has a row for each follow-up
 * line. Saving replaces a member's rows in both files, and loading gathers them again. A delete
 * takes the rows an earlier load returned and goes ahead only if the files still match them. The
 * member look-ups, the exercise catalogue and the measure names are covered too.
 */
#include "data/Database.h"
#include "members/MemberLists.h"
#include "support/TestFolder.h"
#include "training/CardStore.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

using namespace kv;
using namespace kv::training;
using kv::test::TestFolder;

namespace {

const QString kMembers = QStringLiteral("ALU.Mdb");
const QString kCards = QStringLiteral("ficha.MDB");
const QString kFollowUp = QStringLiteral("aco2.MDB");

// The folder must be declared before the store: members are initialised in declaration order, and
// the store is built from folder.data().
struct Store {
    TestFolder folder;
    CardStore store{folder.data()};

    // The texts are bound as parameters, so a password such as A'B goes in as it stands, without
    // breaking the statement.
    void member(const char* code, const char* name, const char* password = "", const char* validity = "") const
    {
        folder.exec(kMembers, QStringLiteral("INSERT INTO alu (m1, m2, m21, m30) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(password), QString::fromUtf8(validity)});
    }
    int count(const QString& file, const char* sql) const { return folder.value(file, QString::fromUtf8(sql)).toInt(); }
};

// The rows are out of type order, and ROSCA appears twice in different letter case, once without a
// series. Sorting, stable order within a type and the filter on the series can therefore all be
// told apart.
Card anaCard()
{
    Card c;
    c.code = QStringLiteral("0001");
    c.name = QStringLiteral("ANA SOUZA");
    c.notes = QStringLiteral("joelho\nombro");
    c.date = QDate(2025, 3, 10);
    // Counted from 1 to match the column names: measure 13 is column e13 in the file and index 12
    // in the list.
    for (int n = 1; n <= kMeasureCount; ++n) c.measures << (n == 13 ? QStringLiteral("85,5") : QString());
    c.rows = {{QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QStringLiteral("2")},
              {QStringLiteral("ROSCA"), QString(), QString(), QString()},
              {QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QStringLiteral("1")},
              {QStringLiteral("rosca"), QStringLiteral("2x8"), QString(), QString()}};
    c.followUp = {{QDate(2025, 3, 5), QStringLiteral("BRAÇO"), QStringLiteral("32")},
                  {QDate(2025, 2, 1), QStringLiteral("COXA"), QStringLiteral("50")}};
    return c;
}

TEST(CardStore, MembersAreFoundByNameAndByPasswordWhateverTheLetterCase)
{
    Store s;
    s.member("0001", "ANA SOUZA", "ABC1", "31/12/2025");
    s.member("0002", "BRUNO LIMA", "A'B");
    // Shares name and password with 0001. The name must be listed once, and both look-ups must
    // settle on 0001.
    s.member("0003", "ANA SOUZA", "ABC1");
    // A member with no name must stay out of the list, and the empty password must not make an
    // empty entry match.
    s.member("0004", "", "");
    // The card window's name box reads its names from the member file.
    EXPECT_EQ(members::memberNamesFrom(s.folder.data(), QString(), members::kNamesListed), (QStringList{QStringLiteral("ANA SOUZA"), QStringLiteral("BRUNO LIMA")}));

    EXPECT_EQ(s.store.members(QStringLiteral("ana souza")).chosen, QStringLiteral("0001"));
    EXPECT_EQ(s.store.members(QStringLiteral("BRUNO LIMA")).chosen, QStringLiteral("0002"));
    EXPECT_FALSE(s.store.members(QStringLiteral("FULANO")).found());
    EXPECT_FALSE(s.store.members(QString()).found());

    // Typed in lower case and stored in upper case, and two members have it; the first one's data
    // comes back.
    const auto ana = s.store.holderByPassword(QStringLiteral("abc1"));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->code, QStringLiteral("0001"));
    EXPECT_EQ(ana->name, QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(ana->validity, QStringLiteral("31/12/2025"));
    const auto bruno = s.store.holderByPassword(QStringLiteral("a'b"));
    ASSERT_TRUE(bruno);
    EXPECT_EQ(bruno->code, QStringLiteral("0002"));
    // The password is a value, never SQL; an empty one finds nobody.
    for (const char* typed : {"x' OR '1'='1", "", "ABC"})
        EXPECT_FALSE(s.store.holderByPassword(QString::fromUtf8(typed))) << typed;
}

TEST(CardStore, SaveReplacesTheCardAndItsLinesAndLoadsThemBackByType)
{
    Store s;
    Card other = anaCard();
    other.code = QStringLiteral("0002");
    other.name = QStringLiteral("BRUNO LIMA");
    ASSERT_EQ(s.store.save(other), SaveOutcome::Saved);
    Card first = anaCard();
    // A row that the next save must remove: if it stayed, member 0001 would have five rows and not
    // four.
    first.rows = {{QStringLiteral("OLD"), QStringLiteral("1x1"), QString(), QString()}};
    ASSERT_EQ(s.store.save(first), SaveOutcome::Saved);
    ASSERT_EQ(s.store.save(anaCard()), SaveOutcome::Saved);

    EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), 4);
    EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0002'"), 4);
    // The date, the name and the measure are repeated on each exercise row, so all four rows must
    // match.
    EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE dt = '10/03/2025' AND e13 = '85,5' AND m2 = 'ANA SOUZA'"
                              " AND codigo = '0001'"),
              4);
    // Member 0001 was saved twice with two lines each time; two in the file means the second save
    // replaced the first.
    EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001' AND DATA = '10/03/2025' AND M2 = 'ANA SOUZA'"), 2);
    EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0002'"), 2);

    const auto card = s.store.card(QStringLiteral("0001"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->date, QDate(2025, 3, 10));
    EXPECT_EQ(card->notes, QStringLiteral("joelho\nombro"));
    ASSERT_EQ(card->measures.size(), kMeasureCount);
    EXPECT_EQ(card->measures[12], QStringLiteral("85,5"));
    EXPECT_EQ(card->measures[0], QString());
    // By type, letter case aside; rows of one type keep their stored order.
    const QList<ExerciseRow> byType{{QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QStringLiteral("1")},
                                    {QStringLiteral("ROSCA"), QString(), QString(), QString()},
                                    {QStringLiteral("rosca"), QStringLiteral("2x8"), QString(), QString()},
                                    {QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QStringLiteral("2")}};
    EXPECT_EQ(card->rows, byType);
    EXPECT_EQ(card->followUp, anaCard().followUp);

    // The look-up's rows: those with a series, as stored.
    const QList<ExerciseRow> prescribed{anaCard().rows[0], anaCard().rows[2], anaCard().rows[3]};
    EXPECT_EQ(s.store.prescribedRows(QStringLiteral("0001")), prescribed);
    EXPECT_TRUE(s.store.prescribedRows(QStringLiteral("0009")).isEmpty());
}

// A card, and the card its files give back.
struct RoundTrip {
    const char* name;
    Card card;
    // Differs from card where the files cannot keep the difference: no rows come back as one empty
    // row, and no measures as a full list of empty texts.
    Card back;
};

// The index counts from 0, so kMeasureCount - 1 is the last column, e40. It must be within the
// list, which has kMeasureCount entries.
QStringList measuresWith(int index, const char* value)
{
    QStringList m(kMeasureCount, QString());
    m[index] = QString::fromUtf8(value);
    return m;
}

TEST(CardStore, ACardComesBackFromItsColumnsAsItWent)
{
    Card whole;
    whole.code = QStringLiteral("0001");
    whole.name = QStringLiteral("ANA D'ÁVILA");
    whole.notes = QStringLiteral("joelho\nombro; x' OR '1'='1");
    whole.date = QDate(2024, 2, 29);
    // The first and last measures are filled, so a column range that is one short or shifted by
    // one at either end loses a value.
    whole.measures = measuresWith(kMeasureCount - 1, "31,5");
    whole.measures[0] = QStringLiteral("70");
    // Already in type order, because card() returns rows by type and the result is compared with
    // this card as a whole.
    whole.rows = {{QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QStringLiteral("1")},
                  {QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QStringLiteral("2")}};
    whole.followUp = {{QDate(2025, 3, 5), QStringLiteral("BRAÇO"), QStringLiteral("32")},
                      {QDate(2024, 12, 31), QStringLiteral("COXA"), QStringLiteral("50")}};

    Card noRows = whole;
    noRows.rows.clear();
    Card oneEmptyRow = whole;
    oneEmptyRow.rows = {ExerciseRow{}};
    Card undated = whole;
    // An invalid QDate stands for no day, both on the card and on its line.
    undated.date = QDate();
    undated.followUp = {{QDate(), QStringLiteral("PESO"), QStringLiteral("80")}};
    Card noMeasures = whole;
    noMeasures.measures.clear();
    noMeasures.followUp.clear();
    Card emptyMeasures = noMeasures;
    emptyMeasures.measures = QStringList(kMeasureCount, QString());

    const RoundTrip cases[] = {
        {"a whole card", whole, whole},
        {"no exercise rows: one empty row keeps the rest", noRows, oneEmptyRow},
        {"no day on the card or a line", undated, undated},
        {"no measures typed, no lines", noMeasures, emptyMeasures},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the files: the same card, whatever was stored before.
        Store s;
        // The earlier card has a third row, REMADA, so a save that left old rows behind would give
        // back more than the case expects.
        Card before = whole;
        before.rows.append({QStringLiteral("REMADA"), QStringLiteral("1x1"), QString(), QString()});
        ASSERT_EQ(s.store.save(before), SaveOutcome::Saved);
        ASSERT_EQ(s.store.save(c.card), SaveOutcome::Saved);
        EXPECT_EQ(s.store.card(c.card.code), std::optional<Card>(c.back));
    }

    // Days are kept as the desk reads them, on every row; a line keeps the card's day too.
    Store s;
    ASSERT_EQ(s.store.save(whole), SaveOutcome::Saved);
    // Gathers the first column of each result row; next() has to succeed before text() can be
    // read.
    const auto column = [&s](const QString& file, const char* sql) {
        QStringList out;
        Rows rows = s.folder.open(file).query(QString::fromUtf8(sql));
        while (rows.next()) out << rows.text(0);
        return out;
    };
    // One date for each of the two exercise rows, written day first with leading zeros.
    EXPECT_EQ(column(kCards, "SELECT dt FROM ficha WHERE codigo = '0001' ORDER BY rowid"),
              QStringList({QStringLiteral("29/02/2024"), QStringLiteral("29/02/2024")}));
    // DD1 is the line's own day and DATA the card's, so the two lines differ in the first and
    // agree in the second.
    EXPECT_EQ(column(kFollowUp, "SELECT DD1 || '|' || DATA FROM aco2 WHERE M1 = '0001' ORDER BY rowid"),
              QStringList({QStringLiteral("05/03/2025|29/02/2024"), QStringLiteral("31/12/2024|29/02/2024")}));
    EXPECT_EQ(column(kCards, "SELECT e40 FROM ficha WHERE codigo = '0001' ORDER BY rowid LIMIT 1"), QStringList{QStringLiteral("31,5")});
    ASSERT_EQ(s.store.save(undated), SaveOutcome::Saved);
    EXPECT_EQ(column(kCards, "SELECT dt FROM ficha WHERE codigo = '0001' ORDER BY rowid LIMIT 1"), QStringList{QString()});
    // A stored text that is no day reads as none.
    s.folder.exec(kCards, QStringLiteral("UPDATE ficha SET dt = '31/02/2024' WHERE codigo = '0001'"));
    EXPECT_EQ(s.store.card(whole.code)->date, QDate());
    // Lines without a card row give no card.
    s.folder.exec(kCards, QStringLiteral("DELETE FROM ficha WHERE codigo = '0001'"));
    // The one line belongs to undated, whose save replaced the two lines of whole.
    EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001'"), 1);
    EXPECT_FALSE(s.store.card(whole.code));
}

// Every column of the card files, each holding a text of its own, reaches
// the card of another member saved from the one loaded: a column a map
// leaves out would come back empty.
TEST(CardStore, EveryColumnOfTheFilesGoesFromALoadedCardIntoOneSavedFromIt)
{
    Store s;
    struct File {
        QString name;
        QString table;
        QString key;
        QMap<QString, QString> kept;  // the key, the days, and what a line takes from its card
    };
    const QString day = QStringLiteral("10/03/2025");
    const QString name = QStringLiteral("TEXTO DE m2");
    const File files[] = {
        {kCards, QStringLiteral("ficha"), QStringLiteral("codigo"),
         {{QStringLiteral("codigo"), QStringLiteral("0001")}, {QStringLiteral("dt"), day}, {QStringLiteral("m2"), name}}},
        {kFollowUp, QStringLiteral("aco2"), QStringLiteral("M1"),
         {{QStringLiteral("M1"), QStringLiteral("0001")}, {QStringLiteral("DATA"), day}, {QStringLiteral("M2"), name},
          {QStringLiteral("DD1"), QStringLiteral("05/03/2025")}}},
    };
    QMap<QString, QStringList> columns;
    for (const File& f : files) {
        // The column list comes from the file itself, so a column added to the table is covered
        // without a change here. Joining and splitting on a space relies on column names that
        // contain none.
        const QStringList c = s.folder.value(f.name, QStringLiteral("SELECT group_concat(name, ' ') FROM pragma_table_info(?)"), {f.table})
                                  .split(QLatin1Char(' '));
        columns.insert(f.name, c);
        QVariantList values;
        // A column outside kept gets a text made from its own name: e13 holds TEXTO DE e13. Two
        // columns swapped by a map would then show as well as one left out.
        for (const QString& column : c) values << f.kept.value(column, QStringLiteral("TEXTO DE ") + column);
        s.folder.exec(f.name,
                      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(f.table, c.join(QStringLiteral(", ")), QStringList(c.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                      values);
    }
    auto card = s.store.card(QStringLiteral("0001"));
    ASSERT_TRUE(card);
    // Only the code changes, so whatever is stored under 0002 must have come through the loaded
    // card.
    card->code = QStringLiteral("0002");
    ASSERT_EQ(s.store.save(*card), SaveOutcome::Saved);
    for (const File& f : files)
        for (const QString& c : columns.value(f.name)) {
            // The key is the one column that differs between the two members.
            if (c == f.key) continue;
            const QString stored = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c, f.table, f.key);
            EXPECT_EQ(s.folder.value(f.name, stored, {QStringLiteral("0002")}), s.folder.value(f.name, stored, {QStringLiteral("0001")}))
                << c.toStdString();
        }
}

TEST(CardStore, AMemberWithoutACardHasNoneButMayHaveFollowUpLines)
{
    Store s;
    s.folder.exec(kFollowUp, QStringLiteral("INSERT INTO aco2 (M1, DD1, DD2, DD3) VALUES ('0003', '01/01/2025', 'PESO', '80')"));
    // The follow-up lines are read on their own, so they are found even where there is no card row
    // to load.
    EXPECT_FALSE(s.store.card(QStringLiteral("0003")));
    EXPECT_EQ(s.store.followUp(QStringLiteral("0003")),
              (QList<FollowUpLine>{{QDate(2025, 1, 1), QStringLiteral("PESO"), QStringLiteral("80")}}));
}

TEST(CardStore, ACardWithoutExerciseRowsKeepsItsDateNotesAndMeasures)
{
    Store s;
    Card c = anaCard();
    c.rows.clear();
    c.followUp.clear();
    ASSERT_EQ(s.store.save(c), SaveOutcome::Saved);
    // One row with empty exercise fields is written to carry the date, notes and measures, which
    // have no other place in the file.
    EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), 1);
    EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2"), 0);
    const auto card = s.store.card(QStringLiteral("0001"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->notes, c.notes);
    EXPECT_EQ(card->measures[12], QStringLiteral("85,5"));
    EXPECT_EQ(card->rows, QList<ExerciseRow>{ExerciseRow{}});
    // The carrier row has no series, so the look-up does not take it for an exercise.
    EXPECT_TRUE(s.store.prescribedRows(QStringLiteral("0001")).isEmpty());
}

TEST(CardStore, AFailedWriteLeavesBothFilesAsTheyWere)
{
    Store s;
    ASSERT_EQ(s.store.save(anaCard()), SaveOutcome::Saved);
    // Makes the write to aco2 fail while ficha can still be written. The changed card has three
    // rows, so finding four afterwards shows that ficha was not left with a half-finished save.
    s.folder.exec(kFollowUp, QStringLiteral("ALTER TABLE aco2 DROP COLUMN DD3"));
    Card changed = anaCard();
    changed.rows.removeLast();
    EXPECT_THROW((void)s.store.save(changed), DbError);
    EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), 4);
    EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001'"), 2);
}

TEST(CardStore, RemoveDeletesOnlyThatMembersCardAndLines)
{
    Store s;
    ASSERT_EQ(s.store.save(anaCard()), SaveOutcome::Saved);
    Card other = anaCard();
    other.code = QStringLiteral("0002");
    ASSERT_EQ(s.store.save(other), SaveOutcome::Saved);
    // What remove() takes is the loaded rows and not a code, so a load has to come first.
    EXPECT_EQ(s.store.remove(s.store.load(QStringLiteral("0001")).rows), SaveOutcome::Saved);
    EXPECT_FALSE(s.store.card(QStringLiteral("0001")));
    EXPECT_TRUE(s.store.followUp(QStringLiteral("0001")).isEmpty());
    EXPECT_TRUE(s.store.card(QStringLiteral("0002")));
    EXPECT_EQ(s.store.followUp(QStringLiteral("0002")).size(), 2);
}

// Ana's card with other notes (none given: hers) and its first lines only.
Card anaWith(const char* notes, int lines)
{
    Card c = anaCard();
    if (notes) c.notes = QString::fromUtf8(notes);
    c.followUp = c.followUp.mid(0, lines);
    return c;
}

// The delete takes the card and lines the window loaded, and only while
// both files hold them as loaded; whatever another window stored meanwhile
// stays. A member shown with neither, who still has neither, has nothing to
// delete, and nothing to be told.
TEST(CardStore, RemoveTakesOnlyTheCardAndLinesAsLoaded)
{
    // What the member had when the window loaded; the loop below brings the files to that state
    // before calling load().
    enum class Shown { CardAndLines, LinesAlone, Neither };
    struct Case {
        const char* name;
        Shown shown;
        std::function<void(const CardStore&)> meanwhile;
        SaveOutcome outcome;
        int cardRows;  // of member 0001 afterwards
        int lines;
    };
    // Returns an action to run later. It captures by value because notes and lines are gone once
    // this call has returned.
    const auto saved = [](const char* notes, int lines) {
        return [=](const CardStore& st) { ASSERT_EQ(st.save(anaWith(notes, lines)), SaveOutcome::Saved); };
    };
    // Another window's complete delete, from a fresh load of its own.
    const auto removed = [](const CardStore& st) {
        ASSERT_EQ(st.remove(st.load(QStringLiteral("0001")).rows), SaveOutcome::Saved);
    };
    // A difference in either file stops the delete: with a line gone the four card rows are
    // unchanged, but the outcome is still ChangedElsewhere. DeletedElsewhere is for a member who
    // had something when loaded and now has nothing.
    const Case cases[] = {
        {"untouched", Shown::CardAndLines, [](const CardStore&) {}, SaveOutcome::Saved, 0, 0},
        {"lines alone, untouched", Shown::LinesAlone, [](const CardStore&) {}, SaveOutcome::Saved, 0, 0},
        {"neither, untouched", Shown::Neither, [](const CardStore&) {}, SaveOutcome::Saved, 0, 0},
        {"the card changed", Shown::CardAndLines, saved("OUTRA", 2), SaveOutcome::ChangedElsewhere, 4, 2},
        {"a line deleted", Shown::CardAndLines, saved(nullptr, 1), SaveOutcome::ChangedElsewhere, 4, 1},
        {"a card saved for the member who had none", Shown::LinesAlone, saved("NOVA", 2), SaveOutcome::ChangedElsewhere, 4, 2},
        {"a card saved for the member who had neither", Shown::Neither, saved("NOVA", 0), SaveOutcome::ChangedElsewhere, 4, 0},
        {"deleted and saved again", Shown::CardAndLines,
         [&](const CardStore& st) {
             removed(st);
             saved("NOVA", 2)(st);
         },
         SaveOutcome::ChangedElsewhere, 4, 2},
        {"deleted", Shown::CardAndLines, removed, SaveOutcome::DeletedElsewhere, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        // A second member with the same contents, to show that no outcome reaches beyond the code
        // asked for.
        Card other = anaCard();
        other.code = QStringLiteral("0002");
        ASSERT_EQ(s.store.save(other), SaveOutcome::Saved);
        ASSERT_EQ(s.store.save(anaCard()), SaveOutcome::Saved);
        // The shorter states are made by deleting straight from the files, since a save without
        // exercises would still write a card row.
        if (c.shown != Shown::CardAndLines) s.folder.exec(kCards, QStringLiteral("DELETE FROM ficha WHERE codigo = '0001'"));
        if (c.shown == Shown::Neither) s.folder.exec(kFollowUp, QStringLiteral("DELETE FROM aco2 WHERE M1 = '0001'"));
        // Loaded before meanwhile runs; loading after it would make each case look untouched.
        const CardRows loaded = s.store.load(QStringLiteral("0001")).rows;
        c.meanwhile(s.store);
        EXPECT_EQ(s.store.remove(loaded), c.outcome);
        EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), c.cardRows);
        EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001'"), c.lines);
        EXPECT_EQ(s.count(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0002'"), 4);
        EXPECT_EQ(s.count(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0002'"), 2);
    }
    // A window that loaded nothing names nothing stored to delete.
    Store s;
    // Not the same as the member with neither above: there the rows came from a load for 0001, and
    // the delete reports Saved.
    EXPECT_EQ(s.store.remove(CardRows()), SaveOutcome::DeletedElsewhere);
}

TEST(CardStore, TheCatalogueInFileOrderAndItsDeletion)
{
    Store s;
    // Empties the table first, so that the types inserted below are the whole catalogue.
    s.folder.exec(QStringLiteral("P1.mdb"), QStringLiteral("DELETE FROM A1"));
    for (const char* t : {"SUPINO", "LEG PRESS", "ROSCA"})
        s.folder.exec(QStringLiteral("P1.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES (?)"), {QString::fromUtf8(t)});
    // The order is that of insertion, which is not alphabetical; any sorting is left to the
    // caller.
    EXPECT_EQ(s.store.catalogue(),
              (QStringList{QStringLiteral("SUPINO"), QStringLiteral("LEG PRESS"), QStringLiteral("ROSCA")}));
    s.store.clearCatalogue();
    EXPECT_TRUE(s.store.catalogue().isEmpty());
}

TEST(CardStore, MeasureNamesAreTheOneShippedRow)
{
    Store s;
    QStringList names = s.store.measureNames();
    ASSERT_EQ(names.size(), kMeasureNameCount);
    // Index 2 is the third name, column X3 of the row.
    EXPECT_EQ(names[2], QStringLiteral("TÓRAX"));
    names[2] = QStringLiteral("TÓRAX INSP.");
    // An empty name must be written too, and not skipped as if nothing had been given.
    names[9] = QString();
    EXPECT_TRUE(s.store.saveMeasureNames(names));
    EXPECT_EQ(s.store.measureNames(), names);
    // Saving updates the existing row; an insert would leave two.
    EXPECT_EQ(s.count(QStringLiteral("X1.mdb"), "SELECT count(*) FROM X1"), 1);

    // Without the row nothing is written and every name is empty.
    s.folder.exec(QStringLiteral("X1.mdb"), QStringLiteral("DELETE FROM X1"));
    // False tells the caller that there was no row to update, and the count below shows that none
    // was created.
    EXPECT_FALSE(s.store.saveMeasureNames(names));
    EXPECT_EQ(s.count(QStringLiteral("X1.mdb"), "SELECT count(*) FROM X1"), 0);
    EXPECT_EQ(s.store.measureNames(), QStringList(kMeasureNameCount, QString()));
}

}  // namespace
