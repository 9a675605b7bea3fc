/*
 * Lets the user edit a working copy of the key-shift settings. A gesture on a strip, a policy
 * segment, the scale list or the transpose switch runs enableFromInteraction(), changes the model
 * and then calls commit(), which sends the whole config and brings the switches and layout back in
 * line. Changes from elsewhere enter through pullFromProcessor(). resized() computes the layout
 * rectangles that painting, hit testing and tooltips read, so a page or scroll change must call
 * resized() before it repaints.
 */
#include "ui/keyshift/KeyShiftPanel.h"

#include "app/text/CaseMapping.h"

#include "app/activity/QuilloActivity.h"
#include "ui/keyshift/KeyShiftTables.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"

namespace
{
using quillo::ui::uiFont;

const juce::Colour accent (0xffff8c00);
} // namespace

KeyShiftPanel::KeyShiftPanel (quillo::ui::ToolSettingsPort& p)
    : toolSettings (p),
      enableToggle (TRANS ("Enable KeyShift"), quillo::ui::PillToggle::LabelledSwitch),
      transposeToggle (TRANS ("Transpose"), quillo::ui::PillToggle::LabelledSwitch)
{
    helpButton.setTooltip (TRANS ("Help"));
    helpButton.setTitle (quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::KeyShift).title);
    helpButton.onClick = [this]
    {
        const auto help = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::KeyShift);
        helpOverlay.setContent (help.title, help.intro, help.items);
        helpOverlay.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpOverlay);

    enableToggle.setTooltip (TRANS ("Turn key shifting on or off"));
    // The switch does not touch the model or the settings here. It tells the owner, and
    // setEnabledFromEditor() is the entry that brings the model into line.
    enableToggle.onChange = [this] (bool on)
    {
        if (onEnabledChanged)
            onEnabledChanged (on);
    };
    addAndMakeVisible (enableToggle);

    transposeToggle.setTooltip (TRANS ("Move the clip from its source key to the target key"));
    transposeToggle.onChange = [this] (bool on)
    {
        // Runs before the edit so that the commit below carries both the enabled state and the
        // change.
        enableFromInteraction();
        model.setTransposing (on);
        commit();
    };
    addAndMakeVisible (transposeToggle);

    // The list asks the model for its selection and dimming through these callbacks, so it needs
    // no copy to keep in step.
    scaleList.getSelectedScale = [this] { return model.getScaleType(); };
    scaleList.isDimmed = [this] { return ! model.isEnabled(); };
    scaleList.onScaleChosen = [this] (const juce::String& id)
    {
        enableFromInteraction();
        model.chooseScale (id);
        commit();
    };
    // false leaves ownership with the panel: the list is a member and must not be deleted by the
    // viewport.
    viewport.setViewedComponent (&scaleList, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    // Added hidden; layoutScalePage() shows it and layoutKeysPage() hides it.
    addChildComponent (viewport);

    // The counter is read before the settings. A change that lands between the two reads then
    // still differs from the remembered count and is pulled again at the next setFile().
    seenChangeCounter = toolSettings.getKeyShiftChangeCount();
    pullFromProcessor();
}

KeyShiftPanel::~KeyShiftPanel()
{
    // The viewport only borrows the list, so it lets go while both still exist.
    viewport.setViewedComponent (nullptr, false);
}

void KeyShiftPanel::setFile (const LibraryBrowse::FileRecord& record)
{
    // A remote change since the last look would otherwise be overwritten by this stale copy.
    if (const auto counter = toolSettings.getKeyShiftChangeCount(); counter != seenChangeCounter)
    {
        seenChangeCounter = counter;
        pullFromProcessor();
    }

    // When the model declines the record, nothing is written to the settings.
    if (! model.takeFile (record))
        return;
    toolSettings.setKeyShiftConfig (buildConfig());

    // Comes after the whole-config write: a root taken over from the file's key goes out alone,
    // without sending the other settings a second time.
    if (model.followFileKey())
        toolSettings.setKeyShiftTargetRootInPlace (model.getTargetRoot());
    repaint();
}

// Replaces the working copy with the processor's settings, without calling commit() or onChanged.
// The width test skips the layout while the panel has no size, as during construction.
void KeyShiftPanel::pullFromProcessor()
{
    model.load (toolSettings.getKeyShiftConfig());
    enableToggle.setOn (model.isEnabled(), false);
    transposeToggle.setOn (transposing(), false);
    if (getWidth() > 0)
        resized();
}

