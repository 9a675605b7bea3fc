/*
 * Runs the editing panel for a drum mapping: it turns clicks, typed text, menu choices and dialogs
 * into changes of the model in state, then shows the result in the table, the two thumbnails and
 * the step strip. Most edits follow one path: change state, update the table, then call commit,
 * which hands state.config() to toolSettings, refreshes the preview and, if asked, calls
 * onMappingCommitted. Loading goes through readMapping and takeOverMapping, so rows change after
 * the text has been read. Callbacks that may run later hold a SafePointer, mostly together with
 * destroyedFlag, which the destructor sets first. The code belongs on the message thread.
 */
#include "ui/drummap/DrumMapPanel.h"
#include "ui/notes/LoopRegionStore.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/TypedName.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowWorkers.h"
#include "ui/drummap/CreateMappingDialog.h"
#include "ui/drummap/DrumMapFiles.h"
#include "ui/drummap/DrumMapRows.h"
#include "core/drummaps/DrumMapFromPresets.h"
#include "app/platform/DesktopOpen.h"
#include "ui/drummap/PianoKeyboardSelectorPanel.h"
#include "ui/notes/ExternalFileDrag.h"
#include "core/midi/MidiFileLoader.h"
#include "app/threads/CallAfterAtLeast.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
    // One table column as the constructor hands it to the header. Equal width, minWidth and
    // maxWidth give a column of fixed size.
    struct ColumnSpec
    {
        int id;
        const char* title;
        int width, minWidth, maxWidth;
        bool resizable, sortable;
    };

    // The order here is the default order on screen, while the ids are what the rest of the code
    // goes by: paintCell, refreshComponentForCell, cellClicked and the saved layout string name
    // columns by id. Changing an id therefore breaks saved layouts as well as those switches. Ids
    // need not be consecutive, but 0 must stay free because the header uses it for "no column".
    constexpr ColumnSpec columns[] = {
        { 6, "", 24, 24, 24, false, false },
        { 1, NEEDS_TRANS ("Source Note"), 120, 80, 200, true, true },
        { 2, NEEDS_TRANS ("Source Name"), 150, 80, 300, true, true },
        { 3, "", 30, 30, 30, false, true },
        { 4, NEEDS_TRANS ("Target Note"), 120, 80, 200, true, true },
        { 5, NEEDS_TRANS ("Target Name"), 150, 80, 300, true, true },
        { 7, NEEDS_TRANS ("Sequencer View"), 250, 200, 400, true, true },
        { 9, NEEDS_TRANS ("Drag"), 60, 60, 60, false, true },
        { 10, NEEDS_TRANS ("Del"), 50, 50, 50, false, true },
        { 11, NEEDS_TRANS ("Comment"), 200, 100, 400, true, true },
    };

    // The width a control needs for its text in the interface font, plus extra pixels for its
    // padding. A text of 40 px with extra 28 gives 68.
    int wantedWidth (const juce::String& text, float size, int extra)
    {
        return textWidth (uiFont (size), text) + extra;
    }
} // namespace

//==============================================================================
void DrumMapComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The dark fill goes down before the base class draws, so the item's text lands on top of it.
    // A highlighted item skips it and keeps the look the base class gives it.
    if (isTicked && ! isHighlighted && ! isSeparator)
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (area.reduced (1));
    }
    QuilloLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                          shortcutKeyText, icon, textColour);
}

// The hook runs before the base class builds its popup from the items, so a list rebuilt in
// onBeforePopup is the list the user sees. Called afterwards, it would change the items too late
// for this popup.
void RescanComboBox::showPopup()
{
    if (onBeforePopup)
        onBeforePopup();
    juce::ComboBox::showPopup();
}

//==============================================================================
DrumMapPanel::DrumMapPanel (quillo::ui::ToolSettingsPort& t, quillo::ui::OutputPort& o, quillo::ui::AuditionPort& a,
                            QuilloSettings& s, WindowWorkers::Flag lifetime)
    : toolSettings (t), output (o), audition (a), settings (s), windowLifetime (std::move (lifetime))
{
    setName ("Drum Map");

    const auto help = ToolHelpText::forTool (ToolHelpText::Tool::DrumMap);
    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (help.title);
    helpButton.onClick = [this]
    {
        const auto content = ToolHelpText::forTool (ToolHelpText::Tool::DrumMap);
        helpCard.setContent (content.title, content.intro, content.items);
        helpCard.show();
    };

    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);
    for (auto* c : std::initializer_list<juce::Component*> { &createButton, &mappingBox, &enableToggle, &addRowButton,
                                                              &saveButton, &saveAsButton, &mappingMenuButton,
                                                              &hideUnusedToggle, &table })
        addAndMakeVisible (c);

    for (auto [label, text] : { std::pair { &originalLabel, NEEDS_TRANS ("Original") }, std::pair { &mappingLabel, NEEDS_TRANS ("Mapping") } })
    {
        label->setText (juce::translate (text), juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
        label->setFont (uiFont (13.0f, juce::Font::bold));
        addAndMakeVisible (*label);
    }
    addAndMakeVisible (sourceThumbnail);
    addAndMakeVisible (mappedThumbnail);
    addAndMakeVisible (statusLabel);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setFont (uiFont (11.0f));

    // Both thumbnails share this wiring, and mapped, captured by value, tells the lambdas which
    // one they serve. The onSeek and onLoopChanged members are looked up at the moment of the
    // click, so the owner may assign them after construction.
    for (auto* thumb : { &sourceThumbnail, &mappedThumbnail })
    {
        const bool mapped = thumb == &mappedThumbnail;
        thumb->getModel().setLooks ({ .showKeyboard = false, .showBars = true });
        thumb->callbacks().onClick = [this, mapped] (double position)
        {
            auto& seek = mapped ? onSeekMapping : onSeekOriginal;
            if (seek)
                seek (position);
        };
        thumb->callbacks().onLoopChanged = [this] (double start, double end)
        {
            if (onLoopChanged)
                onLoopChanged (start, end);
        };
        thumb->callbacks().snapFraction = [this, mapped] (double position)
        {
            // The audition's length counts only for the thumbnail that is playing. For the idle
            // one 0.0 is passed, and seekSnap then goes by the pattern's own loop.
            const double playing = state.isPlaying (mapped) ? audition.getAuditionState().lengthBeats : 0.0;
            return state.seekSnap (position, mapped, playing);
        };
    }
    updateSourceGutter();
    updateTargetGutter();

    mappingBox.setTitle ("DrumMap file");
    mappingBox.setLookAndFeel (&comboLookAndFeel);
    mappingBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    mappingBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    mappingBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e8e8));
    mappingBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffe8e8e8));
    mappingBox.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xffff8c00));

    enableToggle.setTooltip (
        juce::translate ("Apply this drum mapping to audition, preview, and drag output when DrumMap is enabled."));
    hideUnusedToggle.setTooltip (juce::translate ("Hide source-note rows that do not occur in the inspected MIDI file"));
    // onChange is assigned further down, so restoring the stored setting does not reach the model
    // by itself; the setHideUnused call that follows does that.
    hideUnusedToggle.setOn ((bool) settings.getValue ("browseDrumMapHideUnused", false), false);
    state.setHideUnused (hideUnusedToggle.getToggleState());
    hideUnusedToggle.onChange = [this] (bool on)
    {
        settings.setValue ("browseDrumMapHideUnused", on);
        state.setHideUnused (on);
        table.updateContent();
    };

    table.setModel (this);
    table.setHeaderHeight (34);
    table.setRowHeight (24);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    table.setOutlineThickness (1);
    auto& header = table.getHeader();
    // Titles keep to the top 22 px: the step strip covers the lower 12.
    headerLookAndFeel.showColumnMarkers = false;
    headerLookAndFeel.headerBottomInset = 12;
    headerLookAndFeel.centredTitleColumnIds = { 9, 10 };
    header.setLookAndFeel (&headerLookAndFeel);
    for (const auto& c : columns)
    {
        // Each column can be hidden, moved and found on the column menu, whatever its spec says;
        // the spec decides resizing and sorting. Code that needs a column's position must
        // therefore ask first whether it is visible, as alignSequencerStrip does.
        int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::draggable
                    | juce::TableHeaderComponent::appearsOnColumnMenu;
        if (c.resizable)
            flags |= juce::TableHeaderComponent::resizable;
        if (c.sortable)
            flags |= juce::TableHeaderComponent::sortable;
        header.addColumn (juce::String (c.title).isEmpty() ? juce::String() : juce::translate (c.title), c.id, c.width,
                          c.minWidth, c.maxWidth, flags);
    }
    header.setStretchToFitActive (false);
    header.setSortColumnId (1, true);
    // The saved layout is applied over the defaults set above, and it can only be applied once the
    // columns exist, because restoring looks them up by id. It may bring another sort column with
    // it, so syncSortFromHeader comes after it.
    const auto layout = settings.getValue ("browseDrumMapTableLayout", "").toString();
    if (layout.isNotEmpty())
        header.restoreFromString (layout);
    syncSortFromHeader();
    header.addListener (this);
    table.getViewport()->setScrollBarsShown (true, true, false, false);
    // The strip lies over the table as a sibling and does not scroll with it, so the panel listens
    // to the horizontal bar and realigns the strip on each move.
    table.getHorizontalScrollBar().addListener (this);
    addAndMakeVisible (sequencerStrip);

    // The panel's own changes to the box use dontSendNotification, so mappingSelected runs for a
    // choice the user makes and not for each refresh of the list.
    mappingBox.onChange = [this] { mappingSelected(); };
    // Files may have been added or removed since the last look, so the folder is listed again just
    // before the popup opens. Refilling the box clears its selection, hence the second call.
    mappingBox.onBeforePopup = [this]
    {
        refreshFileList();
        selectCurrentInBox();
    };

    seedPresets();

    // The switch only passes the wish on to the owner. The panel's own enabled state changes in
    // showEnabled and pullFromProcessor.
    enableToggle.onChange = [this] (bool on)
    {
        if (onEnableToggled)
            onEnableToggled (on);
    };
    addRowButton.onClick = [this]
    {
        // The new row maps note 36 to itself, with the same name on both sides and no comment.
        // addRow appends it, so it stays last until the next sort.
        const auto name = DrumMapProcessor::getGMInstrumentName (36);
        state.addRow ({ 36, name, 36, name, {} });
        table.updateContent();
        commit (true);
    };
    saveButton.onClick = [this]
    {
        // Save writes over the mapping's current file name. A mapping without a name gets one made
        // from the current time.
        writeMappingToFile (state.getMappingName().isNotEmpty() ? state.getMappingName()
                                                                : DrumMapModel::defaultSaveName (juce::Time::getCurrentTime()));
    };
    mappingMenuButton.setTooltip (juce::translate ("Rename or delete this mapping, or show where mappings are stored"));
    mappingMenuButton.onClick = [this] { showMappingMenu(); };
    saveAsButton.onClick = [this] { showSaveAsDialog(); };
    createButton.onClick = [this] { showCreateMappingDialog(); };
    // A narrow drawer shows the plus alone; the tooltip still names it.
    createButton.compactText = "+";
    createButton.setTooltip (createButton.getButtonText());

    // The list must be filled first: pullFromProcessor ends by selecting the current mapping by
    // its place in that list.
    refreshFileList();
    pullFromProcessor();
    // The header reports the construction sort asynchronously; that report commits nothing.
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    // Until this posted call runs, sortOrderChanged sorts without committing. Clearing the flag
    // directly here would let the header's queued report call commit (true), and so
    // onMappingCommitted, merely because the panel was opened.
    WindowWorkers::postIfAlive ({ windowLifetime, destroyedFlag },
                                [safe]
                                {
                                    if (safe != nullptr)
                                        safe->constructing = false;
                                });
}

