/*
 * Starts programs from argument vectors by fork and execve, either detached, watched or with their
 * output captured. The program path and the pointer array are made before the fork, because the
 * child of a possibly threaded process must not allocate. Detached and watched programs sit behind
 * an intermediate child, while a captured one is a direct child read through a pipe. SpawnWatched
 * hands the pipe's read end and the watcher's pid to FinishWatched, which must consume both.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstdlib>

#include "platform/files.h"

extern char** environ;

namespace qx {
namespace {

// The argument vector as execve wants it; the strings stay owned by argv.
std::vector<char*> ExecArguments(const std::vector<std::string>& argv) {
  // The pointers are good only while argv lives unchanged, so callers keep it until the fork. The
  // closing null is how execve finds the end.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// In a forked child: only async-signal-safe calls from here on.
[[noreturn]] void ExecChild(const std::string& program, char* const* args, int stdout_fd) {
  // This must come before the closing of descriptors 3 and up, which takes the pipe's own write
  // end with it. The copy made by dup2 has no close-on-exec flag, so it survives execve.
  if (stdout_fd >= 0) dup2(stdout_fd, STDOUT_FILENO);
  syscall(SYS_close_range, 3U, UINT_MAX, 0U);
  execve(program.c_str(), args, environ);
  // Reached only when execve fails. _exit runs no exit handlers and flushes no stdio buffers,
  // which are copies of the parent's.
  _exit(127);
}

// Gives the exit code, or -1 when the process died by a signal or could not be waited for, so
// comparing with 0 covers every failure.
int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A name with "/" is checked as it stands. Otherwise the first executable match in PATH order
// wins, and empty entries are skipped: "/a::/b" looks in /a and /b only, never in the current
// folder.
std::string FindProgram(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
  }
  const char* search = std::getenv("PATH");
  std::string_view folders = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    if (folder.empty()) continue;
    std::string candidate = JoinPath(folder, name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// True means that the program was found and both forks worked. A later execve failure or a bad
// exit code is not seen here.
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args = ExecArguments(argv);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The first child exits at once, so the wait below is short and the grandchild is no longer
    // ours to reap. Its exit code only tells whether the second fork worked.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      ExecChild(program, args.data(), -1);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  return WaitForExit(child) == 0;
}

// A watcher child waits for the program (its own child, in a session of its own) and writes one
// byte when it ends; the watcher is ours to reap. Should we end first, the program runs on.
WatchedProgram SpawnWatched(const std::vector<std::string>& argv) {
  WatchedProgram watched;
  if (argv.empty()) return watched;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return watched;
  std::vector<char*> args = ExecArguments(argv);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return watched;
  const pid_t watcher = fork();
  if (watcher < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return watched;
  }
  if (watcher == 0) {
    const pid_t child = fork();
    if (child == 0) {
      setsid();
      ExecChild(program, args.data(), -1);
    }
    // The byte is 0 only for an exit code of 0. A failed fork, a failed execve (127) and death by
    // a signal all give 1.
    const char ok = child > 0 && WaitForExit(child) == 0 ? 0 : 1;
    (void)!write(pipe_fds[1], &ok, 1);
    _exit(0);
  }
  // With our copy of the write end closed, a watcher that dies without writing gives end of file
  // instead of a read that never returns.
  close(pipe_fds[1]);
  watched.ended = pipe_fds[0];
  watched.watcher = watcher;
  return watched;
}

// Blocks until the program has ended if called early. End of file without a byte leaves ok at 1,
// which counts as failure. The reset at the end keeps a descriptor or pid from being used twice.
bool FinishWatched(WatchedProgram& program) {
  char ok = 1;
  if (program.ended >= 0) {
    while (read(program.ended, &ok, 1) < 0 && errno == EINTR) {
    }
    close(program.ended);
  }
  if (program.watcher > 0) WaitForExit(program.watcher);
  program = WatchedProgram();
  return ok == 0;
}

std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv, size_t limit) {
  if (argv.empty()) return std::nullopt;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return std::nullopt;
  std::vector<char*> args = ExecArguments(argv);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return std::nullopt;
  }
  if (child == 0) ExecChild(program, args.data(), pipe_fds[1]);
  // While we held the write end open, the loop below would never see end of file.
  close(pipe_fds[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Output past the limit is read and dropped, so the child never blocks on a full pipe and can
    // still exit with 0. With a limit of 5000, reads of 4096 and 4096 bytes append 4096 and 904.
    if (output.size() < limit) output.append(buffer, std::min(static_cast<size_t>(got), limit - output.size()));
  }
  close(pipe_fds[0]);
  if (WaitForExit(child) != 0) return std::nullopt;
  return output;
}

bool ShellOpen(std::string_view target) {
  if (target.empty()) return false;
  return SpawnDetached({"xdg-open", std::string(target)});
}

}  // namespace qx
