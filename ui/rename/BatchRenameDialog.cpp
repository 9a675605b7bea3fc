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
// More inputs than this recompute the preview once per quiet period instead of at once.
constexpr size_t immediatePreviewLimit = 300;
constexpr int previewQuietMs = 150;
constexpr int stopButtonMinimum = 200;

juce::String filesText (int n)
{
    return n == 1 ? juce::translate ("Rename 1 file") : juce::translate ("Rename %d files").replace ("%d", juce::String (n));
}

int textWidth (const juce::Font& font, const juce::String& text)
{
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
    const auto v = (juce::int64) value;
    return v > 0 && v <= 4000 ? (int) v : fallback;
}
} // namespace

juce::String remarkForNote (QuilloRename::RenameNote note)
{
    const auto text = QuilloRename::renameNoteRemark (note);
    return text.isEmpty() ? text : juce::translate (text);
}

juce::String remarkForStatus (PlanStatus status)
{
    return QuilloRename::isConflict (status) ? juce::translate (QuilloRename::planStatusLabel (status)) : juce::String();
}

BatchRenameDialog::BatchRenameDialog (int count)
    : fileCount (count), infoOrder (QuilloRename::RenameSettings().infoOrder),
      cancelButton (juce::translate ("Cancel"), StyledButton::Secondary), renameButton ({}, StyledButton::Primary),
      stopButton (juce::translate ("Stop"), StyledButton::Secondary), closeButton (juce::translate ("Close"), StyledButton::Primary),
      selectAllButton (juce::translate ("All"), StyledButton::Quiet), selectNoneButton (juce::translate ("None"), StyledButton::Quiet),
      selectSureButton ({}, StyledButton::Quiet), invertButton (juce::translate ("Invert selection"), StyledButton::Quiet)
{
    setWantsKeyboardFocus (true);

    cards.onChange = [this]
    {
        if (cards.selectedCard != (int) RenameCard::custom)
            plainCard = static_cast<RenameCard> (cards.selectedCard);
        resized();
        schedulePreview();
    };
    cards.onEditRules = [this] { openCustomRules(); };
    cards.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order) { reorderInfo (order); };
    rules.onChange = [this]
    {
        rulesTouched = true;
        schedulePreview();
    };
    rules.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order) { reorderInfo (order); };
    rules.onReset = [this] { resetRules(); };
    previewList.onToggleRow = [this] (int row)
    {
        if (row < 0 || row >= (int) inputs.inputs.size())
            return;
        auto& input = inputs.inputs[(size_t) row];
        input.included = ! input.included;
        recomputePreview();
    };
    previewList.onNameEdited = [this] (int row, juce::String text) { editName (row, text); };
    divider.onDragStart = [this] { dragStartWidth = effectiveLeftWidth(); };
    divider.onDrag = [this] (int dx)
    {
        const auto w = panel().wClamped;
        leftWidth = std::max (300, std::min (w - 460, dragStartWidth + dx));
        resized();
        repaint();
    };

    cardsViewport.setViewedComponent (&cards, false);
    cardsViewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (cardsViewport);
    addChildComponent (rules);
    addAndMakeVisible (previewList);
    addAndMakeVisible (divider);
    addChildComponent (resultBanner);

    cancelButton.onClick = [this] { exitModalState (0); };
    renameButton.onClick = [this] { confirmRename(); };
    stopButton.onClick = [this]
    {
        stopButton.setEnabled (false);
        detailText = juce::translate ("Stopping after the current block...");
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
    summaryText = juce::translate ("Loading file info...");
    detailColour = grey;
    updateButtons();
}

BatchRenameDialog::~BatchRenameDialog() = default;

BatchRenameDialog::Panel BatchRenameDialog::panel() const
{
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
    auto l = leftWidth > 0 ? leftWidth : (getWidth() < 790 ? 300 : std::min (p.pw * 40 / 100, 392));
    l = std::min (l, p.wClamped - 460);
    return std::max (l, 300);
}

bool BatchRenameDialog::finishedView() const
{
    return state == State::finished && renameTotal > 0;
}

QuilloRename::RenameSettings BatchRenameDialog::currentSettings() const
{
    if (cards.selectedCard == (int) RenameCard::custom)
        return rules.getSettings();
    return cards.getCardSettings (static_cast<RenameCard> (cards.selectedCard));
}

