#pragma once
#include "data/DataFolder.h"
#include "services/Printing.h"
#include "reports/ReportRunner.h"
#include "services/Services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::members {

// The staging file of the member labels and lists: one row per label or
// list line of the last such printout.
inline const QString kStagingFile = QStringLiteral("Rela.Mdb");

// ---------------------------------------------------------------- birthdays

// The day the birthdays window shows after "+" and "-", two digits: after
// "31" comes "01"; before "01" it stays "01".
QString nextBirthdayDay(const QString& day);
QString previousBirthdayDay(const QString& day);

// The names of the members whose birth date text begins with the day and
// month ("dd/mm"), whatever the year and status, in code order.
QStringList birthdaysOn(const DataFolder& folder, const QString& dayMonth);
// One line per member whose birth date text has the month ("mm") at its
// fourth and fifth characters, " dd/mm/yyyy  NAME", in code order.
QStringList birthdaysInMonth(const DataFolder& folder, const QString& month);

// ---------------------------------------------------------------- staging

enum class Staged {
    Labels,        // NOME, RUA, CIDADE (city, two blanks, state), CEP
    BirthdayList,  // NOME, dt (birth date), CIDADE (first phone), CEP
};

// Empties the staging table and writes one row per member in code order,
// whatever the status: every member, or those whose birth date text has the
// month at its fourth and fifth characters. All or nothing; answers the
// rows written.
int stageMembers(const DataFolder& folder, Staged what, const std::optional<QString>& month = std::nullopt);

// The run of the staged rows: labels ("R4.rpt") or the birthday list ("R41.rpt").
ReportRequest stagedRequest(Staged what);

// ---------------------------------------------------------------- printouts

// The printouts of the member register, by the numbers of their buttons.
enum class Printout {
    Card = 1,
    ByModality,
    ByTeacher,
    General,
    ByStatus,
    EnrolmentSheet,
    Address,
    Labels,
    BirthMonth,
    Emails,
    ByPlan,
    RegistrationSheet,
    ByClass,
};

struct PrintoutButton {
    Printout printout;
    QString name;     // the button's object name
    QString caption;  // "01- IMPRIME CARTEIRA" …
};
// The thirteen buttons, "01-" to "13-".
const QList<PrintoutButton>& printoutButtons();

// What the printouts read of the member window, as it stands at the click.
struct PrintoutBoxes {
    QString code;       // M1
    QString name;       // M2, not empty: a member is shown
    QString rg;         // M12
    QString status;     // M13
    QString validity;   // M30
    QString modality;   // P1
    QString classCode;  // P2
    QString teacher;    // P6
};

struct PrintoutPlan {
    QString refusal;           // the message when the box the printout needs is empty
    bool closeWindow = false;  // the printouts window closes after that message
    std::optional<ReportRequest> request;  // the list or sheet to preview
};

// Checks a printout against the boxes and gives its run; the enrolment lists
// put "ATIVO" into an empty status (boxes.status) once their check passed.
// The card, the birthday month, the labels and the e-mail file have no run
// here, only their check.
PrintoutPlan planPrintout(Printout printout, PrintoutBoxes& boxes);

inline const QString kLabelsAdvice = QStringLiteral(
    "A impressão de etiquetas é para impressora Laser ou Jato de Tinta. Recomenda-se Etiquetas Pimaco - Cód.6280 - "
    "30(Etiquetas p/ folha).");

// ---------------------------------------------------------------- member card

// The card of the member with the code: model 1 ("car.rpt", the modality in
// formula slot 1) or model 2 ("car1.rpt"), to the preview.
ReportRequest cardRequest(int model, const QString& code, const QString& modality);

}  // namespace kv::members
