#include "data/DbaseExport.h"

#include "base/Dates.h"
#include "base/WholeFile.h"
#include "base/OneLine.h"
#include "base/TextFiles.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <cstring>
#include <memory>
#include <shapefil.h>

namespace kv {

namespace {

constexpr int maxNumberWidth = 19;

struct Field {
    QString column;
    QByteArray name;
    ColumnKind kind = ColumnKind::Text;
    int width = 1;
};


// dBase field names: ten characters of letters, digits and "_", unique.
QByteArray fieldName(const QString& column, QSet<QByteArray>& taken)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_]"));
    QString base = column;
    base.replace(other, QStringLiteral("_"));
    QByteArray name = base.left(10).toLatin1();
    for (int n = 1; taken.contains(name.toUpper()); ++n) {
        const QByteArray suffix = QByteArray::number(n);
        name = base.left(10 - suffix.size()).toLatin1() + suffix;
    }
    taken.insert(name.toUpper());
    return name;
}

// The value of one cell (column "index" of the row) as the bytes that go into
// the record; empty for none. Texts in Windows-1252, a byte a character.
QByteArray cellBytes(const Rows& rows, int index, const Field& f)
{
    if (rows.isNull(index)) return {};
    switch (f.kind) {
    case ColumnKind::Date: {
        const QDate d = rows.date(f.column);
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    }
    case ColumnKind::Money: {
        const qint64 cents = rows.money(f.column).cents();
        const qint64 whole = (cents < 0 ? -cents : cents);
        return (cents < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(whole / 100) + '.'
            + QByteArray::number(whole % 100).rightJustified(2, '0');
    }
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong n = rows.value(f.column).toLongLong(&ok);
        return ok ? QByteArray::number(n) : QByteArray();
    }
    case ColumnKind::Text: break;
    }
    // Rows worth refusing are refused by whoever fills the table; what still
    // holds a line break or a tab reaches the other program on one line.
    QByteArray bytes = encodeAnsi(oneLine(rows.text(index)));
    bytes.truncate(kDbaseTextWidth);
    return bytes;
}

// shapelib seeks before every record it writes, and a seek empties the C
// library's buffer: a file of 50,000 records took 100,000 system calls. The
// file is built in memory instead and handed, when shapelib closes it, to
// the export, which writes it whole.
struct MemoryFile {
    QString path;
    QByteArray data;
    qsizetype at = 0;
    bool writable = false;
};

// The files shapelib closed, by name, for the export running on this thread.
thread_local QHash<QString, QByteArray>* builtFiles = nullptr;

MemoryFile* memoryFile(SAFile file)
{
    return reinterpret_cast<MemoryFile*>(file);
}

SAFile memoryOpen(const char* name, const char* access)
{
    auto* f = new MemoryFile;
    f->path = QFile::decodeName(name);
    const QByteArray mode(access);
    f->writable = mode.contains('w') || mode.contains('+') || mode.contains('a');
    if (!mode.startsWith('w')) {
        // shapelib creates a file, closes it and opens it again to fill it.
        if (!builtFiles || !builtFiles->contains(f->path)) {
            delete f;
            return nullptr;
        }
        f->data = builtFiles->take(f->path);
    }
    return reinterpret_cast<SAFile>(f);
}

SAOffset memoryRead(void* p, SAOffset size, SAOffset count, SAFile file)
{
    MemoryFile* f = memoryFile(file);
    if (size == 0) return 0;
    const SAOffset whole = qMin<SAOffset>(count, SAOffset(qMax<qsizetype>(0, f->data.size() - f->at)) / size);
    std::memcpy(p, f->data.constData() + f->at, whole * size);
    f->at += qsizetype(whole * size);
    return whole;
}

SAOffset memoryWrite(void* p, SAOffset size, SAOffset count, SAFile file)
{
    MemoryFile* f = memoryFile(file);
    const qsizetype bytes = qsizetype(size * count);
    if (f->at + bytes > f->data.size()) f->data.resize(f->at + bytes, '\0');
    std::memcpy(f->data.data() + f->at, p, size_t(bytes));
    f->at += bytes;
    return count;
}

SAOffset memorySeek(SAFile file, SAOffset offset, int whence)
{
    MemoryFile* f = memoryFile(file);
    qsizetype to = qsizetype(offset);
    if (whence == SEEK_CUR) to += f->at;
    else if (whence == SEEK_END) to += f->data.size();
    if (to < 0) return SAOffset(-1);
    f->at = to;
    return 0;
}

SAOffset memoryTell(SAFile file)
{
    return SAOffset(memoryFile(file)->at);
}

int memoryFlush(SAFile)
{
    return 0;
}

int memoryClose(SAFile file)
{
    std::unique_ptr<MemoryFile> f(memoryFile(file));
    if (!f->writable) return 0;
    if (!builtFiles) return EOF;
    builtFiles->insert(f->path, std::move(f->data));
    return 0;
}

