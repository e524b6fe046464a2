/*
 * Runs the member lists, the e-mail file, the pick by name, the fee history and the attendance
 * count on data files in a test folder. Tests on stored data lay their rows first, then call the
 * function on the same folder and compare names, codes or counts. The rows differ in case, accents
 * or repeats, so the expected lists show which differences matter. The pick by name has a plain
 * LIKE query as its reference.
 */
#include "common/ReceivablesLedger.h"
#include "base/TextFold.h"
#include "members/MemberLists.h"
#include "members/MemberStore.h"
#include "common/Presences.h"
#include "data/Database.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

namespace {

// A missing file gives the same empty result as an empty one, so the check that the file is gone
// uses QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two phones are fixed at 1 and 2 for the check of how they are joined. Codes may repeat
// between calls: the prefix test gives each name the code 0001.
void addMember(const TestFolder& f, const char* code, const char* name, const char* status, const char* email)
{
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13, m23, m19, m20) VALUES (?, ?, ?, ?, '1', '2')"),
           {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(status), QString::fromUtf8(email)});
}

QStringList names(const QList<ListedMember>& list)
{
    QStringList out;
    for (const ListedMember& m : list) out << m.name;
    return out;
}

}  // namespace

TEST(EmailList, WritesAddressesAsStoredInAnsiWithCrLf)
{
    TestFolder f;
    // An empty result means success; a failure returns its message. The null address is skipped
    // instead of leaving a blank line.
    EXPECT_EQ(writeEmailList(f.data(), {QStringLiteral(" a@b.com "), QString(), QStringLiteral("joão@x.com")}), QString());
    // In the ANSI file ã is the single byte E3, where UTF-8 would take two. The escape ends there
    // because the next letter, o, is no hex digit.
    EXPECT_EQ(readAll(f.file(kEmailFile)), QByteArray(" a@b.com \r\njo\xE3o@x.com\r\n"));
    // No address: the old file goes and none is left.
    EXPECT_EQ(writeEmailList(f.data(), {QString()}), QString());
    EXPECT_FALSE(QFile::exists(f.file(kEmailFile)));
    // A folder in the file's place: the failure names the file.
    QDir(f.path()).mkdir(kEmailFile);
    EXPECT_TRUE(writeEmailList(f.data(), {QStringLiteral("a@b.com")}).contains(kEmailFile));
}

TEST(MemberListings, AllByStatusAndByModality)
{
    TestFolder f;
    addMember(f, "0001", "ZECA", "ATIVO", "z@x");
    addMember(f, "0002", "ANA", "ativo", "");
    addMember(f, "0003", "BIA", "", "");
    // The rows cover a member enrolled twice, a modality in lower case, a code 0009 that no member
    // has, and a second modality.
    for (const char* row : {"('0001','MUSCULAÇÃO')", "('0001','MUSCULAÇÃO')", "('0002','musculação')", "('0009','MUSCULAÇÃO')",
                            "('0003','NATAÇÃO')"})
        f.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, P1) VALUES ") + QString::fromUtf8(row));
    EXPECT_EQ(names(listAllMembers(f.data())), (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("ZECA")}));
    // Status is compared with its case, so ANA with "ativo" is left out. The null text in the next
    // call finds BIA, whose status is stored empty.
    EXPECT_EQ(names(listMembersByStatus(f.data(), QStringLiteral("ATIVO"))), QStringList{QStringLiteral("ZECA")});
    EXPECT_EQ(names(listMembersByStatus(f.data(), QString())), QStringList{QStringLiteral("BIA")});
    // ZECA appears once per enrolment row, not once per member. The row of 0009 adds nothing, as
    // there is no member to name.
    EXPECT_EQ(names(listMembersByModality(f.data(), QStringLiteral("MUSCULAÇÃO"))),
              (QStringList{QStringLiteral("ZECA"), QStringLiteral("ZECA")}));
    EXPECT_TRUE(listMembersByModality(f.data(), QStringLiteral("musculaçãO")).isEmpty());
    // ANA comes first by name; her two phones are joined with two spaces.
    EXPECT_EQ(listAllMembers(f.data()).first().phones, QStringLiteral("1  2"));
}

