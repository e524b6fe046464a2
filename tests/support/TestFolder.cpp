/*
 * Gives each test a data folder of its own in a temporary directory, with the means to fill it,
 * query it and check what an operation left there. A folder with the default gym details is copied
 * from one already laid; other details, or no such folder, go through schema::layDataFolder. exec
 * and value each open their own connection through open(), which finds the password. The free
 * functions take any path and deal with raw bytes, links and permissions.
 */
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <memory>
#include <gtest/gtest.h>

namespace kv::test {

namespace {

// Decides whether the ready folder can stand in for one laid now. A field added to GymDetails must
// be compared here too, or a test that sets it would get the copy with the default value.
bool isDefault(const schema::GymDetails& gym)
{
    const schema::GymDetails d;
    return gym.name == d.name && gym.phone == d.phone && gym.addressLine1 == d.addressLine1
        && gym.addressLine2 == d.addressLine2 && gym.taxNumber == d.taxNumber;
}

}  // namespace

// Laying a folder creates and syncs every data file; most tests copy the
// folder that the build laid once with the set-up tool instead.
TestFolder::TestFolder(const schema::GymDetails& gym) : data_(dir_.path())
{
    const QDir pristine(QStringLiteral(KV_PRISTINE_DATA));
    // The copy is made only when the marker .laid is there. Its leading dot makes it hidden, so
    // entryList(QDir::Files) leaves it out and it is not copied.
    if (isDefault(gym) && pristine.exists(QStringLiteral(".laid"))) {
        for (const QString& name : pristine.entryList(QDir::Files))
            if (!QFile::copy(pristine.filePath(name), dir_.filePath(name))) ADD_FAILURE() << "copying " << name.toStdString();
        return;
    }
    const auto result = schema::layDataFolder(dir_.path(), gym);
    if (!result.error.isEmpty()) ADD_FAILURE() << "laying the data folder: " << result.error.toStdString();
}

TestFolder::TestFolder(Empty) : data_(dir_.path()) {}

Connection TestFolder::open(const QString& name) const
{
    // A file that the schema does not list is opened without a password.
    const auto* def = schema::findDataFile(name);
    return Connection::open(data_, name, def ? def->password : QString());
}

void TestFolder::exec(const QString& name, const QString& sql, const QVariantList& params) const
{
    open(name).exec(sql, params);
}

QString TestFolder::value(const QString& name, const QString& sql, const QVariantList& params) const
{
    Rows rows = open(name).query(sql, params);
    if (!rows.next()) return QStringLiteral("<none>");
    // NULL and a missing row get marks of their own, so a test can tell both from an empty text.
    return rows.isNull(rows.columnName(0)) ? QStringLiteral("<null>") : rows.text(0);
}

void TestFolder::writeText(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
    f.write(bytes);
}

void TestFolder::writeOlderFile(const QString& name, const QStringList& statements) const
{
    // Removing the old file first makes sure none of its tables survive; the statements then run
    // in order on one connection to a new, empty file.
    QFile::remove(file(name));
    QFile(file(name)).open(QIODevice::WriteOnly);
    const Connection db = Connection::open(data_, name);
    for (const QString& sql : statements) db.exec(sql);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
}

void expectLinkToNoFolderRefused(const QString& place, const std::function<QString()>& attempt)
{
    QTemporaryDir outside;
    const QString file = outside.filePath(QStringLiteral("notas.txt"));
    writeFile(file, "notas");
    for (const QString& to : {file, outside.filePath(QStringLiteral("nada"))}) {
        SCOPED_TRACE(to.toStdString());
        // QFile::link does not overwrite, so the link of the round before must go first.
        QFile::remove(place);
        ASSERT_TRUE(QFile::link(to, place));
        const QString message = attempt();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(place) + QStringLiteral(" é um atalho para")))
            << message.toStdString();
        // A link to a drive not plugged in is told as such, not as a file.
        EXPECT_TRUE(message.contains(QFileInfo::exists(to) ? QStringLiteral("não é uma pasta") : QStringLiteral("não está lá")))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("sucesso")));
        EXPECT_EQ(bytesOf(file), QByteArray("notas"));
        // An attempt that put a folder in the place of the link, or pointed it elsewhere, fails
        // here even if its message was right.
        EXPECT_EQ(QFileInfo(place).symLinkTarget(), to);
    }
}

QStringList notOwnerOnly(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(e.filePath()).constData(), &st) != 0) continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        const unsigned mode = st.st_mode & 07777;
        // Links are neither reported nor followed; whatever is not a folder is held to 600. A file
        // of mode 0644 in the folder "sub" comes out as "sub/name 644".
        if (!S_ISLNK(st.st_mode) && mode != (isFolder ? 0700u : 0600u))
            out << QStringLiteral("%1 %2").arg(e.fileName()).arg(mode, 0, 8);
        if (isFolder)
            for (const QString& inner : notOwnerOnly(e.filePath())) out << e.fileName() + QLatin1Char('/') + inner;
    }
    return out;
}

// umask sets the mask of the whole process and returns the old one, which the destructor puts
// back. Under 022 a file created with 0666 gets 0644, which notOwnerOnly then lists.
CommonMask::CommonMask() : old_(::umask(022)) {}

CommonMask::~CommonMask()
{
    ::umask(mode_t(old_));
}

QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    // The upper bound is exclusive, so each byte falls in 0 to 255, and the bytes differ from run
    // to run.
    for (char& c : out) c = char(QRandomGenerator::global()->bounded(256));
    return out;
}

}  // namespace kv::test
