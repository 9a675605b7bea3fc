/*
 * Finds the folder of the running binary and loads libraries and symbols through the dynamic
 * loader. A handle from openLibraryForProcess is what findLibrarySymbol expects.
 */
#include "app/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace quillo::platform
{
juce::File folderOfThisModule()
{
    Dl_info info {};
    // The address of a static object lies inside this binary, so dladdr names this module even
    // when a host program has loaded it.
    static const int anchor = 0;
    if (dladdr (&anchor, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const auto path = juce::String (juce::CharPointer_UTF8 (info.dli_fname));
    // The loader may report the path as it was given at start, which can be relative.
    if (! juce::File::isAbsolutePath (path))
        return juce::File::getCurrentWorkingDirectory().getChildFile (path).getParentDirectory();
    return juce::File (path).getParentDirectory();
}

juce::String versionedLibraryFileName (const juce::String& name, const juce::String& version)
{
    return "lib" + name + ".so." + version;
}

void* openLibraryForProcess (const juce::File& library, juce::String& error)
{
    // Local symbols: the runtime's own dependencies must not leak into a host.
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // dlerror clears its message when read, so it is called once and kept.
        const char* reason = dlerror();
        error = reason != nullptr ? juce::String (juce::CharPointer_UTF8 (reason)) : juce::String ("cannot open " + library.getFullPathName());
    }
    return handle;
}

void* findLibrarySymbol (void* library, const char* name)
{
    // A null handle can mean the default search scope to dlsym, which would find symbols of
    // unrelated libraries.
    return library != nullptr ? dlsym (library, name) : nullptr;
}
} // namespace quillo::platform