DrumMapPanel::~DrumMapPanel()
{
    // Set before anything is taken down, so that menus, dialogs and delayed note-offs still
    // waiting see it and leave the panel alone.
    destroyedFlag->store (true);
    table.getHorizontalScrollBar().removeListener (this);
    table.getHeader().setLookAndFeel (nullptr);
    // The call-out is a window of its own that draws with comboLookAndFeel, a member of this
    // panel. It must let go of that pointer now, since dismiss closes it later, when the member is
    // gone.
    if (pickerCallOut != nullptr)
    {
        pickerCallOut->setLookAndFeel (nullptr);
        pickerCallOut->dismiss();
    }
    createOverlay.reset();
    // A running timer means the columns changed within the last 400 ms and the layout is not saved
    // yet, so it is written here rather than lost.
    if (isTimerRunning())
    {
        stopTimer();
        settings.setBrowseDrumMapTableLayout (table.getHeader().toString());
    }
    // One-shots whose delayed note-off will no longer run are ended now.
    for (const int note : state.getSoundingNotes())
        output.queuePreviewMessage (0x89, (juce::uint8) note, 0);
    // JUCE expects a look-and-feel to have no users left when it is destroyed, so the box gives up
    // its pointer here as the header did above.
    mappingBox.setLookAndFeel (nullptr);
    table.getHeader().removeListener (this);
}

//==============================================================================
void DrumMapPanel::seedPresets()
{
    // Presets are seeded only while their folder does not exist. A folder that is there but empty
    // counts as present, so presets the user deleted do not come back at the next start.
    if (DrumMapFiles::presetFolder().isDirectory())
        return;
    DrumMapFiles::seedBuiltInPresets (DrumMapFiles::mappingFolder());
}

// Lists the mapping folder again, creating it if needed, and refills the box. Item ids are the
// list index plus one, because a combo box keeps id 0 for "nothing selected": the first file has
// id 1. Clearing drops the selection, so callers set it again afterwards, normally with
// selectCurrentInBox.
void DrumMapPanel::refreshFileList()
{
    const auto folder = DrumMapFiles::mappingFolder();
    folder.createDirectory();
    state.setMappingFiles (DrumMapFiles::listMappingFiles (folder));
    mappingBox.clear (juce::dontSendNotification);
    const auto& files = state.getMappingFiles();
    for (int i = 0; i < files.size(); ++i)
        mappingBox.addItem (files[i].getFileName(), i + 1);
}

// The file at index 2 is selected through id 3. When the mapping has no file in the list the index
// is -1, which gives id 0 and leaves the box without a selection.
void DrumMapPanel::selectCurrentInBox()
{
    mappingBox.setSelectedId (state.indexOfCurrentFile() + 1, juce::dontSendNotification);
}

// Handles the user's choice in the box. The file is read before anything else changes; then the
// choice is stored, a switched-off mapping is turned on, and the rows are taken over. The order
// matters because takeOverMapping commits, and the enabled state has to be in the model by then.
void DrumMapPanel::mappingSelected()
{
    // The index is -1 when nothing is selected, and the range check turns that away before the
    // list is accessed.
    const int i = mappingBox.getSelectedItemIndex();
    if (! juce::isPositiveAndBelow (i, state.getMappingFiles().size()))
        return;
    const auto file = state.getMappingFiles()[i];
    // An unreadable choice changes nothing: not the setting, the stage or the mapping.
    const auto text = readMapping (file, true);
    if (! text.has_value())
        return;
    settings.setBrowseDrumMapSelectedMapping (file.getFileName());
    if (! state.isEnabled())
    {
        showEnabled (true);
        dispatchEnableEvent (true);
    }
    takeOverMapping (file, *text, true);
}

// Brings the panel in line with the processor's settings. The rows come from the first source that
// works: the file remembered in the settings, then the rows the processor holds, then the file the
// processor names. If all three fail, the rows stay as they were. It calls no onMappingCommitted,
// since the loads here pass false.
void DrumMapPanel::pullFromProcessor()
{
    const auto config = toolSettings.getDrumMapConfig();
    state.setEnabled (config.enabled);
    state.setMappingName (config.activeFile);
    enableToggle.setOn (config.enabled, false);

    const auto folder = DrumMapFiles::mappingFolder();
    const auto remembered = settings.getValue ("browseDrumMapSelectedMapping", "").toString();
    // Only plain ".csv" names join the folder: the setting and the processor may
    // hold names written by other programs.
    const auto file = DrumMapFiles::existingMapping (folder, remembered);
    // A successful load replaces the name taken from the processor with the remembered file's name
    // and commits it. With the processor's own rows nothing is committed, which is why the sort,
    // table and preview are brought up to date below in either case.
    if (file == juce::File() || ! loadFile (file, false))
    {
        if (config.data != nullptr)
            state.setRows (config.data->rows);
        else if (const auto active = DrumMapFiles::existingMapping (folder, config.activeFile); active != juce::File())
            loadFile (active, false);
    }

    selectCurrentInBox();
    syncSortFromHeader();
    table.updateContent();
    refreshPreview();
}

