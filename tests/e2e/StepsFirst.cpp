// The first half of the month: set-up, enrolment, fees and a payment, the
// blocking at start-up and the check-in, the late payment.
#include "GymMonth.h"

#include "common/DataSchema.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "support/PdfText.h"
#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QCheckBox>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace kv::e2e {

namespace {

// Shared by the gym record, the turnstile window and the receipt. Other windows word their
// confirmation differently, and the steps compare each text whole, blanks included.
const QString kOk = QStringLiteral("Operação realizada.");

// The cash book from the main menu, through its screen password.
QWidget* openCashBook(GymMonth& g)
{
    // The menu entry brings up the password window first, not the book itself.
    QWidget* prompt = g.fromMenu(QStringLiteral("kjkio"), QStringLiteral("senhax"));
    if (!prompt) return nullptr;
    // The book must not be there before the password has been given.
    EXPECT_FALSE(g.find(QStringLiteral("CAIXA")));
    // Typed in lower case: the password is compared upper-cased.
    GymMonth::type(prompt, QStringLiteral("SENHA"), kTillPassword.toLower());
    GymMonth::click(prompt, QStringLiteral("ENTRAR"));
    // A password that is accepted shows no message, so the list must be empty.
    EXPECT_EQ(g.takeShown(), QStringList{});
    prompt->close();
    GymMonth::settle();
    QWidget* book = g.find(QStringLiteral("CAIXA"));
    // Unlike fromMenu, find does not bring the window up, and typing or clicking needs an active
    // one. A null book is passed on for the caller to assert.
    if (book) GymMonth::activate(book);
    return book;
}

// A grid's data rows, each as its cells joined by "|".
QStringList gridLines(QWidget* window, const QString& name)
{
    // A missing grid fails the test in child and gives an empty list here, so a caller that
    // expects no rows still ends with a failure.
    auto* grid = GymMonth::child<FlexGrid>(window, name);
    QStringList out;
    if (!grid) return out;
    // Starts below the fixed heading rows: with one heading and two entries the loop takes rows 1
    // and 2.
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c) cells << grid->textMatrix(r, c);
        out << line(cells);
    }
    return out;
}

// The check-in gives this text twice, as a message and in its box N3; step 4 checks both.
const QString kRefusal = QStringLiteral("ATENÇÃO FAVOR ENTRAR EM CONTATO COM A ADMINISTRAÇÃO");

// The desk types a member number into the check-in and presses Enter.
void checkIn(QWidget* desk, const QString& number)
{
    // An ASSERT leaves this helper only, not the step that called it; the failure is recorded and
    // the caller goes on to its next check.
    auto* box = GymMonth::child<QLineEdit>(desk, QStringLiteral("A1"));
    ASSERT_TRUE(box);
    box->setFocus();
    box->setText(number);
    // Return, not the Tab that GymMonth::type sends, is the key that makes the check-in look the
    // member up.
    QTest::keyClick(box, Qt::Key_Return);
    GymMonth::settle();
}

bool showsPhoto(QWidget* desk)
{
    // A label without a picture answers false quietly, while a missing label also fails the test
    // in child.
    auto* img = GymMonth::child<QLabel>(desk, QStringLiteral("IMG1"));
    return img && !img->pixmap().isNull();
}

// The turnstile model, stored through its window.
void chooseTurnstile(GymMonth& g, const QString& model)
{
    QWidget* w = g.fromMenu(QStringLiteral("ggyy"), QStringLiteral("catraca"));
    ASSERT_TRUE(w);
    // If the box is a fixed list, a model it does not offer fails the test inside type.
    GymMonth::type(w, QStringLiteral("tp"), model);
    GymMonth::click(w, QStringLiteral("dfgdf"));
    ASSERT_EQ(g.takeShown(), QStringList{kOk});
    w->close();
    GymMonth::settle();
    // Read back from the data file, so a confirmation without a stored model does not pass. The
    // turnstile button in step 4 is pressed right after this and relies on it.
    ASSERT_EQ(g.value(QStringLiteral("TP.Mdb"), QStringLiteral("SELECT TP FROM TP")), model);
}

