#include "access/TurnstileFeeds.h"

#include "base/FileMoves.h"
#include "base/OneLine.h"
#include "base/TextFiles.h"
#include "data/Database.h"
#include "data/DbaseExport.h"
#include "registers/RegisterRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "data/RecordTable.h"

#include <algorithm>
#include <optional>

namespace kv::access {

namespace {

const QString kFolderName = QStringLiteral("Catraca");

// A member as the Access Controls turnstile lists it: free all day on the
// first way in, or blocked; its fields are filled from the feed's layout.
struct AccessControlsRow {
    QString code;
    QString name;
    QString way;
    QString from;
    QString to;
    QString message;
    QString blocked;  // "S" or "N"
};

// columns: the list of the Access Controls turnstile, in the order of its dBase copy
const FieldColumn<AccessControlsRow> kAccessControlsColumns[] = {
    {"LICODIGO", &AccessControlsRow::code}, {"LINOME", &AccessControlsRow::name},
    {"LIVIA", &AccessControlsRow::way},     {"LIHORINI", &AccessControlsRow::from},
    {"LIHORFIN", &AccessControlsRow::to},   {"LIMENSAG", &AccessControlsRow::message},
    {"LIBLOQUEIO", &AccessControlsRow::blocked},
};
const RecordTable<AccessControlsRow> kAccessControls("lista.MDB", "lista", kAccessControlsColumns, {});

using Field = FeedField<FeedMember>;
// A text is checked as the dBase copy cuts it; the table keeps it whole.
const Field kAccessControlsFields[] = {
    {.fill = FeedFill::Code, .name = "o código", .from = &FeedMember::code, .width = 14, .column = "LICODIGO"},
    {.fill = FeedFill::Typed, .name = "o nome", .from = &FeedMember::name, .width = kDbaseTextWidth, .column = "LINOME"},
    {.fill = FeedFill::Fixed, .name = "a via", .text = "1", .column = "LIVIA"},
    {.fill = FeedFill::Fixed, .name = "o início", .text = "00:00", .column = "LIHORINI"},
    {.fill = FeedFill::Fixed, .name = "o fim", .text = "24:00", .column = "LIHORFIN"},
    {.fill = FeedFill::Typed, .name = "a mensagem", .from = &FeedMember::message, .width = kDbaseTextWidth, .column = "LIMENSAG"},
    {.fill = FeedFill::Status, .name = "o bloqueio", .text = "N", .otherwise = "S", .column = "LIBLOQUEIO"},
};
// end columns

const Field kMadisFields[] = {
    {.fill = FeedFill::Code, .name = "o código", .from = &FeedMember::code, .width = 20},
    {.fill = FeedFill::Typed, .name = "o nome", .from = &FeedMember::name, .width = 30},
    {.fill = FeedFill::Status, .name = "a situação", .width = 1, .text = "0", .otherwise = "1"},
    {.fill = FeedFill::Fixed, .name = "o tipo", .width = 3, .text = "000"},
    {.fill = FeedFill::Fixed, .name = "a via", .width = 1, .text = "1"},
    {.fill = FeedFill::Fixed, .name = "o horário", .width = 2, .text = "00"},
    {.fill = FeedFill::Typed, .name = "a senha", .from = &FeedMember::password},
};

const Field kTopDataFields[] = {
    {.fill = FeedFill::Code, .name = "o código", .from = &FeedMember::code, .width = 16},
    {.fill = FeedFill::Typed, .name = "o nome", .from = &FeedMember::name, .width = 40},
    {.fill = FeedFill::Fixed, .name = "o acesso", .width = 5, .text = "00100"},
};

using StaffField = FeedField<registers::StaffMember>;
const StaffField kTopDataStaffFields[] = {
    {.fill = FeedFill::Fixed, .name = "a marca de funcionário", .width = 1, .text = "1"},
    {.fill = FeedFill::Code, .name = "o código", .from = &registers::StaffMember::code, .width = 15},
    {.fill = FeedFill::Typed, .name = "o nome", .from = &registers::StaffMember::name, .width = 40},
    {.fill = FeedFill::Fixed, .name = "o acesso", .width = 5, .text = "00100"},
};

// Why a feed was not written, as the operator reads it.
struct FeedFailure {
    QString message;
};

// The export ended with nothing written and nothing more to tell.
struct FeedGivenUp {};

QString failureText(const QString& reason)
{
    return QStringLiteral("O arquivo para a catraca não foi gerado.\n%1").arg(reason);
}

// Who owns the code is worded only when the code does not fit: a feed of
// 50,000 members would otherwise word every one of them.
template <typename Who>
QString widened(const QString& code, int width, Who who)
{
    if (auto w = widenCode(code, width)) return std::move(*w);
    throw FeedFailure{QStringLiteral("O código \"%1\" de %2 tem mais de %3 dígitos e não cabe no arquivo da catraca.")
                          .arg(code, who())
                          .arg(width)};
}

bool isActive(const FeedMember& m)
{
    return m.status == MemberStatus::Active;
}

// A feed's layout at work: the fields of a person's line as the file takes
// them, or nothing when a typed one is unfit for the file. A person kept out
// is noted, and so is one whose field the code page changed.
template <typename Person>
class Laying {
public:
    Laying(const FeedLayout<Person>& layout, FeedNotes& notes)
        : layout_(layout), refused_(QString::fromLatin1(layout.refused)),
          separator_(QString::fromLatin1(layout.separator)), notes_(notes)
    {
        // Made once, shared by every line.
        for (const FeedField<Person>& f : layout.fields) {
            text_ << QString::fromLatin1(f.text);
            otherwise_ << QString::fromLatin1(f.otherwise);
        }
    }

