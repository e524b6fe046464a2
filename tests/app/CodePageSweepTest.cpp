// Every file and coupon the program hands to another program, with members
// and texts that hold characters the Windows-1252 code page lacks: no byte
// 0x1A (Ctrl-Z ends a text file for the readers of these feeds) nor any
// other control byte where a field goes, every fixed-width line of its width
// in bytes, the members after such a one all there, and each such member or
// text told, by name, with how it was written.

#include "access/TurnstileFeeds.h"
#include "base/OneLine.h"
#include "base/TextFiles.h"
#include "fees/ReceiptCoupon.h"
#include "members/MemberLists.h"
#include "sales/SaleCoupon.h"
#include "services/Printing.h"
#include "services/QtCouponPrinter.h"
#include "support/TestRows.h"
#include "support/FakeLp.h"
#include "support/ScriptedPrompt.h"
#include "support/TestServices.h"
#include "training/CardPrintouts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <type_traits>

using namespace kv;
using kv::test::FakeLp;
using kv::test::TestServices;
using kv::test::insertRow;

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
            insertRow(alu, QStringLiteral("alu"), {{QStringLiteral("m1"), QString::fromUtf8(m.code)},
                                               {QStringLiteral("m2"), QString::fromUtf8(m.name)},
                                               {QStringLiteral("m13"), QString::fromUtf8(m.status)},
                                               {QStringLiteral("m21"), QString::fromUtf8(m.password)},
                                               {QStringLiteral("m28"), QString::fromUtf8(m.message)},
                                               {QStringLiteral("m23"), QString::fromUtf8(m.email)}});
        insertRow(folder.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), {{QStringLiteral("p1"), QStringLiteral("0007")}, {QStringLiteral("p2"), QStringLiteral("ŚWIĘTY")}});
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
                           {sales::saleLine(QStringLiteral("1"), QStringLiteral("ÁGUA Ż 😀"), *Money::parse(QStringLiteral("2,50")), QString())},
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

// The sweep: names that shrink or grow on their way into the code page,
// each followed by what breaks a file where it slides into a field, put in
// turn into every field of every feed and coupon, found from the feeds' own
// layouts and from the coupons' own records. Whatever a name does, every
// line keeps its fields and their widths, no field holds a separator or a
// control byte, no line appears that nobody's record made, and the person is
// either written (told by name when the code page changed the field) or
// kept out and named.
namespace {

struct SweptName {
    std::string what;
    QString text;
    int times = 1;  // of its unit
};

QList<SweptName> sweptNames()
{
    const struct {
        const char* what;
        QString unit;
    } shifters[] = {
        {"emoji", QStringLiteral("😀")},
        {"emoji with a skin tone", QStringLiteral("👍🏽")},
        {"family of emoji joined by ZWJ", QStringLiteral("👨‍👩‍👧")},
        {"flag", QStringLiteral("🇧🇷")},
        {"zero-width space", QStringLiteral("\u200B")},
        {"direction marks", QStringLiteral("\u200E\u200F")},
        {"right-to-left override", QStringLiteral("\u202E")},
        {"byte order mark", QStringLiteral("\uFEFF")},
        {"letter and combining acute", QStringLiteral("e\u0301")},
        {"letter and a mark the code page has no letter for", QStringLiteral("q\u0303")},
        {"letter and three marks", QStringLiteral("a\u0301\u0302\u0303")},
        {"Devanagari syllable", QStringLiteral("कि")},
        {"ideograph", QStringLiteral("中")},
        {"letter with a base letter", QStringLiteral("Ł")},
    };
    const struct {
        const char* what;
        QString text;
    } breakers[] = {
        {"nothing", QString()},
        {"CR LF", QStringLiteral("\r\n")},
        {"LF", QStringLiteral("\n")},
        {"CR", QStringLiteral("\r")},
        {"tab", QStringLiteral("\t")},
        {"NUL", QString(QChar(0))},
        {"Ctrl-Z", QStringLiteral("\x1A")},
        {"DEL", QStringLiteral("\x7F")},
        {"NEL", QStringLiteral("\u0085")},
        {"line separator", QStringLiteral("\u2028")},
        {"semicolon", QStringLiteral(";")},
        {"Greek question mark, a semicolon once its letters are joined", QStringLiteral("\u037E")},
    };
    QList<SweptName> out{
        {"twenty emoji, CR LF and a card's code", QStringLiteral("😀").repeated(20) + QStringLiteral("\r\n0000000000000777")},
        {"thirty zero-width spaces and a free status",
         QStringLiteral("\u200B").repeated(30) + QStringLiteral("ZE;0;000;1;00;FORJADO")},
    };
    // Twenty of a kind pass the narrow fields' widths as typed, 130 the
    // widest's (a dBase text of 254 bytes), while their bytes fall short.
    for (const int times : {20, 130})
        for (const auto& s : shifters)
            for (const auto& b : breakers)
                // After a letter: the data files drop a byte order mark that starts a text.
                out.append({std::to_string(times) + " x " + s.what + ", then " + b.what,
                            QLatin1Char('X') + s.unit.repeated(times) + b.text + QStringLiteral("0000000000000777 FORJADO"),
                            times});
    return out;
}

const QList<SweptName>& names()
{
    static const QList<SweptName> all = sweptNames();
    return all;
}

// The names for a field of the width: the longest matter only past what
// twenty of a kind fill.
QList<SweptName> namesFor(int width)
{
    QList<SweptName> out;
    for (const SweptName& n : names())
        if (n.times <= 20 || width < 0 || width > 40) out << n;
    return out;
}

// A byte no field may hold: a control code or DEL.
bool controlByte(char b)
{
    return uchar(b) < 0x20 || uchar(b) == 0x7F;
}

// Whether a field was written as typed: cut and padded to its width, or its
// letters merely joined with their marks. Trailing blanks aside where the
// file pads them away (dBase).
bool asTyped(QString written, const QString& typed, int width, bool blanksAside)
{
    const auto fitted = [&](QString t) {
        if (width >= 0) {
            t.truncate(width);
            t.resize(width, QLatin1Char(' '));
        }
        if (blanksAside)
            while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        return t;
    };
    if (blanksAside)
        while (written.endsWith(QLatin1Char(' '))) written.chop(1);
    return written == fitted(typed) || written == fitted(typed.normalized(QString::NormalizationForm_C));
}

// The failures the running test has had so far: a sweep stops a field at
// its first failing export, and goes on with the next.
int failures()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// The line of the export's message that names the person ("- who: ..."); empty when none does.
QString noteOf(const QString& message, const QString& who)
{
    for (const QString& line : message.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("- ") + who + QStringLiteral(": "))) return line;
    return {};
}

