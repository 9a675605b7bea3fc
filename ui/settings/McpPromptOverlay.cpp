/*
 * Shows a modal card over the window with a prompt the user can read and copy, either one given
 * prompt or a list of ideas. The static show functions build the overlay on the heap and launch
 * it; from then on its modal state owns it, and ending that state deletes it. An empty prompt at
 * construction selects the list form, where a row selection drives the preview and the copy
 * button. Each way of closing goes through close(). Layout starts from cardBounds(), which
 * painting and the outside click test use too.
 */
#include "ui/settings/McpPromptOverlay.h"

#include "ui/settings/SettingsTabBase.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/StyledButton.h"

#include <cmath>

namespace quillo::ui
{
// NEEDS_TRANS only marks the literals for translation. The text is translated when a row is
// painted, previewed or copied, so the language in force at that moment counts. The position in
// this array is also the row number in the list.
const std::array<McpIdea, 12> kMcpIdeas { {
    { NEEDS_TRANS ("Show what Quillo is doing"), NEEDS_TRANS ("What is Quillo doing right now? Tell me the tempo and what is in my stack. Don't change anything.") },
    { NEEDS_TRANS ("Find drum loops by tempo"), NEEDS_TRANS ("Find 10 drum loops in my library between 118 and 124 BPM. Show the key and tempo of each one. Don't play anything.") },
    { NEEDS_TRANS ("Scan a folder"), NEEDS_TRANS ("Scan a folder into my library. Ask me for the folder first. Then tell me how many files you added, changed or skipped.") },
    { NEEDS_TRANS ("Find similar loops"), NEEDS_TRANS ("Find the 10 loops most similar to a file I name, by rhythm. Show a score for each one. Don't play anything.") },
    { NEEDS_TRANS ("Find catchy hooks"), NEEDS_TRANS ("Look at my melody files between 100 and 130 BPM. Find the 5 catchiest hooks and show me their scores. Don't play anything. When I say yes, save them as short MIDI files in a folder I name.") },
    { NEEDS_TRANS ("Split a file into parts"), NEEDS_TRANS ("Split a MIDI file I name into its parts, by channel or by drum. Show me the parts first. When I say yes, save them in a folder I name. Don't change the original.") },
    { NEEDS_TRANS ("Change the rhythm"), NEEDS_TRANS ("Show me the rhythm styles Quillo has. Apply the one I pick to a file I name and save the result in a folder I name. Don't change the original.") },
    { NEEDS_TRANS ("Add chords to a melody"), NEEDS_TRANS ("Write chords that fit a melody I name. Put the best version in an empty cell of my stack, next to the melody, and play both. Ask me before you change the stack.") },
    { NEEDS_TRANS ("Export variations"), NEEDS_TRANS ("Take a drum loop I name and make 5 different versions. Save them in a folder I name. Don't change the original.") },
    { NEEDS_TRANS ("Transpose and export"), NEEDS_TRANS ("Find my chord files, move them up 5 semitones and save the copies in a folder I name. Don't change the originals.") },
    { NEEDS_TRANS ("Load two loops and play them"), NEEDS_TRANS ("Find two loops around 120 BPM that fit together. Show me what you chose. When I say yes, load them into the first column of my stack and play it.") },
    { NEEDS_TRANS ("Rename files"), NEEDS_TRANS ("Look at the MIDI files in a folder I name. Suggest better names with tempo and key. Show me the old and new names. When I say yes, rename them. If I don't like the result, undo it.") },
} };

// listForm is worked out from the member singlePrompt, not from the parameter, which has been
// moved from by then. This relies on singlePrompt being declared before listForm in the class, as
// members are initialised in declaration order.
McpPromptOverlay::McpPromptOverlay (juce::String titleText, juce::String subtitleText, juce::String prompt,
                                    juce::String copyButtonText)
    : title (std::move (titleText)), subtitle (std::move (subtitleText)), singlePrompt (std::move (prompt)),
      copyText (std::move (copyButtonText)), listForm (singlePrompt.isEmpty())
{
    setWantsKeyboardFocus (true);

    titleLabel = std::make_unique<juce::Label> ("title", title);
    titleLabel->setFont (uiFont (15.0f, juce::Font::bold));
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    addAndMakeVisible (*titleLabel);

    subtitleLabel = std::make_unique<juce::Label> ("subtitle", subtitle);
    subtitleLabel->setFont (uiFont (11.5f));
    subtitleLabel->setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    // A minimum scale of 1 keeps the label from squeezing its text, and the empty border gives the
    // text the full label width. Both are needed for the wrapping to match the height that
    // resized() measures.
    subtitleLabel->setMinimumHorizontalScale (1.0f);
    subtitleLabel->setBorderSize ({});
    addAndMakeVisible (*subtitleLabel);

    preview = std::make_unique<juce::TextEditor> ("preview");
    preview->setMultiLine (true, true);
    preview->setReadOnly (true);
    preview->setCaretVisible (false);
    preview->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.5f, juce::Font::plain));
    preview->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141414));
    preview->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
    preview->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff3a3a3a));
    preview->setColour (juce::TextEditor::textColourId, juce::Colour (0xffd6d6d6));
    addAndMakeVisible (*preview);

    // The list exists in the list form alone, so list is null for a single prompt and needs a
    // check before use there.
    if (listForm)
    {
        list = std::make_unique<juce::ListBox> ("ideas", this);
        list->setRowHeight (34);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff141414));
        list->setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
        list->setOutlineThickness (1);
        addAndMakeVisible (*list);
    }

    copyButton = std::make_unique<StyledButton> (copyText, StyledButton::Primary);
    copyButton->onClick = [this] { copyCurrent(); };
    addAndMakeVisible (*copyButton);
    closeButton = std::make_unique<StyledButton> (TRANS ("Close"), StyledButton::Secondary);
    closeButton->onClick = [this] { close(); };
    addAndMakeVisible (*closeButton);

    // Selecting a row calls back into selectedRowsChanged(), which uses the preview and the copy
    // button, so this has to come after both are built.
    if (listForm)
        list->selectRow (0);
    else
        showPrompt (singlePrompt);
}