// The vendor's user table, read through Qt's own MariaDB driver: each row
// as "code|name|type", in code order; or the reason it cannot be read.
QStringList vendorRows(QString* error, const QString& reset = {})
{
    // The error text is written on failure and not cleared on success, so callers must pass an
    // empty string and check it afterwards.
    QStringList out;
    {
        // The connection and its query live in this inner block because Qt wants every copy of a
        // connection gone before removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("gym-month-vendor"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(qEnvironmentVariableIntValue("KV_MARIADB_PORT"));
        db.setUserName(qEnvironmentVariable("KV_MARIADB_USER"));
        db.setPassword(qEnvironmentVariable("KV_MARIADB_PASSWORD"));
        db.setDatabaseName(QStringLiteral("henry7x"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // The reset statement runs before the query, so the rows returned are those left after
            // it. If it fails, the query still runs and the reason stays in the error unless the
            // query fails too.
            if (!reset.isEmpty() && !q.exec(reset)) *error = q.lastError().text();
            if (q.exec(QStringLiteral("SELECT HE02_ST_MATRICULA, HE02_ST_NOME, HE02_FL_TPUSER FROM HE02 ORDER BY 1")))
                while (q.next()) out << line({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
            else
                *error = q.lastError().text();
        }
    }
    // Frees the connection name, which the next call registers again.
    QSqlDatabase::removeDatabase(QStringLiteral("gym-month-vendor"));
    return out;
}

// The receipt window from the main menu: the member's one open fee picked,
// paid in cash to the teacher, saved under the receipt number. The window
// stays open for printing.
void payOpenFee(GymMonth& g, const QString& member, const QString& number, const QStringList& toldOnPick,
                QWidget** window)
{
    // Works for a member with exactly one open fee, for November, at the monthly price. The
    // messages expected on picking the fee are passed in: none when it is not yet due, one when it
    // is overdue. The window is handed back only if all checks pass, so callers start with a null
    // pointer and assert on it.
    QWidget* receipt = g.fromMenu(QStringLiteral("jkluio"), QStringLiteral("RECIBO"));
    ASSERT_TRUE(receipt);
    // The window proposes the next receipt number by itself; nothing has been typed yet.
    ASSERT_EQ(GymMonth::text(receipt, QStringLiteral("NN")), number);
    GymMonth::type(receipt, QStringLiteral("r1"), member);
    GymMonth::click(receipt, QStringLiteral("Command4"));
    // Also proves that the grid exists, which the next line relies on when it uses the pointer
    // unchecked.
    ASSERT_EQ(gridLines(receipt, QStringLiteral("Grid1")).size(), 1);
    // Row 0 is the heading, so 1 is the fee. The signal is sent directly instead of aiming a
    // double click at a cell.
    emit GymMonth::child<FlexGrid>(receipt, QStringLiteral("Grid1"))->rowDoubleClicked(1);
    GymMonth::settle();
    ASSERT_EQ(g.takeShown(), toldOnPick);
    // Amount, modality and month must come from the picked fee; the step types just the purpose,
    // the means of payment and the teacher.
    ASSERT_EQ(GymMonth::text(receipt, QStringLiteral("R7")), kMonthlyFee);
    ASSERT_EQ(GymMonth::text(receipt, QStringLiteral("R4")), kModality);
    ASSERT_EQ(GymMonth::text(receipt, QStringLiteral("R11")), QStringLiteral("NOVEMBRO"));
    GymMonth::type(receipt, QStringLiteral("R3"), QStringLiteral("MENSALIDADE"));
    GymMonth::type(receipt, QStringLiteral("A4"), QStringLiteral("DINHEIRO"));
    GymMonth::type(receipt, QStringLiteral("R12"), kTeacher);
    GymMonth::click(receipt, QStringLiteral("bgh"));
    // Takes the confirmation away, so the caller starts with an empty message list.
    ASSERT_EQ(g.takeShown(), QStringList{kOk});
    *window = receipt;
}

}  // namespace

// Lays down the records the later steps build on. Each window is filled and saved, its message
// compared, and the data file then read back. The order matters: the teacher exists before the
// classes that name him, and the supplier before the products.
void step01SetUp(GymMonth& g)
{
    ASSERT_TRUE(g.startProgram());
    QWidget* main = g.find(QStringLiteral("INI"));
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Korvanel - ") + kGymName);
    // A first start on a fresh folder must tell nothing; it also leaves the list empty for the
    // exact comparisons that follow.
    ASSERT_TRUE(g.takeShown().isEmpty());

    // The gym record: the address and the blocking tolerance.
    QWidget* gym = g.fromMenu(QStringLiteral("dfdjj"), QStringLiteral("EMPE"));
    ASSERT_TRUE(gym);
    // The name was laid down with the data folder by the fixture, not typed here.
    EXPECT_EQ(GymMonth::text(gym, QStringLiteral("N1")), kGymName);
    GymMonth::type(gym, QStringLiteral("N3"), QStringLiteral("RUA DAS PALMEIRAS, 120"));
    // This box is stored in column x10. Its value, 5, decides in step 4 whether an unpaid fee
    // already blocks its member.
    GymMonth::type(gym, QStringLiteral("COR"), QString::number(kTolerance));
    GymMonth::click(gym, QStringLiteral("mnuGrava"));
    ASSERT_EQ(g.takeShown(), QStringList{kOk});
    const QString gymRow = line({kGymName, kGymPhone, QStringLiteral("RUA DAS PALMEIRAS, 120"), kGymTaxNumber,
                                 QString::number(kTolerance)});
    // Name, phone and tax number were not typed in this window, so the row also shows that saving
    // kept them.
    ASSERT_EQ(g.rows(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N1, N2, N3, N5, x10 FROM NOME")), QStringList{gymRow});
    GymMonth::click(gym, QStringLiteral("mnuVolta"));

    // A password on the cash book, set through the password editor.
    QWidget* editor = g.fromMenu(QStringLiteral("kjltyyrt"), QStringLiteral("CADSENHA"));
    ASSERT_TRUE(editor);
    // The editor wants its own initial password and answers "Senha OK." before the new one is
    // typed.
    GymMonth::type(editor, QStringLiteral("A1"), schema::initialEditorPassword());
    GymMonth::click(editor, QStringLiteral("OK"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Senha OK.")});
    GymMonth::type(editor, QStringLiteral("A2"), kTillPassword);
    GymMonth::click(editor, QStringLiteral("Grava"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada com sucesso.")});
    editor->close();
    // Stored in capitals although it was typed in small letters, which is why openCashBook can
    // type it in either case.
    ASSERT_EQ(g.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A2 FROM CDSEN WHERE CODIGO = '1'")),
              kTillPassword.toUpper());

    // The teacher, then the modality's two classes with him.
    QWidget* staff = g.fromMenu(QStringLiteral("ghg"), QStringLiteral("PRO"));
    ASSERT_TRUE(staff);
    // The code is proposed by the window: the first teacher gets 0001 without typing it.
    EXPECT_EQ(GymMonth::text(staff, QStringLiteral("P1")), QStringLiteral("0001"));
    GymMonth::type(staff, QStringLiteral("P2"), kTeacher);
    GymMonth::type(staff, QStringLiteral("P14"), kModality);
    GymMonth::click(staff, QStringLiteral("df"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada.")});
    staff->close();
    ASSERT_EQ(g.rows(QStringLiteral("PRO.Mdb"), QStringLiteral("SELECT p1, p2, p14 FROM PRO")),
              QStringList{line({QStringLiteral("0001"), kTeacher, kModality})});

    // No class code is typed. The codes follow the order of saving, morning 0001 and evening 0002,
    // and step 2 enrols by these codes, so the list below must keep its order.
    QWidget* classes = g.fromMenu(QStringLiteral("ffddfdfd"), QStringLiteral("MODA"));
    ASSERT_TRUE(classes);
    const struct {
        QString name, shift, time;
    } classList[] = {{kClassMorning, QStringLiteral("MANHÃ"), QStringLiteral("07:00")},
                     {kClassEvening, QStringLiteral("NOITE"), QStringLiteral("19:00")}};
    // Both classes go through the same open window, and each round fills all five boxes again, so
    // nothing depends on what the round before left in them.
    for (const auto& c : classList) {
        GymMonth::type(classes, QStringLiteral("M2"), kModality);
        GymMonth::type(classes, QStringLiteral("M3"), c.shift);
        GymMonth::type(classes, QStringLiteral("M5"), c.time);
        // This capacity comes back in step 2, in the message shown on leaving the class box.
        GymMonth::type(classes, QStringLiteral("M6"), QStringLiteral("20"));
        GymMonth::type(classes, QStringLiteral("P2"), kTeacher);
        GymMonth::click(classes, QStringLiteral("Confirma"));
        ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada.")}) << c.name.toStdString();
    }
    classes->close();
    ASSERT_EQ(g.rows(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m1, m2, m3, m5, P2 FROM moda ORDER BY m1")),
              (QStringList{line({kClassMorningCode, kModality, QStringLiteral("MANHÃ"), QStringLiteral("07:00"), kTeacher}),
                           line({kClassEveningCode, kModality, QStringLiteral("NOITE"), QStringLiteral("19:00"), kTeacher})}));

    // The supplier.
    QWidget* suppliers = g.fromMenu(QStringLiteral("sds"), QStringLiteral("FORNE"));
    ASSERT_TRUE(suppliers);
    GymMonth::type(suppliers, QStringLiteral("a2"), kSupplier);
    GymMonth::click(suppliers, QStringLiteral("mnuGrava"));
    // The leading blank and the double blank belong to the message; the comparison is exact.
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral(" Operação realizada com  sucesso.")});
    suppliers->close();
    ASSERT_EQ(g.rows(QStringLiteral("FORNEx.MDB"), QStringLiteral("SELECT A1, A2 FROM CLI")),
              QStringList{line({QStringLiteral("000001"), kSupplier})});

    // The two products, from that supplier.
    QWidget* products = g.fromMenu(QStringLiteral("asrer"), QStringLiteral("PRODU"));
    ASSERT_TRUE(products);
    // The supplier typed for each product is the one registered just above. The order gives water
    // the code 00001 and whey 00002.
    for (const Product* p : {&kWater, &kWhey}) {
        // Checked before anything is typed: in the second round it shows that the form has moved
        // on to a new code.
        EXPECT_EQ(GymMonth::text(products, QStringLiteral("nr1")), p->code);
        GymMonth::type(products, QStringLiteral("A1"), p->name);
        GymMonth::type(products, QStringLiteral("A5"), kSupplier);
        GymMonth::type(products, QStringLiteral("A7"), p->price);
        GymMonth::type(products, QStringLiteral("A9"), QString::number(p->stock));
        GymMonth::type(products, QStringLiteral("A6"), QString::number(p->minimum));
        GymMonth::click(products, QStringLiteral("as"));
        ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação realizada com sucesso.")}) << p->name.toStdString();
        // Readies the form for another product; the next round expects the following code in nr1.
        GymMonth::click(products, QStringLiteral("sd"));
    }
    products->close();
    // The columns are named in the order of the expected lines, with the stock (A9) before the
    // minimum (A6): 24 and then 6 for the water.
    ASSERT_EQ(g.rows(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT CD, A1, A5, A7, A9, A6 FROM Cliente ORDER BY CD")),
              (QStringList{line({kWater.code, kWater.name, kSupplier, kWater.price, QString::number(kWater.stock),
                                 QString::number(kWater.minimum)}),
                           line({kWhey.code, kWhey.name, kSupplier, kWhey.price, QString::number(kWhey.stock),
                                 QString::number(kWhey.minimum)})}));
    ASSERT_TRUE(g.takeShown().isEmpty());
}

// Enrols the three members through one open window, then compares the member file, the enrolment
// file and the copied photo. Their order gives the codes 0001 to 0003 that the later steps type at
// the check-in.
void step02Enrol(GymMonth& g)
{
    // A photo of the third member, in a folder of her own, as a camera leaves it.
    QTemporaryDir elsewhere;
    // The folder is deleted when this step returns, so the photo that step 4 sees at the check-in
    // can only be the program's own copy.
    const QString photoFile = elsewhere.filePath(QStringLiteral("celia.jpg"));
    // The picture is recognised later by its size, 40 by 30, since JPEG does not keep the pixels
    // exactly.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(photoFile, "JPG"));

    QWidget* w = g.fromMenu(QStringLiteral("sdjjj"), QStringLiteral("ALUNO"));
    ASSERT_TRUE(w);
    const struct {
        QString name, code, classCode, plan, fee;
        QDate born;
        QList<int> extraMonths;
    } members[] = {
        {kPayer, kPayerCode, kClassMorningCode, kPlan, kMonthlyFee, kPayerBirthDate, {}},
        {kLate, kLateCode, kClassMorningCode, kPlan, kMonthlyFee, QDate(1985, 3, 2), {}},
        {kWithPhoto, kWithPhotoCode, kClassEveningCode, kQuarterlyPlan, kQuarterlyFee, QDate(1978, 7, 15), {12}},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.name.toStdString());
        // The form must already propose the next free code. For the second and third member this
        // also shows that the round before was saved and the form readied.
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("M1")), m.code);
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("M13")), QStringLiteral("ATIVO"));
        GymMonth::type(w, QStringLiteral("M2"), m.name);
        GymMonth::type(w, QStringLiteral("M3"), m.born.toString(QStringLiteral("dd/MM/yyyy")));
        // The photo before the enrolment: leaving the name box reloads the
        // stored enrolments, dropping a line not yet saved.
        if (m.code == kWithPhotoCode) {
            // The answer is set before the click, because the file is asked for while the click is
            // being handled.
            g.files.choose(photoFile);
            GymMonth::click(w, QStringLiteral("Command18"));
            GymMonth::click(w, QStringLiteral("Command16"));
            ASSERT_EQ(g.takeShown(), QStringList{});
        }
        // The modality goes in before the class, which is one of that modality's classes and is
        // given by its code.
        GymMonth::type(w, QStringLiteral("P1"), kModality);
        GymMonth::type(w, QStringLiteral("P2"), m.classCode);
        // Leaving the class tells its days, time and occupation.
        const QStringList told = g.takeShown();
        // Exactly one message is expected, so the text can be taken by index and nothing else may
        // have been shown.
        ASSERT_EQ(told.size(), 1);
        ASSERT_TRUE(told[0].contains(QStringLiteral("Capacidade de alunos: 20"))) << told[0].toStdString();
        // The teacher is not typed: he comes with the class, as step 1 registered it.
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("P6")), kTeacher);
        GymMonth::type(w, QStringLiteral("P3"), kDueDay);
        GymMonth::type(w, QStringLiteral("P4"), QStringLiteral("10/11/2026"));
        GymMonth::type(w, QStringLiteral("PL"), m.plan);
        // The boxes are called MM1 to MM12 after the months. The third member alone has an extra
        // one, 12, so her December box MM12 is ticked besides the months of her plan.
        for (int month : m.extraMonths) GymMonth::child<QCheckBox>(w, QStringLiteral("MM%1").arg(month))->setChecked(true);
        GymMonth::type(w, QStringLiteral("P5"), m.fee);
        GymMonth::click(w, QStringLiteral("Command4"));
        // Command4 must stay silent; the confirmation belongs to SSCommand1, which saves.
        ASSERT_EQ(g.takeShown(), QStringList{});
        GymMonth::click(w, QStringLiteral("SSCommand1"));
        ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada.")});
        // Readies the form for the next member, whose round begins by checking the proposed code.
        GymMonth::click(w, QStringLiteral("SSCommand2"));
    }
    w->close();
    GymMonth::settle();

    // Column m4 holds the day of enrolment, taken from the test clock. The photo is stored under
    // the member's code, 0003.jpg, not under the name of the file that was chosen.
    ASSERT_EQ(g.rows(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1, m2, m3, m4, m13, m29 FROM alu ORDER BY m1")),
              (QStringList{line({kPayerCode, kPayer, QStringLiteral("24/11/1990"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), QString()}),
                           line({kLateCode, kLate, QStringLiteral("02/03/1985"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), QString()}),
                           line({kWithPhotoCode, kWithPhoto, QStringLiteral("15/07/1978"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), kWithPhotoCode + QStringLiteral(".jpg")})}));
    // Joins the twelve month flags into one text, January first. Quarterly billing plus December
    // gives 100100100101: ones at places 1, 4, 7, 10 and 12. Place 11 is 0, so step 3 must not
    // bill her for November.
    const QString months = QStringLiteral("mm1 || mm2 || mm3 || mm4 || mm5 || mm6 || mm7 || mm8 || mm9 || mm10 || mm11 || mm12");
    ASSERT_EQ(g.rows(QStringLiteral("MOALU.MDB"),
                     QStringLiteral("SELECT NUMERO, m2, m1, P1, P2, P3, P4, P5, P6, PL, %1 FROM MOALU ORDER BY NUMERO").arg(months)),
              (QStringList{line({kPayerCode, kPayer, QStringLiteral("ATIVO"), kModality, kClassMorningCode, kDueDay,
                                 QStringLiteral("10/11/2026"), kMonthlyFee, kTeacher, kPlan, QStringLiteral("111111111111")}),
                           line({kLateCode, kLate, QStringLiteral("ATIVO"), kModality, kClassMorningCode, kDueDay,
                                 QStringLiteral("10/11/2026"), kMonthlyFee, kTeacher, kPlan, QStringLiteral("111111111111")}),
                           line({kWithPhotoCode, kWithPhoto, QStringLiteral("ATIVO"), kModality, kClassEveningCode, kDueDay,
                                 QStringLiteral("10/11/2026"), kQuarterlyFee, kTeacher, kQuarterlyPlan,
                                 QStringLiteral("100100100101")})}));
    // The photo folder is found whatever the case of its letters, as the program finds it.
    const auto photos = g.services.data.find(QStringLiteral("fotos"));
    ASSERT_TRUE(photos);
    // The folder that was found is treated as a data folder of its own, so the photo's name is
    // searched for in the same way.
    const auto photo = DataFolder(*photos).find(kWithPhotoCode + QStringLiteral(".jpg"));
    ASSERT_TRUE(photo);
    ASSERT_EQ(QImage(*photo).size(), picture.size());
}
// Follows one fee from billing to the cash book. The till is opened, November is billed, the payer
// pays, and the amount is then compared in the receipt, ledger and cash files, on paper, on the
// coupon and in the day's balance. The late member's fee is left open on purpose for steps 4 and
// 5.
void step03FeesAndPayment(GymMonth& g)
{
    // The till opens with fifty reais of change.
    QWidget* book = openCashBook(g);
    ASSERT_TRUE(book);
    // Brings up the opening window from inside the book, so it has to be found and made active by
    // hand.
    GymMonth::click(book, QStringLiteral("Command10"));
    QWidget* opening = g.find(QStringLiteral("ABRECX"));
    ASSERT_TRUE(opening);
    GymMonth::activate(opening);
    GymMonth::type(opening, QStringLiteral("A1"), QStringLiteral("50,00"));
    GymMonth::click(opening, QStringLiteral("Command28"));
    ASSERT_EQ(g.takeShown(), QStringList{});
    // Saving closes the opening window by itself; the step does not close it.
    ASSERT_FALSE(g.find(QStringLiteral("ABRECX")));
    book->close();
    GymMonth::settle();
    // The opening takes number 0000001 in the cash book. Its A3 holds the time of day, where a
    // payment's A3 holds the receipt number.
    ASSERT_EQ(g.rows(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT codigo, A1, A2, A3, A4, A5, A6 FROM CADA")),
              QStringList{line({QStringLiteral("0000001"), QStringLiteral("03/11/2026"), QStringLiteral("Crédito"),
                                QStringLiteral("09:00:00"), QString(), QStringLiteral("50,00"),
                                QStringLiteral("Abertura de cx - saldo inicial.")})});

    // November's fees: the monthly plan is billed, the quarterly one is not.
    QWidget* fees = g.fromMenu(QStringLiteral("lkjio"), QStringLiteral("CONTAS"));
    ASSERT_TRUE(fees);
    // The year is proposed by the window; only the month is typed.
    ASSERT_EQ(GymMonth::text(fees, QStringLiteral("ANO")), QStringLiteral("2026"));
    GymMonth::type(fees, QStringLiteral("MES"), QStringLiteral("NOVEMBRO"));
    // Queued before the click, since the question comes up while the click is being handled.
    g.prompt.answerYes();
    GymMonth::click(fees, QStringLiteral("Command4"));
    // The double blank before "selecionado" is part of the text.
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral(
                                 "Deseja lançar uma mensalidade a receber para o mês e ano  selecionado? NOVEMBRO")});
    // Two fees at 120,00 make 240,00. The quarterly member would have made it three.
    ASSERT_EQ(GymMonth::text(fees, QStringLiteral("TT2")), QStringLiteral("2"));
    ASSERT_EQ(GymMonth::text(fees, QStringLiteral("T1")), QStringLiteral("240,00"));
    fees->close();
    GymMonth::settle();
    const QString ledger = QStringLiteral("CAIXA1.Mdb");
    // Used before and after the payment, so the two results compare column by column. A4 is A for
    // an open fee and F for a settled one; DP and A100 stay empty until it is paid, then hold the
    // day and the teacher.
    const QString ledgerRows = QStringLiteral("SELECT NOME, A1, A2, A3, A4, A5, A6, DP, A100 FROM CADA ORDER BY CODIGO");
    ASSERT_EQ(g.rows(ledger, ledgerRows),
              (QStringList{line({kPayer, QStringLiteral("10/11/2026"), QStringLiteral("10112026"), QStringLiteral("NOVEMBRO"),
                                 QStringLiteral("A"), kMonthlyFee, kModality, QString(), QString()}),
                           line({kLate, QStringLiteral("10/11/2026"), QStringLiteral("10112026"), QStringLiteral("NOVEMBRO"),
                                 QStringLiteral("A"), kMonthlyFee, kModality, QString(), QString()})}));

    // The payer pays her fee before it falls due: no days overdue are told.
    QWidget* receipt = nullptr;
    // The empty list means that picking the fee must show no message: today is the 3rd and the fee
    // is due on the 10th.
    payOpenFee(g, kPayer, QStringLiteral("000001"), {}, &receipt);
    ASSERT_TRUE(receipt);
    ASSERT_EQ(GymMonth::text(receipt, QStringLiteral("PROF")), kTeacher);
    ASSERT_EQ(gridLines(receipt, QStringLiteral("Grid1")), QStringList{});  // nothing open any more

    // The receipt, the settled fee and the cash credit agree to the cent.
    ASSERT_EQ(g.rows(QStringLiteral("RECI.Mdb"), QStringLiteral("SELECT CODIGO, R1, R3, R4, R6, R7, R11, R12 FROM RECI")),
              QStringList{line({QStringLiteral("000001"), kPayer, QStringLiteral("MENSALIDADE"), kModality,
                                QStringLiteral("03/11/2026"), kMonthlyFee, QStringLiteral("NOVEMBRO"), kTeacher})});
    // Just the payer's line changes, from A to F with the day and the teacher filled in. The due
    // date stays, and the late member's line is as before.
    ASSERT_EQ(g.rows(ledger, ledgerRows),
              (QStringList{line({kPayer, QStringLiteral("10/11/2026"), QStringLiteral("10112026"), QStringLiteral("NOVEMBRO"),
                                 QStringLiteral("F"), kMonthlyFee, kModality, QStringLiteral("03/11/2026"), kTeacher}),
                           line({kLate, QStringLiteral("10/11/2026"), QStringLiteral("10112026"), QStringLiteral("NOVEMBRO"),
                                 QStringLiteral("A"), kMonthlyFee, kModality, QString(), QString()})}));
    // Number 0000002, because the opening of the till took the first. Its A3 is the receipt
    // number, which ties the credit to the receipt.
    ASSERT_EQ(g.rows(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT A1, A2, A3, A4, A5, A6 FROM CADA WHERE codigo = '0000002'")),
              QStringList{line({QStringLiteral("03/11/2026"), QStringLiteral("Crédito"), QStringLiteral("000001"),
                                QStringLiteral("DINHEIRO"), kMonthlyFee, kPayer})});
    ASSERT_EQ(g.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu WHERE m1 = ?"), {kPayerCode}),
              QStringLiteral("ATIVO"));

    // Printed on A4 and as a coupon.
    GymMonth::click(receipt, QStringLiteral("cvg"));
    QWidget* print = g.find(QStringLiteral("impereci"));
    ASSERT_TRUE(print);
    GymMonth::activate(print);
    GymMonth::click(print, QStringLiteral("Command1"));
    // The test backend keeps the request instead of printing it, so the step can check which
    // template the window asked for.
    ASSERT_EQ(g.reports.requests.size(), 1);
    // Taken out of the list, not just read, so that a later count starts from zero.
    ReportRequest a4 = g.reports.requests.takeLast();
    ASSERT_EQ(a4.templateName, QStringLiteral("RECIb.rpt"));
    // The request is then run for real with a PDF as its destination, so the text of the page can
    // be searched.
    a4.destination = ReportDestination::Pdf;
    QTemporaryDir out;
    a4.pdfPath = out.filePath(QStringLiteral("recibo.pdf"));
    // The function that supplies the gym's name keeps its own copy of the data folder object.
    QtReportService paper(g.services.data, &g.clock, [d = g.services.data] { return gymName(d); });
    QString error;
    ASSERT_TRUE(paper.run(a4, &error)) << error.toStdString();
    const QString page = kv::test::pdfText(a4.pdfPath);
    // These are searched for anywhere in the page text. On paper the amount has a blank after
    // "R$"; on the coupon it has none.
    for (const QString& words : {QStringLiteral("RECIBO Nº 000001"), kPayer, QStringLiteral("R$ 120,00"), kGymName})
        EXPECT_TRUE(page.contains(words)) << words.toStdString() << "\n" << page.toStdString();
    // The coupon button asks first, and the answer must be waiting before the click.
    g.prompt.answerYes();
    GymMonth::click(print, QStringLiteral("Command2"));
    ASSERT_EQ(g.coupons.jobs.size(), 1);
    const QStringList coupon = g.coupons.jobs.takeLast().lines;
    // Here each text must equal a whole coupon line, so the leading blanks count.
    for (const QString& want : {QStringLiteral(" ") + kGymName, QStringLiteral(" Nr......: 000001"),
                                QStringLiteral(" Recebemos de: ") + kPayer, QStringLiteral("     Valor: R$120,00"),
                                QStringLiteral(" Recebido por: ") + kTeacher})
        EXPECT_TRUE(coupon.contains(want)) << want.toStdString() << "\n" << coupon.join(QLatin1Char('\n')).toStdString();
    const QStringList asked = g.takeShown();
    ASSERT_EQ(asked.size(), 1);  // the question before the coupon
    print->close();
    receipt->close();
    GymMonth::settle();

    // The cash book shows the credit and the day's balance.
    book = openCashBook(g);
    ASSERT_TRUE(book);
    const QStringList shown = gridLines(book, QStringLiteral("Grid1"));
    // The two entries are the opening of the till and the payer's credit, in that order.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(kPayer) && shown[1].contains(kMonthlyFee)) << shown[1].toStdString();
    // The opening 50,00 and the fee of 120,00 make 170,00.
    ASSERT_EQ(GymMonth::text(book, QStringLiteral("A9")), QStringLiteral("170,00"));
    book->close();
    GymMonth::settle();
    // Leaves no message behind for the next step, whose first comparison is exact.
    ASSERT_EQ(g.takeShown(), QStringList{});
}
// Shows what an unpaid fee leads to: blocked at start-up, refused at the desk, flagged in the card
// file and left out of the vendor database. The two other members pass at each of these places.
void step04BlockingAndCheckIn(GymMonth& g)
{
    // A week after the due day, past the tolerance: the program starts again
    // and blocks the member who did not pay.
    g.advanceTo(QDate(2026, 11, 17), QTime(8, 15));
    // The clock is moved before the restart because start-up does the blocking. A fee due on the
    // 10th with a tolerance of 5 days is covered up to the 15th; on the 17th it is past that.
    ASSERT_TRUE(g.startProgram());
    ASSERT_EQ(g.takeShown(), QStringList{});
    // The third member stays active although she has paid nothing, because no November fee was
    // billed to her.
    ASSERT_EQ(g.rows(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1, m13 FROM alu ORDER BY m1")),
              (QStringList{line({kPayerCode, QStringLiteral("ATIVO")}), line({kLateCode, QStringLiteral("BLOQUEADO")}),
                           line({kWithPhotoCode, QStringLiteral("ATIVO")})}));

    // The check-in refuses him and admits the others, the photo shown.
    QWidget* desk = g.fromMenu(QStringLiteral("ggtrrt"), QStringLiteral("ACESSO"));
    ASSERT_TRUE(desk);
    // The number is typed without its leading zeros and still finds member 0002.
    checkIn(desk, QStringLiteral("2"));
    ASSERT_EQ(g.takeShown(), QStringList{kRefusal});
    // A refused member is still shown by name, together with the reason.
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("N1")), kLate);
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("N3")), kRefusal);
    // A refusal leaves no presence behind; the table is still empty.
    ASSERT_EQ(g.value(QStringLiteral("freque.Mdb"), QStringLiteral("SELECT count(*) FROM freque")), QStringLiteral("0"));

    checkIn(desk, QStringLiteral("1"));
    ASSERT_EQ(g.takeShown(), QStringList{});
    // The box shows the full code afterwards: the typed 1 has become 0001.
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("A1")), kPayerCode);
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("N1")), kPayer);
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("n4")), QStringLiteral("ATIVO"));
    // She was enrolled without a photo, so the picture must be empty.
    ASSERT_FALSE(showsPhoto(desk));
    // Same day, later hour: the two presences get different times, 08:15 and 08:40, which the
    // query below sorts by.
    g.advanceTo(g.today(), QTime(8, 40));
    checkIn(desk, QStringLiteral("3"));
    ASSERT_EQ(g.takeShown(), QStringList{});
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("N1")), kWithPhoto);
    ASSERT_TRUE(showsPhoto(desk));
    // The check-in lists the presences of the member shown.
    ASSERT_EQ(gridLines(desk, QStringLiteral("Grid1")),
              QStringList{line({QStringLiteral("08:40"), QStringLiteral("17/11/2026"), kWithPhoto})});
    ASSERT_EQ(g.rows(QStringLiteral("freque.Mdb"), QStringLiteral("SELECT a1, a2, data, a3 FROM freque ORDER BY a3")),
              (QStringList{line({kPayerCode, kPayer, QStringLiteral("17/11/2026"), QStringLiteral("08:15")}),
                           line({kWithPhotoCode, kWithPhoto, QStringLiteral("17/11/2026"), QStringLiteral("08:40")})}));
    desk->close();
    GymMonth::settle();

    // The member window counts today's two members at the desk and finds her
    // presence by her name typed in small letters.
    QWidget* member = g.fromMenu(QStringLiteral("sdjjj"), QStringLiteral("ALUNO"));
    ASSERT_TRUE(member);
    GymMonth::click(member, QStringLiteral("Command15"));
    // The refused member does not count: three tried, two were let in.
    ASSERT_EQ(GymMonth::text(member, QStringLiteral("NNA")), QStringLiteral("2"));
    // The name was stored in capitals, with accents, so the search has to match "é" with "É" and
    // "ç" with "Ç" as well.
    GymMonth::type(member, QStringLiteral("Text1"), kWithPhoto.toLower());
    GymMonth::click(member, QStringLiteral("Command14"));
    ASSERT_EQ(g.takeShown(), QStringList{});
    auto* attendance = GymMonth::child<BoundGrid>(member, QStringLiteral("DBGrid1"));
    ASSERT_TRUE(attendance);
    ASSERT_EQ(attendance->rowCount(), 1);
    // Columns count from 0 here: 1 is the name and 2 the day.
    ASSERT_EQ(attendance->text(0, 1), kWithPhoto);
    ASSERT_EQ(attendance->text(0, 2), QStringLiteral("17/11/2026"));
    member->close();
    GymMonth::settle();

    // The turnstile files for a model that reads them: every member, the
    // blocked one flagged.
    chooseTurnstile(g, QStringLiteral("MADIS"));
    // Stays open through both turnstile exports, so the pointer is used again further down.
    QWidget* main = g.find(QStringLiteral("INI"));
    GymMonth::click(main, QStringLiteral("Command3"));
    // The message and the folder handed to the shell use the platform's separators, so the
    // expected path is converted before comparing.
    const QString feedFolder = QDir::toNativeSeparators(g.services.data.path() + QStringLiteral("/Catraca"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Arquivo gerado com sucesso, diretório:  ") + feedFolder
                                         + QDir::separator() + QStringLiteral("Cartoes.txt - Alunos = 3")});
    // The program asks the shell to open the folder; the test backend records the path instead.
    ASSERT_EQ(g.shell.folders.takeLast(), feedFolder);
    QFile feed(g.services.data.path() + QStringLiteral("/Catraca/Cartoes.txt"));
    ASSERT_TRUE(feed.open(QIODevice::ReadOnly));
    const QList<QByteArray> cards = feed.readAll().split('\n');
    // Splitting a text that ends in a line feed gives one empty piece after the last line, hence 4
    // for three members.
    ASSERT_EQ(cards.size(), 4);  // three lines and the end
    const struct {
        QString code;
        const char* blocked;
    } expected[] = {{kPayerCode, ";0;"}, {kLateCode, ";1;"}, {kWithPhotoCode, ";0;"}};
    for (int i = 0; i < 3; ++i) {
        // Each line starts with the code filled up to 20 places: 0001 becomes sixteen zeros and
        // 0001, followed by a semicolon.
        EXPECT_TRUE(cards[i].startsWith(expected[i].code.rightJustified(20, QLatin1Char('0')).toLatin1() + ';'))
            << cards[i].toStdString();
        // The flag is searched for between its semicolons: 1 for the late member, 0 for the two
        // others.
        EXPECT_TRUE(cards[i].contains(expected[i].blocked)) << cards[i].toStdString();
    }

    // The vendor database, refilled with the members the turnstile lets in.
    QString error;
    // The server lives outside the fixture's data folder and may still hold rows from before.
    // Emptying the table makes the result below depend on this export alone. The returned rows are
    // not needed.
    vendorRows(&error, QStringLiteral("DELETE FROM HE02"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    chooseTurnstile(g, QStringLiteral("HENRY"));
    // The same button as for the card file; the model stored just before decides which export
    // runs.
    GymMonth::click(main, QStringLiteral("Command3"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Base de dados atualizada com sucesso.")});
    // The blocked member is missing from the table altogether, where the card file listed him with
    // a flag.
    ASSERT_EQ(vendorRows(&error), (QStringList{line({kPayerCode, kPayer, QStringLiteral("1")}),
                                               line({kWithPhotoCode, kWithPhoto, QStringLiteral("1")})}));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}
// Undoes the blocking of step 4 by paying the fee, then follows the payment through the files, the
// member's history, the check-in and the cash book.
void step05LatePayment(GymMonth& g)
{
    // The next day the blocked member pays his overdue fee.
    g.advanceTo(QDate(2026, 11, 18), QTime(18, 30));
    QWidget* receipt = nullptr;
    // From the 10th to the 18th is 8 days, which the window tells when the fee is picked. The
    // tolerance is not taken off.
    payOpenFee(g, kLate, QStringLiteral("000002"), {QStringLiteral("Conta vencida a: 8  dia(s).")}, &receipt);
    ASSERT_TRUE(receipt);
    receipt->close();
    GymMonth::settle();

    // Active again; the receipt, the settled fee and the cash credit agree.
    ASSERT_EQ(g.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu WHERE m1 = ?"), {kLateCode}),
              QStringLiteral("ATIVO"));
    // Both receipts are for November, but each carries the day it was paid: the 3rd and the 18th.
    ASSERT_EQ(g.rows(QStringLiteral("RECI.Mdb"), QStringLiteral("SELECT CODIGO, R1, R6, R7, R11 FROM RECI ORDER BY CODIGO")),
              (QStringList{line({QStringLiteral("000001"), kPayer, QStringLiteral("03/11/2026"), kMonthlyFee, QStringLiteral("NOVEMBRO")}),
                           line({QStringLiteral("000002"), kLate, QStringLiteral("18/11/2026"), kMonthlyFee,
                                 QStringLiteral("NOVEMBRO")})}));
    // With this payment no November fee is open any more: both lines are at F, each with its own
    // day of payment.
    ASSERT_EQ(g.rows(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT NOME, A4, A5, DP, A100 FROM CADA ORDER BY CODIGO")),
              (QStringList{line({kPayer, QStringLiteral("F"), kMonthlyFee, QStringLiteral("03/11/2026"), kTeacher}),
                           line({kLate, QStringLiteral("F"), kMonthlyFee, QStringLiteral("18/11/2026"), kTeacher})}));
    // The opening's A3 is a time and not a receipt number, so picking the credits by receipt
    // number, as the sum below does, leaves its 50,00 out. Both sums are then two fees of 120,00.
    ASSERT_EQ(g.rows(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT codigo, A1, A2, A3, A4, A5, A6 FROM CADA ORDER BY codigo")),
              (QStringList{line({QStringLiteral("0000001"), QStringLiteral("03/11/2026"), QStringLiteral("Crédito"),
                                 QStringLiteral("09:00:00"), QString(), QStringLiteral("50,00"),
                                 QStringLiteral("Abertura de cx - saldo inicial.")}),
                           line({QStringLiteral("0000002"), QStringLiteral("03/11/2026"), QStringLiteral("Crédito"),
                                 QStringLiteral("000001"), QStringLiteral("DINHEIRO"), kMonthlyFee, kPayer}),
                           line({QStringLiteral("0000003"), QStringLiteral("18/11/2026"), QStringLiteral("Crédito"),
                                 QStringLiteral("000002"), QStringLiteral("DINHEIRO"), kMonthlyFee, kLate})}));
    // Every money figure so far, summed by the program's own reading: the
    // month's fees received are the receipts and the cash credits for them.
    ASSERT_EQ(g.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT sum(A5) FROM CADA WHERE A4 = 'F'")),
              g.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT sum(A5) FROM CADA WHERE A3 IN ('000001', '000002')")));

    // His fee history in the member window: the fee, paid today.
    QWidget* member = g.fromMenu(QStringLiteral("sdjjj"), QStringLiteral("ALUNO"));
    ASSERT_TRUE(member);
    // Leaving the name box looks the member up, and his code appears in M1.
    GymMonth::type(member, QStringLiteral("M2"), kLate);
    ASSERT_EQ(GymMonth::text(member, QStringLiteral("M1")), kLateCode);
    GymMonth::click(member, QStringLiteral("Command7"));
    const QStringList history = gridLines(member, QStringLiteral("Grid12"));
    // One fee has been billed to him so far, so the history has one line.
    ASSERT_EQ(history.size(), 1);
    const QStringList fee = history[0].split(QLatin1Char('|'));
    // Guards the indexes below, which reach up to 4; a shorter line ends the step here instead of
    // reading past its end.
    ASSERT_GE(fee.size(), 5);
    EXPECT_EQ(fee[1], kMonthlyFee);
    EXPECT_EQ(fee[4], QStringLiteral("18/11/2026"));
    member->close();
    GymMonth::settle();
    ASSERT_EQ(g.takeShown(), QStringList{});

    // Admitted at the check-in.
    QWidget* desk = g.fromMenu(QStringLiteral("ggtrrt"), QStringLiteral("ACESSO"));
    ASSERT_TRUE(desk);
    // The same number that was refused the day before. The program has not been started again
    // since the payment, so paying alone lifts the block.
    checkIn(desk, QStringLiteral("2"));
    ASSERT_EQ(g.takeShown(), QStringList{});
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("N1")), kLate);
    ASSERT_EQ(GymMonth::text(desk, QStringLiteral("n4")), QStringLiteral("ATIVO"));
    // One row, for today: the refused attempt of the 17th was not recorded.
    ASSERT_EQ(g.rows(QStringLiteral("freque.Mdb"), QStringLiteral("SELECT a1, a2, data, a3 FROM freque WHERE a1 = ?"), {kLateCode}),
              QStringList{line({kLateCode, kLate, QStringLiteral("18/11/2026"), QStringLiteral("18:30")})});
    desk->close();
    GymMonth::settle();

    // The cash book of the day shows his payment.
    QWidget* book = openCashBook(g);
    ASSERT_TRUE(book);
    const QStringList shown = gridLines(book, QStringLiteral("Grid1"));
    // The file holds three entries by now, but the book lists those of the current day, and the
    // other two are from the 3rd.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(kLate) && shown[0].contains(kMonthlyFee)) << shown[0].toStdString();
    book->close();
    GymMonth::settle();
    ASSERT_EQ(g.takeShown(), QStringList{});
}

}  // namespace kv::e2e
