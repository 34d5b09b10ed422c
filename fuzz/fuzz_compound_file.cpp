// Arbitrary bytes as a compound file: opening, listing and reading every stream of the root
// storage must never crash, hang or allocate beyond the file, and a stream read whole has exactly
// the size the directory gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convkit/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qx::TCompoundFile file;
  if (file.Open(bytes) != qx::CompoundResult::Ok) {
    if (!file.RootElements().empty()) std::abort();
    return 0;
  }
  std::string stream;
  for (const qx::TStorageElement& element : file.RootElements()) {
    if (file.ReadStream(element, stream) == qx::CompoundResult::Ok) {
      if (stream.size() != element.Size || stream.size() > size) std::abort();
    } else if (!stream.empty()) {
      std::abort();
    }
  }
  file.ReadStreamByName("WordDocument", stream);
  return 0;
}
