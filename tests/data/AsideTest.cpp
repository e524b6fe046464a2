#include "data/Aside.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kv;

namespace {

// What a stream handed over, in the order it reached the receiver's thread.
struct Handed {
    QList<QList<int>> batches;
    bool done = false;
    bool doneAfterEveryBatch = true;
    std::optional<DbError> failure;
};

// Streams rows 0..rows-1, the read failing after failAfter of them when that is given.
void stream(QObject* receiver, Handed& h, int rows, int firstBatch, std::optional<int> failAfter = std::nullopt)
{
    streamAside<int>(
        receiver,
        [rows, failAfter](const std::function<void(int)>& row) {
            for (int i = 0; i < rows; ++i) {
                if (failAfter && i == *failAfter) throw DbError(QStringLiteral("disco"));
                row(i);
            }
        },
        [&h](QList<int> batch) {
            if (h.done) h.doneAfterEveryBatch = false;
            h.batches << batch;
        },
        [&h](const std::optional<DbError>& failure) {
            h.done = true;
            h.failure = failure;
        },
        firstBatch);
}

}  // namespace

// The first batch goes as soon as it is full, the rest together at the end,
// in the order read, and the end is told after the last batch.
TEST(StreamAside, HandsTheFirstBatchThenTheRestInOrder)
{
    struct Case {
        int rows;
        QList<int> batchSizes;
    };
    const Case cases[] = {{0, {}}, {3, {3}}, {4, {4}}, {5, {4, 1}}, {17, {4, 13}}};
    for (const Case& c : cases) {
        QObject receiver;
        Handed h;
        stream(&receiver, h, c.rows, 4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.done; }, 5000)) << c.rows;
        QList<int> sizes, all;
        for (const QList<int>& b : h.batches) {
            sizes << int(b.size());
            all << b;
        }
        QList<int> expected;
        for (int i = 0; i < c.rows; ++i) expected << i;
        EXPECT_EQ(sizes, c.batchSizes) << c.rows;
        EXPECT_EQ(all, expected) << c.rows;
        EXPECT_TRUE(h.doneAfterEveryBatch) << c.rows;
        EXPECT_FALSE(h.failure) << c.rows;
    }
}

TEST(StreamAside, AFailedReadIsToldAfterTheRowsItGave)
{
    QObject receiver;
    Handed h;
    stream(&receiver, h, 10, 4, 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.done; }, 5000));
    ASSERT_TRUE(h.failure);
    EXPECT_EQ(h.failure->message(), QStringLiteral("disco"));
    EXPECT_EQ(h.batches, (QList<QList<int>>{{0, 1, 2, 3}, {4, 5}}));
    EXPECT_TRUE(h.doneAfterEveryBatch);
}

// A window closed while its list is read gets nothing of it.
TEST(StreamAside, NothingReachesAReceiverGoneMeanwhile)
{
    auto receiver = std::make_unique<QObject>();
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    bool handed = false;
    streamAside<int>(
        receiver.get(),
        [gone, ended](const std::function<void(int)>& row) {
            while (!*gone) QThread::msleep(1);
            for (int i = 0; i < 10; ++i) row(i);
            *ended = true;
        },
        [&handed](QList<int>) { handed = true; }, [&handed](const std::optional<DbError>&) { handed = true; }, 4);
    receiver.reset();
    *gone = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended->load(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(handed);
}
