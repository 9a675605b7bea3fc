/*
 * Lays out the support page as a highlighted card for the diagnostic report, followed by three
 * sections of rows driven by the kSections table. The constructor makes the buttons, the consent
 * switch and the email link first, then hands them to the rows as plain pointers, and ends with
 * load(). Files, the data folder and web or mail addresses are opened through
 * platform::openWithDesktop, and openFile adds a message when that cannot be done. The content
 * height and the layout measure rows at the same width, so the two must be changed together.
 */
#include "ui/settings/SettingsSupportTab.h"

#include "app/text/CaseMapping.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageMetrics.h"
#include "app/version/BuildInfo.h"
#include "ui/session/OutputPort.h"
#include "ui/settings/AiAssistantTexts.h"
#include "ui/settings/DiagnosticReport.h"
#include "ui/settings/FeedbackDialog.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    // Numbered from top to bottom. kSections names runs of neighbouring rows, so moving a value
    // here means checking the ranges there. reportRow belongs to no section because it sits in the
    // card.
    enum RowIndex { reportRow = 0, logRow, configRow, folderRow, usageRow, previewRow, emailRow, websiteRow, writeRow };

    struct Section
    {
        const char* name;
        int first, count;
    };
    // An entry covers the rows from first to first + count - 1, which gives 1 to 3, 4 to 5 and 6
    // to 8. The height, the layout and the painted headings all walk this table.
    const Section kSections[3] = { { NEEDS_TRANS ("Open File / Folder"), logRow, 3 }, { NEEDS_TRANS ("Privacy"), usageRow, 2 }, { NEEDS_TRANS ("Contact"), emailRow, 3 } };
} // namespace

