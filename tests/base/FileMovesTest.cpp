#include "base/FileMoves.h"
#include "support/SmallDrive.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using kv::FolderReplacement;

namespace {

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under a folder with its bytes, "name=bytes", sorted.
QStringList contents(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (e.isDir())
            for (const QString& inner : contents(e.filePath())) out << e.fileName() + QLatin1Char('/') + inner;
        else
            out << e.fileName() + QLatin1Char('=') + QString::fromLatin1(read(e.filePath()));
    }
    return out;
}

// A program folder and, outside it, a folder of someone else's files.
struct Outside {
    Outside()
    {
        kv::test::writeFile(theirs() + QStringLiteral("/deles.txt"), "deles");
        kv::test::writeFile(theirs() + QStringLiteral("/Cartoes.txt"), "velho");
        kv::test::writeFile(theirs() + QStringLiteral("/sub/fundo.txt"), "fundo");
        QDir().mkpath(program());
    }
    QString program() const { return root.filePath(QStringLiteral("programa")); }
    QString theirs() const { return root.filePath(QStringLiteral("pendrive")); }
    QString in(const QString& name) const { return program() + QLatin1Char('/') + name; }
    QStringList untouched() const
    {
        return {QStringLiteral("Cartoes.txt=velho"), QStringLiteral("deles.txt=deles"), QStringLiteral("sub/fundo.txt=fundo")};
    }
    QTemporaryDir root;
};

