#pragma once

#include "core/drummaps/DrumMapProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The note picker: a scrolling keyboard of notes 0-127 (75 white keys of 32 px
// shown 896 px wide), a no-note key for -1 at its left, and buttons that step to
// the neighbouring mapping rows. Message thread.
class PianoKeyboardSelectorPanel : public juce::Component
{
public:
    static constexpr int whiteKeyWidth = 32, keyboardWidth = 2400, viewWidth = 896, maxScroll = keyboardWidth - viewWidth;

    PianoKeyboardSelectorPanel (int selectedNote, int rowIndex, const std::vector<DrumMapProcessor::DrumMapRow>* rows,
                                bool editSource);
    ~PianoKeyboardSelectorPanel() override;

    // The creator's destroyed flag: set, the row buttons do nothing.
    std::shared_ptr<std::atomic<bool>> ownerDestroyed;

    std::function<void (int)> onNotePressed, onNoteReleased;
    std::function<void (int note, int row)> onNotePicked;

    // The scroll that centres a note's key (notes below 0 as 36, above 127 as 127).
    static int scrollFor (int note);
    // The key's centre on the 2400 px keyboard.
    static int keyCentre (int note);
    void setScroll (int x);
    int getScroll() const;

    // A press on a note, or -1 for the no-note key.
    void pressKey (int note);
    void stepRow (int delta);

    int selectedNote, row;
    const std::vector<DrumMapProcessor::DrumMapRow>* rows;
    const bool editSource;
    int pressedNote = -1;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    class Keyboard;
    class NoNoteKey;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<NoNoteKey> noNoteKey;
    juce::Viewport viewport;
    juce::TextButton previousButton { "<" }, nextButton { ">" };
    juce::Label title;
    void updateTitle();
};
} // namespace quillo::ui
