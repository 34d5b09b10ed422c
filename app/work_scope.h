// WorkScope: marks work that lets events run as running for as long as the scope lives, by
// counting it in an int that handlers entered meanwhile look at (above zero: refuse or wait). A
// count, not a flag, so that such work may nest; the scope takes its mark back on every way out.
// (The engine's BusyScope does the same for a provider's `Busy` flag.)
#pragma once

namespace qx {

class WorkScope {
 public:
  explicit WorkScope(int& busy) : busy_(busy) { ++busy_; }
  ~WorkScope() { --busy_; }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

 private:
  int& busy_;
};

}  // namespace qx
