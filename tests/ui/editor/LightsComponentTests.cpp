#include "EditorTestSupport.h"

#include "core/Params.h"
#include "ui/editor/LightsComponent.h"

#include <thread>

namespace
{
    class LightsTest : public ::testing::Test
    {
    protected:
        SourceParams& source (int index) { return processor.getParams().source (index); }

        // The lit position after each of n ticks.
        static std::vector<int> positions (LightsComponent& lights, int ticks)
        {
            std::vector<int> seen;
            for (int i = 0; i < ticks; ++i)
            {
                lights.timerCallback();
                seen.push_back (lights.getLitIndex());
            }
            return seen;
        }

        // The processor's start-up message (the Init preset, which switches the previews) runs first.
        void SetUp() override { runMessageLoop(); }

        ScopedConfigHome home;
        QuiravelmontAudioProcessor processor;
    };
}

TEST_F (LightsTest, StepEveryFourthTickClockwiseForIAndBackwardsForII)
{
    LightsComponent one (source (0), 0), two (source (1), 1);
    for (auto* lights : { &one, &two })
    {
        lights->setBounds (0, 0, 1035, 690);
        lights->setActive (true);
        EXPECT_TRUE (lights->isActive());
        EXPECT_EQ (lights->getLitIndex(), 0);
    }
    EXPECT_EQ (positions (one, 12), std::vector<int> ({ 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3 }));
    EXPECT_EQ (positions (two, 12), std::vector<int> ({ 0, 0, 0, 7, 7, 7, 7, 6, 6, 6, 6, 5 }));
    EXPECT_EQ (positions (one, 20).back(), 0) << "wraps from 7 to 0";
    positions (one, 2);

    // Stopping clears; restarting begins at 0 again but keeps the tick count.
    one.setActive (false);
    EXPECT_EQ (one.getLitIndex(), -1);
    for (int k = 0; k < LightsComponent::numLights; ++k)
        EXPECT_EQ (one.getOpacity (k), 0.0f);
    one.setActive (true);
    EXPECT_EQ (one.getLitIndex(), 0);
    one.setActive (true);
    EXPECT_EQ (positions (one, 2), std::vector<int> ({ 0, 1 })) << "the earlier ticks count";
}

TEST_F (LightsTest, LevelDrivesTheLitLightAndLeftLightsFade)
{
    LightsComponent lights (source (0), 0);
    lights.setBounds (0, 0, 1035, 690);
    lights.setActive (true);

    source (0).outputLevel.store (0.25f);
    std::vector<float> lit;
    for (int i = 0; i < 3; ++i)
    {
        lights.timerCallback();
        lit.push_back (lights.getOpacity (0));
    }
    EXPECT_EQ (lit, std::vector<float> ({ 0.5f, 0.75f, 0.875f }));

    // The fourth tick moves on; light 0 fades by 0.015 a frame from where it was.
    lights.timerCallback();
    EXPECT_EQ (lights.getLitIndex(), 1);
    EXPECT_NEAR (lights.getOpacity (0), 0.875f - 0.015f, 1e-6f);
    EXPECT_GT (lights.getOpacity (1), 0.9f);

    // A level of 0.00002 lights nothing, and silence lets every light go out.
    source (0).outputLevel.store (0.00002f);
    for (int i = 0; i < 120; ++i)
        lights.timerCallback();
    EXPECT_EQ (lights.getLevel(), 0.0f);
    for (int k = 0; k < LightsComponent::numLights; ++k)
        EXPECT_EQ (lights.getOpacity (k), 0.0f) << k;
}

TEST_F (LightsTest, EachLightIsCroppedToItsGlow)
{
    LightsComponent lights (source (1), 1);
    lights.setBounds (0, 0, 1536, 1024);
    const juce::Point<int> centres[] = { { 767, 202 }, { 987, 297 }, { 1092, 514 }, { 991, 731 },
                                         { 767, 832 }, { 542, 732 }, { 442, 515 }, { 546, 297 } };
    for (int k = 0; k < LightsComponent::numLights; ++k)
    {
        const auto area = lights.lightArea (k);
        EXPECT_TRUE (area.contains (centres[k])) << k << " " << area.toString();
        EXPECT_TRUE (area.getWidth() >= 120 && area.getWidth() <= 142) << k << " " << area.toString();
        EXPECT_TRUE (area.getHeight() >= 120 && area.getHeight() <= 142) << k;
    }

    // Drawn where it is lit, in the source's colour (green for II).
    source (1).outputLevel.store (1.0f);
    lights.setActive (true);
    for (int i = 0; i < 3; ++i)
        lights.timerCallback();
    const auto image = lights.createComponentSnapshot (lights.getLocalBounds(), true, 1.0f);
    const auto glow = image.getPixelAt (767 + 12, 202);
    EXPECT_GT (glow.getAlpha(), 60);
    EXPECT_GT (glow.getGreen(), glow.getRed());
    EXPECT_GT (glow.getGreen(), glow.getBlue());
    EXPECT_EQ (image.getPixelAt (767, 517).getAlpha(), 0) << "nothing between the lights";
}

TEST_F (LightsTest, PreviewHookFromAnyThreadReachesTheMessageThreadAndIsHarmlessAfterwards)
{
    auto lights = std::make_unique<LightsComponent> (source (0), 0);

    // From the audio thread (automation of the enable switch) the call waits for the message thread.
    std::thread audio ([&] { source (0).displayActiveHook (true); });
    audio.join();
    EXPECT_FALSE (lights->isActive());
    runMessageLoop();
    EXPECT_TRUE (lights->isActive());

    source (0).displayActiveHook (false);
    EXPECT_FALSE (lights->isActive()) << "on the message thread it acts at once";

    // A value still waiting when the lights go is dropped, and the hook stays callable.
    std::thread late ([&] { source (0).displayActiveHook (true); });
    late.join();
    lights.reset();
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending(), 0) << "a value reached the lights that are gone";
    std::thread after ([&] { source (0).displayActiveHook (true); });
    after.join();
    source (0).displayActiveHook (false);
    processor.getParams().setEditorShowing (true);
    processor.getParams().setEditorShowing (false);
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending(), 0);
}
