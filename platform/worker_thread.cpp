#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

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

}  // namespace

std::jthread StartWorkerThread(std::function<void()> work) {
  const AllSignalsBlocked blocked;
  return std::jthread(std::move(work));
}

}  // namespace qx
