/*
 * Builds the popups in which a column's filter is edited. FilterPopupContent supplies the title,
 * the Clear and Apply footer and the row layout; on top of it stand a range base for tempo, tracks
 * and bars, and an option base for rating, type, genre and time signature, while the key popup
 * uses the frame directly. Each popup works on its own copy or on its input fields and hands a
 * result out when Apply calls the virtual apply(). The constructors create the buttons and set
 * their states before setSize, which triggers the layout.
 */
#include "ui/browse/ColumnFilterPopups.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/MidiClassification.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>
#include <limits>

namespace quillo::ui
{
namespace
{
// Twice the margin is the 24 that the setSize calls add to their inner width. The fixed popup
// heights are sums of these values, so a change here means working them out again.
constexpr int margin = 12, titleStrip = 28, rowHeight = 30, footerHeight = 34;

juce::Font boldFont() { return uiFont (13.0f, juce::Font::bold); }
juce::Font plainFont() { return uiFont (13.0f); }

// Rounds up, so a text does not lose the fraction of its last pixel.
int textWidth (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

template <typename Set, typename Value>
void toggleIn (Set& set, const Value& value)
{
    // erase returns how many entries it removed; 0 means the value was not in the set, so this
    // click adds it.
    if (set.erase (value) == 0)
        set.insert (value);
}

int leadingInteger (const juce::String& text)
{
    juce::int64 value = 0;
    // Reads digits up to the first other character, so "120x" gives 120 and a text without leading
    // digits gives 0. Each step is capped at the largest int, which keeps the 64-bit product from
    // overflowing however many digits follow.
    for (auto p = text.trim().getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());
    return (int) value;
}

// Zero stands for "not set" in the filter states and is shown as an empty field; positiveBars does
// the same with one decimal, so 4 shows as "4.0".
juce::String positiveInteger (int value) { return value >= 1 ? juce::String (value) : juce::String(); }
juce::String positiveBars (double value) { return value > 0.0 ? juce::String (value, 1) : juce::String(); }
} // namespace

// ---------------------------------------------------------------- frame

FilterPopupContent::FilterPopupContent (const juce::String& titleText, std::function<void()> onClear) : title (titleText)
{
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (applyButton);
    // Both close the box after their callback; the box deletes this popup afterwards.
    clearButton.onClick = [this, onClear = std::move (onClear)]
    {
        if (onClear)
            onClear();
        dismiss();
    };
    applyButton.onClick = [this]
    {
        apply();
        dismiss();
    };
}

FilterPopupContent::~FilterPopupContent()
{
    // The look and feel is a member and dies right after this body, so the component has to let go
    // of it first.
    setLookAndFeel (nullptr);
}

// Does nothing when the popup is hosted by something other than a call-out box. The box's own
// dismiss works through a posted message, so the click handler that called this can still finish.
void FilterPopupContent::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void FilterPopupContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (boldFont());
    // The title is kept untranslated and looked up at each paint, which is why the subclasses pass
    // it through NEEDS_TRANS.
    g.drawText (juce::translate (title), juce::Rectangle<int> (margin, 8, getWidth() - 24, 20), juce::Justification::centredLeft, true);
}

// The smallest inner width that holds both footer buttons: 66 is 30 of padding for each plus the
// gap of 6. With both texts under 50 wide it is 50 + 50 + 66 = 166, which matches the widths in
// layoutFooterAt.
int FilterPopupContent::footerWidth()
{
    return juce::jmax (50, textWidth (boldFont(), TRANS ("Apply"))) + juce::jmax (50, textWidth (plainFont(), TRANS ("Clear"))) + 66;
}

// Gives one width that suits every label in the list. Callers multiply it by the number of
// columns, since layoutRow makes all cells equal.
int FilterPopupContent::buttonWidth (const juce::StringArray& labels)
{
    int widest = 0;
    for (const auto& label : labels)
        widest = juce::jmax (widest, textWidth (boldFont(), label));
    return widest + 30;
}

// Places the footer from the right: Clear takes its width first, then the gap, and Apply gets at
// most the rest. With 100 inside and short texts, Clear gets 80, the gap 6 and Apply 14, so the
// two do not overlap.
void FilterPopupContent::layoutFooterAt (int y)
{
    const int w = innerWidth();
    const int clearWidth = juce::jmin (w, juce::jmax (50, textWidth (plainFont(), clearButton.getButtonText())) + 30);
    const int clearX = margin + w - clearWidth;
    const int gap = juce::jmin (6, w - clearWidth);
    const int applyWidth = juce::jmin (w - clearWidth - gap, juce::jmax (50, textWidth (boldFont(), applyButton.getButtonText())) + 30);
    clearButton.setBounds (clearX, y, clearWidth, footerHeight);
    applyButton.setBounds (clearX - gap - applyWidth, y, applyWidth, footerHeight);
}

// The list owns the button on the heap, so the returned reference stays good when the list grows.
// The order of the calls sets the index that the click handlers and layoutRow use.
StyledButton& FilterPopupContent::addButton (ButtonList& list, const juce::String& text)
{
    list.push_back (std::make_unique<StyledButton> (text, StyledButton::Tier (1)));
    addAndMakeVisible (*list.back());
    return *list.back();
}

void FilterPopupContent::layoutRow (ButtonList& list, int first, int count, int y, int innerWidthValue)
{
    // Whole-pixel cells: 250 across 4 gives 62 each and leaves 2 pixels free at the right. A count
    // of 0 must not reach the division. A last row with fewer buttons than count keeps the same
    // cell width instead of stretching.
    const int cell = count > 0 ? innerWidthValue / count : 0;
    int x = margin;
    for (int i = 0; i < count && first + i < (int) list.size(); ++i)
    {
        const int w = juce::jmin (cell, margin + innerWidthValue - x);
        list[(size_t) (first + i)]->setBounds (x, y, juce::jmax (0, w), rowHeight);
        x += w;
    }
}

// ---------------------------------------------------------------- key

KeyFilterPopupContent::KeyFilterPopupContent (const KeyFilterState& current, std::function<void (KeyFilterState)> apply,
                                              std::function<void()> onClear)
    : FilterPopupContent (NEEDS_TRANS ("Filter by Key"), std::move (onClear)), state (current), onApply (std::move (apply))
{
    static const char* const roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const juce::StringArray modes { TRANS ("Both"), TRANS ("Major"), TRANS ("Minor") };
    // The button index is stored as the mode, so the labels must stay in the order both, major,
    // minor; the chip text reads 1 as major and 2 as minor.
    for (int m = 0; m < 3; ++m)
        addButton (modeButtons, modes[m]).onClick = [this, m]
        {
            state.mode = m;
            updateButtonStates();
        };
    juce::StringArray rootLabels;
    for (int r = 0; r < 12; ++r)
    {
        rootLabels.add (roots[r]);
        // Stores the semitone number, 0 for C to 11 for B, in the same order the chips bar uses
        // for its key names.
        addButton (rootButtons, roots[r]).onClick = [this, r]
        {
            toggleIn (state.roots, r);
            updateButtonStates();
        };
    }
    updateButtonStates();
    // The height adds up to 222: 12 margin, 28 title, 30 + 8 for the modes, 90 + 8 for three rows
    // of roots, 34 footer and 12 margin.
    setSize (juce::jmax (3 * buttonWidth (modes), 4 * buttonWidth (rootLabels), footerWidth()) + 24, 222);
}

// Sets all buttons from the state, so a handler changes the state first and then calls this.
void KeyFilterPopupContent::updateButtonStates()
{
    for (size_t m = 0; m < modeButtons.size(); ++m)
        modeButtons[m]->setSelected ((int) m == state.mode);
    for (size_t r = 0; r < rootButtons.size(); ++r)
        rootButtons[r]->setSelected (state.roots.count ((int) r) > 0);
}

void KeyFilterPopupContent::resized()
{
    const int w = innerWidth();
    int y = margin + titleStrip;
    layoutRow (modeButtons, 0, 3, y, w);
    y += rowHeight + 8;
    for (int row = 0; row < 3; ++row)
        layoutRow (rootButtons, row * 4, 4, y + row * rowHeight, w);
    // 98 is three rows of 30 plus a gap of 8.
    layoutFooterAt (y + 98);
}

void KeyFilterPopupContent::apply()
{
    if (onApply)
        onApply (state);
}

// ---------------------------------------------------------------- ranges

RangeFilterPopupContent::RangeFilterPopupContent (Setup s, int initialType, const juce::String& minText, const juce::String& maxText,
                                                  std::function<void()> onClear)
    : FilterPopupContent (s.title, std::move (onClear)), type (initialType), setup (std::move (s))
{
    // The index of the label is also the index into setup.roles and the type number written into
    // the result. The three have to keep the same order.
    for (int t = 0; t < setup.typeLabels.size(); ++t)
        addButton (typeButtons, setup.typeLabels[t]).onClick = [this, t] { selectType (t); };
    juce::StringArray presetLabels;
    for (size_t p = 0; p < setup.presets.size(); ++p)
    {
        presetLabels.add (setup.presets[p].label);
        addButton (presetButtons, setup.presets[p].label).onClick = [this, p] { choosePreset (p); };
    }
    for (auto* input : { &minInput, &maxInput })
    {
        input->setInputRestrictions (setup.maxLength, setup.allowedCharacters);
        input->setJustification (juce::Justification::centred);
        addAndMakeVisible (*input);
    }
    dashLabel.setText (juce::String::fromUTF8 ("\xe2\x80\x93"), juce::dontSendNotification);
    dashLabel.setJustificationType (juce::Justification::centred);
    unitLabel.setText (setup.unit, juce::dontSendNotification);
    unitLabel.setFont (uiFont (11.0f));
    unitLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5a5a5a));
    symbolLabel.setFont (uiFont (13.0f));
    symbolLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5a5a5a));
    symbolLabel.setJustificationType (juce::Justification::centred);
    for (auto* label : { &dashLabel, &unitLabel, &symbolLabel })
        addAndMakeVisible (*label);
    // The footer is created with the frame; keep it last in the focus order.
    clearButton.toFront (false);
    applyButton.toFront (false);

    // Fills the fields without sending a change message. The fields start from the stored filter,
    // and the type's role then decides which of them are shown.
    minInput.setText (minText, false);
    maxInput.setText (maxText, false);
    for (size_t t = 0; t < typeButtons.size(); ++t)
        typeButtons[t]->setSelected ((int) t == type);
    updateInputVisibility();
    // The width suits the widest of the type row, the preset row and the footer, but is at least
    // the setup's floor. The height is 12 + 28, two rows of 30 + 8, the input row of 30 + 10, the
    // footer of 34 and 12, together 202.
    setSize (juce::jmax (setup.widthFloor, (int) typeButtons.size() * buttonWidth (setup.typeLabels),
                         (int) presetButtons.size() * buttonWidth (presetLabels), footerWidth())
                 + 24,
             202);
}