// The list holds a plain pointer to this object as its model. Clearing it first means the list has
// nobody to call while it is being torn down.
McpPromptOverlay::~McpPromptOverlay()
{
    if (list != nullptr)
        list->setModel (nullptr);
}

// The context goes in front of the fixed sentence with a space between. The returned pointer does
// not own the overlay and goes stale once the overlay is dismissed. An empty prompt would open the
// list of ideas instead.
McpPromptOverlay* McpPromptOverlay::showSingle (juce::Component* parent, const juce::String& title,
                                                const juce::String& prompt, const juce::String& context)
{
    auto subtitle = TRANS ("Copy this, then paste it into a new conversation.");
    if (context.isNotEmpty())
        subtitle = context + " " + subtitle;
    auto* overlay = new McpPromptOverlay (title, subtitle, prompt, TRANS ("Copy to clipboard"));
    overlay->launchModal (parent);
    return overlay;
}

McpPromptOverlay* McpPromptOverlay::showIdeas (juce::Component* parent)
{
    auto* overlay = new McpPromptOverlay (TRANS ("Prompt ideas"),
                                          TRANS ("Pick an idea to preview and copy. Search and export work on their own; "
                                                 "playing, generating or renaming needs a running Doruvu with MCP on."),
                                          {}, TRANS ("Copy selected"));
    overlay->launchModal (parent);
    return overlay;
}

// Call once, on an overlay made with new, because the modal state deletes it. The overlay goes
// into the top-level component rather than the parent, so that it covers the whole window.
void McpPromptOverlay::launchModal (juce::Component* parent)
{
    if (parent != nullptr)
    {
        auto* top = parent->getTopLevelComponent();
        // The ratio leaves the scaling applied between the window and the parent: a parent drawn
        // at 1.5 in a window at 1.0 gives 1.5. The lower limit avoids a division by zero. It must
        // be set before coverParent(), which uses it as a cap.
        displayScale = juce::Component::getApproximateScaleFactorForComponent (parent)
                       / juce::jmax (0.0001f, juce::Component::getApproximateScaleFactorForComponent (top));
        top->addAndMakeVisible (this);
        coverParent();
    }
    else
    {
        // With no parent the overlay becomes a temporary desktop window of its own at a fixed
        // size, and coverParent() does nothing.
        addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);
        centreWithSize (600, 440);
        setVisible (true);
    }
    setAlwaysOnTop (true);
    toFront (true);
    // The last argument asks for deletion when the modal state ends; nothing else here frees the
    // overlay.
    enterModalState (true, nullptr, true);
    grabKeyboardFocus();
}

