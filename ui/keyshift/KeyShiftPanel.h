#pragma once

#include "library/db/QuilloDatabase.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/keyshift/KeyShiftScaleList.h"
#include "ui/keyshift/RootKeyStrip.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The Key Shift tool: a working copy of the processor's key-shift settings on a
// "Keys" page (source and target strips) and a "Scale" page (foreign-note policy
// and scale list), committed whole after every edit. Message thread only; the
// settings are copied whole and the target root is written alone.
class KeyShiftPanel : public juce::Component, public juce::TooltipClient
{
public:
    explicit KeyShiftPanel (quillo::ui::ToolSettingsPort& toolSettings);
    ~KeyShiftPanel() override;

    void setFile (const QuilloDatabase::FileRecord& record);
    void pullFromProcessor();
    quillo::ui::ToolSettingsPort::KeyShiftConfig buildConfig() const;
    void commit();
    void enableFromInteraction();
    void refreshHover();

    // The editor's two direct updates: an empty selection, and the switch it flipped.
    void clearForEmptySelection();
    void setEnabledFromEditor (bool on);

    void mouseMove (const juce::MouseEvent&) override { refreshHover(); }
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    // "C  ->  +9 semitones", or the status or scale-only text.
    juce::String summaryText() const;

    std::function<void()> onChanged;
    std::function<void (bool)> onEnabledChanged;

    quillo::ui::ToolSettingsPort& toolSettings;

    bool enabled = false;
    juce::String algorithm { "quantize" };
    int targetRoot = 0;
    int sourceRoot = 0;
    juce::String scaleType { "major" };
    juce::String foreignNotesMode { "constrain" };
    juce::String transposeScaleMode { "keep" };
    bool sourceRootKnown = true;
    bool targetRootChosen = false;
    QuilloDatabase::FileRecord fileRecord;
    juce::String statusText;
    int page = 0;
    int scrollOffset = 0;
    int neededHeight = 0;
    int hoverKind = 0, hoverIndex = -1, hoverSourceKey = -1, hoverTargetKey = -1;
    uint32_t seenChangeCounter = 0;

    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpOverlay;
    quillo::ui::PillToggle enableToggle;
    quillo::ui::PillToggle transposeToggle;
    KeyShiftScaleList scaleList;
    juce::Viewport viewport;

    std::array<juce::Rectangle<int>, 2> tabs;
    juce::Rectangle<int> content, sourceCaption, targetCaption, summaryLine, foreignCaption, scaleCaption;
    std::array<juce::Rectangle<int>, 3> segments;
    RootKeyStrip::Layout sourceStrip, targetStrip;

private:
    bool transposing() const { return algorithm == "transpose"; }
    int scrollRange() const;
    void resetHover();
    void layoutKeysPage();
    void layoutScalePage();
};
