/*
 * Checks the parameters a VST3 host sees against a processor built directly and against the
 * hand-written table: first the count, then, for each position, the name, the default and its
 * text, whether it is discrete, the step count, and the texts at five normalised values. A second
 * test sets values through the wrapper and reads back the text shown there.
 */
#include "PluginHost.h"
#include "core/ParameterSetExpected.h"
#include "core/QuiravelmontAudioProcessor.h"

// What a VST3 host sees of the parameters: the same list, order, names and value texts as the
// processor itself offers, and as the hand-written table expects.
TEST (HostParameters, TheWrapperShowsEveryParameterInOrderWithItsNameAndTexts)
{
    PluginHost host;
    auto plugin = host.load();
    ASSERT_NE (plugin, nullptr);

    const auto hosted = PluginHost::ownParameters (*plugin);
    const auto expected = Expected::allParameters();
    ASSERT_EQ (hosted.size(), (int) expected.size());

    // Built in-process rather than through the bundle, so any difference the wrapper introduces
    // shows up as a mismatch.
    QuiravelmontAudioProcessor reference;
    const auto& own = reference.getParameters();
    ASSERT_EQ (own.size(), hosted.size());

    for (int i = 0; i < hosted.size(); ++i)
    {
        const auto& row = expected[(size_t) i];
        auto* viaHost = hosted[i];
        auto* direct = own[i];
        // Tags every failure in this iteration with the 1-based position and the table row's id.
        SCOPED_TRACE ("position " + std::to_string (i + 1) + ", " + row.id);

        EXPECT_EQ (viaHost->getName (1024).toStdString(), row.name);
        EXPECT_NEAR (viaHost->getDefaultValue(), direct->getDefaultValue(), 1e-6f);
        EXPECT_EQ (viaHost->getText (viaHost->getDefaultValue(), 1024).toStdString(), row.defaultText);
        EXPECT_EQ (viaHost->isDiscrete(), direct->isDiscrete());
        // Step counts are compared only for discrete parameters.
        if (direct->isDiscrete())
        {
            EXPECT_EQ (viaHost->getNumSteps(), direct->getNumSteps());
        }

        // Quarter steps from 0 to 1 cover both ends and the middle of each range.
        for (float normalised : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            EXPECT_EQ (viaHost->getText (normalised, 1024), direct->getText (normalised, 1024)) << normalised;
    }
}

// Host automation reaches the parameter: setting a value through the wrapper shows its text there.
TEST (HostParameters, ValuesSetThroughTheWrapperShowTheirTexts)
{
    PluginHost host;
    auto plugin = host.load();
    ASSERT_NE (plugin, nullptr);

    // Each case holds a display name, the normalised value to set and the expected text in UTF-8;
    // for example, Main Pan at 0.25 should read "50.0 L".
    struct Case { const char* name; float normalised; const char* text; };
    const Case cases[] = {
        { "Main Gain", 0.0f, "-70.0 dB" },
        { "Main Pan", 0.25f, "50.0 L" },
        { "Combined Mode I", 0.3f, "r\u2071" },
        { "Wave Step II", 1.0f, "1 step(s)" },
        { "Env Reps 2", 1.0f, "inf" },
    };
    const auto hosted = PluginHost::ownParameters (*plugin);
    for (const auto& c : cases)
    {
        auto found = std::find_if (hosted.begin(), hosted.end(), [&] (auto* p) { return p->getName (256) == c.name; });
        // ASSERT ends the test when a name is missing, so the dereference below never sees end().
        ASSERT_NE (found, hosted.end()) << c.name;
        (*found)->setValueNotifyingHost (c.normalised);
        EXPECT_EQ ((*found)->getCurrentValueAsText(), juce::String (juce::CharPointer_UTF8 (c.text))) << c.name;
    }
}
