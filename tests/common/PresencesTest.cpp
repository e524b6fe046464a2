#include "common/Presences.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

// The deletions the member window and the attendance browser share: a name
// exactly as written (other letter case, a longer name and an accent stay),
// the rows a list gave, and everything.
TEST(Presences, DeleteANameExactlyTheRowsAListGaveAndAll)
{
    TestFolder f;
    f.exec(presences::kFile, QStringLiteral("INSERT INTO freque (a1, a2, data) VALUES ('1', 'ANA', '2026-03-10'), "
                                            "('1', 'ANA', '2026-03-10'), ('2', 'PEDRO', '2026-03-10'), "
                                            "('1', 'ANA', '2026-03-09'), ('3', 'ANA PAULA', '2026-03-08'), "
                                            "('1', 'ana', '2026-03-08'), ('4', 'ANÁ', '2026-03-08')"));
    const auto names = [&] {
        return f.value(presences::kFile, QStringLiteral("SELECT group_concat(a2) FROM (SELECT a2 FROM freque ORDER BY rowid)"));
    };
    EXPECT_EQ(presences::deleteNamed(f.data(), QStringLiteral("ANA")), 3);
    EXPECT_EQ(names(), QStringLiteral("PEDRO,ANA PAULA,ana,ANÁ"));
    EXPECT_EQ(presences::deleteNamed(f.data(), QStringLiteral("ANA")), 0);

    // Rows as the attendance list shows them: an id already gone counts for
    // nothing, and one given to another presence since leaves that presence.
    const auto listed = [&](const char* name) {
        Rows rows = f.open(presences::kFile).query(QStringLiteral("SELECT rowid, a1, a2, data, a3 FROM freque WHERE a2 = ?"),
                                                    {QString::fromUtf8(name)});
        ListedRow row;
        if (!rows.next()) return row;
        row.rowId = rows.integer(0);
        for (const char* column : {"a1", "a2", "data", "a3"}) row.shown.insert(QString::fromLatin1(column), rows.text(QString::fromLatin1(column)));
        return row;
    };
    const ListedRow pedro = listed("PEDRO");
    ListedRow gone = pedro;
    gone.rowId += 100;
    EXPECT_EQ(presences::deleteRows(f.data(), {pedro, gone}), 1);
    EXPECT_EQ(names(), QStringLiteral("ANA PAULA,ana,ANÁ"));
    ListedRow reused = listed("ANÁ");
    f.exec(presences::kFile, QStringLiteral("UPDATE freque SET a2 = 'OUTRA' WHERE rowid = ?"), {reused.rowId});
    EXPECT_EQ(presences::deleteRows(f.data(), {reused}), 0);
    EXPECT_EQ(names(), QStringLiteral("ANA PAULA,ana,OUTRA"));
    f.exec(presences::kFile, QStringLiteral("UPDATE freque SET a2 = 'ANÁ' WHERE rowid = ?"), {reused.rowId});

    EXPECT_EQ(presences::deleteAll(f.data()), 3);
    EXPECT_EQ(f.value(presences::kFile, QStringLiteral("SELECT count(*) FROM freque")), QStringLiteral("0"));
}

}  // namespace
