/*
 * Moves groove presets between the library, the tool settings, the model and the panel's display.
 * Applying an entry fills the model first, writes the configuration and preset identity from it,
 * and then refreshes what is drawn. An imported donor file is turned into a template, saved as a
 * user groove and applied by the same route. Rename, delete and browse finish in callbacks, which
 * first check that the panel can still be used. The path held by the tool settings decides which
 * user preset is current.
 */
#include "ui/groove/GroovePanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "core/grooves/GrooveImport.h"
#include "ui/groove/GrooveDropZone.h"
#include "ui/groove/GrooveLaneList.h"
#include "ui/groove/GrooveLibraryList.h"
#include "ui/toolkit/QuilloMessageDialog.h"

bool QuilloGroovePanel::isCurrentPreset (const juce::File& file) const
{
    // A factory preset is stored with an empty path, so no file matches while one is in use.
    const auto path = toolSettings.getGroovePreset().path;
    return path.isNotEmpty() && path.equalsIgnoreCase (file.getFullPathName());
}

void QuilloGroovePanel::pullAfterOutsideChange()
{
    pullFromProcessor();
    grooveLibrary.reloadUserGrooves();
    const auto preset = toolSettings.getGroovePreset();
    const auto& path = preset.path;
    const auto& name = preset.name;
    // The selection is rebuilt from the stored identity and stays empty if nothing matches. A path
    // means a user groove and wins; a name alone is looked up among the factory entries only.
    model.selectPreset ({});
    if (path.isNotEmpty())
        model.selectPreset ("u:" + path);
    else if (name.isNotEmpty())
        for (const auto& entry : grooveLibrary.getFactoryEntries())
            if (entry.name == name)
                model.selectPreset (GroovePanelModel::presetIdFor (entry));
    rebuildLibraryList();
    resized();
}

void QuilloGroovePanel::applyPreset (const GrooveEntry& entry)
{
    // The model has to hold the preset's values and the on state before writeWorkingCopy runs
    // below, because that call copies both into the configuration.
    model.takeSettings (entry.settings);
    showAmounts();
    laneList->rememberedStrength.clear();

    model.setEnabled (true);
    enableToggle.setOn (true, false);
    rerollButton.setEnabled (true);
    resetButton.setEnabled (true);
    resized();

    // Starting from the stored configuration keeps the fields that neither the working copy nor
    // the template covers.
    auto config = toolSettings.getGrooveConfig();
    model.writeWorkingCopy (config);
    config.grooveTemplate = entry.grooveTemplate;
    toolSettings.setGrooveConfig (config);
    applyKnobActiveStates();
    // The empty path marks a factory preset, which isCurrentPreset and pullAfterOutsideChange rely
    // on.
    toolSettings.setGroovePresetIdentity (entry.name, entry.isFactory ? juce::String() : entry.file.getFullPathName());

    model.choosePreset (GroovePanelModel::presetIdFor (entry), entry.sourceExt);
    showDonorTemplate (entry.grooveTemplate, entry.name, GrooveLibraryList::metaForTemplate (entry.grooveTemplate, entry.sourceExt));
    // A template without steps has nothing to overlay; the preset still names the drop zone.
    if (! entry.grooveTemplate.isUsable())
        model.clearDonorTemplate();
    syncStripPercents();

    // Reads the donor from the model, so it has to follow the possible clearDonorTemplate above.
    updateDonorOverlay();
    dropZone->repaint();
    // The key covers only the path and the transform revision. Dropping it makes the next refresh
    // render even if neither has changed.
    model.forgetPreviewKey();
    repaint();
    rebuildLibraryList();
    updateGutter();
    expandDropZone();
    resized();
    dropZone->repaint();
    // Called once the model, the settings and the display agree, so a listener finds the new
    // state.
    if (onChanged)
        onChanged();
}

void QuilloGroovePanel::showSavedPreset (const GrooveEntry& entry)
{
    // Shows an entry as the chosen preset without taking its settings into the model or calling
    // onChanged, unlike applyPreset.
    model.choosePreset (GroovePanelModel::presetIdFor (entry), entry.sourceExt);
    showDonorTemplate (entry.grooveTemplate, entry.name, GrooveLibraryList::metaForTemplate (entry.grooveTemplate, entry.sourceExt));
    syncStripPercents();
    updateDonorOverlay();
    dropZone->repaint();
    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
    repaint();
}

