#pragma once
#include <QString>
#include <optional>

namespace kv {

// Every file name the program makes from stored or typed text (a member's
// code, a photo name kept in a record, the name of a chosen file) goes
// through here, so that none of it reaches outside the folder it is meant
// for: a code stored as "../../escapou" by an old desk or another program
// would otherwise write two folders up.
//
// The name as it is, or nothing when it is no plain name of one folder: it
// is empty, "." or "..", or holds a folder separator ("/" or "\"), a
// control character or a NUL. The refusal then says in Portuguese which
// text (what: "O código do aluno") cannot name a file, why, and what to do.
std::optional<QString> nameInFolder(const QString& name, const QString& what, QString* refusal = nullptr);

}  // namespace kv