void BatchRenameDialog::schedulePreview()
{
    if (state != State::previewing)
        return;
    if (inputs.inputs.size() <= immediatePreviewLimit)
        recomputePreview();
    else
        startTimer (previewQuietMs);
}

void BatchRenameDialog::timerCallback()
{
    stopTimer();
    recomputePreview();
}

void BatchRenameDialog::setInputs (RenameInputs loaded)
{
    inputs = std::move (loaded);
    ruleNamesSettings.reset();
    fileCount = (int) inputs.inputs.size();

    juce::StringArray folders;
    for (auto& input : inputs.inputs)
        folders.addIfNotAlreadyThere (juce::File (input.path).getParentDirectory().getFullPathName());
    if (folders.isEmpty())
        folderText = {};
    else if (folders.size() == 1)
        folderText = juce::translate ("Folder:") + " " + juce::File (folders[0]).getFileName();
    else
        folderText = juce::translate ("%d folders").replace ("%d", juce::String (folders.size()));

    if (inputs.loaded && ! inputs.inputs.empty())
    {
        state = State::previewing;
        recomputePreview();
        return;
    }
    state = State::finished;
    if (inputs.loaded)
    {
        summaryText = juce::translate ("No library files in this folder.");
        detailText = {};
        detailColour = grey;
    }
    else
    {
        summaryText = juce::translate ("Could not read the library.");
        detailText = juce::translate ("Details are in the log.");
        detailColour = red;
    }
    updateButtons();
    repaint();
}

void BatchRenameDialog::recomputePreview()
{
    if (state != State::previewing)
        return;
    stopTimer();
    preview = QuilloRename::buildPreview (inputs.inputs, currentRuleNames(), inputs.folderNames);
    std::vector<BatchRenamePreviewList::Row> rows;
    rows.reserve (preview.rows.size());
    for (size_t i = 0; i < preview.rows.size(); ++i)
        rows.push_back (describeRow (i));
    previewList.setRows (std::move (rows));

    sureCount = QuilloRename::countSureRows (inputs.inputs, preview);
    notesCount = QuilloRename::countRowsWithNotes (preview);
    updateSelectBar();
    summaryText = juce::translate (fileCount == 1 ? "%r of %n file will be renamed" : "%r of %n files will be renamed")
                      .replace ("%r", juce::String (preview.renameCount))
                      .replace ("%n", juce::String (fileCount));
    if (preview.conflictCount == 0)
    {
        detailText = preview.renameCount > 0 ? juce::translate ("Files are renamed on disk.") : juce::translate ("Nothing to rename.");
        detailColour = preview.renameCount > 0 ? green : grey;
    }
    else
    {
        detailText = preview.conflictCount == 1
                         ? juce::translate ("1 conflict. Fix or exclude it to continue.")
                         : juce::translate ("%d conflicts. Fix or exclude them to continue.").replace ("%d", juce::String (preview.conflictCount));
        detailColour = red;
    }
    updateButtons();
    repaint();
}

const std::vector<QuilloRename::RuleName>& BatchRenameDialog::currentRuleNames()
{
    auto settings = currentSettings();
    if (ruleNamesSettings != settings || ruleNames.size() != inputs.inputs.size())
    {
        ruleNames = QuilloRename::ruleNames (inputs.inputs, settings);
        ruleNamesSettings = std::move (settings);
    }
    return ruleNames;
}

BatchRenamePreviewList::Row BatchRenameDialog::describeRow (size_t index) const
{
    using Row = BatchRenamePreviewList::Row;
    const auto& input = inputs.inputs[index];
    const auto& pr = preview.rows[index];
    Row row;
    row.oldName = juce::File (input.path).getFileName();
    row.newName = pr.newName;
    row.included = input.included;
    if (pr.status == PlanStatus::Excluded)
    {
        row.kind = Row::excluded;
        row.newName = row.oldName;
        row.remark = juce::translate ("Excluded");
    }
    else if (QuilloRename::isConflict (pr.status))
    {
        row.kind = Row::conflict;
        row.remark = remarkForStatus (pr.status);
    }
    else if (input.manualName.isNotEmpty())
        row.remark = juce::translate ("Edited by hand");
    else if (! pr.notes.empty())
    {
        juce::StringArray texts;
        for (auto note : pr.notes)
            texts.add (remarkForNote (note));
        row.remark = texts.joinIntoString (", ");
        row.kind = Row::note;
    }
    else if (pr.status == PlanStatus::Unchanged)
        row.remark = juce::translate ("Unchanged");
    return row;
}