// The fields of each line of a text feed as its layout lays them out.
template <typename Person>
QList<QStringList> textRecords(const QByteArray& bytes, const access::FeedLayout<Person>& layout)
{
    QList<QStringList> out;
    if (bytes.isEmpty()) return out;
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray line : lines) {
        const std::string shown = line.toStdString();
        EXPECT_TRUE(line.endsWith('\r')) << shown;
        line.chop(1);
        for (const char b : line) EXPECT_FALSE(controlByte(b)) << "control byte " << int(uchar(b)) << " in " << shown;
        QList<QByteArray> parts;
        if (*layout.separator) {
            parts = line.split(*layout.separator);
        } else {
            qsizetype at = 0;
            for (const auto& f : layout.fields) {
                parts << line.mid(at, f.width);
                at += f.width;
            }
            EXPECT_EQ(at, line.size()) << "a line of another width: " << shown;
        }
        if (parts.size() != qsizetype(layout.fields.size())) {
            ADD_FAILURE() << "a line of " << parts.size() << " fields: " << shown;
            continue;
        }
        QStringList fields;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const auto& f = layout.fields[size_t(i)];
            if (f.width >= 0) {
                EXPECT_EQ(parts[i].size(), f.width) << f.name << " of another width: " << shown;
            }
            for (const char* c = layout.refused; *c; ++c)
                EXPECT_FALSE(parts[i].contains(*c)) << f.name << " holds the separator: " << shown;
            fields << decodeAnsi(parts[i]);
        }
        out << fields;
    }
    return out;
}

