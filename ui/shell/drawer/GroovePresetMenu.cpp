/*
 * Runs the groove preset menu: saving over the current preset, saving under a typed name, starting
 * a blank one and revealing the grooves folder. A save joins the template held by the tool
 * settings with the settings and source held by the panel's model, then writes the preset's name
 * and path back to the tool settings. The menu and the name dialog answer later through callbacks,
 * so the window and panel are checked again before anything is done.
 */
#include "ui/shell/drawer/GroovePresetMenu.h"

#include "app/activity/QuilloActivity.h"
#include "app/json/JsonFile.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "app/text/TypedName.h"
#include "ui/fileops/Reveal.h"
#include "ui/groove/GroovePanel.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
// Called only after a save has succeeded; mode is "overwrite" or "saveas" and tells the two paths
// apart.
void dispatchSaved (const juce::String& mode, const juce::String& name)
{
    juce::StringPairArray details;
    details.set ("mode", mode);
    details.set ("name", name);
    QuilloActivity::dispatchTransform ("transform.groove.preset.save", "Saved groove preset", details);
}
} // namespace

GroovePresetMenu::GroovePresetMenu (Owner o) : owner (std::move (o)) {}

// The window pointer is tested first, so nothing in owner is read once it is null. A lifetime flag
// that is set counts as gone; a missing flag is skipped, but a missing panel getter counts as
// gone.
bool GroovePresetMenu::windowGone (const juce::Component::SafePointer<juce::Component>& safe) const
{
    return safe == nullptr || (owner.lifetime != nullptr && owner.lifetime->load()) || owner.panel == nullptr
           || owner.panel() == nullptr;
}

// Guards the overwrite in savePreset(). The file name is put back under the grooves folder and
// must give the same path: Grooves/Old/A.json would become Grooves/A.json and is refused. Any name
// containing two dots in a row is refused too, even a harmless one such as A..B.json.
bool GroovePresetMenu::isOverwritablePreset (const juce::File& preset, const juce::File& groovesFolder)
{
    const auto name = preset.getFileName();
    if (groovesFolder.getFullPathName().isEmpty() || name.isEmpty() || name.contains ("..") || ! preset.hasFileExtension ("json"))
        return false;
    // Exactly one level below the folder, never through a link to somewhere else.
    return preset.getFullPathName() == quillo::platform::plainChildFile (groovesFolder, name).getFullPathName() && ! preset.isSymbolicLink()
           && ! groovesFolder.isSymbolicLink() && preset.existsAsFile();
}

juce::PopupMenu GroovePresetMenu::buildMenu() const
{
    const juce::File current (owner.tools.getGroovePreset().path);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&owner.window.getLookAndFeel());
    // Greyed out when there is no current path or its file has been deleted. This holds only for
    // the moment the menu is built, so savePreset() checks the target again.
    menu.addItem (SavePreset, TRANS ("Save Preset"), current.getFullPathName().isNotEmpty() && current.existsAsFile());
    menu.addItem (SavePresetAs, TRANS ("Save Preset As..."));
    menu.addSeparator();
    menu.addItem (NewPreset, TRANS ("New Preset"));
    menu.addItem (OpenGroovesFolder, TRANS ("Open Grooves Folder"));
    return menu;
}

void GroovePresetMenu::show()
{
    auto* panel = owner.panel ? owner.panel() : nullptr;
    if (panel == nullptr)
        return;
    // Returns at once; the choice arrives in the callback, by which time the window may have
    // closed.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (panel->getPresetsButton().getScreenBounds()),
                               [this, safe = juce::Component::SafePointer<juce::Component> (&owner.window)] (int result)
                               {
                                   if (! windowGone (safe))
                                       menuChosen (result);
                               });
}

// Fetches the panel afresh instead of keeping the pointer from show(). A dismissed menu gives 0,
// which no action should match, and falls to the default.
void GroovePresetMenu::menuChosen (int result)
{
    auto* panel = owner.panel ? owner.panel() : nullptr;
    if (panel == nullptr || (owner.lifetime != nullptr && owner.lifetime->load()))
        return;
    switch (result)
    {
        case SavePreset:        savePreset (*panel); break;
        case SavePresetAs:      askSaveAs (*panel); break;
        case NewPreset:         newPreset (*panel); break;
        case OpenGroovesFolder: openGroovesFolder (*panel); break;
        default: break;
    }
}

