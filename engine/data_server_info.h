// TDataServerInfo: a data server as other parts of the engine see it — a provider whose words
// adapter can be borrowed. The results browser reaches the adapter of the first installed data
// server through it for highlighting and extracts.
//
// `Words` does not own the adapter: the data server that sets it owns it and keeps it alive for its
// own lifetime. Null until a server sets it.
#pragma once

#include "engine/data_provider_info.h"

namespace qx {

class TWordsAdapter;

struct TDataServerInfo : TDataProviderInfo {
  TWordsAdapter* Words = nullptr;
};

}  // namespace qx
