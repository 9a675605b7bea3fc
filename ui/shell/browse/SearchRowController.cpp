/*
 * Runs the search field, its clear and history buttons, and the offer shown when a search finds
 * nothing. Edits go straight into the browse source's search text, while the list is refreshed
 * separately: at once for Return, Escape, the clear button or a chosen recent term, and after a
 * short timer for live typing. The immediate routes cancel the timed one first, so one change does
 * not refresh the list twice. The source's pending flag, the coalesced request and the timer make
 * up one state and are set and cleared together. Deferred work checks the shared lifetime flag,
 * which reads true once the window is closing.
 */
#include "ui/shell/browse/SearchRowController.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseSearchParser.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/header/HeaderImages.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/toolkit/TextFocusRelease.h"

namespace quillo::ui
{
// Sets up the parts and wires their callbacks. The window's functions are called when an event
// comes, not here, so a callback works on the source current at that moment.
SearchRowController::SearchRowController (juce::Component& contentToUse, juce::LookAndFeel& menuLookAndFeelToUse, const QuilloSettings& settingsToUse,
                                          LibraryPort& libraryToUse, std::shared_ptr<std::atomic<bool>> lifetimeToUse, Window windowToUse)
    : content (contentToUse),
      menuLookAndFeel (menuLookAndFeelToUse),
      settings (settingsToUse),
      library (libraryToUse),
      lifetime (std::move (lifetimeToUse)),
      window (std::move (windowToUse))
{
    // The field's own default face has no Japanese glyphs.
    searchField.setFont (uiFont (14.0f));
    searchField.setTextToShowWhenEmpty (TRANS ("Search..."), juce::Colour (0xff8a8a8a));
    searchField.setTooltip (TRANS (searchSyntaxHelp));
    searchField.setTitle (TRANS ("Search"));
    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff343434));
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff6a6a6a));
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffff8c00));
    searchField.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe8e8e8));
    // Colours are ARGB: the leading 0x40 is an alpha of 64 out of 255, about a quarter, so
    // selected text stays readable under the orange.
    searchField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ff8c00));
    // The indent holds the magnifier the content paints over the field.
    searchField.setIndents (24, searchField.getTopIndent());
    // The same limit as every other road into a library search.
    searchField.setInputRestrictions (maxSearchTextLength);
    // The source gets each change even with live typing off; only the refresh depends on it. Code
    // that fills the field with dontSendNotification bypasses this and must update the source and
    // the controls itself.
    searchField.onTextChange = [this]
    {
        library.stampActivity();
        window.source().setSearch (searchField.getText());
        if (liveTyping)
            requestTypedSearch();
        updateSearchControls();
    };
    // Return searches at once. The waiting typed search is cancelled before the refresh, or its
    // timer would run the same search again.
    searchField.onReturnKey = [this]
    {
        library.stampActivity();
        window.source().setSearch (searchField.getText());
        const auto& live = window.source().get();
        SearchHistory::add (settings, live.search);
        cancelTypedSearch();
        window.clearSimilarity();
        window.refreshFiles();
        if (live.search.isNotEmpty())
        {
            ActivityEvent event;
            event.category = ActivityCategory::Browse;
            event.name = "search.run";
            event.message = "Ran search";
            event.details.set ("query", live.search);
            QuilloActivity::dispatch (event);
        }
    };
    searchField.onEscapeKey = [this] { clearSearch(); };
    // Live typing alone adds nothing to the history, so a typed term is kept when the field loses
    // focus.
    searchField.onFocusLost = [this] { SearchHistory::add (settings, window.source().get().search); };
    content.addAndMakeVisible (searchField);

    searchClearButton.setLookAndFeel (&searchClearLnF);
    searchClearButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    searchClearButton.setTooltip (TRANS ("Clear search (ESC)"));
    // A click on the button must not take the focus, as losing it would count as leaving the field
    // and store the term.
    searchClearButton.setWantsKeyboardFocus (false);
    TextFocusRelease::keepFieldFocus (searchClearButton);
    searchClearButton.onClick = [this] { clearSearch(); };
    // Added hidden; updateSearchControls shows it once there is text.
    content.addChildComponent (searchClearButton);

    const auto icon = headerImage ("history.png");
    // Keeps the button's size and scales the icon into it in proportion. The opacity alone marks
    // the state: 0.6 at rest, 0.8 under the mouse, 1.0 pressed.
    searchHistoryButton.setImages (false, true, true, icon, 0.6f, {}, icon, 0.8f, {}, icon, 1.0f, {});
    searchHistoryButton.setTitle (TRANS ("Search history"));
    searchHistoryButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    searchHistoryButton.setTooltip (TRANS ("Recent searches"));
    searchHistoryButton.setWantsKeyboardFocus (false);
    TextFocusRelease::keepFieldFocus (searchHistoryButton);
    searchHistoryButton.onClick = [this] { showRecentSearchesMenu(); };
    content.addAndMakeVisible (searchHistoryButton);

    noResultsLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    noResultsLabel.setFont (uiFont (11.0f));
    noResultsLabel.setJustificationType (juce::Justification::centred);
    content.addChildComponent (noResultsLabel);
    allFilesButton = std::make_unique<StyledButton> (TRANS ("Search all files"), StyledButton::Primary);
    allFilesButton->onClick = [this] { window.showAllFilesScope(); };
    content.addChildComponent (*allFilesButton);
}

