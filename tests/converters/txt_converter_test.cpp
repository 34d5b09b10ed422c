// The plain text converter: the code page decision and Unicode files, through the component path.
#include <string>

#include "converters/class_ids.h"
#include "converters/txt_converter.h"
#include "tests/converters/converter_fixture.h"
#include "tests/support/test_env.h"

namespace qx::test {
namespace {

// "Привет" in the three encodings a Cyrillic text file comes in, and in ANSI (Windows-1251).
const std::string kPrivetAnsi = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string kPrivetDos = "\x8F\xE0\xA8\xA2\xA5\xE2";
const std::string kPrivetUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

std::string Repeat(std::string_view unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

using TxtConverterTest = ConverterTest;

TEST_F(TxtConverterTest, CodePageDecision) {
  const std::string dos_then_ascii = Repeat(kPrivetDos, 1280 / 6) + std::string(3000 - 1278, 'a');
  std::string zeros_and_dos = Repeat(kPrivetDos, 899 / 6) + std::string(101, '\0');
  zeros_and_dos.resize(1000, '\x80');
  struct Case {
    const char* name;
    std::string content;
    std::string text;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"plain ASCII", "Hello, world\r\n", "Hello, world\r\n"},
      {"Windows text", kPrivetAnsi + " 1251", kPrivetAnsi + " 1251"},
      {"DOS text", kPrivetDos + " 866", kPrivetAnsi + " 866"},
      // D = 3 bytes of 0x80-0xAF, W = 6 bytes of 0xC0-0xFF: 3 <= 6 / 2 keeps Windows text.
      {"D 3, W 6", "\x80\x80\x80\xE0\xE0\xE0\xE0\xE0\xE0", "\x80\x80\x80\xE0\xE0\xE0\xE0\xE0\xE0"},
      {"D 4, W 6", "\x80\x80\x80\x80\xE0\xE0\xE0\xE0\xE0\xE0",
       "\xC0\xC0\xC0\xC0\xF0\xF0\xF0\xF0\xF0\xF0"},
      // The sample starts at byte 1280 in a file of 2560 bytes or more.
      {"DOS part before the sample", dos_then_ascii, dos_then_ascii},
      {"DOS text ends at its first zero byte", kPrivetDos + Bytes("\0tail"), kPrivetAnsi},
      {"more than a tenth zero bytes", zeros_and_dos, zeros_and_dos},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ConvertFile(kTTxtConvProgId, "case.txt", test.content), test.text);
  }
}

// What decides whether a file of another extension is text for the plain text converter.
TEST(LooksLikeTextTest, TextHasNoZeroBytesAndFewControlCharacters) {
  struct Case {
    std::string head;
    bool text;
  };
  const Case cases[] = {
      {"", true},
      {"int main() {\n\treturn 0;\r\n}\f", true},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 UTF-8", true},
      {"\xCF\xF0\xE8\xE2\xE5\xF2 1251", true},
      {"\x1B[1mbold\x1B[0m terminal log", true},
      {Bytes("\xFF\xFEh\0i\0"), true},  // UTF-16 with its byte order mark
      {Bytes("ELF\0\x01"), false},
      {Bytes("text then a zero \0"), false},
      {std::string(99, 'a') + "\x01", true},  // one control character in a hundred bytes
      {std::string(98, 'a') + "\x01\x02", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TTTxtConvImpl::LooksLikeText(c.head), c.text) << c.head;
  }
}

TEST_F(TxtConverterTest, UnicodeFilesAreRecodedToAnsi) {
  struct Case {
    const char* name;
    std::string content;
    std::string text;
  };
  const Case cases[] = {
      {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + kPrivetUtf8 + "!", kPrivetAnsi + "!"},
      {"UTF-8 without mark", kPrivetUtf8 + " \xE2\x80\x94 ok", kPrivetAnsi + " \x97 ok"},
      {"UTF-8 with a character ANSI lacks", "\xE4\xB8\xAD" + kPrivetUtf8, " " + kPrivetAnsi},
      {"UTF-16LE", Bytes("\xFF\xFEH\0i\0 \0\x1F\x04"), "Hi \xCF"},
      {"UTF-16BE", Bytes("\xFE\xFF\0H\0i\0 \x04\x1F"), "Hi \xCF"},
      {"UTF-16LE keeps its zero characters",
       Bytes("\xFF\xFE"
             "a\0\0\0b\0"),
       Bytes("a\0b")},
      // Not valid UTF-8 and no mark: the code page decision as before.
      {"broken UTF-8", "\xD0 abc", "\xD0 abc"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ConvertFile(kTTxtConvProgId, "case.txt", test.content), test.text);
  }
}

// The same Russian sentences in the four encodings a Russian text file comes in, a UTF-8 file with
// one stray byte, and an English Windows text full of curly quotes and dashes.
TEST_F(TxtConverterTest, ReadsRussianTextsInEveryEncodingAndWindowsMarks) {
  const std::string data = std::string(QX_CONVERTERS_TEST_DATA) + "/text/";
  const std::string russian = TestEnvironment::ReadFile(data + "russian.cp1251.txt");
  std::string with_blank = russian;
  with_blank.insert(with_blank.find(',') + 1, " ");  // where the stray byte stood
  const std::string english = TestEnvironment::ReadFile(data + "english_quotes.cp1252.txt");
  const struct {
    const char* file;
    std::string text;
  } cases[] = {
      {"russian.cp1251.txt", russian},
      {"russian.cp866.txt", russian},
      {"russian.koi8r.txt", russian},
      {"russian.bad_byte.utf8.txt", with_blank},
      {"english_quotes.cp1252.txt", english},  // Windows text: the marks stay what they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ConvertFile(kTTxtConvProgId, "case.txt", TestEnvironment::ReadFile(data + c.file)),
              c.text);
  }
}

TEST_F(TxtConverterTest, FewInvalidBytesStillMakeUtf8) {
  const std::string line = kPrivetUtf8 + " abc\r\n";  // 12 sequences
  const std::string windows_line = kPrivetAnsi + " abcdefghijklmnopqrstuvwxyz ";
  struct Case {
    const char* name;
    std::string content;
    std::string text;
  };
  const Case cases[] = {
      {"one bad byte in 121 sequences", Repeat(line, 10) + "\xFF",
       Repeat(kPrivetAnsi + " abc\r\n", 10) + " "},
      {"one bad byte in a short text", kPrivetUtf8 + "\xFF", kPrivetAnsi + " "},
      // Two bad bytes in 98 sequences are too many: the code page decision reads the bytes.
      {"two bad bytes in 98 sequences", Repeat(line, 8) + "\xFF\xFF",
       Repeat(line, 8) + "\xFF\xFF"},
      // More invalid bytes than multi-byte sequences: a Windows text after all.
      {"Windows text with one UTF-8 look-alike", "\xC2\xA9" + Repeat(windows_line, 10),
       "\xC2\xA9" + Repeat(windows_line, 10)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ConvertFile(kTTxtConvProgId, "case.txt", test.content), test.text);
  }
}

}  // namespace
}  // namespace qx::test
