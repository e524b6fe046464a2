#pragma once
#include "data/LoadedRow.h"
#include "data/SavedRecord.h"

#include <QString>
#include <optional>

namespace kv {

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, question and input box of the program goes through here.
class Prompt {
public:
    virtual ~Prompt() = default;

    // The caption of a message box that names none: the program's name.
    static QString defaultCaption();

    virtual PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) = 0;
    // An input box: the typed text, or nothing on Cancel.
    virtual std::optional<QString> input(const QString& text, const QString& caption, const QString& proposed) = 0;

    void message(const QString& text, const QString& caption = defaultCaption(), PromptIcon icon = PromptIcon::None)
    {
        ask(text, caption, PromptButtons::Ok, icon);
    }
    bool yesNo(const QString& text, const QString& caption = defaultCaption(), PromptIcon icon = PromptIcon::Question)
    {
        return ask(text, caption, PromptButtons::YesNo, icon) == PromptAnswer::Yes;
    }
};

// The window side of a save's outcome: nothing for a saved record; for one
// left unwritten, the person is told why (changed in another window: it is
// loaded again, and the change is to be made again; deleted: nothing was
// written). Answers whether the record was written.
bool savedOrTold(Prompt& prompt, SaveOutcome outcome);
// Why a save was not written (nothing for one that was), as savedOrTold tells it.
QString notWrittenWords(SaveOutcome outcome);
// The same for a delete of what the window loaded: nothing for a record
// deleted; changed in another window (or its code given to another record)
// meanwhile, the person is told nothing was deleted and the window loads
// what is stored; already deleted, she is told so. Answers whether the
// delete removed the record.
bool removedOrTold(Prompt& prompt, SaveOutcome outcome);

// The same for opening a row a list showed: nothing for a row stored as it
// was shown; changed (or its code given to another record) or deleted in
// another window since the list was read, the person is told that nothing
// was opened and that the list was read again, which the caller does.
// Answers whether the row may be opened.
bool listedOrTold(Prompt& prompt, SaveOutcome outcome);

// A delete asked while the code box holds a code typed over the record on
// screen, and not looked up yet: neither record is the one shown, so nothing
// is deleted and the person is told how to go on. Answers whether it told.
bool toldCodeNotLookedUp(Prompt& prompt, const QString& typedCode, const QString& loadedCode,
                         const QString& codeName = QStringLiteral("número"));

// Whether text is empty, the message told when it is (a field not filled).
bool toldWhenEmpty(Prompt& prompt, const QString& text, const QString& message);

// The words after a save: the success words and, when the code the window
// showed had been taken meanwhile, the code the record got. `stored` says
// what was stored ("o aluno foi gravado"), `codeName` what its code is called.
QString savedWords(const QString& success, const SavedRecord& saved, const QString& stored,
                   const QString& codeName = QStringLiteral("código"));

// The code of the record a look-up by name is to show: the one found; when
// several records have the name and the window shows none of them, the one
// the person chooses by its code (the first is proposed), so that no
// namesake is shown in silence. Nothing when none has the name, when the
// record on screen is one of them (it stays, with what was typed into it),
// or when the person cancels or gives a code that is none of theirs (told).
// `several` names them: "cadastros com o nome \"JOSE SILVA\"".
std::optional<QString> namesakeToShow(Prompt& prompt, const Namesakes& found, const QString& shownCode,
                                      const QString& several, const QString& codeName = QStringLiteral("número"));
// "cadastros com o nome \"X\"", as namesakeToShow names them.
QString withTheName(const QString& name, const QString& records = QStringLiteral("cadastros"));

}  // namespace kv