// A stored type outside the list gives none: no input field is shown, and the result then has a
// type but no bound.
RangeFilterPopupContent::Role RangeFilterPopupContent::role() const
{
    return type >= 0 && type < (int) setup.roles.size() ? setup.roles[(size_t) type] : Role::none;
}

// The texts of the fields are left alone, so a value typed under one type is still there after
// switching away and back.
void RangeFilterPopupContent::selectType (int newType)
{
    type = newType;
    for (size_t t = 0; t < typeButtons.size(); ++t)
        typeButtons[t]->setSelected ((int) t == type);
    updateInputVisibility();
}

// Fills in the type and both fields but commits nothing; that waits for Apply. "Slow <90" selects
// Below, empties the lower field and writes 90 into the upper one.
void RangeFilterPopupContent::choosePreset (size_t index)
{
    if (index >= setup.presets.size())
        return;
    const auto& preset = setup.presets[index];
    selectType (preset.type);
    minInput.setText (preset.minText, false);
    maxInput.setText (preset.maxText, false);
}

void RangeFilterPopupContent::updateInputVisibility()
{
    const auto r = role();
    // The lower field also serves as the single input of the exact type.
    minInput.setVisible (r == Role::range || r == Role::exact || r == Role::above);
    maxInput.setVisible (r == Role::range || r == Role::below);
    dashLabel.setVisible (r == Role::range);
    const bool symbol = r == Role::above || r == Role::below;
    symbolLabel.setText (r == Role::above   ? juce::String::fromUTF8 ("\xe2\x89\xa5")
                         : r == Role::below ? juce::String::fromUTF8 ("\xe2\x89\xa4")
                                            : juce::String(),
                         juce::dontSendNotification);
    symbolLabel.setVisible (symbol);
    // The positions depend on the role, and changing visibility alone does not bring on a layout,
    // so it is run here.
    resized();
}

