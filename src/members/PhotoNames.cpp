/*
 * Picks the file name a member's photo is stored under: a proposed name goes to freePhotoName with
 * a test that says which names are taken.
 */
#include "members/PhotoNames.h"

#include "base/FileNames.h"
#include "members/MemberPhoto.h"
#include "members/MemberStore.h"

#include <QFileInfo>

namespace kv::members {

PhotoNames::PhotoNames(DataFolder folder) : folder_(std::move(folder)) {}

PhotoNames::Choice PhotoNames::forCamera(const QString& code, const QString& own, bool storedMember) const
{
    Choice choice;
    if (!code.isEmpty() && !nameInFolder(code, QStringLiteral("O código do aluno"), &choice.refusal)) return choice;
    choice.name = code + QStringLiteral(".jpg");
    if (storedMember) return choice;
    const MemberStore store(folder_);
    // The member's own name counts as free whatever its letter case, so a new member's picture
    // taken again stays "12.jpg" instead of moving on to "12_2.jpg".
    choice.name = freePhotoName(choice.name, [&](const QString& n) {
        return n.compare(own, Qt::CaseInsensitive) != 0
               && (store.photoNameTaken(n, QString()) || memberPhotoPath(folder_, n));
    });
    return choice;
}

QString PhotoNames::forFile(const QString& path, const QString& code) const
{
    const MemberStore store(folder_);
    return freePhotoName(QFileInfo(path).fileName().trimmed(),
                         [&](const QString& n) { return store.photoNameTaken(n, code); });
}

}  // namespace kv::members
