/*
 * Runs programs as child processes for the command-line tests. Each child writes to its own pair
 * of files in the test environment, not to pipes, so a long output cannot block it and can be read
 * while it still runs. Wait reaps the child and reads both files.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace qx::test {
namespace {

std::atomic<int> next_output{0};

}  // namespace

CliOutcome RunCli(const TestEnvironment& env, const std::vector<std::string>& args) {
  return BackgroundProgram(env, BackgroundProgram::Cli(args)).Wait();
}

const char* CliPath() { return QX_CLI_PATH; }

std::vector<std::string> BackgroundProgram::Cli(const std::vector<std::string>& args) {
  std::vector<std::string> argv{CliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::vector<std::string> BackgroundProgram::Shell(const std::string& script) {
  // The arguments after the script become $0 and $1, so a script starts the program as "$1".
  return {"/bin/sh", "-c", script, "sh", CliPath()};
}

BackgroundProgram::BackgroundProgram(const TestEnvironment& env,
                                     const std::vector<std::string>& argv) {
  const std::string stem = env.Path("child" + std::to_string(next_output++));
  out_path_ = stem + ".out";
  err_path_ = stem + ".err";
  pid_ = fork();
  if (pid_ != 0) return;
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // _exit leaves the child without running the exit handlers and stream flushes inherited from the
  // test process.
  if (in < 0 || out < 0 || err < 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  _exit(127);
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) Wait();
}

CliOutcome BackgroundProgram::Wait() {
  CliOutcome outcome;
  int raw = 0;
  if (pid_ > 0 && waitpid(pid_, &raw, 0) == pid_ && WIFEXITED(raw)) {
    outcome.status = WEXITSTATUS(raw);
  }
  // From here on Signal and the destructor do nothing, so a reused process number is never
  // signalled.
  pid_ = -1;
  outcome.out = TestEnvironment::ReadFile(out_path_);
  outcome.err = TestEnvironment::ReadFile(err_path_);
  return outcome;
}

void BackgroundProgram::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

std::string BackgroundProgram::OutputSoFar() const { return TestEnvironment::ReadFile(out_path_); }

}  // namespace qx::test
