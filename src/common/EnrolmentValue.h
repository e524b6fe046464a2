#pragma once
#include "base/Money.h"

#include <QString>
#include <optional>

namespace kv {

// The monthly value as stored, read as an amount; nothing when the text is no
// amount. Never a zero in its place: the fees, the statement and the receipt
// terms would carry a value the member never had.
inline std::optional<Money> enrolmentValue(const QString& stored)
{
    return Money::parse(stored.trimmed());
}

// An enrolment as a person knows it: by the member's name and the modality.
// A missing one is said so, and a member without a name is told by the
// code, never by an empty gap.
inline QString enrolmentKnownAs(const QString& code, const QString& member, const QString& modality)
{
    QString who;
    if (!member.trimmed().isEmpty())
        who = QStringLiteral("de %1").arg(member.trimmed());
    else if (!code.trimmed().isEmpty())
        who = QStringLiteral("do aluno de código %1 (sem nome)").arg(code.trimmed());
    else
        who = QStringLiteral("de um aluno sem nome nem código");
    const QString where = modality.trimmed().isEmpty() ? QStringLiteral("numa matrícula sem modalidade")
                                                       : QStringLiteral("em %1").arg(modality.trimmed());
    return who + QLatin1Char(' ') + where;
}

// The words that tell an enrolment whose value is no amount.
inline QString enrolmentValueRefusal(const QString& code, const QString& member, const QString& modality, const QString& stored)
{
    const QString what = stored.trimmed().isEmpty() ? QStringLiteral("está em branco")
                                                    : QStringLiteral("(\"%1\") não é um valor válido").arg(stored);
    return QStringLiteral("O valor da mensalidade %1 %2.").arg(enrolmentKnownAs(code, member, modality), what);
}

// How a person corrects an enrolment's value, to follow a refusal: the
// member window shows such an enrolment with its value empty and marked.
inline QString enrolmentValueCorrection()
{
    return QStringLiteral("Corrija-a no cadastro do aluno (\"01-Cadastros\" › \"01-Alunos\"), aba \"03- Modalidades\": "
                          "dê um duplo clique na linha da matrícula, digite o valor em VALOR, clique em \"< Lança\" "
                          "e depois em \"Confirma\".");
}

}  // namespace kv
