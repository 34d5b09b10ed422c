/*
 * Builds the windows one at a time, wires their signals together and takes them down from last to
 * first. Make fills two parallel lists, the owning pointers and the actions that null the public
 * pointers, and the destructor walks both by the same index. ConnectWindows skips a signal whose
 * windows are missing.
 */
#include "app/program.h"

#include "app/about.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/qt_text.h"
#include "app/schedule_dialog.h"
#include "app/wizard_folders_page.h"
#include "app/wizard_select_page.h"
#include "app/wizard_statistics_page.h"
#include "app/wizard_types_page.h"
#include "browser/results_browser.h"
#include "platform/files.h"
#include "search/si_qx.h"

namespace qx {

Program::Program() = default;

// Each window's pointer is cleared before the window goes.
Program::~Program() {
  // With nine windows the body sees 8 down to 0, and with none it does not run.
  for (size_t i = windows_.size(); i-- > 0;) {
    clear_pointers_[i]();
    windows_[i].reset();
  }
  si_qx.reset();
}

template <class Form>
void Program::Make(Form*& pointer) {
  auto window = std::make_unique<Form>(*this);
  pointer = window.get();
  windows_.push_back(std::move(window));
  // Captures the member itself, not its present value, so the action nulls what the other windows
  // read.
  clear_pointers_.push_back([&pointer] { pointer = nullptr; });
}

// The fixed order of creation.
void Program::MakeWindows() {
  Make(FMain);
  Make(FOptions);
  Make(FWType);
  Make(FAbout);
  Make(FBrows);
  Make(FShedule);
  Make(FWDir);
  Make(FWSelect);
  Make(FWstat);
  ConnectWindows();
}

void Program::ConnectWindows() {
  if (FMain == nullptr) return;
  if (FBrows != nullptr) {
    // A unique connection lets ConnectWindows run twice without one signal calling the slot twice.
    QObject::connect(FBrows, &TFBrows::FindAgainRequested, FMain, &TFMain::bbFindClick,
                     Qt::UniqueConnection);
    QObject::connect(FBrows, &TFBrows::QueryRequested, FMain, &TFMain::ShowQuery,
                     Qt::UniqueConnection);
  }
  if (FWstat != nullptr) {
    QObject::connect(FWstat, &TFWstat::ZoneListChanged, FMain, &TFMain::ZoneListChanged,
                     Qt::UniqueConnection);
  }
}

QString Program::ImageFile(const std::string& name) const {
  return FromPath(JoinPath(JoinPath(Path, "images"), name));
}

}  // namespace qx
