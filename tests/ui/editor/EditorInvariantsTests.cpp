/*
 * Runs whole-editor checks on a processor and editor that the WholeEditor fixture builds fresh for
 * each test. The checks cover each parameter control's binding against the processor's own
 * parameters, the set of modulation targets, every tooltip in the tree against a fixed catalogue,
 * and each selector's items against its choice parameter. On failure, minus and describeSet print
 * exactly the strings missing on each side. A last test checks that the theme's name lists are the
 * very lists the parameters use.
 */
#include "ControlCensus.h"

#include "core/OptionLists.h"
#include "ui/controls/Theme.h"

#include <set>

using namespace ControlCensus;

// Checks that hold for the whole editor tree at once: what is bound, what is modulatable, and
// what the tool-info line can ever show.
namespace
{
    // Every tooltip an editor control offers: one entry per text (the two sources share theirs).
    const std::set<juce::String> tooltipCatalogue {
        // Modulation buttons.
        "Selects this parameter's modulation amount settings",

        // Main body.
        "Selects which source parameters to display",
        "(Enable Source I) Enables Source I for sound and runs the simulation",
        "(Enable Source II) Enables Source II for sound and runs the simulation",
        "Selects which filter parameters to display",
        "(Enable Filter A) Enables Filter A for use",
        "(Enable Filter B) Enables Filter B for use",
        "(Filter Routing) Sets the filter routing in parallel or serial",

        // Header and presets bar.
        "(# Voices) Number of active voices",
        "(Main Pan) Main panning of the device",
        "(Main Gain) Main gain of the device",
        "Saves the current preset",
        "Load the previous preset",
        "Load the next preset",
        "Delete the currently selected preset",
        "Preset category",
        "List of presets in this category",

        // Source panel.
        "(Settings View) Selects which settings to display for the source",
        "(Transpose) Pitch transposition in semitones",
        "(Fine Tuning) Fine tuning of the pitch",
        "(Gain) Gain of the source oscillator",
        "(Pan) Pan of the source oscillator",
        "(To Filter A) Gain of the source oscillator sent to Filter A",
        "(To Filter B) Gain of the source oscillator sent to Filter B",
        "(Amp Env A) Attack of the amplitude ADSR envelope",
        "(Amp Env D) Decay of the amplitude ADSR envelope",
        "(Amp Env S) Sustain of the amplitude ADSR envelope",
        "(Amp Env R) Release of the amplitude ADSR envelope",

        // Simulation and re-initialisation.
        "(Sim Speed) Speed (dt) at which the simulation runs. This may affect the wave behavior",
        "(Link Speed) Links speed with the DAW BPM, 120Bpm is the 1:1 speed ratio",
        "(Simulation Reverse) Reverses the simulation direction (negative dt)",
        "(Framerate) The simulation framerate (High, Mid, Low). Greatly affects CPU",
        "(Hamiltonian Select) Changes which hamiltonian strength scalar is displayed, doesn't affect any functionality",
        "(Kinetic Strength) Scales the kinetic strength (energy mass/speed)",
        "(Potential Strength) Scales the potential strength (environmental factors)",
        "(Legato Reinit) When disabled legato notes won't reinitialize their quantum state",
        "(Auto Reinit) When enabled the quantum state will be automatically reinitialized at the set interval",
        "(Auto Reinit Sync) When enabled auto reinit intervals will be in synced note divisions",
        "(Auto Time MS) Time in ms for the auto reinit interval",
        "(Auto Time Sync) Time in synced note divisions for the auto reinit interval",

        // Initial-state commands.
        "(Edit Init Only) If on only the initial wave state is editable/viewable. Otherwise, it only is when voices "
        "are off and if not the active voices are",
        "(Autosave Edits) Whenever the initial state is edited, it is automatically stored to memory for "
        "presets/recollection. Otherwise trigger saves manually",
        "(Clear) Clears the initial state values",
        "(Save Initial) If Autosave is disabled, use this to store the current initial state manually (for preset "
        "recollection or reversion)",
        "(Use Current Voice) If a voice is active this sets the latest voice's current state as the initial state",
        "(Revert) If Autosave is disabled, this reverts the initial state to the last stored state",
        "(Copy Over) This copies the initial state and all Potentials over to the other source",

        // Wave values.
        "(Value Mode) Sets the values to use for the waveform. First option combines the real/imaginary planes. "
        "Second option uses only real or imaginary",
        "(Combined Mode) The math operation or algorithm for combining the real and imaginary values",
        "(Use Imaginary) Uses the imaginary plane values instead of real",
        "(Stereo Planes) Hard pans the real and imaginary values. Increases CPU",
        "(ABS Values) Use absolute values for the waveform",
        "(Bandlimit) If enabled bandlimitted wavetable playback is used. Sometimes aliasing sounds cooler "
        "(bandlimitting disabled)",
        "(Collapse Mode) Collapses the wave function by position or momentum",
        "(Collapse Shape) Sets the shape of the collapsed wave function particle",

        // Wave shaping.
        "(Pre-Gain) Gain of the waveform before the amplitude mode",
        "(Clip Mode) The amplitude clipping mode applied to the wave values",
        "(Comp Thresh) Compress threshold for the amp mode (Compression mode only)",
        "(Post-Gain) Gain of the waveform after the amplitude mode",
        "(Wave Smooth) Smoothing amount of the waveform",
        "(Wave Damp) Dampens the waveform over time, connected with Speed",
        "(Wave Stretch) Stretches/compresses waveform from the sides",
        "(Wave Warp) Stretches/compresses waveform from the center",
        "(FM Depth) FM depth of the waveform. This is not from a modulator",
        "(FM Ratio) FM ratio of the waveform. This is not from a modulator",
        "(Peak Width) Makes waveform peaks narrower or wider",
        "(Wave steps) Quantizes the waveform values in steps",
        "(Edge Mode) Energy behavior at the left and right edges. Recommend normalized Amp Mode for Mirror",
        "(Edge Fade) Fading window at the edges to prevent clicking or to shape",
        "(Noisy Edges) Edge mode handling injects noise into the waveform",
        "(Flip Edges) Real and imaginary plane values are swapped at the edges",

        // Filter, entangle and global panels.
        "(Filter Type) Selects the shape for the filter. The last six options (starting with LP24) are ladder "
        "filters instead of a biquad",
        "(Frequency Cutoff) Frequency cutoff of the filter",
        "(Q) Q or resonance of the filter",
        "(Entangle Mode) Entangles the two source oscillators I and II according to the mode",
        "(Entangle Continuous) Continuously entangle the source wave functions rather than just at note on",
        "(Entangle Angle) Angle of the Beam-Splitter between the two sources",
        "(Entangle I > II) Strength of source I's sensitivity to source II",
        "(Entangle II > I) Strength of source II's sensitivity to source I",
        "(Stereo Spread) Cheap stereo spread of the signal",
        "(Drive) Simple distortion for the whole signal",
        "(Portamento) Time in ms for the portamento pitch glide",

        // Modulator panels.
        "(LFO Shape) Shape of the LFO, including a perlin noise option (the last option)",
        "(LFO Sync) Uses synced note divisions instead of free Hz for the LFO rate",
        "(Freq Hz) LFO frequency in Hz",
        "(Freq Sync) LFO frequency in synced note divisions",
        "(LFO Retrig) On a new voice the LFO resets to its initial phase",
        "(Phase Offset) Starting phase offset of the LFO",
        "(Env Legato) Enables legato retrigger of envelope",
        "(Env Attack) Attack of the modulator ADSR envelope",
        "(Env Decay) Decay of the modulator ADSR envelope",
        "(Env Sustain) Sustain of the modulator ADSR envelope",
        "(Env Release) Release of the modulator ADSR envelope",
        "(Env Repetitions) Repetitions of the modulator ADSR envelope. Highest value is infinite repetitions "
        "(looping)",
        "Selects the LFO settings to display",
        "Selects the Envelope settings to display",

        // Modulation map.
        "Hides the modulation map window",
        "(Mod Amount) Bipolar amount of modulation to apply to selected parameter",

        // Cursor panel.
        "(Cursor Mode) Selects the cursor mode to interact with the 2D interface with your mouse with",
        "(Particle Mode) The shape of the particle/wave packet to add",
        "(Velocity) Velocity/frequency of the particle to add",
        "(Width) Width of the particle to add",
        "(i-Phase) Imaginary plane phase rotation of the particle to add. Will affect direction",
        "(Potential Type) The type of potential/environmental factor to add. Affects wave energies. See user "
        "manual/walkthrough for details on the modes",
        "(Barrier Strength) Strength of the barrier potential",
        "(Trap Strength) Strength of the harmonic trap potential",
        "(Lattice Rate) Rate of the lattice potential",
        "(Well Depth) Depth of the double-well potential",
        "(Lens Strength) Strength of the thin lens potential",
        "(Grating Depth) Depth of the diffraction grating potential",
        "(Phase Depth) Depth of the plate phase potential",
        "(Slope Strength) Strength of the linear slope potential",
        "(Prism Strength) Strength of the prism potential",
        "(Axicon Strength) Strength of the axicon potential",
        "(Cubic Strength) Strength of the cubic phase plate potential",
        "(Chirp Strength) Strength of the chirped grating potential",
        "(Erase Mode) If enabled, drawing on the wave display erases values instead of draws",
        "(External Draw) If enabled, moving the x and y sliders causes drawing to occur, which can be mapped "
        "externally by a host/controller/automated",
        "(Ext Draw X) If external draw is active, moving this will trigger drawing on the x axis",
        "(Ext Draw Y) If external draw is active, moving this will trigger drawing on the y axis",
        "(Wave Type) Type of waveform to add into the simulation",
        "(Width) Width of the wave to add",
        "(i-Phase) Imaginary plane phase rotation of the wave to add. Will affect direction",
    };

