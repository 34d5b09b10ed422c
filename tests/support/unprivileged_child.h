// Test support for checks that permission bits must stop (an unreadable file or folder): root is
// not stopped by them, and CI runs as root, so such checks run in a child process that gives up
// root first.
#pragma once

#include <functional>

namespace qx::test {

// Gives up root (becomes the user and group "nobody") when the process has it; false when that
// fails. For a child process only: there is no way back.
bool GiveUpRoot();

// Runs check in a child process that has given up root and expects it to answer true (a child
// that cannot give up root fails the expectation too).
void ExpectInUnprivilegedChild(const std::function<bool()>& check);

}  // namespace qx::test
