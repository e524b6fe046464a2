/*
 * Exercises the editable pick lists, each kept in a table of its own file, through readPickList
 * and addOrRemoveEntry. One typed text drives both edits: a text the list lacks is added, and one
 * it already holds is deleted after a Yes. The call asks for its input itself, so answers are
 * queued in a ScriptedPrompt beforehand. What the call returned, the boxes it showed in order and
 * the list as read back are then compared.
 */
#include "common/PickListFile.h"
#include "data/RecordTable.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::ScriptedPrompt;
using kv::test::TestFolder;
using Kind = ScriptedPrompt::Shown::Kind;

namespace {

// Decodes the literal as UTF-8, so accented texts compare by character and not by byte.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(PickList, EveryListHasItsFilePromptTitleAndLetterCase)
{
    struct Case {
        const PickList& list;
        const char* file;
        const char* name;
        const char* prompt;
        const char* title;
        const char* stored;  // what "novo ítem" is added as
    };
    const Case cases[] = {
        {PickList::howTheyHeard(), "m9.mdb", "A1", "Digite a nova função e clique no botão OK ", "Cadastro", "NOVO ÍTEM"},
        {PickList::receiptPurposes(), "c1.mdb", "A1", "Digite a nova opção e clique no botão OK ", "Cadastro", "NOVO ÍTEM"},
        {PickList::paymentForms(), "CC1.Mdb", "A1", "Digite a nova opção e clique no botão OK ", "Cadastro",
         "novo ítem"},
        {PickList::costCentres(), "CC2.mdb", "A1", "Digite a nova opção e clique no botão OK ", "Cadastro", "novo ítem"},
        {PickList::exerciseTypes(), "P1.mdb", "A1", "Digite o novo tipo e clique no botão OK ", "Cadastro", "novo ítem"},
        {PickList::productGroups(), "grupo.mdb", "A1", "Digite o novo grupo e clique no botão OK ", "Cadastro",
         "NOVO ÍTEM"},
        {PickList::agendaGroups(), "AGE2.mdb", "AGE", "Digite o novo grupo e clique no botão OK ", "Cadastro de Grupos",
         "novo ítem"},
        {PickList::agendaPositions(), "AGE1.mdb", "AGE", "Digite a nova posição e clique no botão OK ",
         "Cadastro de Posições", "novo ítem"},
        {PickList::agendaEvents(), "AGE3.mdb", "AGE", "Digite o novo evento e clique no botão OK ",
         "Cadastro de Eventos", "novo ítem"},
    };
    TestFolder f;
    // The cases can share one folder because no two lists use the same file, so an entry added for
    // one never shows up in another.
    for (const Case& c : cases) {
        EXPECT_EQ(c.list.entries.file(), q(c.file));
        EXPECT_EQ(c.list.entries.table(), q(c.name)) << c.file;
        EXPECT_EQ(c.list.entries.column(&PickListEntry::text), q(c.name)) << c.file;
        ScriptedPrompt prompt;
        prompt.type(q("novo ítem"));
        EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, c.list, QString()), ListEdit::Added) << c.file;
        // Adding shows the input box and nothing else. ASSERT stops the test here, before
        // shown()[0] is read from a list that could be empty.
        ASSERT_EQ(prompt.shown().size(), 1) << c.file;
        EXPECT_EQ(prompt.shown()[0].text, q(c.prompt)) << c.file;
        EXPECT_EQ(prompt.shown()[0].caption, q(c.title)) << c.file;
        EXPECT_TRUE(readPickList(f.data(), c.list).contains(q(c.stored))) << c.file;
    }
    // The loop has added "novo ítem" to this list too. It sorts between CONFIRMADA and REALIZADA,
    // so its lower case does not push it behind the capitals.
    EXPECT_EQ(readPickList(f.data(), PickList::agendaPositions()),
              (QStringList{QStringLiteral("ABERTA"), QStringLiteral("CANCELADA"), QStringLiteral("CONFIRMADA"),
                           q("novo ítem"), QStringLiteral("REALIZADA")}));
}

