// Guards that keep exceptions inside a component: no exception may cross a library boundary or
// leave an interface method, so each of them runs its work through one of these.
#pragma once

#include <new>
#include <utility>

#include "platform/com_types.h"

namespace qx {

// The work's result, or on_exception when an exception escapes the work.
template <typename Result, typename Work>
Result CatchAll(Result on_exception, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    return on_exception;
  }
}

// The work's HRESULT; E_OUTOFMEMORY when it runs out of memory, E_UNEXPECTED for any other
// exception.
template <typename Work>
HRESULT GuardHResult(Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace qx
