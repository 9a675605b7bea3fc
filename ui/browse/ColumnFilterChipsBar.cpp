/*
 * Turns the column filter state into short texts and shows one removable chip for each filter kind
 * whose text is not empty. updateFromState rebuilds the chips and measures their widths;
 * visibleChipCount and chipLeft derive the layout from those widths. Both resized and paint go
 * through these two, so the remove buttons and the drawn chips stay aligned. The buttons are
 * transparent children that take the clicks, while paint draws their badges. Clicks leave through
 * onRemoveFilter and onClearAll, and the bar changes only when the owner hands a state back.
 */
#include "ui/browse/ColumnFilterChipsBar.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/MidiClassification.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
juce::Font chipFont() { return uiFont (11.0f); }

// Whole values print without a decimal and the others with one: 4.0 gives "4", 2.5 gives "2.5".
juce::String barsNumber (double value)
{
    if (value == std::floor (value))
        return juce::String ((juce::int64) value);
    return juce::String (value, 1);
}

// The number filters share one wording: "90-120 BPM", "3 tracks", ">= 2 tracks".
juce::String numberChip (const NumberFilterState& f, const juce::String& unit)
{
    // An empty result means no chip, so each type first checks that its own bound is positive. A
    // tempo of type above with min 120 gives ">= 120 BPM"; with min 0 it gives nothing.
    switch (f.type)
    {
        case NumberFilterState::rangeType:
            return f.min > 0 || f.max > 0 ? juce::String (f.min) + "-" + juce::String (f.max) + " " + unit : juce::String();
        case NumberFilterState::exactType: return f.exact > 0 ? juce::String (f.exact) + " " + unit : juce::String();
        case NumberFilterState::aboveType: return f.min > 0 ? ">= " + juce::String (f.min) + " " + unit : juce::String();
        case NumberFilterState::belowType: return f.max > 0 ? "<= " + juce::String (f.max) + " " + unit : juce::String();
        default: return {};
    }
}

juce::String barsChip (const DurationFilterState& f)
{
    const auto unit = quillo::text::toLowerCase (TRANS ("Bars"));
    switch (f.type)
    {
        case DurationFilterState::rangeType:
            return f.minBars > 0.0 || f.maxBars > 0.0 ? barsNumber (f.minBars) + "-" + barsNumber (f.maxBars) + " " + unit : juce::String();
        case DurationFilterState::aboveType: return f.minBars > 0.0 ? ">= " + barsNumber (f.minBars) + " " + unit : juce::String();
        case DurationFilterState::belowType: return f.maxBars > 0.0 ? "<= " + barsNumber (f.maxBars) + " " + unit : juce::String();
        default: return {};
    }
}

// Roots are semitone numbers from C, so 0 and 7 with mode 1 give "C, G (maj)". Numbers outside 0
// to 11 would index past the names and are skipped. With no root left there is no chip, whatever
// the mode.
juce::String keyChip (const KeyFilterState& f)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray roots;
    for (const int r : f.roots)
        if (r >= 0 && r < 12)
            roots.add (names[r]);
    if (roots.isEmpty())
        return {};
    // The keys go in after translation, so a translated text may place {keys} where its grammar
    // wants it. A mode other than 1 or 2 reads as both.
    return TRANS (f.mode == 1 ? "{keys} (maj)" : f.mode == 2 ? "{keys} (min)" : "{keys} (maj+min)").replace ("{keys}", roots.joinIntoString (", "));
}

juce::String typeChip (const TypeFilterState& f)
{
    juce::StringArray names;
    for (const auto& id : f.types)
    {
        juce::String name;
        // The stored id is matched without regard to case, and the display name is translated at
        // each call. An id that matches no known type falls through to its own text with a capital
        // first letter.
        for (const auto& info : MidiClassification::getAllTypes())
            if (quillo::text::equalsIgnoringCase (info.name, id))
                name = juce::translate (info.displayName);
        if (name.isEmpty())
            name = id.substring (0, 1).toUpperCase() + id.substring (1);
        names.add (name);
    }
    return names.joinIntoString (", ");
}

// Joins the values in the container's own order; an empty container gives an empty text and so no
// chip.
template <typename Set>
juce::String joined (const Set& values)
{
    juce::StringArray texts;
    for (const auto& v : values)
        texts.add (v);
    return texts.joinIntoString (", ");
}
} // namespace