// Loads a mapping file, or returns false with rows, name and settings untouched when it is missing
// or cannot be read. The reaudition flag also decides whether a read failure opens a message, so
// the quiet loads from pullFromProcessor show no dialog.
bool DrumMapPanel::loadFile (const juce::File& file, bool reaudition)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;
    const auto text = readMapping (file, reaudition);
    if (! text.has_value())
        return false;
    takeOverMapping (file, *text, reaudition);
    return true;
}

// Returns the file's text, or nothing when it cannot be read. Reading is kept apart from
// takeOverMapping so that mappingSelected can hold back the setting and the switch until the text
// is there. With report false a failure goes to the log alone.
std::optional<juce::String> DrumMapPanel::readMapping (const juce::File& file, bool report)
{
    auto text = DrumMapFiles::readText (file);
    if (! text.has_value())
    {
        // Unreadable is not an empty mapping: nothing is taken over or committed,
        // and the box goes back to the mapping in use.
        QuilloLog::write ("DrumMap: could not read " + file.getFullPathName());
        selectCurrentInBox();
        if (report)
            showFailure ("DrumMap", juce::translate ("Could not read mapping file."));
    }
    return text;
}

// Makes parsed text the current mapping. The name is set before the box is selected, because the
// selection is looked up by name, and the sort comes before the commit, so the settings are built
// from rows in the order the table shows.
void DrumMapPanel::takeOverMapping (const juce::File& file, const juce::String& text, bool reaudition)
{
    state.setRows (DrumMapProcessor::Parser::parseCSV (text, nullptr));
    state.setMappingName (file.getFileName());
    settings.setBrowseDrumMapSelectedMapping (state.getMappingName());
    selectCurrentInBox();
    syncSortFromHeader();
    table.updateContent();
    commit (reaudition);
}

// The one place in this class that sends the mapping to the tool settings, so an edit that skips
// it is visible but has no effect on playback settings. The settings go first, so that whatever
// onMappingCommitted starts finds the new mapping there. Loads made while pulling pass false and
// leave that callback out.
void DrumMapPanel::commit (bool reaudition)
{
    toolSettings.setDrumMapConfig (state.config());
    refreshPreview();
    if (reaudition && onMappingCommitted)
        onMappingCommitted();
}

// Saves the rows under the given name, replacing a mapping of that name, and makes it the current
// one. The name is completed first, so "kit" becomes "kit.csv". The checks run in order and stop
// at the first failure: a hidden name, a path that does not resolve, a folder that cannot be made,
// then the write itself, so a refused name never touches the disk.
bool DrumMapPanel::writeMappingToFile (juce::String fileName)
{
    const auto folder = DrumMapFiles::mappingFolder();
    const auto name = DrumMapModel::saveFileNameFor (fileName);
    const auto file = DrumMapFileOps::resolveMappingFile (folder, name);
    juce::String error;
    // A failed write keeps the name and rows: the mapping stays what it was.
    if (quillo::text::fileNameProblem (name) == quillo::text::FileNameProblem::hidden || file == juce::File() || ! folder.createDirectory()
        || ! DrumMapFileOps::writeMappingFile (file, state.getRows(), &error))
    {
        // The error text is filled by the write alone. It stays empty when an earlier check
        // refused the name, and the log line then ends after the name.
        QuilloLog::write ("DrumMap: could not write " + name + (error.isNotEmpty() ? ": " + error : juce::String()));
        showFailure ("DrumMap", juce::translate ("Could not write mapping file."));
        return false;
    }
    state.setMappingName (file.getFileName());
    refreshFileList();
    settings.setBrowseDrumMapSelectedMapping (state.getMappingName());
    selectCurrentInBox();
    commit (true);
    return true;
}

// The ids 1, 2 and 3 are the ones mappingMenuChosen answers; a dismissed menu gives 0, which
// matches none of them. Rename and Delete need a file on disk, so they are greyed out for a
// mapping that was never saved or whose file has gone.
juce::PopupMenu DrumMapPanel::buildMappingMenu() const
{
    const auto& name = state.getMappingName();
    const bool hasFile = name.isNotEmpty() && DrumMapFiles::existingMapping (DrumMapFiles::mappingFolder(), name) != juce::File();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&const_cast<DrumMapComboLookAndFeel&> (comboLookAndFeel));
    menu.addItem (1, juce::translate ("Rename..."), hasFile);
    menu.addItem (2, juce::translate ("Delete..."), hasFile);
    menu.addSeparator();
    menu.addItem (3, quillo::platform::inFileManagerText (TRANS ("Show Mapping Folder in {fileManager}")));
    return menu;
}

void DrumMapPanel::showMappingMenu()
{
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    buildMappingMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&mappingMenuButton),
                                      [safe, flag = destroyedFlag] (int result)
                                      {
                                          // Both checks are needed. A SafePointer is cleared only
                                          // when the Component base class is destroyed, after this
                                          // class's members are gone, whereas the flag is set at
                                          // the very start of the destructor.
                                          if (! flag->load() && safe != nullptr)
                                              safe->mappingMenuChosen (result);
                                      });
}

// The menu is asynchronous, so the mapping may have lost its name since the items were built; the
// name is tested again before either dialog opens.
void DrumMapPanel::mappingMenuChosen (int result)
{
    if (result == 1 && state.getMappingName().isNotEmpty())
        askRenameMapping();
    else if (result == 2 && state.getMappingName().isNotEmpty())
        askDeleteMapping();
    else if (result == 3)
    {
        const auto folder = DrumMapFiles::mappingFolder();
        folder.createDirectory();
        quillo::platform::openWithDesktop (folder.getFullPathName());
    }
}

void DrumMapPanel::askRenameMapping()
{
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    // The name is captured now and handed to applyRename, because another mapping may become
    // current while the dialog is open. The dialog must act on the file it was opened for.
    const auto oldName = state.getMappingName();
    QuilloMessageDialog::showInput (this, juce::translate ("Rename Mapping"), juce::translate ("Enter a new name for the mapping:"),
                                    juce::File (oldName).getFileNameWithoutExtension(), juce::translate ("Rename"),
                                    juce::translate ("Cancel"),
                                    [safe, flag = destroyedFlag, oldName] (bool ok, juce::String text)
                                    {
                                        if (ok && ! flag->load() && safe != nullptr)
                                            safe->applyRename (oldName, text);
                                    });
}

// Renames the file and reports each kind of refusal in its own words; an unchanged name ends
// quietly. The rename works on the name the dialog was opened for, not on whatever is current now.
void DrumMapPanel::applyRename (const juce::String& oldName, const juce::String& typed)
{
    juce::String newFileName;
    using R = DrumMapFileOps::RenameResult;
    const auto result = DrumMapFileOps::renameMapping (DrumMapFiles::mappingFolder(), oldName, typed, newFileName);
    const auto title = juce::translate ("Rename Mapping");
    switch (result)
    {
        case R::Done:
            // The current name follows only if it is still the renamed one. If the user has moved
            // from a.csv to b.csv meanwhile, a.csv is renamed on disk and b.csv stays in use.
            if (state.getMappingName() == oldName)
            {
                state.setMappingName (newFileName);
                settings.setBrowseDrumMapSelectedMapping (newFileName);
            }
            refreshFileList();
            selectCurrentInBox();
            commit (true);
            break;
        case R::SameName: break;
        case R::IllegalName: showFailure (title, juce::translate ("This name cannot be used as a file name.")); break;
        case R::NameTaken: showFailure (title, juce::translate ("A mapping with this name already exists.")); break;
        case R::Failed: showFailure (title, juce::translate ("Could not rename the mapping file.")); break;
    }
}

void DrumMapPanel::askDeleteMapping()
{
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto name = state.getMappingName();
    QuilloMessageDialog::showOkCancel (
        this, juce::translate ("Delete Mapping"),
        juce::translate ("Move \"%s\" to the Trash? Projects that use this mapping will lose it.").replace ("%s", name),
        juce::translate ("Delete"), juce::translate ("Cancel"),
        [safe, flag = destroyedFlag, name] (bool ok)
        {
            if (ok && ! flag->load() && safe != nullptr)
                safe->applyDelete (name);
        });
}

