/*
 * Plays out what happens when a record is loaded, changed by someone else and then saved or
 * deleted. LoadedRow keeps the values it was loaded with; recheck and remove compare them with the
 * table as it is now and answer with a SaveOutcome, which savedOrTold and removedOrTold turn into
 * a message. One table of cases drives both the save and the delete test, over bills laid anew for
 * each case. The last test covers a look-up by name, where several records may share the name and
 * the person picks one by its code.
 */
#include "data/LoadedRow.h"

#include "data/Database.h"
#include "services/Prompt.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

const QString kFile = QStringLiteral("Pagar.mdb");
// The columns whose change counts as a conflict: C3 a text, C5 an amount, C15 a text that is empty
// in one bill and NULL in another. A change to TP or C14 must go unnoticed.
const QStringList kOwned{QStringLiteral("C3"), QStringLiteral("C5"), QStringLiteral("C15")};

// Two bills; bill 000001 has two rows of its code (the second a stray copy).
void layBills(const TestFolder& f)
{
    // Also removes what the previous case changed or added. The cases name rows by rowid, so they
    // count on SQLite numbering from 1 again in the emptied table: 000001 is at rowids 1 and 3,
    // 000002 at 2.
    f.exec(kFile, QStringLiteral("DELETE FROM CADA"));
    f.exec(kFile, QStringLiteral("INSERT INTO CADA (CODIGO, TP, C3, C5, C15) VALUES "
                                 "('000001', 'A', 'NF 1', 1050, ''), ('000002', 'A', 'NF 2', 200, NULL), "
                                 "('000001', 'A', 'copia', 1, '')"));
}

// Loads a record as a screen would: the first row of the code in stored order, or all its rows. A
// code with no rows gives a LoadedRow that is loaded but not found, unlike a default one, which is
// not even loaded. The connection closes on return, so the change made next does not meet an open
// reader.
LoadedRow load(const TestFolder& f, const QString& code, LoadedRow::Extent extent = LoadedRow::Extent::FirstRow)
{
    LoadedRow row(QStringLiteral("CADA"), QStringLiteral("CODIGO"), code, kOwned, extent);
    const Connection db = f.open(kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA WHERE CODIGO = ? ORDER BY rowid%1")
                             .arg(extent == LoadedRow::Extent::FirstRow ? QStringLiteral(" LIMIT 1") : QString()),
                         {code});
    while (rows.next()) row.take(rows);
    return row;
}

// What happens to the row between the loading and the save, and what the save then finds.
struct Case {
    const char* name;
    const char* code;
    // Whether the record is the first row of its code or all of them; a change to the stray copy
    // at rowid 3 counts only in the second case.
    LoadedRow::Extent extent;
    const char* meanwhile;  // a statement on Pagar.mdb; empty for nothing
    // What recheck must answer. The delete test expects the same from remove, except where no row
    // was loaded.
    SaveOutcome expected;
};

const QList<Case>& cases()
{
    using E = LoadedRow::Extent;
    // Values are compared, not the fact of a write: the update without WHERE rewrites all three
    // rows, yet row 1 still holds "NF 1" and 1050, so the save goes on. The comparison is strict
    // otherwise: letter case counts, and so does NULL against empty text, in both directions.
    static const QList<Case> all{
        {"untouched", "000001", E::FirstRow, "", SaveOutcome::Saved},
        {"a column another rule owns", "000001", E::FirstRow, "UPDATE CADA SET TP = 'B', C14 = 1050 WHERE CODIGO = '000001'",
         SaveOutcome::Saved},
        {"another record", "000001", E::FirstRow, "UPDATE CADA SET C3 = 'x' WHERE CODIGO = '000002'", SaveOutcome::Saved},
        {"rewritten with the same values", "000001", E::FirstRow, "UPDATE CADA SET C3 = 'NF 1', C5 = 1050", SaveOutcome::Saved},
        {"an owned text", "000001", E::FirstRow, "UPDATE CADA SET C3 = 'NF 9' WHERE rowid = 1", SaveOutcome::ChangedElsewhere},
        {"letter case only", "000001", E::FirstRow, "UPDATE CADA SET C3 = 'nf 1' WHERE rowid = 1", SaveOutcome::ChangedElsewhere},
        {"an amount", "000001", E::FirstRow, "UPDATE CADA SET C5 = 1051 WHERE rowid = 1", SaveOutcome::ChangedElsewhere},
        {"an empty text made NULL", "000001", E::FirstRow, "UPDATE CADA SET C15 = NULL WHERE rowid = 1", SaveOutcome::ChangedElsewhere},
        {"a NULL made an empty text", "000002", E::FirstRow, "UPDATE CADA SET C15 = '' WHERE CODIGO = '000002'",
         SaveOutcome::ChangedElsewhere},
        {"deleted", "000002", E::FirstRow, "DELETE FROM CADA WHERE CODIGO = '000002'", SaveOutcome::DeletedElsewhere},
        // The first row gone, the stray copy of its code is now the first: another record.
        {"first row deleted, a copy left", "000001", E::FirstRow, "DELETE FROM CADA WHERE rowid = 1",
         SaveOutcome::ChangedElsewhere},
        {"a stray row changed, first row read", "000001", E::FirstRow, "UPDATE CADA SET C3 = 'x' WHERE rowid = 3",
         SaveOutcome::Saved},
        {"a line of a record of lines changed", "000001", E::AllRows, "UPDATE CADA SET C3 = 'x' WHERE rowid = 3",
         SaveOutcome::ChangedElsewhere},
        {"a line added", "000002", E::AllRows, "INSERT INTO CADA (CODIGO, C3) VALUES ('000002', 'NF 2')",
         SaveOutcome::ChangedElsewhere},
        {"every line deleted", "000001", E::AllRows, "DELETE FROM CADA WHERE CODIGO = '000001'", SaveOutcome::DeletedElsewhere},
        {"no row then, none now", "000009", E::FirstRow, "", SaveOutcome::Saved},
        {"no row then, one now", "000009", E::FirstRow, "INSERT INTO CADA (CODIGO) VALUES ('000009')",
         SaveOutcome::ChangedElsewhere},
    };
    return all;
}

