/*
 * Holds the checks the member window makes before a save: which day an empty plan end box takes,
 * and whether anything shown must be mended first, answered as a message and the kind of mending.
 */
#include "members/MemberSaveChecks.h"

#include "common/EnrolmentValue.h"

namespace kv::members {

MemberSaveChecks::MemberSaveChecks(DataFolder folder, const Clock& clock) : folder_(std::move(folder)), clock_(clock) {}

std::optional<QDate> MemberSaveChecks::emptyPlanEnd(const MemberRows& loaded) const
{
    // A member that was not loaded skips the file read and takes today.
    if (loaded.isLoaded() && MemberStore(folder_).storesUnreadDay(loaded, &Member::planEnd)) return std::nullopt;
    return clock_.today();
}

std::optional<SaveStop> MemberSaveChecks::stop(const Member& shown, const QList<Enrolment>& enrolments,
                                               bool enrolmentsUnread) const
{
    if (shown.name.isEmpty()) return SaveStop{SaveStop::Mend::Name, QStringLiteral("O campo [Nome], não pode ficar em branco.")};
    // The first unread enrolment in list order stops the save, so several are mended one save at a
    // time.
    for (const Enrolment& e : enrolments) {
        if (!e.unreadValue) continue;
        return SaveStop{SaveStop::Mend::EnrolmentValue,
                        enrolmentValueRefusal(shown.code, shown.name, e.modality, *e.unreadValue)
                            + QStringLiteral(" Nada foi gravado.\nNa aba \"03- Modalidades\", dê um duplo clique na linha "
                                             "marcada dessa matrícula, digite o valor em VALOR, clique em \"< Lança\" e "
                                             "depois em \"Confirma\".")};
    }
    // Saving would replace the stored enrolments with the window's list, which a failed read left
    // without them.
    if (enrolmentsUnread)
        return SaveStop{SaveStop::Mend::Reopen,
                        QStringLiteral("As matrículas deste aluno não puderam ser lidas: nada foi gravado, para não "
                                       "apagá-las. Corrija a matrícula e abra o aluno de novo.")};
    return std::nullopt;
}

}  // namespace kv::members
