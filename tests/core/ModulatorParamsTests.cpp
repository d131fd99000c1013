/*
 * Checks ModulatorParams, the routing model between modulation sources and targets. Each source
 * has a list of (target, depth) routes that is replaced whole on every edit.
 * rebuildModulationTable compiles all lists into a per-target table that applyModulation and
 * modulate read. Edits publish new lists at once, but the values read change only when a rebuild
 * publishes a new table, and any table already held stays as it was. Listeners hear of rebuilds
 * and of target selections on the message thread, in registration order. The concurrency tests
 * check that readers always see whole tables and that edits made at the same time are all kept.
 */
#include "core/ModulatorParams.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // Source indices used by these tests, matching the positions in modSourceNames that the name
    // test checks for Vel and M_Press.
    enum Source
    {
        LFO1 = 0,
        Env1 = 2,
        Vel = 7,
        ModW = 9,
        M_Press = 11
    };

    // Target indices: 16 starts the targets for source II, and None, at 41, closes the list.
    enum Target
    {
        GainI = 0,
        PitchI = 2,
        KineticI = 4,
        GainII = 16,
        FilterCutA = 32,
        LfoRate2 = 40,
        None = 41
    };

    // Copies one source's route list as (target, depth) pairs. getRoutes returns a list, never
    // null, for any source index.
    std::vector<std::pair<int, float>> entriesOf (const ModulatorParams& mod, int source)
    {
        std::vector<std::pair<int, float>> entries;
        for (const auto& e : *mod.getRoutes (source))
            entries.emplace_back (e.target, e.depth);
        return entries;
    }

    // Reads one target's compiled entries as (source, amount). It dereferences the table without a
    // check, so a rebuild must have happened first.
    std::vector<std::pair<int, float>> compiledFor (const ModulatorParams& mod, int target)
    {
        std::vector<std::pair<int, float>> entries;
        for (const auto& r : mod.getCompiledRoutes()->perTarget[(size_t) target])
            entries.emplace_back (r.source, r.amount);
        return entries;
    }

    using Entries = std::vector<std::pair<int, float>>;
}

// Targets 16..31 are those of 0..15 for source II; "None" closes the list.
TEST (ModulatorParams, NamesFollowTheIndexOrder)
{
    // For each j from 0 to 15, the name at 16 + j is the name at j with one more "I" appended,
    // turning "... I" into "... II".
    const auto& targets = ModulatorParams::modTargetNames;
    for (int j = 0; j < 16; ++j)
    {
        const juce::String first (targets[(size_t) j]), second (targets[(size_t) (16 + j)]);
        EXPECT_TRUE (first.endsWith (" I")) << first;
        EXPECT_EQ (second, first + "I");
    }
    EXPECT_STREQ (targets[FilterCutA], "Filter Cut A");
    EXPECT_STREQ (targets[LfoRate2], "LFO Rate 2");
    EXPECT_STREQ (targets[None], "None");
    EXPECT_STREQ (ModulatorParams::modSourceNames[Vel], "Vel");
    EXPECT_STREQ (ModulatorParams::modSourceNames[M_Press], "M_Press");
}

TEST (ModulatorParams, StartsWithEmptyListsNoTableAndNothingSelected)
{
    // A new model has an empty, non-null list for each source, no compiled table and None as its
    // selected target.
    ModulatorParams mod;
    for (int s = 0; s < ModulatorParams::numSources; ++s)
    {
        ASSERT_NE (mod.getRoutes (s), nullptr);
        EXPECT_TRUE (mod.getRoutes (s)->empty());
    }
    EXPECT_EQ (mod.getCompiledRoutes(), nullptr);
    EXPECT_EQ (mod.getSelectedTarget(), None);
    EXPECT_FALSE (mod.hasRoutesForTarget (GainI));
}