    // Who is worded only when noted: a feed of 50,000 members would
    // otherwise word every one of them.
    template <typename Who>
    std::optional<QStringList> fields(const Person& p, bool active, Who who) const
    {
        QStringList out;
        out.reserve(qsizetype(layout_.fields.size()));
        QStringList how;
        for (const FeedField<Person>& f : layout_.fields) {
            if (f.fill != FeedFill::Typed) {
                out.append(QString());
                continue;
            }
            FieldForFile field = fieldForFile(p.*f.from, CodePage::Windows1252, refused_, f.width);
            const auto name = [&f] { return QString::fromUtf8(f.name); };
            if (field.unfit) {
                notes_.leftOut.append({who(), name() + *field.unfit});
                return std::nullopt;
            }
            if (field.changed)
                how << QStringLiteral("%1 foi %2 como \"%3\"")
                           .arg(name(), name().startsWith(QLatin1String("a ")) ? QStringLiteral("gravada") : QStringLiteral("gravado"),
                                field.text.trimmed());
            out.append(std::move(field.text));
        }
        // The codes after the typed fields: one kept out is not failed for its code.
        for (qsizetype i = 0; i < out.size(); ++i) {
            const FeedField<Person>& f = layout_.fields[size_t(i)];
            switch (f.fill) {
            case FeedFill::Code: out[i] = widened(p.*f.from, f.width, who); break;
            case FeedFill::Status: out[i] = active ? text_[i] : otherwise_[i]; break;
            case FeedFill::Fixed: out[i] = text_[i]; break;
            case FeedFill::Typed: break;
            }
        }
        if (!how.isEmpty()) notes_.replaced.append({who(), how.join(QStringLiteral(", "))});
        return out;
    }

