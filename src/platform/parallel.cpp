#include "platform/parallel.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Parallel {

namespace {
// What the helpers of one call share; a helper the pool starts late, after
// the call has returned, finds no piece left and only drops its reference.
struct Job {
    std::function<void(qsizetype, qsizetype)> work;
    qsizetype count = 0;
    qsizetype pieceSize = 0;
    qsizetype pieces = 0;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    qsizetype done = 0; // guarded by mutex

    // Takes pieces until none is left.
    void run()
    {
        for (;;) {
            const qsizetype piece = next.fetch_add(1, std::memory_order_relaxed);
            if (piece >= pieces)
                return;
            const qsizetype from = piece * pieceSize;
            work(from, std::min(count, from + pieceSize));
            std::lock_guard<std::mutex> lock(mutex);
            if (++done == pieces)
                allDone.notify_all();
        }
    }
};
} // namespace

int threads()
{
    return std::max(1, std::min(QThread::idealThreadCount(), 16));
}

void forRanges(qsizetype count, qsizetype grain, const std::function<void(qsizetype, qsizetype)>& work)
{
    if (count <= 0)
        return;
    grain = std::max<qsizetype>(grain, 1);
    const int n = threads();
    if (n < 2 || count < 2 * grain) {
        work(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->work = work;
    job->count = count;
    // A few pieces per thread, so a thread slowed by other programs holds
    // up less of the work.
    job->pieces = std::min<qsizetype>(qsizetype(n) * 4, count / grain);
    job->pieceSize = (count + job->pieces - 1) / job->pieces;
    job->pieces = (count + job->pieceSize - 1) / job->pieceSize;
    QThreadPool* pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(n - 1, job->pieces - 1);
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start([job] { job->run(); });
    job->run();
    std::unique_lock<std::mutex> lock(job->mutex);
    job->allDone.wait(lock, [&] { return job->done == job->pieces; });
}

} // namespace Parallel
