#include "access/TurnstileFeeds.h"
#include "common/GymRecord.h"
#include "members/MemberLists.h"
#include "members/MemberPhoto.h"
#include "reports/QtReportPreview.h"
#include "reports/QtReportService.h"
#include "services/Clock.h"
#include "services/QtCouponPrinter.h"
#include "shell/DataBackup.h"
#include "shell/GymRecordChanges.h"
#include "support/TestRows.h"
#include "support/FakeLp.h"
#include "support/ScriptedPrompt.h"
#include "support/SmallDrive.h"
#include "support/TestFolder.h"
#include "support/TurnstileRows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace kv;
using kv::test::everyFile;
using kv::test::ScriptedPrompt;
using kv::test::SmallDrive;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

const QDate today(2026, 12, 10);

// The temporary folder of everything started meanwhile is on the drive.
class TempFolderOn {
public:
    explicit TempFolderOn(const QString& folder) : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(folder)); }
    ~TempFolderOn() { old_.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", old_); }
    TempFolderOn(const TempFolderOn&) = delete;
    TempFolderOn& operator=(const TempFolderOn&) = delete;

private:
    QByteArray old_;
};

// What the person read after the write, and whether it said it was done.
struct Told {
    bool done = false;
    QString text;
};

// Where the file written meets the small drive.
enum class Reach {
    LinkToFolder,       // the folder the program writes into is linked to a folder on the drive
    LinkToFile,         // the file is linked to a file on the drive
    DataFolderOnDrive,  // the whole data folder lies on the drive
    TempFolderOnDrive,  // the system's temporary folder lies on the drive
    ChosenFile,         // the person chose a file on the drive
};

struct Scene {
    Scene(TestFolder& f, SmallDrive& d, QString c) : folder(f), drive(d), chosen(std::move(c)) {}

    TestFolder& folder;
    SmallDrive& drive;
    QString chosen;  // the file chosen on the drive
    ScriptedPrompt prompt;
    FixedClock clock{today};
    QtReportService reports{folder.data(), &clock, [d = folder.data()] { return gymName(d); }, &prompt};
    int members = 2;
    QStringList addresses{QStringLiteral("ana@exemplo.com.br"), QStringLiteral("bia@exemplo.com.br")};
    QStringList coupon{QStringLiteral("RECIBO 0001"), QStringLiteral("TOTAL 10,00")};
    QImage photo = plainPhoto();
    QString gym = QStringLiteral("ACADEMIA UM");

    static QImage plainPhoto()
    {
        QImage photo(8, 8, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        return photo;
    }
    // Members up to the count, each with a full name and an active status.
    void addMembers(int upTo)
    {
        const Connection db = folder.open(QStringLiteral("ALU.Mdb"));
        db.begin();
        for (int n = members + 1; n <= upTo; ++n)
            insertRow(db, QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))},
                                              {QStringLiteral("m2"), QStringLiteral("ALUNO %1 DA ACADEMIA DO BAIRRO").arg(n)},
                                              {QStringLiteral("m13"), QStringLiteral("ATIVO")}});
        db.commit();
        members = upTo;
    }
    void addClasses(int count) const
    {
        const Connection db = folder.open(QStringLiteral("MODA.Mdb"));
        db.begin();
        for (int n = 1; n <= count; ++n)
            db.exec(QStringLiteral("INSERT INTO moda (m1, m2, m3, m4, m5, m6, P2) "
                                   "VALUES (?, 'MUSCULAÇÃO', 'MANHÃ', 'SEG QUA SEX', '07:00', '20', ?)"),
                    {QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("PROFESSOR %1").arg(n)});
        db.commit();
    }
    ReportRequest classList(ReportDestination to) const
    {
        ReportRequest r;
        r.templateName = QStringLiteral("MODA.rpt");
        r.dataFile = QStringLiteral("MODA.Mdb");
        r.destination = to;
        r.pdfPath = chosen;
        return r;
    }
};

Told backup(Scene& s)
{
    const auto r = shell::DataBackup(s.folder.path(), today).run();
    return {r.ok, r.ok ? shell::DataBackup::successMessage() : shell::DataBackup::failureMessage(r)};
}

