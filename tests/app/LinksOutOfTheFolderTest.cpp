/*
 * Puts a symbolic link inside a fresh data folder, pointing into a second temporary folder that
 * stands for someone else's files, and checks what the program's writers do to the far side. A
 * table of cases pairs each place with the kind of link, the outcome expected and the action to
 * run. A single loop lays both folders, swaps the link in, runs the action twice and compares the
 * outside folder with its state before. Each action reports through a string, empty when it
 * finished, so one set of checks serves backups, exports, photos and set-up alike.
 */
#include "access/TurnstileFeeds.h"
#include "common/DataSchema.h"
#include "common/ReportTemplates.h"
#include "members/MemberLists.h"
#include "members/MemberPhoto.h"
#include "shell/DataBackup.h"
#include "shell/DatabaseRepair.h"
#include "shell/GymRecordChanges.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"
#include "widgets/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::bytesOf;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// Fixed, so that the folder name worked out for the link and the one the backup works out for
// itself are the same day's.
const QDate today(2026, 12, 10);

// A folder of someone else's files outside the data folder: a link to it,
// or to its "alvo.txt", stands where the program removes, moves or replaces.
struct Outside {
    Outside()
    {
        for (const auto& [name, bytes] : theirs()) kv::test::writeFile(dir.filePath(name), bytes);
        kv::test::writeFile(dir.filePath(QStringLiteral("alvo.txt")), "alvo");
    }
    // The bystanders, whose bytes must survive in every case. "alvo.txt" is left out because a
    // link straight to it may be written through, and it is checked separately.
    static QList<std::pair<QString, QByteArray>> theirs()
    {
        return {{QStringLiteral("deles.txt"), "deles"}, {QStringLiteral("sub/fundo.txt"), "fundo"}};
    }
    QTemporaryDir dir;
};

// ToNothing leaves a dangling link: its target "nada" is never created, so an existence test that
// follows the link says there is no file although the name is taken.
enum class Link { ToFolder, ToFile, ToNothing };
// WrittenThrough: the link stays and the new content lands behind it. Kept: the action succeeds
// and the outside folder is unchanged, whatever became of the link. Refused: the action reports
// the place and the outside folder is unchanged.
enum class Expect { WrittenThrough, Kept, Refused };

struct Case {
    const char* what;
    QString place;        // in the data folder
    Link link;
    Expect expect;
    // Read only for WrittenThrough, so the other cases leave it null.
    const char* written;  // in the outside folder afterwards, when written through
    std::function<QString(const TestFolder&)> act;  // the message shown; empty when done
};

QString backup(const TestFolder& f)
{
    const auto r = shell::DataBackup(f.path(), today).run();
    return r.ok ? QString() : shell::DataBackup::failureMessage(r);
}

// Any outcome but Written passes its message on; the loop takes an empty one for success.
QString turnstileFeed(const TestFolder& f)
{
    const access::FeedOutcome out = access::TurnstileExport(f.data(), today).madis();
    return out.kind == access::FeedOutcome::Kind::Written ? QString() : out.message;
}

QString laySetUp(const TestFolder& f)
{
    return schema::layDataFolder(f.path()).error;
}

