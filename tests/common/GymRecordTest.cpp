/*
 * Runs the gym record readers against a test folder whose NOME.Mdb is intact, deleted, made to
 * fail on reading, or short of a column. An absent file and an unreadable one must stay
 * distinguishable: gymName answers the first with an empty name and the second with a DbError.
 */
#include "common/GymRecord.h"
#include "data/Database.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

TEST(GymRecordReader, NameOfTheRecordAndNoneWithoutTheFile)
{
    TestFolder folder;
    EXPECT_EQ(gymName(folder.data()), schema::GymDetails().name);
    QFile::remove(folder.file(QStringLiteral("NOME.Mdb")));
    EXPECT_EQ(gymName(folder.data()), QString());
    EXPECT_FALSE(gymRecordIfAny(folder.data()).has_value());
    // The absent file that the two readers above answer with an empty result is an error for
    // loadGymRecord.
    EXPECT_THROW(loadGymRecord(folder.data()), DbError);
}

// A record that is there but cannot be read is told, never printed as no name.
TEST(GymRecordReader, UnreadableRecordIsAFailureNotAnEmptyName)
{
    for (const auto fault : kv::test::readFaults()) {
        TestFolder folder;
        const kv::test::FaultOnFile on(folder, QStringLiteral("NOME.Mdb"), fault);
        EXPECT_THROW(gymName(folder.data()), DbError) << kv::test::nameOf(fault);
    }
}

TEST(GymRecordReader, FilesOfAnotherVersionLackAColumnTheRecordIsReadFrom)
{
    TestFolder folder;
    EXPECT_FALSE(gymRecordOfAnotherVersion(folder.data()));
    folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("ALTER TABLE NOME DROP COLUMN x10"));
    EXPECT_TRUE(gymRecordOfAnotherVersion(folder.data()));
}

}  // namespace
