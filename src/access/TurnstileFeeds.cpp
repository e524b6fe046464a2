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
// first way in, or blocked.
struct AccessControlsRow {
    QString code;
    QString name;
    QString way = QStringLiteral("1");
    QString from = QStringLiteral("00:00");
    QString to = QStringLiteral("24:00");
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
// end columns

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
    QString error;
    if (!writeAnsiLines(path, lines, &error))
        throw FeedFailure{QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(path), error)};
}

// The separator of the fields of "Cartoes.txt"; the fixed-width lines of
// "Catraca.txt" are read by their vendor's software in the same way.
const QString kFeedSeparator = QStringLiteral(";");

}  // namespace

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

std::optional<QStringList> FeedNotes::admit(const std::function<QString()>& who, std::initializer_list<FeedField> fields,
                                            CodePage page, const QString& separators)
{
    QStringList written;
    QStringList how;
    for (const FeedField& f : fields) {
        FieldForFile field = fieldForFile(f.text, page, separators, f.width);
        const QString label = QString::fromUtf8(f.label);
        if (field.unfit) {
            leftOut.append({who(), label + *field.unfit});
            return std::nullopt;
        }
        if (field.changed)
            how << QStringLiteral("%1 foi %2 como \"%3\"")
                       .arg(label, label.startsWith(QLatin1String("a ")) ? QStringLiteral("gravada") : QStringLiteral("gravado"),
                            field.text.trimmed());
        written << std::move(field.text);
    }
    if (!how.isEmpty()) replaced.append({who(), how.join(QStringLiteral(", "))});
    return written;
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

QString padName(const QString& name, int width)
{
    QString out = name.left(width);
    out.resize(width, QLatin1Char(' '));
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
        forEachFeedMember(folder_, [&](const FeedMember& m) {
            const auto who = [&] { return memberWho(m); };
            const auto fields = notes.admit(who, {{"o nome", m.name, 30}, {"a senha", m.password}},
                                            CodePage::Windows1252, kFeedSeparator);
            if (!fields) return;
            QString line = widened(m.code, 20, who);
            line.reserve(64 + m.password.size());
            line += QLatin1Char(';');
            line += fields->at(0);
            line += isActive(m) ? QLatin1String(";0;000;1;00;") : QLatin1String(";1;000;1;00;");
            line += fields->at(1);
            lines.add(line);
        });
        writeLines(out.path() + QStringLiteral("/Cartoes.txt"), lines);
        out.install();
        out.finish();
        return written(out.target(), QStringLiteral("Cartoes.txt"), QStringLiteral(" - Alunos = "), lines.count(),
                       notes);
    });
}

FeedOutcome TurnstileExport::topData() const
{
    return guarded([this] {
        FreshFolder out(folder_, waitForLock_);
        AnsiLines lines;
        int active = 0;
        FeedNotes notes;
        forEachFeedMember(folder_, [&](const FeedMember& m) {
            if (!isActive(m)) return;
            const auto who = [&] { return memberWho(m); };
            const auto name = notes.admit(who, {{"o nome", m.name, 40}}, CodePage::Windows1252, kFeedSeparator);
            if (!name) return;
            QString line = widened(m.code, 16, who);
            line.reserve(61);
            line += name->at(0);
            line += QLatin1String("00100");
            lines.add(line);
            ++active;
        });
        for (const registers::StaffMember& person : registers::staffByName(folder_)) {
            const auto who = [&] {
                return QStringLiteral("o funcionário %1 - %2").arg(oneLine(person.code).trimmed(), oneLine(person.name).trimmed());
            };
            const auto padded = notes.admit(who, {{"o nome", person.name, 40}}, CodePage::Windows1252, kFeedSeparator);
            if (!padded) continue;
            lines.add(QLatin1Char('1') + widened(person.code, 15, who) + padded->at(0) + QStringLiteral("00100"));
        }
        writeLines(out.path() + QStringLiteral("/Catraca.txt"), lines);
        out.install();
        out.finish();
        return written(out.target(), QStringLiteral("Catraca.txt"), QStringLiteral(" - Alunos ativos = "), active,
                       notes);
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
        const QString free = QStringLiteral("N"), blocked = QStringLiteral("S");
        FeedNotes notes;
        for (const FeedMember& m : members) {
            // The table keeps the texts as typed; the copy for the turnstile is in its code page.
            if (!notes.admit([&] { return memberWho(m); }, {{"o nome", m.name}, {"a mensagem", m.message}},
                             CodePage::Windows1252))
                continue;
            if (isActive(m)) ++active;
            AccessControlsRow row;
            row.code = widened(m.code, 14, [&] { return memberWho(m); });
            row.name = m.name;
            row.message = m.message;
            row.blocked = isActive(m) ? free : blocked;
            list.add(row);
        }
        exportToDbase3(db, kAccessControls.table(), out.path(), QStringLiteral("lista.dbf"), today_);
        out.install();
        work.commit();
        out.finish();
        return written(out.target(), QStringLiteral("lista.dbf"), QStringLiteral(" - Alunos ativos = "), active,
                       notes);
    });
}

}  // namespace kv::access
