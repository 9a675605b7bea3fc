// The header's UI Scale menu: the steps that fit the display under the window.
#include "ui/editor/BrowseEditor.h"

#include "ui/shell/UiScale.h"

namespace Ui = quillo::ui::Ui;

// Prefers the display that contains the centre of the window and falls back to the one whose
// centre is nearest. Null means no peer or no displays. The pointer leads into the desktop's own
// display list, so use it at once and don't store it.
const juce::Displays::Display* QuilloBrowseEditor::displayUnderWindow() const
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return nullptr;
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return nullptr;
    const auto centre = peer->getBounds().getCentre();
    for (const auto& d : displays)
        if (d.totalArea.contains (centre))
            return &d;
    const juce::Displays::Display* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (const auto& d : displays)
        if (const int distance = d.totalArea.getCentre().getDistanceFrom (centre); distance <= best)
        {
            best = distance; // among equally near displays the later one
            nearest = &d;
        }
    return nearest;
}

// With no known display there is nothing to measure against, so the step is accepted.
bool QuilloBrowseEditor::scaleStepFits (float step) const
{
    const auto* display = displayUnderWindow();
    if (display == nullptr)
        return true;
    const auto [frame, chrome] = frameAndChrome();
    return Ui::scaleStepFitsArea (step, display->userArea, frame, chrome);
}

// The frame is the border drawn by the system, zero if unknown. The chrome is what the top-level
// component adds around the editor: a 1010 by 640 top level with a 1000 by 600 editor gives 10 by
// 40.
std::pair<juce::Point<int>, juce::Point<int>> QuilloBrowseEditor::frameAndChrome() const
{
    juce::Point<int> frame;
    if (auto* peer = getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            frame = { border->getLeftAndRight(), border->getTopAndBottom() };
    const auto* top = getTopLevelComponent();
    const juce::Point<int> chrome (top->getWidth() - getWidth(), top->getHeight() - getHeight());
    return { frame, chrome };
}

std::optional<juce::Point<int>> QuilloBrowseEditor::windowRoomOnDisplay() const
{
    const auto* display = displayUnderWindow();
    if (display == nullptr)
        return std::nullopt;
    const auto [frame, chrome] = frameAndChrome();
    return juce::Point<int> (display->userArea.getWidth() - frame.x - chrome.x, display->userArea.getHeight() - frame.y - chrome.y);
}

void QuilloBrowseEditor::refreshScaleBox()
{
    scaleBox.clear (juce::dontSendNotification);
    const int current = Ui::scaleStepIndex (uiScale);
    // The current step is listed even if it doesn't fit, so that the box always has an entry to
    // select. Ids are the step index plus one, because a combo box uses 0 for no selection: index
    // 2 gets id 3.
    for (int i = 0; i < (int) Ui::kUiScaleSteps.size(); ++i)
        if (i == current || scaleStepFits (Ui::kUiScaleSteps[(size_t) i]))
            scaleBox.addItem (juce::String (juce::roundToInt (Ui::kUiScaleSteps[(size_t) i] * 100.0f)) + "%", i + 1);
    scaleBox.setSelectedId (current + 1, juce::dontSendNotification);
    // The window's timer compares this with the display under the window to notice a move.
    if (const auto* display = displayUnderWindow())
        lastDisplayUserArea = display->userArea;
}
