/*
 * Builds a settings page whose controls write to QuilloSettings as soon as they change. The
 * settings store is the reference: load copies it into the controls, and a language click or a
 * reset writes first and then has the highlight read back. The loading flag is raised during load
 * so that control callbacks return without writing or sending events. The overview button and its
 * row may be null, which the layout and height code allow for. resized places the rows and the
 * wrapping language buttons, and paint adds the title and a ring around the language in use.
 */
#include "ui/settings/SettingsGeneralTab.h"

#include "app/language/QuilloLocalisation.h"
#include "app/legacy/LegacyPluginDetector.h"
#include "app/settings/QuilloSettings.h"
#include "ui/about/AboutOverlay.h"
#include "ui/toolkit/ManualAccess.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    // One entry per language button: code is what gets stored and compared, button is the short
    // caption.
    struct Language
    {
        const char* code;
        const char* button;
        const char* tooltip; // UTF-8, the language's own name
    };

    // The index of an entry is also its index in languageButtons and languageCodes. The French
    // name is split into two literals because the "a" after \xa7 is a hex digit and would
    // otherwise be read as part of the escape.
    const std::array<Language, SettingsGeneralTab::languageCount> kLanguages { {
        { "en", "EN", "English" },
        { "de", "DE", "Deutsch" },
        { "es", "ES", "Espa\xc3\xb1ol" },
        { "fr", "FR", "Fran\xc3\xa7" "ais" },
        { "it", "IT", "Italiano" },
        { "nl", "NL", "Nederlands" },
        { "pl", "PL", "Polski" },
        { "pt", "PT", "Portugu\xc3\xaas (Brasil)" },
        { "ja", "JA", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
        { "ru", "RU", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
        { "uk", "UK", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0" },
    } };

    constexpr int languageButtonW = 46, languageButtonH = 26;

    std::unique_ptr<StyledButton> makeButton (const juce::String& text)
    {
        auto button = std::make_unique<StyledButton> (text, StyledButton::Secondary);
        button->setSize (settingsButtonWidth (text), kSettingsButtonHeight);
        return button;
    }

    // Builds the event details for an on/off change, with the state as "1" or "0".
    juce::StringPairArray enabledDetail (bool on)
    {
        juce::StringPairArray details;
        details.set ("enabled", on ? "1" : "0");
        return details;
    }
} // namespace

SettingsGeneralTab::SettingsGeneralTab (std::function<void()> close, std::function<void()> showOverview)
    : onClose (std::move (close)), onShowPluginOverview (std::move (showOverview))
{
    setupComponents();
}

SettingsGeneralTab::~SettingsGeneralTab()
{
    // Each row goes before the control it was given as a raw pointer, so no row is left pointing
    // to a deleted button or switch. Keep that order when adding a row.
    overviewRow.reset();
    overviewButton.reset();
    aboutRow.reset();
    aboutButton.reset();
    manualRow.reset();
    manualButton.reset();
    for (int i = 2; i >= 0; --i)
    {
        switchRows[(size_t) i].reset();
        switches[(size_t) i].reset();
    }
    noteLabel.reset();
    languageRow.reset();
    for (int i = languageCount - 1; i >= 0; --i)
        languageButtons[(size_t) i].reset();
}

void SettingsGeneralTab::setupComponents()
{
    // The row has no control of its own: the language buttons are children of the page, and
    // resized lays them out in a block beneath it.
    languageRow = makeSettingRow (TRANS ("Language"), TRANS ("Restart to apply changes."), nullptr);
    addAndMakeVisible (*languageRow);
    for (size_t i = 0; i < kLanguages.size(); ++i)
    {
        languageCodes[i] = kLanguages[i].code;
        auto button = std::make_unique<StyledButton> (kLanguages[i].button, StyledButton::Secondary);
        // The names hold UTF-8 bytes beyond ASCII, which a juce::String built from a plain char
        // pointer would not decode.
        button->setTooltip (juce::String (juce::CharPointer_UTF8 (kLanguages[i].tooltip)));
        button->onClick = [this, code = languageCodes[i]] { chooseLanguage (code); };
        addAndMakeVisible (*button);
        languageButtons[i] = std::move (button);
    }
    noteLabel = std::make_unique<juce::Label>();
    noteLabel->setText (TRANS ("Reopen the plugin window to apply the new language."), juce::dontSendNotification);
    noteLabel->setFont (uiFont (13.0f));
    noteLabel->setColour (juce::Label::textColourId, juce::Colour (0xff888888));
    noteLabel->setJustificationType (juce::Justification::topLeft);
    // Kept out of sight: reopening the window is no choice in the Standalone, so the page
    // says "restart" once, in the row and in the dialog, and keeps the note's place.
    addChildComponent (*noteLabel);

    // NEEDS_TRANS only marks the texts for translation; juce::translate looks them up in the loop
    // below. The order has to match the Switch enum, because the callbacks are attached through
    // its values.
    const std::pair<const char*, const char*> switchTexts[] = {
        { NEEDS_TRANS ("Search while typing"), NEEDS_TRANS ("Update the list on every keystroke. Off = search on Enter.") },
        { NEEDS_TRANS ("Tooltips"), NEEDS_TRANS ("Show hover help on controls.") },
        { NEEDS_TRANS ("Open matching tool tab"), NEEDS_TRANS ("Turning on KeyShift, ChordFit, Groove or DrumMap in the Inspector opens its tab on the right.") },
    };
    for (size_t i = 0; i < switches.size(); ++i)
    {
        switches[i] = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
        switches[i]->setSize (42, 24);
        switchRows[i] = makeSettingRow (juce::translate (switchTexts[i].first), juce::translate (switchTexts[i].second), switches[i].get());
        addAndMakeVisible (*switchRows[i]);
    }
    switches[liveSearch]->onChange = [this] (bool on) {
        if (! loading)
            QuilloSettings().setSearchLiveTyping (on);
    };
    switches[tooltips]->onChange = [this] (bool on) {
        if (loading)
            return;
        QuilloSettings().setTooltipsEnabled (on);
        dispatchSettingsEvent ("settings.tooltips.set", "Toggled tooltips", enabledDetail (on));
    };
    switches[revealToolTab]->onChange = [this] (bool on) {
        if (loading)
            return;
        QuilloSettings().setAutoRevealToolTab (on);
        dispatchSettingsEvent ("settings.autorevealtooltab.set", "Toggled automatic tool tab reveal", enabledDetail (on));
    };

    manualButton = makeButton (TRANS ("Open"));
    manualButton->setTooltip (TRANS ("Open the Quillo manual"));
    manualButton->onClick = [] { ManualAccess::open(); };
    manualRow = makeSettingRow (TRANS ("Manual"), TRANS ("Opens the Quillo manual (PDF)."), manualButton.get());
    addAndMakeVisible (*manualRow);

    aboutButton = makeButton (TRANS ("Open"));
    aboutButton->onClick = [this] { (new AboutOverlay (AboutOverlay::buildVersionString()))->launchModal (this); };
    aboutRow = makeSettingRow (TRANS ("About Quillo"), TRANS ("Version, credits, and check for updates."), aboutButton.get());
    addAndMakeVisible (*aboutRow);

    // Checked once, while the page is built. Without the earlier plugin both overview members stay
    // null, and getOverviewButton returns null.
    if (LegacyPluginDetector::isLegacyV1Installed())
    {
        overviewButton = makeButton (TRANS ("Show"));
        overviewButton->onClick = [this] {
            // Copies: closing the window destroys this page.
            auto close = onClose;
            auto show = onShowPluginOverview;
            if (close)
                close();
            if (show)
                show();
        };
        overviewRow = makeSettingRow (TRANS ("Which plugin is which"), TRANS ("Overview of the Quillo 1 and 2 plugins."), overviewButton.get());
        addAndMakeVisible (*overviewRow);
    }

    load();
}

// Stores the choice before updating the highlight, because updateLangSelection reads the stored
// code and not the clicked button. The code also ends the event name, so German sends
// "settings.language.set.de".
void SettingsGeneralTab::chooseLanguage (const juce::String& code)
{
    if (loading)
        return;
    QuilloSettings().setUiLanguage (code);
    updateLangSelection();
    juce::StringPairArray details;
    details.set ("code", code);
    dispatchSettingsEvent ("settings.language.set." + code, "Changed UI language", details);
    QuilloMessageDialog::show (this, TRANS ("Restart required"), TRANS ("Restart Quillo to apply the new language."), nullptr);
}

// Matches each button against the stored code and touches only those whose state differs. After a
// reset the store holds "auto", which equals no code in the table, so no button stays highlighted.
void SettingsGeneralTab::updateLangSelection()
{
    const auto stored = QuilloSettings().getUiLanguage();
    bool changed = false;
    for (size_t i = 0; i < languageButtons.size(); ++i)
        if (auto& button = *languageButtons[i]; button.selected != (languageCodes[i] == stored))
        {
            button.setSelected (languageCodes[i] == stored);
            changed = true;
        }
    if (changed)
        repaint(); // the ring of the language in use comes and goes with the highlight
}

StyledButton* SettingsGeneralTab::languageInUseButton() const
{
    // With no stored choice ("auto") no button is highlighted; the ring names the
    // language the window shows.
    for (const auto& button : languageButtons)
        if (button->selected)
            return nullptr;
    // Reached only when no button is highlighted. A window language that is missing from the table
    // gives null, and paint then draws no ring.
    for (size_t i = 0; i < languageButtons.size(); ++i)
        if (languageCodes[i] == QuilloLocalisation::activeUiLanguage())
            return languageButtons[i].get();
    return nullptr;
}

void SettingsGeneralTab::load()
{
    // Restores the previous value on leaving the function, so the callbacks write again once the
    // controls are filled.
    const juce::ScopedValueSetter<bool> quiet (loading, true);
    updateLangSelection();
    const QuilloSettings settings;
    switches[liveSearch]->setOn (settings.getSearchLiveTyping(), false);
    switches[tooltips]->setOn (settings.getTooltipsEnabled(), false);
    switches[revealToolTab]->setOn (settings.getAutoRevealToolTab(), false);
}

juce::String SettingsGeneralTab::getResetDescription() const
{
    return TRANS ("Resets interface language to System default, search-while-typing off, tooltips on, matching tool tab on.");
}

// Writes the defaults to the store first and lets load bring the controls into line. The language
// is set here and not through chooseLanguage, so no restart dialog appears; its event is sent by
// hand, while the switches change under the loading flag and send none.
void SettingsGeneralTab::resetToDefaults()
{
    QuilloSettings settings;
    settings.setUiLanguage ("auto");
    juce::StringPairArray details;
    details.set ("code", "auto");
    dispatchSettingsEvent ("settings.language.set.auto", "Changed UI language", details);
    settings.setSearchLiveTyping (false);
    settings.setTooltipsEnabled (true);
    settings.setAutoRevealToolTab (true);
    load();
}

int SettingsGeneralTab::getContentHeight() const
{
    // Rows whose descriptions wrap at this width add their extra height.
    const int rowWidth = juce::jmax (0, getWidth() - 64);
    int extra = 0;
    for (auto* row : { languageRow.get(), switchRows[0].get(), switchRows[1].get(), switchRows[2].get(), manualRow.get(), aboutRow.get(),
                       overviewRow.get() })
        if (row != nullptr)
            extra += row->heightFor (rowWidth) - SettingRow::kHeight;
    // The two base heights differ by 60, the space for the optional overview row. Each row then
    // adds only what it needs beyond kHeight: one that is 16 pixels taller turns 592 into 608.
    return (overviewRow != nullptr ? 652 : 592) + extra;
}

void SettingsGeneralTab::resized()
{
    const int w = getWidth();
    SettingsColumn column (w, getHeight(), 18, 18);
    column.take (32 + 24 + 6 + 28 + 6);
    const int rowWidth = juce::jmax (0, w - 64);
    languageRow->setBounds (column.take (languageRow->heightFor (rowWidth)));
    column.take (6);

    const int blockTop = column.top();
    // Buttons advance by 52, their width of 46 plus a gap of 6, and wrap when the right edge would
    // pass w - 36. At a width of 400 the limit is 364: the sixth button ends at 342, the seventh
    // would end at 394 and starts a new line. The i > 0 test keeps a very narrow page from leaving
    // the first line empty.
    int x = 36, y = blockTop;
    for (size_t i = 0; i < languageButtons.size(); ++i)
    {
        if (i > 0 && x + languageButtonW > w - 36)
        {
            x = 36;
            y += 32;
        }
        languageButtons[i]->setBounds (x, y, languageButtonW, languageButtonH);
        x += 52;
    }
    // Takes the height the wrapped block really used. With two lines y is 32 below blockTop, so 32
    // + 26 = 58 pixels are taken and the rows below move down.
    column.take (y - blockTop + languageButtonH);
    column.take (6);
    const auto note = column.take (24);
    noteLabel->setBounds (36, note.getY(), juce::jmax (0, w - 72), note.getHeight());
    column.take (6);
    // This list sets the order on the page. getContentHeight goes through the same rows, so a new
    // row belongs in both.
    for (auto* row : { switchRows[0].get(), switchRows[1].get(), switchRows[2].get(), manualRow.get(), aboutRow.get(), overviewRow.get() })
        if (row != nullptr)
            row->setBounds (column.take (row->heightFor (rowWidth)));
}

void SettingsGeneralTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    const int w = juce::jmax (0, getWidth() - 64);
    SettingsLayout::drawTitle (g, { 32, 18, w, 56 }, TRANS ("General"), TRANS ("Interface language and shared settings."));
    // Uses the same 32 + 24 + 6 offset and height of 28 that resized skips in its first take;
    // change the two together.
    SettingsLayout::drawSectionHeader (g, { 32, 18 + 32 + 24 + 6, w, 28 }, TRANS ("Settings"));
    if (const auto* inUse = languageInUseButton())
    {
        g.setColour (juce::Colour (0xffff8c00));
        // Drawn by the page because the ring lies outside the button's bounds. Two pixels of
        // growth plus half the stroke reach 2.75 pixels, which fits the gap of 6 between buttons.
        g.drawRoundedRectangle (inUse->getBounds().toFloat().expanded (2.0f), 5.0f, 1.5f);
    }
}
} // namespace quillo::ui
