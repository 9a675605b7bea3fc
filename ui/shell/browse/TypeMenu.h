#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::ui
{
class BrowseEdits;
class BrowseSource;
struct WindowContext;

// The Type menu of a shift-click on a Type cell of the list: the mouse-down chooses the
// targets (the selection when the row is in it, else the row), the mouse-up shows the
// menu, and its result replaces the type list of every target in the library.
//
// Threads: message thread. The menu and the library answer on the message loop; an
// answer is dropped once the window is closing or the menu is gone.
class TypeMenu
{
public:
    TypeMenu (WindowContext& context, BrowseSource& browseSource, BrowseEdits& edits);
    ~TypeMenu();

    void onTypeCellClicked (int row, juce::Rectangle<int> area);
    void onShowTypeMenu();
    // The type menu over the area; its result replaces the type list of every target.
    void show (std::vector<juce::int64> targets, juce::String baseClassification, juce::Rectangle<int> area);
    static juce::PopupMenu build (const juce::String& baseClassification);
    void applyResult (const std::vector<juce::int64>& targets, int result);
    const std::vector<juce::int64>& targets() const noexcept { return typeMenuTargets; }

private:
    WindowContext& context;
    BrowseSource& browseSource;
    BrowseEdits& edits;
    // The targets of a shift-click on a Type cell, from its mouse-down to its mouse-up.
    std::vector<juce::int64> typeMenuTargets;
    juce::String typeMenuBaseClassification;
    juce::Rectangle<int> typeMenuArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TypeMenu)
    JUCE_DECLARE_NON_COPYABLE (TypeMenu)
};
} // namespace quillo::ui