// Every edit publishes a new list; a snapshot a reader holds never changes under it.
TEST (ModulatorParams, EditsAreCopyOnWrite)
{
    // Each edit publishes a new list, while the list taken before it stays unchanged. `first`
    // keeps one entry and `second` keeps its old depth and size.
    ModulatorParams mod;
    mod.addRoute (LFO1, PitchI, 0.5f);
    const auto first = mod.getRoutes (LFO1);

    mod.addRoute (LFO1, GainII, -0.25f);
    const auto second = mod.getRoutes (LFO1);
    EXPECT_NE (first, second);
    EXPECT_EQ (entriesOf (mod, LFO1), (Entries { { PitchI, 0.5f }, { GainII, -0.25f } }));
    ASSERT_EQ (first->size(), 1u);

    bool changed = false;
    mod.setRouteDepth (LFO1, 1, 0.75f, changed);
    EXPECT_TRUE (changed);
    EXPECT_EQ (entriesOf (mod, LFO1), (Entries { { PitchI, 0.5f }, { GainII, 0.75f } }));
    EXPECT_EQ ((*second)[1].depth, -0.25f);

    changed = false;
    // Removing index 0 shifts the later entry down, so GainII becomes the first entry.
    mod.removeRoute (LFO1, 0, changed);
    EXPECT_TRUE (changed);
    EXPECT_EQ (entriesOf (mod, LFO1), (Entries { { GainII, 0.75f } }));
    EXPECT_EQ (second->size(), 2u);

    mod.clearRoutes (LFO1);
    EXPECT_TRUE (mod.getRoutes (LFO1)->empty());
    EXPECT_TRUE (mod.getRoutes (Vel)->empty()) << "edits of one source leave the others alone";
}

TEST (ModulatorParams, EntryIndexPastTheEndChangesNothing)
{
    ModulatorParams mod;
    for (int t : { GainI, PitchI, GainII })
        mod.addRoute (Env1, t, 0.1f);
    const auto before = mod.getRoutes (Env1);

    // Starting from both flag values shows that an index past the end leaves the flag as it was.
    for (const bool flagBefore : { false, true })
    {
        bool changed = flagBefore;
        mod.removeRoute (Env1, 3, changed);
        EXPECT_EQ (changed, flagBefore);
        mod.setRouteDepth (Env1, 7, 0.9f, changed);
        EXPECT_EQ (changed, flagBefore);
    }
    EXPECT_EQ (mod.getRoutes (Env1), before) << "no new list is published";
}

// A damaged state may name any number after "d_"; only targets 0..40 are ever stored, and numbers
// that would wrap into that range as a byte are refused as well. Sources outside 0..11 read as empty.
TEST (ModulatorParams, StoresOnlyRoutableTargetsAndSources)
{
    // Refused targets are -1, 41 (None), 255, 256, 256 + GainI and 297, which would become 0 and
    // 41 if cut to a byte, and 100000.
    ModulatorParams mod;
    for (int target : { -1, 41, 255, 256, 256 + GainI, 297, 100000 })
        mod.addRoute (ModW, target, 0.5f);
    EXPECT_TRUE (mod.getRoutes (ModW)->empty());

    mod.addRoute (ModW, 0, 0.5f);
    mod.addRoute (ModW, LfoRate2, 0.5f);
    EXPECT_EQ (entriesOf (mod, ModW), (Entries { { 0, 0.5f }, { LfoRate2, 0.5f } }));

    // Out-of-range sources are ignored by every edit, and getRoutes still returns an empty list
    // for them.
    for (int source : { -1, 12, 200 })
    {
        mod.addRoute (source, GainI, 0.5f);
        bool changed = false;
        mod.setRouteDepth (source, 0, 0.1f, changed);
        mod.removeRoute (source, 0, changed);
        mod.clearRoutes (source);
        EXPECT_FALSE (changed);
        ASSERT_NE (mod.getRoutes (source), nullptr);
        EXPECT_TRUE (mod.getRoutes (source)->empty());
    }

    // After a rebuild only targets 0 and LfoRate2 have routes in the table.
    mod.rebuildModulationTable();
    for (int t = 0; t < ModulatorParams::numTargets; ++t)
        EXPECT_EQ (mod.hasRoutesForTarget ((std::uint8_t) t), t == 0 || t == LfoRate2) << t;
}

