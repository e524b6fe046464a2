/*
 * Tests how rebuildAccessList fills the turnstile's list from the members' file. The tests write
 * rows to a TestFolder, run the rebuild on its data and read the list back through accessList, as
 * lines of a name, a blank and a number of 20 digits. They cover who gets in and in what order,
 * who is left out and answered, and what stays after a failed read.
 */
#include "access/AccessList.h"

#include "data/Database.h"
#include "support/TestFolder.h"
#include "support/TurnstileRows.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::access;
using kv::test::TestFolder;
using kv::test::accessList;
using kv::test::addMember;

namespace {

TEST(AccessList, AdmitsEveryStatusButExactlyBlockedAndNoneInNameOrder)
{
    TestFolder f;
    addMember(f, QStringLiteral("0009"), QStringLiteral("ZÉLIA"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0002"), QStringLiteral("BRUNO"), QStringLiteral("BLOQUEADO"));
    // Small letters do not make the blocked word, so carla gets in.
    addMember(f, QStringLiteral("0003"), QStringLiteral("carla"), QStringLiteral("bloqueado"));
    addMember(f, QStringLiteral("0004"), QStringLiteral("Álvaro"), QStringLiteral("DESISTENTE"));
    // A null status keeps EDU out, while the empty one of FABIO lets him in.
    addMember(f, QStringLiteral("0005"), QStringLiteral("EDU"), QVariant());
    addMember(f, QStringLiteral("0006"), QStringLiteral("FABIO"), QString());
    addMember(f, QStringLiteral("0007"), QStringLiteral("GIL"), QStringLiteral("EX-ALUNO"));
    // A row of an earlier list, which the rebuild must clear away.
    f.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));

    rebuildAccessList(f.data());

    // Accents and letter case do not count in the order; by plain character codes ZÉLIA would come
    // first and Álvaro last.
    EXPECT_EQ(accessList(f), (QStringList{QStringLiteral("Álvaro 00000000000000000004"),
                                          QStringLiteral("carla 00000000000000000003"),
                                          QStringLiteral("FABIO 00000000000000000006"),
                                          QStringLiteral("GIL 00000000000000000007"),
                                          QStringLiteral("ZÉLIA 00000000000000000009")}));
    EXPECT_EQ(f.value(QStringLiteral("catraca.MDB"),
                      QStringLiteral("SELECT COUNT(*) FROM listaacesso WHERE codhorario = '1' AND codempresa = '0'")),
              QStringLiteral("5"));
}

TEST(AccessList, ANameThatWouldForgeARowKeepsItsMemberOutAndIsAnswered)
{
    TestFolder f;
    addMember(f, QStringLiteral("0001"), QStringLiteral("ANA"), QStringLiteral("ATIVO"));
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0009', ?, 'ATIVO')"),
           {QStringLiteral("MALU\n00000000000000000777")});
    const QList<LeftOut> leftOut = rebuildAccessList(f.data());
    EXPECT_EQ(accessList(f), QStringList{QStringLiteral("ANA 00000000000000000001")});
    ASSERT_EQ(leftOut.size(), 1);
    // The line break of the name is answered as a blank.
    EXPECT_EQ(leftOut[0].who, QStringLiteral("o aluno 0009 - MALU 00000000000000000777"));
    EXPECT_EQ(leftOut[0].reason, QStringLiteral("o nome tem uma quebra de linha"));
}

TEST(AccessList, UnreadableMembersLeaveTheOldList)
{
    TestFolder f;
    f.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));
    f.writeText(QStringLiteral("ALU.Mdb"), QByteArray("not a database").repeated(200));
    EXPECT_THROW(rebuildAccessList(f.data()), DbError);
    // The old row has no number, so its line ends in the blank.
    EXPECT_EQ(accessList(f), QStringList{QStringLiteral("ANTIGO ")});
}

}  // namespace