    // Writes one indented, quoted line per text, in the set's sorted order, for the failure
    // messages.
    juce::String describeSet (const std::set<juce::String>& texts)
    {
        juce::StringArray lines;
        for (const auto& text : texts)
            lines.add ("  \"" + text + "\"");
        return lines.joinIntoString ("\n");
    }

    // Returns the texts of a that are not in b. Both directions are taken, to tell missing entries
    // from extra ones.
    std::set<juce::String> minus (const std::set<juce::String>& a, const std::set<juce::String>& b)
    {
        std::set<juce::String> rest;
        for (const auto& text : a)
            if (b.count (text) == 0)
                rest.insert (text);
        return rest;
    }

    struct WholeEditor : ::testing::Test
    {
        // Members initialise in declaration order: the processor first, then params and the
        // editor, which both use it. Destruction runs in reverse, so the editor goes before the
        // processor.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor();
        Params& params = processor->getParams();
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditor() };

        // Every parameter but "editRevision", the host-undo step that no control shows, and the
        // drawing i-phase, which the draw panel's row has no room for (hosts and presets set it).
        static bool hasNoControl (const juce::String& id)
        {
            // The match is by prefix, so every ID that starts with "iPhaseDraw_" is excluded.
            return id == Params::editRevisionId || id.startsWith ("iPhaseDraw_");
        }