// The compiled table lists each target's routes by source index, then in route-list order, and
// leaves out depths that cannot move the target.
TEST (ModulatorParams, CompilesRoutesPerTargetInSourceOrder)
{
    // ModW (9) is added before Vel (7), yet Vel comes first in the table. Depths of 5e-7 and NaN
    // are left out of the table but kept in the route list. The two PitchI routes from Env1 both
    // remain, in the order they were added.
    ModulatorParams mod;
    mod.addRoute (ModW, FilterCutA, 0.3f);
    mod.addRoute (Vel, FilterCutA, -0.2f);
    mod.addRoute (LFO1, GainI, 0.0000005f);
    mod.addRoute (LFO1, GainII, std::numeric_limits<float>::quiet_NaN());
    mod.addRoute (Env1, PitchI, 0.25f);
    mod.addRoute (Env1, PitchI, -0.5f); // a hand-edited state may name one target twice: both act

    mod.rebuildModulationTable();
    EXPECT_EQ (compiledFor (mod, FilterCutA), (Entries { { Vel, -0.2f }, { ModW, 0.3f } }));
    EXPECT_EQ (compiledFor (mod, PitchI), (Entries { { Env1, 0.25f }, { Env1, -0.5f } }));
    EXPECT_TRUE (compiledFor (mod, GainI).empty());
    EXPECT_TRUE (compiledFor (mod, GainII).empty());
    EXPECT_EQ (mod.getRoutes (LFO1)->size(), 2u) << "negligible depths stay in the route list";
    EXPECT_FALSE (mod.hasRoutesForTarget (GainI));
    EXPECT_TRUE (mod.hasRoutesForTarget (FilterCutA));
    EXPECT_FALSE (mod.hasRoutesForTarget (None));
    // Target 255 is beyond the table and reports no routes.
    EXPECT_FALSE (mod.hasRoutesForTarget (255));
}

// Route edits reach the voices only through a rebuild, which publishes a new table and leaves the
// one a voice may still hold untouched.
TEST (ModulatorParams, EditsActOnlyAfterARebuildAndTablesStayImmutable)
{
    // With LFO1 at 1.0, depth 0.25 and base 0.5, GainI gives 0.75. After the depth changes to
    // -0.25 it stays 0.75 until a rebuild, then gives 0.25. The held table still gives 0.75 and
    // lacks the new PitchI route. Tables are expected to be aligned to 64 bytes.
    ModulatorParams mod;
    float sources[ModulatorParams::numSources] = {};
    sources[LFO1] = 1.0f;

    mod.addRoute (LFO1, GainI, 0.25f);
    mod.rebuildModulationTable();
    const auto held = mod.getCompiledRoutes();
    EXPECT_FLOAT_EQ (mod.modulate (GainI, 0.5f, sources), 0.75f);

    bool changed = false;
    mod.setRouteDepth (LFO1, 0, -0.25f, changed);
    mod.addRoute (LFO1, PitchI, 0.5f);
    EXPECT_FLOAT_EQ (mod.modulate (GainI, 0.5f, sources), 0.75f) << "no rebuild yet";
    EXPECT_EQ (mod.getCompiledRoutes(), held);

    mod.rebuildModulationTable();
    EXPECT_NE (mod.getCompiledRoutes(), held);
    EXPECT_FLOAT_EQ (mod.modulate (GainI, 0.5f, sources), 0.25f);
    EXPECT_FLOAT_EQ (ModulatorParams::applyModulation (held.get(), GainI, 0.5f, sources), 0.75f);
    EXPECT_TRUE (held->perTarget[PitchI].empty());
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (held.get()) % 64, 0u);
}