// Moves the file to the Trash and, if it was the mapping in use, empties the panel too. A failure
// stops before any state changes, so the mapping stays usable while its file is still there.
void DrumMapPanel::applyDelete (const juce::String& name)
{
    const auto file = DrumMapFileOps::resolveMappingFile (DrumMapFiles::mappingFolder(), name);
    if (file == juce::File() || ! DrumMapFileOps::trashMapping (file))
    {
        showFailure (juce::translate ("Delete Mapping"), juce::translate ("Could not move the mapping file to the Trash."));
        return;
    }
    // Another mapping became current while the question was open. Its rows and settings stay, and
    // just the file list needs to lose the deleted entry.
    if (state.getMappingName() != name)
    {
        refreshFileList();
        selectCurrentInBox();
        return;
    }
    state.setRows ({});
    state.setMappingName ({});
    settings.setBrowseDrumMapSelectedMapping ({});
    refreshFileList();
    mappingBox.setSelectedId (0, juce::dontSendNotification);
    // The shown rows are indexes into the rows emptied above. They are rebuilt before the table
    // asks again, so that no old index points past the end.
    state.rebuildVisibleRows();
    table.updateContent();
    commit (true);
}

// Opens the create dialog as a modal overlay and passes its outcome to applyCreateResult. The
// preset list and the MIDI path are copied into the callback, so the result refers to what the
// dialog offered even if the inspected file or the preset folder changes while it is open.
void DrumMapPanel::showCreateMappingDialog()
{
    const auto presets = listCreatePresets (DrumMapFiles::presetFolder());
    const juce::File midiFile (state.getInspectedFile().filePath);
    const bool midiAvailable = state.hasInspectedFile() && midiFile.existsAsFile();
    const auto midiText = midiAvailable ? createFromMidiButtonText (midiFile.getFileName())
                                        : juce::translate ("(no MIDI file loaded)");

    // Climbs to the plugin editor, or to the topmost parent when there is none, so that the
    // overlay covers the whole window and not just this panel. Without a parent the panel itself
    // is the host.
    juce::Component* host = this;
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        host = parent;
        if (dynamic_cast<juce::AudioProcessorEditor*> (parent) != nullptr)
            break;
    }

    auto overlay = std::make_unique<CreateMappingOverlay> (midiAvailable, midiText, createPresetNames (presets));
    auto& shown = *overlay;
    // Moving the unique_ptr leaves the overlay where it is, so the reference taken above stays
    // valid. An overlay still held from before is destroyed by this assignment.
    createOverlay = std::move (overlay);
    host->addAndMakeVisible (shown);
    shown.setBounds (host->getLocalBounds());
    shown.toFront (true);
    shown.grabKeyboardFocus();

    auto& card = shown.card;
    card.sourceBox.onChange = [&card, presets] { card.sourcePreview.updatePreview (presets, card.sourceBox.getSelectedItemIndex()); };
    card.targetBox.onChange = [&card, presets] { card.targetPreview.updatePreview (presets, card.targetBox.getSelectedItemIndex()); };

    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto midiPath = midiAvailable ? state.getInspectedFile().filePath : juce::String();
    // The final false tells JUCE not to delete the overlay when its modal state ends, because
    // createOverlay owns it. With true it would be deleted twice.
    shown.enterModalState (true,
                           juce::ModalCallbackFunction::create (
                               [safe, flag = destroyedFlag, presets, midiPath, &card] (int result)
                               {
                                   // This also guards card, which lives inside the overlay owned
                                   // by the panel: once the panel is going, the reference may no
                                   // longer be used.
                                   if (flag->load() || safe == nullptr)
                                       return;
                                   safe->applyCreateResult (result, presets, midiPath, card.sourceBox.getSelectedItemIndex(),
                                                            card.targetBox.getSelectedItemIndex());
                                   // The overlay goes last, since the two selected indexes are
                                   // read from its card in the call above.
                                   safe->createOverlay.reset();
                               }),
                           false);
}

// Acts on the dialog's result: 0 cancels, 2 builds rows from the MIDI file, and other values
// combine the two chosen presets. In both lists index 0 stands for an empty side, and preset n of
// the array sits at index n + 1. Each path that creates something ends in applyCreatedRows.
void DrumMapPanel::applyCreateResult (int result, const juce::Array<juce::File>& presets, const juce::String& midiPath,
                                      int sourceIndex, int targetIndex)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d_%H%M%S");
    if (result == 0)
        return;
    if (result == 2)
    {
        if (midiPath.isEmpty())
        {
            QuilloLog::write ("DrumMap: create from MIDI failed - no MIDI file loaded");
            return;
        }
        const juce::File file (midiPath);
        if (! file.existsAsFile())
        {
            QuilloLog::write ("DrumMap: MIDI file not found: " + midiPath);
            showFailure (juce::translate ("Error"), juce::translate ("MIDI file not found."));
            return;
        }
        juce::MidiFile midi;
        if (! MidiFileLoader::load (file, midi, true).ok)
        {
            QuilloLog::write ("DrumMap: failed to parse MIDI file: " + midiPath);
            showFailure (juce::translate ("Error"), juce::translate ("Failed to read MIDI file."));
            return;
        }
        // The set drops repeats and sorts by pitch across the tracks, so hits on 42, 36 and 36
        // give two rows, 36 and then 42.
        std::set<int> notes;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* e : *midi.getTrack (t))
                if (e->message.isNoteOn())
                    notes.insert (e->message.getNoteNumber());
        if (notes.empty())
        {
            QuilloLog::write ("DrumMap: no notes found in MIDI file");
            showFailure (juce::translate ("No Notes Found"), juce::translate ("The MIDI file contains no note events."));
            return;
        }
        std::vector<Row> created;
        // The target is -1, outside the range 0 to 127, so the table shows these rows as having no
        // target note until the user picks one.
        for (const int note : notes)
            created.push_back ({ note, DrumMapProcessor::getGMInstrumentName (note), -1, {}, {} });
        const auto name = file.getFileNameWithoutExtension() + "_" + stamp + ".csv";
        // The count in the log comes from notes, because created has been moved from by the time
        // the message is built.
        if (applyCreatedRows (std::move (created), name))
            QuilloLog::write ("DrumMap: created mapping from MIDI: " + state.getMappingName() + " (" + juce::String ((int) notes.size())
                              + " notes)");
        return;
    }
    if (sourceIndex == 0 && targetIndex == 0)
    {
        applyCreatedRows ({}, "NewMapping_" + stamp + ".csv");
        return;
    }
    // Fills the name and rows for one side. Index 0, or one past the list, leaves the name "Empty"
    // and no rows. A preset that cannot be read is parsed as empty text, so it keeps its name but
    // brings in nothing from its file.
    auto side = [&presets] (int index, juce::String& name, std::vector<Row>& presetRows)
    {
        name = "Empty";
        if (index > 0 && index <= presets.size())
        {
            const auto& preset = presets.getReference (index - 1);
            name = preset.getFileNameWithoutExtension();
            presetRows = DrumMapProcessor::Parser::parseCSV (DrumMapFiles::readText (preset).value_or (juce::String()), nullptr);
        }
    };
    juce::String sourceName, targetName;
    std::vector<Row> sourceRows, targetRows;
    side (sourceIndex, sourceName, sourceRows);
    side (targetIndex, targetName, targetRows);
    // Spaces become underscores in both names: "Kit A" on the source side and nothing on the
    // target side give "Kit_A_to_Empty.csv".
    const auto name = sourceName.replace (" ", "_") + "_to_" + targetName.replace (" ", "_") + ".csv";
    if (applyCreatedRows (DrumMapFromPresets::buildRows (sourceRows, targetRows), name))
        QuilloLog::write ("DrumMap: created mapping: " + state.getMappingName());
}

// Writes new rows to a file of their own and makes them the current mapping. The write comes first
// and the rows move into the model after it, so on failure the old mapping stays in place and
// false is returned. The final name may differ from the one asked for, which is why the callers
// log state.getMappingName().
bool DrumMapPanel::applyCreatedRows (std::vector<Row> newRows, const juce::String& fileName)
{
    const auto folder = DrumMapFiles::mappingFolder();
    folder.createDirectory();
    // A new mapping never replaces an existing one of that name.
    const auto file = DrumMapFileOps::resolveMappingFile (folder, DrumMapFiles::freeMappingName (folder, fileName));
    if (file == juce::File() || ! DrumMapFileOps::writeMappingFile (file, newRows, nullptr))
    {
        showFailure ("DrumMap", juce::translate ("Could not write mapping file."));
        return false;
    }
    state.setRows (std::move (newRows));
    state.setMappingName (file.getFileName());
    refreshFileList();
    settings.setBrowseDrumMapSelectedMapping (state.getMappingName());
    selectCurrentInBox();
    syncSortFromHeader();
    table.updateContent();
    commit (true);
    return true;
}

