// Test support: quarrix-cli (as built) run as a child process against the test's installation,
// the way a user or a script runs it: the hives of the test environment are inherited, stdin is
// empty, and what the program wrote and its exit status are collected.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx::test {

struct CliOutcome {
  int status = -1;  // the exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The quarrix-cli the tests run (as built).
const char* CliPath();

// Runs quarrix-cli with the arguments and waits for it.
CliOutcome RunCli(const TestEnvironment& env, const std::vector<std::string>& args);

// A program running in the background: quarrix-cli with arguments, or /bin/sh with a script.
// Wait collects it; the destructor waits for it when nobody did.
class BackgroundProgram {
 public:
  BackgroundProgram(const TestEnvironment& env, const std::vector<std::string>& argv);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  static std::vector<std::string> Cli(const std::vector<std::string>& args);
  static std::vector<std::string> Shell(const std::string& script);

  CliOutcome Wait();
  // Sends a signal to the running program.
  void Signal(int signal) const;
  // What the program has written to stdout so far.
  std::string OutputSoFar() const;

 private:
  pid_t pid_ = -1;
  std::string out_path_;
  std::string err_path_;
};

}  // namespace qx::test
