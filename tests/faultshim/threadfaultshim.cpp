// A system at its task limit, for a child process, loaded with LD_PRELOAD:
// once CW_THREAD_STARTS threads have been started with std::thread, every
// further one fails as pthread_create fails at the limit (EAGAIN), and so
// std::thread's constructor throws std::system_error.
//
// Only std::thread's threads count and fail: their start routine lies in
// libstdc++, and in the program they are the worker pool's alone. Qt's own
// threads (QThread in libQt6Core, those of the libraries below it) start as
// ever. Failing them too would test Qt, not the program, and could leave
// the test waiting on a Qt thread that never came; counting from the first
// std::thread on makes "K threads" mean K threads of the pool, whatever Qt
// started before it.
//
// The process finds cw_threadfault_refused with dlsym: how many threads the
// shim refused, so a test knows the limit was met.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {
using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> g_started{0};
std::atomic<long> g_refused{0};

long allowed()
{
    static const long n = [] {
        const char* v = std::getenv("CW_THREAD_STARTS");
        return v ? std::atol(v) : -1; // unset: no limit
    }();
    return n;
}

bool startedByStdThread(void* (*routine)(void*))
{
    Dl_info info {};
    return dladdr(reinterpret_cast<void*>(routine), &info) != 0 && info.dli_fname
        && std::strstr(info.dli_fname, "libstdc++") != nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) long cw_threadfault_refused()
{
    return g_refused.load();
}

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                    void* (*routine)(void*), void* arg)
{
    static const auto real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!startedByStdThread(routine) || allowed() < 0)
        return real(thread, attr, routine, arg);
    if (g_started.fetch_add(1) >= allowed()) {
        g_started.fetch_sub(1);
        g_refused.fetch_add(1);
        return EAGAIN;
    }
    const int result = real(thread, attr, routine, arg);
    if (result != 0)
        g_started.fetch_sub(1);
    return result;
}
