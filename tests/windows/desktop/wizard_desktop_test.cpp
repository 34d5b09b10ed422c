// The wizard's name page on a desktop, where the editable zone box completes typed text inline
// (the offscreen platform never does): a new name is typed as it is typed.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/program.h"
#include "app/wizard_select_page.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/installer/installed_program.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

const std::string kKey(SettingsKey);

TEST_F(WindowTest, ANewZoneNameIsNotCompletedToAnExistingZonesName) {
  const std::string installed = InstallProgram(env);
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db")),
            RegResult::Ok);
  Program program;
  program.Path = SourceDataDir();
  program.si_qx = std::make_unique<TSI_QX>(installed, kKey, program.StopRequested);
  ASSERT_EQ(program.si_qx->StartStatus, QX_OK);
  env.WriteFile("docs/big/a.txt", "lantern\r\n");
  ASSERT_EQ(program.si_qx->CreateBase("BigDocs", "TxtConv.TXT", env.Path("docs/big"), ""), QX_OK);
  {
    TFWSelect page(program);
    page.StartZoneWizard(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, 10000));
    QLineEdit* name = page.cbTrains->lineEdit();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, "Big");
    EXPECT_EQ(name->text(), "Big");
    page.ClosePage();
  }
  program.si_qx.reset();
  FreeUnusedLibraries();
}

}  // namespace
}  // namespace qx::test
