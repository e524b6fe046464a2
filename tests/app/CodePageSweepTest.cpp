// Every file and coupon the program hands to another program, with members
// and texts that hold characters the Windows-1252 code page lacks: no byte
// 0x1A (Ctrl-Z ends a text file for the readers of these feeds) nor any
// other control byte where a field goes, every fixed-width line of its width
// in bytes, the members after such a one all there, and each such member or
// text told, by name, with how it was written.

#include "access/TurnstileFeeds.h"
#include "fees/ReceiptCoupon.h"
#include "members/MemberLists.h"
#include "sales/SaleCoupon.h"
#include "services/QtCouponPrinter.h"
#include "support/FakeLp.h"
#include "support/TestServices.h"
#include "training/CardPrintouts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FakeLp;
using kv::test::TestServices;

namespace {

const QDate kToday(2026, 12, 10);

// Members whose fields the code page lacks in part, between two plain ones.
struct Outsiders : TestServices {
    Outsiders()
    {
        const struct {
            const char *code, *name, *status, *password, *message, *email;
        } members[] = {
            {"0001", "ANA SOUZA", "ATIVO", "", "", "ana@exemplo.com.br"},
            {"0002", "ŁUKASZ NOWAK", "ATIVO", "żółw", "Cześć 😀", "łukasz@exemplo.pl"},
            {"0003", "BIA 😀 LIMA", "BLOQUEADO", "", "", "bia😀@exemplo.com"},
            {"0004", "李 WEI", "ATIVO", "", "", "joão@exemplo.com.br"},
            {"0005", "ZOË ÚLTIMA", "ATIVO", "", "", "zoe@exemplo.com"},
        };
        const Connection alu = folder.open(QStringLiteral("ALU.Mdb"));
        for (const auto& m : members)
            alu.insert(QStringLiteral("alu"), {{QStringLiteral("m1"), QString::fromUtf8(m.code)},
                                               {QStringLiteral("m2"), QString::fromUtf8(m.name)},
                                               {QStringLiteral("m13"), QString::fromUtf8(m.status)},
                                               {QStringLiteral("m21"), QString::fromUtf8(m.password)},
                                               {QStringLiteral("m28"), QString::fromUtf8(m.message)},
                                               {QStringLiteral("m23"), QString::fromUtf8(m.email)}});
        folder.open(QStringLiteral("PRO.Mdb"))
            .insert(QStringLiteral("PRO"), {{QStringLiteral("p1"), QStringLiteral("0007")}, {QStringLiteral("p2"), QStringLiteral("ŚWIĘTY")}});
    }
    QByteArray read(const QString& name) const
    {
        QFile f(folder.file(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
};

// The lines of a text file, each ended by CR LF, none holding a control byte.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
        for (const char b : line) EXPECT_GE(uchar(b), 0x20) << "control byte " << int(uchar(b)) << " in " << line.toStdString();
    }
    return lines;
}

void expectTold(const QString& message, const QString& said)
{
    EXPECT_TRUE(message.contains(said)) << said.toStdString() << "\nnot in:\n" << message.toStdString();
}

TEST(CodePageSweep, TheTurnstileFeeds)
{
    Outsiders s;
    const access::TurnstileExport exporter(s.folder.data(), kToday);

    const access::FeedOutcome madis = exporter.madis();
    ASSERT_EQ(madis.kind, access::FeedOutcome::Kind::Written) << madis.message.toStdString();
    const QList<QByteArray> cards = linesOf(s.read(QStringLiteral("Catraca/Cartoes.txt")));
    ASSERT_EQ(cards.size(), 5);
    for (const QByteArray& line : cards) {
        const QList<QByteArray> fields = line.split(';');
        ASSERT_EQ(fields.size(), 7) << line.toStdString();
        EXPECT_EQ(fields[0].size(), 20);
        EXPECT_EQ(fields[1].size(), 30);
    }
    EXPECT_EQ(cards[1], "00000000000000000002;LUKASZ NOWAK" + QByteArray(18, ' ') + ";0;000;1;00;z\xF3lw");
    EXPECT_EQ(cards[2].left(32), "00000000000000000003;BIA ? LIMA ");
    EXPECT_EQ(cards[4].left(31), "00000000000000000005;ZO\xCB \xDALTIMA");
    expectTold(madis.message, QStringLiteral("- o aluno 0002 - ŁUKASZ NOWAK: o nome foi gravado como \"LUKASZ NOWAK\", "
                                             "a senha foi gravada como \"zólw\"."));
    expectTold(madis.message, QStringLiteral("- o aluno 0003 - BIA 😀 LIMA: o nome foi gravado como \"BIA ? LIMA\"."));
    expectTold(madis.message, QStringLiteral("- o aluno 0004 - 李 WEI: o nome foi gravado como \"? WEI\"."));
    EXPECT_FALSE(madis.message.contains(QStringLiteral("ZOË")));  // the code page has her letters

    const access::FeedOutcome topData = exporter.topData();
    ASSERT_EQ(topData.kind, access::FeedOutcome::Kind::Written) << topData.message.toStdString();
    const QList<QByteArray> top = linesOf(s.read(QStringLiteral("Catraca/Catraca.txt")));
    ASSERT_EQ(top.size(), 5);  // four active members and the staff row
    for (const QByteArray& line : top) {
        EXPECT_EQ(line.size(), 61) << line.toStdString();
        EXPECT_TRUE(line.endsWith("00100")) << line.toStdString();
    }
    EXPECT_EQ(top[1], "0000000000000002LUKASZ NOWAK" + QByteArray(28, ' ') + "00100");
    EXPECT_EQ(top[4], "1000000000000007SWIETY" + QByteArray(34, ' ') + "00100");
    expectTold(topData.message, QStringLiteral("- o funcionário 0007 - ŚWIĘTY: o nome foi gravado como \"SWIETY\"."));

    const access::FeedOutcome accessControls = exporter.accessControls();
    ASSERT_EQ(accessControls.kind, access::FeedOutcome::Kind::Written) << accessControls.message.toStdString();
    // dBase III: the header, then records of a fixed length; 0x1A only as the file's last byte.
    const QByteArray dbf = s.read(QStringLiteral("Catraca/lista.dbf"));
    const int records = int(uchar(dbf[4])) | int(uchar(dbf[5])) << 8;
    const int header = int(uchar(dbf[8])) | int(uchar(dbf[9])) << 8;
    const int length = int(uchar(dbf[10])) | int(uchar(dbf[11])) << 8;
    ASSERT_EQ(records, 5);
    ASSERT_EQ(dbf.size(), header + records * length + 1);
    EXPECT_EQ(dbf.back(), '\x1A');
    const QByteArray data = dbf.mid(header, records * length);
    for (const char b : data) EXPECT_GE(uchar(b), 0x20) << "control byte " << int(uchar(b)) << " in a record";
    EXPECT_TRUE(data.contains("LUKASZ NOWAK"));
    EXPECT_TRUE(data.contains("Czesc ?"));
    expectTold(accessControls.message, QStringLiteral("- o aluno 0002 - ŁUKASZ NOWAK: o nome foi gravado como \"LUKASZ NOWAK\", "
                                                      "a mensagem foi gravada como \"Czesc ?\"."));
}

// An address the code page cannot hold as typed would be someone else's:
// it stays out of the list, named.
TEST(CodePageSweep, TheEmailList)
{
    Outsiders s;
    ASSERT_TRUE(members::exportEmailList(s.services, members::memberEmails(s.folder.data())));
    const QList<QByteArray> lines = linesOf(s.read(members::kEmailFile));
    EXPECT_EQ(lines, (QList<QByteArray>{"ana@exemplo.com.br", "jo\xE3o@exemplo.com.br", "zoe@exemplo.com"}));
    const QString said = s.prompt.lastText();
    expectTold(said, QStringLiteral("2 endereços ficaram fora do arquivo:"));
    expectTold(said, QStringLiteral("\"łukasz@exemplo.pl\" tem letras ou símbolos que o arquivo não aceita"));
    expectTold(said, QStringLiteral("\"bia😀@exemplo.com\" tem letras ou símbolos que o arquivo não aceita"));
}

// Each coupon as the print queue takes it: lines of printable bytes, the
// paper cut the only command, and the texts printed with letters replaced
// told as typed and as printed.
TEST(CodePageSweep, TheCoupons)
{
    Outsiders s;
    QTemporaryDir dir;
    const QString job = dir.filePath(QStringLiteral("job"));
    const FakeLp lp("", 0, job);
    RawCouponPrinter raw;
    const QDateTime now(kToday, QTime(9, 0));

    Receipt receipt;
    receipt.number = QStringLiteral("000124");
    receipt.payer = QStringLiteral("ŁUKASZ NOWAK");
    receipt.refersTo = QStringLiteral("MENSALIDADE ŁÓDŹ 😀");
    receipt.amount = Money::fromCents(12000);
    sales::CouponSale sale{QStringLiteral("000001"),
                           {sales::saleLine(QStringLiteral("1"), QStringLiteral("ÁGUA Ż 😀"), QStringLiteral("2,50"), QString())},
                           QStringLiteral("ŁUKASZ NOWAK"),
                           QString(),
                           {Money::fromCents(250), Money(), Money::fromCents(250), Money(), std::nullopt}};
    training::Card card;
    card.code = QStringLiteral("0002");
    card.name = QStringLiteral("ŁUKASZ NOWAK");
    card.rows = {{QStringLiteral("SUPINO 💪"), QStringLiteral("3x10"), QStringLiteral("20"), QStringLiteral("1")}};

    const struct {
        const char* coupon;
        std::function<bool()> print;
        QByteArray printed;  // a line of the job
        QString told;        // part of what the person is told
    } coupons[] = {
        {"receipt", [&] { return printCoupon(raw, s.prompt, receiptCouponLines(receipt, QStringLiteral("PIX"), QStringLiteral("ACADEMIA"), now), CouponFont{}); },
         " Referente: MENSALIDADE L\xD3" "DZ ?", QStringLiteral("\"Referente: MENSALIDADE ŁÓDŹ 😀\" saiu como \"Referente: MENSALIDADE LÓDZ ?\"")},
        {"sale", [&] { return printCoupon(raw, s.prompt, sales::saleCoupon(sale, QStringLiteral("ACADEMIA"), now), sales::saleCouponFont()); },
         " NOME:LUKASZ NOWAK", QStringLiteral("\"NOME:ŁUKASZ NOWAK\" saiu como \"NOME:LUKASZ NOWAK\"")},
        {"exercise card", [&] { return printCoupon(raw, s.prompt, training::exerciseCoupon(card), CouponFont{}); },
         " SUPINO ?  3x10  20", QStringLiteral("\"SUPINO 💪  3x10  20\" saiu como \"SUPINO ?  3x10  20\"")},
    };
    for (const auto& c : coupons) {
        SCOPED_TRACE(c.coupon);
        s.prompt.clear();
        QFile::remove(job);
        ASSERT_TRUE(c.print()) << s.prompt.lastText().toStdString();
        QFile sent(job);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        QByteArray bytes = sent.readAll();
        // The paper cut, where the coupon has one, is its last line.
        if (bytes.endsWith("\x1bi\r\n")) bytes.chop(4);
        EXPECT_TRUE(linesOf(bytes).contains(c.printed)) << bytes.toStdString();
        ASSERT_EQ(s.prompt.shown().size(), 1);
        expectTold(s.prompt.lastText(), c.told);
    }
}

}  // namespace