// The fields of each record of a dBase III file, checked against the layout
// that filled the table it copies: the same fields in the same order,
// records of one length, no control byte in any.
QList<QStringList> dbaseRecords(const QByteArray& dbf, const access::FeedLayout<access::FeedMember>& layout)
{
    QList<QStringList> out;
    const auto number = [&](int at, int bytes) {
        int n = 0;
        for (int i = bytes - 1; i >= 0; --i) n = n << 8 | int(uchar(dbf[at + i]));
        return n;
    };
    if (dbf.size() < 33) {
        ADD_FAILURE() << "no dBase file";
        return out;
    }
    const int records = number(4, 4), header = number(8, 2), length = number(10, 2);
    EXPECT_EQ(dbf.size(), header + qsizetype(records) * length + 1);
    EXPECT_EQ(dbf.back(), '\x1A');
    QStringList columns;
    QList<int> widths;
    for (int at = 32; at + 32 <= header && dbf[at] != '\x0D'; at += 32) {
        columns << QString::fromLatin1(dbf.mid(at, 11).constData());
        widths << int(uchar(dbf[at + 16]));
    }
    QStringList laid;
    for (const auto& f : layout.fields) laid << QString::fromLatin1(f.column);
    EXPECT_EQ(columns, laid) << "every field of the file is one the layout fills";
    int sum = 1;
    for (const int w : widths) sum += w;
    EXPECT_EQ(sum, length);
    for (int r = 0; r < records; ++r) {
        const QByteArray record = dbf.mid(header + qsizetype(r) * length, length);
        EXPECT_EQ(record[0], ' ') << "record " << r;
        for (const char b : record) EXPECT_FALSE(controlByte(b)) << "control byte " << int(uchar(b)) << " in record " << r;
        QStringList fields;
        int at = 1;
        for (const int w : widths) {
            QString value = decodeAnsi(record.mid(at, w));
            while (value.endsWith(QLatin1Char(' '))) value.chop(1);
            fields << value;
            at += w;
        }
        out << fields;
    }
    return out;
}

// A person the sweep stored for an export.
template <typename Person>
struct Stored {
    Person person;
    bool active = true;
    bool swept = false;  // holds the swept name
};

// Where a feed's person is stored: file, table, the column of each text,
// and of the status (none for staff).
template <typename Person>
struct Storage {
    const char* file;
    const char* table;
    QList<std::pair<QString Person::*, const char*>> columns;
    const char* status;
};

const Storage<access::FeedMember> kMemberStorage{
    "ALU.Mdb", "alu",
    {{&access::FeedMember::code, "m1"}, {&access::FeedMember::name, "m2"}, {&access::FeedMember::password, "m21"},
     {&access::FeedMember::message, "m28"}},
    "m13"};
const Storage<registers::StaffMember> kStaffStorage{
    "PRO.Mdb", "PRO", {{&registers::StaffMember::code, "p1"}, {&registers::StaffMember::name, "p2"}}, nullptr};

QString whoOf(const access::FeedMember& m)
{
    return access::memberWho(m);
}

QString whoOf(const registers::StaffMember& s)
{
    return QStringLiteral("o funcionário %1 - %2").arg(oneLine(s.code).trimmed(), oneLine(s.name).trimmed());
}

template <typename Person>
void store(const Connection& db, const Storage<Person>& storage, const Stored<Person>& s)
{
    Fields fields;
    for (const auto& [text, column] : storage.columns) fields.append({QString::fromLatin1(column), s.person.*text});
    if (storage.status)
        fields.append({QString::fromLatin1(storage.status), s.active ? QStringLiteral("ATIVO") : QStringLiteral("BLOQUEADO")});
    insertRow(db, QString::fromLatin1(storage.table), fields);
}

template <typename Person>
bool storable(const Storage<Person>& storage, QString Person::* text)
{
    for (const auto& [field, column] : storage.columns)
        if (field == text) return true;
    return false;
}

template <typename Person>
bool hasStatus(const access::FeedLayout<Person>& layout)
{
    for (const auto& f : layout.fields)
        if (f.fill == access::FeedFill::Status) return true;
    return false;
}

