#include "ui/settings/AiConnect.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "ui/settings/ClaudeConfigEdit.h"
#include "ui/settings/CodexConfigEdit.h"

namespace quillo::ai
{
namespace
{
    // Where all reading and writing goes: the end of a chain of symbolic links.
    juce::File linkTarget (juce::File file)
    {
        for (int hop = 0; hop < 40; ++hop)
        {
            const auto next = platform::symbolicLinkTarget (file);
            if (next == juce::File())
                break;
            file = next;
        }
        return file;
    }

    enum class Swap
    {
        done,
        notWritten,
        notReplaced
    };

    // The bytes go into a hidden file beside the target (with the given mode when
    // not negative), which then replaces the target in one step; the temporary
    // file never stays behind. The mode is set while the file is still empty, so
    // the keys it will hold are never open to others.
    Swap writeBeside (const juce::File& target, const std::string& bytes, int mode)
    {
        TemporaryFiles::Staged temporary (target);
        if (mode >= 0 && ! (temporary.getFile().create().wasOk() && platform::setPermissions (temporary.getFile(), mode)))
            return Swap::notWritten;
        {
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk() || (! bytes.empty() && ! out.write (bytes.data(), bytes.size())))
                return Swap::notWritten;
            out.flush();
            if (out.getStatus().failed())
                return Swap::notWritten;
        }
        if (! temporary.replaceTarget())
            return Swap::notReplaced;
        return Swap::done;
    }

    juce::Array<juce::File> clientFolders (App app, const Roots& roots, Result& result)
    {
        if (app == App::Claude)
            return claudeFolders (roots, &result.foldersChecked);
        result.foldersChecked.add (roots.codexHome.getFullPathName());
        if (roots.codexHome != juce::File() && roots.codexHome.isDirectory())
            return { roots.codexHome };
        return {};
    }

    // Handles one folder; false with the detail set when the attempt ends here.
    bool connectFolder (App app, const juce::File& folder, const juce::String& command, Result& result, bool& changed)
    {
        const auto config = folder.getChildFile (configFileName (app));
        result.filesUsed.add (config.getFullPathName());
        const auto target = linkTarget (config);

        std::string text;
        const bool exists = target.exists();
        if (exists && ! detail::loadBytes (target, text))
        {
            result.detail = "the file could not be read";
            return false;
        }

        bool alreadyPresent = false;
        juce::String error;
        const auto updated = app == App::Claude ? withClaudeEntry (text, command, alreadyPresent, error)
                                                : withCodexEntry (text, command, alreadyPresent, error);
        if (alreadyPresent)
            return true;
        if (updated.empty())
        {
            result.detail = error;
            return false;
        }

        int mode = -1;
        if (exists)
        {
            if (! target.hasWriteAccess())
            {
                result.detail = "the file is read-only";
                return false;
            }
            mode = platform::permissionBits (target);
            // The old file may hold keys of other servers: its copy gets the same permissions.
            const auto backup = target.getSiblingFile (target.getFileName() + ".bak-quillo");
            if (writeBeside (backup, text, mode) != Swap::done)
            {
                result.detail = "the safety copy could not be created";
                return false;
            }
        }
        switch (writeBeside (target, updated, mode))
        {
            case Swap::notWritten: result.detail = "the new file could not be written"; return false;
            case Swap::notReplaced: result.detail = "the file could not be replaced"; return false;
            case Swap::done: break;
        }
        changed = true;
        return true;
    }
} // namespace

Result connect (App app, const juce::File& helperFile, const Roots& roots, const juce::File& dataFolder)
{
    prepareSeenFiles (dataFolder);
    Result result;
    const auto folders = clientFolders (app, roots, result);
    if (! helperInstalled (helperFile))
    {
        result.status = Result::nohelper;
        result.detail = "the Quillo helper program is missing";
        return result;
    }
    if (folders.isEmpty())
    {
        result.status = Result::notfound;
        result.detail = "no " + displayName (app) + " data folder found";
        return result;
    }

    bool changed = false;
    for (const auto& folder : folders)
    {
        if (app == App::Claude && hasClaudeExtension (folder))
            continue;
        if (! connectFolder (app, folder, helperFile.getFullPathName(), result, changed))
            return result;
    }
    result.status = changed ? Result::ok : Result::already;
    return result;
}
} // namespace quillo::ai