TEST(PickList, ReadsInTextOrderAndOnceEachWhenAsked)
{
    TestFolder f;
    // Empties the table so that the sizes below count these five rows alone.
    f.exec(QStringLiteral("CC2.mdb"), QStringLiteral("DELETE FROM A1"));
    for (const char* t : {"pessoal", "ÁGUA", "PESSOAL", "abc", "AZUL"})
        f.exec(QStringLiteral("CC2.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES (?)"), {q(t)});
    const QStringList all = readPickList(f.data(), PickList::costCentres());
    ASSERT_EQ(all.size(), 5);
    // The order ignores letter case and accents: by character code AZUL would come first and ÁGUA
    // last. The two spellings of "pessoal" tie, so their order is not checked, only the three
    // entries before them.
    EXPECT_EQ(all.mid(0, 3), (QStringList{q("abc"), q("ÁGUA"), q("AZUL")}));
    // With the flag set, "pessoal" and "PESSOAL" count as one entry, so five rows give four.
    EXPECT_EQ(readPickList(f.data(), PickList::costCentres(), true).size(), 4);
}

TEST(addOrRemoveEntry, AddsUpperCasedThenDeletesAfterConfirmation)
{
    TestFolder f;
    ScriptedPrompt prompt;
    const PickList& groups = PickList::productGroups();
    // A second entry that has to survive the deletion further down, which shows that only the
    // matching row goes.
    f.exec(QStringLiteral("grupo.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES ('SUPLEMENTOS')"));

    prompt.type(q("ação"));
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, groups, QString()), ListEdit::Added);
    ASSERT_EQ(prompt.shown().size(), 1);  // the input box only: no message
    EXPECT_EQ(prompt.shown()[0].kind, Kind::Input);
    EXPECT_EQ(prompt.shown()[0].text, q("Digite o novo grupo e clique no botão OK "));
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Cadastro"));
    EXPECT_EQ(readPickList(f.data(), groups), (QStringList{q("AÇÃO"), q("SUPLEMENTOS")}));

    // The same text again finds the upper-cased entry; No keeps it.
    prompt.clear();
    prompt.type(q("ação"));
    prompt.answerNo();
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, groups, q("AÇÃO")), ListEdit::Unchanged);
    ASSERT_EQ(prompt.shown().size(), 2);
    // The last argument only fills the input box beforehand; what is looked up is the text typed
    // over it.
    EXPECT_EQ(prompt.shown()[0].proposed, q("AÇÃO"));
    EXPECT_EQ(prompt.shown()[1].kind, Kind::Question);
    // The question quotes the text as typed, not the stored "AÇÃO" that it matched.
    EXPECT_EQ(prompt.shown()[1].text, q("Confirma exclusão: ação?"));
    EXPECT_EQ(prompt.shown()[1].caption, QStringLiteral("Cadastro"));
    EXPECT_EQ(prompt.shown()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.shown()[1].icon, PromptIcon::Question);
    EXPECT_EQ(readPickList(f.data(), groups).size(), 2);

    prompt.clear();
    prompt.type(q("ação"));
    prompt.answerYes();
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, groups, QString()), ListEdit::Deleted);
    // Input, question and then a success message: a deletion is reported in a box of its own,
    // unlike an addition.
    ASSERT_EQ(prompt.shown().size(), 3);
    EXPECT_EQ(prompt.shown()[2].kind, Kind::Message);
    EXPECT_EQ(prompt.shown()[2].text, q("Operação realizada com sucesso."));
    EXPECT_EQ(prompt.shown()[2].icon, PromptIcon::Information);
    EXPECT_EQ(readPickList(f.data(), groups), QStringList{q("SUPLEMENTOS")});
    EXPECT_TRUE(prompt.scriptUsedUp());
}

TEST(addOrRemoveEntry, AnEntryDeletedByAnotherDeskWhileAskingIsToldNotReportedDeleted)
{
    TestFolder f;
    ScriptedPrompt prompt;
    f.exec(QStringLiteral("CC1.Mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES ('PIX')"));
    prompt.type(QStringLiteral("PIX"));
    prompt.answerYes();
    // The hook empties the table after "PIX" was found but before it is deleted. Had it run before
    // the lookup, "PIX" would have been missing and so added, without a question. The deletion
    // then finds no row, so the result is Unchanged and a warning stands in place of the success
    // message.
    prompt.whileAsking([&] { f.exec(QStringLiteral("CC1.Mdb"), QStringLiteral("DELETE FROM A1")); });
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::paymentForms(), QString()), ListEdit::Unchanged);
    ASSERT_EQ(prompt.shown().size(), 3);
    EXPECT_EQ(prompt.shown()[2].text, q("\"PIX\" já não estava na lista; nada foi excluído."));
    EXPECT_EQ(prompt.shown()[2].icon, PromptIcon::Warning);
}