void RangeFilterPopupContent::resized()
{
    const int w = innerWidth();
    int y = margin + titleStrip;
    layoutRow (typeButtons, 0, (int) typeButtons.size(), y, w);
    y += rowHeight + 8;
    layoutRow (presetButtons, 0, (int) presetButtons.size(), y, w);
    y += rowHeight + 8;

    int x = margin;
    // Places components from left to right and grants each at most the space left before the right
    // margin: a 35 wide unit with 20 left gets 20. The inner jmax keeps the upper limit from
    // dropping below 0 once the row is full.
    auto place = [&] (juce::Component& c, int width)
    {
        const int granted = juce::jlimit (0, juce::jmax (0, margin + w - x), width);
        c.setBounds (x, y, granted, rowHeight);
        x += granted;
    };
    auto skip = [&] (int width) { x += juce::jlimit (0, juce::jmax (0, margin + w - x), width); };
    switch (role())
    {
        case Role::range: place (minInput, setup.inputWidth); place (dashLabel, 20); place (maxInput, setup.inputWidth); break;
        case Role::exact: place (minInput, setup.inputWidth); break;
        case Role::above: place (symbolLabel, 20); place (minInput, setup.inputWidth); break;
        case Role::below: place (symbolLabel, 20); place (maxInput, setup.inputWidth); break;
        case Role::none: break;
    }
    skip (4);
    place (unitLabel, 35);
    layoutFooterAt (y + rowHeight + 10);
}