// The modulation sum for given routes, source values and base.
TEST (ModulatorParams, SumsAndClampsATargetsValue)
{
    // With no table the base is returned unchanged, even outside 0..1. With a table the sum is
    // clamped to 0..1, even for a target without routes. Examples: 0.5 + 1.0 × 0.3 + 0.5 × (-0.2)
    // = 0.7; 0.2 + 0.8 + 0.4 = 1.4, clamped to 1.0; 0.8 - 0.5 = 0.3. Targets None and 255 pass the
    // base through unchanged.
    struct Route { int source, target; float depth; };
    struct Case
    {
        const char* name;
        bool publishTable;
        std::vector<Route> routes;
        std::vector<std::pair<int, float>> sourceValues;
        int target;
        float base, expected;
    };
    const Case cases[] = {
        { "no table: base unchanged above 1", false, {}, {}, GainI, 1.2f, 1.2f },
        { "no table: base unchanged below 0", false, {}, {}, GainI, -0.1f, -0.1f },
        { "no table: Kinetic I strength passes", false, {}, {}, KineticI, 3.375f, 3.375f },
        { "table without routes clamps high", true, {}, {}, GainI, 1.2f, 1.0f },
        { "table without routes clamps low", true, {}, {}, GainI, -0.1f, 0.0f },
        { "table caps Kinetic I strength", true, {}, {}, KineticI, 3.375f, 1.0f },
        { "LFO1 -1 on Pitch I", true, { { LFO1, PitchI, 0.5f } }, { { LFO1, -1.0f } }, PitchI, 0.8f, 0.3f },
        { "LFO1 -1 on Pitch I clamps at 0", true, { { LFO1, PitchI, 0.5f } }, { { LFO1, -1.0f } }, PitchI, 0.3f, 0.0f },
        { "two sources add", true, { { ModW, FilterCutA, 0.3f }, { Vel, FilterCutA, -0.2f } },
          { { ModW, 1.0f }, { Vel, 0.5f } }, FilterCutA, 0.5f, 0.7f },
        { "sum above 1 clamps", true, { { Env1, GainII, 0.8f }, { M_Press, GainII, 0.8f } },
          { { Env1, 1.0f }, { M_Press, 0.5f } }, GainII, 0.2f, 1.0f },
        { "routes of other targets do not act", true, { { Env1, GainII, 0.8f } }, { { Env1, 1.0f } }, GainI, 0.2f, 0.2f },
        { "negligible depth does not act", true, { { Env1, GainI, 0.0000005f } }, { { Env1, 1.0f } }, GainI, 0.2f, 0.2f },
        { "target None: base unchanged", true, { { Env1, GainI, 0.5f } }, { { Env1, 1.0f } }, None, 1.5f, 1.5f },
        { "target 255: base unchanged", true, {}, {}, 255, -2.0f, -2.0f },
    };

    for (const auto& c : cases)
    {
        ModulatorParams mod;
        for (const auto& r : c.routes)
            mod.addRoute (r.source, r.target, r.depth);
        if (c.publishTable)
            mod.rebuildModulationTable();

        // Source values not named by a case stay zero and add nothing.
        float values[ModulatorParams::numSources] = {};
        for (const auto& [source, value] : c.sourceValues)
            values[source] = value;

        // The static form takes the table pointer, which may be null. The model's own modulate
        // must give exactly the same result.
        const auto viaSnapshot = ModulatorParams::applyModulation (mod.getCompiledRoutes().get(),
                                                                   (std::uint8_t) c.target, c.base, values);
        EXPECT_NEAR (viaSnapshot, c.expected, 1.0e-6f) << c.name;
        EXPECT_EQ (mod.modulate ((std::uint8_t) c.target, c.base, values), viaSnapshot) << c.name;
    }
}

//==============================================================================
namespace
{
    // Logs every call under the listener's name and records whether every call came on the message
    // thread. onRoutes lets a test act from inside a routes notification.
    struct RecordingListener : ModulatorParams::RoutesListener, ModulatorParams::ModSelectListener
    {
        RecordingListener (std::vector<std::string>& logToUse, std::string nameToUse)
            : log (logToUse), name (std::move (nameToUse)) {}

        void routesChanged() override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            log.push_back (name + " routes");
            if (onRoutes)
                onRoutes();
        }

        void modTargetSelected (std::uint8_t target, bool byUser) override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            log.push_back (name + " select " + std::to_string (target) + (byUser ? " user" : " load"));
        }

        std::vector<std::string>& log;
        std::string name;
        bool onMessageThread = true;
        std::function<void()> onRoutes;
    };

    // What a modulation button does when told: it lights when its target has a route in the table.
    struct LitWhenRouted : ModulatorParams::RoutesListener
    {
        // Registers itself when built and removes itself when destroyed. On each rebuild it reads
        // whether its target has a route in the new table.
        LitWhenRouted (ModulatorParams& m, std::uint8_t t) : mod (m), target (t) { mod.addRoutesListener (this); }
        ~LitWhenRouted() override { mod.removeRoutesListener (this); }
        void routesChanged() override { lit = mod.hasRoutesForTarget (target); }

        ModulatorParams& mod;
        std::uint8_t target;
        bool lit = false;
    };
}

