/*
 * Paints WaveGLComponent into offscreen snapshots and finds the potential markers by their colour.
 * It checks that the marker count is clamped to the list, that markers sit where
 * viewPositionFromIndex puts them under the stretch and warp in use, and that a null source leaves
 * only the ring. The fixture builds the parameters, a SourceParams for the first source and a 1024
 * × 120 view over it. Tests store the source's atomics directly and snapshot again.
 */
#include "core/ParameterSet.h"
#include "simulation/SourceParams.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/ViewPositionMapping.h"
#include "ui/waveview/WaveGLComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The painted part of the wave view (markers and ring), drawn without a screen: the framework paints
// the component into an image as it would over the OpenGL picture.

namespace
{
    struct WaveViewPaint : ::testing::Test
    {
        WaveViewPaint ()
        {
            ParameterSet::createParameters (handles, parameters);
            source = std::make_unique<SourceParams> (handles.sources[0], 0);
            // The view keeps source.get(), so the source must exist first.
            view = std::make_unique<WaveGLComponent> (source.get ());
            view->setBounds (0, 0, width, 120);
            view->setVisible (true);
        }

        ~WaveViewPaint () override
        {
            // The view goes before the source it points to.
            view.reset ();
            source.reset ();
        }

        // Positions and count are stored in separate atomics, so a count that disagrees with the
        // list can be set; every entry gets the same type.
        void placePotentials (const std::vector<int>& positions, int count, int type = 0)
        {
            Utilities::PTables list;
            for (size_t k = 0; k < positions.size (); ++k)
            {
                list.positions[k] = positions[k];
                list.types[k] = type;
            }
            source->potentialList.store (Utilities::makePTables (list));
            source->potentialCount.store (count);
        }

        // The columns of one row that show the marker colour.
        std::vector<int> markerColumns (int row)
        {
            // Each call repaints, so it reflects the source values stored at that moment.
            const auto image = view->createComponentSnapshot (view->getLocalBounds (), true, 1.0f);
            std::vector<int> columns;
            for (int x = 0; x < image.getWidth (); ++x)
            {
                const auto p = image.getPixelAt (x, row);
                // A marker pixel is mostly opaque, strongly red, with green between 100 and 180.
                if (p.getAlpha () > 100 && p.getRed () > 200 && p.getGreen () > 100 && p.getGreen () < 180)
                    columns.push_back (x);
            }
            return columns;
        }

        static constexpr int width = 1024;
        ParameterHandles handles;
        ParameterSet::ParameterList parameters;
        std::unique_ptr<SourceParams> source;
        std::unique_ptr<WaveGLComponent> view;
    };

    // Counts runs of adjacent columns, so a marker several pixels wide counts once: {3, 4, 5, 9}
    // gives 2.
    int clusters (const std::vector<int>& columns)
    {
        int count = 0;
        for (size_t k = 0; k < columns.size (); ++k)
            if (k == 0 || columns[k] > columns[k - 1] + 1)
                ++count;
        return count;
    }
} // namespace

// The count is written apart from the list: one beyond 24 (or negative) must not read past the list.
TEST_F (WaveViewPaint, PotentialCountIsClampedToTheList)
{
    std::vector<int> positions;
    for (int k = 0; k < 24; ++k)
        positions.push_back (10 + 20 * k);

    // The 24 positions are 20 index points apart so markers stay separate; 99 is clamped to 24 and
    // -3 to 0.
    for (const auto& [count, expected] : { std::pair { 99, 24 }, std::pair { 24, 24 }, std::pair { 5, 5 }, std::pair { -3, 0 } })
    {
        placePotentials (positions, count);
        EXPECT_EQ (clusters (markerColumns (60)), expected) << "count " << count;
    }
}

TEST_F (WaveViewPaint, MarkersFollowTheShownStretchAndWarp)
{
    placePotentials ({ 16, 128, 384 }, 3);
    struct Case
    {
        bool showInitial;
        float stretch, warp, shownStretch, shownWarp;
    };
    for (const auto& c : { Case { true, 0.0f, 0.0f, 0.5f, 1.0f }, Case { true, 0.4f, -0.5f, 0.0f, 0.0f },
             Case { false, 0.4f, -0.5f, -0.3f, 2.0f } })
    {
        source->showInitial.store (c.showInitial);
        source->stretch.store (c.stretch);
        source->warp.store (c.warp);
        source->shownStretch.store (c.shownStretch);
        source->shownWarp.store (c.shownWarp);
        // With showInitial set, the stored stretch and warp place the markers; otherwise the shown
        // ones do.
        const auto s = c.showInitial ? c.stretch : c.shownStretch;
        const auto w = c.showInitial ? c.warp : c.shownWarp;

        const auto columns = markerColumns (60);
        for (const auto position : { 16, 128, 384 })
        {
            // The expected column is the index as a fraction of waveSize, mapped and scaled to the
            // 1024-pixel width; a column within 1.5 pixels counts.
            const auto x = viewPositionFromIndex ((float)position / waveSize, s, w) * (float)width;
            const auto near = std::any_of (columns.begin (), columns.end (), [x] (int column) { return std::abs ((float)column - x) <= 1.5f; });
            EXPECT_TRUE (near) << "position " << position << " expected at x = " << x;
        }
        // Exactly three runs also catches stray marker-coloured pixels elsewhere in the row.
        EXPECT_EQ (clusters (columns), 3);
    }
}

TEST_F (WaveViewPaint, WithoutASourceOnlyTheRingIsPainted)
{
    placePotentials ({ 100, 300 }, 2);
    ASSERT_EQ (clusters (markerColumns (60)), 2);
    view->setSource (nullptr);
    EXPECT_TRUE (markerColumns (60).empty ());
    const auto image = view->createComponentSnapshot (view->getLocalBounds (), true, 1.0f);
    // Full alpha at (1, 1) shows the ring is still painted, while the centre stays transparent.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha (), 255); // the ring's corner
    EXPECT_EQ (image.getPixelAt (width / 2, 60).getAlpha (), 0);
}
