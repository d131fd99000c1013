#pragma once

#include "core/Saturator.h"
#include "core/SlewedGain.h"
#include "core/SmoothedDelay.h"
#include "synth/FixedMpeInstrument.h"
#include "synth/MonoNoteStack.h"
#include "synth/SustainPedal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class Params;
class VoiceModule;

// Gives the synthesiser base its instrument before the base is built (bases are built in order).
struct FixedMpeInstrumentOwner
{
    FixedMpeInstrument mpeNotes;
};

// The MPE synthesizer of the plug-in: sixteen voices built once, a voice count that limits which of
// them may sound, at most one hand-out per voice in each audio block, stealing of the oldest released
// voice before the oldest sounding one, and the shown voice (the most recently started active one),
// which it reports to both source models. It also holds the output stages the processor runs after
// each render. Its own MIDI layer (MidiHandling.cpp) adds an instrument-wide pitch wheel, channel
// pressure and mod wheel, a sustain pedal that holds note-offs back, and the legato mono mode.
//
// The voices and the instrument's notes belong to the thread that renders: it takes no lock and
// never waits. Other threads (a host's reset, the voice count set from the editor) leave a request
// that the next render carries out before its first sample.
class Synth : private FixedMpeInstrumentOwner, public juce::MPESynthesiser
{
public:
    static constexpr int numVoices = 16;
    static constexpr std::array<int, 7> voiceCounts { 1, 2, 4, 6, 8, 12, 16 };

    explicit Synth (Params& params);
    ~Synth () override;

    void prepare (double sampleRate, int samplesPerBlock, int numOutputChannels);

    // Stops every voice and tells the voices the new rate. Not while a render runs (preparation).
    void setCurrentPlaybackSampleRate (double newRate) override;

    // The framework's rendering (MIDI events split the block into sub-blocks of at least 64 samples),
    // without its note-state lock, after carrying out the requests of other threads.
    void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample,
        int numSamples);

    // Hard stop of every voice and release of every note. Safe on any thread: on the rendering thread
    // it happens at once, elsewhere at the start of the next render.
    void stopAllNotes ();

    // The same, at once: on the rendering thread, or while nothing renders.
    void stopAllNotesNow ();

    // Host tempo; changes of 0.01 BPM or less are ignored.
    void setTempo (float bpm);
    float getTempo () const { return tempo; }

    // Takes each source's pending wave edit request; the next render hands it to the sounding voices
    // that play that source.
    void handOverPendingEdits ();

    // Clears the per-block voice-taken flags.
    void clearTakenVoices ();

    // Number of voices that may sound, by the "# Voices" choice 0..6 (1, 2, 4, 6, 8, 12, 16). Every
    // sounding voice stops, as stopAllNotes stops them: at once on the rendering thread, elsewhere
    // before the next render's first sample. Safe on any thread.
    void setVoiceCount (int choiceIndex);
    int getVoiceCount () const { return voiceCount.load (std::memory_order_relaxed); }

    // Activity reports of the voices; derives the shown voice.
    void setVoiceActive (int voiceIndex, bool active);
    int getShownVoice () const { return shownVoice.load (std::memory_order_relaxed); }

    // Instrument-wide expression, as the MIDI layer last applied it (audio thread).
    float getPitchWheel () const noexcept { return pitchWheel; }
    float getPitchBendRange () const noexcept { return pitchBendRange; }
    float getModWheel () const noexcept { return modWheel; }
    float getChannelPressure () const noexcept { return channelPressure; }
    bool isSustainDown () const noexcept { return sustain.isDown (); }
    int getMonoNote () const noexcept { return mono.sounding; }

    VoiceModule& getVoiceModule (int index) const { return *voiceModules[(size_t)index]; }

    // The note number of the most recent note start: the glide origin of the next one. Audio thread.
    int lastNote = 60;

    //==============================================================================
    // Output stages, run by the processor after each render and set by the parameter callbacks
    // ("Main Gain" as a linear factor, "Main Pan" 0..1, "Drive", "Spread") on any thread.
    void setMainGain (float linearGain);
    void setMainPan (float pan);
    void updateMainGains ();
    void setDrive (float value) { saturator.setDrive (value); }
    void setSpread (float value) { delay.setSpread (value); }

    Saturator& getSaturator () { return saturator; }
    SmoothedDelay& getDelay () { return delay; }
    GainRamp& getOutputGain (int channel) { return outputGain[(size_t)channel]; }
    float getGainTargetL () const { return gainTargetL.load (std::memory_order_relaxed); }
    float getGainTargetR () const { return gainTargetR.load (std::memory_order_relaxed); }