// Asks the owner for a file name, offering the current one without its extension, or "DrumMap" for
// a mapping without a name. Without an onRequestSaveAs callback nothing happens. The answer goes
// to writeMappingToFile, which checks and completes it.
void DrumMapPanel::showSaveAsDialog()
{
    if (! onRequestSaveAs)
        return;
    const auto initial = state.getMappingName().isEmpty() ? juce::String ("DrumMap")
                                                          : juce::File (state.getMappingName()).getFileNameWithoutExtension();
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    onRequestSaveAs (initial, [safe, flag = destroyedFlag] (juce::String chosen)
                     {
                         if (! flag->load() && safe != nullptr)
                             safe->writeMappingToFile (chosen);
                     });
}

void DrumMapPanel::showFailure (const juce::String& title, const juce::String& message)
{
    QuilloMessageDialog::show (this, title, message, {});
}

// Recomputes what depends on the mapping and the inspected file. While the panel is not on screen
// it just sets previewPending and returns, so a commit from a hidden panel costs no analysis;
// refreshPendingPreview catches up later. The gutters and the loop region come last because they
// read the results.
void DrumMapPanel::refreshPreview()
{
    if (! isShowing())
    {
        previewPending = true;
        return;
    }
    previewPending = false;

    statusLabel.setText (state.statusText(), juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, state.statusColour());

    auto setFile = [] (NoteThumbnailComponent& thumb, const juce::File& file)
    {
        thumb.getModel().setFile (file);
        thumb.getModel().setDisplayName (file == juce::File() ? juce::String() : juce::File::createLegalFileName (file.getFileName()));
        thumb.repaint();
    };
    // A pattern without notes is passed on as no pattern, so the thumbnail treats an empty file
    // like a missing one and its detail button opens nothing.
    auto showPattern = [] (NoteThumbnailComponent& thumb, const std::optional<NotePattern>& pattern)
    {
        if (pattern.has_value() && ! pattern->notes.empty())
            thumb.setPattern (pattern);
        else
            thumb.setPattern (std::nullopt);
    };

    const auto change = state.refreshPreview();
    if (state.hasInspectedFile())
    {
        // The source thumbnail is filled only when its file was read again. An edit to the mapping
        // changes the mapped side alone and leaves the source picture as it is.
        if (change.sourceRead)
        {
            showPattern (sourceThumbnail, state.getSourcePattern());
            setFile (sourceThumbnail, juce::File (state.getInspectedFile().filePath));
            table.updateContent();
        }
        // On success just the pattern is set; the file for dragging is made later, in
        // dragMappedVersion. Without a mapped version the old file is removed too, so the
        // thumbnail no longer refers to an earlier result.
        if (change.mapped)
            showPattern (mappedThumbnail, state.getMappedPattern());
        else
        {
            mappedThumbnail.setPattern (std::nullopt);
            setFile (mappedThumbnail, {});
        }
        updateDimFlags();
    }
    else
    {
        setFile (sourceThumbnail, {});
        setFile (mappedThumbnail, {});
        updateDimFlags();
        sourceThumbnail.setPattern (std::nullopt);
        mappedThumbnail.setPattern (std::nullopt);
    }
    table.updateContent();
    updateSourceGutter();
    updateTargetGutter();
    applyLoopRegion();
}

void DrumMapPanel::updateSourceGutter()
{
    sourceThumbnail.setGutterButtons (gutterButtons (false));
}

void DrumMapPanel::updateTargetGutter()
{
    mappedThumbnail.setGutterButtons (gutterButtons (true));
}

// Builds the three gutter buttons afresh from the current state, so it has to run again whenever
// playing, the inspected file or the mapped version changes. The mapped side is enabled only if
// there are mapped events as well as an inspected file. Play and stop share one callback, and the
// id decides what is shown.
std::vector<ThumbnailGutter::ButtonConfig> DrumMapPanel::gutterButtons (bool mapped)
{
    bool usable = state.hasInspectedFile();
    if (mapped)
        usable = usable && state.hasMappedVersion();
    const bool playing = state.isPlaying (mapped);
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    std::vector<ThumbnailGutter::ButtonConfig> buttons (3);
    buttons[0].id = playing ? "stop" : "play";
    buttons[0].tooltip = juce::translate (playing ? "Stop" : "Play");
    buttons[0].onClick = [safe, mapped]
    {
        if (safe == nullptr)
            return;
        if (auto& play = mapped ? safe->onPlayMapping : safe->onPlayOriginal)
            play();
    };
    buttons[1].id = "expand";
    buttons[1].tooltip = juce::translate ("Open detailed piano roll");
    buttons[1].onClick = [safe, mapped]
    {
        if (safe == nullptr)
            return;
        auto& thumb = mapped ? safe->mappedThumbnail : safe->sourceThumbnail;
        if (! safe->onOpenDetail || ! thumb.getModel().hasPattern())
            return;
        // The inspected file is passed for both sides; the mapped flag and a name such as "beat
        // (Mapping)" tell the two apart.
        const juce::File file (safe->state.getInspectedFile().filePath);
        auto name = file.getFileNameWithoutExtension();
        if (mapped)
            name << " (" << juce::translate ("Mapping") << ")";
        safe->onOpenDetail (thumb.getModel().getPattern(), file, name, mapped);
    };
    buttons[2].id = "drag";
    buttons[2].tooltip = juce::translate ("Drag MIDI file to DAW or desktop");
    buttons[2].onDrag = [safe, mapped]
    {
        if (safe == nullptr)
            return;
        if (mapped)
            safe->dragMappedVersion();
        else
            safe->sourceThumbnail.exportSourceFile();
    };
    for (auto& b : buttons)
        b.enabled = usable;
    return buttons;
}

// Puts the loop stored for the inspected file on both thumbnails, so they show the same section.
// Positions are fractions of the clip; without a stored region the full range 0 to 1 is passed
// with the flag off.
void DrumMapPanel::applyLoopRegion()
{
    std::optional<LoopRegionStore::Region> region;
    if (loopRegions != nullptr && state.hasInspectedFile())
        region = loopRegions->findRegion (state.getInspectedFile().filePath);
    for (auto* thumb : { &sourceThumbnail, &mappedThumbnail })
        thumb->setLoopRegion (region ? region->start : 0.0, region ? region->end : 1.0, region.has_value());
}

// Writes the mapped version to disk when a drag starts and not at each edit. exportSourceFile
// takes no path, so the thumbnail's model gets the file first. If writing failed, the file is
// empty, the model is cleared and no drag begins.
void DrumMapPanel::dragMappedVersion()
{
    if (! state.hasMappedVersion())
        return;
    const auto file = state.mappedVersionFile();
    mappedThumbnail.getModel().setFile (file);
    mappedThumbnail.getModel().setDisplayName (file == juce::File() ? juce::String() : juce::File::createLegalFileName (file.getFileName()));
    mappedThumbnail.repaint();
    if (file != juce::File())
        mappedThumbnail.exportSourceFile();
}

// Shows the audition's progress. It compares with what was shown before and repaints only what
// moved, since the position can change many times a second. The gutter buttons are rebuilt only
// when a side starts or stops.
void DrumMapPanel::updateAudition (bool playing, bool mapped, float position, double clipBeats)
{
    const auto change = state.setAudition (playing, mapped, position);
    const bool originalPlaying = state.isPlaying (false), mappingPlaying = state.isPlaying (true);
    sourceThumbnail.getGutter().setPlaying (originalPlaying);
    mappedThumbnail.getGutter().setPlaying (mappingPlaying);

    for (auto [thumb, plays] : { std::pair { &sourceThumbnail, originalPlaying }, std::pair { &mappedThumbnail, mappingPlaying } })
    {
        // The side that is not playing gets -1, which takes its playhead away. The return value
        // says whether there is something to redraw.
        if (thumb->getModel().showPlayhead (plays ? position : -1.0, plays ? clipBeats : 0.0))
            thumb->repaint();
    }

    if (change.stepChanged)
    {
        const int step = state.getPlayStep();
        if (sequencerStrip.playStep != step)
        {
            sequencerStrip.playStep = step;
            sequencerStrip.repaint();
        }
        auto& header = table.getHeader();
        if (header.isColumnVisible (7))
        {
            // The index must count visible columns only, as getColumnPosition does. The rectangle
            // is then converted from the header, which scrolls sideways, to the table, and
            // stretched over the full height so that just the step column is redrawn.
            const auto column = header.getColumnPosition (header.getIndexOfColumnId (7, true));
            const auto inTable = table.getLocalArea (&header, column);
            table.repaint (juce::Rectangle<int> (inTable.getX(), 0, inTable.getWidth(), table.getHeight()).getIntersection (table.getLocalBounds()));
        }
    }
    if (change.originalChanged)
        updateSourceGutter();
    if (change.mappingChanged)
        updateTargetGutter();
}