// The records of one export, against the people stored for it and the
// field that holds the swept names.
template <typename Person>
void expectRecords(const QList<QStringList>& records, const access::FeedLayout<Person>& layout,
                   const QList<Stored<Person>>& people, const access::FeedField<Person>& swept, const QString& message,
                   bool blanksAside)
{
    using access::FeedFill;
    // A person is found by the code their line holds; by their first typed
    // field while the code holds the swept names.
    const auto whose = [&](const QStringList& r) {
        for (qsizetype p = 0; p < people.size(); ++p) {
            bool same = false;
            for (size_t k = 0; k < layout.fields.size(); ++k) {
                const auto& f = layout.fields[k];
                if (f.from == swept.from || (f.fill != FeedFill::Code && f.fill != FeedFill::Typed)) continue;
                same = f.fill == FeedFill::Code
                    ? r[qsizetype(k)] == access::widenCode(people[p].person.*f.from, f.width).value_or(QString())
                    : asTyped(r[qsizetype(k)], people[p].person.*f.from, f.width, blanksAside);
                break;
            }
            if (same) return p;
        }
        return qsizetype(-1);
    };
    QList<bool> written(people.size(), false);
    for (const QStringList& r : records) {
        const qsizetype p = whose(r);
        if (p < 0) {
            ADD_FAILURE() << "a line nobody's record made: " << r.join(QLatin1Char('|')).toStdString();
            continue;
        }
        EXPECT_FALSE(written[p]) << "twice: " << r.join(QLatin1Char('|')).toStdString();
        written[p] = true;
        const Stored<Person>& s = people[p];
        const QString note = noteOf(message, whoOf(s.person));
        for (size_t k = 0; k < layout.fields.size(); ++k) {
            const auto& f = layout.fields[k];
            const QString& got = r[qsizetype(k)];
            const QString name = QString::fromUtf8(f.name);
            switch (f.fill) {
            case FeedFill::Fixed: EXPECT_EQ(got, QLatin1String(f.text)) << f.name; break;
            case FeedFill::Status: EXPECT_EQ(got, QLatin1String(s.active ? f.text : f.otherwise)) << f.name; break;
            case FeedFill::Code:
                EXPECT_FALSE(got.isEmpty());
                for (const QChar c : got) EXPECT_TRUE(c.isDigit()) << f.name << ": " << got.toStdString();
                break;
            case FeedFill::Typed:
                if (asTyped(got, s.person.*f.from, f.width, blanksAside)) {
                    EXPECT_FALSE(note.contains(name + QStringLiteral(" foi gravad"))) << note.toStdString();
                } else {
                    EXPECT_TRUE(note.contains(name + QStringLiteral(" foi gravad")) && note.contains(QStringLiteral("como \"%1\"").arg(got.trimmed())))
                        << "written changed and not told as written: \"" << got.toStdString() << "\" in\n" << message.toStdString();
                }
                break;
            }
        }
    }
    for (qsizetype p = 0; p < people.size(); ++p) {
        const Stored<Person>& s = people[p];
        const bool listed = s.active || hasStatus(layout);
        if (!listed) {
            EXPECT_FALSE(written[p]);
            continue;
        }
        const QString note = noteOf(message, whoOf(s.person));
        const bool keptOut = note.contains(QString::fromUtf8(swept.name) + QStringLiteral(" tem "));
        if (!s.swept) EXPECT_TRUE(written[p]) << "lost: " << whoOf(s.person).toStdString();
        else if (written[p]) EXPECT_FALSE(keptOut) << note.toStdString();
        else EXPECT_TRUE(keptOut) << "kept out and not named: " << whoOf(s.person).toStdString() << "\n" << message.toStdString();
    }
}

using Export = access::FeedOutcome (access::TurnstileExport::*)() const;

// Every field of a layout that takes a text of the person's record, swept
// with every name, fifteen people an export (a note names fifteen at most).
template <typename Person>
void sweepFeed(const access::FeedLayout<Person>& layout, Export run, const Storage<Person>& storage,
               const QList<Stored<Person>>& plain, const Person& base)
{
    test::TestFolder folder;
    const access::TurnstileExport exporter(folder.data(), kToday);
    const bool dbase = QString::fromLatin1(layout.file).endsWith(QLatin1String(".dbf"));
    int fields = 0;
    for (const auto& field : layout.fields) {
        if (!field.from) continue;
        ++fields;
        SCOPED_TRACE(std::string(layout.file) + ", " + field.name);
        ASSERT_TRUE(storable(storage, field.from)) << "the sweep cannot store this field yet";
        const int failed = failures();
        const QList<SweptName> swept = namesFor(field.width);
        for (qsizetype first = 0; first < swept.size(); first += 15) {
            // Only the people of the layout swept: members or staff.
            folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("DELETE FROM alu"));
            folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("DELETE FROM PRO"));
            QList<Stored<Person>> people = plain;
            for (qsizetype n = first; n < qMin(first + 15, swept.size()); ++n) {
                Stored<Person> s{base, !hasStatus(layout), true};
                s.person.code = QString::number(1000 + n);
                s.person.name = QStringLiteral("VARRIDO %1").arg(n);
                s.person.*field.from = swept[n].text;
                people << s;
            }
            const Connection db = folder.open(QString::fromLatin1(storage.file));
            for (const Stored<Person>& s : people) store(db, storage, s);
            const access::FeedOutcome out = (exporter.*run)();
            ASSERT_EQ(out.kind, access::FeedOutcome::Kind::Written) << out.message.toStdString();
            QFile f(folder.file(QStringLiteral("Catraca/") + QString::fromLatin1(layout.file)));
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            const QList<QStringList> records = [&] {
                if constexpr (std::is_same_v<Person, access::FeedMember>)
                    if (dbase) return dbaseRecords(bytes, layout);
                return textRecords(bytes, layout);
            }();
            expectRecords(records, layout, people, field, out.message, dbase);
            if (failures() > failed) {
                std::cerr << layout.file << ", " << field.name << ", with the names:\n";
                for (qsizetype n = first; n < qMin(first + 15, swept.size()); ++n) std::cerr << "  " << swept[n].what << "\n";
                break;
            }
        }
    }
    EXPECT_GT(fields, 0);
}