TEST (ModulatorParamsListeners, AreToldOnTheMessageThreadInRegistrationOrder)
{
    ModulatorParams mod;
    std::vector<std::string> log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c");
    // c is registered twice but told only once, and the order stays c, a, b.
    for (auto* l : { &c, &a, &b, &c })
    {
        mod.addRoutesListener (l);
        mod.addModSelectListener (l);
    }

    // On the message thread both notifications are made at once, before the call returns.
    mod.rebuildModulationTable();
    mod.setSelectedTarget (PitchI, true);
    EXPECT_EQ (log, (std::vector<std::string> { "c routes", "a routes", "b routes", "c select 2 user", "a select 2 user",
                                                "b select 2 user" }));
    EXPECT_EQ (mod.getSelectedTarget(), PitchI);

    // From another thread: nothing until the message thread runs its queue.
    log.clear();
    std::thread loader ([&] {
        mod.rebuildModulationTable();
        mod.setSelectedTarget (None, false);
    });
    loader.join();
    EXPECT_TRUE (log.empty());
    // The selection is stored at once on the loading thread, but the listeners hear of it only
    // when the message loop runs.
    EXPECT_EQ (mod.getSelectedTarget(), None);

    runMessageLoop();
    EXPECT_EQ (log, (std::vector<std::string> { "c routes", "a routes", "b routes", "c select 41 load", "a select 41 load",
                                                "b select 41 load" }));
    for (auto* l : { &a, &b, &c })
        EXPECT_TRUE (l->onMessageThread);
}

TEST (ModulatorParamsListeners, MayRemoveThemselvesAndOthersWhileBeingTold)
{
    ModulatorParams mod;
    std::vector<std::string> log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c");
    // In the first round a removes itself and b, so b is not told even though it was registered
    // before c. The second round tells only c.
    a.onRoutes = [&] {
        mod.removeRoutesListener (&a);
        mod.removeRoutesListener (&b);
    };
    for (auto* l : { &a, &b, &c })
        mod.addRoutesListener (l);

    mod.rebuildModulationTable();
    mod.rebuildModulationTable();
    EXPECT_EQ (log, (std::vector<std::string> { "a routes", "c routes", "c routes" }));
}

// A listener that reads the table when told finds the table that was just published.
TEST (ModulatorParamsListeners, SeeTheTableTheyAreToldAbout)
{
    ModulatorParams mod;
    LitWhenRouted gainButton (mod, GainI), noneButton (mod, None);

    // Editing a route alone notifies nobody; only a rebuild does.
    mod.addRoute (Vel, GainI, 0.16f);
    EXPECT_FALSE (gainButton.lit) << "a route edit alone tells nobody";
    mod.rebuildModulationTable();
    EXPECT_TRUE (gainButton.lit);
    EXPECT_FALSE (noneButton.lit);

    bool changed = false;
    mod.removeRoute (Vel, 0, changed);
    mod.rebuildModulationTable();
    EXPECT_FALSE (gainButton.lit);
}

TEST (ModulatorParamsListeners, PostedNotificationsOutlivingTheModelDoNothing)
{
    std::vector<std::string> log;
    // The listener outlives the model. The notifications posted from the loader must be dropped
    // once the model is gone, so nothing is logged.
    RecordingListener listener (log, "l");
    {
        ModulatorParams mod;
        mod.addRoutesListener (&listener);
        mod.addModSelectListener (&listener);
        std::thread loader ([&] {
            mod.rebuildModulationTable();
            mod.setSelectedTarget (GainI, false);
        });
        loader.join();
    }
    runMessageLoop();
    EXPECT_TRUE (log.empty());
}

