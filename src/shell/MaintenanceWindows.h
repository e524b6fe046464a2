#pragma once
#include "data/LoadedRow.h"
#include "services/Services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kv::shell {

// Makes "EMPE", "AUTO" and "REPARA" known to the window service.
void registerMaintenanceWindows(Services& services);

// EMPE, "Cadastro da Korvanel": the gym's own record. Name, phone and
// CNPJ/CPF are shown only; the address and the blocking days can be changed.
class GymRecordWindow : public QWidget {
    Q_OBJECT
public:
    explicit GymRecordWindow(Services& services, QWidget* parent = nullptr);

    void load();
    void save();

private:
    QLineEdit* box(const QString& name, const QRect& geometry);

    Services& services_;
    QLineEdit* nameBox_;
    QLineEdit* phoneBox_;
    QLineEdit* address1Box_;
    QLineEdit* address2Box_;
    QLineEdit* taxNumberBox_;
    QLineEdit* blockingTolerance_;
    // The record's row as the window read it.
    LoadedRow loaded_;
};

// AUTO, "Backup": the copy of the program folder into the folder of the day.
class BackupWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupWindow(Services& services, QWidget* parent = nullptr);

    void runBackup();

private:
    Services& services_;
    QLabel* label4_;
    QLabel* filesCopied_;
};

// REPARA, "Manutenção": repair and compaction of the database files, all of
// them or the one double-clicked in the list.
class MaintenanceWindow : public QWidget {
    Q_OBJECT
public:
    explicit MaintenanceWindow(Services& services, QWidget* parent = nullptr);

    void repairAll();
    void repairChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repaired(const QString& file);

    Services& services_;
    QListWidget* databaseFiles_;
    QListWidget* repairedFiles_;
    QLineEdit* nextRepairBox_;
};

}  // namespace kv::shell
