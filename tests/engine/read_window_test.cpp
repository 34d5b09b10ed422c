#include "engine/read_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

// Bytes that differ from their neighbours and from the bytes a window's length away.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class ReadWindowTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    content_ = Pattern(300000);
    ASSERT_TRUE(file_.Open(env.WriteFile("data", content_), FileHandle::Mode::ReadWrite));
  }

  const int64_t end_ = 300000;
  std::string content_;
  FileHandle file_;
};

// Whatever the order of the reads (the window grows on reading on and starts small again after a
// jump), every read and every view gives the file's own bytes.
TEST_F(ReadWindowTest, EveryAccessPatternGivesTheFilesBytes) {
  struct Read {
    int64_t offset;
    size_t size;
  };
  const auto walk = [](int64_t from, int64_t step, size_t size, int count) {
    std::vector<Read> reads;
    for (int i = 0; i < count; ++i) reads.push_back({from + step * i, size});
    return reads;
  };
  const struct {
    const char* name;
    std::vector<Read> reads;
  } patterns[] = {
      {"front to back in records", walk(0, 90, 90, 3000)},
      {"every few kilobytes", walk(100, 7000, 100, 42)},
      {"back to front", walk(299000, -5000, 60, 59)},
      {"a window's length apart", walk(10, 65536, 18, 4)},
      {"pieces larger than a first fill", walk(1000, 20000, 10000, 5)},
      {"back and forth", {{200000, 40}, {0, 40}, {65530, 20}, {65540, 6}, {4090, 12}, {299990, 10}}},
  };
  for (const auto& pattern : patterns) {
    ReadWindow window;
    for (const Read& read : pattern.reads) {
      const std::string expected = content_.substr(static_cast<size_t>(read.offset), read.size);
      std::string copied(read.size, '\0');
      ASSERT_TRUE(window.Read(file_, read.offset, copied.data(), read.size, end_))
          << pattern.name << " at " << read.offset;
      EXPECT_EQ(copied, expected) << pattern.name << " at " << read.offset;
      const char* viewed = window.View(file_, read.offset, read.size, end_);
      ASSERT_NE(viewed, nullptr) << pattern.name << " at " << read.offset;
      EXPECT_EQ(std::string(viewed, read.size), expected) << pattern.name << " at " << read.offset;
    }
  }
}

TEST_F(ReadWindowTest, ReadsStopAtTheOwnersEndAndLargeReadsGoToTheFile) {
  ReadWindow window;
  char bytes[64];
  EXPECT_FALSE(window.Read(file_, 990, bytes, 20, 1000));
  EXPECT_FALSE(window.Read(file_, -1, bytes, 1, end_));
  EXPECT_EQ(window.View(file_, 1001, 1, 1000), nullptr);
  // The window filled up to the end it was given; once the owner's file is longer, the bytes
  // after that end are read from the file, not made up.
  ASSERT_TRUE(window.Read(file_, 900, bytes, 50, 1000));
  ASSERT_TRUE(window.Read(file_, 980, bytes, 40, 2000));
  EXPECT_EQ(std::string(bytes, 40), content_.substr(980, 40));

  std::string large(ReadWindow::kDefaultCapacity + 1000, '\0');
  ASSERT_TRUE(window.Read(file_, 1234, large.data(), large.size(), end_));
  EXPECT_EQ(large, content_.substr(1234, large.size()));
  EXPECT_EQ(window.View(file_, 1234, large.size(), end_), nullptr);
}

TEST_F(ReadWindowTest, ForgettingShowsWhatWasWrittenSince) {
  ReadWindow window;
  char bytes[4];
  ASSERT_TRUE(window.Read(file_, 100, bytes, 4, end_));
  ASSERT_TRUE(file_.WriteAt(102, "NEW", 3));
  window.Forget();
  ASSERT_TRUE(window.Read(file_, 100, bytes, 4, end_));
  EXPECT_EQ(std::string(bytes + 2, 2), "NE");
}

}  // namespace
}  // namespace qx