TEST(MemberListings, PrefixPatternsTakeEveryCharacterLiterally)
{
    TestFolder f;
    for (const char* name : {"MARIA", "MARCOS", "ANA MARIA", "50% OFF", "500 OFF", "A_B", "AXB", "O'B"})
        addMember(f, "0001", name, "ATIVO", "");
    // The signs % and _ lose their wildcard meaning: "50%" must not find 500 OFF, nor "A_" find
    // AXB. ANA MARIA is not found by "ma" because the pattern is tied to the start of the name.
    const std::pair<const char*, const char*> cases[] = {
        {"ma", "MARCOS,MARIA"}, {"50%", "50% OFF"}, {"A_", "A_B"}, {"o'", "O'B"}, {"*", ""}, {"[", ""}};
    for (const auto& [typed, expected] : cases) {
        const Connection db = Connection::open(f.data(), kMembersFile);
        // The ESCAPE clause has to name the character that prefixPattern puts before a sign, or %
        // and _ would act as wildcards again.
        Rows rows = db.query(QStringLiteral("SELECT m2 FROM alu WHERE m2 LIKE ? ESCAPE '\\' ORDER BY m2"),
                             {prefixPattern(QString::fromUtf8(typed))});
        QStringList found;
        while (rows.next()) found << rows.text(0);
        EXPECT_EQ(found.join(QLatin1Char(',')), QString::fromUtf8(expected)) << typed;
    }
}

// The pick by name reads a range of the name index: it must find exactly what
// a LIKE over every member finds, in the same order (ties as added), whatever
// the case, accents or signs of the typed text and of the names.
TEST(MemberListings, PickByNameFindsWhatTheWholeScanFinds)
{
    TestFolder f;
    // MARIA stands first and last, as codes 1 and 33, so the order of equal names shows whether
    // ties follow insertion.
    const char* const names[] = {"MARIA", "maria", "Mário", "MARCOS", "MAZ", "MB", "ANA MARIA", "JOÃO", "JOAO", "joão paulo",
                                 "João", "ÇAIO", "CAIO", "caio", "DAVI", "Zé", "ZZ", "{CHAVE}", "O'BRIEN", "o'neil",
                                 "50% OFF", "500 OFF", "A_B", "AXB", "A\\B", "Ølaf", "ölaf", "Ωmega", "ωmega", "ÿ", "ß", "",
                                 "MARIA"};
    int code = 0;
    // The pointer from qPrintable is valid until the end of this full expression, which covers the
    // call.
    for (const char* name : names) addMember(f, qPrintable(QString::number(++code)), name, "ATIVO", "");
    // LIKE is not true for a null name, so code 99 stays out even for empty typed text, while code
    // 32, with an empty name, is found.
    f.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1) VALUES ('99')"));  // a member without a name
    // Rows are rendered as code:name, because the name alone could not tell two equal members
    // apart.
    const auto read = [&](const QString& sql, const QVariantList& params) {
        const Connection db = Connection::open(f.data(), kMembersFile);
        Rows rows = db.query(sql, params);
        QStringList found;
        while (rows.next()) found << rows.text(0) + QLatin1Char(':') + rows.text(1);
        return found;
    };
    // The pick reads pages of two rows, so that pages end inside a name's ties.
    const auto pick = [&](const QString& text, bool indexed) {
        KeyedPages pages(f.data(), namePickQuery(text, indexed));
        QStringList found;
        while (!pages.atEnd())
            pages.next(2, [&](const Rows& rows) { found << rows.text(0) + QLatin1Char(':') + rows.text(1); });
        return found;
    };
    EXPECT_TRUE(hasNameCodeIndex(f.data()));
    for (const char* typed : {"", "m", "MA", "mar", "MÁ", "mári", "joã", "JOA", "ç", "c", "CAI", "z", "Z", "zé", "{", "o'",
                              "50%", "A_", "a\\", "ø", "Ö", "ω", "Ω", "ÿ", "ß", "ss", "x", "MARIA ", "~"}) {
        const QString text = QString::fromUtf8(typed);
        // The rowid settles ties in the order added, so the reference has one fixed order to
        // compare with.
        const QStringList expected = read(QStringLiteral("SELECT m1, m2 FROM alu WHERE m2 LIKE ? ESCAPE '\\' ORDER BY m2, rowid"),
                                          {prefixPattern(text)});
        for (const bool indexed : {true, false})
            EXPECT_EQ(pick(text, indexed), expected) << typed << (indexed ? " (index of name and code)" : "");
    }
    // A folder laid before the index of name and code still picks.
    f.exec(kMembersFile, QStringLiteral("DROP INDEX ix_alu_m2_m1"));
    EXPECT_FALSE(hasNameCodeIndex(f.data()));
    // In pages of two this reads as 4 and 1, then 2 and 33, then 5, so the first page ends between
    // names equal but for case. Mário is missing because the accent counts.
    EXPECT_EQ(pick(QStringLiteral("ma"), false),
              (QStringList{QStringLiteral("4:MARCOS"), QStringLiteral("1:MARIA"), QStringLiteral("2:maria"),
                           QStringLiteral("33:MARIA"), QStringLiteral("5:MAZ")}));
}