TEST(LoadedRow, TheSaveFindsTheRowAsItWasChangedOrGone)
{
    TestFolder f;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        layBills(f);
        const LoadedRow row = load(f, QString::fromLatin1(c.code), c.extent);
        // Holds for 000009 as well: having looked and found nothing is also a loading, and a row
        // that turns up later is then a conflict.
        EXPECT_TRUE(row.isLoaded());
        if (*c.meanwhile) f.exec(kFile, QString::fromLatin1(c.meanwhile));
        // Opened after the other change has been written, as a save comes after it. There is no
        // commit because this test only asks.
        UnitOfWork work(f.data(), QStringList{kFile});
        EXPECT_EQ(row.recheck(work.db()), c.expected);
    }
}

// Every row as "code|C3|C5", in stored order.
QStringList billRows(const TestFolder& f)
{
    QStringList out;
    // The Connection is a temporary that ends with this statement, so Rows must itself keep alive
    // what it reads from.
    Rows rows = f.open(kFile).query(QStringLiteral("SELECT CODIGO, C3, C5 FROM CADA ORDER BY rowid"));
    while (rows.next()) out << rows.text(0) + QLatin1Char('|') + rows.text(1) + QLatin1Char('|') + rows.text(2);
    return out;
}

// A delete takes what was loaded only while the save would have written over
// it: a row changed or given again meanwhile is another record, and stays.
TEST(LoadedRow, TheDeleteTakesOnlyTheRowsAsTheyWereLoaded)
{
    TestFolder f;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        layBills(f);
        const LoadedRow row = load(f, QString::fromLatin1(c.code), c.extent);
        if (*c.meanwhile) f.exec(kFile, QString::fromLatin1(c.meanwhile));
        // Taken after the other change, so the expected rows include what that change left, and a
        // refused delete must leave precisely these.
        const QStringList before = billRows(f);
        // The rows the delete may take: the key's first row, or all of them.
        QStringList expected = before;
        const QString code = QString::fromLatin1(c.code);
        const bool nothingLoaded = !row.found();
        // Rows may go only where a save would have been accepted and there was a row to begin
        // with. In the other cases the table must stay as it is.
        if (c.expected == SaveOutcome::Saved && !nothingLoaded) {
            for (qsizetype i = 0; i < expected.size(); ++i) {
                // The bar closes the code, so that a longer code with the same beginning would not
                // match.
                if (!expected[i].startsWith(code + QLatin1Char('|'))) continue;
                // The next row slides into the freed place; stepping back makes the loop look at
                // it too. The index is signed, so going from 0 to -1 and up again works.
                expected.removeAt(i--);
                // In the untouched case this leaves 000002 and the stray copy of 000001.
                if (c.extent == LoadedRow::Extent::FirstRow) break;
            }
        }
        UnitOfWork work(f.data(), QStringList{kFile});
        // With nothing loaded there is nothing to delete, even when a save would pass or when a
        // row of that code has appeared meanwhile; that new row must stay.
        EXPECT_EQ(row.remove(work.db()), nothingLoaded ? SaveOutcome::DeletedElsewhere : c.expected);
        // Committed whatever the answer, so that rows wrongly taken by a refused delete would be
        // missing from the reading that follows.
        work.commit();
        EXPECT_EQ(billRows(f), expected);
    }
    // A record that was never loaded cannot be deleted, although a recheck of it passes, as the
    // next test shows.
    EXPECT_EQ(LoadedRow().remove(f.open(kFile)), SaveOutcome::DeletedElsewhere);
}