void BatchRenameDialog::updateSelectBar()
{
    selectSureButton.setButtonText (juce::translate ("Only sure ones (%d)").replace ("%d", juce::String (sureCount)));
    selectSureButton.setEnabled (sureCount > 0);
    for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &invertButton })
        b->setVisible (state == State::previewing);
}

juce::String BatchRenameDialog::titleText() const
{
    if (finishedView())
        return renameDone == 1 ? juce::translate ("1 file renamed")
                               : juce::translate ("%d files renamed").replace ("%d", juce::String (renameDone));
    return fileCount < 1 ? juce::translate ("Rename Files") : filesText (fileCount);
}

void BatchRenameDialog::updateButtons()
{
    const auto inputsEnabled = state == State::loading || state == State::previewing;
    cancelButton.setVisible (inputsEnabled);
    renameButton.setVisible (inputsEnabled);
    renameButton.setButtonText (state == State::loading ? titleText() : filesText (preview.renameCount));
    renameButton.setEnabled (state == State::previewing && preview.canApply);
    stopButton.setVisible (state == State::renaming && renameTotal >= stopButtonMinimum);
    closeButton.setVisible (state == State::finished);

    cards.setEnabled (inputsEnabled);
    rules.setEnabled (inputsEnabled);
    divider.setEnabled (inputsEnabled);
    if (! inputsEnabled)
        previewList.discardEditing();
    previewList.editable = inputsEnabled;
    updateSelectBar();
    resized();
}

void BatchRenameDialog::applySelection (QuilloRename::SelectMode mode)
{
    if (state != State::previewing)
        return;
    const auto flags = QuilloRename::selectionFor (mode, inputs.inputs, preview);
    for (size_t i = 0; i < inputs.inputs.size() && i < flags.size(); ++i)
        inputs.inputs[i].included = flags[i];
    schedulePreview();
}

void BatchRenameDialog::editName (int row, const juce::String& text)
{
    if (row < 0 || row >= (int) inputs.inputs.size())
        return;
    auto& input = inputs.inputs[(size_t) row];
    input.manualName = {};
    const auto ruleMade = currentRuleNames()[(size_t) row].name;
    const auto typed = text.trim();
    if (typed != ruleMade)
        input.manualName = typed;
    recomputePreview();
}

void BatchRenameDialog::openCustomRules()
{
    if (cards.selectedCard == (int) RenameCard::custom)
        return;
    if (! rulesTouched)
        resetRules();
    cards.selectedCard = (int) RenameCard::custom;
    cards.resized();
    cards.repaint();
    resized();
    schedulePreview();
}

void BatchRenameDialog::resetRules()
{
    const auto base = cards.getCardSettings (plainCard);
    rules.setSettings (QuilloRename::RenameSettings::customFrom (base), originTitle (plainCard));
    rulesTouched = false;
    schedulePreview();
}

void BatchRenameDialog::reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder)
{
    infoOrder = QuilloRename::withVisibleOrder (infoOrder, visibleOrder);
    cards.infoOrder = infoOrder;
    cards.chipRow.setOrder (infoOrder);
    cards.repaint();
    rules.infoOrder = infoOrder;
    rules.chipRow.setOrder (infoOrder);
    schedulePreview();
}

void BatchRenameDialog::confirmRename()
{
    // A recompute still waiting for quiet would leave the confirmation and the sent
    // names behind the settings on screen.
    if (state == State::previewing && isTimerRunning())
        recomputePreview();
    if (state != State::previewing || ! preview.canApply)
        return;
    const auto title = preview.renameCount == 1 ? juce::translate ("Rename 1 file?")
                                                : juce::translate ("Rename %d files?").replace ("%d", juce::String (preview.renameCount));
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
    if (state == State::previewing && isTimerRunning())
        recomputePreview();
    if (state != State::previewing || ! preview.canApply)
        return;
    std::vector<BatchRenameRunner::Item> items;
    sentRows.clear();
    for (size_t i = 0; i < preview.rows.size(); ++i)
        if (preview.rows[i].status == PlanStatus::Rename)
        {
            const auto& input = inputs.inputs[i];
            items.push_back ({ input.fileId, input.path, preview.rows[i].newName });
            sentRows.push_back (i);
        }
    state = State::renaming;
    renameTotal = (int) items.size();
    renameDone = 0;
    summaryText = countOfText (0, renameTotal, "Renaming... %d of %n file", "Renaming... %d of %n files");
    detailText = {};
    updateButtons();
    repaint();
    if (onRename)
        onRename (std::move (items));
}

