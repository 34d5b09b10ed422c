// TFMain: the main window: the search field with its history, the links, the program menu and
// tray icon, the zone manager panel with the zone commands, the status display of zone jobs and
// the scheduled updates. It owns the program's search interface (si_qx) for its lifetime.
//
// Other windows call the operations below; all run on the user-interface thread.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string_view>

namespace qx {

class TFMain : public QWidget {
  Q_OBJECT

 public:
  explicit TFMain(QWidget* parent = nullptr);
  ~TFMain() override;

  // The gate of every command: shows the first failing condition's warning and returns false.
  // Bits: 1 a current zone, 2 no zone job running, 4 the current zone ready.
  bool CheckReady(int32_t flags);
  // Re-applies fonts, the panel option and stay-on-top after the options dialog closed.
  void ApplyOptions();
  void ApplyStayOnTop(int32_t flags);
  // Runs the search in the search field.
  void bbFindClick();

  void DisableZoneButtons();
  void EnableZoneButtons();
  void RefreshZoneList();
  void ShowZoneStatus(std::string_view name, std::string_view mode);
};

}  // namespace qx
