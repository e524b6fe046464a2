#pragma once
#include <QString>

#include <functional>

namespace kv {

class FieldCaptions;
class Prompt;

// The data-failure guard for a rule that tells through the prompt itself
// (the windows' guard is QtDataErrors.h, telling the same way): the work
// runs; a failure of the data layer is told under the caption, running on
// from the opening on its line ("O recibo não foi gravado: ..."), and
// answered false.
struct RunOnOpening {
    QString opening;
    QString caption;
};
bool runShowingDataErrors(Prompt& prompt, const RunOnOpening& words, const std::function<void()>& work);

namespace detail {
// The guards' one telling: the work runs; a failure is worded by words from
// the failure's own text and told (icon Critical) under the caption, after
// beforeTelling (the windows put the ordinary pointer back).
bool runTellingDataErrors(Prompt& prompt, const std::function<void()>& work, const FieldCaptions& captions,
                          const QString& caption, const std::function<QString(const QString& why)>& words,
                          const std::function<void()>& beforeTelling = {});
}  // namespace detail

}  // namespace kv
