// Converters through the real component path: the converter library under test
// (QX_CONV_LIBRARY_PATH: QXConv, or QXDocConv for its tests) is registered from its build path
// into the test's machine hive, each converter is made by its ProgID and driven through ITAbstractConv as
// the data source drives it. The library is unloaded again after each test, so every test starts
// with empty class environments.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/converter_info.h"
#include "common/rec_block.h"
#include "common/converter_interface.h"
#include "platform/com_ptr.h"
#include "tests/support/test_env.h"

namespace qx::test {

inline const std::string kConverterLibraryPath = QX_CONV_LIBRARY_PATH;
// The environment the data source passes: the calling program, then its contract.
inline constexpr std::string_view kDataSourceEnvironment = "Quarrix|3.21.1\r\nDataSource|1.0.0.1";

// The bytes of a literal, zero bytes inside it included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

class ConverterTest : public QuarrixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new converter of the ProgID, not yet initialised; empty (and a test failure) when it cannot
  // be made.
  static ComPtr<ITAbstractConv> Create(std::string_view prog_id);
  // A new converter, initialised with kDataSourceEnvironment.
  static ComPtr<ITAbstractConv> CreateInitialized(std::string_view prog_id);

  // A descriptor of the path with the DOS date 2001.03.07.
  static std::string Descriptor(const std::string& path);

  // The converter's information record.
  static const TConverterInfo& Info(const ComPtr<ITAbstractConv>& converter);
  // The block GetData stores (null when it stores none).
  static const TRecBlock* Data(const ComPtr<ITAbstractConv>& converter);

  // Writes the file, converts it with a new initialised converter of the ProgID and returns the
  // value of its "TXT" field; "<open failed>" or "<no TXT>" otherwise.
  std::string ConvertFile(std::string_view prog_id, std::string_view file_name,
                          std::string_view content);
  // The same for a file that exists.
  static std::string ConvertPath(std::string_view prog_id, const std::string& path);
};

}  // namespace qx::test
