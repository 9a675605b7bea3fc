// The settings pages as a new user sees them in a real window at the smallest
// comfortable size: no button or link shows a cut text, the volume bar shows its
// level, and the General page gives one language hint and marks the language in use.
#include "app/language/QuilloLocalisation.h"
#include "app/settings/QuilloSettings.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/settings/SettingsGeneralTab.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/settings/SettingsTabBase.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/window/SettingsHost.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class SettingsPagesLookWindow : public EditorWindowFixture
{
protected:
    quillo::ui::SettingsOverlay::Body& openSettings()
    {
        editor->setSize (880, 620);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getWidth() == 880 && editor->getHeight() == 620; }, quillo::test::failureDeadline));
        editor->getSettingsHost().showSettings();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings) != nullptr && editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->isShowing(); },
                                        5000ms));
        return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody();
    }

    juce::Component& showPage (quillo::ui::SettingsOverlay::Body& body, int index)
    {
        body.showTab (index);
        auto* shown = body.getViewport().getViewedComponent();
        EXPECT_NE (shown, nullptr);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return shown->getWidth() > 0 && shown->getHeight() > 0; }, quillo::test::failureDeadline));
        return *shown;
    }

    // The whole text of a link fits inside its bounds less the 1 px the link keeps each side.
    static bool linkFits (juce::HyperlinkButton& link)
    {
        const auto bounds = link.getBounds();
        link.changeWidthToFitText(); // its own font's width of the text, plus 6
        const int needed = link.getWidth() - 6;
        link.setBounds (bounds);
        return needed <= bounds.getWidth() - 2;
    }

    // How many pixels of a child's area, as painted in the window now, the predicate accepts.
    int countIn (juce::Component& child, juce::Rectangle<int> local, const std::function<bool (juce::Colour)>& accept)
    {
        window->pump();
        return countPixels (editor->getLocalArea (&child, local).getIntersection (editor->getLocalBounds()), accept);
    }

    static bool trough (juce::Colour c) { return c.getRed() < 0x1c && c.getGreen() < 0x1c && c.getBlue() < 0x1c; }
    static bool accentLike (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 90 && c.getGreen() < 170 && c.getBlue() < 60; }
};
} // namespace

TEST_F (SettingsPagesLookWindow, NoButtonOrLinkShowsACutText)
{
    auto& body = openSettings();
    for (int index = 0; index < quillo::ui::kSettingsTabCount; ++index)
    {
        SCOPED_TRACE (index);
        auto& page = showPage (body, index);
        for (auto* button : childrenOf<quillo::ui::StyledButton> (page))
            EXPECT_FALSE (button->isVisible() && button->textIsCut()) << button->getButtonText() << " shows " << button->shownText();
        for (auto* link : childrenOf<juce::HyperlinkButton> (page))
            EXPECT_TRUE (! link->isVisible() || linkFits (*link)) << link->getButtonText() << " in " << link->getWidth();
    }
}

TEST_F (SettingsPagesLookWindow, TheVolumeBarFillsItsLevelInTheAccent)
{
    auto& body = openSettings();
    auto& page = showPage (body, quillo::ui::kAudioTabIndex);
    const auto sliders = childrenOf<juce::Slider> (page);
    ASSERT_EQ (sliders.size(), 1u);
    auto& slider = *sliders.front();
    for (const double level : { 0.5, 0.2 })
    {
        SCOPED_TRACE (level);
        slider.setValue (level, juce::dontSendNotification);
        // The filled part left of the level, above and below the value text in the middle.
        const auto bar = slider.getLocalBounds().reduced (2);
        const auto filled = bar.withWidth (juce::roundToInt (bar.getWidth() * level) - 4).withHeight (5);
        const auto empty = bar.withTrimmedLeft (juce::roundToInt (bar.getWidth() * level) + 4).withHeight (5);
        EXPECT_GT (countIn (slider, filled, accentLike), filled.getWidth() * filled.getHeight() * 8 / 10);
        EXPECT_GT (countIn (slider, empty, trough), empty.getWidth() * empty.getHeight() * 8 / 10) << "the rest of the bar shows";
    }
}

TEST_F (SettingsPagesLookWindow, TheGeneralPageGivesOneLanguageHintAndMarksTheLanguageInUse)
{
    QuilloSettings().setUiLanguage ("auto");
    auto& body = openSettings();
    auto& page = dynamic_cast<quillo::ui::SettingsGeneralTab&> (showPage (body, quillo::ui::kGeneralTabIndex));

    juce::StringArray hints;
    for (auto* label : childrenOf<juce::Label> (page))
        if (label->isVisible() && label->getText().contains ("apply"))
            hints.add (label->getText());
    for (auto* row : childrenOf<quillo::ui::SettingRow> (page))
        if (row->isVisible() && row->description.contains ("apply"))
            hints.add (row->description);
    EXPECT_EQ (hints.size(), 1) << hints.joinIntoString (" | ");

    // Nothing is chosen ("auto"), so nothing is highlighted, but the language the window
    // shows carries the accent round its face.
    const auto inUse = QuilloLocalisation::activeUiLanguage();
    for (int i = 0; i < quillo::ui::SettingsGeneralTab::languageCount; ++i)
    {
        auto& button = page.getLanguageButton (i);
        SCOPED_TRACE (button.getButtonText());
        EXPECT_FALSE (button.selected);
        const auto ring = button.getLocalBounds().expanded (3);
        const int marked = countIn (button, ring, accentLike) - countIn (button, button.getLocalBounds(), accentLike);
        if (page.getLanguageCode (i) == inUse)
        {
            EXPECT_GT (marked, 40);
        }
        else
        {
            EXPECT_EQ (marked, 0);
        }
    }
}

TEST_F (SettingsPagesLookWindow, InJapaneseEveryDescriptionReadsWholeAndChoicesHaveTheirLetters)
{
    // Japanese runs without blanks, so its lines break beside its letters; the choice
    // boxes draw in the framework's default face, which stands in the Japanese one.
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    settings.setValue ("uiLanguage", "ja");
    window.reset();
    editor.reset();
    openWindow();
    const auto japanese = quillo::ui::typefaceNameFor (quillo::ui::FontOptions::Face::sansSerif, "ja");
    auto& body = openSettings();
    int boxes = 0;
    for (int index = 0; index < quillo::ui::kSettingsTabCount; ++index)
    {
        SCOPED_TRACE (index);
        auto& page = showPage (body, index);
        for (auto* row : childrenOf<quillo::ui::SettingRow> (page))
        {
            if (row->isVisible() && row->description.isNotEmpty())
            {
                EXPECT_FALSE (row->descriptionLines (row->getWidth(), row->getHeight()).isEmpty()) << row->description;
            }
        }
        for (auto* box : childrenOf<juce::ComboBox> (page))
        {
            if (! box->isVisible())
                continue;
            ++boxes;
            EXPECT_EQ (box->getLookAndFeel().getComboBoxFont (*box).getTypefacePtr()->getName(), japanese) << box->getText();
        }
    }
    EXPECT_GT (boxes, 0);
    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
}
