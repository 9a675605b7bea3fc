#include "ui/settings/SettingsOverlay.h"

#include "app/json/FiniteNumber.h"
#include "app/settings/QuilloSettings.h"
#include "ui/settings/SettingsAiTab.h"
#include "ui/settings/SettingsAudioTab.h"
#include "ui/settings/SettingsLibraryTab.h"
#include "ui/settings/SettingsGeneralTab.h"
#include "ui/settings/SettingsMaintenanceTab.h"
#include "ui/settings/SettingsMidiTab.h"
#include "ui/settings/SettingsPlaybackTab.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsSupportTab.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    // A page whose controls are not built yet: its title and nothing to reset.
    class SettingsStubTab : public SettingsTabBase
    {
    public:
        explicit SettingsStubTab (int index) : name (kTabs[(size_t) index].name) {}

        void load() override {}
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2a2a2a));
            const auto column = getLocalBounds().reduced (32, 18);
            SettingsLayout::drawTitle (g, column, trTab (name), {});
        }

    private:
        const juce::String name;
    };

    int clampedTab (int index) { return juce::jlimit (0, kSettingsTabCount - 1, index); }
} // namespace

//==============================================================================
SettingsOverlay::Body::Body (Ports ports, std::function<void()> closeFunction,
                             std::function<void()> onLegacyImport, std::function<void()> onShowPluginOverview,
                             std::function<void (juce::Rectangle<int>)> onShowControllerPopover)
    : onClose (std::move (closeFunction))
{
    sidebar = std::make_unique<Sidebar>();
    sidebar->onSelect = [this] (int index) { selectFromSidebar (index); };
    addAndMakeVisible (*sidebar);

    viewport = std::make_unique<juce::Viewport> ("SettingsContent");
    viewport->setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (*viewport);

    for (int i = 0; i < kSettingsTabCount; ++i)
    {
        if (i == kGeneralTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsGeneralTab> (onClose, onShowPluginOverview);
        else if (i == kAiTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsAiTab> (ports.output);
        else if (i == kAudioTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsAudioTab> (ports.output);
        else if (i == kMidiTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsMidiTab> (ports.output, onShowControllerPopover);
        else if (i == kMaintenanceTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsMaintenanceTab> (ports.library, onClose, onLegacyImport);
        else if (i == kSupportTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsSupportTab> (ports.output, ports.workers);
        else if (i == kPlaybackTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsPlaybackTab> (ports.audition, ports.grid);
        else if (i == kLibraryTabIndex)
            pages[(size_t) i] = std::make_unique<SettingsLibraryTab> (ports.library);
        else
            pages[(size_t) i] = std::make_unique<SettingsStubTab> (i);
    }

    resetButton = std::make_unique<StyledButton> (TRANS ("Reset to Defaults"), StyledButton::Secondary);
    resetButton->onClick = [this] { resetCurrentTabToDefaults(); };
    addAndMakeVisible (*resetButton);
    closeButton = std::make_unique<StyledButton> (TRANS ("Close"), StyledButton::Secondary);
    closeButton->onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);

    for (auto& page : pages)
        page->load();

    const auto stored = QuilloSettings().loadObject().getProperty ("settingsActiveTab", 0);
    showTab (clampedTab (quillo::json::wholeNumberOr (stored, 0)));
}

SettingsOverlay::Body::~Body()
{
    onClose = nullptr;
    closeButton.reset();
    resetButton.reset();
    viewport->setViewedComponent (nullptr, false);
    for (int i = kSettingsTabCount - 1; i >= 0; --i)
        pages[(size_t) i].reset();
    viewport.reset();
    sidebar.reset();
}

SettingsTabBase* SettingsOverlay::Body::getPage (int index) const
{
    return index >= 0 && index < kSettingsTabCount ? pages[(size_t) index].get() : nullptr;
}

void SettingsOverlay::Body::showTab (int index)
{
    if (index < 0 || index >= kSettingsTabCount)
        return;
    currentPage = index;
    // The viewport shows the page without owning it; a newly shown page starts at its top.
    if (viewport->getViewedComponent() != pages[(size_t) index].get())
        viewport->setViewedComponent (pages[(size_t) index].get(), false);
    for (int i = 0; i < kSettingsTabCount; ++i)
    {
        sidebar->items[(size_t) i]->selected = (i == index);
        sidebar->items[(size_t) i]->repaint();
    }
    sizeShownPage();
}

void SettingsOverlay::Body::sizeShownPage()
{
    auto* page = getPage (currentPage);
    if (page == nullptr)
        return;
    const int vw = juce::jmax (0, viewport->getWidth());
    const int vh = juce::jmax (0, viewport->getHeight());
    // A page's height may follow its width (wrapped rows): measure again once laid out.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int c = page->getContentHeight();
        if (c > vh)
            page->setSize (juce::jmax (0, vw - viewport->getScrollBarThickness()), c);
        else
            page->setSize (vw, vh);
        if (page->getContentHeight() == c)
            break;
    }
}

void SettingsOverlay::Body::selectFromSidebar (int index)
{
    showTab (index);
    QuilloSettings().setValue ("settingsActiveTab", clampedTab (index));
}

void SettingsOverlay::Body::resetCurrentTabToDefaults()
{
    auto* page = getPage (currentPage);
    if (page == nullptr)
        return;
    const auto description = page->getResetDescription();
    if (description.isEmpty())
    {
        QuilloMessageDialog::show (this, TRANS ("Reset to Defaults"), TRANS ("This tab has no settings to reset."), nullptr);
        return;
    }
    const auto title = TRANS ("Reset {tab} Settings").replace ("{tab}", trTab (kTabs[(size_t) currentPage].name));
    const auto message = TRANS ("{description}\n\nReset to defaults?").replace ("{description}", description);
    juce::Component::SafePointer<SettingsTabBase> weakPage (page);
    QuilloMessageDialog::showOkCancel (this, title, message, TRANS ("Reset"), TRANS ("Cancel"), [weakPage] (bool ok) {
        if (ok && weakPage != nullptr)
            weakPage->resetToDefaults();
    });
}

void SettingsOverlay::Body::resized()
{
    const int w = getWidth(), h = getHeight();
    const int f = juce::jmin (h, 60);
    const int c = h - f;
    const int sidebarW = juce::jmin (w, 220);
    sidebar->setBounds (0, 0, sidebarW, c);
    viewport->setBounds (sidebarW, 0, w - sidebarW, c);

    int a = juce::jmax (0, w - 48);
    const int buttonH = juce::jmax (0, f - 28);
    const int top = c + 14;
    const int closeW = juce::jmin (settingsButtonWidth (closeButton->getButtonText()), a);
    a -= closeW;
    closeButton->setBounds (24 + a, top, closeW, buttonH);
    a -= juce::jmin (8, a);
    const int resetW = juce::jmin (settingsButtonWidth (resetButton->getButtonText()), a);
    a -= resetW;
    resetButton->setBounds (24 + a, top, resetW, buttonH);

    sizeShownPage();
}

void SettingsOverlay::Body::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff2a2a2a));
    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillRect (0, h - 60, w, 60);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (0, h - 60, w, 1);

    const int noteW = juce::jmax (0, juce::jmax (0, w - 48) - settingsButtonWidth (closeButton->getButtonText())
                                         - settingsButtonWidth (resetButton->getButtonText()) - 24);
    g.setFont (uiFont (12.0f));
    g.setColour (juce::Colour (0xff666666));
    g.drawText (TRANS ("Settings are saved to settings.json in the Quillo data folder."), 24, h - 60, noteW, 60,
                juce::Justification::centredLeft, true);
}

//==============================================================================
SettingsOverlay::SettingsOverlay (Ports ports, std::function<void()> onLegacyImport,
                                  std::function<void()> onShowPluginOverview,
                                  std::function<void (juce::Rectangle<int>)> onShowControllerPopover)
{
    setWantsKeyboardFocus (true);
    body = std::make_unique<Body> (ports, [this] { close(); }, std::move (onLegacyImport),
                                   std::move (onShowPluginOverview), std::move (onShowControllerPopover));
    addAndMakeVisible (*body);
    if (QuilloSettings().getTooltipsEnabled())
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
}

SettingsOverlay::~SettingsOverlay()
{
    tooltipWindow.reset();
    body.reset();
}

void SettingsOverlay::close()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void SettingsOverlay::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bw = juce::jmin (juce::jmax (0, w - 24), 1020);
    const int bh = juce::jmin (juce::jmax (0, h - 24), 760);
    body->setBounds ((w - bw) / 2, (h - bh) / 2, bw, bh);
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x94));
}

void SettingsOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (! body->getBounds().contains (event.getPosition()))
        close();
}

bool SettingsOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey
        || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    close();
    return true;
}
} // namespace quillo::ui