Told feed(const access::FeedOutcome& out)
{
    return {out.kind == access::FeedOutcome::Kind::Written, out.message};
}

Told written(const QString& failure)
{
    return {failure.isEmpty(), failure};
}

Told reportThroughThePreview(Scene& s)
{
    s.prompt.clear();
    QString error;
    if (!s.reports.run(s.classList(ReportDestination::Preview), &error)) return {false, error};
    reports::ReportPreview* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<reports::ReportPreview*>(w); d && d->isVisible()) preview = d;
    if (!preview) return {false, QStringLiteral("no preview")};
    // The print dialog's "Imprimir para arquivo (PDF)", as the person chooses it there.
    preview->printer()->setOutputFormat(QPrinter::PdfFormat);
    preview->printer()->setOutputFileName(s.chosen);
    preview->print();
    preview->close();
    QApplication::processEvents();
    return {s.prompt.shown().isEmpty(), s.prompt.texts().join(QLatin1Char('\n'))};
}

// What became of the files: each one added, gone or changed, by name.
QStringList changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            out << it.key() + QStringLiteral(" gone");
        else if (after.value(it.key()) != it.value())
            out << it.key() + QStringLiteral(" changed");
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key())) out << it.key() + QStringLiteral(" added");
    return out;
}

struct Case {
    const char* what;
    Reach reach;
    QString place;     // in the data folder for a link; on the drive for a chosen file
    int driveKb;
    qint64 leftFree;   // once the earlier file is there
    bool readOnlyToo;  // a read-only drive leaves the data files writable
    const char* earlierWords;  // said only when an earlier copy was kept
    std::function<void(Scene&)> grow;
    std::function<Told(Scene&)> act;
};

// One case: the earlier file (when asked for) written on a roomy drive, then
// the data grown and the drive filled, or made read-only, and the write again.
void writeOntoASmallDrive(const Case& c, bool readOnly, bool earlier)
{
    SmallDrive drive(c.driveKb);
    // The data folder's own drive, unless it is the small one: a drive in
    // memory, where the many small writes of a case cost nothing.
    SmallDrive home(64 * 1024);
    ASSERT_TRUE(drive.mounted() && home.mounted());
    std::optional<TempFolderOn> onDrive;
    onDrive.emplace(c.reach == Reach::DataFolderOnDrive ? drive.path() : home.path());
    TestFolder f;
    onDrive.reset();
    Scene s(f, drive, drive.file(c.place.isEmpty() ? QStringLiteral("x") : c.place));
    s.addMembers(2);
    s.addClasses(1);
    const QString at = f.file(c.place);
    if (c.reach == Reach::LinkToFolder) {
        ASSERT_TRUE(QDir().mkpath(drive.file(QStringLiteral("pen"))));
        ASSERT_TRUE(QFile::link(drive.file(QStringLiteral("pen")), at));
    } else if (c.reach == Reach::LinkToFile) {
        ASSERT_TRUE(QFile::rename(at, drive.file(c.place)));
        ASSERT_TRUE(QFile::link(drive.file(c.place), at));
    } else if (c.reach == Reach::ChosenFile) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(s.chosen).absolutePath()));
    }
    if (earlier) {
        const Told first = c.act(s);
        ASSERT_TRUE(first.done) << first.text.toStdString();
    }
    c.grow(s);
    if (readOnly) {
        ASSERT_TRUE(drive.setReadOnly(true));
    } else {
        drive.leaveFree(c.leftFree);
    }
    const QMap<QString, QByteArray> onTheDrive = everyFile(drive.path());
    const QStringList inTheFolder = QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const Told told = c.act(s);
    const std::string text = told.text.toStdString();
    EXPECT_FALSE(told.done) << text;
    EXPECT_FALSE(told.text.contains(QStringLiteral("sucesso"))) << text;
    EXPECT_TRUE(told.text.contains(readOnly ? QStringLiteral("somente leitura") : QStringLiteral("cheio"))) << text;
    EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(drive.path()))) << text;
    for (const char* foreign : {"rror", "nknown", "writable", "desconhecido"})
        EXPECT_FALSE(told.text.contains(QLatin1String(foreign))) << text;
    if (c.earlierWords) {
        EXPECT_EQ(told.text.contains(QLatin1String(c.earlierWords)), earlier) << text;
    }
    EXPECT_EQ(changes(onTheDrive, everyFile(drive.path())).join(QStringLiteral(", ")).toStdString(), "");
    if (c.reach != Reach::DataFolderOnDrive) {
        EXPECT_EQ(QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), inTheFolder);
    }
    // The data folder on it goes with the case.
    if (readOnly) drive.setReadOnly(false);
}

