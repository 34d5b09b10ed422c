// TDataProviderInfo: the state every engine provider shares (storage, databases, data servers,
// the kernel): whether it is open, whether a long operation runs, and the code of its last
// operation (engine/result_codes.h). `Busy` refuses closing and deleting during long operations.
#pragma once

#include <cstdint>

#include "common/converter_info.h"
#include "engine/result_codes.h"

namespace qx {

struct TDataProviderInfo : TConverterInfo {
  bool Opened = false;
  bool Busy = false;
  ResultCode Status = QX_OK;
};

// Sets a provider's `Busy` flag for the life of a scope.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace qx