protected:
    void noteAdded (juce::MPENote newNote) override;
    void noteReleased (juce::MPENote finishedNote) override;
    void notePressureChanged (juce::MPENote changedNote) override;
    void notePitchbendChanged (juce::MPENote changedNote) override;
    void noteTimbreChanged (juce::MPENote changedNote) override;
    void noteKeyStateChanged (juce::MPENote changedNote) override;
    void handleMidiEvent (const juce::MidiMessage& message) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;
    juce::MPESynthesiserVoice* findFreeVoice (juce::MPENote note, bool stealIfNoneAvailable) const override;
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote note) const override;
    void renderNextSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::MPESynthesiser::renderNextSubBlock;

private:
    void connectParameters ();
    void prepareOutputStages (double newSampleRate, int numOutputChannels);
    juce::MPESynthesiserVoice* pickVoiceToSteal (int limit) const;
    bool takeVoice (int index) const;
    bool isTaken (int index) const;
    void showVoice (int candidate);
    void applyHandedOverEdits ();
    void resetKeyStateIfRequested ();
    void renderVoiceGroup (VoiceModule* const* groupVoices, int groupSize, juce::AudioBuffer<float>& output,
        int startSample, int numSamples);
    bool isRenderingThread () const noexcept;
    void carryOutRequests ();
    void stopVoicesForNewCount ();
    template <typename Tell> void tellVoicesPlaying (juce::MPENote note, Tell&& tell);

    // The instrument-wide MIDI layer (MidiHandling.cpp).
    struct ChannelFlags
    {
        bool member = false, master = false;
        bool isGlobal () const noexcept { return master || !member; }
    };
    ChannelFlags classifyChannel (int midiChannel) const noexcept;
    bool redirectToMonoNote (const juce::MidiMessage& message, ChannelFlags flags);
    void applyGlobalPitchWheel (int value14Bit);
    void applyChannelPressure (int value);
    void applyModWheel (int value);
    void releaseSustainedNotes ();
    void releaseAllKeys ();
    void updatePitchBendRange (int midiChannel, int controllerNumber, ChannelFlags flags);
    void monoNoteOn (int note, int velocity, int midiChannel);
    void monoNoteOff (int note);
    void monoSustainReleased ();
    void monoMoveToTop ();
    bool isMono () const noexcept { return getVoiceCount () == 1; }

    // Installs a parameter's one callback and remembers to put back an empty one when Synth goes, so
    // that no parameter is left holding a callback into a destroyed Synth.
    template <typename Parameter, typename Function> void connectSingle (Parameter* parameter, Function&& callback)
    {
        parameter->setCallback (std::forward<Function> (callback));
        singleCallbackResets.push_back ([parameter] { parameter->resetCallback ({}); });
    }
    std::vector<std::function<void ()>> singleCallbackResets;

    template <typename Function> void forEachVoice (Function&& function)
    {
        for (auto* voice : voiceModules)
            function (*voice);
    }

    // Unsubscribe handles of the list parameters Synth joins as one of several listeners.
    std::array<std::array<std::function<void ()>, 2>, 21> sourceHandles;
    std::function<void ()> entangleModeHandle, filterRouteHandle;
    std::array<std::function<void ()>, 2> lfoSyncHandles;

    SmoothedDelay delay;
    Saturator saturator;
    std::atomic<float> gainTargetL { 1.0f }, gainTargetR { 1.0f };
    std::array<GainRamp, 2> outputGain;
    std::atomic<float> mainGain { 1.0f }, mainPan { 0.5f };

    Params& params;
    std::vector<VoiceModule*> voiceModules;

    // Voice indices that reported themselves active, oldest first (rendering thread).
    std::array<int, numVoices> activeOrder {};
    int activeCount = 0;

    // Bit i: voice i was handed out during the current audio block.
    mutable std::atomic<uint32_t> takenThisBlock { 0 };

    // Wave edit requests taken for this block (audio thread).
    std::array<int32_t, 2> editsToHandOver {};

    // MIDI key state. Audio thread; a reset requested from another thread happens at the next block.
    SustainPedal sustain;
    MonoNoteStack mono;
    std::atomic<bool> keyStateResetRequested { false };
    std::atomic<bool> sustainResetRequested { false };

    // Requests of other threads, carried out by the next render; the thread that rendered last.
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> voiceCountChanged { false };
    std::atomic<juce::Thread::ThreadID> renderingThread { nullptr };
    static constexpr int minimumSubBlock = 64;

    std::atomic<int> voiceCount { 8 };
    std::atomic<int> shownVoice { -1 };
    float tempo = 120.0f;

    // Controller state of the whole instrument.
    std::array<int, 17> rpnMsb {}, rpnLsb {}, dataEntryMsb {}, dataEntryLsb {};
    float modWheel = 0.0f;
    float pitchWheel = 0.0f;
    float pitchBendRange = 2.0f;
    float channelPressure = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
