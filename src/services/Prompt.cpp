/*
 * Words the outcome of looking up, saving, deleting or opening a record, and tells it through the
 * Prompt the caller passes in. The functions that take a SaveOutcome and a Prompt stay silent and
 * answer true for Saved, and otherwise show a warning and answer false, so a caller can go on or
 * stop on the answer alone. Nothing here touches the stored data or the window: loading again or
 * moving to another record is left to the caller.
 */
#include "services/Prompt.h"

namespace kv {

QString Prompt::defaultCaption()
{
    return QStringLiteral("Korvanel");
}

QString savedWords(const QString& success, const SavedRecord& saved, const QString& stored, const QString& codeName)
{
    if (saved.shownCodeTaken.isEmpty()) return success;
    // With success "Gravado.", codeName "código", code 12 taken and 13 given, this reads "Gravado.
    // O código 12 já estava em uso: o aluno foi gravado com o código 13." The four texts are
    // filled in one pass, so a "%1" inside one of them stays as it is.
    return success + QStringLiteral(" O %1 %2 já estava em uso: %3 com o %1 %4.")
                         .arg(codeName, saved.shownCodeTaken, stored, saved.code);
}

bool toldCodeNotLookedUp(Prompt& prompt, const QString& typedCode, const QString& loadedCode, const QString& codeName)
{
    // With no record loaded there is nothing to mix up. The codes are compared as text, so "5"
    // typed over "0005" counts as a different code.
    if (loadedCode.isEmpty() || typedCode == loadedCode) return false;
    prompt.message(QStringLiteral("O %1 %2 foi digitado sobre o do registro mostrado (%3) e ainda não foi buscado. "
                                  "Nada foi apagado: saia da caixa do %1 para ver o registro %2 e então exclua-o.")
                       .arg(codeName, typedCode.isEmpty() ? QStringLiteral("(vazio)") : typedCode, loadedCode),
                   Prompt::defaultCaption(), PromptIcon::Warning);
    return true;
}

bool toldWhenEmpty(Prompt& prompt, const QString& text, const QString& message)
{
    // Blanks count as filled: a caller that wants " " refused must trim it first.
    if (!text.isEmpty()) return false;
    prompt.message(message);
    return true;
}

QString notWrittenWords(SaveOutcome outcome)
{
    // There is no default case, so a compiler can warn when an outcome is added; the return after
    // the switch serves a value outside the enum.
    switch (outcome) {
    case SaveOutcome::Saved: return {};
    case SaveOutcome::ChangedElsewhere:
        return QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: "
                              "refaça a alteração e grave.");
    case SaveOutcome::DeletedElsewhere:
        return QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado.");
    }
    return {};
}

bool savedOrTold(Prompt& prompt, SaveOutcome outcome)
{
    if (outcome == SaveOutcome::Saved) return true;
    prompt.message(notWrittenWords(outcome), Prompt::defaultCaption(), PromptIcon::Warning);
    return false;
}

bool removedOrTold(Prompt& prompt, SaveOutcome outcome)
{
    // A value that matches no case ends in false, so the caller does not take the record for
    // deleted.
    switch (outcome) {
    case SaveOutcome::Saved: return true;
    case SaveOutcome::ChangedElsewhere:
        prompt.message(QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Nada foi apagado: "
                                      "confira o registro mostrado agora e, se for o caso, apague-o de novo."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    case SaveOutcome::DeletedElsewhere:
        prompt.message(QStringLiteral("Este registro não está gravado: foi apagado em outra tela, ou ainda não tinha "
                                      "sido gravado. Nada foi apagado."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    }
    return false;
}

QString withTheName(const QString& name, const QString& records)
{
    return QStringLiteral("%1 com o nome \"%2\"").arg(records, name);
}

std::optional<QString> namesakeToShow(Prompt& prompt, const Namesakes& found, const QString& shownCode,
                                      const QString& several, const QString& codeName)
{
    // This comes before the count, so the record on screen stays even when it is the only one with
    // the name.
    if (!found.found() || found.keeps(shownCode)) return std::nullopt;
    if (found.codes.size() == 1) return found.chosen;
    QStringList listed = found.codes;
    const QString last = listed.takeLast();
    // Codes 0003, 0005 and 0009 with codeName "número" are listed as "números 0003, 0005 e 0009";
    // the last code was taken off the list to stand after the "e". The count is filled in first
    // and the texts together after it, so a "%4" in a name is not taken for a place to fill.
    const std::optional<QString> typed =
        prompt.input(QStringLiteral("Há %1 %2 (%3s %4 e %5).\nDigite o %3 do que deseja ver:")
                         .arg(found.codes.size())
                         .arg(several, codeName, listed.join(QStringLiteral(", ")), last),
                     Prompt::defaultCaption(), found.chosen);
    if (!typed) return std::nullopt;
    // "5" names the record of code "0005".
    const QString given = typed->trimmed();
    // toLongLong gives 0 for text that is no number, so both flags are needed: without them "abc"
    // would match the code "0000".
    bool number = false;
    const qlonglong asNumber = given.toLongLong(&number);
    for (const QString& code : found.codes) {
        bool codeNumber = false;
        // The code is returned as listed, "0005" and not the "5" typed, so the caller can look it
        // up as it is stored.
        if (code == given || (number && code.toLongLong(&codeNumber) == asNumber && codeNumber)) return code;
    }
    prompt.message(QStringLiteral("O %1 \"%2\" não é de nenhum dos %3. Nada foi mudado na tela.").arg(codeName, given, several),
                   Prompt::defaultCaption(), PromptIcon::Warning);
    return std::nullopt;
}

bool listedOrTold(Prompt& prompt, SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Saved: return true;
    case SaveOutcome::ChangedElsewhere:
        prompt.message(QStringLiteral("Este registro foi alterado em outra tela depois que a lista foi mostrada. Nada foi "
                                      "aberto: a lista foi lida de novo; confira o registro e abra-o de novo."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    case SaveOutcome::DeletedElsewhere:
        prompt.message(QStringLiteral("Este registro foi apagado em outra tela depois que a lista foi mostrada. Nada foi "
                                      "aberto: a lista foi lida de novo."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    }
    return false;
}

}  // namespace kv