// Reads both fields, visible or not; the caller picks what its role needs. A bound counts as
// present only above zero, so a typed "0" is the same as an empty field. The values are not capped
// here.
RangeFilterPopupContent::Bounds RangeFilterPopupContent::readBounds (bool decimal) const
{
    Bounds b;
    const auto lowText = minInput.getText().trim(), highText = maxInput.getText().trim();
    b.lower = decimal ? lowText.getDoubleValue() : (double) leadingInteger (lowText);
    b.upper = decimal ? highText.getDoubleValue() : (double) leadingInteger (highText);
    b.lowerPresent = lowText.isNotEmpty() && b.lower > 0.0;
    b.upperPresent = highText.isNotEmpty() && b.upper > 0.0;
    return b;
}

namespace
{
// The one Apply rule of the three range popups, on values already clamped where the popup clamps.
template <typename Value>
void resolveRange (const RangeFilterPopupContent::Bounds& b, Value low, Value high, int& type, Value& min, Value& max, int aboveType,
                   int belowType)
{
    // A range with one side filled in becomes an Above or Below filter: 90 and an empty upper
    // field give type above with min 90, and max keeps what it had.
    if (b.lowerPresent && ! b.upperPresent)
    {
        type = aboveType;
        min = low;
    }
    else if (! b.lowerPresent && b.upperPresent)
    {
        type = belowType;
        max = high;
    }
    else
    {
        // Reached with both sides filled or neither. With neither, both bounds are 0, which the
        // chips bar shows as no chip.
        type = 0;
        min = low;
        max = high;
        // Bounds typed in reverse are swapped, so 130 and 90 become 90 to 130.
        if (high > 0 && low > high)
            std::swap (min, max);
    }
}

RangeFilterPopupContent::Setup numberSetup (const juce::String& title, std::vector<RangeFilterPopupContent::Preset> presets,
                                            const juce::String& unit, int maxLength)
{
    using Role = RangeFilterPopupContent::Role;
    RangeFilterPopupContent::Setup s;
    s.title = title;
    // Labels and roles are parallel, and their position is the type number, so this order has to
    // agree with the type constants of NumberFilterState, with range at 0.
    s.typeLabels = { TRANS ("Range"), TRANS ("Exact"), TRANS ("Above"), TRANS ("Below") };
    s.roles = { Role::range, Role::exact, Role::above, Role::below };
    s.presets = std::move (presets);
    s.unit = unit;
    // Digits alone, so neither a sign nor a decimal point can be typed.
    s.allowedCharacters = "0123456789";
    s.maxLength = maxLength;
    return s;
}

// Fills just the fields that the role uses; the rest keep the defaults of State, so text left in a
// hidden field is not stored. The type is set before the switch because resolveRange may replace
// it. Exact with "3" gives exact = 3 and leaves min and max alone.
template <typename State>
State numberResult (int type, RangeFilterPopupContent::Role role, const RangeFilterPopupContent::Bounds& b, int low, int high)
{
    using Role = RangeFilterPopupContent::Role;
    State s;
    s.type = type;
    switch (role)
    {
        case Role::range: resolveRange (b, low, high, s.type, s.min, s.max, NumberFilterState::aboveType, NumberFilterState::belowType); break;
        case Role::exact: s.exact = low; break;
        case Role::above: s.min = low; break;
        case Role::below: s.max = high; break;
        case Role::none: break;
    }
    return s;
}

// The reverse of numberResult for the lower field: an exact value goes there too, and a type that
// does not use the field leaves it empty.
juce::String numberMinText (const NumberFilterState& s)
{
    if (s.type == NumberFilterState::exactType)
        return positiveInteger (s.exact);
    return s.type == NumberFilterState::rangeType || s.type == NumberFilterState::aboveType ? positiveInteger (s.min) : juce::String();
}

juce::String numberMaxText (const NumberFilterState& s)
{
    return s.type == NumberFilterState::rangeType || s.type == NumberFilterState::belowType ? positiveInteger (s.max) : juce::String();
}
} // namespace