// Keeps a margin of 40 on each side and stops growing at 740 by 560 outside. An overlay of 600 by
// 440 gives a card of 520 by 360 at (40, 40); one of 1000 by 800 gives 660 by 480 at (170, 160).
juce::Rectangle<int> McpPromptOverlay::cardBounds() const
{
    const int cw = juce::jmin (getWidth(), 740) - 80;
    const int ch = juce::jmin (getHeight(), 560) - 80;
    return { (getWidth() - cw) / 2, (getHeight() - ch) / 2, cw, ch };
}

void McpPromptOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    const auto card = cardBounds().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f, 1.0f);
}

void McpPromptOverlay::resized()
{
    const auto card = cardBounds();
    // This is the card width less 18 of padding on both sides: an overlay 600 wide has a card of
    // 520 and content of 484.
    const int contentW = juce::jmin (getWidth(), 740) - 116;
    const int x = card.getX() + 18;
    int y = card.getY() + 16;
    titleLabel->setBounds (x, y, contentW, 24);
    y += 24;

    // Measures the wrapped subtitle with the same font and width as the label. A height under 13
    // gets a fixed 16, and a taller text gets 4 extra, so 26 becomes 30.
    juce::AttributedString measure;
    measure.append (subtitle, uiFont (11.5f));
    juce::TextLayout layout;
    layout.createLayout (measure, (float) juce::jmax (1, contentW));
    const int needed = (int) std::ceil (layout.getHeight());
    const int subtitleH = needed < 13 ? 16 : needed + 4;
    subtitleLabel->setBounds (x, y, contentW, subtitleH);
    y += subtitleH + 10;

    const int bottom = card.getBottom();
    // The button row sits 16 above the card's bottom edge, but on a very low card it stays below
    // the subtitle rather than overlapping it.
    const int rowY = juce::jmax (y, bottom - 16 - 34);
    const int copyTextW = textWidth (uiFont (13.0f, juce::Font::bold), copyButton->getButtonText());
    // Texts narrower than 87 share a width of 120; a text of 100 gives 134. The copy button is
    // placed first, and the close button shrinks, down to nothing, to what is left beside it.
    const int copyW = juce::jmin (copyTextW < 87 ? 120 : copyTextW + 34, contentW);
    copyButton->setBounds (x + contentW - copyW, rowY, copyW, 34);
    const int closeW = juce::jmin (juce::jmax (settingsButtonWidth (closeButton->getButtonText()), 80),
                                   juce::jmax (0, contentW - copyW - 8));
    closeButton->setBounds (copyButton->getX() - 8 - closeW, rowY, closeW, 34);

    const juce::Rectangle<int> main (x, y, contentW, juce::jmax (0, rowY - 10 - y));
    if (! listForm)
        preview->setBounds (main);
    else if (contentW > 459)
    {
        // Side by side from an overlay width of 576. With a content width of 484 the list takes
        // 240, the gap 10 and the preview 234.
        list->setBounds (main.withWidth (240));
        preview->setBounds (main.withTrimmedLeft (250));
    }
    else
    {
        // In a narrow card the list goes on top with half the height, 150 at most. A height of 200
        // gives the list 100 and the preview 92.
        const int listH = juce::jmin (main.getHeight() / 2, 150);
        list->setBounds (main.withHeight (listH));
        preview->setBounds (main.withTrimmedTop (listH + 8));
    }
}

// Clicks on the child controls go to those controls, so this sees the bare card and the dimmed
// area around it, and closes for the latter alone.
void McpPromptOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (! cardBounds().contains (event.getPosition()))
        close();
}

bool McpPromptOverlay::keyPressed (const juce::KeyPress& key)
{
    // Escape counts only without modifiers. Returning false lets other keys travel on to the
    // parent.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    close();
    return true;
}

