#include "platform/worker_thread.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <mutex>

namespace qx {
namespace {

// Blocks every signal on the calling thread while it lives; a thread made meanwhile inherits the
// mask.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// Blocks of this size and more are mapped on their own and go back to the system when freed.
constexpr int kOwnMappingBytes = 512 << 10;

// Workers make large blocks (a file's bytes, a document's text) that another thread frees. glibc
// keeps a freed block in the heap of the thread that made it, and each large block freed raises
// the size from which it maps blocks on their own (up to 32 MB): with several threads, a process
// that converted a few long documents held tens of megabytes of freed text. A fixed size keeps
// large blocks out of the heaps.
void MapLargeBlocksOnTheirOwn() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes); });
}

}  // namespace

std::jthread StartWorkerThread(std::function<void()> work) {
  MapLargeBlocksOnTheirOwn();
  const AllSignalsBlocked blocked;
  return std::jthread(std::move(work));
}

}  // namespace qx