// Defined here because the header only forward-declares StyledButton, and the unique_ptr needs the
// full type to delete it.
SearchRowController::~SearchRowController() = default;

// Later keys do not restart a running timer: with keys at 0 and 30 ms, the first check still comes
// about 60 ms after the first key, so steady typing cannot postpone the search forever.
void SearchRowController::requestTypedSearch()
{
    window.source().setSearchRefreshPending (true);
    typedSearch.request (juce::Time::getMillisecondCounterHiRes());
    if (! isTimerRunning())
        startTimer ((int) typedSearchWindowMs);
}

void SearchRowController::cancelTypedSearch()
{
    window.source().setSearchRefreshPending (false);
    typedSearch.cancel();
    stopTimer();
}

void SearchRowController::timerCallback()
{
    if (! typedSearch.takeIfDue (juce::Time::getMillisecondCounterHiRes()))
    {
        // The timer's whole milliseconds may fall short of the window by a fraction.
        startTimer (1);
        return;
    }
    // A juce::Timer repeats until stopped, so it ends here before any of the early returns below.
    stopTimer();
    if (lifetime->load())
        return;
    // A search run or cleared meanwhile took the pending one.
    auto& source = window.source();
    if (! source.get().searchRefreshPending)
        return;
    source.setSearchRefreshPending (false);
    window.clearSimilarity();
    window.refreshFiles();
}

// Item ids start at 1 because a dismissed menu answers 0. The callback holds its own copy of the
// terms, so the third item still means terms[2] if the history changes while the menu is open.
void SearchRowController::showRecentSearchesMenu()
{
    const auto terms = settings.getRecentSearchTerms();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    for (int i = 0; i < terms.size(); ++i)
        menu.addItem (i + 1, terms[i]);
    if (terms.isEmpty())
        menu.addItem (1, TRANS ("No recent searches"), false);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&searchHistoryButton),
                        [safe = juce::WeakReference<SearchRowController> (this), lifetime = this->lifetime, terms] (int result)
                        {
                            if (result <= 0 || lifetime->load() || safe == nullptr || ! juce::isPositiveAndBelow (result - 1, terms.size()))
                                return;
                            auto& row = *safe;
                            // Set without notification, so onTextChange does not start a typed
                            // search; the steps below do its work and refresh at once.
                            row.searchField.setText (terms[result - 1], juce::dontSendNotification);
                            row.window.source().setSearch (terms[result - 1]);
                            row.cancelTypedSearch();
                            row.window.clearSimilarity();
                            row.window.refreshFiles();
                            row.updateSearchControls();
                        });
}

