#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv::agenda {

// The e-mail templates, table `EMAIL` of "EMAIL.Mdb": a message (A2) filed
// under its subject (A1). A subject is found as the data files compare text:
// letter case aside, accents counting. Every call opens the file and closes
// it before it returns; a failure throws DbError.
class EmailTemplates {
public:
    explicit EmailTemplates(DataFolder folder) : folder_(std::move(folder)) {}

    // Every subject in subject order (a template without one as "").
    QStringList subjects() const;
    // The message filed under the subject ("" for none); nothing when no
    // template has that subject.
    std::optional<QString> message(const QString& subject) const;
    // Adds a template when none has the subject; answers whether it did.
    [[nodiscard]] bool add(const QString& subject, const QString& message) const;
    // The message as message() finds it, with what a change rechecks.
    std::optional<Loaded<QString>> load(const QString& subject) const;
    // Rewrites the subject (as now typed) and the message of the template
    // found by the subject: DeletedElsewhere when none has it. With the
    // template as the window read it (loaded), nothing is written over one
    // changed meanwhile (ChangedElsewhere).
    [[nodiscard]] SaveOutcome change(const QString& subject, const QString& message, const LoadedRow& loaded = {}) const;
    // Deletes the template as load() read it, only while it is stored so:
    // changed meanwhile, or deleted and another filed under its subject, it
    // stays and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;

private:
    DataFolder folder_;
};

}  // namespace kv::agenda
