// Test set-up of an installation: a program folder inside the test's temporary folder holding the
// three plug-in libraries as built and the installed dictionary, made a working installation by the
// installer's last step (installer/installation.h) against the test's hives.
#pragma once

#include <string>

#include "tests/support/test_env.h"

namespace qx::test {

// <test folder>/prefix/lib/quarrix with libQXConv.so, libQXDocConv.so, libDS_QX.so and Dict/
// (from data/Dict);
// not yet set up.
std::string MakeProgramFolder(const TestEnvironment& env);

// MakeProgramFolder, then the installer's last step on it (a test failure when it fails).
std::string InstallProgram(const TestEnvironment& env);

}  // namespace qx::test
