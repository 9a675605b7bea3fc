/*
 * Paints a message on a rounded plate and takes it away again by timer or click. show stamps the
 * time and starts a 100 ms timer; ticks do nothing while dragActive is set, and dragEnded stamps
 * the time anew. Mouse interception follows the drag state, so a click can reach mouseUp only
 * outside a drag.
 */
#include "ui/fileops/FolderDragNotice.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
FolderDragNotice::FolderDragNotice()
{
    setInterceptsMouseClicks (true, true);
}

void FolderDragNotice::show (const juce::String& message, bool duringDrag)
{
    // Returns before duringDrag is read, so repeating a visible text also leaves the drag state
    // and click behaviour alone.
    if (isVisible() && text == message)
        return;
    text = message;
    shownAtMs = juce::Time::getMillisecondCounter();
    dragActive = duringDrag;
    setInterceptsMouseClicks (! duringDrag, ! duringDrag);
    setVisible (true);
    toFront (false);
    repaint();
    startTimer (100);
}

void FolderDragNotice::dragStarted()
{
    dragActive = true;
    setInterceptsMouseClicks (false, false);
}

void FolderDragNotice::dragEnded()
{
    dragActive = false;
    shownAtMs = juce::Time::getMillisecondCounter();
    setInterceptsMouseClicks (true, true);
}

void FolderDragNotice::hide()
{
    setVisible (false);
    stopTimer();
}

void FolderDragNotice::timerCallback()
{
    if (dragActive)
        return;
    // Unsigned subtraction survives the counter's wrap: shown at 4294967000 and read at 704 gives
    // 1000 ms.
    if (juce::Time::getMillisecondCounter() - shownAtMs >= 5000u)
        hide();
}

void FolderDragNotice::mouseUp (const juce::MouseEvent&)
{
    hide();
}

void FolderDragNotice::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (juce::Colour (0xf2171c27));
    g.fillRoundedRectangle (area, 9.0f);
    g.setColour (juce::Colour (0xff6d829e));
    g.drawRoundedRectangle (area, 9.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (uiFont (15.0f));
    g.drawFittedText (text, juce::Rectangle<int> (18, 12, juce::jmax (w - 4, 32) - 32, juce::jmax (h - 4, 20) - 20),
                      juce::Justification::centred, 2);
}
} // namespace quillo::ui