// Every place the program writes or copies a file, onto a drive that fills
// midway or takes no writes: with or without an earlier file there, the
// person is told why in Portuguese, naming the drive, never that it was
// done, and the drive keeps every file it held byte for byte, nothing added.
TEST(WrittenWhole, EveryFileWrittenOntoAFullOrReadOnlyDriveLeavesTheOldOneAndIsTold)
{
    const QString backupDay = shell::DataBackup::folderName(today);
    const auto moreMembers = [](Scene& s) { s.addMembers(150); };
    const Case cases[] = {
        {"the backup, the day's folder linked to a pen drive", Reach::LinkToFolder, backupDay, 16384, 16384, true,
         "backup anterior de hoje",
         [](Scene& s) {
             s.addMembers(150);
             s.folder.writeText(QStringLiteral("notas.txt"), QByteArray(64 * 1024, 'n'));
         },
         backup},
        {"the backup, the data folder's own drive", Reach::DataFolderOnDrive, backupDay, 16384, 16384, false,
         "backup anterior de hoje",
         [](Scene& s) {
             s.addMembers(150);
             s.folder.writeText(QStringLiteral("notas.txt"), QByteArray(64 * 1024, 'n'));
         },
         backup},
        {"the MADIS feed", Reach::LinkToFolder, QStringLiteral("Catraca"), 1024, 4096, true, nullptr, moreMembers,
         [](Scene& s) { return feed(access::TurnstileExport(s.folder.data(), today).madis()); }},
        {"the TOP DATA feed", Reach::LinkToFolder, QStringLiteral("Catraca"), 1024, 4096, true, nullptr, moreMembers,
         [](Scene& s) { return feed(access::TurnstileExport(s.folder.data(), today).topData()); }},
        {"lista.dbf", Reach::LinkToFolder, QStringLiteral("Catraca"), 1024, 4096, true, nullptr, moreMembers,
         [](Scene& s) { return feed(access::TurnstileExport(s.folder.data(), today).accessControls()); }},
        {"EMAIL.txt", Reach::DataFolderOnDrive, members::kEmailFile, 16384, 4096, true, nullptr,
         [](Scene& s) {
             for (int n = 0; n < 400; ++n) s.addresses << QStringLiteral("aluno%1@exemplo.com.br").arg(n);
         },
         [](Scene& s) { return written(members::writeEmailList(s.folder.data(), s.addresses)); }},
        {"a coupon", Reach::TempFolderOnDrive, {}, 1024, 4096, true, nullptr,
         [](Scene& s) {
             for (int n = 0; n < 300; ++n) s.coupon << QStringLiteral("ITEM %1 MENSALIDADE DE DEZEMBRO 100,00").arg(n);
         },
         [](Scene& s) {
             const kv::test::FakeLp accepting("", 0);
             const TempFolderOn temp(s.drive.path());
             QString error;
             const bool printed = RawCouponPrinter().print(s.coupon, CouponFont(), &error);
             return Told{printed, error};
         }},
        {"a report printed to a PDF file", Reach::ChosenFile, QStringLiteral("relatorios/turmas.pdf"), 2048, 4096, true,
         nullptr, [](Scene& s) { s.addClasses(300); },
         [](Scene& s) {
             s.reports.setPrinterChoice([&s](QPrinter& printer, QWidget*) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(s.chosen);
                 return true;
             });
             QString error;
             const bool ok = s.reports.run(s.classList(ReportDestination::Printer), &error);
             return Told{ok, error};
         }},
        {"a report printed to a PDF file from its preview", Reach::ChosenFile, QStringLiteral("relatorios/turmas.pdf"),
         2048, 4096, true, nullptr, [](Scene& s) { s.addClasses(300); }, reportThroughThePreview},
        {"a report to a PDF file", Reach::ChosenFile, QStringLiteral("relatorios/turmas.pdf"), 2048, 4096, true,
         nullptr, [](Scene& s) { s.addClasses(300); },
         [](Scene& s) {
             QString error;
             const bool ok = s.reports.run(s.classList(ReportDestination::Pdf), &error);
             return Told{ok, error};
         }},
        {"a member's photo", Reach::LinkToFolder, QStringLiteral("fotos"), 1024, 4096, true, nullptr,
         [](Scene& s) {
             QImage noise(300, 300, QImage::Format_RGB32);
             for (int y = 0; y < noise.height(); ++y)
                 for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, QRandomGenerator::global()->generate());
             s.photo = noise;
         },
         [](Scene& s) { return written(members::writePhoto(s.folder.data(), s.photo, QStringLiteral("0001.jpg"))); }},
        {"site.txt", Reach::LinkToFile, QStringLiteral("site.txt"), 1024, 0, true, nullptr,
         [](Scene& s) { s.gym = QStringLiteral("ACADEMIA DOIS"); },
         [](Scene& s) {
             shell::GymDetailsChange change;
             change.name = s.gym;
             try {
                 shell::writeGymDetails(s.folder.data(), change);
             } catch (const DbError& e) {
                 return Told{false, e.message()};
             }
             return Told{true, {}};
         }},
    };
    {
        const SmallDrive probe(64);
        if (!probe.mounted()) {
            if (const QString why = probe.skipReason(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
            FAIL() << "no tmpfs could be mounted for the test drive";
        }
    }
    for (const Case& c : cases) {
        for (const bool readOnly : {false, true}) {
            if (readOnly && !c.readOnlyToo) continue;
            for (const bool earlier : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only drive" : ", full drive")
                             + (earlier ? ", an earlier file there" : ", nothing there before"));
                writeOntoASmallDrive(c, readOnly, earlier);
            }
        }
    }
}

