#pragma once

#include <array>

namespace quillo::ui
{
// The drawer's ten tools by tab position.
using DrawerTabOrder = std::array<int, 10>;
inline constexpr DrawerTabOrder defaultDrawerTabOrder { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };
} // namespace quillo::ui
