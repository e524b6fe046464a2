#pragma once
// A month of a small gym driven through the real windows on one data folder:
// the fixture every step shares, the names the steps agree on, and the steps.
#include "services/Mail.h"
#include "services/Services.h"
#include "services/WindowService.h"
#include "support/Captures.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QDate>
#include <QVariantList>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

#include <ostream>

// Texts in gtest's messages as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv::e2e {

// The names and figures the steps share.
inline const QString kGymName = QStringLiteral("ACADEMIA CORPO EM FORMA");
inline const QString kGymPhone = QStringLiteral("(11) 3333-4444");
inline const QString kGymTaxNumber = QStringLiteral("11.222.333/0001-81");
// Days after the due date before an open fee blocks its member at start-up.
inline const int kTolerance = 5;
inline const QString kTillPassword = QStringLiteral("caixa42");

inline const QString kModality = QStringLiteral("MUSCULAÇÃO");
inline const QString kTeacher = QStringLiteral("RAFAEL COSTA");
inline const QString kClassMorning = QStringLiteral("MUSCULAÇÃO MANHÃ");
inline const QString kClassEvening = QStringLiteral("MUSCULAÇÃO NOITE");
// The codes the class register gives them, in that order.
inline const QString kClassMorningCode = QStringLiteral("0001");
inline const QString kClassEveningCode = QStringLiteral("0002");

inline const QString kSupplier = QStringLiteral("NUTRI DISTRIBUIDORA LTDA");

struct Product {
    QString code;
    QString name;
    QString price;  // in reais with a decimal comma, as typed
    int stock;      // on hand once registered
    int minimum;    // the stock below which it is to be bought
};
inline const Product kWater{QStringLiteral("00001"), QStringLiteral("ÁGUA MINERAL"), QStringLiteral("3,50"), 24, 6};
inline const Product kWhey{QStringLiteral("00002"), QStringLiteral("WHEY PROTEÍNA"), QStringLiteral("129,90"), 3, 2};

// The three members: the first pays on time, the second pays late (and is
// blocked in between), the third is enrolled with a photo from a file.
inline const QString kPayer = QStringLiteral("ANA SOUZA");
inline const QString kLate = QStringLiteral("BRUNO DE ÁVILA");
inline const QString kWithPhoto = QStringLiteral("CÉLIA CONCEIÇÃO");
inline const QStringList kMembers{kPayer, kLate, kWithPhoto};
// The payer's birthday (the notices count birthdays by day and month).
inline const QDate kPayerBirthDate{1990, 11, 24};
// Their codes, in the order they are enrolled.
inline const QString kPayerCode = QStringLiteral("0001");
inline const QString kLateCode = QStringLiteral("0002");
inline const QString kWithPhotoCode = QStringLiteral("0003");

// The payer and the late member are on the monthly plan in the morning
// class; the third is on the quarterly plan in the evening class, billed in
// its months (January, April, July, October) and in December, ticked by hand:
// not in November.
inline const QString kPlan = QStringLiteral("MENSAL");
inline const QString kMonthlyFee = QStringLiteral("120,00");
inline const QString kQuarterlyPlan = QStringLiteral("TRIMESTRAL");
inline const QString kQuarterlyFee = QStringLiteral("330,00");
inline const QString kDueDay = QStringLiteral("10");

// The month: set-up and enrolment on the first day; the fees fall due on the
// tenth; the late member is blocked once the tolerance has passed.
inline const QDate kFirstDay{2026, 11, 3};

// A row as GymMonth::rows shows it.
inline QString line(const QStringList& columns)
{
    return columns.join(QLatin1Char('|'));
}

// The whole program on one freshly laid data folder, its services with the
// test backends, except the mailer, which is the real SMTP client pointed at
// the sink that the test scripts start, and the turnstile vendor database,
// which is the MariaDB server they start.
struct GymMonth {
    GymMonth();
    ~GymMonth();
    GymMonth(const GymMonth&) = delete;
    GymMonth& operator=(const GymMonth&) = delete;

