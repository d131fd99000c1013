#pragma once

struct SourceParameterHandles;
class VoiceSource;

// Writes the current values of one source's sound parameters into an engine, in the form each
// parameter delivers them (after its converter) and as the synthesizer's parameter connections store
// them, then runs the update operations that depend on them. For engines that run outside a
// synthesizer (the frame-dump program, benchmarks, tests); call it before a note starts or between
// blocks on the thread that runs the engine.
void applySourceParameterValues (const SourceParameterHandles& handles, VoiceSource& source);
