// The universal converter through the component path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "converters/class_ids.h"
#include "convkit/document_file.h"
#include "platform/registry.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

using namespace std::string_literals;

const std::string kMarker = "UNICONV_AUTOHEADER\r\n";

class UniConverterTest : public ConverterTest {};

// Covers an empty file, plain text, binary data, a page and UTF-16 through one converter class.
// The expected text equals what UniConvert gives, marker line included.
TEST_F(UniConverterTest, DeliversTheRunsOfAnyFile) {
  struct Case {
    const char* file_name;
    std::string content;
    std::string text;
  };
  const Case cases[] = {
      {"empty.bin", "", kMarker},
      {"hello.txt", "Hello world!!!!!", kMarker},
      {"program.exe",
       "MZ\x90\0\x03\0\0\0This program cannot be run\0\0\x1B"
       "abc"s,
       kMarker + "MZ This program cannot be run abc "},
      {"page.HTM", "<b>bold</b> text", kMarker + "bold  text "},
      {"unicode.dat", "W\0i\0d\0e\0 \0t\0e\0x\0t\0"s, kMarker + "Wide text "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertFile(kTUniConvProgId, c.file_name, c.content), c.text) << c.file_name;
  }
}

TEST_F(UniConverterTest, EachConversionHasItsOwnText) {
  const std::string first = Descriptor(env.WriteFile("first.bin", "first file text"));
  const std::string second = Descriptor(env.WriteFile("second.bin", "second file text"));
  ComPtr<ITAbstractConv> one = CreateInitialized(kTUniConvProgId);
  ComPtr<ITAbstractConv> two = CreateInitialized(kTUniConvProgId);
  ASSERT_TRUE(one && two);
  // Both converters stay open at the same time, so text kept in shared state would show up as the
  // wrong file's words below.
  ASSERT_EQ(one->Open(first.c_str()), 1);
  ASSERT_EQ(two->Open(second.c_str()), 1);
  // The refused second Open must also leave the first document in place, which the next check
  // confirms.
  EXPECT_EQ(one->Open(second.c_str()), 0);  // one document at a time
  EXPECT_EQ(Data(one)->FindByName("TXT")->Value, kMarker + "first file text ");
  EXPECT_EQ(Data(two)->FindByName("TXT")->Value, kMarker + "second file text ");
  // Each GetData appends one more "TXT" field.
  const TRecBlock* block = Data(one);
  ASSERT_NE(block, nullptr);
  // Four other fields come first, then one "TXT" for each of the two Data calls on this converter.
  // The size is asserted before Items[5] is touched.
  ASSERT_EQ(block->Items.size(), 6u);
  EXPECT_EQ(block->Items[5]->Name, "TXT");
  EXPECT_EQ(one->Close(), 1);
  EXPECT_EQ(Data(one), nullptr);
}

TEST_F(UniConverterTest, FilesThatCannotBeReadFailOpen) {
  ComPtr<ITAbstractConv> uni = CreateInitialized(kTUniConvProgId);
  ASSERT_TRUE(uni);
  const std::string missing = Descriptor(env.Path("missing.bin"));
  // The format check accepts even a path with no file behind it, so a failure to read shows up in
  // Open.
  EXPECT_EQ(uni->IsCorrectFormat(missing.c_str()), 1);
  const std::string fifo = env.Path("pipe.bin");
  // Opening a FIFO for reading normally blocks until a writer appears. A converter that did not
  // refuse it first would hang this test rather than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = env.WriteFile("big.bin", std::string((1 << 20) + 1, 'a'));
  // The limit has to be stored before the loop opens anything: big.bin is an ordinary readable
  // file that its size alone, 1,048,577 bytes, rules out.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue, 1),
            RegResult::Ok);
  for (const std::string& path : {env.Path("missing.bin"), env.Dir(), fifo, big}) {
    EXPECT_EQ(uni->Open(Descriptor(path).c_str()), 0) << path;
    // One converter goes through the four failures in turn, so a failed Open may not leave a block
    // behind.
    EXPECT_EQ(Data(uni), nullptr) << path;
  }
}

}  // namespace
}  // namespace qx::test