TEST(LoadedRow, ACreatedRecordHasNothingToRecheckAndAnAttachedTableIsNamed)
{
    TestFolder f;
    layBills(f);
    EXPECT_FALSE(LoadedRow().isLoaded());
    const LoadedRow row = load(f, QStringLiteral("000002"));
    EXPECT_TRUE(row.found());
    f.exec(kFile, QStringLiteral("DELETE FROM CADA"));
    // CAIXA1.Mdb comes first and has a table CADA too, so the bare name would not do for the one
    // in Pagar.mdb; work.table gives the name to use within this unit of work.
    UnitOfWork work(f.data(), QStringList{QStringLiteral("CAIXA1.Mdb"), kFile});
    // A new record has no earlier state to conflict with, so its save may go on.
    EXPECT_EQ(LoadedRow().recheck(work.db()), SaveOutcome::Saved);
    EXPECT_EQ(row.recheck(work.db(), work.table(kFile, QStringLiteral("CADA"))), SaveOutcome::DeletedElsewhere);
}

// One reading serves two actions: the narrower one rechecks only its columns,
// the wider one every column it was loaded with.
TEST(LoadedRow, ARecheckOnSomeColumnsIgnoresTheOthers)
{
    TestFolder f;
    const struct {
        // Run after the loading. The first DELETE leaves the stray copy as the first row of the
        // code; its C3 is "copia", not "NF 1", so even the narrow check sees a change. With both
        // rows gone the answer is that the record was deleted.
        const char* meanwhile;
        SaveOutcome whole;
        SaveOutcome onC3;
    } cases[] = {
        {"", SaveOutcome::Saved, SaveOutcome::Saved},
        {"UPDATE CADA SET C5 = 1 WHERE rowid = 1", SaveOutcome::ChangedElsewhere, SaveOutcome::Saved},
        {"UPDATE CADA SET C3 = 'NF 9' WHERE rowid = 1", SaveOutcome::ChangedElsewhere, SaveOutcome::ChangedElsewhere},
        {"DELETE FROM CADA WHERE rowid = 1", SaveOutcome::ChangedElsewhere, SaveOutcome::ChangedElsewhere},
        {"DELETE FROM CADA WHERE CODIGO = '000001'", SaveOutcome::DeletedElsewhere, SaveOutcome::DeletedElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        layBills(f);
        const LoadedRow row = load(f, QStringLiteral("000001"));
        // Taken from the same reading, before the other change. The full row must keep all its
        // columns, since it is rechecked below as well.
        const LoadedRow narrow = row.only({QStringLiteral("C3")});
        EXPECT_EQ(narrow.columns(), QStringList{QStringLiteral("C3")});
        if (*c.meanwhile) f.exec(kFile, QString::fromLatin1(c.meanwhile));
        const Connection db = f.open(kFile);
        EXPECT_EQ(row.recheck(db), c.whole);
        EXPECT_EQ(narrow.recheck(db), c.onC3);
    }
    // C9 was not loaded, so there is no value to compare it with; asking for it is an error, not a
    // check that quietly passes.
    EXPECT_THROW((void)load(f, QStringLiteral("000001")).only({QStringLiteral("C9")}), DbError);
    // Narrowing an unloaded row does not throw and does not make it count as loaded.
    EXPECT_FALSE(LoadedRow().only({QStringLiteral("C3")}).isLoaded());
}

TEST(LoadedRow, ThePersonIsToldWhyNothingWasWritten)
{
    const struct {
        SaveOutcome outcome;
        bool saved;
        // Empty when the person must see no message at all.
        QString told;
    } cases[] = {
        {SaveOutcome::Saved, true, QString()},
        {SaveOutcome::ChangedElsewhere, false,
         QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: refaça a "
                        "alteração e grave.")},
        {SaveOutcome::DeletedElsewhere, false,
         QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado.")},
    };
    for (const auto& c : cases) {
        kv::test::ScriptedPrompt prompt;
        EXPECT_EQ(savedOrTold(prompt, c.outcome), c.saved);
        // Compares the whole list of messages, so a second one would fail as well.
        EXPECT_EQ(prompt.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
    // A delete left undone says that nothing was deleted, or that the record is gone.
    for (const SaveOutcome outcome : {SaveOutcome::Saved, SaveOutcome::ChangedElsewhere, SaveOutcome::DeletedElsewhere}) {
        kv::test::ScriptedPrompt prompt;
        EXPECT_EQ(removedOrTold(prompt, outcome), outcome == SaveOutcome::Saved);
        EXPECT_EQ(prompt.texts().size(), outcome == SaveOutcome::Saved ? 0 : 1);
        // After a successful delete there is no last text to look at.
        if (outcome != SaveOutcome::Saved) {
            EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("Nada foi apagado")));
        }
    }
}

}  // namespace

