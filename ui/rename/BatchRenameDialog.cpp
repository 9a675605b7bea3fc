/*
 * Takes a batch rename from settings to result in one modal panel, with the cards or custom rules
 * on the left and the preview list on the right. Changed settings arrive through the callbacks
 * wired in the constructor and lead to recomputePreview, at once or through the timer; it hands
 * currentSettings to the model in state and shows the rows that come back. confirmRename and
 * startRename pass the items to onRename, and the owner reports through showProgress and
 * showFinished. updateButtons ends in resized, which must run before paint, because drawnTexts
 * measures from the button and select bar bounds set there.
 */
#include "ui/rename/BatchRenameDialog.h"

#include "core/rename/RenameRules.h"
#include "core/rename/RenameSettingsJson.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillo::ui
{
namespace
{
using QuilloRename::PlanStatus;
using QuilloRename::RenameCard;

const juce::Colour grey { 0xff8a8a8a };
const juce::Colour bright { 0xffe8e8e8 };
const juce::Colour red { 0xffe04040 };
const juce::Colour green { 0xff4caf50 };
const juce::Colour line { 0xff3a3a3a };
constexpr int previewQuietMs = 150;
constexpr int stopButtonMinimum = 200;

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so a text of 41.2 pixels gets 42 and is not shortened in its own box.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::String originTitle (RenameCard plainCard)
{
    return plainCard == RenameCard::oneName ? juce::translate ("One name + number") : juce::translate ("Name from metadata");
}

// A saved width: an integer in 1..4000, else the default.
int savedWidth (const juce::var& value, int fallback)
{
    if (! (value.isInt() || value.isInt64()))
        return fallback;
    // Read as 64 bits before the range check: 4294967297 cut down to an int would become 1 and
    // pass.
    const auto v = (juce::int64) value;
    return v > 0 && v <= 4000 ? (int) v : fallback;
}
} // namespace

BatchRenameDialog::BatchRenameDialog (int count)
    : state (count),
      cancelButton (juce::translate ("Cancel"), StyledButton::Secondary), renameButton ({}, StyledButton::Primary),
      stopButton (juce::translate ("Stop"), StyledButton::Secondary), closeButton (juce::translate ("Close"), StyledButton::Primary),
      selectAllButton (juce::translate ("All"), StyledButton::Quiet), selectNoneButton (juce::translate ("None"), StyledButton::Quiet),
      selectSureButton ({}, StyledButton::Quiet), invertButton (juce::translate ("Invert selection"), StyledButton::Quiet)
{
    // Lets the dialog itself hold the focus, so Escape reaches keyPressed even when no child has
    // it.
    setWantsKeyboardFocus (true);

    cards.onChange = [this]
    {
        // The custom card is not recorded here, so the model keeps the last plain card, from which
        // resetRules fills the rules. The layout follows because the height of the cards depends
        // on the selection.
        if (cards.selectedCard != (int) RenameCard::custom)
            state.setPlainCard (static_cast<RenameCard> (cards.selectedCard));
        resized();
        schedulePreview();
    };
    cards.onEditRules = [this] { openCustomRules(); };
    cards.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order) { reorderInfo (order); };
    rules.onChange = [this]
    {
        // Marks the rules as the user's own, so openCustomRules does not fill them in again from
        // the plain card.
        state.setRulesTouched (true);
        schedulePreview();
    };
    rules.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order) { reorderInfo (order); };
    rules.onReset = [this] { resetRules(); };
    previewList.onToggleRow = [this] (int row)
    {
        // Recomputed at once even with many inputs, unlike a change of settings, which goes
        // through schedulePreview.
        if (state.toggleIncluded (row))
            recomputePreview();
    };
    previewList.onNameEdited = [this] (int row, juce::String text)
    {
        if (state.editName (row, text, currentSettings()))
            recomputePreview();
    };
    // Starts from the width on screen, not the stored one, which may be 0 for the default or
    // outside the current limits. The drag distance is added to this start, not to the last
    // position.
    divider.onDragStart = [this] { dragStartWidth = effectiveLeftWidth(); };
    divider.onDrag = [this] (int dx)
    {
        const auto w = panel().wClamped;
        // The lower limit is applied last and wins in a narrow window. At a clamped width of 1000
        // the range is 300 to 540: from 392, a drag of 200 gives 540 and one of -150 gives 300.
        state.setLeftWidth (std::max (300, std::min (w - 460, dragStartWidth + dx)));
        resized();
        repaint();
    };

    // The viewport must not delete the cards, which are a member of the dialog. It scrolls
    // vertically only.
    cardsViewport.setViewedComponent (&cards, false);
    cardsViewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (cardsViewport);
    // Added hidden; resized shows the rules while the custom card is selected. They are a child of
    // the dialog, not of the cards, so they are placed in dialog coordinates.
    addChildComponent (rules);
    addAndMakeVisible (previewList);
    addAndMakeVisible (divider);
    addChildComponent (resultBanner);

    // Cancel and Escape end the modal state with 0, Close with 1, so whoever opened the dialog can
    // tell them apart.
    cancelButton.onClick = [this] { exitModalState (0); };
    renameButton.onClick = [this] { confirmRename(); };
    stopButton.onClick = [this]
    {
        // Disabled first, so a second click cannot call onStop again.
        stopButton.setEnabled (false);
        state.stopRequested();
        repaint();
        if (onStop)
            onStop();
    };
    closeButton.onClick = [this] { exitModalState (1); };
    selectAllButton.onClick = [this] { applySelection (QuilloRename::SelectMode::All); };
    selectNoneButton.onClick = [this] { applySelection (QuilloRename::SelectMode::None); };
    selectSureButton.onClick = [this] { applySelection (QuilloRename::SelectMode::SureOnly); };
    invertButton.onClick = [this] { applySelection (QuilloRename::SelectMode::Invert); };
    for (auto* b : { &cancelButton, &renameButton, &stopButton, &closeButton, &selectAllButton, &selectNoneButton,
                     &selectSureButton, &invertButton })
        addChildComponent (b);

    updateSelectBar();
    updateButtons();
}

