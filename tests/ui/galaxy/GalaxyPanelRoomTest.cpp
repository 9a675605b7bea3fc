// The galaxy at the sizes the window gives it, from the default 400-pixel centre up: the
// open filter panel keeps every control inside the view, and the points lie between the
// panel and the bottom bar, where nothing covers them.
#include "ui/galaxy/GalaxyLegend.h"
#include "ui/galaxy/GalaxyRenderer.h"

#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

using galaxytest::paintInto;
using galaxytest::point;

TEST (GalaxyPanelRoom, ControlsInsideTheViewAndPointsBetweenPanelAndBar)
{
    struct Case
    {
        int width, height;
        bool withGenres;
    };
    const Case cases[] = { { 400, 304, false }, { 400, 544, true }, { 560, 420, true }, { 1000, 600, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.withGenres ? " with genres" : ""));
        GalaxyRenderer r;
        r.setSize (c.width, c.height);
        std::vector<GalaxyPointData> corners;
        const float at[][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 0.5f, 0.5f } };
        for (int i = 0; i < 5; ++i)
        {
            auto p = point (i + 1, at[i][0], at[i][1], 2);
            p.colour = 0xff2ecc71; // the melody green
            if (c.withGenres)
                p.genre = juce::StringArray { "House", "Deep Techno", "Ambient", "Drum and Bass", "Jazz" }[i];
            corners.push_back (p);
        }
        r.setPoints (corners);
        ASSERT_TRUE (r.model().filterPanelVisible());
        paintInto (r);

        const juce::Rectangle<int> view (0, 0, c.width, c.height);
        const int panel = GalaxyLegend::panelHeight (r.model(), r.getWidth());
        std::vector<GalaxyLegendHits::Area> controls (r.model().legendHits().legendRowAreas.begin(), r.model().legendHits().legendRowAreas.end());
        controls.insert (controls.end(), r.model().legendHits().keyModeAreas.begin(), r.model().legendHits().keyModeAreas.end());
        controls.insert (controls.end(), r.model().legendHits().tempoPresetAreas.begin(), r.model().legendHits().tempoPresetAreas.end());
        controls.insert (controls.end(), r.model().legendHits().genreChipAreas.begin(), r.model().legendHits().genreChipAreas.end());
        controls.push_back (r.model().legendHits().keyboardArea);
        controls.push_back (r.model().legendHits().favouritesToggleArea);
        ASSERT_EQ (r.model().legendHits().legendRowAreas.size(), 9u);
        // A category's click area runs on past its name into the gap; its dot and name start inside.
        for (const auto& area : r.model().legendHits().legendRowAreas)
            EXPECT_TRUE (area.getX() >= 0 && area.getX() + 40 <= c.width && area.getY() >= 0) << area.toString();
        for (size_t i = r.model().legendHits().legendRowAreas.size(); i < controls.size(); ++i)
            EXPECT_TRUE (view.contains (controls[i])) << controls[i].toString();
        for (const auto& area : controls)
            EXPECT_LE (area.getBottom(), panel) << area.toString() << " below the panel's " << panel;
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[i].intersects (controls[j])) << controls[i].toString() << " and " << controls[j].toString();

        // The layout's corners land between the panel and the bar, painted green as their category.
        const auto image = paintInto (r);
        for (int i = 0; i < 4; ++i)
        {
            const auto s = r.worldToScreen ({ corners[(size_t) i].x, corners[(size_t) i].y }).roundToInt();
            EXPECT_GE (s.y, panel) << s.toString();
            EXPECT_LE (s.y, c.height - GalaxyLegend::bottomBarHeight) << s.toString();
            const auto pixel = image.getPixelAt (s.x, s.y);
            EXPECT_TRUE (pixel.getGreen() > pixel.getRed() + 40 && pixel.getGreen() > pixel.getBlue() + 40) << s.toString() << " " << pixel.toDisplayString (true);
        }
    }
}
