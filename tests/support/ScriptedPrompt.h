#pragma once
#include "services/Prompt.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace kv::test {

// Answers questions and input boxes from a script and records everything shown.
// A question without a scripted answer fails the test (and answers No/Cancel).
class ScriptedPrompt final : public Prompt {
public:
    struct Shown {
        enum class Kind { Message, Question, Input } kind;
        QString text;
        QString caption;
        PromptButtons buttons = PromptButtons::Ok;
        PromptIcon icon = PromptIcon::None;
        QString proposed;
    };

    void answer(PromptAnswer a) { answers_.push_back(a); }
    void answerYes() { answer(PromptAnswer::Yes); }
    void answerNo() { answer(PromptAnswer::No); }
    void type(const QString& text) { inputs_.push_back(text); }
    void cancelInput() { inputs_.push_back(std::nullopt); }
    // Runs once, when the next question is asked and before it is answered:
    // what another desk does while the person reads the question.
    void whileAsking(std::function<void()> meanwhile) { meanwhile_ = std::move(meanwhile); }

    PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override;
    std::optional<QString> input(const QString& text, const QString& caption, const QString& proposed) override;

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); }
    bool scriptUsedUp() const { return answers_.empty() && inputs_.empty() && !meanwhile_; }

private:
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::function<void()> meanwhile_;
    QList<Shown> shown_;
};

}  // namespace kv::test