//==============================================================================
// The audio thread reads compiled tables while the message thread edits, compiles and publishes.
// Every table a reader loads must be whole: routable targets, routes in source order, sums in 0..1.
TEST (ModulatorParamsConcurrency, AudioThreadReadsTablesWhileTheMessageThreadEditsRoutes)
{
    // The audio thread keeps loading tables while the main thread makes 3000 random edits, each
    // followed by a rebuild. Every table read must hold only valid sources in non-decreasing order
    // and give values in 0..1 for base 0.5 and sources of ±1.
    ModulatorParams mod;
    LitWhenRouted button (mod, FilterCutA);
    std::atomic<bool> stop { false };
    std::atomic<int> broken { 0 }, tablesSeen { 0 };

    std::thread audio ([&] {
        float values[ModulatorParams::numSources];
        for (int s = 0; s < ModulatorParams::numSources; ++s)
            values[s] = (s % 2 == 0) ? 1.0f : -1.0f;

        while (! stop.load())
        {
            const auto table = mod.getCompiledRoutes();
            // There is no table until the first rebuild, so those passes are skipped.
            if (table == nullptr)
                continue;
            ++tablesSeen;
            for (int t = 0; t < ModulatorParams::numTargets; ++t)
            {
                const auto& list = table->perTarget[(size_t) t];
                for (size_t i = 0; i < list.size(); ++i)
                    if (list[i].source >= ModulatorParams::numSources || (i > 0 && list[i - 1].source > list[i].source))
                        ++broken;
                const auto v = ModulatorParams::applyModulation (table.get(), (std::uint8_t) t, 0.5f, values);
                if (! (v >= 0.0f && v <= 1.0f))
                    ++broken;
            }
        }
    });

    // A fixed seed makes the sequence of edits the same on every run.
    juce::Random random (42);
    for (int round = 0; round < 3000; ++round)
    {
        const auto source = random.nextInt (ModulatorParams::numSources);
        const auto size = mod.getRoutes (source)->size();
        bool changed = false;
        switch (random.nextInt (4))
        {
            case 0:
                mod.addRoute (source, random.nextInt (ModulatorParams::numTargets), random.nextFloat() * 2.0f - 1.0f);
                break;
            case 1:
                // The index is drawn from 0 to size, so some edits point past the end and must
                // change nothing.
                mod.setRouteDepth (source, (size_t) random.nextInt ((int) size + 1), random.nextFloat(), changed);
                break;
            case 2:
                mod.removeRoute (source, (size_t) random.nextInt ((int) size + 1), changed);
                break;
            default:
                // Only lists longer than eight entries are cleared, so the lists keep growing
                // between clears.
                if (size > 8)
                    mod.clearRoutes (source);
                break;
        }
        mod.rebuildModulationTable();
        // The rebuild runs on the message thread, so the button is updated before the call
        // returns.
        EXPECT_EQ (button.lit, mod.hasRoutesForTarget (FilterCutA));
    }

    stop = true;
    audio.join();
    EXPECT_EQ (broken.load(), 0);
    EXPECT_GT (tablesSeen.load(), 0);
}

// The modulation map (message thread) and a state load (the host's thread) edit one source's list
// at the same time: the compare-exchange keeps every edit, each in its own order.
TEST (ModulatorParamsConcurrency, ConcurrentEditsOfOneListAreAllKept)
{
    // Two threads each append 400 routes to Vel, one with target GainI and one with GainII. All
    // 800 must be kept, and each thread's depths must appear in the order 0 to 399. The message
    // loop then handles the notifications the loader's rebuilds posted.
    ModulatorParams mod;
    constexpr int perWriter = 400;

    std::thread loader ([&] {
        for (int i = 0; i < perWriter; ++i)
        {
            mod.addRoute (Vel, GainII, (float) i);
            if (i % 50 == 0)
                mod.rebuildModulationTable();
        }
    });
    for (int i = 0; i < perWriter; ++i)
    {
        mod.addRoute (Vel, GainI, (float) i);
        if (i % 50 == 0)
            mod.rebuildModulationTable();
    }
    loader.join();
    runMessageLoop();

    std::vector<float> fromMap, fromLoader;
    for (const auto& e : *mod.getRoutes (Vel))
        (e.target == GainI ? fromMap : fromLoader).push_back (e.depth);

    ASSERT_EQ (fromMap.size(), (size_t) perWriter);
    ASSERT_EQ (fromLoader.size(), (size_t) perWriter);
    for (int i = 0; i < perWriter; ++i)
    {
        EXPECT_EQ (fromMap[(size_t) i], (float) i);
        EXPECT_EQ (fromLoader[(size_t) i], (float) i);
    }
}
