// Opening a hit's document with a program of the desktop. Programs are always started from an
// argument vector (platform/shell.h, platform/desktop_entries.h), never through a shell, so no file
// name can change what runs.
//
// Modes: kOpenDefault ("&Open") hands the file to the desktop's open verb; kOpenRegistered
// ("Open in &New window") starts the desktop's default application for the file's MIME type;
// kOpenChoose ("Open &with ...") lets the user pick one of the applications for that type in a
// small modal chooser ("FOpenWith") centred on the owner. When no default application exists,
// kOpenRegistered falls back to the chooser; a type without any application opens nothing.
// OpenDocument returns true when a program was started. Paths of two characters or fewer are
// refused. User-interface thread only.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop_entries.h"

class QListWidget;

namespace qx {

inline constexpr int32_t kOpenDefault = 0;
inline constexpr int32_t kOpenRegistered = 1;
inline constexpr int32_t kOpenChoose = 2;

// The MIME type of a file, from its name and, when that says nothing, its content.
std::string DocumentMimeType(const std::string& path);

bool OpenDocument(QWidget& owner, const std::string& path, int32_t mode);

// The chooser of "Open &with ...": one line per application, the first selected.
class TFOpenWith : public QDialog {
  Q_OBJECT

 public:
  TFOpenWith(QWidget& owner, std::vector<DesktopEntry> entries);
  // The chosen entry after the dialog was accepted; null otherwise.
  const DesktopEntry* Chosen() const;

 private:
  std::vector<DesktopEntry> entries_;
  QListWidget* lvPrograms;
};

}  // namespace qx
