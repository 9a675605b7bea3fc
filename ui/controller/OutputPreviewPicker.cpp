/*
 * Paints a pill that names the current preview output and turns a click into an asynchronous menu
 * whose result reaches the owner through callbacks. The menu builders and handleMenuResult share
 * one set of item ids, so both sides have to change together. Nothing here alters the selection:
 * handleMenuResult reports the choice, and the pill shows it once the owner has updated the public
 * members and repainted. The timer advances the pulse phase that paint reads.
 */
#include "ui/controller/OutputPreviewPicker.h"

#include "core/analysis/MidiClassification.h"
#include "core/midi/GmNames.h"
#include "ui/controller/ColourSteps.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
using Kind = OutputPreviewPicker::Target::Kind;

// A function and not a constant, so the translation is looked up on each call.
juce::String synthName() { return juce::translate ("Internal Synth (GM)"); }


juce::Colour drumsColour()
{
    // The first type named drums, in any letter case, supplies the colour; without one the pill
    // keeps the green it has for other instruments.
    for (const auto& type : MidiClassification::getAllTypes())
        if (type.name.equalsIgnoreCase ("drums"))
            return juce::Colour (type.backgroundColour);
    return juce::Colour (0xff4caf50);
}
} // namespace

OutputPreviewPicker::OutputPreviewPicker()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

OutputPreviewPicker::~OutputPreviewPicker() = default;

juce::String OutputPreviewPicker::targetLabel (const Target& t)
{
    switch (t.kind)
    {
        case Kind::internalSynth: return t.customLabel && t.label.isNotEmpty() ? t.label : synthName();
        case Kind::thisTrack: return juce::translate ("This track (Quillo Doruvu)");
        case Kind::receiver:
        default:
        {
            const auto name = t.label.isNotEmpty() ? t.label : juce::translate ("Receiver");
            // The placeholder is filled after translation, so a translated text has to keep {name}
            // as it is. A Receiver that is gone shows its bare name.
            return t.live ? juce::translate ("Receiver: {name}").replace ("{name}", name) : name;
        }
    }
}

const OutputPreviewPicker::Target* OutputPreviewPicker::selectedTarget() const
{
    // Null when the index lies outside the list. The pointer leads into targets, so it must not be
    // kept across a change to that vector.
    return selectedIndex >= 0 && selectedIndex < (int) targets.size() ? &targets[(size_t) selectedIndex] : nullptr;
}

juce::String OutputPreviewPicker::selectedLabel() const
{
    const auto* t = selectedTarget();
    if (t == nullptr)
        return synthName();
    if (t->kind == Kind::internalSynth && ! t->customLabel)
        return synthName() + " - " + instrumentLabel;
    return targetLabel (*t);
}

juce::String OutputPreviewPicker::getTooltip()
{
    return juce::translate ("Choose what you hear when you click a file - this does not route the MidiStack rows");
}

void OutputPreviewPicker::timerCallback()
{
    // With the timer at 33 ms, steps of 0.02 make one cycle in 50 ticks, about 1.65 s.
    pulsePhase += 0.02f;
    repaint();
}

void OutputPreviewPicker::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (w < 1.0f || h < 1.0f)
        return;
    const auto* t = selectedTarget();
    // No valid selection counts as live, in line with selectedLabel, which then names the
    // synthesiser.
    const bool live = t == nullptr || t->live;
    const float a = live ? 1.0f : 0.5f;
    const auto c = drums ? drumsColour() : juce::Colour (0xff4caf50);
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (c.withMultipliedAlpha (a));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (brightenedBy (c, 0.15f).withMultipliedAlpha (a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
    const juce::Rectangle<float> bar (3.0f, 4.0f, 3.0f, h - 8.0f);
    g.setColour ((drums ? darkenedBy (c, 0.35f) : juce::Colour (0xff225c25)).withMultipliedAlpha (a));
    g.fillRoundedRectangle (bar, 1.5f);
    if (live && pulse)
    {
        const auto frac = pulsePhase - std::floor (pulsePhase);
        // A raised cosine: 0 at frac 0, full at 0.5 and back to 0 at 1, so the glow does not jump
        // when the phase wraps.
        const auto o = (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * frac)) * a;
        g.setColour ((drums ? brightenedBy (c, 0.55f) : juce::Colour (0xffb9f6ca)).withMultipliedAlpha (o));
        g.fillRoundedRectangle (bar, 1.5f);
    }

    // The margins shrink with the pill so that no width goes negative. At w = 100, inner is 80,
    // left 12 and right 18: the text spans x 22 to 72 and the chevron centres on 81. At 20 or less
    // the text gets no width.
    const auto ww = std::max (w, 20.0f);
    auto inner = ww - 20.0f;
    const auto left = std::min (inner, 12.0f);
    inner -= left;
    const auto right = std::min (inner, 18.0f);
    g.setColour (juce::Colour (0xff1a1a1a).withMultipliedAlpha (a));
    g.setFont (uiFont (11.0f));
    g.drawText (selectedLabel(), juce::Rectangle<float> (left + 10.0f, 0.0f, inner - right, h), juce::Justification::centredLeft, true);

    const auto cx = ww - right - 10.0f + right / 2.0f;
    const auto cy = h / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 2.5f);
    chevron.lineTo (cx, cy + 2.5f);
    chevron.lineTo (cx + 3.5f, cy - 2.5f);
    g.setColour (juce::Colour (0xff1a1a1a).withMultipliedAlpha (0.65f * a));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::PopupMenu OutputPreviewPicker::buildInstrumentMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (10, juce::translate ("Auto (File)"), true, ! drums && program < 0);
    menu.addItem (11, juce::translate ("Drums"), true, drums);
    for (int group = 0; group < 16; ++group)
    {
        juce::PopupMenu sub;
        // Group 2 holds programs 16 to 23 under ids 116 to 123.
        for (int p = group * 8; p < group * 8 + 8; ++p)
            sub.addItem (100 + p, QuilloGM::gmInstrumentName (p), true,
                         ! drums && p == program);
        // The sign test matters: -1 / 8 is 0 in C++, so Auto would otherwise tick the first group.
        const bool ticked = program >= 0 && program / 8 == group && ! drums;
        menu.addSubMenu (kGmCategories[(size_t) group], sub, true, nullptr, ticked);
    }
    return menu;
}

