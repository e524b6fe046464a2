#include "common/MemberStatus.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(MemberStatus, EveryStoredWordReadsAsItsStatusAndIsWrittenBack)
{
    struct Case {
        const char* word;
        MemberStatus status;
    };
    const Case cases[] = {
        {"ATIVO", MemberStatus::Active},   {"DESISTENTE", MemberStatus::Quit}, {"BLOQUEADO", MemberStatus::Blocked},
        {"EX-ALUNO", MemberStatus::Former}, {"OUTROS", MemberStatus::Other},
    };
    QStringList inBoxOrder;
    for (const Case& c : cases) {
        const QString word = QString::fromLatin1(c.word);
        EXPECT_EQ(memberStatusOf(word), c.status) << c.word;
        EXPECT_EQ(memberStatusWord(c.status), word) << c.word;
        inBoxOrder << word;
    }
    EXPECT_EQ(memberStatusWordList(), inBoxOrder);
}

// Only the stored word itself counts: another letter case or a blank beside
// it is a word of its own, kept as it was and never admitted or billed.
TEST(MemberStatus, AnyOtherWordIsUnlistedAndKeptAsItWas)
{
    for (const char* word : {"", "ativo", "Ativo", " ATIVO", "ATIVO ", "BLOQUEADO.", "TRANCADO"}) {
        const QString stored = QString::fromLatin1(word);
        EXPECT_EQ(memberStatusOf(stored), MemberStatus::Unlisted) << '"' << word << '"';
        MemberStatus status = MemberStatus::Active;
        QString kept;
        memberStatusWords().read(stored, status, kept);
        EXPECT_EQ(status, MemberStatus::Unlisted) << '"' << word << '"';
        EXPECT_EQ(memberStatusWords().wordOf(status, kept), stored) << '"' << word << '"';
    }
    EXPECT_EQ(memberStatusWord(MemberStatus::Unlisted), QString());
}

}  // namespace
