#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace quillo::ui
{
// The base of every settings page. Pages keep no copy of the settings: load reads
// each value afresh and every control change writes its key at once, so the window
// has no apply step. Message thread only.
class SettingsTabBase : public juce::Component
{
public:
    ~SettingsTabBase() override = default;

    virtual void load() = 0;
    virtual void save() {}
    // Empty: nothing to reset. Otherwise the body of the reset question.
    virtual juce::String getResetDescription() const { return {}; }
    virtual void resetToDefaults() {}
    // The height the page needs for all its rows at its current width.
    virtual int getContentHeight() const { return 0; }

protected:
    SettingsTabBase() = default;
};

// One page of the settings window, in the order pages are built, loaded and stored.
struct SettingsTabInfo
{
    const char* name;  // an English key, shown through trTab
    const char* group; // the sidebar heading above it, or empty
};

inline constexpr int kSettingsTabCount = 8;
inline constexpr int kGeneralTabIndex = 0;
inline constexpr int kAudioTabIndex = 1;
inline constexpr int kMidiTabIndex = 2;
inline constexpr int kPlaybackTabIndex = 3;
inline constexpr int kLibraryTabIndex = 4;
inline constexpr int kMaintenanceTabIndex = 5;
inline constexpr int kSupportTabIndex = 6;
inline constexpr int kAiTabIndex = 7;

inline constexpr std::array<SettingsTabInfo, kSettingsTabCount> kTabs { {
    { NEEDS_TRANS ("General"), NEEDS_TRANS ("Settings") },
    { NEEDS_TRANS ("Audio"), "" },
    { NEEDS_TRANS ("MIDI"), "" },
    { NEEDS_TRANS ("Playback"), "" },
    { NEEDS_TRANS ("Library"), "" },
    { NEEDS_TRANS ("Maintenance"), "" },
    { NEEDS_TRANS ("Support"), "" },
    { NEEDS_TRANS ("AI Assistants"), NEEDS_TRANS ("Tools") },
} };

// The translation of a page name or group heading; any other text unchanged.
juce::String trTab (const juce::String& text);

// Hands out a page's content column (inset 32 px left and right) from the top
// down; each step takes at most the height that is left.
class SettingsColumn
{
public:
    SettingsColumn (int pageWidth, int pageHeight, int top = 18, int bottomInset = 0)
        : width (juce::jmax (0, pageWidth - 64)), y (top), left (juce::jmax (0, pageHeight - top - bottomInset))
    {
    }

    juce::Rectangle<int> take (int height)
    {
        const int got = juce::jmin (height, left);
        const juce::Rectangle<int> area (32, y, width, got);
        y += got;
        left -= got;
        return area;
    }

    int top() const noexcept { return y; }

private:
    int width, y, left;
};

class SettingRow;
class StyledButton;

// Shows "Copied" on the button for 1500 ms, then the restore text (unless the
// button is gone by then).
void flashCopied (StyledButton& button, const juce::String& restoreText);

// A row with its title, description and optional control (a child of the row).
std::unique_ptr<SettingRow> makeSettingRow (const juce::String& title, const juce::String& description,
                                            juce::Component* control, bool divider = true);

// One activity event of the Settings category.
void dispatchSettingsEvent (const juce::String& name, const juce::String& message, const juce::StringPairArray& details = {});

// A settings button's width for its text: the 13 pt text width, at least 36, plus 28.
int settingsButtonWidth (const juce::String& text);
// settingsButtonWidth of the button's text, widened where its face needs more: a filled
// button draws its text bold, wider than the plain text the rule measures.
int settingsButtonWidthFor (const StyledButton& button);
inline constexpr int kSettingsButtonHeight = 28;
} // namespace quillo::ui
