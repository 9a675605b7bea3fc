#pragma once

namespace quillo::ui
{
// The window's UI scale: the factor every area magnifies its logical pixels by. The
// editor sets it from the scale menu and the stored setting; areas read it when they
// lay out or size a card. Message thread only.
class WindowScale
{
public:
    float factor() const noexcept { return value; }
    void set (float scale) noexcept { value = scale; }

private:
    float value = 1.0f;
};
} // namespace quillo::ui