    template <typename Who>
    std::optional<QString> line(const Person& p, bool active, Who who) const
    {
        auto laid = fields(p, active, who);
        if (!laid) return std::nullopt;
        return laid->join(separator_);
    }

private:
    const FeedLayout<Person>& layout_;
    QString refused_;
    QString separator_;
    QStringList text_;
    QStringList otherwise_;
    FeedNotes& notes_;
};

// What an export killed midway left beside the data files: its unfinished
// folder ("Catraca.novo-" and six characters) and the earlier feed it set
// aside ("Catraca.antiga-N"). With no feed folder in place the swap stopped
// halfway: the newest folder set aside is the last feed written, and is put
// back; the rest goes.
void clearLeftovers(const DataFolder& data, const QString& target)
{
    static const QRegularExpression own(QStringLiteral("^Catraca\\.(novo-[A-Za-z0-9]{6}|antiga-[0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(data.path());
    QFileInfoList aside;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = own.match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink()) continue;
        if (m.captured(1).startsWith(QLatin1String("antiga"), Qt::CaseInsensitive))
            aside << entry;
        else
            removeEntry(entry.filePath());
    }
    if (!entryExists(target) && !aside.isEmpty()) {
        std::sort(aside.begin(), aside.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
        if (moveEntry(aside.first().filePath(), target)) aside.removeFirst();
    }
    for (const QFileInfo& entry : aside) removeEntry(entry.filePath());
}

// The new feed folder, built beside the data files and put in the place of
// the old one only when it is complete; the old one is kept aside until the
// new one stands, and comes back when it cannot. "Catraca" linked to the
// vendor's own folder is written through: the feed file replaces its
// namesake there and the vendor's other files stay. One export at a time, of
// this copy of the program or of another on the same folder: each clears
// what an earlier one left, which must not be the folder of one running.
class FreshFolder {
public:
    FreshFolder(const DataFolder& data, const FeedLockWait& waitForLock)
        : lock_(data), target_(data.pathOf(kFolderName))
    {
        FeedLock::State state = lock_.tryTake();
        if ((state == FeedLock::State::HeldHere || state == FeedLock::State::HeldElsewhere) && waitForLock)
            state = waitForLock(lock_);
        switch (state) {
        case FeedLock::State::Taken: break;
        case FeedLock::State::GivenUp: throw FeedGivenUp{};
        case FeedLock::State::HeldHere:
            throw FeedFailure{QStringLiteral("Outra cópia do programa está gerando o arquivo da catraca; "
                                             "aguarde e tente de novo.")};
        case FeedLock::State::HeldElsewhere:
            throw FeedFailure{QStringLiteral("O computador %1 está gerando o arquivo da catraca; aguarde e tente de novo.")
                                  .arg(lock_.holder() ? lock_.holder()->computer : QString())};
        case FeedLock::State::Unwritable:
            throw FeedFailure{QStringLiteral("Não foi possível gravar na pasta %1.").arg(QDir::toNativeSeparators(data.path()))};
        }
        clearLeftovers(data, target_);
        replacement_.emplace(target_, data.path() + QStringLiteral("/Catraca.novo-XXXXXX"));
        if (!replacement_->isValid())
            throw FeedFailure{QStringLiteral("Não foi possível criar a pasta da catraca em %1: %2")
                                  .arg(QDir::toNativeSeparators(data.path()), replacement_->errorString())};
    }

    QString path() const { return replacement_->builtPath(); }
    QString target() const { return target_; }

    void install()
    {
        QString aside;
        for (int n = 1; aside.isEmpty() || entryExists(aside); ++n)
            aside = target_ + QStringLiteral(".antiga-%1").arg(n);
        const FolderReplacement::Outcome outcome = replacement_->install(aside);
        // The temporary folder is private to its owner; the vendor's software reads this one.
        if (outcome == FolderReplacement::Outcome::Placed)
            QFile::setPermissions(target_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        else if (outcome != FolderReplacement::Outcome::WrittenThrough)
            throw FeedFailure{replacement_->failureText()};
    }

    void finish() { replacement_->finish(); }

private:
    FeedLock lock_;
    QString target_;
    std::optional<FolderReplacement> replacement_;
};

void writeLines(const QString& path, const AnsiLines& lines)
{
    // The vendors' software finds no file where there is no line.
    if (lines.isEmpty()) return;
    // The vendor's software reads it under its own account.
    if (const WriteResult written = writeAnsiLines(path, lines, kReadByOthersFile); !written)
        throw FeedFailure{written.message()};
}

}  // namespace

// The fixed-width lines of "Catraca.txt" are read by their vendor's software
// as the separated ones of "Cartoes.txt" are.
const FeedLayout<FeedMember> kMadisLayout{"Cartoes.txt", ";", ";", kMadisFields};
const FeedLayout<FeedMember> kTopDataLayout{"Catraca.txt", "", ";", kTopDataFields};
const FeedLayout<registers::StaffMember> kTopDataStaffLayout{"Catraca.txt", "", ";", kTopDataStaffFields};
const FeedLayout<FeedMember> kAccessControlsLayout{"lista.dbf", "", "", kAccessControlsFields};

QString memberWho(const FeedMember& m)
{
    return QStringLiteral("o aluno %1 - %2").arg(oneLine(m.code).trimmed(), oneLine(m.name).trimmed());
}

std::optional<QString> unfitField(std::initializer_list<std::pair<const char*, QString>> fields,
                                  const QString& separators)
{
    for (const auto& [label, text] : fields)
        if (auto why = whyUnfitForFile(text, separators)) return QString::fromUtf8(label) + *why;
    return std::nullopt;
}

namespace {

// A screenful at most of the people a note names; the rest only counted.
QString namedList(const QList<LeftOut>& people, const QString& one, const QString& many)
{
    constexpr int kShown = 15;
    QString text = people.size() == 1 ? one : many.arg(people.size());
    for (int i = 0; i < people.size() && i < kShown; ++i)
        text += QStringLiteral("\n- %1: %2.").arg(people[i].who, people[i].reason);
    if (people.size() > kShown) text += QStringLiteral("\n- e mais %1.").arg(people.size() - kShown);
    return text;
}

}  // namespace

QString feedNotesText(const FeedNotes& notes)
{
    QString text;
    if (!notes.leftOut.isEmpty())
        text += namedList(notes.leftOut, QStringLiteral("\n\n1 cadastro ficou fora da lista da catraca:"),
                          QStringLiteral("\n\n%1 cadastros ficaram fora da lista da catraca:"))
            + QStringLiteral("\nCorrija esses cadastros e gere o arquivo de novo.");
    if (!notes.replaced.isEmpty())
        text += namedList(notes.replaced,
                          QStringLiteral("\n\n1 cadastro foi gravado com letras trocadas, pois o arquivo da catraca "
                                         "não tem algumas letras ou símbolos dele:"),
                          QStringLiteral("\n\n%1 cadastros foram gravados com letras trocadas, pois o arquivo da catraca "
                                         "não tem algumas letras ou símbolos deles:"))
            + QStringLiteral("\nSe preferir outra grafia, corrija esses cadastros e gere o arquivo de novo.");
    return text;
}

QString leftOutText(const QList<LeftOut>& leftOut)
{
    return feedNotesText({leftOut, {}});
}

std::optional<QString> widenCode(const QString& code, int width)
{
    const QStringView t = QStringView(code).trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end] >= QLatin1Char('0') && t[end] <= QLatin1Char('9')) ++end;
    qsizetype start = 0;
    while (start < end && t[start] == QLatin1Char('0')) ++start;
    const qsizetype digits = end - start;
    if (digits > width) return std::nullopt;
    QString out(width - digits, QLatin1Char('0'));
    out.append(t.mid(start, digits));
    return out;
}

void forEachFeedMember(const DataFolder& folder, const std::function<void(const FeedMember&)>& each)
{
    members::forEachMemberPass(folder, each);
}

QList<FeedMember> readFeedMembers(const DataFolder& folder)
{
    QList<FeedMember> out;
    forEachFeedMember(folder, [&](const FeedMember& m) { out.append(m); });
    return out;
}

QList<FeedMember> readActiveMembersAnyCase(const DataFolder& folder)
{
    return members::activeMemberPasses(folder);
}

TurnstileExport::TurnstileExport(DataFolder folder, QDate today, FeedLockWait waitForLock)
    : folder_(std::move(folder)), today_(today), waitForLock_(std::move(waitForLock))
{
}

QString TurnstileExport::feedFolder() const
{
    return QDir::toNativeSeparators(folder_.pathOf(kFolderName));
}

FeedOutcome TurnstileExport::run() const
{
    QString model;
    try {
        model = turnstileModelToFeed(folder_);
    } catch (const DbError& e) {
        return {FeedOutcome::Kind::Failed, failureText(e.message()), {}};
    }
    switch (turnstileModelOf(model)) {
    case TurnstileModel::Henry: return {FeedOutcome::Kind::VendorDatabase, {}, {}};
    case TurnstileModel::Madis: return madis();
    case TurnstileModel::AccessControls: return accessControls();
    case TurnstileModel::TopData: return topData();
    case TurnstileModel::None: break;
    }
    return {};
}

namespace {

FeedOutcome written(const QString& folder, const QString& file, const QString& label, int counter,
                    const FeedNotes& notes)
{
    const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + file);
    return {FeedOutcome::Kind::Written,
            QStringLiteral("Arquivo gerado com sucesso, diretório:  ") + path + label + QString::number(counter)
                + feedNotesText(notes),
            QDir::toNativeSeparators(folder)};
}

template <typename Work>
FeedOutcome guarded(Work work)
{
    try {
        return work();
    } catch (const FeedFailure& f) {
        return {FeedOutcome::Kind::Failed, failureText(f.message), {}};
    } catch (const FeedGivenUp&) {
        return {};
    } catch (const DbError& e) {
        return {FeedOutcome::Kind::Failed, failureText(e.message()), {}};
    }
}

}  // namespace

