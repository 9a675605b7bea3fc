#pragma once

#include "library/records/ColumnFilterState.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

// The popups in which the user edits one column filter of the file table. Each works on
// its own copy of the column's state: "Apply" hands the copy over, "Clear" asks for the
// column to be reset, and both close the enclosing call-out box; closing it any other
// way drops the copy. Message thread only.
namespace quillo::ui
{
using ButtonList = std::vector<std::unique_ptr<StyledButton>>;

// The frame every popup shares: the dark background, its title and the footer.
class FilterPopupContent : public juce::Component
{
public:
    ~FilterPopupContent() override;

    void paint (juce::Graphics&) override;

    StyledButton clearButton { TRANS ("Clear"), StyledButton::Tier (1) };
    StyledButton applyButton { TRANS ("Apply"), StyledButton::Tier (0) };

protected:
    FilterPopupContent (const juce::String& title, std::function<void()> onClear);

    // The footer row at this y inside the 12-px margin.
    void layoutFooterAt (int y);
    // The width the footer needs.
    static int footerWidth();
    // The widest label of a group in the button font, plus the button's padding.
    static int buttonWidth (const juce::StringArray& labels);
    // Called by Apply before closing; the subclass hands its result to its callback.
    virtual void apply() = 0;
    StyledButton& addButton (ButtonList& list, const juce::String& text);
    // Lays a row of equal cells from x 12, the later ones limited to what is left.
    static void layoutRow (ButtonList& list, int first, int count, int y, int innerWidth);
    int innerWidth() const { return juce::jmax (0, getWidth() - 24); }

private:
    void dismiss();

    juce::String title;
    QuilloLookAndFeel lookAndFeel;
};

class KeyFilterPopupContent : public FilterPopupContent
{
public:
    KeyFilterPopupContent (const KeyFilterState& current, std::function<void (KeyFilterState)> onApply, std::function<void()> onClear);

    void resized() override;
    void updateButtonStates();

    KeyFilterState state;
    std::function<void (KeyFilterState)> onApply;
    ButtonList rootButtons;
    ButtonList modeButtons;

private:
    void apply() override;
};

// Type buttons, presets and the two bound inputs of the tempo, tracks and bars popups.
class RangeFilterPopupContent : public FilterPopupContent
{
public:
    // What a type code means here; the bars filter has no exact type.
    enum class Role { range, exact, above, below, none };

    struct Preset
    {
        juce::String label;
        int type;
        juce::String minText, maxText;
    };

    struct Setup
    {
        juce::String title;
        juce::StringArray typeLabels;
        std::vector<Role> roles; // per type code
        std::vector<Preset> presets;
        juce::String unit;
        juce::String allowedCharacters;
        int maxLength = 3;
        int inputWidth = 70;
        int widthFloor = 200;
    };

    // A bound read from an input: present when its trimmed text is not empty and its value is above 0.
    struct Bounds
    {
        double lower = 0.0, upper = 0.0;
        bool lowerPresent = false, upperPresent = false;
    };

    void resized() override;
    void updateInputVisibility();
    void selectType (int type);
    void choosePreset (size_t index);

    int type = 0;
    ButtonList typeButtons;
    ButtonList presetButtons;
    juce::TextEditor minInput;
    juce::TextEditor maxInput;
    juce::Label dashLabel;
    juce::Label unitLabel;
    juce::Label symbolLabel;

protected:
    RangeFilterPopupContent (Setup setup, int initialType, const juce::String& minText, const juce::String& maxText,
                             std::function<void()> onClear);

    Role role() const;
    // Whole numbers take the leading digits, bars a decimal number; 0 when there is none.
    Bounds readBounds (bool decimal) const;

    Setup setup;
};

class TempoFilterPopupContent : public RangeFilterPopupContent
{
public:
    TempoFilterPopupContent (const TempoFilterState& current, std::function<void (TempoFilterState)> onApply, std::function<void()> onClear);