BatchRenameDialog::~BatchRenameDialog() = default;

BatchRenameDialog::Panel BatchRenameDialog::panel() const
{
    // The lower limits equal the margins, so the panel's size can reach 0 but not go negative. A
    // window of 1600 x 900 gives a panel of 1400 x 668 at 100, 116.
    Panel p;
    p.wClamped = std::max (std::min (getWidth(), 1440), 40);
    p.hClamped = std::max (std::min (getHeight(), 700), 32);
    p.pw = p.wClamped - 40;
    p.ph = p.hClamped - 32;
    p.x0 = (getWidth() - p.pw) / 2;
    p.y0 = (getHeight() - p.ph) / 2;
    return p;
}

int BatchRenameDialog::effectiveLeftWidth() const
{
    const auto p = panel();
    // Without a stored width the pane takes 40 percent of the panel, at most 392, or 300 in a
    // window under 790. A window of 900 gives 860 * 40 / 100 = 344. The limits below change just
    // the result, so a stored width returns when the window grows again.
    auto l = state.getLeftWidth() > 0 ? state.getLeftWidth() : (getWidth() < 790 ? 300 : std::min (p.pw * 40 / 100, 392));
    l = std::min (l, p.wClamped - 460);
    return std::max (l, 300);
}

juce::Colour BatchRenameDialog::detailColour() const
{
    switch (state.getDetailTone())
    {
        case BatchRenameModel::Tone::good:
            return green;
        case BatchRenameModel::Tone::alarm:
            return red;
        case BatchRenameModel::Tone::quiet:
            break;
    }
    return grey;
}

QuilloRename::RenameSettings BatchRenameDialog::currentSettings() const
{
    if (cards.selectedCard == (int) RenameCard::custom)
        return rules.getSettings();
    return cards.getCardSettings (static_cast<RenameCard> (cards.selectedCard));
}

void BatchRenameDialog::schedulePreview()
{
    // Settings may change while the files are still loading; setInputs computes the preview once
    // they are there.
    if (! state.isPreviewing())
        return;
    if (! state.manyInputs())
        recomputePreview();
    else
        startTimer (previewQuietMs);
}

void BatchRenameDialog::timerCallback()
{
    // JUCE timers repeat until stopped, and recomputePreview returns before its own stopTimer when
    // the dialog is no longer previewing.
    stopTimer();
    recomputePreview();
}

