// ClassEnvironment: the Environment text of one converter class, shared by all its objects.
//
// Initialize on any object of the class replaces it and Open on any object reads it. The zone data
// source makes and uses converter objects on several threads at once (each object on one thread),
// so the text is kept under a lock and read as a copy. Empty until the first Set. Nothing throws
// except allocation.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace qx {

class ClassEnvironment {
 public:
  void Set(std::string_view text);
  std::string Text() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace qx
