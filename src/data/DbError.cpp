/*
 * Turns failures of the data files into Portuguese sentences for the person at the screen. An
 * engine error passes through engineFailure, which reads its code, then dataFailureOf, which sorts
 * the code into a kind, and last the DbError constructor, which picks the wording and adds the
 * engine's own words as a detail line. A refused value takes another path: refusedValue keeps the
 * column apart from the sentence, so that messageNaming can later say it again with the caption
 * found in FieldCaptions.
 */
#include "data/Database.h"

#include "data/ConnectionInternals.h"
#include "data/FailureText.h"

#include <QSqlError>
#include <sqlite3.h>

namespace kv {

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

DbError DbError::refusedValue(const QString& column, const QString& plainly, const QString& problem, const QString& value)
{
    // The colon and quotes belong to the value, so an empty value leaves no trace of them: "Data
    // inválida" with "31/02" reads Data inválida: "31/02". and without a value just Data inválida.
    const QString quoted = value.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(value);
    DbError e(plainly + quoted + QLatin1Char('.'));
    e.refusedColumn_ = column;
    e.problem_ = problem;
    // Kept with its colon and quotes, since messageNaming puts it straight after the problem.
    e.value_ = quoted;
    return e;
}

QString DbError::messageNaming(const FieldCaptions& captions) const
{
    // An error that carries no column, or whose column has no caption here, keeps its first
    // wording.
    if (refusedColumn_.isEmpty()) return message_;
    const QString caption = captions.of(refusedColumn_);
    if (caption.isEmpty()) return message_;
    // One arg call with three texts fills all places at once, so a "%1" typed inside the value
    // stays as typed.
    return QStringLiteral("O campo [%1] %2%3.").arg(caption, problem_, value_);
}

FieldCaptions::FieldCaptions(std::initializer_list<std::pair<QString, QString>> captions)
{
    for (const auto& [column, caption] : captions) add(column, caption);
}

void FieldCaptions::add(const QString& column, const QString& caption)
{
    // Captions can come as they stand on a form: " Nome : " is stored as "Nome".
    QString shown = caption.trimmed();
    while (shown.endsWith(QLatin1Char(':'))) shown = shown.chopped(1).trimmed();
    // Upper case here and in of() makes the lookup ignore the case of column names.
    byColumn_.insert(column.toUpper(), shown);
}

QString FieldCaptions::of(const QString& column) const
{
    return byColumn_.value(column.toUpper());
}

namespace {

const QString kRepairOrBackup =
    QStringLiteral("Use 06-Operacional › 10-Manutenção para reparar os arquivos ou restaure um backup.");

// The one wording of each failure: what happened to which file, then what to do.
// A failure over several files that the engine cannot pin on one of them
// names them all (file names hold no blanks, a list does).
QString failureText(DataFailure kind, const QString& file, int code)
{
    // The low byte of an extended SQLite code is its primary code: 778 (a failed write) gives 10,
    // the I/O error.
    const int primary = code & 0xFF;
    const bool several = file.contains(QLatin1Char(' '));
    const QString theFile = several ? QStringLiteral("Um dos arquivos %1").arg(file) : QStringLiteral("O arquivo %1").arg(file);
    switch (kind) {
    case DataFailure::MissingFile:
        return QStringLiteral("O arquivo de dados %1 não foi encontrado na pasta do programa.\n"
                              "Restaure um backup que tenha esse arquivo ou reinstale o programa.")
            .arg(file);
    case DataFailure::Damaged:
        return QStringLiteral("%1 está danificado ou não é um arquivo de dados do programa.\n").arg(theFile)
            + kRepairOrBackup;
    case DataFailure::Busy:
        return QStringLiteral("%1 está em uso por outro programa e não pôde ser usado agora.\n"
                              "Aguarde um momento e tente de novo; se continuar, feche os outros programas "
                              "que usam a pasta do programa.")
            .arg(theFile);
    // One kind covers several causes, so the code decides the advice: disk full, disk failing, or,
    // for the codes left over, read-only.
    case DataFailure::DiskFullOrReadOnly:
        if (primary == 13)  // SQLITE_FULL
            // Several files written together are named together: the engine
            // does not tell which of them found the disk full.
            return QStringLiteral("Não há espaço em disco para gravar %1 %2: o disco está cheio.\n"
                                  "Nada foi gravado; libere espaço no disco e tente de novo.")
                .arg(several ? QStringLiteral("os arquivos") : QStringLiteral("o arquivo"), file);
        if (primary == 10)  // SQLITE_IOERR
            return QStringLiteral("O disco falhou ao ler ou gravar %1 %2.\n"
                                  "Verifique o disco e tente de novo; se continuar, restaure um backup.")
                .arg(several ? QStringLiteral("um dos arquivos") : QStringLiteral("o arquivo"), file);
        return QStringLiteral("%1 não pode ser alterado: ele ou a pasta do programa é somente leitura.\n"
                              "Verifique as permissões da pasta do programa e tente de novo.")
            .arg(theFile);
    case DataFailure::WrongPassword:
        return QStringLiteral("Senha inválida para o arquivo %1.\n"
                              "O arquivo pode ter sido trocado por outro; restaure um backup.")
            .arg(file);
    case DataFailure::Refused:
        return QStringLiteral("%1 recusou a operação pedida: ele não tem a forma que o programa espera.\n")
                   .arg(theFile)
            + kRepairOrBackup;
    case DataFailure::Other: break;
    }
    // Reached by the kind Other, which has no advice of its own.
    return QStringLiteral("Falha %1 %2.").arg(several ? QStringLiteral("nos arquivos") : QStringLiteral("no arquivo"), file);
}

}  // namespace

DbError::DbError(DataFailure kind, const QString& fileName, const QString& engineText, int engineCode)
    : DbError(withTechnicalDetail(failureText(kind, fileName, engineCode), engineText))
{
    kind_ = kind;
    fileName_ = fileName;
    // Stored apart from the message, and with its inner line breaks, which the detail line turns
    // into blanks.
    engineText_ = engineText.trimmed();
}

// Works on the primary code, so extended codes need no cases of their own. Codes not listed, such
// as a constraint or an SQL error, count as Refused; MissingFile and Other never come from here.
DataFailure dataFailureOf(int engineCode)
{
    switch (engineCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DataFailure::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return DataFailure::Damaged;
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return DataFailure::DiskFullOrReadOnly;
    case SQLITE_AUTH: return DataFailure::WrongPassword;
    default: return DataFailure::Refused;
    }
}

namespace detail {

// The failure that an engine error stands for, on the named file.
DbError engineFailure(const QString& fileName, const QSqlError& error)
{
    bool ok = false;
    // Qt hands the code over as text. When it is no number the failure is Refused with code 0, and
    // the engine's words still reach the message.
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString engine = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return DbError(ok ? dataFailureOf(code) : DataFailure::Refused, fileName, engine, ok ? code : 0);
}

}  // namespace detail

}  // namespace kv