        std::set<juce::String> editorVisibleIDs()
        {
            std::set<juce::String> ids;
            // Only parameters that carry an ID take part, and each remaining ID enters the set
            // once.
            for (auto* parameter : processor->getParameters())
                if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                    if (! hasNoControl (withID->paramID))
                        ids.insert (withID->paramID);
            return ids;
        }
    };
}

TEST_F (WholeEditor, EveryParameterControlIsBoundAndEveryVisibleParameterHasOne)
{
    std::set<juce::String> boundIDs;
    for (const auto& binding : bindingsOf (*editor))
    {
        if (binding.parameter == nullptr)
            continue; // editor state (page and mode selectors, the map's amounts, commands)

        const auto id = binding.parameter->paramID;
        SCOPED_TRACE (id);
        EXPECT_TRUE (binding.attached);
        // The control must hold the state's own parameter object for that ID, not merely one with
        // an equal ID.
        EXPECT_EQ (params.state().getParameter (id), binding.parameter) << "bound to the parameter of its own ID";
        // The tooltip of every parameter control opens with a bracketed name, as in the catalogue.
        EXPECT_TRUE (binding.tooltip.startsWith ("(")) << binding.tooltip;
        boundIDs.insert (id);
    }

    const auto visible = editorVisibleIDs();
    // A new parameter changes this count, and the next check then requires a control for it.
    EXPECT_EQ (visible.size(), 188u);
    // Both differences must be empty, which makes the bound IDs and the visible IDs the same set.
    EXPECT_TRUE (minus (visible, boundIDs).empty()) << "parameters without a control:\n"
                                                    << describeSet (minus (visible, boundIDs));
    EXPECT_TRUE (minus (boundIDs, visible).empty()) << "controls of no editor-visible parameter:\n"
                                                    << describeSet (minus (boundIDs, visible));
}

