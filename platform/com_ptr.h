// ComPtr: the owner of one reference to a component interface.
//
// It releases its reference when it is destroyed or reset, adds one when copied and moves it
// without touching the count. Attach takes over a reference that the caller already owns (an out
// argument filled by QueryInterface or CreateInstance); Receive releases the current one and hands
// out the slot for such an out argument of the interface's own type.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com_types.h"

namespace qx {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  void Reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  void Attach(Interface* owned) {
    Reset();
    pointer_ = owned;
  }
  [[nodiscard]] Interface* Detach() { return std::exchange(pointer_, nullptr); }
  Interface** Receive() {
    Reset();
    return &pointer_;
  }

  // QueryInterface for another interface; `out` is empty unless the result is S_OK.
  template <typename Other>
  HRESULT As(ComPtr<Other>& out) const {
    out.Reset();
    if (!pointer_) return E_POINTER;
    void* raw = nullptr;
    const HRESULT result = pointer_->QueryInterface(Other::kIid, &raw);
    if (SUCCEEDED(result)) out.Attach(static_cast<Other*>(raw));
    return result;
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace qx
