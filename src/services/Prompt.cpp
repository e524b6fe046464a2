#include "services/Prompt.h"

namespace kv {

QString Prompt::defaultCaption()
{
    return QStringLiteral("Korvanel");
}

bool savedOrTold(Prompt& prompt, SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Saved: return true;
    case SaveOutcome::ChangedElsewhere:
        prompt.message(QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado "
                                      "de novo: refaça a alteração e grave."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    case SaveOutcome::DeletedElsewhere:
        prompt.message(QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado."),
                       Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    }
    return false;
}

}  // namespace kv
