/*
 * Plays the person at the prompts of a test: each call is recorded in shown_ first, then answered
 * from the front of a queue filled beforehand. Answers to questions and typed texts wait in
 * separate queues, so the order between a question and an input box is not checked. An empty queue
 * fails the running test but still returns a refusal, so that the code under test can go on.
 */
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <utility>

namespace kv::test {

PromptAnswer ScriptedPrompt::ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon)
{
    const bool question = buttons != PromptButtons::Ok;
    shown_.append({question ? Shown::Kind::Question : Shown::Kind::Message, text, caption, buttons, icon, {}});
    if (!question) return PromptAnswer::Ok;
    // The hook is moved out before it runs, so a question asked from inside it does not start it
    // again.
    if (meanwhile_) std::exchange(meanwhile_, {})();
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::No;
    }
    const PromptAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::input(const QString& text, const QString& caption, const QString& proposed)
{
    shown_.append({Shown::Kind::Input, text, caption, PromptButtons::OkCancel, PromptIcon::None, proposed});
    if (inputs_.empty()) {
        ADD_FAILURE() << "unscripted input box: " << text.toStdString();
        return std::nullopt;
    }
    // A queued nullopt stands for Cancel; an empty text typed in is still a value and comes back
    // as an empty QString.
    const bool cancelled = !inputs_.front().has_value();
    const QString typed = inputs_.front().value_or(QString());
    inputs_.pop_front();
    if (cancelled) return std::nullopt;
    return typed;
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Shown& s : shown_) out << s.text;
    return out;
}

}  // namespace kv::test