//==============================================================================
void DrumMapPanel::soundPreviewNote (int note)
{
    // A row without a target has note -1, which stops here instead of being cast to a wrong byte.
    if (! juce::isPositiveAndBelow (note, 128))
        return;
    // 0x99 is a note-on on MIDI channel 10, the drum channel, at velocity 100. The note is
    // recorded only if it was queued, so that the destructor can end it. The record is a multiset,
    // so two quick hits on 38 are held as two entries.
    if (output.queuePreviewMessage (0x99, (juce::uint8) note, 100))
        state.noteStarted (note);
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    // A drum hit from a click has no release of its own, so the note-off follows after at least
    // 500 ms. If the panel goes before that, the destructor sends it instead.
    callAfterAtLeast (500, [safe, flag = destroyedFlag, note]
                      {
                          if (! flag->load() && safe != nullptr)
                              safe->queueNoteOff (note);
                      });
}

// Ends a note, either from the delayed call or when a picker key is released. Taking it off the
// sounding list keeps the destructor from ending it again; 0x89 is the note-off matching the 0x99
// above.
void DrumMapPanel::queueNoteOff (int note)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;
    state.noteEnded (note);
    output.queuePreviewMessage (0x89, (juce::uint8) note, 0);
}

// Plays one hit for a click in the table. The synth is prepared before the note is queued, and the
// log line records which outputs were available, which helps when a click makes no sound.
void DrumMapPanel::playOneShot (int note)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;
    output.prepareSynthForPreviewNotes();
    soundPreviewNote (note);
    QuilloLog::write ("[DrumMapPreview] one-shot note=" + juce::String (note)
                      + " midiDeviceReady=" + (output.isMidiOutputDeviceOpen() ? "1" : "0")
                      + " builtInSynthAvailable=" + (output.isSystemSynthAvailable() ? "1" : "0"));
}

// Opens the keyboard to choose a row's source or target note. The shown row is turned into a model
// row once, at opening, and the picker works with that index. It also gets a pointer to the live
// rows, so it receives destroyedFlag to tell when they are gone.
void DrumMapPanel::openNotePicker (int displayRow, bool editSource, juce::Rectangle<int> buttonScreenBounds)
{
    const int index = state.modelRowFor (displayRow);
    if (index < 0)
        return;
    output.prepareSynthForPreviewNotes();
    const auto& row = state.getRows()[(size_t) index];
    const int current = editSource ? row.sourceNote : row.targetNote;

    auto picker = std::make_unique<PianoKeyboardSelectorPanel> (index, current, &state.getRows(), editSource);
    picker->ownerGone = destroyedFlag;
    picker->setSize (938, 320);
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto flag = destroyedFlag;
    picker->onNotePressed = [safe, flag] (int note)
    {
        if (! flag->load() && safe != nullptr)
            safe->soundPreviewNote (note);
    };
    picker->onNoteReleased = [safe, flag] (int note)
    {
        if (! flag->load() && safe != nullptr)
            safe->queueNoteOff (note);
    };
    picker->onNotePicked = [safe, flag, editSource] (int note, int modelRow)
    {
        // setRowNote returns false when the row no longer exists, for example after it was
        // deleted, and the pick is then dropped without a commit.
        if (flag->load() || safe == nullptr || ! safe->state.setRowNote (modelRow, editSource, note))
            return;
        safe->commit (true);
        safe->table.updateContent();
    };
    // The anchor is one pixel wide at the middle of the button, so the call-out's arrow points to
    // its centre. A button at x 100 with width 121 gives 100 + 60 = 160.
    const juce::Rectangle<int> anchor (buttonScreenBounds.getX() + (buttonScreenBounds.getWidth() - 1) / 2,
                                       buttonScreenBounds.getY(), 1, buttonScreenBounds.getHeight());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (picker), anchor, nullptr);
    box.setLookAndFeel (&comboLookAndFeel);
    pickerCallOut = &box;
}

// Starts a drag of one row's hits. The file is written first, and if that fails no drag begins and
// no activity is logged.
void DrumMapPanel::dragNote (int modelRow)
{
    const auto file = state.writeNoteDragFile (modelRow);
    if (! file.existsAsFile())
        return;
    ExternalFileDrag::start ({ file.getFullPathName() }, false, &table);
    QuilloActivity::logExportDrag ("table", 1);
}

//==============================================================================
void DrumMapPanel::dispatchEnableEvent (bool on)
{
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.drummap.enable";
    event.message = on ? "Enabled DrumMap" : "Disabled DrumMap";
    event.details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatch (event);
}

//==============================================================================
void DrumMapPanel::visibilityChanged()
{
    // The help card is closed when the panel leaves the screen, so it is not still open over the
    // tool when the user comes back.
    if (! isShowing() && helpCard.isVisible())
        helpCard.close();
    refreshPendingPreview();
}

// Does the work refreshPreview put off while hidden. Without something pending it returns at once,
// so it can be called on every tick.
void DrumMapPanel::refreshPendingPreview()
{
    if (previewPending && isShowing())
        refreshPreview();
}

// visibilityChanged reports the panel's own visibility, not that of a parent or the window. The
// poll tick covers those cases, so a pending preview appears at the next tick after the panel is
// on screen.
void DrumMapPanel::followPoll (quillo::ui::WindowEvents& events)
{
    pollTick = events.tick.subscribe ([this] (const quillo::ui::PollTick&) { refreshPendingPreview(); });
}

// Takes in a mapping changed outside this panel. Files are listed before the pull so that the
// selection can be found, and pulling never calls onMappingCommitted itself, so the call at the
// end is the one the window gets.
void DrumMapPanel::takeOverRemoteChange()
{
    refreshFileList();
    pullFromProcessor();
    showEnabled (toolSettings.getDrumMapConfig().enabled);
    // The window's part of a commit: the audition follows, the tabs and the inspector show it.
    if (onMappingCommitted)
        onMappingCommitted();
}

// Brings the model and the switch to the same value and repaints, because the veil over a disabled
// panel is drawn in paintOverChildren from the model's state.
void DrumMapPanel::showEnabled (bool on)
{
    state.setEnabled (on);
    enableToggle.setOn (on, false);
    repaint();
}