ColumnFilterChipsBar::ColumnFilterChipsBar()
{
    label.setText (TRANS ("Active filters:"), juce::dontSendNotification);
    label.setFont (chipFont());
    label.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    addAndMakeVisible (label);

    clearButton.setButtonText (TRANS ("Clear all"));
    clearButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    clearButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    clearButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff8a8a8a));
    clearButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    // The "on" text colour applies to the toggled state, which this button does not use, so the
    // hover and press colour is set by hand on each state change.
    clearButton.onStateChange = [this]
    {
        const bool lit = clearButton.isOver() || clearButton.isDown();
        clearButton.setColour (juce::TextButton::textColourOffId, lit ? juce::Colours::white : juce::Colour (0xff8a8a8a));
    };
    // The callback is copied before the call, so replacing onClearAll during the call does not
    // destroy the function that is running.
    clearButton.onClick = [this]
    {
        // The owner rebuilds this bar from inside the call: nothing runs after it.
        if (auto callback = onClearAll)
            callback();
    };
    addAndMakeVisible (clearButton);
}

ColumnFilterChipsBar::~ColumnFilterChipsBar() = default;

// The rating is the index into the names, with 0 for unrated: ratings 0 and 3 give "Unrated, 3
// stars". The static array holds untranslated texts and translate runs at each call, so a changed
// language shows at the next rebuild.
juce::String ColumnFilterChipsBar::formatRatingChip (const RatingFilterState& rating)
{
    static const char* const names[] = { NEEDS_TRANS ("Unrated"), NEEDS_TRANS ("1 star"), NEEDS_TRANS ("2 stars"),
                                         NEEDS_TRANS ("3 stars"), NEEDS_TRANS ("4 stars"), NEEDS_TRANS ("5 stars") };
    juce::StringArray labels;
    for (const int r : rating.ratings)
        if (r >= 0 && r <= 5)
            labels.add (juce::translate (names[r]));
    return labels.joinIntoString (", ");
}

juce::String ColumnFilterChipsBar::chipText (int kind, const ColumnFilterState& s)
{
    switch (kind)
    {
        case keyKind: return keyChip (s.key);
        case tempoKind: return numberChip (s.tempo, TRANS ("BPM"));
        case barsKind: return barsChip (s.duration);
        case genreKind: return joined (s.genre.genres);
        case typeKind: return typeChip (s.type);
        case ratingKind: return formatRatingChip (s.rating);
        case timeSignatureKind: return joined (s.timeSignature.signatures);
        case tracksKind: return numberChip (s.tracks, quillo::text::toLowerCase (TRANS ("Tracks")));
        default: return {};
    }
}

void ColumnFilterChipsBar::updateFromState (const ColumnFilterState& state)
{
    // Each button leaves the bar before clear() deletes it along with its chip.
    for (auto& chip : chips)
        removeChildComponent (chip.removeButton.get());
    chips.clear();

    const auto font = chipFont();
    // The loop relies on the Kind values being contiguous from keyKind to tracksKind. A kind
    // placed after tracksKind would get no chip.
    for (int kind = keyKind; kind <= tracksKind; ++kind)
    {
        auto text = chipText (kind, state);
        if (text.isEmpty())
            continue;
        ChipInfo chip;
        chip.kind = kind;
        chip.text = text;
        // The 24 extra pixels are 10 before the text and 14 after it, where the remove badge
        // overlaps the chip. A text 50.2 wide gives 51 + 24 = 75.
        chip.width = (int) std::ceil (font.getStringWidthFloat (text)) + 24;
        chip.removeButton = std::make_unique<juce::TextButton>();
        auto& b = *chip.removeButton;
        b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        b.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        // The bar paints the badge, so a hover change on the button has to repaint the bar.
        b.onStateChange = [this] { repaint(); };
        b.onClick = [this, kind]
        {
            // The owner's update destroys this very button: call it last, from copies.
            const int removedKind = kind;
            if (auto callback = onRemoveFilter)
                callback (removedKind);
        };
        addAndMakeVisible (b);
        chips.push_back (std::move (chip));
    }

    // The layout is run by hand because new chips do not change the bar's size, and JUCE calls
    // resized by itself only for a size change.
    setVisible (! chips.empty());
    resized();
    repaint();
}