void QuilloGroovePanel::resetForNewPreset()
{
    // The chosen preset and its donor go before the values are pulled and the list is rebuilt, so
    // the list is not built with the old selection.
    model.forgetPreset();
    clearDonorDisplay();
    syncStripPercents();
    updateDonorOverlay();
    dropZone->repaint();
    pullFromProcessor();
    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
    model.forgetPreviewKey(); // the next preview refresh renders again
    repaint();
    if (onChanged)
        onChanged();
}

void QuilloGroovePanel::loadPresetFromList (const GrooveEntry& entry)
{
    // applyPreset sends no activity report itself. That lets importGroove reuse it and report an
    // import instead of a load.
    applyPreset (entry);
    juce::StringPairArray details;
    details.set ("kind", entry.isFactory ? "factory" : "user");
    details.set ("name", entry.name);
    QuilloActivity::dispatchTransform ("transform.groove.preset.load", "Loaded groove preset", details);
}

void QuilloGroovePanel::promptRename (const GrooveEntry& entry)
{
    // Copied because the callback may run after the entry reference has stopped being valid.
    const auto file = entry.file;
    quillo::ui::QuilloMessageDialog::showInput (this, TRANS ("Rename Groove"), TRANS ("New name:"), entry.name, TRANS ("Rename"),
                                                TRANS ("Cancel"),
                                                [safe = juce::Component::SafePointer<QuilloGroovePanel> (this), alive = aliveFlag, file]
                                                (bool ok, juce::String text)
    {
        // The answer is dropped when the shared flag holds true, not false, or when the panel no
        // longer exists.
        if (*alive || safe == nullptr)
            return;
        const auto newName = text.trim();
        if (! ok || newName.isEmpty())
            return;
        auto& panel = *safe;
        // Asked before renameGroovePreset stores the new path, after which the old file would no
        // longer match.
        const bool current = panel.isCurrentPreset (file);
        const auto renamed = panel.grooveLibrary.renameUserGroove (file, newName);
        // An empty file means the rename failed; the panel and the settings then stay as they
        // were.
        if (renamed.getFullPathName().isEmpty())
            return;
        if (current)
        {
            // The settings, the model's id and the drop zone each hold part of the preset's
            // identity, so all of them have to move together. A missed one would still refer to
            // the old name or path.
            panel.toolSettings.renameGroovePreset (newName, renamed.getFullPathName());
            panel.model.selectPreset ("u:" + renamed.getFullPathName());
            panel.dropZone->donorName = newName;
            panel.dropZone->repaint();
        }
        panel.grooveLibrary.reloadUserGrooves();
        panel.rebuildLibraryList();
        panel.resized();
        panel.repaint();
    });
}

void QuilloGroovePanel::promptDelete (const GrooveEntry& entry)
{
    const auto file = entry.file;
    // The template is translated whole; the name goes in afterwards.
    const auto message = TRANS ("Delete \"{name}\"?").replace ("{name}", entry.name);
    quillo::ui::QuilloMessageDialog::showOkCancel (this, TRANS ("Delete Groove"), message, TRANS ("Delete"), TRANS ("Cancel"),
                                                   [safe = juce::Component::SafePointer<QuilloGroovePanel> (this), alive = aliveFlag, file]
                                                   (bool ok)
    {
        if (! ok || *alive || safe == nullptr)
            return;
        auto& panel = *safe;
        const bool current = panel.isCurrentPreset (file);
        // If the file could not be removed, the preset stays current and its donor stays on show.
        if (! panel.grooveLibrary.removeUserGroove (file))
            return;
        if (current)
        {
            // Drops the identity, the selection and the donor display. The stored groove
            // configuration is not written here; clearDonor is the route that also stores an empty
            // template.
            panel.toolSettings.setGroovePresetIdentity ({}, {});
            panel.model.selectPreset ({});
            panel.clearDonorDisplay();
            panel.syncStripPercents();
            panel.updateDonorOverlay();
            panel.dropZone->repaint();
        }
        panel.grooveLibrary.reloadUserGrooves();
        panel.rebuildLibraryList();
        panel.resized();
        panel.repaint();
    });
}

