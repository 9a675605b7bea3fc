#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid view's painting: title, corner bar, column heads with their fill buttons,
// row headers, cells with selection and hover outlines, follow marks, the launch
// flash and the learn targets. Painting changes nothing but the Receiver label cache.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridViewPainter
{
public:
    GridViewPainter (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    void paint (juce::Graphics& g);
    void paintCell (juce::Graphics& g, juce::Rectangle<int> area, int row, int column, const quillo::master::RowPlayhead& rowInfo,
                    double transportPpq);
    void paintFollowMarks (juce::Graphics& g, const GridGeometry& geo);
    void paintTitle (juce::Graphics& g, const GridGeometry&);
    void paintCornerBar (juce::Graphics& g, const GridGeometry& geo);
    void paintFollowButton (juce::Graphics& g, int yb, int btnH, int rem);
    // The follow button's short period: "1×" for one pass, else the bars.
    static juce::String followButtonPeriodText (int periodBars);
    void paintColumnHeads (juce::Graphics& g, const GridGeometry& geo, double nowMs);
    void paintFillButton (juce::Graphics& g, juce::Rectangle<int> button, int c, double pulse);
    void paintFlash (juce::Graphics& g, const GridGeometry& geo, double nowMs);
    void paintRowHeader (juce::Graphics& g, juce::Rectangle<int> header, int row);
    void paintLearnTargets (juce::Graphics& g, const GridGeometry& geo, double nowMs);
    void paintOverChildren (juce::Graphics& g);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
