// The conversion pool with conversions of the test's own: what comes back and in which order, the
// budget of bytes ahead, dropping jobs, and a pool whose workers have no converters.
#include "datasource/conversion_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/rec_block.h"

namespace qx {
namespace {

// What the conversions did, shared by the workers and the test.
struct Record {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  int finished = 0;
  int running = 0;
  int most_running = 0;
  bool gate_open = true;  // false: a conversion waits until it opens

  void WaitFor(const int& count, int wanted) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return count >= wanted; });
  }
  void Open() {
    {
      const std::lock_guard lock(mutex);
      gate_open = true;
    }
    changed.notify_all();
  }
  void Close() {
    const std::lock_guard lock(mutex);
    gate_open = false;
  }
};

// "fail" answers E_FAIL, "none" S_FALSE without a block, "throw" throws; any other descriptor
// gives a block whose TXT is the descriptor.
ConversionPool::ConversionFactory Conversions(Record& record) {
  return [&record] {
    return [&record](const std::string& descriptor, std::unique_ptr<TRecBlock>& block) {
      {
        std::unique_lock lock(record.mutex);
        ++record.started;
        record.most_running = std::max(record.most_running, ++record.running);
        record.changed.notify_all();
        record.changed.wait(lock, [&] { return record.gate_open; });
      }
      const auto finished = [&] {
        const std::lock_guard lock(record.mutex);
        --record.running;
        ++record.finished;
        record.changed.notify_all();
      };
      finished();
      if (descriptor == "throw") throw std::runtime_error("converter failed");
      if (descriptor == "fail") return E_FAIL;
      if (descriptor == "none") return S_FALSE;
      block = std::make_unique<TRecBlock>();
      block->Add(std::make_unique<TRecString>("TXT", descriptor));
      return S_OK;
    };
  };
}

TEST(ConversionPoolTest, ResultsComeInTheOrderAddedWithTheConvertersAnswers) {
  Record record;
  ConversionPool pool(3, int64_t{1} << 30, Conversions(record));
  const std::vector<std::string> descriptors = {"a", "fail", "b", "none", "throw", "c", "d",
                                                "e", "f", "g", "h", "i"};
  for (const std::string& descriptor : descriptors) pool.Add(descriptor, 100);
  EXPECT_EQ(pool.Jobs(), descriptors.size());
  record.WaitFor(record.finished, static_cast<int>(descriptors.size()));
  for (const std::string& descriptor : descriptors) {
    std::optional<ConversionPool::Result> result = pool.TakeFirst();
    ASSERT_TRUE(result) << descriptor;
    if (descriptor == "fail" || descriptor == "none" || descriptor == "throw") {
      EXPECT_EQ(result->Answer, descriptor == "fail"    ? E_FAIL
                                : descriptor == "none" ? S_FALSE
                                                       : E_UNEXPECTED);
      EXPECT_EQ(result->Block, nullptr) << descriptor;
    } else {
      EXPECT_EQ(result->Answer, S_OK);
      ASSERT_NE(result->Block, nullptr);
      EXPECT_EQ(result->Block->FindByName("TXT")->Value, descriptor);
    }
  }
  EXPECT_EQ(pool.Jobs(), 0u);
  EXPECT_FALSE(pool.TakeFirst());
}

// Files of 10 bytes under a budget of 15: only the first job's file may be in conversion, so the
// four workers convert one document at a time.
TEST(ConversionPoolTest, TheBudgetHoldsBackTheJobsBehindTheFirst) {
  Record record;
  ConversionPool pool(4, 15, Conversions(record));
  const std::vector<std::string> descriptors = {"a", "b", "c", "d", "e", "f"};
  for (const std::string& descriptor : descriptors) pool.Add(descriptor, 10);
  for (size_t taken = 0; taken < descriptors.size(); ++taken) {
    record.WaitFor(record.started, static_cast<int>(taken) + 1);  // the first job always starts
    std::optional<ConversionPool::Result> result = pool.TakeFirst();
    ASSERT_TRUE(result && result->Block) << descriptors[taken];
    EXPECT_EQ(result->Block->FindByName("TXT")->Value, descriptors[taken]);
  }
  const std::lock_guard lock(record.mutex);
  EXPECT_EQ(record.most_running, 1);
}

// Dropped jobs are never converted; a job dropped while a worker converts it is finished and its
// block freed, and the pool's end waits for that worker.
TEST(ConversionPoolTest, DroppedJobsAreNotConvertedAndTheEndWaitsForTheRunningOne) {
  Record record;
  record.Close();
  {
    ConversionPool pool(1, int64_t{1} << 30, Conversions(record));
    for (const char* descriptor : {"a", "b", "c", "d"}) pool.Add(descriptor, 10);
    record.WaitFor(record.started, 1);
    pool.SkipFirst();  // "a", being converted
    EXPECT_EQ(pool.Jobs(), 3u);
    pool.Clear();
    EXPECT_EQ(pool.Jobs(), 0u);
    EXPECT_FALSE(pool.TakeFirst());
    pool.Add("e", 10);
    record.Open();
    record.WaitFor(record.finished, 2);
    std::optional<ConversionPool::Result> result = pool.TakeFirst();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Block->FindByName("TXT")->Value, "e");
    // The pool goes while a worker converts "f": its end drops the job, lets the worker finish
    // and frees the block.
    record.Close();
    pool.Add("f", 10);
    record.WaitFor(record.started, 3);
    record.Open();
  }
  EXPECT_EQ(record.finished, 3);
}

// A worker whose converters cannot be made converts nothing: every job is left to the caller.
TEST(ConversionPoolTest, WorkersWithoutConvertersLeaveEveryJobToTheCaller) {
  ConversionPool pool(2, int64_t{1} << 30, []() -> ConversionPool::Conversion {
    throw std::runtime_error("no converters");
  });
  pool.Add("a", 10);
  pool.Add("b", 10);
  EXPECT_FALSE(pool.TakeFirst());
  EXPECT_FALSE(pool.TakeFirst());
  EXPECT_EQ(pool.Jobs(), 0u);
}

}  // namespace
}  // namespace qx
