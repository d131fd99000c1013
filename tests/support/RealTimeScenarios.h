#pragma once

#include "support/AllocationCounter.h"
#include "support/PlayedProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// What a host's audio thread asks of an instrument, one situation after another, in blocks of 32
// samples: chord onsets and releases, voice stealing, automation of a random parameter in every
// block, automation of the voice count, many notes held under the sustain pedal, MPE expression,
// all-notes-off and reset-all-controllers. Only the audio thread's work is counted: the processing
// call and the automation that arrives on that thread; the test's own MIDI buffers are built outside.
// Used on the processor itself and on the built bundle loaded by the test host.
class RealTimeScenarios
{
public:
    struct Result
    {
        juce::String name;
        int allocations = 0;
        juce::String garbage;
        float loudest = 0.0f;
    };

    // `automatable` lists the parameters automation may move; `voiceCount` is "# Voices", moved only
    // by its own situation so that the others have all sixteen voices.
    RealTimeScenarios (juce::AudioProcessor& processorToPlay, juce::Array<juce::AudioProcessorParameter*> automatable,
        juce::AudioProcessorParameter* voiceCountParameter)
        : processor (processorToPlay)
        , parameters (std::move (automatable))
        , voiceCount (voiceCountParameter)
    {
        parameters.removeFirstMatchingValue (voiceCount);
        buffer.setSize (processor.getTotalNumOutputChannels (), blockSize);
        midi.ensureSize (4096);
    }

    // Plays every situation once, on the calling thread.
    std::vector<Result> playAll (juce::Random& random)
    {
        std::vector<Result> results;
        for (const auto& [name, play] : situations ())
        {
            current = { name, 0, {}, 0.0f };
            play (*this, random);
            results.push_back (current);
        }
        return results;
    }

    // Plays every situation once on a thread of its own, as a host's audio thread, while the calling
    // (message) thread runs its message loop.
    //
    // A hosted plug-in can first get one uncounted block with more MIDI events than any situation
    // sends and a parameter change: the host's side of the framework's VST3 hosting grows its event
    // list to that size once, and the first parameter change on a new thread makes the dynamic loader
    // allocate the wrapper's thread-local storage for that thread, once. Neither is the plug-in's
    // own work, and neither happens again.
    std::vector<Result> playAllOnAudioThread (juce::Random& random, bool warmUpHostLayer = false)
    {
        std::vector<Result> results;
        std::atomic<bool> done { false };
        std::thread audio (
            [&]
            {
                if (warmUpHostLayer)
                    warmUpHostedPluginLayer ();
                results = playAll (random);
                done.store (true);
            });
        while (!done.load ())
            runMessageLoop (5);
        audio.join ();
        runMessageLoop (20);
        return results;
    }

    static constexpr int blockSize = 32;

private:
    using Events = std::vector<juce::MidiMessage>;

    void warmUpHostedPluginLayer ()
    {
        // Aftertouch of a note that does not sound travels as an event and changes nothing.
        midi.clear ();
        for (int e = 0; e < 64; ++e)
            midi.addEvent (juce::MidiMessage::aftertouchChange (5, 60, 0), e % blockSize);
        auto* parameter = parameters.isEmpty () ? nullptr : parameters[0];
        const auto value = parameter != nullptr ? parameter->getValue () : 0.0f;
        for (const auto moved : { value < 0.5f ? value + 0.25f : value - 0.25f, value })
        {
            if (parameter != nullptr)
                parameter->setValueNotifyingHost (moved);
            buffer.clear ();
            processor.processBlock (buffer, midi);
            midi.clear ();
        }
    }

    // One block with these events at its middle, and one automation move when asked.
    void block (const Events& events = {}, juce::Random* automation = nullptr)
    {
        midi.clear ();
        for (const auto& event : events)
            midi.addEvent (event, blockSize / 2);
        buffer.clear ();

        {
            ScopedAllocationCounter counter;
            if (automation != nullptr && !parameters.isEmpty ())
            {
                auto* p = parameters[automation->nextInt (parameters.size ())];
                const auto edge = automation->nextInt (10) == 0;
                p->setValueNotifyingHost (edge ? (float)automation->nextInt (2) : automation->nextFloat ());
            }
            processor.processBlock (buffer, midi);
            current.allocations += counter.count ();
        }

        current.loudest = std::max (current.loudest, buffer.getMagnitude (0, blockSize));
        if (current.garbage.isEmpty ())
            current.garbage = Played::firstGarbage (buffer);
    }

    void blocks (int n, juce::Random* automation = nullptr)
    {
        for (int b = 0; b < n; ++b)
            block ({}, automation);
    }

    void chooseVoices (int choice)
    {
        if (voiceCount == nullptr)
            return;
        ScopedAllocationCounter counter;
        voiceCount->setValueNotifyingHost ((float)choice / 6.0f);
        current.allocations += counter.count ();
    }

    static Events chord (bool on, int lowest, int channel = 1, int notes = 16)
    {
        Events events;
        for (int n = 0; n < notes; ++n)
        {
            const auto note = lowest + n * 4 + (n % 3);
            events.push_back (on ? juce::MidiMessage::noteOn (channel, note, (juce::uint8)(60 + 4 * (n % 16)))
                                 : juce::MidiMessage::noteOff (channel, note));
        }
        return events;
    }

