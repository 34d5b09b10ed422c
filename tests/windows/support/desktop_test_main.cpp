// The main function of the window test programs that need a window manager: a desktop of their own
// (support/desktop_session.h, with a notification area when QUARRIX_TEST_TRAY is 1), one
// QApplication on it, then GoogleTest. Listing the tests needs no desktop: it runs offscreen.
#include <QApplication>

#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/windows/support/desktop_session.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strstr(argv[i], "--gtest_list_tests");
  qx::test::DesktopSession desktop;
  if (listing) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    std::string error;
    if (!desktop.Start(qgetenv("QUARRIX_TEST_TRAY") == "1", error)) {
      std::cerr << "No desktop for the window tests: " << error << "\n";
      return 1;
    }
  }
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
