#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace kv {

class FieldCaptions;
class Prompt;

// Runs a piece of work on the data files; a failure of the data layer is
// shown to the user (with the ordinary pointer back) and answered false,
// never thrown out of a window's handler.
bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work);
// The same for a write of typed values: a value the data layer refuses is
// told by the caption of the box it came from.
bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work, const FieldCaptions& captions);
// The same with a line of its own above the failure, saying what was not
// done ("As senhas não foram gravadas.").
bool runShowingDataErrors(Prompt& prompt, const QString& opening, const std::function<void()>& work,
                          const FieldCaptions& captions);
bool runShowingDataErrors(Prompt& prompt, const QString& opening, const std::function<void()>& work);

// The same for the loading of a window: on a failure the window is marked so
// that the window service does not open it (a window whose data cannot be
// read never opens half-filled). After a failure, later loading work of the
// same window is skipped, so the user reads one message. Answers false then.
bool loadShowingDataErrors(QWidget* window, Prompt& prompt, const std::function<void()>& work);

}  // namespace kv