void BatchRenameDialog::setInputs (RenameInputs loaded)
{
    if (state.setInputs (std::move (loaded)))
    {
        recomputePreview();
        return;
    }
    updateButtons();
    repaint();
}

void BatchRenameDialog::recomputePreview()
{
    if (! state.isPreviewing())
        return;
    // This run already uses the current settings, so a recompute still waiting would only repeat
    // it.
    stopTimer();
    state.recompute (currentSettings());
    previewList.setRows (state.previewRows());
    updateSelectBar();
    updateButtons();
    repaint();
}

void BatchRenameDialog::updateSelectBar()
{
    // The count changes the text and with it the button's width, so a layout has to follow;
    // updateButtons provides it.
    selectSureButton.setButtonText (juce::translate ("Only sure ones (%d)").replace ("%d", juce::String (state.getSureCount())));
    selectSureButton.setEnabled (state.getSureCount() > 0);
    for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &invertButton })
        b->setVisible (state.isPreviewing());
}

void BatchRenameDialog::updateButtons()
{
    const auto step = state.getState();
    const auto inputsEnabled = step == State::loading || step == State::previewing;
    cancelButton.setVisible (inputsEnabled);
    renameButton.setVisible (inputsEnabled);
    renameButton.setButtonText (state.renameButtonText());
    renameButton.setEnabled (state.canApply());
    // Stopping is offered from 200 files on; a shorter run shows no button in the footer.
    stopButton.setVisible (step == State::renaming && state.getRenameTotal() >= stopButtonMinimum);
    closeButton.setVisible (step == State::finished);

    cards.setEnabled (inputsEnabled);
    rules.setEnabled (inputsEnabled);
    divider.setEnabled (inputsEnabled);
    // Once startRename has taken the items, an edit in the list could no longer reach them, so
    // editing ends with the change of step.
    if (! inputsEnabled)
        previewList.discardEditing();
    previewList.editable = inputsEnabled;
    updateSelectBar();
    resized();
}

void BatchRenameDialog::applySelection (QuilloRename::SelectMode mode)
{
    if (state.applySelection (mode))
        schedulePreview();
}

void BatchRenameDialog::openCustomRules()
{
    if (cards.selectedCard == (int) RenameCard::custom)
        return;
    // Rules the user has changed are kept; untouched ones are filled in afresh, so they start from
    // what the plain card holds now.
    if (! state.areRulesTouched())
        resetRules();
    cards.selectedCard = (int) RenameCard::custom;
    // JUCE calls resized only when a size changes, and a new selection need not change it, so the
    // cards are told directly.
    cards.resized();
    cards.repaint();
    resized();
    // Needed even after resetRules, which ran while the plain card was still selected and so
    // previewed that card's settings.
    schedulePreview();
}

void BatchRenameDialog::resetRules()
{
    // The base is the last plain card, even when the reset comes from the rules editor with the
    // custom card selected.
    const auto base = cards.getCardSettings (state.getPlainCard());
    rules.setSettings (QuilloRename::RenameSettings::customFrom (base), originTitle (state.getPlainCard()));
    // Cleared after the rules are filled in, so the flag ends up false even if filling them
    // reports a change.
    state.setRulesTouched (false);
    schedulePreview();
}

void BatchRenameDialog::reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder)
{
    // A drag in either row goes through the model and comes back to both, so cards and rules show
    // one order. setOrder does not call onOrderChange, so this does not loop.
    state.reorderInfo (visibleOrder);
    showInfoOrder();
    cards.repaint();
    schedulePreview();
}

void BatchRenameDialog::showInfoOrder()
{
    const auto& order = state.getInfoOrder();
    cards.infoOrder = order;
    cards.chipRow.setOrder (order);
    rules.infoOrder = order;
    rules.chipRow.setOrder (order);
}

