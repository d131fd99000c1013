#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The frame dump: source I of a whole processor, every parameter at its default and no modulation
// routes, at host tempo 120; a note played on idle voices through the processor, rendered for a number
// of frames, from a case given as JSON:
//
//   {"params": {"<parameter ID>": value, ...}, "initial_re": [512], "initial_im": [512],
//    "potentials": [[position, type], ...], "n_frames": n, "sample_rate": sr, "note": midiNote}
//
// Parameter values are in each parameter's own range (choice index, 0 or 1 for switches, the number
// otherwise); parameters not named keep their defaults. The answer is
//
//   {"frames": [{"re": [512], "im": [512], "frame": [512]}, ...]}
//
// where frame 0 is the one the note start computes at once, each further frame the next twenty
// slices the render loop runs, "re" and "im" the wave after slice 6 and "frame" what slice 18 writes (the left plane).
// Numbers carry 9 significant digits, so float32 values read back exactly.
namespace FrameDump
{
    struct Result
    {
        bool ok = false;
        juce::String error; // one line, when not ok
        std::string json;
    };

    Result run (const juce::String& caseJson);
} // namespace FrameDump
