#include "app/main_window.h"

namespace qx {

TFMain::TFMain(QWidget* parent) : QWidget(parent) { setObjectName("FMain"); }

TFMain::~TFMain() = default;

bool TFMain::CheckReady(int32_t flags) { return false; }

void TFMain::ApplyOptions() {}

void TFMain::ApplyStayOnTop(int32_t flags) {}

void TFMain::bbFindClick() {}

void TFMain::DisableZoneButtons() {}

void TFMain::EnableZoneButtons() {}

void TFMain::RefreshZoneList() {}

void TFMain::ShowZoneStatus(std::string_view name, std::string_view mode) {}

}  // namespace qx