// Every place the program removes, moves or replaces a file or a folder,
// with a link standing there: run twice, as on a day of two backups, the
// other files the link reaches stay; what is refused names the link and
// touches nothing.
TEST(LinksOutOfTheFolder, NoRemovalMoveOrOverwriteReachesTheOtherFilesBehindALink)
{
    const QString backupDay = shell::DataBackup::folderName(today);
    const QString template0 = schema::shippedReports().value(0).name;
    const QString picture = shell::menuPictureFile(shell::MenuPicture::Registers, false);
    const Case cases[] = {
        {"the turnstile feed folder", QStringLiteral("Catraca"), Link::ToFolder, Expect::WrittenThrough, "Cartoes.txt", turnstileFeed},
        {"the turnstile feed folder, its dbf list", QStringLiteral("Catraca"), Link::ToFolder, Expect::WrittenThrough,
         "lista.dbf",
         [](const TestFolder& f) {
             const access::FeedOutcome out = access::TurnstileExport(f.data(), today).accessControls();
             return out.kind == access::FeedOutcome::Kind::Written ? QString() : out.message;
         }},
        {"a new feed folder a killed export left", QStringLiteral("Catraca.novo-aB3dE9"), Link::ToFolder, Expect::Kept, nullptr, turnstileFeed},
        {"an old feed folder a killed export set aside", QStringLiteral("Catraca.antiga-1"), Link::ToFolder, Expect::Kept, nullptr,
         turnstileFeed},
        {"the turnstile feed folder, linked to a file", QStringLiteral("Catraca"), Link::ToFile, Expect::Refused, nullptr, turnstileFeed},
        {"the day's backup folder", backupDay, Link::ToFolder, Expect::WrittenThrough, "MODA.Mdb", backup},
        {"the day's backup folder, linked to a file", backupDay, Link::ToFile, Expect::Refused, nullptr, backup},
        {"a staging folder a killed backup left", QStringLiteral(".backup-aB3dE9"), Link::ToFolder, Expect::Kept, nullptr, backup},
        {"an earlier backup a killed backup set aside", QStringLiteral(".backup-aB3dE9-anterior"), Link::ToFolder, Expect::Kept, nullptr,
         backup},
        {"site.txt, given the gym's name", QStringLiteral("site.txt"), Link::ToFile, Expect::WrittenThrough, "alvo.txt",
         [](const TestFolder& f) {
             // Nothing is reported here, so this case rests wholly on the file checks: "alvo.txt"
             // must no longer hold "alvo" and must not be empty.
             shell::GymDetailsChange change;
             change.name = QStringLiteral("ACADEMIA NOVA");
             shell::writeGymDetails(f.data(), change);
             return QString();
         }},
        {"the e-mail list", members::kEmailFile, Link::ToFile, Expect::Kept, nullptr,
         [](const TestFolder& f) { return members::writeEmailList(f.data(), {QStringLiteral("ana@exemplo.com.br")}); }},
        {"the e-mail list, linked to a folder", members::kEmailFile, Link::ToFolder, Expect::Refused, nullptr,
         [](const TestFolder& f) { return members::writeEmailList(f.data(), {QStringLiteral("ana@exemplo.com.br")}); }},
        {"the photo folder", QStringLiteral("fotos"), Link::ToFolder, Expect::WrittenThrough, "0001.jpg",
         [](const TestFolder& f) {
             QImage photo(8, 8, QImage::Format_RGB32);
             photo.fill(Qt::darkGreen);
             return members::writePhoto(f.data(), photo, QStringLiteral("0001.jpg"));
         }},
        {"the repair's temporary file", shell::DatabaseRepair::temporaryName(), Link::ToFile, Expect::Kept, nullptr,
         [](const TestFolder& f) { return shell::DatabaseRepair(f.path(), today).repair(QStringLiteral("MODA.Mdb")).error; }},
        {"a data file a killed set-up left half built", QStringLiteral("MODA.Mdb.parcial"), Link::ToFile, Expect::Kept, nullptr,
         [](const TestFolder& f) {
             // Removed on both runs, so that the set-up finds the data file absent each time and
             // not just the first.
             QFile::remove(f.file(QStringLiteral("MODA.Mdb")));
             return laySetUp(f);
         }},
        {"a report template", template0, Link::ToFile, Expect::Kept, nullptr,
         [](const TestFolder& f) { return laySetUp(f); }},
        {"a menu picture", picture, Link::ToNothing, Expect::Kept, nullptr,
         [](const TestFolder& f) {
             // A plain write through this dangling link would create "nada" outside, which the
             // comparison of folder listings would show.
             shell::layMenuPictures(f.path());
             return QString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder f;
        insertRow(f.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0001")},
                                            {QStringLiteral("m2"), QStringLiteral("ANA SOUZA")},
                                            {QStringLiteral("m13"), QStringLiteral("ATIVO")}});
        Outside o;
        const QString& place = c.place;
        const QString at = f.file(place);
        // A link can't be made over an existing name, so a file already laid there goes first. The
        // result is ignored because many of the places start out empty.
        QFile::remove(at);
        const QString to = c.link == Link::ToFolder ? o.dir.path()
                         : c.link == Link::ToFile   ? o.dir.filePath(QStringLiteral("alvo.txt"))
                                                    : o.dir.filePath(QStringLiteral("nada"));
        ASSERT_TRUE(QFile::link(to, at));
        // Top-level names only: "alvo.txt", "deles.txt" and "sub". What lies inside "sub" is
        // covered by the byte comparison of "sub/fundo.txt".
        const QStringList outsideBefore = QDir(o.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // The second run meets what the first left behind, such as a finished backup of the same
        // day that now has to be replaced through the link.
        for (int run = 0; run < 2; ++run) {
            const QString message = c.act(f);
            if (c.expect == Expect::Refused) {
                // Either the name within the data folder or the full path will do, in the
                // platform's own separators.
                EXPECT_TRUE(message.contains(QDir::toNativeSeparators(place)) || message.contains(QDir::toNativeSeparators(at)))
                    << message.toStdString();
                EXPECT_FALSE(message.contains(QStringLiteral("sucesso"))) << message.toStdString();
            } else {
                EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            }
        }
        for (const auto& [name, bytes] : Outside::theirs()) EXPECT_EQ(bytesOf(o.dir.filePath(name)), bytes) << name.toStdString();
        // True for "site.txt" alone. When the link leads to the folder, "alvo.txt" is one more
        // bystander and must keep its bytes.
        const bool targetWritten = c.expect == Expect::WrittenThrough && c.link == Link::ToFile;
        if (!targetWritten) {
            EXPECT_EQ(bytesOf(o.dir.filePath(QStringLiteral("alvo.txt"))), QByteArray("alvo"));
        }
        if (c.expect == Expect::WrittenThrough) {
            // A writer that replaced the link with a real file or folder would fail here, even
            // with the right content.
            EXPECT_TRUE(QFileInfo(at).isSymLink());
            EXPECT_NE(bytesOf(o.dir.filePath(QString::fromLatin1(c.written))), QByteArray("alvo"));
            // An empty file also differs from "alvo", so the size is checked as well.
            EXPECT_TRUE(QFileInfo(o.dir.filePath(QString::fromLatin1(c.written))).size() > 0);
        } else {
            EXPECT_EQ(QDir(o.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
        }
    }
}

}  // namespace