TEST(addOrRemoveEntry, EmptyAnswerOrCancelChangesNothing)
{
    TestFolder f;
    const QStringList before = readPickList(f.data(), PickList::paymentForms());
    for (bool cancel : {false, true}) {
        ScriptedPrompt prompt;
        if (cancel) prompt.cancelInput(); else prompt.type(QString());
        // "PIX" is proposed in the box, yet an empty answer does not fall back on it: both rounds
        // end after the input box, with no question.
        EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::paymentForms(), QStringLiteral("PIX")),
                  ListEdit::Unchanged);
        EXPECT_EQ(prompt.shown().size(), 1);
    }
    EXPECT_EQ(readPickList(f.data(), PickList::paymentForms()), before);
}

TEST(addOrRemoveEntry, OtherListsStoreAsTypedAndDeleteEveryCaseVariant)
{
    TestFolder f;
    ScriptedPrompt prompt;
    prompt.type(QStringLiteral("vale refeição"));
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::paymentForms(), QString()), ListEdit::Added);
    EXPECT_TRUE(readPickList(f.data(), PickList::paymentForms()).contains(QStringLiteral("vale refeição")));

    // Appointment lists: table and column AGE, their own titles.
    prompt.type(q("Reunião"));
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::agendaGroups(), QString()), ListEdit::Added);
    EXPECT_EQ(readPickList(f.data(), PickList::agendaGroups()), QStringList{q("Reunião")});

    // Entries that differ in letter case only (stored before) all go.
    f.exec(QStringLiteral("AGE2.mdb"), QStringLiteral("INSERT INTO AGE (AGE) VALUES (?)"), {q("REUNIÃO")});
    // Forgets the boxes of the two additions, so that index 1 below is the confirmation of this
    // deletion.
    prompt.clear();
    prompt.type(q("reunião"));
    prompt.answerYes();
    // Neither stored row equals "reunião" letter for letter. "Reunião" and "REUNIÃO" both go
    // because the match ignores case, accented letters included.
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::agendaGroups(), QString()), ListEdit::Deleted);
    EXPECT_EQ(prompt.shown()[1].caption, QStringLiteral("Cadastro de Grupos"));
    EXPECT_TRUE(readPickList(f.data(), PickList::agendaGroups()).isEmpty());
}

TEST(addOrRemoveEntry, AnApostropheIsStoredAndDeletedLikeAnyText)
{
    TestFolder f;
    ScriptedPrompt prompt;
    // Pasted into an SQL statement, the first apostrophe would end the string and the rest would
    // be read as a condition.
    const QString text = q("D'ÁGUA' OR '1'='1");
    prompt.type(text);
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::exerciseTypes(), QString()), ListEdit::Added);
    const int count = int(readPickList(f.data(), PickList::exerciseTypes()).size());
    EXPECT_TRUE(readPickList(f.data(), PickList::exerciseTypes()).contains(text));
    prompt.type(text);
    prompt.answerYes();
    EXPECT_EQ(addOrRemoveEntry(f.data(), prompt, PickList::exerciseTypes(), QString()), ListEdit::Deleted);
    // The count was taken after the addition, so exactly one row may go. If the OR were read as
    // SQL, other exercise types would be deleted as well.
    EXPECT_EQ(readPickList(f.data(), PickList::exerciseTypes()).size(), count - 1);
}

TEST(addOrRemoveEntry, AMissingFileIsADataError)
{
    // The folder lacks the list's file, which has to surface as a DbError and not pass for an
    // empty list.
    TestFolder f(TestFolder::Empty{});
    ScriptedPrompt prompt;
    prompt.type(QStringLiteral("X"));
    EXPECT_THROW(addOrRemoveEntry(f.data(), prompt, PickList::productGroups(), QString()), DbError);
}

}  // namespace
