// Work spread over the cores must cover every item exactly once, whatever
// the count and piece size, and be finished when the call returns, also
// when a piece throws. Pieces only record; the test's thread asserts.
#include "platform/parallel.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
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
        std::atomic<int> badRanges{0};
        Parallel::forRanges(count, grain, [&](qsizetype from, qsizetype to) {
            if (!(from >= 0 && from < to && to <= count)) {
                badRanges.fetch_add(1);
                return;
            }
            for (qsizetype i = from; i < to; ++i)
                hits[size_t(i)].fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        QCOMPARE(badRanges.load(), 0);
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

    // A piece that throws, on a worker or on the calling thread: the
    // exception reaches the caller, and only once no piece runs any more
    // (the others use the caller's data), every other piece done.
    void exceptionReachesTheCallerAfterEveryPiece_data()
    {
        QTest::addColumn<bool>("onCaller");
        QTest::newRow("thrown on a worker") << false;
        QTest::newRow("thrown on the calling thread") << true;
    }
    void exceptionReachesTheCallerAfterEveryPiece()
    {
        QFETCH(bool, onCaller);
        if (Parallel::threads() < 2)
            QSKIP("one core: every piece runs on the calling thread");
        const std::thread::id caller = std::this_thread::get_id();
        constexpr qsizetype kCount = 1000;
        std::unique_ptr<std::atomic<int>[]> hits(new std::atomic<int>[kCount]());
        std::atomic<int> running{0};
        std::mutex mutex;
        std::condition_variable changed;
        bool workerStarted = false; // guarded by mutex
        bool thrown = false;        // guarded by mutex
        bool throwTaken = false;    // guarded by mutex
        qsizetype thrownFrom = -1, thrownTo = -1;
        QString caught;
        try {
            Parallel::forRanges(kCount, 1, [&](qsizetype from, qsizetype to) {
                struct Running {
                    std::atomic<int>& n;
                    explicit Running(std::atomic<int>& r) : n(r) { ++n; }
                    ~Running() { --n; }
                } in(running);
                const bool onWorker = std::this_thread::get_id() != caller;
                std::unique_lock<std::mutex> lock(mutex);
                if (onWorker && !workerStarted) {
                    workerStarted = true;
                    changed.notify_all();
                }
                // A worker must get a piece whatever the timing: the calling
                // thread could otherwise take every piece before one wakes.
                if (!onWorker && !onCaller)
                    changed.wait(lock, [&] { return workerStarted; });
                if (!throwTaken && onWorker != onCaller) {
                    throwTaken = true;
                    thrownFrom = from;
                    thrownTo = to;
                    if (onCaller) // a worker is busy with a piece while this throws
                        changed.wait(lock, [&] { return workerStarted; });
                    thrown = true;
                    changed.notify_all();
                    throw std::runtime_error(onCaller ? "caller" : "worker");
                }
                if (onWorker && onCaller) {
                    // Still busy when the calling thread's exception leaves it.
                    changed.wait(lock, [&] { return thrown; });
                    lock.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } else {
                    lock.unlock();
                }
                for (qsizetype i = from; i < to; ++i)
                    hits[size_t(i)].fetch_add(1);
            });
        } catch (const std::runtime_error& e) {
            caught = QString::fromLatin1(e.what());
            // Nothing may run once the exception is here.
            QCOMPARE(running.load(), 0);
        }
        QCOMPARE(caught, QString::fromLatin1(onCaller ? "caller" : "worker"));
        QVERIFY(thrownFrom >= 0 && thrownFrom < thrownTo);
        for (qsizetype i = 0; i < kCount; ++i)
            QCOMPARE(hits[size_t(i)].load(), i >= thrownFrom && i < thrownTo ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