void GroovePresetMenu::savePreset (QuilloGroovePanel& panel)
{
    const auto preset = owner.tools.getGroovePreset();
    const auto path = preset.path;
    if (path.isEmpty())
        return;
    const auto name = preset.name;
    const auto config = owner.tools.getGrooveConfig();
    const juce::File target (path);
    const auto text = GrooveLibrary::presetToJsonString (config.grooveTemplate, panel.getModel().settings(), name, panel.getModel().presetSource());
    // The conditions run left to right, so the file is touched only when the target is allowed and
    // the text is not empty. A refused target and a failed write end in the same error below, with
    // the preset's identity and the selection left as they were.
    const bool written = isOverwritablePreset (target, panel.getGrooveLibrary().getFolder()) && text.isNotEmpty()
                         && quillo::JsonFile::replaceWithText (target, text);
    if (! written)
    {
        QuilloLog::write ("[Groove] overwriteCurrentPreset write failed path=" + path);
        QuilloMessageDialog::show (&panel, TRANS ("Error"), TRANS ("Could not save preset"), {});
        return;
    }
    // The user grooves are read again before the model selects the preset by its id, "u:" plus the
    // path, and before the list is rebuilt, so both work from what was just written.
    panel.getGrooveLibrary().reloadUserGrooves();
    owner.tools.setGroovePresetIdentity (name, path);
    panel.getModel().selectPreset ("u:" + path);
    panel.rebuildLibraryList();
    panel.repaint();
    dispatchSaved ("overwrite", name);
}

// The panel argument is left unnamed because the answer comes later and saveAsCompleted() looks
// the panel up again.
void GroovePresetMenu::askSaveAs (QuilloGroovePanel&)
{
    const auto initial = owner.tools.getGroovePreset().name;
    QuilloMessageDialog::showInput (&owner.window, TRANS ("Save Preset As"), TRANS ("Enter a name for the preset:"), initial,
                                    TRANS ("Save"), TRANS ("Cancel"),
                                    [this, safe = juce::Component::SafePointer<juce::Component> (&owner.window)] (bool ok, juce::String typed)
                                    {
                                        if (! windowGone (safe))
                                            saveAsCompleted (ok, typed);
                                    });
}

// Cancelling, a missing panel or a name that is empty after cleaning ends without saving and
// without a message.
void GroovePresetMenu::saveAsCompleted (bool ok, const juce::String& typed)
{
    auto* panel = owner.panel ? owner.panel() : nullptr;
    if (! ok || panel == nullptr)
        return;
    const auto name = quillo::text::cleanTypedName (typed);
    if (name.isEmpty())
        return;
    const auto config = owner.tools.getGrooveConfig();
    const auto entry = panel->getGrooveLibrary().addUserGroove (config.grooveTemplate, name, panel->getModel().presetSource(), panel->getModel().settings());
    if (entry.file.getFullPathName().isEmpty())
        return; // nothing was saved; the library says so by an empty path
    dispatchSaved ("saveas", name);
    // The path comes from the entry the library returned, which makes the new file the target of
    // the next plain Save Preset.
    owner.tools.setGroovePresetIdentity (name, entry.file.getFullPathName());
    panel->showSavedPreset (entry);
}

// Writes no file. Strengths start at full, with timing and each lane at 100, while swing,
// velocity, random and quantize start at 0 and the groove is off.
void GroovePresetMenu::newPreset (QuilloGroovePanel& panel)
{
    ToolSettingsPort::GrooveConfig config;
    config.enabled = false;
    config.swing = 0;
    config.base = 1;
    config.timing = 100;
    config.velocity = 0;
    config.random = 0;
    config.quantize = 0;
    config.seed = 0;
    config.grooveTemplate = GrooveTemplate {};
    config.laneStrength.fill (100);
    owner.tools.setGrooveConfig (config);
    // With the path emptied, Save Preset stays greyed out until Save As gives the preset a file.
    owner.tools.setGroovePresetIdentity ({}, {});
    panel.resetForNewPreset();
}

void GroovePresetMenu::openGroovesFolder (QuilloGroovePanel& panel)
{
    const auto folder = panel.getGrooveLibrary().getFolder();
    // The folder may not exist yet, so it is created first to give the file browser something to
    // reveal.
    if (! folder.isDirectory())
        quillo::platform::createFolderTree (folder);
    revealInFinder (folder);
}
} // namespace quillo::ui
