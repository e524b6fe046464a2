/*
 * Changes the stored gym record for two callers that own different fields. The editing window
 * saves its fields only if the row is still the one it loaded, while the set-up tool writes
 * whichever details it is given and repeats the name in "site.txt". Both paths write inside a
 * UnitOfWork and leave without commit when a check fails. As the text file is outside that unit,
 * writeGymDetails keeps its old bytes and puts them back if the commit fails.
 */
#include "shell/GymRecordChanges.h"

#include "base/FileMoves.h"
#include "base/TaxNumbers.h"
#include "base/TextFiles.h"
#include "common/TextRules.h"
#include "data/Database.h"

#include <QFile>
#include <QRegularExpression>

namespace kv::shell {

namespace {

const QString siteFile = QStringLiteral("site.txt");

// The fields the gym record window edits; the rest come from the set-up tool.
constexpr GymRecordField kEditedFields[] = {&GymRecord::address1, &GymRecord::address2, &GymRecord::blockingTolerance};

// A detail as the set-up tool names it when it reports what it wrote.
QString detailCaption(QString GymRecord::* field)
{
    // The last return serves the tax number, the one field of writeGymDetails that is not tested
    // by name.
    if (field == &GymRecord::name) return QStringLiteral("nome");
    if (field == &GymRecord::phone) return QStringLiteral("telefone");
    if (field == &GymRecord::address1) return QStringLiteral("endereço (linha 1)");
    if (field == &GymRecord::address2) return QStringLiteral("endereço (linha 2)");
    return QStringLiteral("CNPJ ou CPF");
}

// Empty when the number is good. Punctuation is dropped before counting, so "12.345-6" counts as 6
// digits and is refused for its length before any check digit is looked at.
QString taxNumberProblem(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        // isDigit also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9,
        // and the others are refused as wrong characters.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (!QStringLiteral("./- ").contains(c))
            return QStringLiteral("O CNPJ ou CPF \"%1\" só pode ter números, pontos, barra e traço.").arg(typed);
    }
    const bool cnpj = digits.size() == 14;
    if (!cnpj && digits.size() != 11)
        return QStringLiteral("O CNPJ ou CPF \"%1\" tem %2 números; um CNPJ tem 14 e um CPF tem 11.")
            .arg(typed)
            .arg(digits.size());
    if (!isValidCpfOrCnpj(digits))
        return QStringLiteral("O %1 \"%2\" não é válido: os dígitos verificadores não conferem.")
            .arg(cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF"), typed);
    return {};
}

// The lines of "site.txt" and its bytes; none when it is missing.
QStringList siteLines(const DataFolder& folder, std::optional<QByteArray>* bytes)
{
    // When the file is missing, bytes stays unset; writeGymDetails tells by this whether to
    // restore the file or to remove it.
    const auto path = folder.find(siteFile);
    if (!path) return {};
    QFile f(*path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler %1: %2").arg(siteFile, f.errorString()));
    *bytes = f.readAll();
    // Lines may end in CR LF, LF or CR alone.
    QStringList lines = decodeAnsi(**bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break yields one empty piece too many: "A\r\nB\r\n" splits into A, B and an
    // empty text. An empty file ends up with no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void writeSite(const DataFolder& folder, const QStringList& lines)
{
    if (const WriteResult written = writeAnsiLines(folder.pathOf(siteFile), lines); !written)
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2.").arg(siteFile, written.cause));
}

}  // namespace

std::optional<Loaded<GymRecord>> loadGymRecordToEdit(const DataFolder& folder)
{
    return loadGymRecordRow(Connection::open(folder, gymRecordFile()), kEditedFields);
}

SaveOutcome saveGymRecord(const DataFolder& folder, const GymRecord& record, const LoadedRow& loaded)
{
    // The row is looked up, compared and written in the same unit of work. The returns before
    // commit leave it uncommitted.
    UnitOfWork work(folder, QStringList{gymRecordFile()});
    const Connection& db = work.db();
    const QVariant row = gymRecordRowId(db);
    // A window that found no record has nothing to write over.
    if (!loaded.isLoaded() || !row.isValid()) return SaveOutcome::DeletedElsewhere;
    // The row the window read is still the record's first row, as it was.
    if (loaded.key().toLongLong() != row.toLongLong()) return SaveOutcome::ChangedElsewhere;
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (!writeGymRecordFields(db, row, record, kEditedFields)) return SaveOutcome::DeletedElsewhere;
    work.commit();
    return SaveOutcome::Saved;
}

QString gymDetailsProblem(const GymDetailsChange& change)
{
    if (change.name && change.name->trimmed().isEmpty()) return QStringLiteral("O nome da academia não pode ficar vazio.");
    // A number of spaces only counts as empty, which clears the stored one.
    if (change.taxNumber && !change.taxNumber->trimmed().isEmpty()) return taxNumberProblem(change.taxNumber->trimmed());
    return {};
}

QList<GymDetailWritten> writeGymDetails(const DataFolder& folder, const GymDetailsChange& change)
{
    // Checked before the unit of work opens, so bad details touch nothing, even if the caller did
    // not ask gymDetailsProblem first.
    if (const QString problem = gymDetailsProblem(change); !problem.isEmpty()) throw DbError(problem);
    UnitOfWork work(folder, QStringList{gymRecordFile()});
    const Connection& db = work.db();
    const auto loaded = loadGymRecordRow(db, {});
    if (!loaded)
        throw DbError(QStringLiteral("O arquivo %1 não tem o registro da academia; nada foi alterado.").arg(gymRecordFile()));
    const QVariant row = loaded->row.key();
    const GymRecord& stored = loaded->record;

    QList<GymDetailWritten> written;
    // Pairs each optional detail with the record field it goes to, so that one loop treats them
    // alike.
    const std::pair<const std::optional<QString>*, QString GymRecord::*> fields[] = {
        {&change.name, &GymRecord::name},
        {&change.phone, &GymRecord::phone},
        {&change.address1, &GymRecord::address1},
        {&change.address2, &GymRecord::address2},
        {&change.taxNumber, &GymRecord::taxNumber},
    };
    for (const auto& [given, field] : fields) {
        if (!*given) continue;
        const QString value = (*given)->trimmed();
        // A detail equal to the stored one is not written but is still reported, with changed
        // false.
        const bool changed = stored.*field != value;
        if (changed) {
            // This record carries a single value and its other fields are blank. The one-field
            // list passed below keeps those blanks from being written over the stored details.
            GymRecord given;
            given.*field = value;
            if (!writeGymRecordFields(db, row, given, {&field, 1}))
                throw DbError(QStringLiteral("O registro da academia foi apagado; nada foi alterado."));
        }
        written.append({detailCaption(field), value, changed});
    }

    // The caption of the main window reads the name from the first line.
    std::optional<QByteArray> oldSite;
    bool siteWritten = false;
    if (change.name) {
        const QString name = change.name->trimmed();
        QStringList lines = siteLines(folder, &oldSite);
        // Compared apart from the record, as the two can differ. With no lines value(0) is empty,
        // and the name was checked not to be, so a missing file counts as changed and is created.
        const bool changed = lines.value(0) != name;
        if (changed) {
            if (lines.isEmpty())
                lines << name;
            else
                lines[0] = name;
            // Written before the commit: if this throws, the record is not committed either.
            writeSite(folder, lines);
            siteWritten = true;
        }
        written.append({siteFile, name, changed});
    }
    try {
        work.commit();
    } catch (const DbError&) {
        // The record stayed as it was: so does the file that repeats its name.
        if (siteWritten) {
            // The old bytes, not the split lines, go back, which keeps the file's own line
            // endings. Without old bytes the file was created above, so it is removed.
            if (oldSite)
                writeWholeFile(folder.pathOf(siteFile), *oldSite);
            else
                removeEntry(folder.pathOf(siteFile));
        }
        throw;
    }
    return written;
}

}  // namespace kv::shell