void BatchRenameDialog::confirmRename()
{
    // A recompute still waiting for quiet would leave the confirmation and the sent
    // names behind the settings on screen.
    if (state.isPreviewing() && isTimerRunning())
        recomputePreview();
    // Checked after the recompute, since the newest settings may have made the names impossible to
    // apply.
    if (! state.canApply())
        return;
    const auto renameCount = state.getPreview().renameCount;
    const auto title = renameCount == 1 ? juce::translate ("Rename 1 file?")
                                        : juce::translate ("Rename %d files?").replace ("%d", juce::String (renameCount));
    // The answer comes through a callback, and the dialog may be gone by then; the pointer is then
    // null and nothing starts.
    juce::Component::SafePointer<BatchRenameDialog> self (this);
    QuilloMessageDialog::showOkCancel (this, title, juce::translate ("The files are renamed on disk. This cannot be undone."),
                                       juce::translate ("Rename"), juce::translate ("Cancel"),
                                       [self] (bool ok)
                                       {
                                           if (ok && self != nullptr)
                                               self->startRename();
                                       });
}

void BatchRenameDialog::startRename()
{
    // A change made since the question was asked may still be waiting for the timer, so the items
    // are brought up to date once more.
    if (state.isPreviewing() && isTimerRunning())
        recomputePreview();
    auto items = state.startRename();
    if (! items)
        return;
    // The controls are locked before onRename runs, so the owner is called with the dialog already
    // showing the new step.
    updateButtons();
    repaint();
    if (onRename)
        onRename (std::move (*items));
}

void BatchRenameDialog::showProgress (int done, int total)
{
    // Only a repaint is needed, because paint works out the filled part of the track from the
    // model's counts.
    state.showProgress (done, total);
    repaint();
}

void BatchRenameDialog::showFinished (const BatchRenameRunner::Result& result)
{
    // Must come first: the outcome and both texts below are read from the model after it has taken
    // in the result.
    state.finish (result);
    switch (state.getOutcome())
    {
        case BatchRenameModel::Outcome::allRenamed:
            resultBanner.kind = BatchRenameResultBanner::success;
            break;
        case BatchRenameModel::Outcome::someRenamed:
            resultBanner.kind = BatchRenameResultBanner::partial;
            break;
        case BatchRenameModel::Outcome::failed:
            resultBanner.kind = BatchRenameResultBanner::failure;
            break;
    }
    resultBanner.title = state.getSummaryText();
    resultBanner.text = state.getDetailText();
    resultBanner.repaint();
    resultBanner.setVisible (true);

    previewList.setRows (state.resultRows (result));
    previewList.showsResult = true;
    previewList.repaint();
    // Ends in resized, which gives the banner its place above the result list.
    updateButtons();
    repaint();
}

juce::var BatchRenameDialog::saveState() const
{
    // The var returned below takes shared ownership of this object. Both plain cards and the
    // custom rules are stored whichever is selected, so switching cards after a restore loses no
    // input.
    auto* object = new juce::DynamicObject();
    object->setProperty ("card", QuilloRename::cardToName (static_cast<RenameCard> (cards.selectedCard)));
    object->setProperty ("plainCard", QuilloRename::cardToName (state.getPlainCard()));
    object->setProperty ("smart", QuilloRename::settingsToVar (cards.getCardSettings (RenameCard::fileInfo)));
    object->setProperty ("oneName", cards.getCardSettings (RenameCard::oneName).oneName);
    object->setProperty ("custom", QuilloRename::settingsToVar (rules.getSettings()));
    object->setProperty ("rulesTouched", state.areRulesTouched());
    object->setProperty ("leftWidth", state.getLeftWidth());
    object->setProperty ("previewOldWidth", previewList.oldColumnWidth);
    object->setProperty ("previewNoteWidth", previewList.noteColumnWidth);
    return juce::var (object);
}