TEST(FeeHistoryAndAttendance, ReadAndDelete)
{
    TestFolder f;
    f.exec(ReceivablesLedger::fileName(), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4, A5, A1, DP) VALUES "
                                            "('0000001', 'ANA', 'A', 123450, '2026-03-05', NULL), "
                                            "('0000002', 'ana', 'F', 50, '2026-02-05', '2026-02-04'), "
                                            "('0000003', 'ANA', 'A', 100, NULL, NULL), ('0000004', 'BIA', 'A', 1, NULL, NULL)"));
    // The row of 'ana' is among the three, so case is ignored. They come in code order: 0000002
    // has the earlier A1 date yet stands second.
    const QList<Receivable> all = receivablesOf(f.data(), QStringLiteral("ANA"), false);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].amount.formatList(), QStringLiteral("1.234,50"));
    // The list format drops the zero before the comma, where format() gives 0,50.
    EXPECT_EQ(all[1].amount.formatList(), QStringLiteral(",50"));
    EXPECT_EQ(all[1].paidOn, QDate(2026, 2, 4));
    EXPECT_EQ(receivablesOf(f.data(), QStringLiteral("ANA"), true).size(), 2);
    // The line deleted is the one listed: changed since, it stays.
    const QStringList third = historyCells(all[2]);
    f.exec(ReceivablesLedger::fileName(), QStringLiteral("UPDATE CADA SET A5 = 200 WHERE CODIGO = '0000003'"));
    EXPECT_EQ(deleteReceivable(f.data(), QStringLiteral("0000003"), third), SaveOutcome::ChangedElsewhere);
    f.exec(ReceivablesLedger::fileName(), QStringLiteral("UPDATE CADA SET A5 = 100 WHERE CODIGO = '0000003'"));
    EXPECT_EQ(deleteReceivable(f.data(), QStringLiteral("0000003"), third), SaveOutcome::Saved);
    EXPECT_EQ(deleteReceivable(f.data(), QStringLiteral("0000003"), third), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(receivablesOf(f.data(), QStringLiteral("ANA"), false).size(), 2);

    f.exec(presences::kFile, QStringLiteral("INSERT INTO freque (a1, a2, data) VALUES ('1', 'ANA', '2026-03-10'), "
                                           "('1', 'ANA', '2026-03-10'), ('2', 'PEDRO', '2026-03-10'), ('1', 'ANA', '2026-03-09'), "
                                           "('3', 'ANA PAULA', '2026-03-08'), ('1', 'ana', '2026-03-08')"));
    // Three rows fall on that day, but two are ANA's, so people are counted and not rows.
    EXPECT_EQ(presences::presentOn(f.data(), QDate(2026, 3, 10)), 2);
}
