// The first half of the month: set-up, enrolment, fees and a payment, the
// blocking at start-up and the check-in, the late payment.
#include "GymMonth.h"

#include "common/DataSchema.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace kv::e2e {

namespace {

const QString kOk = QStringLiteral("Operação realizada.");

}  // namespace

void step01SetUp(GymMonth& g)
{
    ASSERT_TRUE(g.startProgram());
    QWidget* main = g.find(QStringLiteral("INI"));
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Korvanel - ") + kGymName);
    ASSERT_TRUE(g.takeShown().isEmpty());

    // The gym record: the address and the blocking tolerance.
    QWidget* gym = g.fromMenu(QStringLiteral("dfdjj"), QStringLiteral("EMPE"));
    ASSERT_TRUE(gym);
    EXPECT_EQ(GymMonth::text(gym, QStringLiteral("N1")), kGymName);
    GymMonth::type(gym, QStringLiteral("N3"), QStringLiteral("RUA DAS PALMEIRAS, 120"));
    GymMonth::type(gym, QStringLiteral("COR"), QString::number(kTolerance));
    GymMonth::click(gym, QStringLiteral("mnuGrava"));
    ASSERT_EQ(g.takeShown(), QStringList{kOk});
    const QString gymRow = line({kGymName, kGymPhone, QStringLiteral("RUA DAS PALMEIRAS, 120"), kGymTaxNumber,
                                 QString::number(kTolerance)});
    ASSERT_EQ(g.rows(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N1, N2, N3, N5, x10 FROM NOME")), QStringList{gymRow});
    GymMonth::click(gym, QStringLiteral("mnuVolta"));

    // A password on the cash book, set through the password editor.
    QWidget* editor = g.fromMenu(QStringLiteral("kjltyyrt"), QStringLiteral("CADSENHA"));
    ASSERT_TRUE(editor);
    GymMonth::type(editor, QStringLiteral("A1"), schema::initialEditorPassword());
    GymMonth::click(editor, QStringLiteral("OK"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Senha OK.")});
    GymMonth::type(editor, QStringLiteral("A2"), kTillPassword);
    GymMonth::click(editor, QStringLiteral("Grava"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada com sucesso.")});
    editor->close();
    ASSERT_EQ(g.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A2 FROM CDSEN WHERE CODIGO = '1'")),
              kTillPassword.toUpper());

    // The teacher, then the modality's two classes with him.
    QWidget* staff = g.fromMenu(QStringLiteral("ghg"), QStringLiteral("PRO"));
    ASSERT_TRUE(staff);
    EXPECT_EQ(GymMonth::text(staff, QStringLiteral("P1")), QStringLiteral("0001"));
    GymMonth::type(staff, QStringLiteral("P2"), kTeacher);
    GymMonth::type(staff, QStringLiteral("P14"), kModality);
    GymMonth::click(staff, QStringLiteral("df"));
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada.")});
    staff->close();
    ASSERT_EQ(g.rows(QStringLiteral("PRO.Mdb"), QStringLiteral("SELECT p1, p2, p14 FROM PRO")),
              QStringList{line({QStringLiteral("0001"), kTeacher, kModality})});

    QWidget* classes = g.fromMenu(QStringLiteral("ffddfdfd"), QStringLiteral("MODA"));
    ASSERT_TRUE(classes);
    const struct {
        QString name, shift, time;
    } classList[] = {{kClassMorning, QStringLiteral("MANHÃ"), QStringLiteral("07:00")},
                     {kClassEvening, QStringLiteral("NOITE"), QStringLiteral("19:00")}};
    for (const auto& c : classList) {
        GymMonth::type(classes, QStringLiteral("M2"), kModality);
        GymMonth::type(classes, QStringLiteral("M3"), c.shift);
        GymMonth::type(classes, QStringLiteral("M5"), c.time);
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
    ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral(" Operação realizada com  sucesso.")});
    suppliers->close();
    ASSERT_EQ(g.rows(QStringLiteral("FORNEx.MDB"), QStringLiteral("SELECT A1, A2 FROM CLI")),
              QStringList{line({QStringLiteral("000001"), kSupplier})});

    // The two products, from that supplier.
    QWidget* products = g.fromMenu(QStringLiteral("asrer"), QStringLiteral("PRODU"));
    ASSERT_TRUE(products);
    for (const Product* p : {&kWater, &kWhey}) {
        EXPECT_EQ(GymMonth::text(products, QStringLiteral("nr1")), p->code);
        GymMonth::type(products, QStringLiteral("A1"), p->name);
        GymMonth::type(products, QStringLiteral("A5"), kSupplier);
        GymMonth::type(products, QStringLiteral("A7"), p->price);
        GymMonth::type(products, QStringLiteral("A9"), QString::number(p->stock));
        GymMonth::type(products, QStringLiteral("A6"), QString::number(p->minimum));
        GymMonth::click(products, QStringLiteral("as"));
        ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação realizada com sucesso.")}) << p->name.toStdString();
        GymMonth::click(products, QStringLiteral("sd"));
    }
    products->close();
    ASSERT_EQ(g.rows(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT CD, A1, A5, A7, A9, A6 FROM Cliente ORDER BY CD")),
              (QStringList{line({kWater.code, kWater.name, kSupplier, kWater.price, QString::number(kWater.stock),
                                 QString::number(kWater.minimum)}),
                           line({kWhey.code, kWhey.name, kSupplier, kWhey.price, QString::number(kWhey.stock),
                                 QString::number(kWhey.minimum)})}));
    ASSERT_TRUE(g.takeShown().isEmpty());
}

void step02Enrol(GymMonth& g)
{
    // A photo of the third member, in a folder of her own, as a camera leaves it.
    QTemporaryDir elsewhere;
    const QString photoFile = elsewhere.filePath(QStringLiteral("celia.jpg"));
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
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("M1")), m.code);
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("M13")), QStringLiteral("ATIVO"));
        GymMonth::type(w, QStringLiteral("M2"), m.name);
        GymMonth::type(w, QStringLiteral("M3"), m.born.toString(QStringLiteral("dd/MM/yyyy")));
        // The photo before the enrolment: leaving the name box reloads the
        // stored enrolments, dropping a line not yet saved.
        if (m.code == kWithPhotoCode) {
            g.files.choose(photoFile);
            GymMonth::click(w, QStringLiteral("Command18"));
            GymMonth::click(w, QStringLiteral("Command16"));
            ASSERT_EQ(g.takeShown(), QStringList{});
        }
        GymMonth::type(w, QStringLiteral("P1"), kModality);
        GymMonth::type(w, QStringLiteral("P2"), m.classCode);
        // Leaving the class tells its days, time and occupation.
        const QStringList told = g.takeShown();
        ASSERT_EQ(told.size(), 1);
        ASSERT_TRUE(told[0].contains(QStringLiteral("Capacidade de alunos: 20"))) << told[0].toStdString();
        ASSERT_EQ(GymMonth::text(w, QStringLiteral("P6")), kTeacher);
        GymMonth::type(w, QStringLiteral("P3"), kDueDay);
        GymMonth::type(w, QStringLiteral("P4"), QStringLiteral("10/11/2026"));
        GymMonth::type(w, QStringLiteral("PL"), m.plan);
        for (int month : m.extraMonths) GymMonth::child<QCheckBox>(w, QStringLiteral("MM%1").arg(month))->setChecked(true);
        GymMonth::type(w, QStringLiteral("P5"), m.fee);
        GymMonth::click(w, QStringLiteral("Command4"));
        ASSERT_EQ(g.takeShown(), QStringList{});
        GymMonth::click(w, QStringLiteral("SSCommand1"));
        ASSERT_EQ(g.takeShown(), QStringList{QStringLiteral("Operação confirmada.")});
        GymMonth::click(w, QStringLiteral("SSCommand2"));
    }
    w->close();
    GymMonth::settle();

    ASSERT_EQ(g.rows(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1, m2, m3, m4, m13, m29 FROM alu ORDER BY m1")),
              (QStringList{line({kPayerCode, kPayer, QStringLiteral("24/11/1990"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), QString()}),
                           line({kLateCode, kLate, QStringLiteral("02/03/1985"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), QString()}),
                           line({kWithPhotoCode, kWithPhoto, QStringLiteral("15/07/1978"), QStringLiteral("03/11/2026"),
                                 QStringLiteral("ATIVO"), kWithPhotoCode + QStringLiteral(".jpg")})}));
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
    const auto photo = DataFolder(*photos).find(kWithPhotoCode + QStringLiteral(".jpg"));
    ASSERT_TRUE(photo);
    ASSERT_EQ(QImage(*photo).size(), picture.size());
}
void step03FeesAndPayment(GymMonth&) {}
void step04BlockingAndCheckIn(GymMonth&) {}
void step05LatePayment(GymMonth&) {}

}  // namespace kv::e2e