void McpPromptOverlay::parentHierarchyChanged()
{
    // When the covered window lets go of the overlay, it has no place on screen but is still
    // modal. Ending the modal state here unblocks the application and gets the overlay deleted.
    if (getParentComponent() == nullptr && ! isOnDesktop() && isCurrentlyModal (false))
        close();
}

void McpPromptOverlay::parentSizeChanged()
{
    coverParent();
}

void McpPromptOverlay::coverParent()
{
    auto* top = getParentComponent();
    if (top == nullptr)
        return;
    // The scale follows the window size relative to 720 by 460, is raised to at least 1 and then
    // capped by displayScale. A window of 1440 by 900 with a displayScale of 1.5 gives 1.957,
    // capped to 1.5, and so bounds of 960 by 600.
    const float s = juce::jmin (juce::jmax (juce::jmin (top->getWidth() / 720.0f, top->getHeight() / 460.0f), 1.0f),
                                displayScale);
    setTransform (juce::AffineTransform::scale (s));
    // The bounds are in unscaled units, hence the division. Rounding up avoids an uncovered strip
    // at the right or bottom edge.
    setBounds (0, 0, (int) std::ceil (top->getWidth() / s), (int) std::ceil (top->getHeight() / s));
}

int McpPromptOverlay::getNumRows()
{
    return listForm ? (int) kMcpIdeas.size() : 0;
}

void McpPromptOverlay::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask for rows beyond the end of the data, so the index is checked before it
    // reaches the array.
    if (row < 0 || row >= (int) kMcpIdeas.size())
        return;
    if (selected)
        g.fillAll (juce::Colour (0x29ff8c00));
    g.setFont (uiFont (12.0f, selected ? juce::Font::bold : juce::Font::plain));
    g.setColour (selected ? juce::Colour (0xffff8c00) : juce::Colour (0xffe8e8e8));
    g.drawText (juce::translate (kMcpIdeas[(size_t) row].label), 12, 0, width - 20, height, juce::Justification::centredLeft, true);
}

void McpPromptOverlay::selectedRowsChanged (int lastRowSelected)
{
    // The row is -1 when nothing is selected. The preview then keeps its last text, but copying is
    // switched off.
    if (lastRowSelected >= 0 && lastRowSelected < (int) kMcpIdeas.size())
    {
        showPrompt (juce::translate (kMcpIdeas[(size_t) lastRowSelected].prompt));
        copyButton->setEnabled (true);
    }
    else
        copyButton->setEnabled (false);
}

void McpPromptOverlay::showPrompt (const juce::String& prompt)
{
    preview->setText (prompt, false);
    // Moving the caret to the start scrolls a long prompt back to its top after the previous one
    // was scrolled down.
    preview->setCaretPosition (0);
}

// Takes the text from the selected idea or the stored prompt, not from the preview. With no valid
// row the text is empty and the clipboard keeps what it had.
void McpPromptOverlay::copyCurrent()
{
    juce::String text = singlePrompt;
    if (listForm)
    {
        const int row = list->getSelectedRows().isEmpty() ? -1 : list->getSelectedRows()[0];
        text = row >= 0 && row < (int) kMcpIdeas.size() ? juce::translate (kMcpIdeas[(size_t) row].prompt) : juce::String();
    }
    if (text.isEmpty())
        return;
    juce::SystemClipboard::copyTextToClipboard (text);

    flashCopied (*copyButton, copyText);
}

// The check makes a second call harmless. JUCE deletes the overlay later from the message loop, so
// a button's click handler can finish first.
void McpPromptOverlay::close()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
}

//==============================================================================
McpPromptChip::McpPromptChip (const juce::String& label, int kind) : juce::Button (label), promptKind (kind)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

McpPromptChip::~McpPromptChip() = default;

void McpPromptChip::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The pill is drawn as disabled when the chip itself or one of its ancestors is disabled.
    bool disabled = ! isEnabled();
    for (auto* p = getParentComponent(); p != nullptr && ! disabled; p = p->getParentComponent())
        disabled = ! p->isEnabled();
    paintQuilloPill (g, getLocalBounds(), getButtonText(), false, highlighted, disabled, false);
}
} // namespace quillo::ui