void QuilloGroovePanel::browseForGrooveDonor()
{
    auto answer = [safe = juce::Component::SafePointer<QuilloGroovePanel> (this), alive = aliveFlag] (const juce::File& chosen)
    {
        if (*alive || safe == nullptr)
            return;
        // A cancelled chooser gives an empty file, which ends here without a message.
        if (chosen.getFullPathName().isNotEmpty() && chosen.existsAsFile())
            safe->importGroove (chosen.getFullPathName(), -1, Chosen);
    };
    // When this hook is set it replaces the file chooser and receives the same answer function, so
    // both routes share the checks above.
    if (chooseDonorFile)
    {
        chooseDonorFile (std::move (answer));
        return;
    }
    auto chooser = std::make_shared<juce::FileChooser> (TRANS ("Select Groove Donor"), PathProvider::getMusicFolder(), "*.mid;*.midi;*.agr");
    // The callback holds the shared pointer to its own chooser. Without that capture the chooser
    // would be destroyed when this method returns, while its dialog is still open.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, answer] (const juce::FileChooser& fc) { answer (fc.getResult()); });
}

void QuilloGroovePanel::importGroove (const juce::String& givenPath, juce::int64 libraryId, GrooveDonorSource source)
{
    auto path = givenPath;
    // A negative id means a plain file. For a library item the record's path replaces the given
    // one, which remains the fallback if the record is not found or has no path.
    if (libraryId >= 0)
    {
        const auto record = library.getLibraryFileById (libraryId);
        if (record.found && record.filePath.isNotEmpty())
            path = record.filePath;
    }
    if (path.isEmpty())
        return;
    const juce::File file (path);
    // A folder or a missing file reads as no groove.
    if (! file.existsAsFile())
        return;
    auto ext = file.getFileExtension().trimCharactersAtStart (".").toLowerCase();
    // The donor is measured on the grid of the base currently chosen. The model doesn't limit its
    // base, so it is brought into 0..4 before the cast to the enum.
    const auto grooveTemplate = extractGrooveFromDonorFile (file, (GrooveBase) juce::jlimit (0, 4, model.base()));
    // A file that yields no steps ends the import before anything is saved or changed.
    if (grooveTemplate.lengthSteps <= 0 || grooveTemplate.steps.empty())
        return;
    // Both spellings are stored as one type: "Beat.MIDI" gives "midi" after lowercasing and then
    // "mid".
    if (ext == "midi")
        ext = "mid";

    const auto name = file.getFileNameWithoutExtension();
    // The new preset pairs the donor's template with the amounts, base, seed and lane strengths
    // now in the working copy.
    const auto entry = grooveLibrary.addUserGroove (grooveTemplate, name, ext, model.settings());
    // An empty file path signals that the preset was not written. Returning here leaves the groove
    // in use untouched.
    if (entry.file.getFullPathName().isEmpty())
    {
        QuilloLog::write ("[Groove] importGroove addUserGroove write failed name=" + name);
        quillo::ui::QuilloMessageDialog::show (this, TRANS ("Error"), TRANS ("Could not save groove preset"), {});
        return;
    }
    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
    applyPreset (entry);
    juce::StringPairArray details;
    // A file picked in the chooser counts as "browse" first; only the remaining imports are
    // divided by whether they carry a library id.
    details.set ("source", source == Chosen ? "browse" : libraryId >= 0 ? "drop-library" : "drop-file");
    details.set ("ext", ext);
    QuilloActivity::dispatchTransform ("transform.groove.donor.import", "Imported groove donor", details);
    expandDropZone();
    resized();
    dropZone->repaint();
}

void QuilloGroovePanel::clearDonor()
{
    toolSettings.setGroovePresetIdentity ({}, {});
    auto config = toolSettings.getGrooveConfig();
    // The amounts, base, seed and strengths stay in force. Only the template is emptied, on the
    // next line.
    model.writeWorkingCopy (config);
    config.grooveTemplate = GrooveTemplate {};
    toolSettings.setGrooveConfig (config);

    model.forgetPreset();
    clearDonorDisplay();
    syncStripPercents();

    updateDonorOverlay();
    applyKnobActiveStates();
    updateGutter();
    model.forgetPreviewKey();

    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
    // Both the settings and the model have let go of the donor by now, so a listener doesn't see
    // half of the change.
    if (onChanged)
        onChanged();
    QuilloActivity::dispatchTransform ("transform.groove.donor.clear", "Cleared groove donor", {});
    resized();
    dropZone->repaint();
    repaint();
}
