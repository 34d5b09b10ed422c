// quarrix: the window program.
#include <cstdio>
#include <exception>

#include "app/start_up.h"

// A standard exception that escapes RunProgram is reported on stderr and ends in exit code 1.
int main(int argc, char** argv) {
  try {
    return qx::RunProgram(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarrix: %s\n", error.what());
    return 1;
  }
}
