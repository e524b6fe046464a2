/*
 * Checks a combo box filled from a stored list, and the dialogue that adds an entry to that list
 * or deletes one. A scripted prompt plays the user: answers are queued before addOrRemoveEntry is
 * called, and what it showed is read back afterwards. The answer itself decides what happens: a
 * new one is stored, a known one is deleted once confirmed, and either way the box is filled again
 * and left without a choice.
 */
#include "widgets/PickListBox.h"
#include "support/TestServices.h"

#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kv;
using Kind = kv::test::ScriptedPrompt::Shown::Kind;

namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// The three names are inserted out of order, so a sorted box is the work of the fill and not of
// the insertion.
struct GroupsBox {
    kv::test::TestServices t;
    QComboBox box;
    GroupsBox()
    {
        box.setEditable(true);
        for (const char* g : {"SUPLEMENTOS", "ACESSÓRIOS", "BEBIDAS"})
            t.folder.exec(QStringLiteral("grupo.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES (?)"), {q(g)});
        fillFromList(&box, t.services.data, PickList::productGroups());
    }
};

TEST(PickListBox, FillsInTextOrderWithAnEmptyTextAndNoChoice)
{
    GroupsBox g;
    QSignalSpy changed(&g.box, &QComboBox::currentIndexChanged);
    // The box was filled once by GroupsBox, so this second fill must replace the items rather than
    // double them, and must not signal a change of index.
    fillFromList(&g.box, g.t.services.data, PickList::productGroups());
    EXPECT_EQ(items(g.box), (QStringList{q("ACESSÓRIOS"), q("BEBIDAS"), q("SUPLEMENTOS")}));
    EXPECT_EQ(g.box.currentText(), QString());
    EXPECT_EQ(g.box.currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
}

TEST(PickListBox, AnAnswerNotInTheListIsAddedUpperCasedAndTheListRefilled)
{
    GroupsBox g;
    g.box.setEditText(QStringLiteral("BEB"));
    g.t.prompt.type(q("ação"));
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    ASSERT_EQ(g.t.prompt.shown().size(), 1);
    // The box's text is only proposed; what gets stored is the answer.
    EXPECT_EQ(g.t.prompt.shown()[0].proposed, QStringLiteral("BEB"));
    // AÇÃO comes before ACESSÓRIOS because Ç sorts as a C and A precedes E; by bare character
    // codes it would come after.
    EXPECT_EQ(items(g.box), (QStringList{q("AÇÃO"), q("ACESSÓRIOS"), q("BEBIDAS"), q("SUPLEMENTOS")}));
    EXPECT_EQ(g.box.currentText(), QString());
}

TEST(PickListBox, AnAnswerInTheListIsDeletedOnlyAfterYes)
{
    GroupsBox g;
    g.t.prompt.type(q("ação"));
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    // Forgets the prompts of the adding call, so that the indexes below count from the deleting
    // one.
    g.t.prompt.clear();

    g.box.setEditText(q("ação"));
    // The entry was stored as AÇÃO, so it is found whatever the case of the answer, while the
    // question quotes the answer as typed.
    g.t.prompt.type(q("ação"));
    g.t.prompt.answerNo();
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    EXPECT_EQ(g.t.prompt.texts(), (QStringList{PickList::productGroups().prompt, q("Confirma exclusão: ação?")}));
    EXPECT_EQ(g.t.prompt.shown()[0].proposed, q("ação"));
    EXPECT_EQ(g.box.count(), 4);
    EXPECT_EQ(g.box.currentText(), q("ação")) << "No leaves the box as it was";

    g.t.prompt.clear();
    g.t.prompt.type(q("ação"));
    g.t.prompt.answerYes();
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    // Three prompts in order: the input, the question and the message of success.
    ASSERT_EQ(g.t.prompt.shown().size(), 3);
    EXPECT_EQ(g.t.prompt.shown()[2].kind, Kind::Message);
    EXPECT_EQ(g.t.prompt.shown()[2].text, q("Operação realizada com sucesso."));
    EXPECT_EQ(items(g.box), (QStringList{q("ACESSÓRIOS"), q("BEBIDAS"), q("SUPLEMENTOS")}));
    EXPECT_EQ(g.box.currentText(), QString());
}

TEST(PickListBox, AnEmptyAnswerOrCancelChangesNothing)
{
    GroupsBox g;
    g.box.setEditText(QStringLiteral("BEBIDAS"));
    g.t.prompt.type(QString());
    // Queued as the second answer: the first call gets the empty text, the second the cancelled
    // input.
    g.t.prompt.cancelInput();
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    addOrRemoveEntry(&g.box, g.t.services, PickList::productGroups());
    EXPECT_EQ(g.t.prompt.shown().size(), 2);
    EXPECT_EQ(g.box.count(), 3);
    EXPECT_EQ(g.box.currentText(), QStringLiteral("BEBIDAS"));
}

TEST(PickListBox, TheCostCentresOfThePayablesProposeNothing)
{
    kv::test::TestServices t;
    QComboBox box;
    box.setEditable(true);
    fillFromList(&box, t.services.data, PickList::costCentres());
    box.setCurrentIndex(0);
    t.prompt.cancelInput();
    // The false is what keeps the box's text out of the input; the calls without this argument
    // propose it.
    addOrRemoveEntry(&box, t.services, PickList::costCentres(), false);
    EXPECT_EQ(t.prompt.shown()[0].proposed, QString());
}

TEST(PickListBox, AMissingFileIsShownAsAMessage)
{
    kv::test::TestServices t;
    // The file goes after the services are set up, so the failure arises inside the call and must
    // end there as a message, after the input was answered.
    QFile::remove(*t.services.data.find(QStringLiteral("grupo.mdb")));
    QComboBox box;
    t.prompt.type(QStringLiteral("X"));
    addOrRemoveEntry(&box, t.services, PickList::productGroups());
    ASSERT_EQ(t.prompt.shown().size(), 2);
    EXPECT_EQ(t.prompt.shown()[1].kind, Kind::Message);
    EXPECT_FALSE(t.prompt.shown()[1].text.isEmpty());
}

}  // namespace
