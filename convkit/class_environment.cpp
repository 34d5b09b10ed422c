/*
 * Swaps in a ready-made copy under the lock, keeping allocation and freeing outside it.
 */
#include "convkit/class_environment.h"

namespace qx {

void ClassEnvironment::Set(std::string_view text) {
  std::string copy(text);
  const std::lock_guard lock(mutex_);
  text_.swap(copy);
}

std::string ClassEnvironment::Text() const {
  const std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace qx
