#include "datasource/conversion_pool.h"

#include <malloc.h>

#include <algorithm>

#include "platform/com_guard.h"
#include "platform/worker_thread.h"

namespace qx {

struct ConversionPool::Job {
  enum class State { Waiting, Converting, Done };

  std::string Descriptor;
  State Now = State::Waiting;
  bool Dropped = false;  // left the pool while it was being converted: its result goes
  Result Converted;
  int64_t Bytes = 0;  // held: its file's size while converted, then its block's bytes
};

int64_t BlockBytes(const TRecBlock& block) {
  int64_t bytes = 0;
  for (const std::unique_ptr<TRecString>& field : block.Items) {
    if (field) {
      bytes += static_cast<int64_t>(field->Name.size() + field->Attribute.size() +
                                    field->Value.size()) +
               field->DataSize();
    }
  }
  return bytes;
}

ConversionPool::ConversionPool(size_t workers, int64_t budget_bytes, ConversionFactory factory)
    : budget_(budget_bytes), factory_(std::move(factory)) {
  workers_.reserve(workers);
  try {
    for (size_t i = 0; i < workers; ++i) workers_.push_back(StartWorkerThread([this] { Work(); }));
  } catch (...) {
    End();
    throw;
  }
}

ConversionPool::~ConversionPool() {
  Clear();
  End();
}

void ConversionPool::End() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  startable_.notify_all();
  workers_.clear();  // joins: each worker ends after the document it is converting
}

void ConversionPool::Work() {
  Conversion convert;
  try {
    convert = factory_();
  } catch (...) {
    return;  // a worker without converters: the others, or the driving thread, convert
  }
  std::unique_lock lock(mutex_);
  while (true) {
    std::shared_ptr<Job> job;
    startable_.wait(lock, [&] { return ending_ || (job = StartableJob()); });
    if (ending_) break;
    job->Now = Job::State::Converting;
    held_bytes_ += job->Bytes;
    lock.unlock();
    Result converted;
    converted.Answer = GuardHResult([&] { return convert(job->Descriptor, converted.Block); });
    const int64_t bytes = converted.Block ? BlockBytes(*converted.Block) : 0;
    if (job->Bytes >= (1 << 20)) malloc_trim(0);
    lock.lock();
    job->Now = Job::State::Done;
    held_bytes_ -= job->Bytes;
    if (job->Dropped) {
      lock.unlock();
      converted.Block.reset();
      startable_.notify_all();  // what it held is free
      lock.lock();
      continue;
    }
    job->Converted = std::move(converted);
    job->Bytes = bytes;
    held_bytes_ += bytes;
    done_.notify_all();
    startable_.notify_all();  // a block smaller than its file frees room
  }
  lock.unlock();
  convert = nullptr;  // its converters go on this thread
}

std::shared_ptr<ConversionPool::Job> ConversionPool::StartableJob() {
  for (size_t i = 0; i < jobs_.size(); ++i) {
    if (jobs_[i]->Now != Job::State::Waiting) continue;
    if (i > 0 && held_bytes_ + jobs_[i]->Bytes > budget_) return nullptr;
    return jobs_[i];
  }
  return nullptr;
}

void ConversionPool::Add(std::string descriptor, int64_t file_size) {
  auto job = std::make_shared<Job>();
  job->Descriptor = std::move(descriptor);
  job->Bytes = std::max<int64_t>(file_size, 0);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  startable_.notify_one();
}

std::optional<ConversionPool::Result> ConversionPool::TakeFirst() {
  std::unique_lock lock(mutex_);
  if (jobs_.empty()) return std::nullopt;
  const std::shared_ptr<Job> job = jobs_.front();
  if (job->Now == Job::State::Waiting) {
    jobs_.pop_front();
    return std::nullopt;
  }
  // It stays first while it is converted: the job behind it starts only within the budget.
  done_.wait(lock, [&] { return job->Now == Job::State::Done; });
  jobs_.pop_front();
  held_bytes_ -= job->Bytes;
  Result taken = std::move(job->Converted);
  lock.unlock();
  startable_.notify_all();  // the bytes it held are free again
  return taken;
}

void ConversionPool::DropLocked(Job& job) {
  if (job.Now == Job::State::Converting) job.Dropped = true;
  if (job.Now == Job::State::Done) held_bytes_ -= job.Bytes;
}

void ConversionPool::SkipFirst() {
  std::shared_ptr<Job> dropped;  // its block, when done, is freed after the lock
  {
    const std::lock_guard lock(mutex_);
    if (jobs_.empty()) return;
    dropped = std::move(jobs_.front());
    jobs_.pop_front();
    DropLocked(*dropped);
  }
  startable_.notify_all();
}

void ConversionPool::Clear() {
  std::deque<std::shared_ptr<Job>> dropped;
  {
    const std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Job>& job : jobs_) DropLocked(*job);
    dropped.swap(jobs_);
  }
  startable_.notify_all();
}

size_t ConversionPool::Jobs() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace qx