void BatchRenameDialog::showProgress (int done, int total)
{
    renameDone = done;
    summaryText = countOfText (done, total, "Renaming... %d of %n file", "Renaming... %d of %n files");
    repaint();
}

void BatchRenameDialog::showFinished (const BatchRenameRunner::Result& result)
{
    using EntryState = BatchRenameRunner::EntryState;
    renameDone = (int) std::count_if (result.entries.begin(), result.entries.end(),
                                      [] (const BatchRenameRunner::EntryResult& e) { return e.state == EntryState::renamed; });
    detailColour = grey;
    const auto fill = [this] (const char* oneWhole, const char* manyWhole)
    {
        return countOfText (renameDone, renameTotal, oneWhole, manyWhole);
    };
    if (result.error == "busy")
    {
        summaryText = juce::translate ("Quillo is busy right now (scan or maintenance).");
        detailText = juce::translate ("Nothing was renamed. Try again in a moment.");
    }
    else if (result.error.isNotEmpty())
    {
        summaryText = fill ("Renaming stopped with an error. %d of %n file renamed.", "Renaming stopped with an error. %d of %n files renamed.");
        detailText = juce::translate ("Details are in the log.");
        detailColour = red;
    }
    else if (renameDone < renameTotal)
    {
        summaryText = fill ("Stopped. %d of %n file renamed.", "Stopped. %d of %n files renamed.");
        detailText = juce::translate ("The rest keep their old names.");
    }
    else
    {
        summaryText = fill ("%d of %n file renamed.", "%d of %n files renamed.");
        detailText = juce::translate ("The files now have their new names on disk.");
    }
    state = State::finished;

    const auto hasError = result.error.isNotEmpty();
    resultBanner.kind = ! hasError && renameDone == renameTotal ? BatchRenameResultBanner::success
                        : (hasError || renameDone < 1)          ? BatchRenameResultBanner::failure
                                                                : BatchRenameResultBanner::partial;
    resultBanner.title = summaryText;
    resultBanner.text = detailText;
    resultBanner.repaint();
    resultBanner.setVisible (true);

    std::vector<BatchRenamePreviewList::Row> rows;
    for (size_t i = 0; i < preview.rows.size() && i < inputs.inputs.size(); ++i)
        rows.push_back (describeRow (i));
    for (size_t k = 0; k < sentRows.size(); ++k)
    {
        if (sentRows[k] >= rows.size())
            continue;
        auto& row = rows[sentRows[k]];
        const auto renamed = k < result.entries.size() && result.entries[k].state == EntryState::renamed;
        row.kind = renamed ? BatchRenamePreviewList::Row::renamed : BatchRenamePreviewList::Row::failed;
        row.remark = renamed ? juce::translate ("Renamed") : juce::translate ("Not renamed");
    }
    previewList.setRows (std::move (rows));
    previewList.showsResult = true;
    previewList.repaint();
    updateButtons();
    repaint();
}

juce::var BatchRenameDialog::saveState() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("card", QuilloRename::cardToName (static_cast<RenameCard> (cards.selectedCard)));
    object->setProperty ("plainCard", QuilloRename::cardToName (plainCard));
    object->setProperty ("smart", QuilloRename::settingsToVar (cards.getCardSettings (RenameCard::fileInfo)));
    object->setProperty ("oneName", cards.getCardSettings (RenameCard::oneName).oneName);
    object->setProperty ("custom", QuilloRename::settingsToVar (rules.getSettings()));
    object->setProperty ("rulesTouched", rulesTouched);
    object->setProperty ("leftWidth", leftWidth);
    object->setProperty ("previewOldWidth", previewList.oldColumnWidth);
    object->setProperty ("previewNoteWidth", previewList.noteColumnWidth);
    return juce::var (object);
}