juce::PopupMenu OutputPreviewPicker::buildTargetMenu() const
{
    juce::PopupMenu top;
    int firstThisTrack = -1;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].kind == Kind::thisTrack && firstThisTrack < 0)
            firstThisTrack = (int) i;
    if (firstThisTrack >= 0)
        top.addItem (2, juce::translate ("This track (Quillo Doruvu)"), true, selectedIndex == firstThisTrack);
    // The id carries the index into targets, so a live Receiver at index 2 gets 1002.
    for (size_t j = 0; j < targets.size(); ++j)
        if (targets[j].kind == Kind::receiver && targets[j].live)
            top.addItem (1000 + (int) j, targetLabel (targets[j]), true, selectedIndex == (int) j);
    const auto* selected = selectedTarget();
    if (selected != nullptr && selected->kind == Kind::receiver && ! selected->live)
    {
        // A chosen Receiver that is gone stays as a ticked but disabled row, with an entry to
        // remove it.
        top.addItem (1000 + selectedIndex, targetLabel (*selected), false, true);
        top.addItem (2000, juce::translate ("Remove"));
    }
    const bool synthSelected = selected != nullptr && selected->kind == Kind::internalSynth;
    // When the synthesiser is selected and there is no other entry, its instrument list becomes
    // the whole menu.
    if (top.getNumItems() == 0 && synthSelected)
        return buildInstrumentMenu();
    // The last argument gives the submenu's own row the id 1, so a click on it picks the
    // synthesiser without choosing an instrument.
    top.addSubMenu (synthName(), buildInstrumentMenu(), true, nullptr, synthSelected, 1);
    return top;
}

void OutputPreviewPicker::showTargetMenu()
{
    // The menu may be answered after this component is gone, hence the SafePointer. The copy keeps
    // the index-based ids matched to the entries the user saw, even if the owner refills targets
    // meanwhile.
    juce::Component::SafePointer<OutputPreviewPicker> safe (this);
    auto copied = targets;
    buildTargetMenu().showMenuAsync (juce::PopupMenu::Options()
                                         .withTargetComponent (this)
                                         .withTargetScreenArea (getScreenBounds())
                                         .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards),
                                     [safe, copied] (int result) {
                                         if (auto* self = safe.getComponent())
                                             self->handleMenuResult (result, copied);
                                     });
}

void OutputPreviewPicker::handleMenuResult (int result, const std::vector<Target>& copied)
{
    // Zero means the menu was dismissed.
    if (result <= 0)
        return;
    const auto choose = [this] (const Target& t) {
        if (onTargetChosen)
            onTargetChosen (t);
    };
    const auto firstOf = [&copied] (Kind kind) -> const Target* {
        for (const auto& t : copied)
            if (t.kind == kind)
                return &t;
        return nullptr;
    };
    if (result == 10 || result == 11 || (result >= 100 && result <= 227))
    {
        // Ids 100 to 227 are programs 0 to 127, so 116 reports (16, false). Auto reports (-1,
        // false) and Drums (-1, true).
        if (onInstrumentChosen)
            onInstrumentChosen (result >= 100 ? result - 100 : -1, result == 11);
    }
    else if (result == 2 || result == 1)
    {
        // Resolved by kind in the copied list; without such an entry nothing is reported.
        if (const auto* t = firstOf (result == 2 ? Kind::thisTrack : Kind::internalSynth))
            choose (*t);
    }
    else if (result == 2000)
    {
        if (onRemove)
            onRemove();
    }
    else if (result >= 1000 && result - 1000 < (int) copied.size())
    {
        choose (copied[(size_t) (result - 1000)]);
    }
}

void OutputPreviewPicker::mouseUp (const juce::MouseEvent&)
{
    showTargetMenu();
}
} // namespace quillo::ui
