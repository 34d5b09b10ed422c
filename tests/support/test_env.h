// Test support: a private temporary folder, hives redirected into it, and recorded messages.
//
// Every test that touches settings or files derives its fixture from QuarrixTest (or holds a
// TestEnvironment): the machine and user hives point at files in a fresh temporary folder (through
// QUARRIX_MACHINE_HIVE and QUARRIX_USER_HIVE), message boxes are recorded instead of shown, and
// everything is removed and restored when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

namespace qx::test {

struct RecordedMessage {
  std::string text;
  std::string title;
};

class TestEnvironment {
 public:
  TestEnvironment();
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::string& Dir() const { return dir_; }
  // A path inside the temporary folder.
  std::string Path(std::string_view name) const;
  const std::string& MachineHive() const { return machine_hive_; }
  const std::string& UserHive() const { return user_hive_; }

  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

  // Writes a file (folders are made as needed) and returns its path.
  std::string WriteFile(std::string_view name, std::string_view content) const;
  static std::string ReadFile(const std::string& path);

 private:
  std::string dir_;
  std::string machine_hive_;
  std::string user_hive_;
  std::vector<RecordedMessage> messages_;
  MessageBoxHook previous_hook_;
};

class QuarrixTest : public ::testing::Test {
 protected:
  TestEnvironment env;
};

// The installed data folder of the source tree (dictionary files and the like).
std::string SourceDataDir();

}  // namespace qx::test