void BatchRenameDialog::restore (const juce::var& saved)
{
    if (! saved.isObject())
        return;
    const auto card = QuilloRename::cardFromName (saved["card"].toString(), RenameCard::fileInfo);
    plainCard = QuilloRename::cardFromName (saved["plainCard"].toString(), RenameCard::fileInfo);
    if (plainCard == RenameCard::custom)
        plainCard = RenameCard::fileInfo;

    const auto smart = QuilloRename::settingsFromVar (saved["smart"]);
    infoOrder = smart.infoOrder;
    using P = QuilloRename::InfoPart;
    for (auto part : { P::stem, P::oldName, P::type, P::bpm, P::key, P::bars })
        setChipsOn (cards.chipRow, part, QuilloRename::isInfoPartOn (smart, part));
    cards.unsureSwitch.toggle.setOn (smart.writeUnsure, false);
    cards.wordStemEditor.setText (smart.wordStem, false);
    cards.stemHadText = smart.wordStem.trim().isNotEmpty();
    cards.refreshStemOpacity();
    cards.repaint();

    if (saved["oneName"].isString())
        cards.nameEditor.setText (saved["oneName"].toString(), false);

    auto custom = QuilloRename::settingsFromVar (saved["custom"]);
    custom.card = RenameCard::custom;
    custom.infoOrder = infoOrder;
    rules.setSettings (custom, originTitle (plainCard));
    cards.infoOrder = infoOrder;
    cards.chipRow.setOrder (infoOrder);
    rules.infoOrder = infoOrder;
    rules.chipRow.setOrder (infoOrder);

    cards.selectedCard = (int) card;
    cards.resized();
    cards.repaint();

    const auto touched = saved["rulesTouched"];
    rulesTouched = touched.isBool() ? (bool) touched : card == RenameCard::custom;
    leftWidth = savedWidth (saved["leftWidth"], 0);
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
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain && state != State::renaming)
    {
        exitModalState (0);
        return true;
    }
    return false;
}
std::vector<StyledButton*> BatchRenameDialog::visibleFooterButtons() const
{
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
    const auto flow = [&] (juce::Point<int> origin, bool place)
    {
        int fx = lab, top = 0, rows = 1;
        for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &invertButton })
        {
            const auto w = textWidth (uiFont (13.0f, juce::Font::bold), b->getButtonText()) + 30;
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
    const auto hb = std::min (r, flow ({}, false) * 26 + 6);
    selectBarBounds = { x, y, rw, hb };
    flow ({ x + 14, y + 5 }, true);
    r -= hb;
}

void BatchRenameDialog::layoutFooterButtons()
{
    const auto p = panel();
    const auto xs = p.x0 + 16;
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
    const auto hc = std::max (std::min (getHeight(), 700), 132) - 132;
    divider.setBounds (p.x0 + L - 4, yc, 8, hc);

    const auto lw = std::min (L, p.pw);
    cardsViewport.setBounds (p.x0 + 10, yc + 10, std::max (lw, 20) - 20, std::max (std::min (getHeight(), 700), 152) - 152);
    const auto custom = cards.selectedCard == (int) RenameCard::custom;
    if (! custom)
    {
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
        cardsViewport.setViewPosition (0, 0);
        const auto R = cards.cardBounds[2];
        rules.setBounds (p.x0 + 10 + R.getX() + 8, yc + 10 + R.getY() + 36, std::max (R.getWidth() - 16, 0), std::max (R.getHeight() - 44, 0));
    }

    const auto x = p.x0 + lw, rw = p.pw - lw;
    auto y = yc + std::min (hc, 34);
    auto r = hc - std::min (hc, 34);
    selectBarBounds = {};
    if (state == State::previewing)
    {
        layoutSelectBar (x, y, rw, r);
        y = selectBarBounds.getBottom();
    }
    r -= std::min (r, 28);
    if (finishedView())
    {
        const auto hb = std::min (r, 74);
        resultBanner.setBounds (x + 10, y + 10, std::max (rw, 20) - 20, std::max (hb, 10) - 10);
        y += hb;
        r -= hb;
    }
    previewList.setBounds (x, y, rw, r);
    layoutFooterButtons();
}

void BatchRenameDialog::paintLegend (juce::Graphics& g, int x, int yl, int hl) const
{
    const auto font = uiFont (11.0f, juce::Font::plain);
    const std::vector<std::pair<juce::Colour, juce::String>> entries =
        finishedView() ? std::vector<std::pair<juce::Colour, juce::String>> { { green, juce::translate ("Renamed") },
                                                                              { red, juce::translate ("Not renamed") },
                                                                              { grey, juce::translate ("Excluded") } }
                       : std::vector<std::pair<juce::Colour, juce::String>> { { red, juce::translate ("Conflict, blocks renaming") },
                                                                              { juce::Colour (kNoteColour), juce::translate ("Note, part left out") },
                                                                              { grey, juce::translate ("Excluded") } };
    g.setFont (font);
    for (auto& [colour, text] : entries)
    {
        g.setColour (colour);
        g.fillRoundedRectangle ((float) x, (float) (yl + hl / 2 - 5), 10.0f, 10.0f, 2.0f);
        const auto nw = textWidth (font, text);
        g.setColour (grey);
        g.drawText (text, x + 15, yl, nw + 4, hl, juce::Justification::centredLeft, true);
        x += nw + 35;
    }
}

