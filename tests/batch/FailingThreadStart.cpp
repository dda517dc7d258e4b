// Preloaded into the tool by the tests: pthread_create fails with EAGAIN, as under a process
// limit, once FAILING_THREAD_START_AFTER threads have started (unset: never). A process limit
// itself counts every process of the user, and root ignores it, so it cannot be set reliably.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<int> started{0};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  static const auto real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  const char* after = std::getenv("FAILING_THREAD_START_AFTER");
  if (after != nullptr && started.fetch_add(1) >= std::atoi(after)) return EAGAIN;
  return real(thread, attributes, start, argument);
}