TempoFilterPopupContent::TempoFilterPopupContent (const TempoFilterState& current, std::function<void (TempoFilterState)> apply,
                                                  std::function<void()> onClear)
    : RangeFilterPopupContent (numberSetup (NEEDS_TRANS ("Filter by Tempo"),
                                            { { TRANS ("Slow <90"), NumberFilterState::belowType, "", "90" },
                                              { "90-130", NumberFilterState::rangeType, "90", "130" },
                                              { TRANS ("Fast >130"), NumberFilterState::aboveType, "130", "" } },
                                            TRANS ("BPM"), 3),
                               current.type, numberMinText (current), numberMaxText (current), std::move (onClear)),
      state (current), onApply (std::move (apply))
{
}

// Passes the bounds on without a clamp, unlike the tracks popup; the input length of 3 keeps typed
// values at 999 or below.
TempoFilterState TempoFilterPopupContent::result() const
{
    const auto b = readBounds (false);
    return numberResult<TempoFilterState> (type, role(), b, (int) b.lower, (int) b.upper);
}

void TempoFilterPopupContent::apply()
{
    if (onApply)
        onApply (result());
}

TracksFilterPopupContent::TracksFilterPopupContent (const TracksFilterState& current, std::function<void (TracksFilterState)> apply,
                                                    std::function<void()> onClear)
    : RangeFilterPopupContent (numberSetup (NEEDS_TRANS ("Filter by Tracks"),
                                            { { "1", NumberFilterState::exactType, "1", "" },
                                              { "2-4", NumberFilterState::rangeType, "2", "4" },
                                              { "5-8", NumberFilterState::rangeType, "5", "8" },
                                              { "9+", NumberFilterState::aboveType, "9", "" } },
                                            quillo::text::toLowerCase (TRANS ("Tracks")), 4),
                               current.type, numberMinText (current), numberMaxText (current), std::move (onClear)),
      state (current), onApply (std::move (apply))
{
}

TracksFilterState TracksFilterPopupContent::result() const
{
    // Presence is judged on the typed values, the stored ones are clamped.
    const auto b = readBounds (false);
    // Four digits can be typed, but the stored number stops at 1000: Above with 5000 is stored as
    // 1000. The clamp comes before resolveRange, so 5000 to 2000 gives 1000 to 1000 and there is
    // nothing to swap.
    auto clamp = [] (double v) { return juce::jlimit (0, 1000, (int) v); };
    return numberResult<TracksFilterState> (type, role(), b, clamp (b.lower), clamp (b.upper));
}

void TracksFilterPopupContent::apply()
{
    if (onApply)
        onApply (result());
}