quillo::ui::ToolSettingsPort::KeyShiftConfig KeyShiftPanel::buildConfig() const
{
    return model.getConfig();
}

// The settings are written before onChanged runs, so a listener that reads them back finds the new
// config. Layout is redone before the repaint because painting uses its rectangles.
void KeyShiftPanel::commit()
{
    toolSettings.setKeyShiftConfig (buildConfig());
    enableToggle.setOn (model.isEnabled(), false);
    transposeToggle.setOn (transposing(), false);
    if (getWidth() > 0)
        resized();
    repaint();
    if (onChanged)
        onChanged();
}

// Turns the tool on when an edit is made while it is off. It changes the model and the switch and
// logs an activity, but writes no settings: the caller must follow with commit(). If
// turnOnForEdit() returns false there is no event.
void KeyShiftPanel::enableFromInteraction()
{
    if (! model.turnOnForEdit())
        return;
    enableToggle.setOn (true, false);
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.keyshift.enable";
    event.message = "Enabled key shift";
    event.details.set ("enabled", "1");
    QuilloActivity::dispatch (event);
}

void KeyShiftPanel::clearForEmptySelection()
{
    model.clearForEmptySelection();
    repaint();
}

// Updates the panel alone: no settings are written and neither callback runs, so the editor can
// call it in answer to onEnabledChanged without starting a loop.
void KeyShiftPanel::setEnabledFromEditor (bool on)
{
    model.setEnabled (on);
    enableToggle.setOn (on, false);
    transposeToggle.setOn (transposing(), false);
    resized();
    repaint();
}

// Does not repaint; a caller that stays visible has to do so.
void KeyShiftPanel::resetHover()
{
    hoverKind = 0;
    hoverIndex = hoverSourceKey = hoverTargetKey = -1;
    scaleList.clearHover();
}

// Asks the desktop for the pointer instead of taking an event, so it also works after a scroll,
// when the parts move under a still mouse. hoverKind is 0 for none, 1 for a policy segment and 2
// for a tab; the strips keep their own key indices, with -1 for none.
void KeyShiftPanel::refreshHover()
{
    const auto pos = getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    int kind = 0, index = -1, source = -1, target = -1;
    // Keys light up only while the tool is on, and source keys only while transposing as well.
    // Tabs below have no such condition, since pages can be switched with the tool off.
    if (layout.content.contains (pos) && model.isEnabled())
    {
        target = RootKeyStrip::hitTest (layout.targetStrip, pos);
        source = transposing() ? RootKeyStrip::hitTest (layout.sourceStrip, pos) : -1;
    }
    if (layout.tabs[0].contains (pos) || layout.tabs[1].contains (pos))
    {
        kind = 2;
        index = layout.tabs[0].contains (pos) ? 0 : 1;
    }
    else if (model.getPage() == 1 && layout.content.contains (pos))
    {
        for (int i = 0; i < 3; ++i)
            if (layout.segments[(size_t) i].contains (pos))
            {
                kind = 1;
                index = i;
                break;
            }
    }
    // Mouse moves arrive in quick succession, so only a real change of target costs a repaint.
    if (kind != hoverKind || index != hoverIndex || source != hoverSourceKey || target != hoverTargetKey)
    {
        hoverKind = kind;
        hoverIndex = index;
        hoverSourceKey = source;
        hoverTargetKey = target;
        repaint();
    }
}

void KeyShiftPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverKind != 0 || hoverIndex != -1 || hoverSourceKey != -1 || hoverTargetKey != -1)
    {
        hoverKind = 0;
        hoverIndex = hoverSourceKey = hoverTargetKey = -1;
        repaint();
    }
}

// Tests the tabs, then the target strip, the source strip and the segments; the first hit ends the
// search. Clicks count with the tool off too, because each edit turns it on first.
void KeyShiftPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    for (int i = 0; i < 2; ++i)
        if (layout.tabs[(size_t) i].contains (pos))
        {
            if (model.showPage (i))
            {
                // The hover indices belong to the page being left.
                resetHover();
                resized();
                repaint();
            }
            return;
        }
    // Strips scrolled partly out of the content area keep their full rectangles, so without this
    // test their hidden parts could still take clicks.
    if (! layout.content.contains (pos))
        return;
    if (const int key = RootKeyStrip::hitTest (layout.targetStrip, pos); key >= 0)
    {
        enableFromInteraction();
        model.pickTarget (key);
        commit();
        return;
    }
    // The source key can be picked only while transposing, which matches its dimmed look
    // otherwise.
    if (transposing())
        if (const int key = RootKeyStrip::hitTest (layout.sourceStrip, pos); key >= 0)
        {
            enableFromInteraction();
            model.pickSource (key);
            commit();
            return;
        }
    if (model.getPage() == 1)
        for (size_t i = 0; i < layout.segments.size(); ++i)
            if (layout.segments[i].contains (pos))
            {
                enableFromInteraction();
                model.choosePolicy ((int) i);
                commit();
                return;
            }
}