TEST_F (WholeEditor, ModulationButtonsCoverEveryTargetExactlyOnce)
{
    const auto targets = modTargetsOf (*editor);
    std::multiset<int> expected;
    // Targets 0 to 40, each exactly once: 41 buttons, one for each entry of modTargetNames before
    // "None".
    for (int target = 0; target <= 40; ++target)
        expected.insert (target);
    EXPECT_EQ (targets, expected);
}

TEST_F (WholeEditor, TooltipsAreTheCatalogue)
{
    // Tooltips are compared as sets, so a text shared by several controls, such as the modulation
    // buttons', is a single entry.
    const auto shown = tooltipsOf (*editor);
    EXPECT_TRUE (minus (tooltipCatalogue, shown).empty()) << "missing:\n" << describeSet (minus (tooltipCatalogue, shown));
    EXPECT_TRUE (minus (shown, tooltipCatalogue).empty()) << "not in the catalogue:\n"
                                                          << describeSet (minus (shown, tooltipCatalogue));
}

TEST_F (WholeEditor, SelectorsShowTheirParametersOwnChoices)
{
    int checked = 0;
    // Only selectors bound to a choice parameter are checked. The count afterwards guards against
    // a loop that checked nothing.
    for (auto* selector : findAll<ControlSelector> (*editor))
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (selector->getParameter()))
        {
            // The combo must show the parameter's choices in order, one item per choice.
            EXPECT_EQ (itemTextsOf (selector->combo), choice->choices) << choice->paramID;
            ++checked;
        }
    EXPECT_GT (checked, 0);
}

TEST (SharedNameLists, TheThemesListsAreTheParametersOwn)
{
    // One definition: the theme's names are the very lists the parameters are built with.
    EXPECT_EQ (&waveShapeNames, &OptionLists::waveShapeNames);
    EXPECT_EQ (&potentialNames, &OptionLists::potentialNames);
    EXPECT_EQ (&potentialShortNames, &OptionLists::potentialShortNames);
    EXPECT_EQ (&syncDivisionNames, &OptionLists::syncDivisionNames);

    // The mod target names live in a different container on the parameter side, so they are
    // compared entry by entry after each one is converted to juce::String.
    ASSERT_EQ (modTargetNames.size(), (int) ModulatorParams::modTargetNames.size());
    for (int i = 0; i < modTargetNames.size(); ++i)
        EXPECT_EQ (modTargetNames[i], juce::String (ModulatorParams::modTargetNames[(size_t) i]));
}