void BatchRenameDialog::paintFooterStatus (juce::Graphics& g, int yf, int hf) const
{
    const auto p = panel();
    auto xt = p.x0 + 16;
    auto f = std::max (std::min (getWidth(), 1440), 72) - 72;
    for (auto* b : visibleFooterButtons())
    {
        const auto limit = std::min (b->getX() - 12, xt + f);
        if (limit < xt)
            xt = limit;
        f = limit - xt;
    }
    const auto summaryFont = uiFont (13.0f, juce::Font::plain);
    const auto s = std::min ({ textWidth (summaryFont, summaryText) + 6, f / 2, f });
    g.setColour (bright);
    g.setFont (summaryFont);
    g.drawText (summaryText, xt, yf, s, hf, juce::Justification::centredLeft, true);
    xt += s;
    f -= s;
    auto gap = std::min (f, 14);
    xt += gap;
    f -= gap;

    if (state == State::renaming && renameTotal > 0)
    {
        const auto sl = std::min (f, 180);
        f -= sl;
        const auto bw = std::min (f, 180);
        const juce::Rectangle<float> track ((float) (xt + (sl - bw) / 2), (float) (yf + (hf - 6) / 2), (float) bw, 6.0f);
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (track, 3.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRoundedRectangle (track.withWidth ((float) std::max (bw * renameDone / renameTotal, 0)), 3.0f);
        xt += sl;
        gap = std::min (f, 14);
        xt += gap;
        f -= gap;
    }
    g.setColour (detailColour);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawText (detailText, xt, yf, f, hf, juce::Justification::centredLeft, true);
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

    const auto titleFont = uiFont (14.0f, juce::Font::bold);
    const auto title = titleText();
    const auto tw = textWidth (titleFont, title);
    g.setColour (bright);
    g.setFont (titleFont);
    g.drawText (title, p.x0 + 16, p.y0, tw + 4, hh, juce::Justification::centredLeft, true);
    g.setColour (grey);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawText (folderText, p.x0 + tw + 34, p.y0, p.wClamped - tw - 90, hh, juce::Justification::centredLeft, true);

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

    const auto headingFont = uiFont (13.0f, juce::Font::bold);
    const auto heading = finishedView() ? juce::translate ("Result") : juce::translate ("Preview");
    const auto hw = textWidth (headingFont, heading);
    g.setColour (bright);
    g.setFont (headingFont);
    g.drawText (heading, xr + 14, yh, hw + 4, hs, juce::Justification::centredLeft, true);
    if (! finishedView())
    {
        g.setColour (grey);
        g.setFont (uiFont (12.0f, juce::Font::plain));
        g.drawText (juce::translate ("Nothing is renamed yet. Double-click a new name to edit it."), xr + hw + 30, yh, wr - hw - 44, hs,
                    juce::Justification::centredLeft, true);
    }

    const auto bar = selectBarBounds;
    if (bar.getWidth() > 0 && bar.getHeight() > 0)
    {
        g.setColour (line);
        g.fillRect (bar.getX(), bar.getBottom() - 1, bar.getWidth(), 1);
        g.setColour (grey);
        g.setFont (uiFont (12.0f, juce::Font::plain));
        g.drawText (juce::translate ("Select:"), bar.getX() + 14, bar.getY(), 80, 32, juce::Justification::centredLeft, true);
        const auto e = invertButton.getRight();
        if (bar.getHeight() <= 32 && notesCount > 0 && e + 10 < bar.getRight() - 40)
            g.drawText (countText (notesCount, "%d file has remarks", "%d files have remarks"), e + 10, bar.getY(),
                        bar.getRight() - e - 24, 32, juce::Justification::centredRight, true);
    }

    paintLegend (g, xr + 14, yl, hl);
    if (! finishedView())
        paintFooterStatus (g, yf, hf);
}
} // namespace quillo::ui