    // Whether the SMTP sink and the MariaDB server are there; why not, when not.
    static bool serversThere(QString* why);

    // Moves today forward (never back), at the given time of day.
    void advanceTo(QDate day, QTime at = QTime(9, 0));
    QDate today() const { return clock.today(); }

    // Closes every window, as the program does when it ends.
    void endProgram();
    // Ends the running program (if any) and starts it again, as the program's
    // main does: a new window service with every subsystem's windows, then
    // the start-up route. Answers what the start answered.
    bool startProgram();
    // The data folder the program runs on (step 10 starts it on a copy).
    void useFolder(const QString& path);

    // A window by its name through the window service, as a menu opens it.
    QWidget* open(const QString& name);
    template <class W>
    W* open(const QString& name)
    {
        return qobject_cast<W*>(open(name));
    }
    QWidget* find(const QString& name) const;
    // The main window's menu entry with that object name, chosen; answers
    // the window it opened (made active), or nullptr.
    QWidget* fromMenu(const QString& entry, const QString& window);
    // What the prompt showed since the last call, and forgets it.
    QStringList takeShown();
    // Makes a window the active one, as the user's click on it does.
    static void activate(QWidget* w);
    // Lets queued events (deferred deletes, timers at zero) run.
    static void settle();

    // The SMTP sink, "127.0.0.1:port".
    static QString smtpServer();

    // The data files of the folder the program runs on, read apart from the
    // windows: each row of a query as its columns shown the program's way
    // (dates dd/mm/yyyy, money with a decimal comma) joined by "|".
    QStringList rows(const QString& file, const QString& sql, const QVariantList& params = {}) const;
    // The first column of the first row; "<none>" without a row.
    QString value(const QString& file, const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& file, const QString& sql, const QVariantList& params = {}) const;

    // Driving a window as a person does.
    // A named child of a window; fails the test when it is not there.
    static QWidget* field(QWidget* window, const QString& name);
    template <class T>
    static T* child(QWidget* window, const QString& name)
    {
        auto* c = qobject_cast<T*>(field(window, name));
        if (!c) ADD_FAILURE() << "the field " << name.toStdString() << " is not of the kind the test expects";
        return c;
    }
    // Types into a line, a mask, a list box (its entry, or its edit text when
    // it is editable) or a text box, then leaves it as the tab key does.
    static void type(QWidget* window, const QString& name, const QString& text);
    static QString text(QWidget* window, const QString& name);
    // Brings forward the tab page that holds the widget.
    static void showPageOf(QWidget* w);
    // The menu entry or button with that caption (accelerator signs and
    // surrounding blanks left out) or that object name, clicked.
    static void click(QWidget* window, const QString& captionOrName);
    static QAction* action(QWidget* window, const QString& captionOrName);

    kv::test::TestFolder folder{schema::GymDetails{kGymName, kGymPhone, QString(), QString(), kGymTaxNumber}};
    FixedClock clock{kFirstDay};
    kv::test::ScriptedPrompt prompt;
    std::unique_ptr<WindowService> windows;
    kv::test::CaptureReports reports;
    kv::test::CaptureCoupons coupons;
    kv::test::CaptureShell shell;
    kv::test::FakeCamera camera;
    kv::test::ScriptedFiles files;
    CurlMailTransport mail;
    Services services;
};

// The month, in order; each step checks what it did with gtest ASSERTs.
void step01SetUp(GymMonth& g);
void step02Enrol(GymMonth& g);
void step03FeesAndPayment(GymMonth& g);
void step04BlockingAndCheckIn(GymMonth& g);
void step05LatePayment(GymMonth& g);
void step06Sales(GymMonth& g);
void step07BillsAndTill(GymMonth& g);
void step08Training(GymMonth& g);
void step09AgendaAndNotices(GymMonth& g);
void step10Backup(GymMonth& g);

}  // namespace kv::e2e