FeedOutcome TurnstileExport::madis() const
{
    return guarded([this] {
        FreshFolder out(folder_, waitForLock_);
        AnsiLines lines;
        FeedNotes notes;
        const Laying<FeedMember> laying(kMadisLayout, notes);
        forEachFeedMember(folder_, [&](const FeedMember& m) {
            if (const auto line = laying.line(m, isActive(m), [&] { return memberWho(m); })) lines.add(*line);
        });
        const QString file = QString::fromLatin1(kMadisLayout.file);
        writeLines(out.path() + QLatin1Char('/') + file, lines);
        out.install();
        out.finish();
        return written(out.target(), file, QStringLiteral(" - Alunos = "), lines.count(), notes);
    });
}

FeedOutcome TurnstileExport::topData() const
{
    return guarded([this] {
        FreshFolder out(folder_, waitForLock_);
        AnsiLines lines;
        int active = 0;
        FeedNotes notes;
        const Laying<FeedMember> members(kTopDataLayout, notes);
        forEachFeedMember(folder_, [&](const FeedMember& m) {
            if (!isActive(m)) return;
            const auto line = members.line(m, true, [&] { return memberWho(m); });
            if (!line) return;
            lines.add(*line);
            ++active;
        });
        const Laying<registers::StaffMember> staff(kTopDataStaffLayout, notes);
        for (const registers::StaffMember& person : registers::staffByName(folder_)) {
            const auto who = [&] {
                return QStringLiteral("o funcionário %1 - %2").arg(oneLine(person.code).trimmed(), oneLine(person.name).trimmed());
            };
            if (const auto line = staff.line(person, true, who)) lines.add(*line);
        }
        const QString file = QString::fromLatin1(kTopDataLayout.file);
        writeLines(out.path() + QLatin1Char('/') + file, lines);
        out.install();
        out.finish();
        return written(out.target(), file, QStringLiteral(" - Alunos ativos = "), active, notes);
    });
}