class BuiltFiles {
public:
    BuiltFiles() { builtFiles = &files_; }
    ~BuiltFiles() { builtFiles = nullptr; }
    BuiltFiles(const BuiltFiles&) = delete;
    BuiltFiles& operator=(const BuiltFiles&) = delete;
    // shapelib puts its own ".dbf" on the name it is given.
    QByteArray onlyOne() const { return files_.size() == 1 ? files_.cbegin().value() : QByteArray(); }

private:
    QHash<QString, QByteArray> files_;
};

SAHooks memoryHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = memoryOpen;
    hooks.FRead = memoryRead;
    hooks.FWrite = memoryWrite;
    hooks.FSeek = memorySeek;
    hooks.FTell = memoryTell;
    hooks.FFlush = memoryFlush;
    hooks.FClose = memoryClose;
    // Nothing of the export touches the disk but its one write.
    hooks.Remove = [](const char*) { return 0; };
    return hooks;
}

struct DbfFile {
    DBFHandle h = nullptr;
    ~DbfFile()
    {
        if (h) DBFClose(h);
    }
    void close()
    {
        DBFClose(h);
        h = nullptr;
    }
};

}  // namespace

int exportToDbase3(const Connection& db, const QString& table, const QString& folder, const QString& fileName,
                   const QDate& today)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch()) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    if (!QFileInfo(folder).isDir()) throw DbError(QStringLiteral("Pasta não encontrada: %1").arg(folder));

    QString name = fileName;
    if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name += QStringLiteral(".dbf");
    const QString target = QDir(folder).filePath(name);

    QList<Field> fields;
    {
        QSet<QByteArray> taken;
        Rows info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.next()) {
            Field f;
            f.column = info.text(QStringLiteral("name"));
            f.kind = columnKindOf(info.text(QStringLiteral("type")));
            f.name = fieldName(f.column, taken);
            fields << f;
        }
    }
    if (fields.isEmpty()) throw DbError(QStringLiteral("%1: a tabela %2 não existe.").arg(db.fileName(), table));

    QList<QList<QByteArray>> records;
    {
        // The result's columns are the table's, in the same order as the fields.
        Rows rows = db.query(QStringLiteral("SELECT * FROM %1").arg(table));
        while (rows.next()) {
            QList<QByteArray> record;
            record.reserve(fields.size());
            for (int c = 0; c < fields.size(); ++c) {
                Field& f = fields[c];
                record << cellBytes(rows, c, f);
                f.width = qMax(f.width, int(record.last().size()));
            }
            records << record;
        }
    }
    for (Field& f : fields) {
        if (f.kind == ColumnKind::Date) f.width = 8;
        if ((f.kind == ColumnKind::Money || f.kind == ColumnKind::Integer) && f.width > maxNumberWidth)
            throw DbError(QStringLiteral("%1: valor grande demais no campo %2.").arg(db.fileName(), f.column));
    }

    const auto failed = [&](const QString& why) {
        return DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(name, why));
    };
    int recordLength = 1;
    BuiltFiles built;
    {
        DbfFile out;
        // Language driver 87: the Windows ANSI code page (1252).
        SAHooks hooks = memoryHooks();
        out.h = DBFCreateLL(QFile::encodeName(target).constData(), "LDID/87", &hooks);
        if (!out.h) throw failed(QStringLiteral("o arquivo não pôde ser criado."));
        DBFSetLastModifiedDate(out.h, today.year() - 1900, today.month(), today.day());
        for (const Field& f : fields) {
            const char type = f.kind == ColumnKind::Text ? 'C' : (f.kind == ColumnKind::Date ? 'D' : 'N');
            const int decimals = f.kind == ColumnKind::Money ? 2 : 0;
            if (DBFAddNativeFieldType(out.h, f.name.constData(), type, f.width, decimals) < 0)
                throw failed(QStringLiteral("campo %1.").arg(f.column));
            recordLength += f.width;
        }
        for (int r = 0; r < records.size(); ++r) {
            for (int c = 0; c < fields.size(); ++c) {
                const Field& f = fields[c];
                QByteArray bytes = records[r][c];
                if (f.kind == ColumnKind::Money || f.kind == ColumnKind::Integer) bytes = bytes.rightJustified(f.width, ' ');
                if (!DBFWriteAttributeDirectly(out.h, r, c, bytes.data()))
                    throw failed(QStringLiteral("registro %1.").arg(r + 1));
            }
        }
        out.close();
    }
    // shapelib reports no error of its own: a file of the expected size is the
    // proof that it took every record.
    const QByteArray bytes = built.onlyOne();
    const qint64 expected = 32 + 32 * fields.size() + 1 + qint64(records.size()) * recordLength + 1;
    if (bytes.size() != expected) throw failed(QStringLiteral("gravação incompleta."));
    // The other programs read it under their own accounts.
    const WriteResult written = writeWholeFile(target, bytes, kReadByOthersFile);
    if (!written) throw DbError(written.message());
    return int(records.size());
}

}  // namespace kv