    // The state Apply hands over for the inputs as they stand.
    TempoFilterState result() const;

    TempoFilterState state;
    std::function<void (TempoFilterState)> onApply;

private:
    void apply() override;
};

class TracksFilterPopupContent : public RangeFilterPopupContent
{
public:
    TracksFilterPopupContent (const TracksFilterState& current, std::function<void (TracksFilterState)> onApply, std::function<void()> onClear);

    TracksFilterState result() const;

    TracksFilterState state;
    std::function<void (TracksFilterState)> onApply;

private:
    void apply() override;
};

class DurationFilterPopupContent : public RangeFilterPopupContent
{
public:
    DurationFilterPopupContent (const DurationFilterState& current, std::function<void (DurationFilterState)> onApply,
                                std::function<void()> onClear);

    DurationFilterState result() const;

    DurationFilterState state;
    std::function<void (DurationFilterState)> onApply;

private:
    void apply() override;
};

// A grid of toggle buttons, one per option.
class OptionFilterPopupContent : public FilterPopupContent
{
public:
    void resized() override;
    void updateButtonStates();

    ButtonList optionButtons;

protected:
    OptionFilterPopupContent (const juce::String& title, int columns, std::function<void()> onClear);

    virtual bool isChosen (size_t option) const = 0;
    virtual void toggle (size_t option) = 0;
    // Adds the buttons and takes the popup's width; the height is the subclass's.
    void addOptions (const juce::StringArray& labels, int height);

    const int columns;
};

// Options keyed by text (type ids, genre names, signatures) toggled in a set of texts.
class KeyedOptionFilterPopupContent : public OptionFilterPopupContent
{
public:
    juce::StringArray optionKeys;

protected:
    using OptionFilterPopupContent::OptionFilterPopupContent;
    virtual std::set<juce::String>& chosen() = 0;
    virtual const std::set<juce::String>& chosen() const = 0;

private:
    bool isChosen (size_t option) const override;
    void toggle (size_t option) override;
};

class RatingFilterPopupContent : public OptionFilterPopupContent
{
public:
    RatingFilterPopupContent (const RatingFilterState& current, std::function<void (RatingFilterState)> onApply, std::function<void()> onClear);

    RatingFilterState state;
    std::function<void (RatingFilterState)> onApply;

private:
    bool isChosen (size_t option) const override;
    void toggle (size_t option) override;
    void apply() override;
};

class TypeFilterPopupContent : public KeyedOptionFilterPopupContent
{
public:
    TypeFilterPopupContent (const TypeFilterState& current, std::function<void (TypeFilterState)> onApply, std::function<void()> onClear);

    TypeFilterState state;
    std::function<void (TypeFilterState)> onApply;

private:
    std::set<juce::String>& chosen() override { return state.types; }
    const std::set<juce::String>& chosen() const override { return state.types; }
    void apply() override;
};

class GenreFilterPopupContent : public KeyedOptionFilterPopupContent
{
public:
    GenreFilterPopupContent (const GenreFilterState& current, const std::set<juce::String>& availableGenres,
                             std::function<void (GenreFilterState)> onApply, std::function<void()> onClear);

    GenreFilterState state;
    std::function<void (GenreFilterState)> onApply;

private:
    std::set<juce::String>& chosen() override { return state.genres; }
    const std::set<juce::String>& chosen() const override { return state.genres; }
    void apply() override;
};

class TimeSignatureFilterPopupContent : public KeyedOptionFilterPopupContent
{
public:
    TimeSignatureFilterPopupContent (const TimeSignatureFilterState& current, const std::vector<juce::String>& availableSignatures,
                                     std::function<void (TimeSignatureFilterState)> onApply, std::function<void()> onClear);

    TimeSignatureFilterState state;
    std::function<void (TimeSignatureFilterState)> onApply;

private:
    std::set<juce::String>& chosen() override { return state.signatures; }
    const std::set<juce::String>& chosen() const override { return state.signatures; }
    void apply() override;
};
} // namespace quillo::ui