// A file (not a folder) standing where the program puts a folder: the write
// is refused, the message names the place, and the file stays as it was.
TEST(WrittenWhole, AFileWhereTheProgramPutsAFolderIsRefusedAndKept)
{
    const auto feed = [](access::FeedOutcome (access::TurnstileExport::*run)() const) {
        return [run](const TestFolder& f) {
            const access::FeedOutcome out = (access::TurnstileExport(f.data(), today).*run)();
            return Told{out.kind == access::FeedOutcome::Kind::Written, out.message};
        };
    };
    const struct {
        const char* what;
        QString place;
        std::function<Told(const TestFolder&)> act;
    } cases[] = {
        {"the MADIS feed", QStringLiteral("Catraca"), feed(&access::TurnstileExport::madis)},
        {"the TOP DATA feed", QStringLiteral("Catraca"), feed(&access::TurnstileExport::topData)},
        {"lista.dbf", QStringLiteral("Catraca"), feed(&access::TurnstileExport::accessControls)},
        {"the backup", shell::DataBackup::folderName(today),
         [](const TestFolder& f) {
             const auto r = shell::DataBackup(f.path(), today).run();
             return Told{r.ok, r.ok ? shell::DataBackup::successMessage() : shell::DataBackup::failureMessage(r)};
         }},
        {"a member's photo", QStringLiteral("fotos"),
         [](const TestFolder& f) { return written(members::writePhoto(f.data(), Scene::plainPhoto(), QStringLiteral("0001.jpg"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder f;
        kv::test::addMember(f, QStringLiteral("0001"), QStringLiteral("ANA SOUZA"), QStringLiteral("ATIVO"));
        f.writeText(c.place, "notas da recepção");
        const QStringList before = QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const Told told = c.act(f);
        EXPECT_FALSE(told.done) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("sucesso"))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(f.file(c.place)))) << told.text.toStdString();
        EXPECT_EQ(kv::test::bytesOf(f.file(c.place)), QByteArray("notas da recepção"));
        EXPECT_EQ(QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

}  // namespace