TEST(CodePageSweep, EveryFieldOfEveryTurnstileFeed)
{
    using access::FeedMember;
    const QList<Stored<FeedMember>> members{
        {{QStringLiteral("0001"), QStringLiteral("ANA SOUZA"), MemberStatus::Active, {}, QStringLiteral("BEM-VINDA")}, true},
        {{QStringLiteral("0002"), QStringLiteral("BRUNO LIMA"), MemberStatus::Unlisted, QStringLiteral("1234"), {}}, false},
    };
    const FeedMember member{{}, {}, MemberStatus::Unlisted, QStringLiteral("4321"), QStringLiteral("OLA")};
    sweepFeed(access::kMadisLayout, &access::TurnstileExport::madis, kMemberStorage, members, member);
    sweepFeed(access::kTopDataLayout, &access::TurnstileExport::topData, kMemberStorage, members, member);
    sweepFeed(access::kAccessControlsLayout, &access::TurnstileExport::accessControls, kMemberStorage, members, member);
    registers::StaffMember staff;
    staff.code = QStringLiteral("0007");
    staff.name = QStringLiteral("JOSE");
    sweepFeed(access::kTopDataStaffLayout, &access::TurnstileExport::topData, kStaffStorage, {{staff}}, registers::StaffMember{});
}

// The address is the line: one the code page cannot hold as typed stays
// out, named, since a changed address is somebody else's.
TEST(CodePageSweep, EveryNameAsAnAddressOfTheEmailList)
{
    Outsiders s;
    QStringList addresses{QStringLiteral("ana@exemplo.com.br")};
    for (const SweptName& n : names()) addresses << n.text;
    ASSERT_TRUE(members::exportEmailList(s.services, addresses));
    const QString said = s.prompt.lastText();
    QList<bool> written(addresses.size(), false);
    for (const QByteArray& line : linesOf(s.read(members::kEmailFile))) {
        qsizetype a = 0;
        // Two addresses may be one under Unicode (a Greek question mark is a semicolon).
        while (a < addresses.size() && (written[a] || !asTyped(decodeAnsi(line), addresses[a], -1, false))) ++a;
        if (a == addresses.size()) {
            ADD_FAILURE() << "a line nobody's address made: " << line.toStdString();
            continue;
        }
        written[a] = true;
    }
    EXPECT_TRUE(written[0]);
    for (qsizetype a = 1; a < addresses.size(); ++a)
        if (!written[a]) {
            EXPECT_TRUE(said.contains(QStringLiteral("\"%1\" tem ").arg(oneLine(addresses[a]))))
                << "kept out and not named: " << names()[a - 1].what;
        }
}

// A text of a coupon as the sweep reaches it: its name and where it is held.
using CouponTexts = QList<std::pair<const char*, QString*>>;

// What a coupon sent the printer, line by line, and what the person was told.
struct Printed {
    QList<QByteArray> lines;
    QString told;
};

