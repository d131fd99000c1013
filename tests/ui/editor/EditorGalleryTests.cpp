/*
 * Builds real panels on a processor with four extra modulation routes and saves snapshots of them
 * as PNG files. The checks are that each file exists and that each panel's area is not one flat
 * colour. The first test lays the panels out by hand on a glowing backdrop. The second builds the
 * whole editor, opens the map by selecting a target and waits for the slide to finish before
 * taking the snapshot.
 */
#include "ControlCensus.h"

#include "ui/controls/Theme.h"
#include "ui/editor/EntangleComponent.h"
#include "ui/editor/FilterComponent.h"
#include "ui/editor/GlobalComponent.h"
#include "ui/editor/ModMapComponent.h"
#include "ui/editor/ModulationComponent.h"

// Pictures of the editor for a person to look at, written under the build folder: the whole
// editor with the modulation map open, and a sheet of the filter, global, entangle, modulation
// and map panels at the sizes a 1035 x 690 body gives them.
using namespace ControlCensus;

namespace
{
    juce::File galleryFolder()
    {
        // QV_TEST_OUTPUT_DIR is a compile-time macro; the folder is created if it does not exist.
        auto folder = juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("editor");
        folder.createDirectory();
        return folder;
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        // An older picture is removed first, because FileOutputStream appends to an existing file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    bool isUniform (const juce::Image& image, juce::Rectangle<int> area)
    {
        // True when every pixel of the area equals its top-left pixel.
        const auto first = image.getPixelAt (area.getX(), area.getY());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != first)
                    return false;
        return true;
    }

    void addRoutes (ModulatorParams& modulators)
    {
        // Three routes go to target 32, the one the map shows below, and one goes to 36. The table
        // is rebuilt after the last route is added.
        modulators.addRoute (0, 32, 0.36f);
        modulators.addRoute (3, 32, -0.16f);
        modulators.addRoute (10, 32, 0.81f);
        modulators.addRoute (1, 36, 0.5f);
        modulators.rebuildModulationTable();
    }

    // A dark backdrop like the body's, so that the panels (which paint nothing) show as in the editor.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { drawGlowBackground (g, getLocalBounds().toFloat(), paletteTealCopy, 1.0f); }
    };
}

TEST (EditorGallery, PanelSheetAtTheSizesOfA1035By690Body)
{
    auto processor = makeProcessor();
    auto& params = processor->getParams();
    addRoutes (params.modulatorParams);

    Backdrop sheet;
    sheet.setSize (1020, 520);
    FilterComponent filter (params, 0);
    GlobalComponent global (params);
    EntangleComponent beam (params), cross (params);
    ModulationComponent modulation (params);
    ModMapComponent map (params);
    for (auto* panel : std::initializer_list<juce::Component*> { &filter, &global, &beam, &cross, &modulation, &map })
        sheet.addAndMakeVisible (panel);

    filter.setBounds (10, 10, 195, 125);
    global.setBounds (220, 10, 150, 125);
    beam.setBounds (390, 10, 223, 148);
    cross.setBounds (630, 10, 223, 148);
    modulation.setBounds (10, 180, 353, 168);
    map.setBounds (400, 180, 254, 156);
    // The two entangle panels are put in different modes, so both layouts appear on the sheet.
    beam.entangleModeChanged (1);
    cross.entangleModeChanged (2);
    map.showTarget (32);

    // The snapshot includes every child component, drawn at scale 1.
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    const auto file = galleryFolder().getChildFile ("panels_1035x690.png");
    writePng (image, file);
    EXPECT_TRUE (file.existsAsFile());
    for (auto* panel : std::initializer_list<juce::Component*> { &filter, &global, &beam, &cross, &modulation, &map })
        EXPECT_FALSE (isUniform (image, panel->getBounds()));
}

TEST (EditorGallery, WholeEditorWithTheMapOpen)
{
    auto processor = makeProcessor();
    auto& params = processor->getParams();
    addRoutes (params.modulatorParams);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    params.state().getParameter ("entangleMode_")->setValueNotifyingHost (0.5f); // "Beam"

    auto* map = findFirst<ModMapComponent> (*editor);
    ASSERT_NE (map, nullptr);
    params.modulatorParams.setSelectedTarget (32, true);
    runMessageLoop (700); // the slide takes ten 40 ms ticks

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto file = galleryFolder().getChildFile ("editor_map_open.png");
    writePng (image, file);
    EXPECT_TRUE (file.existsAsFile());

    const auto mapArea = editor->getLocalArea (map, map->getLocalBounds());
    EXPECT_TRUE (map->isVisible());
    // The map's bounds are converted to editor coordinates before being compared with the place
    // the slide ends at.
    EXPECT_EQ (mapArea, juce::Rectangle<int> (390, 559, 254, 156));
    EXPECT_FALSE (isUniform (image, mapArea));
}