void DrumMapPanel::paint (juce::Graphics& g)
{
    // The arrow fills the gap between the thumbnails, whose bounds resized stores. It needs more
    // than the 8 px of side margin, else it is left out. With x 200 and width 32 the shaft runs
    // from 204 to 221 and the head ends at 223.
    const auto a = arrowArea;
    if (a.getWidth() - 8 <= 0 || a.getHeight() <= 0)
        return;
    const float mid = (float) a.getY() + (float) a.getHeight() / 2.0f;
    const float tip = (float) (a.getRight() - 4);
    juce::Path arrow;
    arrow.startNewSubPath ((float) a.getX() + 4.0f, mid);
    arrow.lineTo (tip - 7.0f, mid);
    arrow.startNewSubPath (tip - 12.0f, mid - 6.0f);
    arrow.lineTo (tip - 5.0f, mid);
    arrow.lineTo (tip - 12.0f, mid + 6.0f);
    g.setColour (juce::Colour (0xd98a8a8a));
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void DrumMapPanel::paintOverChildren (juce::Graphics& g)
{
    // The veil for the disabled state covers the children, but not while the help card is open, so
    // the help stays readable.
    if (! helpCard.isVisible())
        ToolEnableToggle::paintDisabledVeil (g, *this, state.isEnabled());
}

void DrumMapPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    if (helpCard.isVisible())
        helpCard.setBounds (0, 0, W, H);
    helpButton.setBounds (juce::jmax (W, 28) - 28, 6, 22, 22);

    // 54 px are set aside for the left margin, the help button and the space before it. At a width
    // of 400 this leaves 346, so the create button ends at 356 and the help button starts at 372.
    const int avail = juce::jmax (0, W - 54);
    const int e = juce::jmin (ToolEnableToggle::widthIn (*this), avail);
    const int gap = juce::jmin (8, avail - e);
    enableToggle.setBounds (10, 8, e, 28);
    createButton.setBounds (10 + e + gap, 8, avail - e - gap, 28);

    const int aw = juce::jmax (0, W - 16), ah = juce::jmax (0, H - 16);
    int y = 8, left = ah;
    // Cuts the next strip off the remaining height and returns its position and size. A panel too
    // low for everything gets shorter strips and finally zero heights, never negative ones. At a
    // height of 100, 84 remain: 34, 28 and 6 fit, the label row gets 16 of its 18, and the rest
    // get nothing.
    auto take = [&] (int wanted)
    {
        const int h = juce::jmin (wanted, left);
        const int at = y;
        y += h;
        left -= h;
        return std::pair { at, h };
    };
    take (34);

    const auto [mapY, mapH] = take (28);
    const int wSave = wantedWidth (saveButton.getButtonText(), 13.0f, 28), wSaveAs = wantedWidth (saveAsButton.getButtonText(), 13.0f, 28),
              wMenu = wantedWidth (mappingMenuButton.getButtonText(), 13.0f, 28);
    // The box takes what the buttons leave, down to 60 px before any button is cut:
    // it shortens the mapping's name itself, a button would lose its word.
    const int boxW = juce::jmin (aw, juce::jmax (60, aw - (wSave + wSaveAs + wMenu) - 18));
    mappingBox.setBounds (8, mapY, boxW, mapH);
    // Each button takes a 6 px gap and its wanted width from what is left, so the last ones shrink
    // first. With aw 400 and buttons of 60, 80 and 40 the box is 202 wide, and the remaining 198
    // are used up exactly by the buttons and three gaps.
    int x = 8 + boxW, rest = aw - boxW;
    for (auto [button, wanted] : { std::pair { &saveButton, wSave }, std::pair { &saveAsButton, wSaveAs },
                                   std::pair { &mappingMenuButton, wMenu } })
    {
        const int g6 = juce::jmin (6, rest);
        x += g6;
        rest -= g6;
        const int w = juce::jmin (wanted, rest);
        button->setBounds (x, mapY, w, mapH);
        x += w;
        rest -= w;
    }

    take (6);
    const auto [labelY, labelH] = take (18);
    const int c = juce::jmin (aw, 60);
    statusLabel.setBounds (8 + aw - c - (60 - c) / 2, labelY - (20 - labelH) / 2, 60, 20);
    const int lw = juce::jmax (0, aw - 66);
    const int m = juce::jmin (lw, juce::jmax (0, (lw - 32) / 2));
    const int lg = juce::jmin (32, lw - m);
    originalLabel.setBounds (8, labelY, m, labelH);
    mappingLabel.setBounds (8 + m + lg, labelY, lw - m - lg, labelH);

    take (3);
    const auto [thumbY, thumbH] = take (75);
    // The two thumbnails share what is left beside the 32 px arrow. With aw 672, tw is 600 and
    // each gets 284. The arrow is served first: below 32 px it takes everything and both
    // thumbnails have no width.
    const int tw = juce::jmax (0, aw - 72);
    const int s = juce::jmin (tw, juce::jmax (0, (tw - 32) / 2));
    const int a = juce::jmin (32, tw - s);
    sourceThumbnail.setBounds (8, thumbY, s, thumbH);
    arrowArea = { 8 + s, thumbY, a, thumbH };
    mappedThumbnail.setBounds (8 + s + a, thumbY, tw - s - a, thumbH);

    take (6);
    // The bottom row is placed from the lower edge and the table gets the space between, less a 6
    // px gap. With 300 px left, the row takes 28 and the table 266.
    const int r = left, rTop = y;
    const int bottomH = juce::jmin (28, r);
    const int bottomY = rTop + r - bottomH;
    const auto hideText = hideUnusedToggle.label;
    const int hideTextW = textWidth (uiFont (11.0f), hideText);
    // The 52 px are the 44 the toggle needs beside its text plus the 8 px gap, so in a narrow
    // panel the add button gives way before the toggle's text does.
    const int addW = juce::jmin (aw, wantedWidth (addRowButton.getButtonText(), 13.0f, 30), juce::jmax (0, aw - hideTextW - 52));
    addRowButton.setBounds (8, bottomY, addW, bottomH);
    const int hg = juce::jmin (8, aw - addW);
    hideUnusedToggle.setBounds (8 + addW + hg, bottomY, juce::jmin (hideTextW + 44, aw - addW - hg), bottomH);

    const int tableH = juce::jmax (0, r - bottomH - juce::jmin (6, r - bottomH));
    table.setBounds (8, rTop, aw, tableH);
    // The strip lies on the lower 12 px of the 34 px header, hence the offset 22. This height, the
    // header height and headerBottomInset must change together, or the strip covers the titles. It
    // is aligned last, once the table has its bounds.
    sequencerStrip.setBounds (8, rTop + 22, aw, 12);
    alignSequencerStrip();
}

//==============================================================================
int DrumMapPanel::getNumRows()
{
    return state.getNumShownRows();
}

void DrumMapPanel::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool selected)
{
    g.fillAll (selected ? juce::Colour (0x29ff8c00) : juce::Colour (rowNumber % 2 == 0 ? 0xff242424 : 0xff141414));
}

void DrumMapPanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // Only the delete mark in column 10 and the step grid in column 7 are painted here; the other
    // cells hold components. A row without a model row draws nothing.
    const int index = state.modelRowFor (rowNumber);
    if (index < 0)
        return;
    if (columnId == 10)
    {
        g.setColour (juce::Colour (0xdbe04040));
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.drawText ("X", 0, 0, width, height, juce::Justification::centred, false);
        return;
    }
    if (columnId != 7)
        return;

    const int iw = width - 8, ih = height - 10;
    if (iw <= 0 || ih <= 0)
        return;
    const double bar = state.getSequencerBeatsPerBar(), axis = state.getSequencerAxisBeats();
    // Marks the bar lines as short ticks below the squares, leaving out the start and the end.
    // With 4 beats per bar over 16 beats they fall at 4, 8 and 12; the small tolerance stops
    // rounding from adding one at 16.
    if (bar > 0.0 && axis > 0.0 && bar < axis - 1e-9)
    {
        g.setColour (juce::Colour (0x8c8a8a8a));
        for (double t = bar; t < axis - 1e-9; t += bar)
            g.fillRect (4 + juce::roundToInt (t / axis * iw), ih + 5, 1, height - (ih + 5));
    }
    const float w = (float) iw / 32.0f;
    const float side = juce::jmin ((float) ih - 2.0f, w - 2.0f);
    // The steps are looked up by source note and are null when the file does not play it. Such a
    // row still shows 32 empty squares.
    const auto* steps = state.stepsOf (state.getRows()[(size_t) index].sourceNote);
    const int playStep = state.getPlayStep();
    for (int i = 0; i < 32; ++i)
    {
        const int v = steps != nullptr ? (*steps)[(size_t) i] : 0;
        const juce::Rectangle<float> square (4.0f + (float) i * w + (w - side) / 2.0f, 5.0f + ((float) ih - side) / 2.0f, side, side);
        if (v > 0)
        {
            // Velocity sets the brightness between 20 and 80 percent: 127 gives grey 204, 64 gives
            // 128, and 1 still gives 52, so a soft hit stands out from the dark row.
            const auto grey = (juce::uint8) juce::roundToInt ((0.2 + 0.6 * v / 127.0) * 255.0);
            g.setColour (i == playStep ? juce::Colour (0xffff8c00) : juce::Colour (grey, grey, grey));
            g.fillRect (square);
        }
        else
        {
            g.setColour (juce::Colour (0x808080).withAlpha ((juce::uint8) (i == playStep ? 0x4c : 0x2e)));
            g.drawRect (square, 1.0f);
        }
    }
}

