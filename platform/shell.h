// Starting other programs: the shell's "open" verb and the queries of the desktop's file
// associations. Programs are always started from an argument vector, never through a shell or a
// command line built from a path, so a file name can never change what runs.
//
// SpawnDetached starts a program that outlives us (double fork: no zombie, not our child) with
// every file descriptor above stderr closed, so it never holds our files or locks. RunAndCapture
// runs a short query program and returns its standard output (at most limit bytes), or nullopt
// when it cannot be started or does not exit with 0. Programs are found on PATH. Both are
// synchronous and safe to call from the user-interface thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

bool SpawnDetached(const std::vector<std::string>& argv);
std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv,
                                         size_t limit = 64 * 1024);

// The "open" verb: the desktop's default handler for a file, folder or address (xdg-open).
bool ShellOpen(std::string_view target);

// A program started like SpawnDetached (it outlives us), with a way to learn how it ended: `ended`
// becomes readable once it has exited. FinishWatched then reads that, reaps the watcher and answers
// whether the program exited with 0; it is the caller's to call once, and it closes `ended`.
struct WatchedProgram {
  int ended = -1;  // -1: the program could not be started
  int watcher = -1;
};
WatchedProgram SpawnWatched(const std::vector<std::string>& argv);
bool FinishWatched(WatchedProgram& program);

// The full path of a program found on PATH (or the name itself when it holds a "/"); empty when
// there is no such executable.
std::string FindProgram(std::string_view name);

}  // namespace qx
