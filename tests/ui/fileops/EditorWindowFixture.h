#pragma once

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/editor/BrowseEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillo::test
{
// A browse window on screen (880 x 620 at scale 1) over a processor on empty
// settings, for the window's cards; no update check leaves the machine.
class EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        QuilloSettings settings;
        settings.writeObject (juce::var (new juce::DynamicObject()));
        settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
        processor = std::make_unique<QuilloMasterProcessor>();
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, std::chrono::milliseconds (3000));
    }

    void TearDown() override
    {
        if (! savedDataHome.isEmpty())
            ::setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        else if (dataHomeChanged)
            ::unsetenv ("XDG_DATA_HOME");
        window.reset();
        editor.reset();
        processor.reset();
        pumpMessagesFor (std::chrono::milliseconds (20));
    }

    // A point of a child in the window's coordinates.
    juce::Point<int> centreOf (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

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
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<QuilloBrowseEditor> editor;
    std::unique_ptr<TestWindow> window;
};

// Colours equal within a small tolerance per channel (blending rounds).
inline bool closeColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace quillo::test