void BatchRenameDialog::restore (const juce::var& saved)
{
    // Anything but an object leaves the dialog as it is. No preview is started here; settings
    // restored before setInputs go into the first one.
    if (! saved.isObject())
        return;
    const auto card = QuilloRename::cardFromName (saved["card"].toString(), RenameCard::fileInfo);
    const auto plainCard = QuilloRename::cardFromName (saved["plainCard"].toString(), RenameCard::fileInfo);
    // The plain card is the base for the custom rules, so it must not be custom itself.
    state.setPlainCard (plainCard == RenameCard::custom ? RenameCard::fileInfo : plainCard);

    const auto smart = QuilloRename::settingsFromVar (saved["smart"]);
    state.setInfoOrder (smart.infoOrder);
    using P = QuilloRename::InfoPart;
    for (auto part : { P::stem, P::oldName, P::type, P::bpm, P::key, P::bars })
        setChipsOn (cards.chipRow, part, QuilloRename::isInfoPartOn (smart, part));
    cards.unsureSwitch.toggle.setOn (smart.writeUnsure, false);
    cards.wordStemEditor.setText (smart.wordStem, false);
    // The text was set without notification, so the flag is set by hand. Left false, the next edit
    // would look like a step from empty to filled and switch on a stem chip that was saved as off.
    cards.stemHadText = smart.wordStem.trim().isNotEmpty();
    cards.refreshStemOpacity();
    cards.repaint();

    // A missing or non-text entry keeps the name already in the field.
    if (saved["oneName"].isString())
        cards.nameEditor.setText (saved["oneName"].toString(), false);

    auto custom = QuilloRename::settingsFromVar (saved["custom"]);
    custom.card = RenameCard::custom;
    // The order from the metadata card replaces the one saved with the rules, because both rows
    // share one order.
    custom.infoOrder = state.getInfoOrder();
    rules.setSettings (custom, originTitle (state.getPlainCard()));
    showInfoOrder();

    cards.selectedCard = (int) card;
    cards.resized();
    cards.repaint();

    const auto touched = saved["rulesTouched"];
    // Without a saved flag, rules count as touched if the custom card was in use, so that
    // reopening them does not overwrite them.
    state.setRulesTouched (touched.isBool() ? (bool) touched : card == RenameCard::custom);
    // 0 makes effectiveLeftWidth choose its default, so a saved 5000 is dropped and not clamped to
    // 4000.
    state.setLeftWidth (savedWidth (saved["leftWidth"], 0));
    previewList.oldColumnWidth = savedWidth (saved["previewOldWidth"], -1);
    previewList.noteColumnWidth = savedWidth (saved["previewNoteWidth"], -1);
    previewList.repaint();
    repaint();
    resized();
}

bool BatchRenameDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    // Escape is ignored while files are being renamed, so the dialog stays open until
    // showFinished. Other keys return false and go on to the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain && state.getState() != State::renaming)
    {
        exitModalState (0);
        return true;
    }
    return false;
}
std::vector<StyledButton*> BatchRenameDialog::visibleFooterButtons() const
{
    // Listed from right to left, the order in which layoutFooterButtons places them and drawnTexts
    // trims the status text.
    std::vector<StyledButton*> shown;
    for (auto* b : { &renameButton, &closeButton, &cancelButton, &stopButton })
        if (b->isVisible())
            shown.push_back (const_cast<StyledButton*> (b));
    return shown;
}

void BatchRenameDialog::layoutSelectBar (int x, int y, int rw, int& r)
{
    const auto lab = textWidth (uiFont (12.0f, juce::Font::plain), juce::translate ("Select:")) + 10;
    const auto a = rw - 28;
    // Run twice: first to count the rows, which set the bar's height, then to place the buttons.
    // Both passes must break lines alike, hence the shared code.
    const auto flow = [&] (juce::Point<int> origin, bool place)
    {
        int fx = lab, top = 0, rows = 1;
        for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &invertButton })
        {
            const auto w = textWidth (uiFont (13.0f, juce::Font::bold), b->getButtonText()) + 30;
            // The first button stays beside the label however narrow the bar is; later rows start
            // at the left edge, below the label.
            if (fx > 0 && fx + w > a && fx > lab)
            {
                fx = 0;
                top += 26;
                ++rows;
            }
            if (place)
                b->setBounds (origin.x + fx, origin.y + top, w, 22);
            fx += w + 6;
        }
        return rows;
    };
    // One row gives a height of 32 and two give 58, capped by the space left. drawnTexts relies on
    // the 32 to recognise a single row.
    const auto hb = std::min (r, flow ({}, false) * 26 + 6);
    selectBarBounds = { x, y, rw, hb };
    flow ({ x + 14, y + 5 }, true);
    r -= hb;
}