// Whatever stands where the program removes: a link goes as a link, and a
// folder goes without anything a link inside it points at.
TEST(FileMoves, ARemovalNeverFollowsALink)
{
    struct Case {
        const char* what;
        std::function<QString(const Outside&)> make;  // answers the path to remove
    };
    const Case cases[] = {
        {"a link to a folder",
         [](const Outside& o) {
             QFile::link(o.theirs(), o.in(QStringLiteral("Catraca")));
             return o.in(QStringLiteral("Catraca"));
         }},
        {"a folder holding a link to a folder",
         [](const Outside& o) {
             kv::test::writeFile(o.in(QStringLiteral("velha/nosso.txt")), "nosso");
             QFile::link(o.theirs(), o.in(QStringLiteral("velha/fora")));
             return o.in(QStringLiteral("velha"));
         }},
        {"a link to a file",
         [](const Outside& o) {
             QFile::link(o.theirs() + QStringLiteral("/deles.txt"), o.in(QStringLiteral("EMAIL.txt")));
             return o.in(QStringLiteral("EMAIL.txt"));
         }},
        {"a link to nothing",
         [](const Outside& o) {
             QFile::link(o.theirs() + QStringLiteral("/nada"), o.in(QStringLiteral("tmp.mdb")));
             return o.in(QStringLiteral("tmp.mdb"));
         }},
        {"a plain file", [](const Outside& o) {
             kv::test::writeFile(o.in(QStringLiteral("a.txt")), "a");
             return o.in(QStringLiteral("a.txt"));
         }},
        {"nothing", [](const Outside& o) { return o.in(QStringLiteral("nada")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outside o;
        const QString path = c.make(o);
        EXPECT_TRUE(kv::removeEntry(path));
        EXPECT_FALSE(kv::entryExists(path));
        EXPECT_EQ(contents(o.theirs()), o.untouched());
    }
}

TEST(FileMoves, AMoveNeverTakesTheNameOfAnything)
{
    Outside o;
    kv::test::writeFile(o.in(QStringLiteral("a")), "a");
    QFile::link(o.theirs(), o.in(QStringLiteral("link")));
    QFile::link(o.theirs() + QStringLiteral("/nada"), o.in(QStringLiteral("quebrado")));
    for (const char* taken : {"link", "quebrado"}) EXPECT_FALSE(kv::moveEntry(o.in(QStringLiteral("a")), o.in(QString::fromLatin1(taken))));
    EXPECT_TRUE(kv::moveEntry(o.in(QStringLiteral("link")), o.in(QStringLiteral("movido"))));
    EXPECT_TRUE(QFileInfo(o.in(QStringLiteral("movido"))).isSymLink());
    EXPECT_EQ(contents(o.theirs()), o.untouched());
}

// A link in place of a file the program writes or copies whole is written
// through: the file it points at takes the new bytes, and the link stays.
TEST(FileMoves, AWholeFileIsWrittenThroughALink)
{
    Outside o;
    const QString link = o.in(QStringLiteral("site.txt"));
    QFile::link(o.theirs() + QStringLiteral("/deles.txt"), link);
    ASSERT_TRUE(kv::writeWholeFile(link, "novo"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(o.theirs() + QStringLiteral("/deles.txt")), QByteArray("novo"));

    kv::test::writeFile(o.in(QStringLiteral("lista-parcial.dbf")), "dbf");
    const QString listed = o.in(QStringLiteral("lista.dbf"));
    QFile::link(o.theirs() + QStringLiteral("/Cartoes.txt"), listed);
    ASSERT_TRUE(kv::copyWholeFile(o.in(QStringLiteral("lista-parcial.dbf")), listed));
    EXPECT_TRUE(QFileInfo(listed).isSymLink());
    EXPECT_EQ(read(o.theirs() + QStringLiteral("/Cartoes.txt")), QByteArray("dbf"));
    // Nothing of the write is left beside the file it replaced.
    EXPECT_EQ(QDir(o.theirs()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Cartoes.txt"), QStringLiteral("deles.txt")}));
}

// A folder replaced by one built beside it: a folder in place gives way
// whole; a link to a folder is written through, file by file, and emptied
// never; a link to anything else is refused, naming it. Undone, or failed
// midway, each is as it was; finished, nothing of the work is left.
TEST(FileMoves, AFolderReplacedKeepsWhatALinkPointsAt)
{
    using Outcome = FolderReplacement::Outcome;
    struct Case {
        const char* what;
        std::function<void(const Outside&)> make;
        Outcome outcome;
        QStringList finished;  // at the target once finished
    };
    const QStringList built{QStringLiteral("Cartoes.txt=novo"), QStringLiteral("sub/novo.txt=n")};
    const QStringList merged{QStringLiteral("Cartoes.txt=novo"), QStringLiteral("deles.txt=deles"),
                             QStringLiteral("sub/fundo.txt=fundo"), QStringLiteral("sub/novo.txt=n")};
    const auto linked = [](const Outside& o) { QFile::link(o.theirs(), o.in(QStringLiteral("Catraca"))); };
    const Case cases[] = {
        {"nothing in place", [](const Outside&) {}, Outcome::Placed, built},
        {"a folder in place", [](const Outside& o) { kv::test::writeFile(o.in(QStringLiteral("Catraca/antigo.txt")), "antigo"); },
         Outcome::Placed, built},
        {"a link to a folder", linked, Outcome::WrittenThrough, merged},
        {"a link to a folder without the sub-folder",
         [&](const Outside& o) {
             kv::removeEntry(o.theirs() + QStringLiteral("/sub"));
             linked(o);
         },
         Outcome::WrittenThrough,
         {QStringLiteral("Cartoes.txt=novo"), QStringLiteral("deles.txt=deles"), QStringLiteral("sub/novo.txt=n")}},
        {"a link to a file",
         [](const Outside& o) { QFile::link(o.theirs() + QStringLiteral("/deles.txt"), o.in(QStringLiteral("Catraca"))); },
         Outcome::LinkToNoFolder, {}},
        {"a file in place", [](const Outside& o) { kv::test::writeFile(o.in(QStringLiteral("Catraca")), "arquivo"); },
         Outcome::NoFolderInPlace, {}},
        {"a link to nothing",
         [](const Outside& o) { QFile::link(o.theirs() + QStringLiteral("/nada"), o.in(QStringLiteral("Catraca"))); },
         Outcome::LinkToNoFolder, {}},
        // "Cartoes.txt" is written through before "sub" fails, and goes back.
        {"a link to a folder whose namesake of a built folder is a file",
         [&](const Outside& o) {
             kv::removeEntry(o.theirs() + QStringLiteral("/sub"));
             kv::test::writeFile(o.theirs() + QStringLiteral("/sub"), "arquivo");
             linked(o);
         },
         Outcome::NotWrittenThrough, {}},
    };
    // What stands at a path: a file's bytes, a folder's files.
    const auto state = [](const QString& path) {
        return QFileInfo(path).isFile() ? QStringList{QString::fromLatin1(read(path))} : contents(path);
    };
    for (const Case& c : cases) {
        for (const bool undone : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (undone ? ", undone" : ""));
            Outside o;
            c.make(o);
            const QString target = o.in(QStringLiteral("Catraca"));
            const QStringList targetBefore = state(target);
            const QStringList outsideBefore = contents(o.theirs());
            const QStringList programBefore = QDir(o.program()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            Outcome outcome = Outcome::Placed;
            {
                FolderReplacement r(target, o.in(QStringLiteral("Catraca.novo-XXXXXX")));
                ASSERT_TRUE(r.isValid());
                kv::test::writeFile(r.builtPath() + QStringLiteral("/Cartoes.txt"), "novo");
                kv::test::writeFile(r.builtPath() + QStringLiteral("/sub/novo.txt"), "n");
                outcome = r.install(o.in(QStringLiteral("Catraca.antiga-1")));
                EXPECT_EQ(outcome, c.outcome);
                const bool done = outcome == Outcome::Placed || outcome == Outcome::WrittenThrough;
                EXPECT_EQ(r.failureText().isEmpty(), done);
                EXPECT_TRUE(done || r.failureText().contains(target)) << r.failureText().toStdString();
                if (done && undone) r.undo();
                if (done && !undone) r.finish();
            }
            const bool kept = undone || (outcome != Outcome::Placed && outcome != Outcome::WrittenThrough);
            EXPECT_EQ(state(target), kept ? targetBefore : c.finished);
            if (kept || outcome == Outcome::Placed) {
                EXPECT_EQ(contents(o.theirs()), outsideBefore);
            } else {
                EXPECT_EQ(contents(o.theirs()), c.finished);
            }
            // Nothing of the work is left in the program folder.
            EXPECT_EQ(QDir(o.program()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      kept ? programBefore : QStringList{QStringLiteral("Catraca")});
        }
    }
}

// A link to a folder on a drive that fills up midway: every built file is
// written whole beside its namesake before any takes its place, so the drive
// keeps every file it held, byte for byte and mode for mode, and holds
// nothing new; the failure names the file and the full drive.
TEST(FileMoves, AFolderWrittenThroughOntoADriveThatFillsKeepsEveryFileItHeld)
{
    kv::test::SmallDrive drive(1024);
    if (!drive.mounted()) {
        if (const QString why = drive.skipReason(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        FAIL() << "no tmpfs could be mounted for the test drive";
    }
    Outside o;
    const QString pen = drive.file(QStringLiteral("pen"));
    kv::test::writeFile(pen + QStringLiteral("/a.txt"), "antigo a");
    kv::test::writeFile(pen + QStringLiteral("/b.txt"), "antigo b");
    ASSERT_TRUE(QFile::link(pen, o.in(QStringLiteral("Catraca"))));
    drive.leaveFree(64 * 1024);
    const auto before = kv::test::everyFile(drive.path());
    {
        FolderReplacement r(o.in(QStringLiteral("Catraca")), o.in(QStringLiteral("Catraca.novo-XXXXXX")));
        ASSERT_TRUE(r.isValid());
        // "a.txt" fits on the drive, and would be in place were each file put as soon as written.
        kv::test::writeFile(r.builtPath() + QStringLiteral("/a.txt"), "novo a");
        kv::test::writeFile(r.builtPath() + QStringLiteral("/b.txt"), QByteArray(256 * 1024, 'b'));
        EXPECT_EQ(r.install(o.in(QStringLiteral("Catraca.antiga-1"))), FolderReplacement::Outcome::NotWrittenThrough);
        EXPECT_TRUE(r.failureText().contains(o.in(QStringLiteral("Catraca/b.txt")))) << r.failureText().toStdString();
        EXPECT_TRUE(r.failureText().contains(QStringLiteral("\"%1\" está cheio").arg(drive.path())))
            << r.failureText().toStdString();
    }
    EXPECT_EQ(kv::test::everyFile(drive.path()), before);
    EXPECT_EQ(QDir(o.program()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Catraca"});
}

}  // namespace
