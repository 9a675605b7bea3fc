#pragma once

#include "ui/editor/BrowseEditor.h"

// A thin divider of the header row; clicks pass through it. Message thread.
class QuilloBrowseEditor::HeaderSeparator : public juce::Component
{
public:
    HeaderSeparator();
    void paint (juce::Graphics&) override;
};