void BatchRenameDialog::layoutFooterButtons()
{
    const auto p = panel();
    const auto xs = p.x0 + 16;
    // The free width runs from xs to 16 pixels before the panel's right edge. In a window 1000
    // wide xs is 36 and f is 928: a button with a 60 pixel text becomes 88 wide at x 876, and f
    // drops to 830 with the gap of 10.
    auto f = std::max (std::min (getWidth(), 1440), 72) - 72;
    const auto hf = std::min (p.ph, 56);
    const auto yb = p.y0 + p.ph - hf + 14;
    const auto hbt = std::max (hf, 28) - 28;
    for (auto* b : visibleFooterButtons())
    {
        const auto bold = b == &renameButton || b == &closeButton;
        const auto bw = std::min (f, std::max (textWidth (uiFont (13.0f, bold ? juce::Font::bold : juce::Font::plain), b->getButtonText()), 52) + 28);
        b->setBounds (xs + f - bw, yb, bw, hbt);
        f -= bw + std::min (10, f - bw);
    }
}

void BatchRenameDialog::resized()
{
    const auto p = panel();
    const auto L = effectiveLeftWidth();
    const auto yc = p.y0 + 44;
    // What remains between the 44 pixel header and the 56 pixel footer: a window 600 high has a
    // panel of 568 and leaves 468.
    const auto hc = std::max (std::min (getHeight(), 700), 132) - 132;
    divider.setBounds (p.x0 + L - 4, yc, 8, hc);

    const auto lw = std::min (L, p.pw);
    cardsViewport.setBounds (p.x0 + 10, yc + 10, std::max (lw, 20) - 20, std::max (std::min (getHeight(), 700), 152) - 152);
    const auto custom = cards.selectedCard == (int) RenameCard::custom;
    if (! custom)
    {
        // Leaves room for the scroll bar, so it does not cover the cards when it appears.
        const auto iw = cardsViewport.getWidth() - cardsViewport.getScrollBarThickness() - 2;
        const auto ti = iw - 47;
        const auto font = uiFont (12.0f, juce::Font::plain);
        cards.setSize (iw, cards.cardHeight (0, iw) + BatchRenameCards::textHeight (cards.cardTexts[1].description, font, ti)
                               + BatchRenameCards::textHeight (cards.cardTexts[2].description, font, ti)
                               + (cards.selectedCard == (int) RenameCard::oneName ? 30 : 0) + 280);
    }
    else
        cards.setSize (cardsViewport.getWidth(), cardsViewport.getHeight());

    rules.setVisible (custom);
    if (custom)
    {
        // The rules are placed from the card's position within the cards, which matches the screen
        // only while the viewport is not scrolled.
        cardsViewport.setViewPosition (0, 0);
        const auto R = cards.cardBounds[2];
        // Inside the third card, 8 pixels from its sides and bottom and 36 below its top, which
        // leaves the card's head visible.
        rules.setBounds (p.x0 + 10 + R.getX() + 8, yc + 10 + R.getY() + 36, std::max (R.getWidth() - 16, 0), std::max (R.getHeight() - 44, 0));
    }

    const auto x = p.x0 + lw, rw = p.pw - lw;
    // From here y is the next free line and r the height left, and no strip takes more than r.
    // With hc at 468, the heading leaves 434, a one-row select bar 402 and the legend 374 for the
    // list.
    auto y = yc + std::min (hc, 34);
    auto r = hc - std::min (hc, 34);
    // Emptied first, so that paint draws no select bar outside the preview step.
    selectBarBounds = {};
    if (state.isPreviewing())
    {
        layoutSelectBar (x, y, rw, r);
        y = selectBarBounds.getBottom();
    }
    // The legend sits at the bottom, so it takes height from the list without moving y.
    r -= std::min (r, 28);
    if (state.finishedView())
    {
        const auto hb = std::min (r, 74);
        resultBanner.setBounds (x + 10, y + 10, std::max (rw, 20) - 20, std::max (hb, 10) - 10);
        y += hb;
        r -= hb;
    }
    previewList.setBounds (x, y, rw, r);
    layoutFooterButtons();
}

// drawnTexts measures these entries and paint colours them by index, so both must get the same
// list in the same order.
std::vector<std::pair<juce::Colour, juce::String>> BatchRenameDialog::legendEntries() const
{
    if (state.finishedView())
        return { { green, juce::translate ("Renamed") }, { red, juce::translate ("Not renamed") }, { grey, juce::translate ("Excluded") } };
    return { { red, juce::translate ("Conflict, blocks renaming") },
             { juce::Colour (kNoteColour), juce::translate ("Note, part left out") },
             { grey, juce::translate ("Excluded") } };
}

