#pragma once

#include "core/smf/MidiFile.h"
#include "tests/core/MidiFixtures.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Small helpers the neural algorithm tests share.
namespace quillo::test
{
inline juce::var paramsOf (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return juce::var (object);
}

inline juce::File freshFolder (const juce::String& relativePath)
{
    auto folder = fixtureFile (relativePath);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// The text a call throws as std::runtime_error, or "no error".
template <typename Call>
std::string thrownText (Call&& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

// Every note of a written file, read back through the smf layer.
inline std::vector<smf::MidiFile::PairedNote> notesIn (const juce::String& path)
{
    smf::MidiFile file;
    if (! file.read (path.toStdString()))
        throw std::runtime_error ("unreadable: " + path.toStdString());
    return file.pairNotes (true);
}
} // namespace quillo::test