namespace
{
RangeFilterPopupContent::Setup barsSetup()
{
    using Role = RangeFilterPopupContent::Role;
    RangeFilterPopupContent::Setup s;
    s.title = NEEDS_TRANS ("Filter by Bars");
    // There is no exact type here, so Above is number 1 and Below number 2, in step with
    // DurationFilterState. The shared range code copes with this because it goes by role and not
    // by number.
    s.typeLabels = { TRANS ("Range"), TRANS ("Above"), TRANS ("Below") };
    s.roles = { Role::range, Role::above, Role::below };
    s.presets = { { TRANS ("Short <4"), DurationFilterState::belowType, "", "4" },
                  { TRANS ("4-16 bars"), DurationFilterState::rangeType, "4", "16" },
                  { TRANS ("Long >16"), DurationFilterState::aboveType, "16", "" } };
    s.unit = quillo::text::toLowerCase (TRANS ("Bars"));
    // Bars may be fractions, so the point is allowed; five characters leave room for "128.5".
    s.allowedCharacters = "0123456789.";
    s.maxLength = 5;
    s.inputWidth = 60;
    s.widthFloor = 180;
    return s;
}
} // namespace

DurationFilterPopupContent::DurationFilterPopupContent (const DurationFilterState& current, std::function<void (DurationFilterState)> apply,
                                                        std::function<void()> onClear)
    : RangeFilterPopupContent (barsSetup(), current.type,
                               current.type == DurationFilterState::rangeType || current.type == DurationFilterState::aboveType
                                   ? positiveBars (current.minBars)
                                   : juce::String(),
                               current.type == DurationFilterState::rangeType || current.type == DurationFilterState::belowType
                                   ? positiveBars (current.maxBars)
                                   : juce::String(),
                               std::move (onClear)),
      state (current), onApply (std::move (apply))
{
}

// Stores the bars as typed, without rounding or an upper cap: 2.25 stays 2.25, although the chip
// shows one decimal. The exact role is listed just to complete the switch, since barsSetup does
// not offer it.
DurationFilterState DurationFilterPopupContent::result() const
{
    const auto b = readBounds (true);
    DurationFilterState s;
    s.type = type;
    switch (role())
    {
        case Role::range:
            resolveRange (b, b.lower, b.upper, s.type, s.minBars, s.maxBars, DurationFilterState::aboveType, DurationFilterState::belowType);
            break;
        case Role::above: s.minBars = b.lower; break;
        case Role::below: s.maxBars = b.upper; break;
        case Role::exact:
        case Role::none: break;
    }
    return s;
}

void DurationFilterPopupContent::apply()
{
    if (onApply)
        onApply (result());
}

// ---------------------------------------------------------------- toggles

OptionFilterPopupContent::OptionFilterPopupContent (const juce::String& title, int columnCount, std::function<void()> onClear)
    : FilterPopupContent (title, std::move (onClear)), columns (columnCount)
{
}

// Call this from the body of the final popup's constructor, when its state and keys are ready:
// updateButtonStates asks the virtual isChosen about every button, and setSize then lays them out.
// The position of a label is the option number passed to toggle and isChosen.
void OptionFilterPopupContent::addOptions (const juce::StringArray& labels, int height)
{
    for (int i = 0; i < labels.size(); ++i)
        addButton (optionButtons, labels[i]).onClick = [this, i]
        {
            toggle ((size_t) i);
            updateButtonStates();
        };
    // The footer buttons exist before the options, so they are moved behind them in the child
    // order; false leaves the keyboard focus where it is.
    clearButton.toFront (false);
    applyButton.toFront (false);
    updateButtonStates();
    setSize (juce::jmax (columns * buttonWidth (labels), footerWidth()) + 24, height);
}

void OptionFilterPopupContent::updateButtonStates()
{
    for (size_t i = 0; i < optionButtons.size(); ++i)
        optionButtons[i]->setSelected (isChosen (i));
}

void OptionFilterPopupContent::resized()
{
    const int w = innerWidth();
    const int top = margin + titleStrip;
    // Rounds up, so a partly filled last row counts: 6 options in 2 columns give 3 rows, and 7
    // give 4.
    const int rows = ((int) optionButtons.size() + columns - 1) / columns;
    for (int row = 0; row < rows; ++row)
        layoutRow (optionButtons, row * columns, columns, top + row * rowHeight, w);
    layoutFooterAt (top + rows * rowHeight + 8);
}

// Turns the option number into its stored key. optionKeys must therefore be filled in label order
// before addOptions runs, which already asks about each option.
bool KeyedOptionFilterPopupContent::isChosen (size_t option) const
{
    return chosen().count (optionKeys[(int) option]) > 0;
}

