#pragma once

#include "ui/groove/GroovePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The preset browser: factory grooves as wrapping chips under "Factory", user grooves
// as rows under "Your Grooves", the applied one marked. Holds no library state: the
// panel rebuilds it whenever anything changes. Message thread only.
class QuilloGroovePanel::GrooveLibraryList : public juce::Component
{
public:
    GrooveLibraryList();
    ~GrooveLibraryList() override;

    void rebuild (const std::vector<GrooveEntry>& factory, const std::vector<GrooveEntry>& user, const juce::String& appliedId);
    int layoutContent (int width);
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // "2 Bars (32 Steps)", with "label · " in front for a non-empty source label.
    static juce::String metaForTemplate (const GrooveTemplate& grooveTemplate, const juce::String& sourceLabel);
    int chipAt (juce::Point<int> p) const;

    std::function<void (const GrooveEntry&)> onLoad, onRename, onDelete;
    std::vector<GrooveEntry> factoryEntries;
    std::vector<juce::Rectangle<int>> chipBounds;
    std::vector<std::unique_ptr<GrooveRow>> rows;
    std::vector<int> rowTops;
    int selectedChip = -1;
    int hoveredChip = -1;
    int factoryHeaderY = 0;
    int userHeaderY = 18;
};

// One user groove: name, summary, and rename and delete buttons while hovered.
class QuilloGroovePanel::GrooveRow : public juce::Component
{
public:
    explicit GrooveRow (GrooveEntry entry);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Rectangle<int> renameBounds() const;
    juce::Rectangle<int> deleteBounds() const;

    GrooveEntry entry;
    bool selected = false;
    bool hovered = false;
    std::function<void()> onLoad, onRename, onDelete;
    int hoverPart = 0;
};
