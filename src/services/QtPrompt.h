#pragma once
#include "services/Prompt.h"

class QWidget;

namespace kv {

// Message boxes and input boxes on the screen.
class QtPrompt final : public Prompt {
public:
    PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override;
    std::optional<QString> input(const QString& text, const QString& caption, const QString& proposed) override;
};

}  // namespace kv