void SearchRowController::clearSearch()
{
    auto& source = window.source();
    // Read before the text is emptied, for the activity event. The refresh runs even when there
    // was no text, since a similarity list may still have to go.
    const bool hadText = source.get().search.isNotEmpty();
    searchField.setText ({}, juce::dontSendNotification);
    source.setSearch ({});
    cancelTypedSearch();
    window.clearSimilarity();
    window.refreshFiles();
    updateSearchControls();
    if (hadText)
    {
        ActivityEvent event;
        event.category = ActivityCategory::Browse;
        event.name = "search.clear";
        event.message = "Cleared search";
        QuilloActivity::dispatch (event);
    }
}

void SearchRowController::updateSearchControls()
{
    searchClearButton.setVisible (window.source().get().search.isNotEmpty());
    // Without a size the icons get empty bounds and the field a fixed right border of 22, until a
    // later call can place them.
    if (! window.hasSize())
    {
        searchField.setBorder ({ 1, 1, 3, 22 });
        searchClearButton.setBounds ({});
        searchHistoryButton.setBounds ({});
        return;
    }
    layoutSearchRowIcons();
    const auto area = searchField.getBounds().expanded (2).getIntersection (content.getLocalBounds());
    if (! area.isEmpty())
        content.repaint (area);
}

void SearchRowController::layoutSearchRowIcons()
{
    const bool hasText = window.source().get().search.isNotEmpty();
    // Qualified because the plain name would find this method instead of the free function that
    // works out the places.
    const auto icons = quillo::ui::layoutSearchRowIcons (searchField.getBounds(), hasText);
    searchField.setBorder ({ 1, 1, 3, icons.rightBorder });
    searchClearButton.setBounds (icons.clear);
    searchHistoryButton.setVisible (icons.historyShown);
    searchHistoryButton.setBounds (icons.history);
    // The clear button is only hidden or raised here; making it visible is left to
    // updateSearchControls, which does so before calling this.
    if (icons.clear.isEmpty() || ! hasText)
        searchClearButton.setVisible (false);
    else
        searchClearButton.toFront (false);
    if (icons.historyShown)
        searchHistoryButton.toFront (false);
}

void SearchRowController::updateNoHitsOffer()
{
    const bool visible = noHitsOfferVisible (window.noHitsInputs());
    noResultsLabel.setVisible (visible);
    allFilesButton->setVisible (visible);
    if (visible)
    {
        noResultsLabel.toFront (false);
        allFilesButton->toFront (false);
        // The placeholder is replaced after translation, so each language can put the source's
        // name where it fits.
        noResultsLabel.setText (TRANS ("No results in {source}").replace ("{source}", window.sourceTitle()) + "\n"
                                    + TRANS ("The search only covers the selected folder."),
                                juce::dontSendNotification);
    }
    layoutNoHitsOffer();
}

// Places the offer from the table's bounds as they are, so those must be in the same coordinates
// as content's children. Without a table the old bounds stay.
void SearchRowController::layoutNoHitsOffer()
{
    auto* table = window.table();
    if (table == nullptr)
        return;
    const auto place = quillo::ui::layoutNoHitsOffer (table->getBounds(), allFilesButton->getButtonText());
    noResultsLabel.setBounds (place.label);
    allFilesButton->setBounds (place.button);
}

// Acts on a change only, so it can be called repeatedly with the same state. The remembered state
// starts as false: a first call with false does nothing, and true followed by false updates the
// offer twice.
void SearchRowController::followScan (bool scanning)
{
    if (scanning == noHitsOfferSawScan)
        return;
    noHitsOfferSawScan = scanning;
    updateNoHitsOffer();
}

} // namespace quillo::ui