// Chips may fill the space from 90, right of the label, to the left edge of the clear button. Each
// needs its width plus 8, the half of its remove button that sticks out, and the next one starts
// 16 after its end.
int ColumnFilterChipsBar::visibleChipCount() const
{
    const int limit = getWidth() - 88;
    int x = 90;
    size_t n = 0;
    for (const auto& chip : chips)
    {
        if (x + chip.width + 8 > limit)
            break;
        ++n;
        x += chip.width + 16;
    }
    // When chips are left over, the "+n" text needs 34 pixels, and chips are given up until it
    // fits or one remains. In a bar 380 wide the limit is 292: of three chips 75 wide two fit and
    // end at x = 272, but 272 + 34 = 306 is too far, so one stays and "+2" follows at 181.
    if (n < chips.size() && n >= 2)
        while (n > 1 && x + 34 > limit)
        {
            --n;
            x -= chips[n].width + 16;
        }
    // Keeps the first chip even where it does not fit, so an active filter remains in sight.
    if (n == 0 && ! chips.empty())
        n = 1;
    return (int) n;
}

// An index equal to the number of chips is valid and gives the place after the last one.
int ColumnFilterChipsBar::chipLeft (size_t index) const
{
    int x = 90;
    for (size_t i = 0; i < index && i < chips.size(); ++i)
        x += chips[i].width + 16;
    return x;
}

void ColumnFilterChipsBar::resized()
{
    const int h = getHeight();
    label.setBounds (4, 0, 85, h);
    const auto visible = (size_t) visibleChipCount();
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const int left = chipLeft (i);
        // Centres the 16 pixel button on the chip's right edge, where paint draws the badge.
        // Buttons of chips that do not fit are hidden, or they would take clicks with no chip
        // drawn under them.
        chips[i].removeButton->setBounds (left + chips[i].width - 8, (h - 16) / 2, 16, 16);
        chips[i].removeButton->setVisible (i < visible);
    }
    // The 88 here is also the right limit in visibleChipCount; change both together.
    clearButton.setBounds (getWidth() - 88, 0, 84, h);
}

void ColumnFilterChipsBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff1a1a1a));
    g.setColour (juce::Colour (0xff444444));
    g.drawLine (0.0f, 0.0f, (float) w, 0.0f, 1.0f);
    g.setFont (chipFont());

    const auto visible = (size_t) visibleChipCount();
    const int y = (h - 22) / 2;
    for (size_t i = 0; i < visible && i < chips.size(); ++i)
    {
        const auto& chip = chips[i];
        const int x = chipLeft (i);
        const auto box = juce::Rectangle<int> (x, y, chip.width, 22).toFloat();
        g.setColour (juce::Colour (0xff3d3d3d));
        g.fillRoundedRectangle (box, 11.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (box, 11.0f, 1.0f);
        g.setColour (juce::Colour (0xffe8e8e8));
        // The text box is as wide as the text measured in updateFromState with the same font, so
        // the chip's full text fits.
        g.drawText (chip.text, juce::Rectangle<int> (x + 10, y, chip.width - 24, 22), juce::Justification::centredLeft, true);

        const bool lit = chip.removeButton->isOver() || chip.removeButton->isDown();
        const auto orange = juce::Colour (0xffff8c00), dark = juce::Colour (0xff1a1a1a);
        const float cx = (float) (x + chip.width), cy = (float) h / 2.0f;
        const auto badge = juce::Rectangle<float> (cx - 7.5f, cy - 7.5f, 15.0f, 15.0f);
        g.setColour (lit ? orange : dark);
        g.fillEllipse (badge);
        g.setColour (orange);
        g.drawEllipse (badge, 1.0f);
        g.setColour (lit ? dark : orange);
        g.drawLine (cx - 3.0f, cy - 3.0f, cx + 3.0f, cy + 3.0f, 1.2f);
        g.drawLine (cx - 3.0f, cy + 3.0f, cx + 3.0f, cy - 3.0f, 1.2f);
    }

    // Drawn at the spot that visibleChipCount kept free, right after the last visible chip.
    if (visible < chips.size())
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText ("+" + juce::String ((int) (chips.size() - visible)), juce::Rectangle<int> (chipLeft (visible), 0, 34, h),
                    juce::Justification::centredLeft, false);
    }
}
} // namespace quillo::ui
