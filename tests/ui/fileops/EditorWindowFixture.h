#pragma once

#include "app/paths/PathProvider.h"
#include "tests/support/CloseColour.h"
#include "tests/support/TestHome.h"
#include "tests/ui/editor/EditorWindowTest.h"

#include <cstdlib>

namespace quillo::test
{
// A browse window on screen (880 x 620 at scale 1) over an empty library, for the
// window's cards.
class EditorWindowFixture : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (ready())
            openWindow();
    }

    void TearDown() override
    {
        if (! savedDataHome.isEmpty())
            ::setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        else if (dataHomeChanged)
            ::unsetenv ("XDG_DATA_HOME");
        EditorWindowTest::TearDown();
    }

    // The library file becomes a folder in a fresh data folder, so no write opens it.
    void makeLibraryUnopenable()
    {
        if (const char* current = std::getenv ("XDG_DATA_HOME"))
            savedDataHome = current;
        dataHomeChanged = true;
        const auto home = TestHome::folder().getNonexistentChildFile ("unopenable-data", "");
        ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (PathProvider::forUser().getDatabaseFile().createDirectory());
    }

    juce::String savedDataHome;
    bool dataHomeChanged = false;
};
} // namespace quillo::test
