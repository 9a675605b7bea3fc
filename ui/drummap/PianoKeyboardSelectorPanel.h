#pragma once

#include "core/drummaps/DrumGroup.h"
#include "core/drummaps/DrumMapProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The drum map's note picker: notes 0-127 as a scrolling keyboard (75 white keys
// of 32 px seen through an 896 px window) with an overview strip, a "None" key for
// -1, the mapping's names and drum-group colours on the keys, and buttons that step
// to the neighbouring rows. It reads the owner's rows directly until ownerGone is
// set. Message thread.
class PianoKeyboardSelectorPanel : public juce::Component
{
public:
    static constexpr int whiteKeyWidth = 32, keyboardWidth = 2400, viewWidth = 896, maxScroll = keyboardWidth - viewWidth;
    static constexpr int noKey = -999;

    struct KeyInfo
    {
        juce::String name;
        DrumGroup group = DrumGroup::Other;
    };

    PianoKeyboardSelectorPanel (int rowIndex, int currentNote, const std::vector<DrumMapProcessor::DrumMapRow>* rows, bool editsSource);
    ~PianoKeyboardSelectorPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int note, int row)> onNotePicked;
    std::function<void (int note)> onNotePressed;
    std::function<void (int note)> onNoteReleased;
    int lastPreviewNote = -1;
    int selectedNote = -1;
    int hoverNote = noKey;
    int lastClickedNote = noKey;
    float scrollX = 0.0f;
    bool draggingOverview = false;
    int rowIndex = 0;
    const std::vector<DrumMapProcessor::DrumMapRow>* rows = nullptr;
    std::shared_ptr<std::atomic<bool>> ownerGone;
    bool editsSource = true;
    std::array<KeyInfo, 128> keyInfo;
    std::unique_ptr<juce::TextButton> prevButton, nextButton;

    // "C-2" for note 0, "C3" for 60; "-" below 0.
    static juce::String getNoteName (int note);
    // The note under a component point, or noKey; black keys win over white ones.
    int findNoteInKeyboard (juce::Point<int> p) const;
    // A key's x and width on the 2400 px keyboard.
    static int keyX (int note);
    static int keyWidth (int note);
    // The centre of a key on the keyboard, and the scroll that centres it (below 0 as 36).
    static int keyCentre (int note);
    static int scrollFor (int note);

    // A pick of a note, or -1 for the None key, as a click makes it.
    void pick (int note);
    void rebuildKeyInfo();
    void updateNavigationButtons();
    void navigateToRow (int delta);

private:
    bool gone() const noexcept { return ownerGone != nullptr && ownerGone->load(); }
    int noteOf (const DrumMapProcessor::DrumMapRow& row) const { return editsSource ? row.sourceNote : row.targetNote; }
    int overviewLeft() const { return (getWidth() - 860) / 2; }
    void jumpOverview (float mouseX);
    void paintKey (juce::Graphics& g, int note);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKeyboardSelectorPanel)
};
} // namespace quillo::ui