// Supplies the component for one cell. The table gives up ownership of existing, so each path
// either returns it or deletes it. Components are reused for other rows while scrolling, so text,
// colours and callbacks are set again on every call; a callback left from before would act on the
// wrong row.
juce::Component* DrumMapPanel::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing)
{
    const int index = state.modelRowFor (rowNumber);
    if (index < 0)
    {
        delete existing;
        return nullptr;
    }
    const auto& rows = state.getRows();
    const auto& row = rows[(size_t) index];
    // The cell's component when it has the right type, else a fresh one.
    auto reuse = [&existing] <typename C> (C*) -> C*
    {
        if (auto* c = dynamic_cast<C*> (existing))
            return c;
        delete existing;
        existing = nullptr;
        return new C();
    };
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto flag = destroyedFlag;

    switch (columnId)
    {
        case 1:
        case 4:
        {
            auto* button = reuse ((juce::TextButton*) nullptr);
            button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
            button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
            const auto text = DrumMapRows::noteButtonText (columnId == 1 ? row.sourceNote : row.targetNote);
            if (button->getButtonText() != text)
                button->setButtonText (text);
            const bool source = columnId == 1;
            // The shown row is captured here, and openNotePicker looks up its model row at the
            // moment of the click.
            button->onClick = [safe, flag, rowNumber, source, button]
            {
                if (! flag->load() && safe != nullptr)
                    safe->openNotePicker (rowNumber, source, button->getScreenBounds());
            };
            return button;
        }
        case 2:
        case 5:
        case 11:
        {
            auto* editor = reuse ((juce::TextEditor*) nullptr);
            editor->setJustification (juce::Justification::centredLeft);
            editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
            editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
            editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffff8c00));
            editor->setFont (uiFont (11.0f));
            const juce::String title = columnId == 2 ? "Source Name" : columnId == 5 ? "Target Name" : "Comment";
            editor->setTitle (title + ", row " + juce::String (rowNumber + 1));
            editor->setText (columnId == 2 ? row.sourceInst : columnId == 5 ? row.targetInst : row.comment, false);
            editor->setCaretPosition (0);
            // Return and losing focus both apply the text, so an edit is kept when the user simply
            // clicks elsewhere.
            auto apply = [safe, flag, editor, rowNumber, columnId]
            {
                if (! flag->load() && safe != nullptr)
                    safe->applyCellEdit (*editor, rowNumber, columnId);
            };
            editor->onReturnKey = apply;
            editor->onFocusLost = apply;
            return editor;
        }
        case 3:
        {
            auto* play = reuse ((DrumMapTargetPlayButton*) nullptr);
            play->hasTarget = juce::isPositiveAndBelow (row.targetNote, 128);
            play->setTooltip (juce::translate (play->hasTarget ? "Click to play the target note" : "No target note"));
            play->onClick = [safe, flag, index]
            {
                // The index was captured when the cell was refreshed. Rows can be removed before
                // the click, so it is checked against the present size.
                if (! flag->load() && safe != nullptr && juce::isPositiveAndBelow (index, (int) safe->state.getRows().size()))
                    safe->playOneShot (safe->state.getRows()[(size_t) index].targetNote);
            };
            play->repaint();
            return play;
        }
        case 6:
        {
            auto* status = reuse ((StatusIndicatorComponent*) nullptr);
            const auto rowStatus = DrumMapRows::statusOf (rows, (size_t) index);
            status->statusColour = DrumMapRows::statusColour (rowStatus);
            status->setTooltip (juce::translate ("Click to play the source note") + "\n" + DrumMapRows::statusLine (rowStatus));
            status->note = row.sourceNote;
            status->onPlay = [safe, flag] (int note)
            {
                if (! flag->load() && safe != nullptr)
                    safe->playOneShot (note);
            };
            status->repaint();
            return status;
        }
        case 9:
        {
            // A row whose source note the file does not play has nothing to drag, so it gets no
            // grip; the break leads to the code below that deletes an old one.
            if (state.getUsedSourceKeys().count (row.sourceNote) == 0)
                break;
            auto* grip = reuse ((DragIconButton*) nullptr);
            grip->onDragStart = [safe, flag, index]
            {
                if (! flag->load() && safe != nullptr)
                    safe->dragNote (index);
            };
            return grip;
        }
        default: break;
    }
    // Reached by the painted columns and by rows without a grip. A component left over in the cell
    // is deleted here, as the table no longer owns it.
    delete existing;
    return nullptr;
}

// A click in the delete column removes the row at once. The column is tested first, so clicks
// elsewhere never reach removeShownRow, and a click that removes nothing commits nothing.
void DrumMapPanel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != 10 || ! state.removeShownRow (rowNumber))
        return;
    table.updateContent();
    commit (true);
}

// Stores a finished name or comment edit and commits it. The model may clean the text; the editor
// is rewritten only if the result differs, which leaves the caret alone in the usual case.
void DrumMapPanel::applyCellEdit (juce::TextEditor& editor, int displayRow, int columnId)
{
    const auto text = state.setCellText (displayRow, columnId, editor.getText());
    if (! text.has_value())
        return;
    if (editor.getText() != *text)
        editor.setText (*text, false);
    commit (true);
}

// Sorts the rows by the header's column so that the two agree. If that column has no sort key, or
// a restored layout names none, both fall back to source note in ascending order. It must run
// after new rows are set, since those arrive in file order.
void DrumMapPanel::syncSortFromHeader()
{
    auto& header = table.getHeader();
    const int column = header.getSortColumnId();
    if (DrumMapRows::hasSortKey (column))
        state.sort (column, header.isSortedForwards());
    else
    {
        header.setSortColumnId (1, true);
        state.sort (1, true);
    }
}

// Marks the notes in the source thumbnail that no row plays. The flags are compared first, so an
// edit that leaves them unchanged causes no repaint.
void DrumMapPanel::updateDimFlags()
{
    auto flags = state.dimFlags();
    if (flags != sourceThumbnail.getModel().getMarks().dimmedNotes)
    {
        sourceThumbnail.getModel().setDimmedNotes (std::move (flags));
        sourceThumbnail.repaint();
    }
}

// The table's report that the user chose another sort. Sorting reorders the mapping's own rows and
// not just the view, so the new order is committed like an edit, except while the panel is still
// being set up.
void DrumMapPanel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    state.sort (newSortColumnId, isForwards);
    if (! constructing)
        commit (true);
    table.updateContent();
}

// Lines the strip up with the step column after a scroll, resize or column change. The strip and
// the table share the same left edge, so table coordinates serve for both. A hidden column gives
// width 0, and the strip then paints nothing.
void DrumMapPanel::alignSequencerStrip()
{
    auto& header = table.getHeader();
    int x = 0, width = 0;
    if (header.isColumnVisible (7))
    {
        const auto inHeader = header.getColumnPosition (header.getIndexOfColumnId (7, true));
        const auto inTable = table.getLocalArea (&header, inHeader);
        x = inTable.getX();
        width = inTable.getWidth();
    }
    if (x != sequencerStrip.gridX || width != sequencerStrip.gridWidth)
    {
        sequencerStrip.gridX = x;
        sequencerStrip.gridWidth = width;
        sequencerStrip.repaint();
    }
}

void DrumMapPanel::scrollBarMoved (juce::ScrollBar*, double)
{
    alignSequencerStrip();
}

//==============================================================================
DrumMapPanel::SequencerStrip::SequencerStrip()
{
    // The strip covers part of the header, so it lets the mouse through; otherwise clicks and
    // drags there would not reach the columns.
    setInterceptsMouseClicks (false, false);
}

void DrumMapPanel::SequencerStrip::paint (juce::Graphics& g)
{
    if (gridWidth < 9)
        return;
    // The same division as in paintCell, so each mark stands above its square: a 250 px column
    // gives steps of 7.56 px. The offset 5 is the cell's 4 px margin plus half of the 2 px gap.
    const float step = (float) (gridWidth - 8) / 32.0f;
    const float cell = juce::jmax (step - 2.0f, 1.0f);
    for (int i = 0; i < 32; ++i)
    {
        g.setColour (juce::Colour (i == playStep ? 0xffff8c00 : 0xff2a2a2a));
        g.fillRect ((float) gridX + 5.0f + (float) i * step, 3.0f, cell, (float) getHeight() - 6.0f);
    }
}

void DrumMapPanel::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    if (header != &table.getHeader())
        return;
    alignSequencerStrip();
    // Dragging a column edge sends many changes. Each one restarts the 400 ms wait, so the layout
    // is written once, after the last of them.
    startTimer (400);
}

void DrumMapPanel::tableColumnsResized (juce::TableHeaderComponent* header)
{
    if (header != &table.getHeader())
        return;
    alignSequencerStrip();
    startTimer (400);
}

void DrumMapPanel::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    if (header == &table.getHeader())
        startTimer (400);
}

// Moving a column changes the saved order, so it restarts the same wait as the other header
// changes.
void DrumMapPanel::tableColumnDraggingChanged (juce::TableHeaderComponent* header, int)
{
    if (header == &table.getHeader())
        startTimer (400);
}

// JUCE timers repeat, so it is stopped first to make this a single save. The stopped timer also
// tells the destructor that nothing is left to write.
void DrumMapPanel::timerCallback()
{
    stopTimer();
    settings.setBrowseDrumMapTableLayout (table.getHeader().toString());
}
} // namespace quillo::ui
