#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "ui/controls/ControlBool.h"
#include "ui/controls/ControlRadioBase.h"
#include "ui/controls/ControlRanged.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ModButton.h"
#include "ui/controls/Theme.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// Helpers for the tests of a source panel and its sub-panels: a processor whose state the panels bind
// to, parameter changes from the message thread or another thread, and tables of expected bindings and
// bounds. The panels are laid out as in an editor of the base size, whose body is 1035 × 690.
namespace SourcePanelTesting
{
    constexpr int bodyWidth = 1035;
    constexpr int bodyHeight = 690;

    // The sizes the source panel gives its children in a body of that size.
    inline const juce::Rectangle<int> generalArea { 24, 26, 149, 125 };
    inline const juce::Rectangle<int> simulationArea { 186, 26, 194, 125 };
    inline const juce::Rectangle<int> valuesArea { 29, 169, 238, 167 };
    inline const juce::Rectangle<int> reinitArea { 24, 539, 149, 119 };
    inline const juce::Rectangle<int> mixArea { 185, 539, 194, 119 };
    inline const juce::Rectangle<int> saveArea { 773, 169, 238, 167 };
    inline const juce::Rectangle<int> pageArea { 29, 388, 238, 132 };

    inline juce::String suffixOf (int source)
    {
        return source == 0 ? "I" : "II";
    }
    inline juce::Colour accentOf (int source)
    {
        return source == 0 ? palettePink : paletteGreen;
    }

    struct PanelTest : ::testing::Test
    {
        PanelTest ()
        {
            processor = std::make_unique<QuiravelmontAudioProcessor> ();
            runMessageLoop (5); // the start-up message applies the initial state
        }

        Params& params () { return processor->getParams (); }

        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            auto* p = params ().state ().getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        void set (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // As host automation does: on a thread of its own.
        void setFromOtherThread (const juce::String& id, float value)
        {
            std::thread host ([this, id, value] { set (id, value); });
            host.join ();
        }

        std::unique_ptr<QuiravelmontAudioProcessor> processor;
    };

    //==========================================================================
    // What a control is bound to and says about itself.
    template <typename T> juce::String boundId (const ControlRanged<T>& slider)
    {
        return slider.parameter != nullptr && slider.attachment != nullptr ? slider.parameter->getParameterID ()
                                                                           : juce::String ();
    }

    inline juce::String boundId (const ControlBool& button)
    {
        return button.parameter != nullptr && button.attachment != nullptr ? button.parameter->getParameterID ()
                                                                           : juce::String ();
    }

    inline juce::String boundId (const ControlSelector& selector)
    {
        return selector.getParameter () != nullptr ? selector.getParameter ()->getParameterID () : juce::String ();
    }

    inline juce::String boundId (const ControlRadioBase& radio)
    {
        return radio.parameter != nullptr && radio.attachment != nullptr ? radio.parameter->getParameterID ()
                                                                         : juce::String ();
    }

    // One row of a panel's control table as the test expects it: the ID base gets the source suffix,
    // the modulation base 16 × source (-1: no modulation button).
    struct Expected
    {
        const char* control;
        const char* caption;
        const char* idBase; // nullptr: bound to no parameter
        const char* tooltip;
        int modulationBase = -1;
    };

    // The same row as the built panel shows it.
    struct Actual
    {
        juce::String caption;
        juce::String boundId;
        juce::String tooltip;
        const ModButton* modButton = nullptr;
    };

    inline void expectRow (const Expected& expected, const Actual& actual, int source)
    {
        SCOPED_TRACE (juce::String (expected.control) + " of source " + suffixOf (source));
        EXPECT_EQ (actual.caption, juce::String::fromUTF8 (expected.caption));
        EXPECT_EQ (actual.tooltip, juce::String::fromUTF8 (expected.tooltip));
        EXPECT_EQ (actual.boundId, expected.idBase != nullptr ? expected.idBase + suffixOf (source) : juce::String ());

        if (expected.modulationBase < 0)
        {
            EXPECT_EQ (actual.modButton, nullptr);
            return;
        }
        ASSERT_NE (actual.modButton, nullptr);
        EXPECT_EQ ((int)actual.modButton->getTarget (), expected.modulationBase + 16 * source);
        EXPECT_EQ (actual.modButton->lnf.accent, accentOf (source));
    }

    template <size_t n> void expectRows (const Expected (&expected)[n], const std::vector<Actual>& actual, int source)
    {
        ASSERT_EQ (actual.size (), n);
        for (size_t i = 0; i < n; ++i)
            expectRow (expected[i], actual[i], source);
    }

    //==========================================================================
    struct Placement
    {
        const char* name;
        const juce::Component& component;
        juce::Rectangle<int> bounds;
    };

    inline void expectPlacements (const std::vector<Placement>& table)
    {
        for (const auto& row : table)
            EXPECT_EQ (row.component.getBounds (), row.bounds) << row.name;
    }

    //==========================================================================
    inline juce::File screenshotFolder ()
    {
        return juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("source-panels");
    }

    // Draws the panel over the editor's dark ground into a PNG under the build folder.
    inline juce::Image writeScreenshot (juce::Component& panel, const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth (), panel.getHeight (), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xFF101418));
            panel.paintEntireComponent (g, true);
        }

        const auto folder = screenshotFolder ();
        folder.createDirectory ();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile ();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat ().writeImageToStream (image, out);
        return image;
    }

    inline int countDistinctColours (const juce::Image& image)
    {
        std::vector<juce::uint32> seen;
        for (int y = 0; y < image.getHeight (); y += 3)
            for (int x = 0; x < image.getWidth (); x += 3)
            {
                const auto argb = image.getPixelAt (x, y).getARGB ();
                if (std::find (seen.begin (), seen.end (), argb) == seen.end ())
                    seen.push_back (argb);
                if (seen.size () > 64)
                    return (int)seen.size ();
            }
        return (int)seen.size ();
    }
}