// The distance the keys page can scroll: a needed height of 98 in a content height of 90 gives 8.
// The scale page gives 0 because its list scrolls inside the viewport.
int KeyShiftPanel::scrollRange() const
{
    return model.getPage() == 0 ? juce::jmax (0, neededHeight - layout.content.getHeight()) : 0;
}

void KeyShiftPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int range = scrollRange();
    // A positive deltaY moves back towards the top: 0.25 takes 15 px off the offset.
    const int offset = juce::jlimit (0, range, scrollOffset - juce::roundToInt (wheel.deltaY * 60.0f));
    if (range != 0 && offset != scrollOffset)
    {
        scrollOffset = offset;
        // The strips are laid out with the scroll offset included, so they must move before the
        // hover is tested against them.
        resized();
        refreshHover();
        repaint();
        return;
    }
    // With nothing to scroll, or already at the end, the wheel event goes to the default handling,
    // which passes it to the parent.
    juce::Component::mouseWheelMove (e, wheel);
}

// Closes the help card when the panel is hidden, so it is not still open when the panel comes
// back.
void KeyShiftPanel::visibilityChanged()
{
    if (isShowing())
        return;
    helpOverlay.close();
    resetHover();
}

// The segments are empty rectangles on the keys page and contain no point, so tips appear only on
// the scale page.
juce::String KeyShiftPanel::getTooltip()
{
    const auto pos = getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    if (layout.content.contains (pos))
        for (size_t i = 0; i < layout.segments.size(); ++i)
            if (layout.segments[i].contains (pos))
                return TRANS (KeyShiftTables::kKsTransposeScaleTips[i]);
    return {};
}

// Hands out the height from the top, each part taking at most what is left, so a small panel
// shrinks parts to zero instead of making them negative. At H = 300, 280 px are available: header
// 32, tabs 26, gap 12 and content 210, starting at y = 80 and ending 10 px above the bottom.
void KeyShiftPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int inner = juce::jmax (0, W - 20);
    const int available = juce::jmax (0, H - 20);
    helpOverlay.setBounds (getLocalBounds());
    enableToggle.setBounds (10, 8, quillo::ui::ToolEnableToggle::widthIn (*this), 28);
    helpButton.setBounds (juce::jmax (W, 28) - 28, 6, 22, 22);

    const int header = juce::jmin (available, 32);
    int rest = available - header;
    const int tabHeight = juce::jmin (rest, 26);
    rest -= tabHeight;
    const int row = juce::jmin (inner, 320);
    layout.tabs[0] = { 10, header + 10, row / 2, tabHeight };
    // The second tab takes the odd pixel: a row of 301 splits into 150 and 151.
    layout.tabs[1] = { 10 + row / 2, header + 10, row - row / 2, tabHeight };
    const int gap = juce::jmin (rest, 12);
    layout.content = { 10, header + 10 + tabHeight + gap, inner, rest - gap };

    // Both pages' parts are cleared first, so the page not shown leaves no rectangles behind to be
    // hit or painted.
    layout.sourceCaption = layout.targetCaption = layout.summaryLine = layout.foreignCaption = layout.scaleCaption = {};
    layout.segments = {};
    layout.sourceStrip = layout.targetStrip = {};
    if (model.getPage() == 0)
        layoutKeysPage();
    else
        layoutScalePage();
}