Printed printed(const QList<CouponPart>& coupon, const CouponFont& font)
{
    test::ScriptedPrompt prompt;
    test::CaptureCoupons printer;
    EXPECT_TRUE(printCoupon(printer, prompt, coupon, font));
    Printed out;
    if (printer.jobs.size() != 1) return out;
    QByteArray job = couponJob(printer.jobs[0].lines);
    EXPECT_TRUE(job.endsWith("\r\n"));
    out.lines = job.split('\n');
    out.lines.removeLast();
    for (QByteArray& line : out.lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
    }
    for (const auto& shown : prompt.shown()) out.told += shown.text;
    return out;
}

QString firstSwapped(QString line, const QString& from, const QString& to)
{
    const qsizetype at = line.indexOf(from);
    return at < 0 ? line : line.replace(at, from.size(), to);
}

// Each text of a coupon in turn, with every name: the other lines stay as
// they were, the line of the text is the same line with the text as the
// code page prints it (for an item, its price still at column 42), no
// control byte but the paper cut, and a text printed otherwise than typed
// told as typed and as printed.
template <typename Input>
void sweepCoupon(const char* coupon, const Input& plain, CouponTexts (*textsOf)(Input&),
                 const std::function<QList<CouponPart>(const Input&)>& print, const CouponFont& font,
                 const std::function<QString(const char*, const QString&)>& asTyped = {})
{
    const Printed before = printed(print(plain), font);
    Input probe = plain;
    const CouponTexts texts = textsOf(probe);
    ASSERT_FALSE(texts.isEmpty());
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const char* text = texts[k].first;
        const QString was = *texts[k].second;
        const int failed = failures();
        for (const SweptName& n : names()) {
            SCOPED_TRACE(std::string(coupon) + ", " + text + ": " + n.what);
            Input swept = plain;
            *textsOf(swept)[k].second = n.text;
            const Printed after = printed(print(swept), font);
            if (after.lines == before.lines) {  // a text the coupon does not print
                EXPECT_TRUE(after.told.isEmpty()) << after.told.toStdString();
                continue;
            }
            // The paper cut, where the coupon has one, is its last line.
            for (qsizetype i = 0; i < after.lines.size(); ++i) {
                if (after.lines[i] == "\x1bi" && i + 1 == after.lines.size()) continue;
                for (const char b : after.lines[i]) EXPECT_FALSE(controlByte(b)) << after.lines[i].toStdString();
            }
            const QString typed = asTyped ? asTyped(text, oneLine(n.text)) : oneLine(n.text);
            const QString shown = ansiFallback(typed);
            // The line of the text, and the next when its price went there.
            qsizetype at = 0;
            while (at < before.lines.size() && at < after.lines.size() && before.lines[at] == after.lines[at]) ++at;
            ASSERT_LT(at, after.lines.size());
            const QString line = decodeAnsi(after.lines[at]);
            const QString wasLine = decodeAnsi(before.lines[at]);
            qsizetype pushed = 0;
            if (wasLine.startsWith(QStringLiteral("1      |"))) {
                const QString item = QStringLiteral("1      |") + shown;
                const QString price = wasLine.mid(41);
                if (item.size() >= 42) {
                    EXPECT_EQ(line, item);
                    ASSERT_LT(at + 1, after.lines.size());
                    EXPECT_EQ(decodeAnsi(after.lines[at + 1]), QString(41, QLatin1Char(' ')) + price);
                    pushed = 1;
                } else {
                    EXPECT_EQ(line, item.leftJustified(41) + price);
                }
            } else {
                EXPECT_EQ(firstSwapped(line, shown, was), wasLine) << "the line of the text, its text aside";
            }
            EXPECT_EQ(after.lines.mid(at + 1 + pushed), before.lines.mid(at + 1)) << "the lines after the text's";
            if (shown != typed.normalized(QString::NormalizationForm_C)) {
                const QString told = QStringLiteral("\"%1\" saiu como \"%2\"").arg(firstSwapped(line, shown, typed).trimmed(), line.trimmed());
                EXPECT_TRUE(after.told.contains(told)) << told.toStdString() << "\nnot in:\n" << after.told.toStdString();
            } else {
                EXPECT_TRUE(after.told.isEmpty()) << after.told.toStdString();
            }
            if (failures() > failed) break;
        }
    }
}

struct ReceiptCoupon {
    Receipt receipt;
    QString paymentForm;
    QString gymName;
};

