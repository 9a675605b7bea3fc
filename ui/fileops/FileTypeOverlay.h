#pragma once

#include "master/libraryops/ClassificationEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace quillo::ui
{
// The window's modal card that sets the type lists of chosen files: one tri-state
// row per known type and a None row, computed from the files' lists as they were
// when it opened. Nothing reaches the library before OK or Return. Message thread only.
class FileTypeOverlay : public juce::Component
{
public:
    // (library id, ";"-separated type list) per file, as the library write takes them.
    using TypeList = std::vector<quillo::master::TypeEdit>;

    struct TypeRow
    {
        juce::String key; // empty for the None row
        juce::String label;
        juce::Colour colour;
        int state = 0; // 0 unchecked, 1 checked, 2 mixed
        int count = 0;
    };

    explicit FileTypeOverlay (TypeList files);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Each file's new list, in the files' order.
    TypeList buildResult() const;
    // The row under a point of a w x h overlay; -1 outside the rows.
    int rowAt (juce::Point<int> position) const;
    void toggleRow (int index);

    std::function<void (const TypeList&)> onApply;

    // The header's title and each row's type name are drawn on one line in these widths.
    static constexpr int titleWidth = 232, typeNameWidth = 80;
    juce::String title() const;

    std::vector<TypeRow> rows;
    const TypeList files;
    const int fileCount;
    int hoveredRow = -1;
    juce::TextButton clearButton;
    juce::TextButton cancelButton;
    juce::TextButton okButton;

private:
    void apply();
    void setHoveredRow (int index);
};
} // namespace quillo::ui
