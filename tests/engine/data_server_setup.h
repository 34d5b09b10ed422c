// Test set-up of an installed word index data server: a small dictionary in the test folder (every
// word of 1 to 20 letters is indexed, no endings) and the machine hive entries that install
// "QXDataServer" under a registry root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/registry_list.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx::test {

inline void InstallDataServer(const TestEnvironment& env, const std::string& registry_root) {
  env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=1\r\nMaxWordLen=20\r\n");
  env.WriteFile("Dict/wrdend.wrd", "");
  EXPECT_EQ(RegistryWriteString(RegRoot::LocalMachine, registry_root + "\\QXDataServer",
                                "Dictionary", env.Path("Dict")),
            RegResult::Ok);
  EXPECT_TRUE(
      WriteRegistryList(RegRoot::LocalMachine, registry_root + "\\DataServers", {"QXDataServer"}));
}

}  // namespace qx::test
