#include "platform/parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace Parallel {

namespace {
// Worker threads started on first use, waiting for tasks; at the end of the
// program they finish what is queued and stop. A thread the system will not
// start (its task limit reached, no memory for a stack) is no failure: the
// pool works with the threads it has, none at all if need be, and tries
// again for the missing ones on a later call.
class Pool {
public:
    explicit Pool(int wanted)
        : m_wanted(std::max(wanted, 0))
    {
        m_threads.reserve(size_t(m_wanted));
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Starts the threads still missing, as far as the system lets it;
    // returns how many run. Never throws.
    int start() noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (int(m_threads.size()) < m_wanted) {
            try {
                m_threads.emplace_back([this] { loop(); });
            } catch (const std::system_error&) {
                break; // EAGAIN: no more threads for now
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        return int(m_threads.size());
    }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return; // stopping, nothing left
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
        }
    }

    const int m_wanted;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads; // grows under m_mutex
};

Pool& pool()
{
    static Pool p(threads() - 1);
    return p;
}

// What the helpers of one call share; a helper that starts late, after the
// call has returned, finds no piece left and only drops its reference.
struct Job {
    std::function<void(qsizetype, qsizetype)> work;
    qsizetype count = 0;
    qsizetype pieceSize = 0;
    qsizetype pieces = 0;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    qsizetype done = 0;        // guarded by mutex
    std::exception_ptr failure; // the first exception of a piece; guarded by mutex

    // Takes pieces until none is left. An exception leaves no piece: it is
    // kept for the caller, and the piece counts as done, so that the wait
    // ends only once no thread uses the caller's data any more.
    void run() noexcept
    {
        for (;;) {
            const qsizetype piece = next.fetch_add(1, std::memory_order_relaxed);
            if (piece >= pieces)
                return;
            const qsizetype from = piece * pieceSize;
            std::exception_ptr thrown;
            try {
                work(from, std::min(count, from + pieceSize));
            } catch (...) {
                thrown = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (thrown && !failure)
                failure = std::move(thrown);
            // Let go of the exception while the lock is held: once the
            // caller sees the piece done, no helper touches it any more.
            thrown = nullptr;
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
    // Only as many helpers as there are threads to run them: with none,
    // the calling thread does all the work.
    const qsizetype helpers = std::min<qsizetype>({qsizetype(n) - 1, job->pieces - 1, qsizetype(pool().start())});
    // A helper that cannot be handed over (no memory for the task) leaves
    // its pieces to the threads that run; the calling thread takes pieces
    // and waits in any case, since helpers already posted use its data.
    try {
        for (qsizetype i = 0; i < helpers; ++i)
            pool().post([job] { job->run(); });
    } catch (...) {
    }
    job->run();
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->allDone.wait(lock, [&] { return job->done == job->pieces; });
        failure = std::move(job->failure); // the exception stays with the caller alone
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Parallel
