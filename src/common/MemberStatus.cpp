/*
 * Translates between MemberStatus and the Portuguese words stored for it, through one table built
 * on the first call and shared by the functions here.
 */
#include "common/MemberStatus.h"

namespace kv {

const EnumWords<MemberStatus>& memberStatusWords()
{
    static const EnumWords<MemberStatus> words{{{MemberStatus::Active, QStringLiteral("ATIVO")},
                                                  {MemberStatus::Quit, QStringLiteral("DESISTENTE")},
                                                  {MemberStatus::Blocked, QStringLiteral("BLOQUEADO")},
                                                  {MemberStatus::Former, QStringLiteral("EX-ALUNO")},
                                                  {MemberStatus::Other, QStringLiteral("OUTROS")}},
                                                 MemberStatus::Unlisted};
    return words;
}

QString memberStatusWord(MemberStatus status)
{
    return memberStatusWords().wordOf(status, QString());
}

MemberStatus memberStatusOf(const QString& word)
{
    MemberStatus status = MemberStatus::Unlisted;
    QString unlisted;
    // The text that matched no word is dropped here, so a caller that has to write it back must
    // keep the word itself.
    memberStatusWords().read(word, status, unlisted);
    return status;
}

QStringList memberStatusWordList()
{
    return memberStatusWords().words();
}

}  // namespace kv