    using Situation = std::function<void (RealTimeScenarios&, juce::Random&)>;
    static std::vector<std::pair<juce::String, Situation>> situations ()
    {
        return {
            { "onsets and releases",
                [] (RealTimeScenarios& s, juce::Random&)
                {
                    for (const auto lowest : { 36, 41, 30 })
                    {
                        s.block (chord (true, lowest));
                        s.blocks (24);
                        s.block (chord (false, lowest));
                        s.blocks (24);
                    }
                } },
            { "stealing",
                [] (RealTimeScenarios& s, juce::Random&)
                {
                    // Thirty-two notes for sixteen voices, eight per block, then all released.
                    for (int group = 0; group < 4; ++group)
                    {
                        Events events;
                        for (int n = 0; n < 8; ++n)
                            events.push_back (juce::MidiMessage::noteOn (1, 30 + group * 8 + n, (juce::uint8)90));
                        s.block (events);
                        s.blocks (6);
                    }
                    Events offs;
                    for (int note = 30; note < 62; ++note)
                        offs.push_back (juce::MidiMessage::noteOff (1, note));
                    s.block (offs);
                    s.blocks (24);
                } },
            { "automation every 32 samples",
                [] (RealTimeScenarios& s, juce::Random& random)
                {
                    for (int round = 0; round < 4; ++round)
                    {
                        s.block (chord (true, 33 + round * 3), &random);
                        s.blocks (60, &random);
                        s.block (chord (false, 33 + round * 3), &random);
                        s.blocks (20, &random);
                    }
                } },
            { "voice count automation",
                [] (RealTimeScenarios& s, juce::Random& random)
                {
                    s.block (chord (true, 36));
                    for (int change = 0; change < 12; ++change)
                    {
                        s.chooseVoices (random.nextInt (7));
                        s.block (chord (true, 40 + change));
                        s.blocks (3);
                    }
                    s.chooseVoices (6);
                    s.block (chord (false, 36));
                    s.blocks (10);
                } },
            { "many notes held under the sustain pedal",
                [] (RealTimeScenarios& s, juce::Random&)
                {
                    // 240 notes on all sixteen channels, each released at once and kept by the pedal.
                    s.block ({ juce::MidiMessage::controllerEvent (1, 64, 127) });
                    for (int channel = 1; channel <= 16; ++channel)
                    {
                        auto ons = chord (true, 28 + channel, channel, 15);
                        auto offs = chord (false, 28 + channel, channel, 15);
                        s.block (ons);
                        s.block (offs);
                    }
                    s.blocks (10);
                    s.block ({ juce::MidiMessage::controllerEvent (1, 64, 0) });
                    s.blocks (24);
                } },
            { "MPE expression",
                [] (RealTimeScenarios& s, juce::Random& random)
                {
                    Events ons;
                    for (int channel = 2; channel <= 9; ++channel)
                        ons.push_back (juce::MidiMessage::noteOn (channel, 40 + 3 * channel, (juce::uint8)100));
                    s.block (ons);
                    for (int b = 0; b < 40; ++b)
                    {
                        const auto channel = 1 + random.nextInt (16);
                        s.block ({ juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)),
                            juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)),
                            juce::MidiMessage::controllerEvent (channel, 74, random.nextInt (128)),
                            juce::MidiMessage::controllerEvent (channel, 1, random.nextInt (128)) });
                    }
                    Events offs;
                    for (int channel = 2; channel <= 9; ++channel)
                        offs.push_back (juce::MidiMessage::noteOff (channel, 40 + 3 * channel));
                    s.block (offs);
                    s.block ({ juce::MidiMessage::pitchWheel (1, 8192) });
                    s.blocks (20);
                } },
            { "all notes off",
                [] (RealTimeScenarios& s, juce::Random&)
                {
                    auto ons = chord (true, 36, 1, 8);
                    for (const auto& event : chord (true, 38, 3, 8))
                        ons.push_back (event);
                    s.block (ons);
                    s.blocks (10);
                    s.block ({ juce::MidiMessage::allNotesOff (3) });
                    s.blocks (4);
                    s.block ({ juce::MidiMessage::allNotesOff (1) });
                    s.blocks (24);
                } },
            { "reset all controllers",
                [] (RealTimeScenarios& s, juce::Random&)
                {
                    auto ons = chord (true, 36, 2, 8);
                    ons.push_back (juce::MidiMessage::pitchWheel (2, 12000));
                    ons.push_back (juce::MidiMessage::controllerEvent (1, 64, 127));
                    s.block (ons);
                    s.blocks (10);
                    s.block ({ juce::MidiMessage::controllerEvent (2, 121, 0) });
                    s.blocks (4);
                    s.block ({ juce::MidiMessage::controllerEvent (1, 121, 0),
                        juce::MidiMessage::controllerEvent (1, 64, 0) });
                    s.blocks (24);
                } },
        };
    }

    juce::AudioProcessor& processor;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::AudioProcessorParameter* voiceCount;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    Result current;
};