FeedOutcome TurnstileExport::accessControls() const
{
    return guarded([this] {
        FreshFolder out(folder_, waitForLock_);
        const QList<FeedMember> members = readFeedMembers(folder_);
        UnitOfWork work(folder_, QStringList{kAccessControls.file()});
        const Connection& db = work.db();
        (void)kAccessControls.removeAll(db);
        int active = 0;
        auto list = kAccessControls.inserter(db);
        FeedNotes notes;
        const Laying<FeedMember> laying(kAccessControlsLayout, notes);
        // The row's field that each field of the layout fills, by its column.
        QList<QString AccessControlsRow::*> into;
        for (const FeedField<FeedMember>& f : kAccessControlsLayout.fields)
            for (const auto& c : kAccessControlsColumns)
                if (qstrcmp(c.name, f.column) == 0) into.append(std::get<QString AccessControlsRow::*>(c.field));
        Q_ASSERT(into.size() == qsizetype(kAccessControlsLayout.fields.size()));
        for (const FeedMember& m : members) {
            const auto fields = laying.fields(m, isActive(m), [&] { return memberWho(m); });
            if (!fields) continue;
            if (isActive(m)) ++active;
            AccessControlsRow row;
            // The table keeps the texts as typed; the copy for the turnstile is in its code page.
            for (qsizetype i = 0; i < into.size(); ++i) {
                const FeedField<FeedMember>& f = kAccessControlsLayout.fields[size_t(i)];
                row.*into[i] = f.fill == FeedFill::Typed ? m.*f.from : fields->at(i);
            }
            list.add(row);
        }
        const QString file = QString::fromLatin1(kAccessControlsLayout.file);
        exportToDbase3(db, kAccessControls.table(), out.path(), file, today_);
        out.install();
        work.commit();
        out.finish();
        return written(out.target(), file, QStringLiteral(" - Alunos ativos = "), active, notes);
    });
}

}  // namespace kv::access
