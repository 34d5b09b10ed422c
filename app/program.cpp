#include "app/program.h"

#include <type_traits>

#include "app/about.h"
#include "app/confirm.h"
#include "app/forms.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/qt_text.h"
#include "app/shedule.h"
#include "app/warning.h"
#include "app/wdir.h"
#include "app/wselect.h"
#include "app/wstat.h"
#include "app/wtype.h"
#include "browser/brows.h"
#include "platform/files.h"
#include "search/si_qx.h"

namespace qx {

Program::Program() = default;

Program::~Program() {
  for (size_t i = windows_.size(); i-- > 0;) {
    clear_pointers_[i]();
    windows_[i].reset();
  }
  si_qx.reset();
}

template <class Form>
void Program::Make(Form*& pointer) {
  std::unique_ptr<Form> window;
  if constexpr (std::is_constructible_v<Form, Program&>) {
    window = std::make_unique<Form>(*this);
  } else {
    window = std::make_unique<Form>();
  }
  pointer = window.get();
  windows_.push_back(std::move(window));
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
  Make(FWarning);
  Make(FWDir);
  Make(FWSelect);
  Make(FWstat);
  Make(FConfirm);
}

QString Program::ImageFile(const std::string& name) const {
  return FromPath(JoinPath(JoinPath(Path, "images"), name));
}

}  // namespace qx
