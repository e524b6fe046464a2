#pragma once

class QCoreApplication;

namespace kv {

// Day-first dates and Brazilian Portuguese for this program only (the
// machine's own settings stay as they are), with Qt's own texts
// ("Sim", "Não", "Cancelar") in Portuguese.
void usePortuguese(QCoreApplication& app);

}  // namespace kv