BatchRenameDialog::DrawnTexts BatchRenameDialog::drawnTexts() const
{
    const auto p = panel();
    const auto L = effectiveLeftWidth();
    const auto xr = p.x0 + L + 1;
    DrawnTexts d;
    const auto titleFont = uiFont (14.0f, juce::Font::bold);
    const auto title = titleText();
    const auto tw = textWidth (titleFont, title);
    d.title = { title, titleFont, p.x0 + 16, tw + 4 };
    // Starts 14 pixels after the title's box and ends 16 before the panel's edge: with a window of
    // 1000 and a title of 100 it runs from 154 to 964, and the panel ends at 980.
    d.folder = { state.getFolderText(), uiFont (12.0f, juce::Font::plain), p.x0 + tw + 34, p.wClamped - tw - 90 };
    const auto headingFont = uiFont (13.0f, juce::Font::bold);
    const auto heading = state.finishedView() ? juce::translate ("Result") : juce::translate ("Preview");
    const auto hw = textWidth (headingFont, heading);
    d.heading = { heading, headingFont, xr + 14, hw + 4 };
    const auto wr = std::max (p.pw - L - 1, 0);
    if (! state.finishedView())
        d.hint = OneLineText { juce::translate ("Nothing is renamed yet. Double-click a new name to edit it."), uiFont (12.0f, juce::Font::plain), xr + hw + 30,
                               wr - hw - 44 };
    // The legend's entries side by side, each as wide as its text, up to the pane's edge.
    const auto legendFont = uiFont (11.0f, juce::Font::plain);
    int x = xr + 14;
    for (auto& entry : legendEntries())
    {
        const auto nw = textWidth (legendFont, entry.second);
        d.legend.push_back ({ entry.second, legendFont, x + 15, std::min (nw + 4, xr + wr - (x + 15)) });
        // The step covers 15 for the swatch and its gap, the text, and 20 before the next entry.
        x += nw + 35;
    }

    const auto bar = selectBarBounds;
    const auto barFont = uiFont (12.0f, juce::Font::plain);
    d.select = { juce::translate ("Select:"), barFont, bar.getX() + 14, 80 };
    const auto e = invertButton.getRight();
    // The remarks share the line with the buttons, so they appear only when the buttons fit in one
    // row and leave enough space to their right.
    if (bar.getHeight() <= 32 && state.getNotesCount() > 0 && e + 10 < bar.getRight() - 40)
        d.remarks = OneLineText { countText (state.getNotesCount(), NEEDS_TRANS ("%d file has remarks"), NEEDS_TRANS ("%d files have remarks")), barFont, e + 10,
                                  bar.getRight() - e - 24 };

    // The footer's status: the summary, the progress track while renaming, then the detail,
    // in what the footer's buttons leave.
    auto xt = p.x0 + 16;
    auto f = std::max (std::min (getWidth(), 1440), 72) - 72;
    for (auto* b : visibleFooterButtons())
    {
        // The status text ends 12 pixels before the leftmost button. With xt at 36 and a button at
        // 876, the limit is 864 and f becomes 828.
        const auto limit = std::min (b->getX() - 12, xt + f);
        if (limit < xt)
            xt = limit;
        f = limit - xt;
    }
    const auto summaryFont = uiFont (13.0f, juce::Font::plain);
    const auto& summaryText = state.getSummaryText();
    // The summary gets at most half the space, so a long one still leaves room for the progress
    // track and the detail.
    const auto s = std::min ({ textWidth (summaryFont, summaryText) + 6, f / 2, f });
    d.summary = { summaryText, summaryFont, xt, s };
    xt += s;
    f -= s;
    auto gap = std::min (f, 14);
    xt += gap;
    f -= gap;
    // A total of 0 leaves the track empty, and paint skips the division by the total for an empty
    // track.
    if (state.getState() == State::renaming && state.getRenameTotal() > 0)
    {
        const auto sl = std::min (f, 180);
        f -= sl;
        const auto bw = std::min (f, 180);
        // The y of 0 is a placeholder; paint sets the real one once it knows the footer's
        // position.
        d.progressTrack = { xt + (sl - bw) / 2, 0, bw, 6 };
        xt += sl;
        gap = std::min (f, 14);
        xt += gap;
        f -= gap;
    }
    d.detail = { state.getDetailText(), uiFont (12.0f, juce::Font::plain), xt, f };
    return d;
}

void BatchRenameDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
    const auto p = panel();
    const auto L = effectiveLeftWidth();
    const juce::Rectangle<float> box ((float) p.x0, (float) p.y0, (float) p.pw, (float) p.ph);
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (line);
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    // Each strip takes at most what the ones before it leave, so a very low window gives empty
    // strips and not negative heights. The heights 44, 56, 34 and 28 must match those in resized.
    const auto hh = std::min (p.ph, 44);
    const auto yh = p.y0 + hh;
    const auto rest = p.ph - hh;
    const auto hf = std::min (rest, 56);
    const auto yf = yh + rest - hf;
    g.setColour (line);
    if (p.pw > 0)
    {
        g.fillRect (p.x0, yh - 1, p.pw, 1);
        g.fillRect (p.x0, yf, p.pw, 1);
    }
    if (yh < yf)
        g.fillRect (p.x0 + L, yh, 1, yf - yh);

    const auto d = drawnTexts();
    const auto draw = [&g] (const OneLineText& t, int y, int height, juce::Justification justification = juce::Justification::centredLeft)
    {
        g.setFont (t.font);
        g.drawText (t.text, t.x, y, t.width, height, justification, true);
    };
    g.setColour (bright);
    draw (d.title, p.y0, hh);
    g.setColour (grey);
    draw (d.folder, p.y0, hh);

    const auto xr = p.x0 + L + 1, wr = std::max (p.pw - L - 1, 0);
    const auto hc = rest - hf;
    const auto hs = std::min (hc, 34);
    const auto hl = std::min (hc - hs, 28);
    const auto yl = yh + hc - hl;
    g.setColour (line);
    if (wr > 0)
    {
        g.fillRect (xr, yh + hs - 1, wr, 1);
        g.fillRect (xr, yl, wr, 1);
    }

    g.setColour (bright);
    draw (d.heading, yh, hs);

    const auto bar = selectBarBounds;
    if (bar.getWidth() > 0 && bar.getHeight() > 0)
    {
        g.setColour (line);
        g.fillRect (bar.getX(), bar.getBottom() - 1, bar.getWidth(), 1);
        g.setColour (grey);
        draw (d.select, bar.getY(), 32);
        if (d.remarks)
            draw (*d.remarks, bar.getY(), 32, juce::Justification::centredRight);
    }

    // The hint beside the heading, then the legend with a swatch before each entry.
    g.setColour (grey);
    if (d.hint)
        draw (*d.hint, yh, hs);
    const auto entries = legendEntries();
    for (size_t i = 0; i < d.legend.size(); ++i)
    {
        const auto& t = d.legend[i];
        g.setColour (entries[i].first);
        g.fillRoundedRectangle ((float) (t.x - 15), (float) (yl + hl / 2 - 5), 10.0f, 10.0f, 2.0f);
        g.setColour (grey);
        draw (t, yl, hl);
    }
    // In the finished view the banner carries the summary and detail, so the footer does not draw
    // them again.
    if (! state.finishedView())
    {
        g.setColour (bright);
        draw (d.summary, yf, hf);
        if (! d.progressTrack.isEmpty())
        {
            const auto track = d.progressTrack.withY (yf + (hf - 6) / 2).toFloat();
            g.setColour (juce::Colour (0xff141414));
            g.fillRoundedRectangle (track, 3.0f);
            g.setColour (juce::Colour (0xffff8c00));
            // Multiplied before dividing, because whole numbers would lose the fraction: 180 * 50
            // / 200 gives 45, while 50 / 200 alone would be 0.
            g.fillRoundedRectangle (track.withWidth ((float) std::max (d.progressTrack.getWidth() * state.getRenameDone() / state.getRenameTotal(), 0)), 3.0f);
        }
        g.setColour (detailColour());
        draw (d.detail, yf, hf);
    }
}
} // namespace quillo::ui