// A look-up by name shows the record on screen when it is one of that name;
// of several others, the one the person picks by its code, never the first
// in silence.
TEST(Namesakes, TheRecordShownStaysElseThePersonPicksOneByItsCode)
{
    struct Case {
        // Also steers the test: a label that starts with "two" means that the question is expected
        // and an answer must be laid ready.
        const char* name;
        const char* typed;
        const char* shownCode;
        std::optional<QString> answer;  // to the question among namesakes; none: cancelled
        std::optional<QString> shows;   // the code to show; none: the screen stays
        QStringList told;
    };
    // The %1 takes the name as typed, not as stored: "jose silva" is quoted in lower case.
    const QString question = QStringLiteral("Há 2 cadastros com o nome \"%1\" (números 0003 e 0005).\nDigite o número do que deseja ver:");
    // "ana" finds ANA, so letter case does not count, and a single match is shown without a
    // question. If the shown record has the name, nothing is asked or changed. Shown 0004 is ANA,
    // not a namesake, so the question comes all the same. The answer " 3 " must reach 0003 despite
    // blanks and missing zeros, while 0004, a real record of another name, is refused with a
    // second message.
    const Case cases[] = {
        {"one of that name", "ana", "", {}, QStringLiteral("0004"), {}},
        {"none of that name", "CAIO", "0004", {}, {}, {}},
        {"the one on screen among them", "JOSE SILVA", "0005", {}, {}, {}},
        {"two, none on screen, the second picked", "jose silva", "", QStringLiteral("0005"), QStringLiteral("0005"),
         {question.arg(QStringLiteral("jose silva"))}},
        {"two, picked by its number without zeros", "JOSE SILVA", "0004", QStringLiteral(" 3 "), QStringLiteral("0003"),
         {question.arg(QStringLiteral("JOSE SILVA"))}},
        {"two, the question cancelled", "JOSE SILVA", "", std::nullopt, {}, {question.arg(QStringLiteral("JOSE SILVA"))}},
        {"two, a number of neither", "JOSE SILVA", "", QStringLiteral("0004"), {},
         {question.arg(QStringLiteral("JOSE SILVA")),
          QStringLiteral("O número \"0004\" não é de nenhum dos cadastros com o nome \"JOSE SILVA\". Nada foi mudado na tela.")}},
    };
    // One database serves all the cases, since a look-up changes nothing in it.
    TestFolder f;
    f.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2) VALUES ('0003', 'JOSE SILVA'), ('0004', 'ANA'), "
                                                     "('0005', 'Jose Silva')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::ScriptedPrompt prompt;
        const QString typed = QString::fromUtf8(c.typed);
        const QString shown = QString::fromLatin1(c.shownCode);
        const Namesakes found = namesakes(f.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), QStringLiteral("p1"),
                                          QStringLiteral("p2"), typed, shown);
        if (QString::fromUtf8(c.name).startsWith(QStringLiteral("two"))) {
            EXPECT_EQ(found.codes, (QStringList{QStringLiteral("0003"), QStringLiteral("0005")}));
            // The answer must be in place before namesakeToShow runs, because the prompt replies
            // from its script at once.
            if (c.answer) prompt.type(*c.answer);
            else prompt.cancelInput();
        }
        // An empty result means that the screen stays as it is, whether the shown record fits,
        // nothing was found, or the person cancelled or gave a wrong number.
        EXPECT_EQ(namesakeToShow(prompt, found, shown, withTheName(typed)), c.shows);
        EXPECT_EQ(prompt.texts(), c.told);
        // Fails when an answer was laid ready but the question for it never came.
        EXPECT_TRUE(prompt.scriptUsedUp());
    }
}