void KeyedOptionFilterPopupContent::toggle (size_t option) { toggleIn (chosen(), optionKeys[(int) option]); }

RatingFilterPopupContent::RatingFilterPopupContent (const RatingFilterState& current, std::function<void (RatingFilterState)> apply,
                                                    std::function<void()> onClear)
    : OptionFilterPopupContent (NEEDS_TRANS ("Filter by Rating"), 2, std::move (onClear)), state (current), onApply (std::move (apply))
{
    // The position is the rating itself, with 0 for no rating, so the order must not change. The
    // height is 40 for margin and title, three rows of 30, a gap of 8, the footer of 34 and 12,
    // together 184.
    addOptions ({ TRANS ("No rating"), TRANS ("1 star"), TRANS ("2 stars"), TRANS ("3 stars"), TRANS ("4 stars"), TRANS ("5 stars") }, 184);
}

bool RatingFilterPopupContent::isChosen (size_t option) const { return state.ratings.count ((int) option) > 0; }
void RatingFilterPopupContent::toggle (size_t option) { toggleIn (state.ratings, (int) option); }

void RatingFilterPopupContent::apply()
{
    if (onApply)
        onApply (state);
}

TypeFilterPopupContent::TypeFilterPopupContent (const TypeFilterState& current, std::function<void (TypeFilterState)> apply,
                                                std::function<void()> onClear)
    : KeyedOptionFilterPopupContent (NEEDS_TRANS ("Filter by Type"), 4, std::move (onClear)), state (current), onApply (std::move (apply))
{
    juce::StringArray labels;
    // The label is translated but the key is the type's own name, so a stored filter does not
    // depend on the UI language.
    for (const auto& info : MidiClassification::getAllTypes())
    {
        labels.add (juce::translate (info.displayName));
        optionKeys.add (info.name);
    }
    labels.add ("-"); // files without a type
    optionKeys.add ({});
    // Adding 3 before dividing by the 4 columns rounds the rows up. The 94 is 40 above the rows
    // and 8 + 34 + 12 below them, so 10 labels take 3 rows and 90 + 94 = 184.
    addOptions (labels, (labels.size() + 3) / 4 * rowHeight + 94);
}


void TypeFilterPopupContent::apply()
{
    if (onApply)
        onApply (state);
}

namespace
{
// The same sum for three columns: 4 options take 2 rows and give 154. An empty list still counts
// as 26, which makes 120.
int listedHeight (int options) { return juce::jmax ((options + 2) / 3 * rowHeight, 26) + 94; }
} // namespace

GenreFilterPopupContent::GenreFilterPopupContent (const GenreFilterState& current, const std::set<juce::String>& availableGenres,
                                                  std::function<void (GenreFilterState)> apply, std::function<void()> onClear)
    : KeyedOptionFilterPopupContent (NEEDS_TRANS ("Filter by Genre"), 3, std::move (onClear)), state (current), onApply (std::move (apply))
{
    // The names are both key and label, in the sorted order of the set. A chosen genre that is
    // missing from the list gets no button but stays in the copied state, so Apply hands it back.
    for (const auto& name : availableGenres)
        optionKeys.add (name);
    addOptions (optionKeys, listedHeight (optionKeys.size()));
}


void GenreFilterPopupContent::apply()
{
    if (onApply)
        onApply (state);
}

TimeSignatureFilterPopupContent::TimeSignatureFilterPopupContent (const TimeSignatureFilterState& current,
                                                                  const std::vector<juce::String>& availableSignatures,
                                                                  std::function<void (TimeSignatureFilterState)> apply,
                                                                  std::function<void()> onClear)
    : KeyedOptionFilterPopupContent (NEEDS_TRANS ("Filter by Time Signature"), 3, std::move (onClear)), state (current), onApply (std::move (apply))
{
    // Keeps the caller's order. If a signature came twice, its two buttons would share one key and
    // be selected together.
    for (const auto& signature : availableSignatures)
        optionKeys.add (signature);
    addOptions (optionKeys, listedHeight (optionKeys.size()));
}


void TimeSignatureFilterPopupContent::apply()
{
    if (onApply)
        onApply (state);
}
} // namespace quillo::ui