SettingsSupportTab::SettingsSupportTab (OutputPort& o, WindowWorkers& workers)
    : dataFolder (PathProvider::defaultDataFolder()),
      output (o),
      reportLane (workers, 1, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs)
{
    // Labels follow the Button enum, not the row order: index 3 is the report button's "Generate",
    // although its row is at the top.
    const char* texts[buttonCount] = { NEEDS_TRANS ("Open"), NEEDS_TRANS ("Open"), NEEDS_TRANS ("Reveal"), NEEDS_TRANS ("Generate"),
                                       NEEDS_TRANS ("Open"), NEEDS_TRANS ("Copy"), NEEDS_TRANS ("Open"), NEEDS_TRANS ("Write") };
    for (int i = 0; i < buttonCount; ++i)
    {
        const auto text = juce::translate (texts[i]);
        buttons[(size_t) i] = std::make_unique<StyledButton> (text, i == reportButton ? StyledButton::Primary : StyledButton::Secondary);
        buttons[(size_t) i]->setSize (settingsButtonWidthFor (*buttons[(size_t) i]), kSettingsButtonHeight);
    }

    buttons[logButton]->onClick = [this] { openFile (this, QuilloLog::getLogFile(), TRANS ("Log file")); };
    buttons[configButton]->onClick = [this] {
        openFile (this, QuilloSettings().getSettingsFile(), TRANS ("Configuration file"));
    };
    buttons[folderButton]->onClick = [] {
        // Asks PathProvider again instead of using dataFolder, so replacing that member redirects
        // the preview but not this button.
        const auto folder = PathProvider::defaultDataFolder();
        if (! folder.isDirectory())
            folder.createDirectory();
        // Checked a second time because creating the folder can fail; in that case nothing is
        // opened.
        if (folder.isDirectory())
            platform::openWithDesktop (folder.getFullPathName());
    };
    buttons[reportButton]->onClick = [this] { generateDiagnosticReport (this, reportLane); };
    buttons[previewButton]->onClick = [this] { writePreview(); };
    buttons[copyButton]->onClick = [this] {
        juce::SystemClipboard::copyTextToClipboard (supportEmail);
        // The button's normal label is passed in because the button may still read "Copied" from
        // an earlier press.
        flashCopied (*buttons[copyButton], TRANS ("Copy"));
    };
    buttons[websiteButton]->onClick = [] { platform::openWithDesktop (contactPage); };
    buttons[writeButton]->onClick = [this] {
        FeedbackDialog::show (this, quillo::build::versionText(), juce::SystemStats::getOperatingSystemName(),
                              quillo::ai::wrapperName (output.getWrapperType()));
    };

    usageToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    // load() moves the switch while loading is true, and showing the stored consent must not count
    // as the user giving or refusing it.
    usageToggle->onChange = [this] (bool on) {
        if (! loading)
            UsageMetrics::onConsentChanged (on ? "granted" : "denied");
    };

    // The link goes through the desktop opener like every other address.
    emailLink = std::make_unique<juce::HyperlinkButton> (supportEmail, juce::URL());
    emailLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b4d8));
    // The framework's link font grows with the link's height and would cut the address.
    emailLink->setFont (uiFont (14.0f), false, juce::Justification::centredLeft);
    // The link was made with an empty URL and so has nothing to launch itself; this handler does
    // the opening.
    emailLink->onClick = [] { platform::openWithDesktop (juce::String ("mailto:") + supportEmail); };
    // Wide enough for both labels, so the button keeps its size when flashCopied swaps the text.
    // This replaces the width set in the loop above.
    const int copyWidth = juce::jmax (settingsButtonWidth (TRANS ("Copy")), settingsButtonWidth (TRANS ("Copied")));
    emailControl = std::make_unique<juce::Component>();
    // The link takes 160 and a gap of 8 follows, so the copy button starts at 168. A copyWidth of
    // 70 makes the whole control 238 wide.
    emailControl->setSize (copyWidth + 168, 28);
    emailControl->addAndMakeVisible (*emailLink);
    emailLink->setBounds (0, 0, 160, 28);
    buttons[copyButton]->setBounds (168, 0, copyWidth, 28);
    emailControl->addAndMakeVisible (*buttons[copyButton]);

    rows[reportRow] = makeSettingRow (TRANS ("Generate diagnostic report"),
                                      TRANS ("Best for bug reports: bundles settings, logs, system and crash info in one zip. Review "
                                             "before sharing."),
                                      buttons[reportButton].get(), false);
    rows[logRow] = makeSettingRow (TRANS ("Open log file"),
                                   TRANS ("Open the raw log. For bug reports, use the diagnostic report above instead."),
                                   buttons[logButton].get());
    rows[configRow] = makeSettingRow (TRANS ("Configuration file"), TRANS ("Open settings.json in your default editor."),
                                      buttons[configButton].get());
    rows[folderRow] = makeSettingRow (TRANS ("Quillo data folder"), TRANS ("Opens the folder with logs, database, and settings."),
                                      buttons[folderButton].get());
    rows[usageRow] = makeSettingRow (TRANS ("Send anonymous usage data"),
                                     TRANS ("Anonymous statistics only; never personal data, files or MIDI content."),
                                     usageToggle.get());
    rows[previewRow] = makeSettingRow (TRANS ("View data being sent"), TRANS ("Writes the exact JSON that would be sent and opens it."),
                                       buttons[previewButton].get());
    rows[emailRow] = makeSettingRow (TRANS ("Contact email"), TRANS ("Email me directly; opens your mail app."), emailControl.get());
    rows[websiteRow] = makeSettingRow (TRANS ("Website contact"), TRANS ("Open the contact page on {site}.").replace ("{site}", "quillo.app"),
                                       buttons[websiteButton].get());
    rows[writeRow] = makeSettingRow (TRANS ("Message to the developer"),
                                     TRANS ("Write a short message from inside Quillo - no mail app needed."),
                                     buttons[writeButton].get());
    // The rows do not own their controls; the buttons, the switch and the email control belong to
    // this class's members.
    for (auto& row : rows)
        addAndMakeVisible (*row);
    load();
}

SettingsSupportTab::~SettingsSupportTab() = default;

void SettingsSupportTab::load()
{
    // Lets load() be called before the switch exists, in which case it does nothing.
    if (usageToggle == nullptr)
        return;
    const juce::ScopedValueSetter<bool> guard (loading, true);
    // Only "granted" shows as on; "denied" and any other stored text show as off.
    usageToggle->setOn (QuilloSettings().getUsageConsent() == "granted", false);
}