// Fits two captions and strips, and from R = 117 up a summary line. At R = 210 the gap is 12 and
// the fixed parts 55, leaving t = 143; the strips are capped at 66 and 199 px are needed. At R =
// 90 the gap is 2, the summary is dropped and the strips stay at their 30 px minimum, so 98 px are
// needed and the page scrolls by 8.
void KeyShiftPanel::layoutKeysPage()
{
    const int R = layout.content.getHeight();
    const int g = juce::jmax (2, juce::jmin (R, 127) - 115);
    const bool summary = R >= g + 115;
    const int fixed = summary ? 55 : 36;
    const int t = R - g - fixed;
    const int stripHeight = t > 59 ? juce::jmin (t / 2, 66) : 30;
    neededHeight = g + 2 * stripHeight + fixed;
    // Clamped again on every layout, since a taller panel can shorten the range below the current
    // offset.
    scrollOffset = juce::jlimit (0, juce::jmax (0, neededHeight - R), scrollOffset);

    // Stops 6 px short of the content's right edge, which leaves room for the 4 px scroll thumb
    // drawn there.
    const int captionWidth = juce::jmin (juce::jmax (0, getWidth() - 26), 320);
    // Rounds down to a multiple of seven: 320 becomes 315.
    const int stripWidth = captionWidth / 7 * 7;
    int y = layout.content.getY() - scrollOffset;
    layout.sourceCaption = { 10, y, captionWidth, 16 };
    y += 18;
    layout.sourceStrip = RootKeyStrip::makeLayout (10, y, stripWidth, stripHeight);
    y += stripHeight + g;
    layout.targetCaption = { 10, y, captionWidth, 16 };
    y += 18;
    layout.targetStrip = RootKeyStrip::makeLayout (10, y, stripWidth, stripHeight);
    y += stripHeight;
    if (summary)
        layout.summaryLine = { 10, y + 4, captionWidth, 15 };

    const int toggleWidth = 32 + quillo::ui::textWidth (uiFont (11.0f), TRANS ("Transpose"));
    const juce::Rectangle<int> toggle (layout.sourceCaption.getRight() - toggleWidth, layout.sourceCaption.getY(), toggleWidth, layout.sourceCaption.getHeight());
    transposeToggle.setBounds (toggle);
    // The switch is a child component, so the clip region set in paint() does not cut it. It is
    // hidden as soon as it is not wholly inside the content, or it would overlap the tabs when
    // scrolled.
    transposeToggle.setVisible (layout.content.contains (toggle));
    viewport.setVisible (false);
}

// left is the height still unassigned, and every part takes at most that much. With R = 210, the
// caption, spacer, segments and gap leave 152; the scale caption's band takes 18 and the list gets
// 134.
void KeyShiftPanel::layoutScalePage()
{
    const int R = layout.content.getHeight();
    const int T = juce::jmin (layout.content.getWidth(), 320);
    int y = layout.content.getY();
    int left = R;
    const int captionHeight = juce::jmin (left, 16);
    layout.foreignCaption = { 10, y, T, captionHeight };
    y += captionHeight;
    left -= captionHeight;
    const int spacer = juce::jmin (left, 2);
    y += spacer;
    left -= spacer;
    const int segmentHeight = juce::jmin (left, 28);
    // The last segment absorbs the rounding: a width of 301 gives 100, 100 and 101, with no gap at
    // the right.
    const int keep = T / 3, filter = (T - T / 3) / 2;
    layout.segments[0] = { 10, y, keep, segmentHeight };
    layout.segments[1] = { 10 + keep, y, filter, segmentHeight };
    layout.segments[2] = { 10 + keep + filter, y, T - keep - filter, segmentHeight };
    y += segmentHeight;
    left -= segmentHeight;
    const int after = juce::jmin (left, 12);
    y += after;
    left -= after;
    // The list has first claim on 40 px, and the caption band gets only what is beyond that, up to
    // 18: with 50 left the band is 10, with 40 or less it is 0.
    const int band = juce::jmin (juce::jmax (left, 40) - 40, 18);
    layout.scaleCaption = { 10, y, layout.content.getWidth(), juce::jmin (band, 16) };
    viewport.setBounds (10, y + band, layout.content.getWidth(), left - band);
    // The scroll bar's thickness is taken off so that the bar does not cover the rows.
    scaleList.layoutForWidth (juce::jmax (0, layout.content.getWidth() - viewport.getScrollBarThickness()));
    viewport.setVisible (true);
    transposeToggle.setVisible (false);
}

