#pragma once

#include "library/records/FileRecord.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/keyshift/KeyShiftPanelModel.h"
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
// and scale list), committed whole after every edit. The copy lives in
// KeyShiftPanelModel; the panel draws it and forwards input. Message thread only;
// the settings are copied whole and the target root is written alone.
class KeyShiftPanel : public juce::Component, public juce::TooltipClient
{
public:
    using ScaleList = KeyShiftScaleList;

    explicit KeyShiftPanel (quillo::ui::ToolSettingsPort& toolSettings);
    ~KeyShiftPanel() override;

    void setFile (const LibraryBrowse::FileRecord& record);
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
    juce::String summaryText() const { return model.summaryText(); }

    const KeyShiftPanelModel& getModel() const noexcept { return model; }

    std::function<void()> onChanged;
    std::function<void (bool)> onEnabledChanged;

    // Where the pages' parts sit now, in the panel's coordinates.
    struct Layout
    {
        std::array<juce::Rectangle<int>, 2> tabs;
        juce::Rectangle<int> content, sourceCaption, targetCaption, summaryLine, foreignCaption, scaleCaption;
        std::array<juce::Rectangle<int>, 3> segments;
        RootKeyStrip::Layout sourceStrip, targetStrip;
    };
    const Layout& getLayout() const noexcept { return layout; }
    // The keys page's scroll position and the height it needs unscrolled.
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getNeededHeight() const noexcept { return neededHeight; }

    const quillo::ui::StyledButton& getHelpButton() const noexcept { return helpButton; }
    const quillo::ui::PillToggle& getEnableToggle() const noexcept { return enableToggle; }
    const quillo::ui::PillToggle& getTransposeToggle() const noexcept { return transposeToggle; }
    const ScaleList& getScaleList() const noexcept { return scaleList; }

private:
    quillo::ui::ToolSettingsPort& toolSettings;
    KeyShiftPanelModel model;
    uint32_t seenChangeCounter = 0;
    Layout layout;
    int scrollOffset = 0;
    int neededHeight = 0;
    int hoverKind = 0, hoverIndex = -1, hoverSourceKey = -1, hoverTargetKey = -1;

    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpOverlay;
    quillo::ui::PillToggle enableToggle;
    quillo::ui::PillToggle transposeToggle;
    ScaleList scaleList;
    juce::Viewport viewport;

    bool transposing() const { return model.isTransposing(); }
    int scrollRange() const;
    void resetHover();
    void layoutKeysPage();
    void layoutScalePage();
};
