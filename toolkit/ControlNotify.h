#pragma once

// Notification codes of the toolkit's combo boxes and list boxes, in the high word of the
// WM_COMMAND that each control sends to its owner with its identifier.

namespace ComboNotify {
constexpr unsigned SelChange = 1;  // the user picked another item
constexpr unsigned EditChange = 5; // the user changed the entry field's text
} // namespace ComboNotify
namespace ListNotify {
constexpr unsigned SelChange = 1;
constexpr unsigned DoubleClick = 2;
} // namespace ListNotify