void KeyShiftPanel::paint (juce::Graphics& g)
{
    const bool enabled = model.isEnabled();
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
    const juce::String tabNames[] = { TRANS ("Keys"), TRANS ("Scale") };
    for (int i = 0; i < 2; ++i)
        quillo::ui::paintQuilloTab (g, layout.tabs[(size_t) i], tabNames[i], model.getPage() == i, hoverKind == 2 && hoverIndex == i && model.getPage() != i);

    {
    // The clip keeps scrolled strips from painting over the tabs; it is undone when this block
    // ends.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (layout.content);
    const auto caption = [&g] (const juce::String& text, juce::Rectangle<int> r)
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff888888));
        g.drawText (text, r, juce::Justification::centredLeft, true);
    };
    if (model.getPage() == 0)
    {
        caption (TRANS ("SOURCE KEY"), layout.sourceCaption);
        caption (TRANS ("TARGET KEY"), layout.targetCaption);
        const bool sourceLive = enabled && transposing();
        // The hover fields change with mouse events, not when the tool is switched off, so a
        // leftover key is masked with -1 here.
        RootKeyStrip::paint (g, layout.sourceStrip, model.getSourceRoot(), sourceLive ? hoverSourceKey : -1, accent, ! sourceLive, 12.0f, true);
        RootKeyStrip::paint (g, layout.targetStrip, model.getTargetRoot(), enabled ? hoverTargetKey : -1, accent, ! enabled, 12.0f, true);
        if (! layout.summaryLine.isEmpty())
        {
            g.setFont (uiFont (11.0f));
            g.setColour (juce::Colour (0xff888888));
            g.drawText (summaryText(), layout.summaryLine, juce::Justification::centredLeft, true);
        }
    }
    else
    {
        caption (quillo::text::toUpperCase (TRANS ("Foreign notes")), layout.foreignCaption);
        const int selected = model.selectedPolicy();
        for (int i = 0; i < 3; ++i)
        {
            const auto r = layout.segments[(size_t) i];
            const bool isSelected = i == selected;
            // refreshHover() records a segment even with the tool off, so the enabled test has to
            // be made here.
            const bool hovered = hoverKind == 1 && hoverIndex == i && enabled;
            auto top = juce::Colour (isSelected ? 0xffffa12e : (hovered ? 0xff333333 : 0xff2c2c2c));
            auto bottom = juce::Colour (isSelected ? 0xffff8c00 : (hovered ? 0xff2c2c2c : 0xff262626));
            if (! enabled)
            {
                top = top.withAlpha ((juce::uint8) 0x73);
                bottom = bottom.withAlpha ((juce::uint8) 0x73);
            }
            g.setGradientFill (juce::ColourGradient::vertical (top, (float) r.getY(), bottom, (float) r.getBottom()));
            g.fillRect (r);
            g.setFont (uiFont (11.0f, juce::Font::bold));
            // Dark text is used only on the bright selected fill; a selected segment keeps light
            // text when the tool is off, while the unselected ones turn grey.
            g.setColour (juce::Colour (isSelected && enabled ? 0xff241200 : (! isSelected && ! enabled ? 0xff666666 : 0xffcccccc)));
            g.drawText (TRANS (KeyShiftTables::kKsTransposeScaleNames[(size_t) i]), r, juce::Justification::centred, false);
        }
        g.setColour (juce::Colour (0xff3a3a3a));
        for (int i = 1; i < 3; ++i)
            g.fillRect (layout.segments[(size_t) i].getX(), layout.segments[(size_t) i].getY(), 1, layout.segments[(size_t) i].getHeight());
        // The three segments touch, so joining the first and last covers the middle one too.
        const auto rowBounds = layout.segments[0].getUnion (layout.segments[2]).toFloat();
        g.drawRoundedRectangle (rowBounds, 4.0f, 1.0f);
        caption (quillo::text::toUpperCase (TRANS ("Scale")), layout.scaleCaption);
    }
    }

    // Drawn only when the page overflows, which also keeps the divisor below above zero.
    if (model.getPage() == 0 && neededHeight > layout.content.getHeight() && ! layout.content.isEmpty())
    {
        const float ch = (float) layout.content.getHeight();
        // The thumb's share of the track equals the visible share of the page, but is at least 20
        // px. With 90 of 98 px visible it is about 82.7 px, and at the full offset of 8 it ends
        // exactly at the content's bottom.
        const float thumb = juce::jmax (20.0f, ch * ch / (float) neededHeight);
        const float y = (float) layout.content.getY() + ((float) scrollOffset / (float) (neededHeight - layout.content.getHeight())) * (ch - thumb);
        g.setColour (juce::Colour (0xff6d6d6d));
        g.fillRoundedRectangle ((float) layout.content.getRight() - 4.0f, y, 4.0f, thumb, 2.0f);
    }
}
