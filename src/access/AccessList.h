#pragma once
#include "base/Progress.h"
#include "access/TurnstileFeeds.h"
#include "data/DataFolder.h"

#include <QString>

namespace kv {
class UnitOfWork;
}

namespace kv::access {

// The generic turnstile list: table listaacesso of "catraca.MDB", read by the
// turnstile's own software. This program only empties and refills it.
inline QString accessListFile()
{
    return QStringLiteral("catraca.MDB");
}

// Rebuilds the list from the members, in name order: every member whose status
// is neither exactly "BLOQUEADO" nor without value, with matricula the code
// read as a number and widened to 20 digits, codhorario "1" and codempresa
// "0". The members are read before the list is emptied. Inside the caller's unit of work, which
// must hold "ALU.Mdb" and "catraca.MDB"; a failure throws DbError. The rows
// written are told to progress. A member whose name holds a line break or a
// control character is kept out, and answered. (Once AtualizaListaAcesso.)
QList<LeftOut> rebuildAccessList(const UnitOfWork& work, const Progress& progress = {});
// The same in a unit of work of its own: all or nothing.
QList<LeftOut> rebuildAccessList(const DataFolder& folder);

}  // namespace kv::access
