// Work spread over the cores must cover every item exactly once, whatever
// the count and piece size, and be finished when the call returns.
#include "platform/parallel.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class TestParallel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyItemOnceAndDoneOnReturn_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("grain");
        QTest::newRow("nothing") << qsizetype(0) << qsizetype(10);
        QTest::newRow("one item") << qsizetype(1) << qsizetype(1);
        QTest::newRow("under two pieces") << qsizetype(19) << qsizetype(10);
        QTest::newRow("two pieces") << qsizetype(20) << qsizetype(10);
        QTest::newRow("uneven pieces") << qsizetype(100003) << qsizetype(7);
        QTest::newRow("grain below one") << qsizetype(50) << qsizetype(0);
        QTest::newRow("more pieces than threads") << qsizetype(1 << 20) << qsizetype(1);
    }
    void everyItemOnceAndDoneOnReturn()
    {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, grain);
        std::unique_ptr<std::atomic<int>[]> hits(new std::atomic<int>[size_t(count) + 1]());
        std::mutex mutex;
        std::set<std::thread::id> threads;
        Parallel::forRanges(count, grain, [&](qsizetype from, qsizetype to) {
            QVERIFY(from >= 0 && from < to && to <= count);
            for (qsizetype i = from; i < to; ++i)
                hits[size_t(i)].fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (qsizetype i = 0; i < count; ++i)
            QCOMPARE(hits[size_t(i)].load(), 1);
        // Below two pieces' worth nothing leaves the calling thread.
        if (count < 2 * std::max<qsizetype>(grain, 1))
            QVERIFY(threads.size() <= 1 && (threads.empty() || *threads.begin() == std::this_thread::get_id()));
    }

    void callsOneAfterAnother()
    {
        // Helpers the pool starts late find nothing left of an earlier call.
        for (int round = 0; round < 200; ++round) {
            std::atomic<qsizetype> sum{0};
            Parallel::forRanges(5000, 100, [&](qsizetype from, qsizetype to) {
                for (qsizetype i = from; i < to; ++i)
                    sum.fetch_add(i);
            });
            QCOMPARE(sum.load(), qsizetype(5000) * 4999 / 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