// Every text of the receipt by name: a field added to the receipt stops
// this from building until it is named here, and swept.
CouponTexts receiptTexts(ReceiptCoupon& c)
{
    auto& [number, hiddenTeacher, payer, identityDocument, refersTo, modality, classGroup, receivedOn, amount, amountAsStored,
           bankAndCheque, dueDay, referenceMonth, receivedBy, paymentForm, pickedEntry, teacher, gym, saved] = c.receipt;
    CouponTexts out{{"number", &number},
                    {"hiddenTeacher", &hiddenTeacher},
                    {"payer", &payer},
                    {"identityDocument", &identityDocument},
                    {"refersTo", &refersTo},
                    {"modality", &modality},
                    {"classGroup", &classGroup},
                    {"amountAsStored", &*amountAsStored},
                    {"bankAndCheque", &bankAndCheque},
                    {"dueDay", &dueDay},
                    {"referenceMonth", &referenceMonth},
                    {"receivedBy", &receivedBy},
                    {"paymentForm", &paymentForm},
                    {"pickedEntry", &pickedEntry},
                    {"teacher", &teacher},
                    {"the tab's payment form", &c.paymentForm},
                    {"the gym's name", &c.gymName}};
    for (QString& line : gym) out.append({"gym", &line});
    return out;
}

struct SaleCoupon {
    sales::CouponSale sale;
    std::optional<QString> gymName;
};

CouponTexts saleTexts(SaleCoupon& c)
{
    auto& [number, lines, member, dueDate, totals] = c.sale;
    auto& [quantity, description, unitPrice, total, barcode] = lines[0];
    return {{"number", &number},     {"description", &description}, {"barcode", &barcode},
            {"member", &member},     {"dueDate", &dueDate},         {"the gym's name", &*c.gymName}};
}

CouponTexts cardTexts(training::Card& card)
{
    auto& [code, name, notes, date, measures, rows, followUp] = card;
    auto& [type, series, weight, order] = rows[0];
    auto& [day, what, value] = followUp[0];
    CouponTexts out{{"code", &code}, {"name", &name},     {"notes", &notes}, {"type", &type},   {"series", &series},
                    {"weight", &weight}, {"order", &order}, {"what", &what},   {"value", &value}};
    for (QString& measure : measures) out.append({"measure", &measure});
    return out;
}

TEST(CodePageSweep, EveryTextOfEveryCoupon)
{
    const QDateTime now(kToday, QTime(9, 0));
    ReceiptCoupon receipt{{}, {}, {}};
    receipt.receipt.amountAsStored.emplace();
    for (auto& [name, text] : receiptTexts(receipt)) *text = QStringLiteral("TEXTO ") + QString::fromLatin1(name).toUpper();
    sweepCoupon<ReceiptCoupon>("receipt", receipt, receiptTexts,
                               [&](const ReceiptCoupon& c) {
                                   return QList<CouponPart>{{9, receiptCouponLines(c.receipt, c.paymentForm, c.gymName, now)}};
                               },
                               CouponFont{});

    SaleCoupon sale{{QStringLiteral("000001"),
                     {sales::saleLine(QStringLiteral("1"), QStringLiteral("PRODUTO"), *Money::parse(QStringLiteral("9,90")), QStringLiteral("789"))},
                     QStringLiteral("ANA"),
                     QString(),
                     {Money::fromCents(990), Money(), Money::fromCents(990), Money(), std::nullopt}},
                    QStringLiteral("ACADEMIA")};
    sweepCoupon<SaleCoupon>("sale", sale, saleTexts,
                            [&](const SaleCoupon& c) { return sales::saleCoupon(c.sale, c.gymName, now); },
                            sales::saleCouponFont(),
                            // The coupon prints the description's accented letters plain.
                            [](const char* text, const QString& typed) {
                                return qstrcmp(text, "description") == 0 ? plainLetters(typed) : typed;
                            });

    training::Card card;
    card.code = QStringLiteral("0002");
    card.name = QStringLiteral("ANA");
    card.measures = QStringList(training::kMeasureCount, QStringLiteral("1"));
    card.rows = {{QStringLiteral("SUPINO"), QStringLiteral("3x10"), QStringLiteral("20"), QStringLiteral("1")}};
    card.followUp = {{kToday, QStringLiteral("PESO"), QStringLiteral("70")}};
    sweepCoupon<training::Card>("exercise card", card, cardTexts,
                                [](const training::Card& c) {
                                    return QList<CouponPart>{{9, training::exerciseCoupon(c)}};
                                },
                                CouponFont{});
}

}  // namespace
