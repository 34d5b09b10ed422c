// Keeping a window's place between runs: SavePlacement stores the bounds of its client area (the
// window without the window manager's frame) as the placement text "Left,Top,Width,Height"
// (search/placement.h) under the settings key given, value named after the window's object name
// ("FMain", "FBrows"); RestorePlacement puts them back. User-interface thread.
#pragma once

#include <string_view>

class QWidget;

namespace qx {

// Stores the window's placement in the user hive, unless it is minimised or maximised (its normal
// bounds are kept then). False when nothing was stored.
bool SavePlacement(const QWidget& window, std::string_view key);

// Restores the placement stored in the user hive, else in the machine hive: only the position, or
// with_size all four bounds when width and height are both positive. Nothing stored, or a zero
// or negative width or height with with_size, leaves the window as it is. True when it moved.
bool RestorePlacement(QWidget& window, std::string_view key, bool with_size);

}  // namespace qx
