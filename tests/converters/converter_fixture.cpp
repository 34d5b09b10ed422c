/*
 * Drives one converter from creation to its text and reports any step that goes wrong to gtest.
 * ConvertFile writes the content through the test environment and goes on as ConvertPath, which
 * builds on Create, CreateInitialized, Descriptor and Data in that order. SetUp must register the
 * library first, because Create finds converters by their ProgID.
 */
#include "tests/converters/converter_fixture.h"

#include "platform/com_client.h"

namespace qx::test {

void ConverterTest::SetUp() { ASSERT_EQ(RegisterServerLibrary(kConverterLibraryPath), S_OK); }

void ConverterTest::TearDown() { FreeUnusedLibraries(); }

ComPtr<ITAbstractConv> ConverterTest::Create(std::string_view prog_id) {
  ComPtr<IDispatch> dispatch;
  EXPECT_TRUE(CreateByProgID(prog_id, dispatch.Receive())) << prog_id;
  ComPtr<ITAbstractConv> converter;
  if (dispatch) {
    EXPECT_EQ(dispatch.As(converter), S_OK) << prog_id;
  }
  return converter;
}

ComPtr<ITAbstractConv> ConverterTest::CreateInitialized(std::string_view prog_id) {
  ComPtr<ITAbstractConv> converter = Create(prog_id);
  if (converter) {
    EXPECT_EQ(converter->Initialize(std::string(kDataSourceEnvironment).c_str()), S_OK);
  }
  return converter;
}

std::string ConverterTest::Descriptor(const std::string& path) {
  // The middle field is the packed DOS date: (2001 - 1980) * 512 + 3 * 32 + 7 = 10855 = 0x2A67,
  // written in decimal.
  return "QX|" + std::to_string(0x2A67) + "|" + path;
}

const TConverterInfo& ConverterTest::Info(const ComPtr<ITAbstractConv>& converter) {
  void* info = nullptr;
  EXPECT_EQ(converter->GetInfo(&info), S_OK);
  static const TConverterInfo kNone;
  return info ? *static_cast<const TConverterInfo*>(info) : kNone;
}

const TRecBlock* ConverterTest::Data(const ComPtr<ITAbstractConv>& converter) {
  // Starts non-null, so a null result can only have been stored by GetData.
  void* data = &data;
  EXPECT_EQ(converter->GetData("", &data), 1);
  return static_cast<const TRecBlock*>(data);
}

std::string ConverterTest::ConvertFile(std::string_view prog_id, std::string_view file_name,
                                       std::string_view content) {
  return ConvertPath(prog_id, env.WriteFile(file_name, content));
}

std::string ConverterTest::ConvertPath(std::string_view prog_id, const std::string& path) {
  ComPtr<ITAbstractConv> converter = CreateInitialized(prog_id);
  if (!converter) return "<no converter>";
  if (converter->Open(Descriptor(path).c_str()) != 1) return "<open failed>";
  const TRecBlock* block = Data(converter);
  const TRecString* text = block ? block->FindByName("TXT") : nullptr;
  // Copied out before Close, so the result does not depend on the block afterwards.
  std::string value = text ? text->Value : "<no TXT>";
  EXPECT_EQ(converter->Close(), 1);
  return value;
}

}  // namespace qx::test
