/*
 * Checks the modulation target buttons against a shared modulation parameter set. It covers which
 * buttons light when a route targets them, and how a click marks one button at a time and reports
 * the selection to listeners. It also covers how the global button registry follows construction
 * and destruction, and how the look draws each state. Route changes reach the buttons only once
 * rebuildModulationTable is called.
 */
#include "ControlTestFixture.h"

#include "core/ModulatorParams.h"
#include "ui/controls/ModButton.h"

namespace
{
    // Records each selection report as a (target, by user) pair so the whole call sequence can be
    // compared at once.
    struct SelectionLog : public ModulatorParams::ModSelectListener
    {
        void modTargetSelected (std::uint8_t target, bool byUser) override { calls.push_back ({ target, byUser }); }
        std::vector<std::pair<int, bool>> calls;
    };
}

TEST (ModButton, LitExactlyWhileItsTargetHasARoute)
{
    ModulatorParams modulation;
    ModButton pitchII (modulation);
    pitchII.setup (2, 16, palettePink);
    // The target is the sum of the first two setup arguments: 2 + 16 = 18. Button b below likewise
    // gets 5 + 16 = 21.
    EXPECT_EQ (pitchII.getTarget(), 18);
    EXPECT_EQ (pitchII.getTooltip(), "Selects this parameter's modulation amount settings");
    EXPECT_FALSE (pitchII.isLit());

    ModButton none (modulation);
    none.setup (41, 0, palettePink);

    modulation.addRoute (3, 18, 0.4f);
    modulation.addRoute (4, 41, 0.4f);
    modulation.rebuildModulationTable();
    EXPECT_TRUE (pitchII.isLit());
    // A route to target 41 exists, yet the button for that target stays unlit.
    EXPECT_FALSE (none.isLit()) << "target 41 is never lit";

    bool changed = false;
    modulation.removeRoute (3, 0, changed);
    modulation.rebuildModulationTable();
    EXPECT_FALSE (pitchII.isLit());

    // A button set up while routes exist is lit at once.
    modulation.addRoute (0, 33, 0.2f);
    modulation.rebuildModulationTable();
    ModButton filterQ (modulation);
    filterQ.setup (33, 0, paletteBlush);
    // Set up after the rebuild, the button is lit without any further rebuild.
    EXPECT_TRUE (filterQ.isLit());
}

TEST (ModButton, SelectingMarksOneButtonOnly)
{
    ModulatorParams modulation;
    SelectionLog log;
    modulation.addModSelectListener (&log);

    ModButton a (modulation), b (modulation), c (modulation);
    a.setup (0, 0, palettePink);
    b.setup (5, 16, paletteGreen);
    c.setup (36, 0, paletteBlush);
    for (auto* button : { &a, &b, &c })
        button->setSize (15, 15);

    clickWithMouse (b);
    EXPECT_TRUE (b.isMarked());
    EXPECT_FALSE (a.isMarked() || c.isMarked());

    clickWithMouse (a);
    EXPECT_TRUE (a.isMarked());
    EXPECT_FALSE (b.isMarked() || c.isMarked());

    // Clicking the marked button unmarks it; the target is still selected again.
    clickWithMouse (a);
    EXPECT_FALSE (a.isMarked() || b.isMarked() || c.isMarked());
    // Every click reports its target as chosen by the user: 21 for b, then 0 twice for a,
    // including the click that unmarks it.
    EXPECT_EQ (log.calls, (std::vector<std::pair<int, bool>> { { 21, true }, { 0, true }, { 0, true } }));
    EXPECT_EQ (modulation.getSelectedTarget(), 0);

    c.setSelected (true);
    // A null argument clears every mark, including one set directly through setSelected.
    ModButton::selectOnly (nullptr);
    EXPECT_FALSE (a.isMarked() || b.isMarked() || c.isMarked());
    modulation.removeModSelectListener (&log);
}

TEST (ModButton, RegistryKeepsOrderAndDestroyedButtonsHearNothing)
{
    ModulatorParams modulation;
    const auto before = allModButtons.size();
    auto a = std::make_unique<ModButton> (modulation);
    auto b = std::make_unique<ModButton> (modulation);
    auto c = std::make_unique<ModButton> (modulation);
    b->setup (1, 0, palettePink);
    // Destroying b takes it out of allModButtons, while a and c keep their relative order.
    b.reset();

    ASSERT_EQ (allModButtons.size(), before + 2);
    EXPECT_EQ (allModButtons[before], a.get());
    EXPECT_EQ (allModButtons[before + 1], c.get());

    modulation.addRoute (0, 1, 0.5f);
    // The route targets 1, the target of the destroyed b.
    modulation.rebuildModulationTable(); // must not reach the destroyed button
    ModButton::selectOnly (c.get());
    EXPECT_TRUE (c->isMarked());
}

TEST (ModButton, LookLightsTheOutlineAndFillsWhenMarked)
{
    setUiScale (1.0f);
    ModulatorParams modulation;
    ModButton button (modulation);
    button.setup (0, 0, juce::Colour (0xFFFF0000));
    button.setSize (15, 15);

    // (7, 1) lies on the top outline of the 15x15 button and (7, 12) inside its lower body.
    const auto outlineTop = [&] { return render (button).getPixelAt (7, 1); };
    const auto lowerBody = [&] { return render (button).getPixelAt (7, 12); };
    EXPECT_LT (outlineTop().getRed(), 100) << "unlit: a dark outline";
    EXPECT_LT (lowerBody().getRed(), 100);

    modulation.addRoute (0, 0, 0.5f);
    modulation.rebuildModulationTable();
    EXPECT_GT (outlineTop().getRed(), 150) << "lit: the outline in the accent";
    EXPECT_LT (outlineTop().getGreen(), 80);

    button.setSelected (true);
    EXPECT_GT (lowerBody().getRed(), 180) << "marked: filled with the accent";
    EXPECT_LT (lowerBody().getGreen(), 60);

    button.setSize (2, 2);
    // At 2x2 the button renders nothing at all.
    EXPECT_TRUE (isBlank (render (button))) << "too small to draw";
}
