#pragma once

#include "ui/toolkit/TextArrangementCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The text button of every panel, overlay and dialog: a rounded face in one of
// four tiers, a press flash, a focus ring only for keyboard focus, an optional
// icon and text shortened with "..." when it does not fit. Also a selectable
// chip (selected draws the filled orange look whatever the tier).
// Message thread only.
class StyledButton : public juce::Button, private juce::Timer
{
public:
    enum Tier { Primary = 0, Secondary = 1, Quiet = 2, Danger = 3 };

    StyledButton (const juce::String& text, Tier tier);
    ~StyledButton() override;

    void setSelected (bool shouldBeSelected);
    // A button may change its look with its job (for example "Retry" to "Download").
    void setTier (Tier newTier);

    // The text shown in a text area of the given width with the given font: unchanged
    // when it fits, no room is left or it is one word of at most two characters,
    // else the longest prefix that fits with "...".
    static juce::String fitText (const juce::String& text, const juce::Font& font, int width);

    // Where the face puts its icon and text: the font, the text area and the icon slot.
    struct TextSlot
    {
        juce::Font font;
        int x = 0, width = 0, height = 0;
        int iconX = 0, iconWidth = 0; // iconWidth 0: no icon
    };
    TextSlot textSlot() const { return textSlotFor (getWidth()); }
    TextSlot textSlotFor (int width) const;
    // Whether the whole text would show at that width.
    bool textFitsWidth (int width) const;
    // The narrowest width at which a face without an icon shows the whole text in the
    // font of a plain (or, when filled, a bold) face.
    static int widthToFit (const juce::String& text, bool filled);
    // The given width, or the narrowest that shows this button's whole text in its own
    // face when that is wider.
    int widthAtLeast (int width) const;
    // The text as the face draws it now: the text when it fits, else the compact text
    // when one is set, else the text shortened with "...".
    juce::String shownText() const;
    // True when the face shows a word shortened with "...", or a text wider than the face.
    bool textIsCut() const;
    // An icon-like short form (for example "+") for a button too narrow for its text.
    juce::String compactText;

    Tier tier;
    std::function<juce::Path (juce::Rectangle<float>)> iconPath;
    juce::Image iconImage;
    bool iconOnRight = false;
    bool selected = false;
    bool focusRingVisible = false;
    float pressFlash = 0.0f;

protected:
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;

    // The shortened text for the inputs it was measured with, kept between paints.
    struct ShownText
    {
        juce::String text, compact, shown;
        juce::Font font;
        int width = -1;
    };
    mutable ShownText shownTextCache;
    TextArrangementCache faceTexts { 8 };

    // The face's shadow, body, gloss and outline paths for the face they were built
    // for: a repaint in the same state fills the same paths again.
    struct FaceShapes
    {
        juce::Rectangle<float> face;
        float outlineThickness = 0.0f, pixelScale = 0.0f;
        juce::Path shadow, body, gloss, outline;
    };
    const FaceShapes& faceShapes (juce::Rectangle<float> face, float outlineThickness, float pixelScale);
    FaceShapes faceShapesCache;

    // What colours the face's shapes.
    struct FaceLook
    {
        juce::Colour top, bottom, outline;
        juce::uint8 glossAlpha = 0; // 0: no gloss and no shadow (a disabled face)
        bool operator== (const FaceLook& o) const
        {
            return top == o.top && bottom == o.bottom && outline == o.outline && glossAlpha == o.glossAlpha;
        }
    };
    static void paintFace (juce::Graphics&, const FaceShapes&, const FaceLook&);
    // The face drawn once into an image and copied on later repaints in the same state:
    // filling its four anti-aliased paths was most of a repaint. Only at one physical
    // pixel per point, where the copy lands on the same pixels; false when not drawn.
    bool drawCachedFace (juce::Graphics&, const FaceShapes&, const FaceLook&);
    struct FaceImage
    {
        juce::Image image;
        juce::Rectangle<float> face;
        float outlineThickness = 0.0f;
        FaceLook look;
    };
    FaceImage faceImageCache;
};

// A play triangle, or a stop square while its row plays; built Secondary with no text.
class PlayStyledButton : public StyledButton
{
public:
    PlayStyledButton();
    ~PlayStyledButton() override;

    bool playing = false;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace quillo::ui
