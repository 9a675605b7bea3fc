#include "ui/drummap/PianoKeyboardSelectorPanel.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
    constexpr int whiteOfPitchClass[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    constexpr bool isBlack[12] = { false, true, false, true, false, false, true, false, true, false, true, false };

    int whiteIndex (int note)
    {
        return note / 12 * 7 + whiteOfPitchClass[note % 12];
    }

    constexpr int keyboardHeight = 240;
    constexpr int blackHeight = 150, blackWidth = 20;
} // namespace

class PianoKeyboardSelectorPanel::Keyboard : public juce::Component
{
public:
    explicit Keyboard (PianoKeyboardSelectorPanel& o) : owner (o) { setSize (keyboardWidth, keyboardHeight); }

    juce::Rectangle<int> keyBounds (int note) const
    {
        if (isBlack[note % 12])
            return { PianoKeyboardSelectorPanel::keyCentre (note) - blackWidth / 2, 0, blackWidth, blackHeight };
        return { whiteIndex (note) * whiteKeyWidth, 0, whiteKeyWidth, getHeight() };
    }

    int noteAt (juce::Point<int> p) const
    {
        for (int note = 0; note < 128; ++note)
            if (isBlack[note % 12] && keyBounds (note).contains (p))
                return note;
        for (int note = 0; note < 128; ++note)
            if (! isBlack[note % 12] && keyBounds (note).contains (p))
                return note;
        return -2;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        const int note = noteAt (e.getPosition());
        if (note >= 0)
            owner.pressKey (note);
    }

    void paint (juce::Graphics& g) override
    {
        for (int pass = 0; pass < 2; ++pass)
            for (int note = 0; note < 128; ++note)
            {
                const bool black = isBlack[note % 12];
                if (black != (pass == 1))
                    continue;
                const auto r = keyBounds (note);
                const bool chosen = note == owner.selectedNote;
                g.setColour (chosen ? juce::Colour (0xffff8c00) : black ? juce::Colour (0xff1a1a1a) : juce::Colour (0xffe8e8e8));
                g.fillRect (r.reduced (black ? 0 : 1, 0));
                if (! black && note % 12 == 0)
                {
                    g.setColour (juce::Colour (0xff3a3a3a));
                    g.setFont (uiFont (10.0f));
                    g.drawText (DrumMapProcessor::getGMNoteName (note), r.withTrimmedTop (r.getHeight() - 18), juce::Justification::centred);
                }
            }
    }

private:
    PianoKeyboardSelectorPanel& owner;
};

class PianoKeyboardSelectorPanel::NoNoteKey : public juce::Component
{
public:
    explicit NoNoteKey (PianoKeyboardSelectorPanel& o) : owner (o) {}
    void mouseDown (const juce::MouseEvent&) override { owner.pressKey (-1); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (owner.selectedNote < 0 ? 0xffff8c00 : 0xff3a3a3a));
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText ("-", getLocalBounds(), juce::Justification::centred);
    }

private:
    PianoKeyboardSelectorPanel& owner;
};

PianoKeyboardSelectorPanel::PianoKeyboardSelectorPanel (int note, int rowIndex,
                                                        const std::vector<DrumMapProcessor::DrumMapRow>* rowArray, bool source)
    : selectedNote (note), row (rowIndex), rows (rowArray), editSource (source)
{
    keyboard = std::make_unique<Keyboard> (*this);
    noNoteKey = std::make_unique<NoNoteKey> (*this);
    viewport.setViewedComponent (keyboard.get(), false);
    viewport.setScrollBarsShown (false, true);
    addAndMakeVisible (viewport);
    addAndMakeVisible (*noNoteKey);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (title);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    previousButton.onClick = [this] { stepRow (-1); };
    nextButton.onClick = [this] { stepRow (1); };
    updateTitle();
}

PianoKeyboardSelectorPanel::~PianoKeyboardSelectorPanel() = default;

int PianoKeyboardSelectorPanel::keyCentre (int note)
{
    note = juce::jlimit (0, 127, note);
    if (isBlack[note % 12])
        return (whiteIndex (note - 1) + 1) * whiteKeyWidth;
    return whiteIndex (note) * whiteKeyWidth + whiteKeyWidth / 2;
}

int PianoKeyboardSelectorPanel::scrollFor (int note)
{
    if (note < 0)
        note = 36;
    return juce::jlimit (0, maxScroll, keyCentre (juce::jmin (note, 127)) - viewWidth / 2);
}

void PianoKeyboardSelectorPanel::setScroll (int x)
{
    viewport.setViewPosition (juce::jlimit (0, maxScroll, x), 0);
}

int PianoKeyboardSelectorPanel::getScroll() const
{
    return viewport.getViewPositionX();
}

void PianoKeyboardSelectorPanel::pressKey (int note)
{
    if (pressedNote != note && pressedNote >= 0 && onNoteReleased)
        onNoteReleased (pressedNote);
    if (note >= 0 && onNotePressed)
        onNotePressed (note);
    pressedNote = note;
    selectedNote = note;
    repaint();
    if (onNotePicked)
        onNotePicked (note, row);
}

void PianoKeyboardSelectorPanel::stepRow (int delta)
{
    if ((ownerDestroyed != nullptr && ownerDestroyed->load()) || rows == nullptr)
        return;
    const int next = row + delta;
    if (! juce::isPositiveAndBelow (next, (int) rows->size()))
        return;
    row = next;
    const auto& r = (*rows)[(size_t) row];
    selectedNote = editSource ? r.sourceNote : r.targetNote;
    setScroll (scrollFor (selectedNote));
    updateTitle();
    repaint();
}

void PianoKeyboardSelectorPanel::updateTitle()
{
    juce::String text = juce::translate (editSource ? "Source note" : "Target note");
    if (rows != nullptr && juce::isPositiveAndBelow (row, (int) rows->size()))
        text << " - " << juce::translate ("Row") << " " << (row + 1);
    title.setText (text, juce::dontSendNotification);
}

void PianoKeyboardSelectorPanel::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop (36).reduced (4);
    previousButton.setBounds (top.removeFromLeft (40));
    nextButton.setBounds (top.removeFromRight (40));
    title.setBounds (top);
    const int left = (getWidth() - viewWidth) / 2;
    noNoteKey->setBounds (0, area.getY(), juce::jmax (0, left - 2), keyboardHeight);
    viewport.setBounds (left, area.getY(), viewWidth, juce::jmin (area.getHeight(), keyboardHeight + viewport.getScrollBarThickness()));
}

void PianoKeyboardSelectorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
}
} // namespace quillo::ui
