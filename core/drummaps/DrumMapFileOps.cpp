/*
 * Checks typed mapping names and renames, trashes, resolves and writes the CSV files behind them.
 * Names go through legalMappingFileName before a rename, and joining a name to its folder is left
 * to one shared helper. Writing goes to a staged file that replaces the target as the last step,
 * so a failed write returns before the target is touched. Failures come back as result codes or as
 * text, not as exceptions thrown here.
 */
#include "core/drummaps/DrumMapFileOps.h"

#include "app/paths/BulkExportPaths.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "app/platform/Trash.h"
#include "app/text/CaseMapping.h"
#include "app/text/TypedName.h"

#include <cerrno>

namespace
{
const char* const extension = ".csv";

// Device names that Windows refuses as file stems, whatever the extension.
bool isReservedStem (const juce::String& stem)
{
    // The comparison is case-sensitive, so the caller passes the stem in upper case.
    for (const auto* reserved : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" })
        if (stem == reserved)
            return true;
    return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

bool move (const juce::File& from, const juce::File& to)
{
    return quillo::platform::renameWithoutReplacing (from, to);
}
} // namespace

juce::String DrumMapFileOps::legalMappingFileName (const juce::String& name)
{
    auto stem = name.trim();
    // Takes off a typed extension in any case, so "Kit.CSV" and "Kit" both become "Kit.csv". The 4
    // is the length of the extension and must change with it.
    if (stem.endsWithIgnoreCase (extension))
        stem = stem.dropLastCharacters (4);

    stem = juce::File::createLegalFileName (stem).trim();
    // Windows drops trailing dots and spaces from names. The loop handles mixed runs, so "Kit. ."
    // becomes "Kit", and a stem of nothing else ends up empty and is refused below.
    while (stem.endsWithChar ('.') || stem.endsWithChar (' '))
        stem = stem.dropLastCharacters (1);
    if (stem.isEmpty() || quillo::text::fileNameProblem (stem) != quillo::text::FileNameProblem::none)
        return {};

    const auto candidate = stem + extension;
    // Only the part before the first dot counts: "com1.kit" is tested as "COM1" and refused.
    if (isReservedStem (candidate.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase()))
        return {};
    return candidate;
}

DrumMapFileOps::RenameResult DrumMapFileOps::renameMapping (const juce::File& folder, const juce::String& oldFileName,
                                                            const juce::String& newName, juce::String& newFileNameOut)
{
    const auto newFileName = legalMappingFileName (newName);
    if (newFileName.isEmpty())
        return RenameResult::IllegalName;

    const auto oldFile = BulkExportPaths::plainChildFile (folder, oldFileName);
    if (! oldFile.existsAsFile())
        return RenameResult::Failed;
    // Compared after the clean-up, so typing "Kit" for "Kit.csv" counts as the same name. The out
    // parameter is set only when the result is Done.
    if (newFileName == oldFileName)
        return RenameResult::SameName;

    const auto caseOnly = quillo::text::equalsIgnoringCase (newFileName, oldFileName);
    // Compares without case on any file system, so "Kit.csv" and "kit.csv" cannot come to stand
    // side by side through a rename. The file itself is skipped, which lets a pure case change
    // through.
    for (const auto& other : quillo::platform::listFiles (folder, "*"))
        if (other.getFileName() != oldFileName && quillo::text::equalsIgnoringCase (other.getFileName(), newFileName))
            return RenameResult::NameTaken;

    const auto newFile = BulkExportPaths::plainChildFile (folder, newFileName);
    if (! caseOnly)
    {
        if (! move (oldFile, newFile))
            return RenameResult::Failed;
        newFileNameOut = newFileName;
        return RenameResult::Done;
    }

    // Through a temporary name, so file systems that ignore case see a real change.
    const auto temporary = folder.getNonexistentChildFile (".rename_tmp", extension, false);
    if (move (oldFile, temporary) && move (temporary, newFile))
    {
        newFileNameOut = newFileName;
        return RenameResult::Done;
    }
    // If the second move failed, the file is put back under its old name, unless something has
    // taken that name meanwhile.
    if (temporary.existsAsFile() && ! oldFile.exists())
        move (temporary, oldFile);
    return RenameResult::Failed;
}

bool DrumMapFileOps::trashMapping (const juce::File& file)
{
    // The check turns away folders and missing files before the trash call.
    return file.existsAsFile() && quillo::platform::moveToTrash (file);
}

juce::File DrumMapFileOps::resolveMappingFile (const juce::File& folder, const juce::String& fileName)
{
    return BulkExportPaths::plainChildFile (folder, fileName);
}

bool DrumMapFileOps::writeMappingFile (const juce::File& file, const std::vector<DrumMapProcessor::DrumMapRow>& rows,
                                       juce::String* errorOut, juce::String* causeOut)
{
    const auto fail = [errorOut] (const juce::String& text) {
        if (errorOut != nullptr)
            *errorOut = text;
        return false;
    };

    // Rows are checked before the disk is touched; in this case causeOut is not set.
    if (const auto problem = DrumMapProcessor::Parser::checkWritable (rows); problem.isNotEmpty())
        return fail (problem);

    const auto text = DrumMapProcessor::Parser::toCSV (rows).replace ("\n", "\r\n");
    const auto folder = file.getParentDirectory();
    if (! quillo::platform::createFolderTree (folder) || ! folder.isDirectory())
    {
        const auto why = quillo::platform::noRoomCause (folder);
        if (causeOut != nullptr)
            *causeOut = why;
        return fail (quillo::platform::withCause ("could not create folder " + folder.getFullPathName(), why));
    }

    // The framework's stream keeps only a text; errno still holds the failed call's number
    // right after it.
    const auto cause = [&folder, causeOut] (int error)
    {
        const auto why = error != 0 ? quillo::platform::describeFileError (error) : quillo::platform::writeFailureCause (folder);
        if (causeOut != nullptr)
            *causeOut = why;
        return why;
    };
    quillo::TemporaryFiles::Staged staged (file);
    bool written = false;
    int writeError = 0;
    {
        // Cleared so that an older error is not reported as this one's; a value still 0 after a
        // failure makes the cause come from the folder instead.
        errno = 0;
        juce::FileOutputStream out (staged.getFile());
        written = out.openedOk() && out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // The stream buffers, so a full disk may show up only on the flush; the status is
        // therefore read after it.
        out.flush();
        written = written && out.getStatus().wasOk();
        // Read inside the block, before closing the stream can change errno. The block also closes
        // the file before the replacement, which Windows can refuse for an open file.
        writeError = written ? 0 : errno;
    }
    if (! written)
        return fail (quillo::platform::withCause ("could not write mapping file " + file.getFullPathName(), cause (writeError)));
    errno = 0;
    if (! staged.replaceTarget())
        return fail (quillo::platform::withCause ("could not replace mapping file " + file.getFullPathName(), cause (errno)));
    return true;
}
