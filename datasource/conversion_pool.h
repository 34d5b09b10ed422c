// ConversionPool: worker threads that convert, ahead of the thread that drives the zone data
// source, the documents that thread is about to ask for.
//
// The driving thread adds descriptors in the order it will take them (Add), then for the first
// job either takes its result (TakeFirst) or drops it (SkipFirst). Workers start jobs in that
// order, the earliest first, so the document asked for next is ready soonest. The memory held
// ahead is bounded: the driving thread bounds the jobs, and a worker starts a job behind the first
// only while its file, the files being converted and the blocks converted and not taken yet
// together hold at most `budget_bytes` bytes. The first job always starts: it is the one the
// driving thread waits for.
//
// Each worker makes its own Conversion (the factory runs on the worker's thread) and drops it on
// that thread before it ends, so the converter objects of a worker are made, used and released by
// one thread. Workers take no signals (platform/worker_thread.h). Clear drops every job: one not
// started never is, the result of one being converted is thrown away when it is done. The
// destructor clears, lets each worker finish the document it is converting and joins them all:
// no thread outlives the pool, no block is left behind. Only the driving thread calls the methods.
// The constructor throws when a thread cannot be made; Add throws only on allocation; the rest
// never throws.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/rec_block.h"
#include "platform/com_types.h"

namespace qx {

class ConversionPool {
 public:
  // One worker's conversion: the document's block into `block` (left null when there is none) and
  // the answer GetData gives for it (S_OK with a block, S_FALSE without, or a failure).
  using Conversion =
      std::function<HRESULT(const std::string& descriptor, std::unique_ptr<TRecBlock>& block)>;
  using ConversionFactory = std::function<Conversion()>;

  struct Result {
    HRESULT Answer = S_FALSE;
    std::unique_ptr<TRecBlock> Block;
  };

  ConversionPool(size_t workers, int64_t budget_bytes, ConversionFactory factory);
  ~ConversionPool();
  ConversionPool(const ConversionPool&) = delete;
  ConversionPool& operator=(const ConversionPool&) = delete;

  // Adds a job behind the others: the document and the size of its file.
  void Add(std::string descriptor, int64_t file_size);
  // The first job's result, once a worker has converted it (waits meanwhile); the job leaves the
  // pool. Null when there is no job, or when no worker has started the first one: it leaves the
  // pool unconverted, and the caller converts the document itself rather than wait.
  std::optional<Result> TakeFirst();
  // Drops the first job (as Clear drops every job).
  void SkipFirst();
  void Clear();
  // The jobs added and not yet taken or dropped.
  size_t Jobs() const;

 private:
  struct Job;

  void Work();
  // Tells the workers to end and joins them.
  void End();
  std::shared_ptr<Job> StartableJob();
  // Accounts for the job leaving the pool: one being converted has its result thrown away when it
  // is done; a converted one no longer holds its bytes. The block goes with the job.
  void DropLocked(Job& job);

  const int64_t budget_;
  const ConversionFactory factory_;
  mutable std::mutex mutex_;
  std::condition_variable startable_;  // a job may start, or the pool ends
  std::condition_variable done_;       // a job's result is there
  std::deque<std::shared_ptr<Job>> jobs_;
  int64_t held_bytes_ = 0;  // files being converted and converted blocks not taken yet
  bool ending_ = false;
  std::vector<std::jthread> workers_;  // last: they end before the members they use
};

// The bytes a block's texts and data hold.
int64_t BlockBytes(const TRecBlock& block);

}  // namespace qx