// A missing file gets a "not found" message and no attempt to open it. If the file exists but the
// desktop cannot open it, the message gives its full path so that the user can find it by hand.
void SettingsSupportTab::openFile (juce::Component* parent, const juce::File& file, const juce::String& label)
{
    if (! file.existsAsFile())
    {
        QuilloMessageDialog::show (parent, label, TRANS ("{name} not found. It will be created when you use the plugin.").replace ("{name}", label), nullptr);
        return;
    }
    if (! platform::openWithDesktop (file.getFullPathName()))
        QuilloMessageDialog::show (parent, label, TRANS ("{name} location: {path}").replace ("{name}", label).replace ("{path}", file.getFullPathName()), nullptr);
}

// The file has to be written before it can be shown. Once that succeeds, openFile deals with any
// trouble in opening it; a failed write gets its own error message.
void SettingsSupportTab::writePreview()
{
    const auto preview = dataFolder.getChildFile ("usage_send_preview.json");
    if (UsageMetrics::writePayloadPreview (preview))
        openFile (this, preview, TRANS ("View data being sent"));
    else
        QuilloMessageDialog::show (this, TRANS ("Error"), TRANS ("Could not write usage data preview."), nullptr);
}

// Uses the current width, so the width must be set before the height is asked for. The 832 already
// counts each section row at SettingRow::kHeight, and only the excess is added: one row 20 taller
// gives 852. The report row is left out because its card has a fixed height.
int SettingsSupportTab::getContentHeight() const
{
    // Rows whose descriptions wrap at this width add their extra height.
    int extra = 0;
    for (size_t s = 0; s < 3; ++s)
        for (int i = 0; i < kSections[s].count; ++i)
            extra += rows[(size_t) (kSections[s].first + i)]->heightFor (juce::jmax (0, getWidth() - 64)) - SettingRow::kHeight;
    return 832 + extra;
}

void SettingsSupportTab::resized()
{
    SettingsColumn column (getWidth(), getHeight(), 18, 18);
    column.take (32 + 24 + 6);
    card = column.take (110);
    // In the full card of 110, the badge covers 12 to 30 and the report row 38 to 98, leaving 12
    // below. The limits keep sizes from going negative when the page is too small.
    badge = { card.getX() + 14, card.getY() + 12, juce::jmax (0, card.getWidth() - 28), juce::jmin (18, juce::jmax (0, card.getHeight() - 12)) };
    rows[reportRow]->setBounds (card.getX() + 14, badge.getBottom() + 8, juce::jmax (0, card.getWidth() - 28),
                                juce::jmax (0, juce::jmin (60, card.getBottom() - badge.getBottom() - 8)));
    for (size_t s = 0; s < 3; ++s)
    {
        column.take (14);
        headers[s] = column.take (28);
        column.take (6);
        for (int i = 0; i < kSections[s].count; ++i)
        {
            auto& row = *rows[(size_t) (kSections[s].first + i)];
            // Must use the same width, getWidth() - 64, as getContentHeight, or the rows would not
            // fit the height reported there.
            row.setBounds (column.take (row.heightFor (juce::jmax (0, getWidth() - 64))));
        }
    }
}

void SettingsSupportTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("Support"),
                               TRANS ("Logs, configuration, and diagnostics - useful when reporting an issue."));
    // The card is empty until there has been room to lay it out, and then neither it nor its badge
    // is drawn.
    if (card.getWidth() > 0 && card.getHeight() > 0)
    {
        const auto area = card.toFloat();
        g.setColour (juce::Colour (0x12ff8c00));
        g.fillRoundedRectangle (area, 8.0f);
        g.setColour (juce::Colour (0xffff8c00));
        // Moving the outline in by half a pixel puts its one-pixel stroke inside the card's edge
        // instead of across it.
        g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                juce::jmax (0.0f, area.getHeight() - 1.0f), 8.0f, 1.0f);

        const auto text = quillo::text::toUpperCase (TRANS ("Recommended for bug reports"));
        const auto font = uiFont (9.5f, juce::Font::bold);
        // Rounds the text width up and adds 6 on either side: 130.2 becomes 131 + 12 = 143, unless
        // the badge area is narrower.
        const int width = juce::jmax (0, juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)) + 12, badge.getWidth()));
        const auto pill = badge.withWidth (width).toFloat();
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRoundedRectangle (pill, 3.0f);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.setFont (font);
        g.drawText (text, pill, juce::Justification::centred, false);
    }
    for (size_t s = 0; s < 3; ++s)
        SettingsLayout::drawSectionHeader (g, headers[s], juce::translate (kSections[s].name));
}
} // namespace quillo::ui
