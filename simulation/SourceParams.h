#pragma once

#include "core/CallbackSlots.h"
#include "core/ParameterSet.h"
#include "simulation/DisplayFrame.h"
#include "simulation/PotentialFieldBuilder.h"
#include "simulation/WaveShaping.h"
#include "simulation/WaveTables.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The message-side model of one sound source: its parameter handles, the shaping and potential settings
// its callbacks keep, the tables that carry its waves and potentials between threads, and the display
// frame the wave view draws, kept current by a 30 Hz timer.
//
// Nothing here takes a lock. Settings are single words written by one thread and read by others, so
// they are relaxed atomics; tables are immutable snapshots behind atomic shared pointers.
class alignas (64) SourceParams : private juce::Timer
{
public:
    SourceParams (SourceParameterHandles& handles, int sourceIndex);
    ~SourceParams () override;

    SourceParams (const SourceParams&) = delete;
    SourceParams& operator= (const SourceParams&) = delete;

    //==========================================================================
    // Delivers the current value of the source's parameters through their callbacks again.
    void pushAllParameters ();

    // Display refresh: at once unless the last one is younger than the throttle interval, in which case
    // the timer serves it later. Callable on any thread.
    void requestRefresh ();

    // Clears the throttle and rebuilds the display at once.
    void refreshNow ();

    // Asks for `refreshNow` from the next timer tick; safe on any thread.
    void requestRefreshOnMessageThread () { refreshNowRequested.store (true, std::memory_order_relaxed); }

    // The voice whose live wave is shown (0..15), or -1 for none. Called on the audio thread while
    // rendering.
    void setDisplayedVoice (int voiceIndex);

    // Rebuilds the display frame from the initial wave or the shown voice's live view and publishes it.
    // A call that finds another one in progress on another thread skips and leaves a refresh pending.
    void refreshDisplay ();

    // The display chain on `values` with the given values; clip, compress, post-gain and edge fade are
    // the source's own.
    void shapeWave (float* values, float preGain, float fmDepth, float fmRatio, float smoothing, float peakWidth,
        int32_t steps, float warp, float stretch) noexcept;

    // Rebuilds the potential field from the list, count and strengths and publishes it. When rebuilds
    // overlap, the field of the latest request is the one left published.
    void rebuildPotentialField ();

    // State sections of the initial wave and the potential list.
    void saveInitialWave (juce::ValueTree& parent, const juce::Identifier& childType, juce::UndoManager* undoManager);
    bool loadInitialWave (const juce::ValueTree& parent, const juce::Identifier& childType);
    void clearInitialWave ();
    void savePotentials (juce::ValueTree& parent, const juce::Identifier& childType, juce::UndoManager* undoManager);
    bool loadPotentials (const juce::ValueTree& parent, const juce::Identifier& childType);

    // The framework's timer tick: live frames of the shown voice and pending throttled refreshes.
    void timerCallback () override;

    // The wrapping millisecond counter the throttle reads; the framework's by default.
    using MillisecondClock = std::function<uint32_t ()>;
    void setMillisecondClock (MillisecondClock clock) { millisecondClock = std::move (clock); }

    int getIndex () const { return index; }

    //==========================================================================
    // A handler that one thread may replace while another calls it: the preview state reaches it from
    // the audio thread too (host automation of the source's enable switch), while the editor's level
    // lights install and remove theirs on the message thread. Assigning waits until no call of the
    // previous handler is running, so its owner may go away as soon as the assignment returns.
    class PreviewHook
    {
    public:
        PreviewHook ()
        {
            *this = [] (bool) {};
        }

        PreviewHook& operator= (std::function<void (bool)> handler)
        {
            slot.set (std::move (handler));
            return *this;
        }

        void operator() (bool active) const { slot.call (active); }

    private:
        SingleCallback<bool> slot;
    };

    // Called with the new preview state by `Params::updateSourcePreviews`; the editor's level lights
    // install their own handler while they exist.
    PreviewHook displayActiveHook;

    SourceParameterHandles& handles;

    DisplayFrame displayFrame;

    Utilities::WFTablesSlot initialWave;
    Utilities::WFTablesSlot liveView;
    // The edit the voices apply, moved here by `takePendingEdit`; written by the audio thread only.
    Utilities::WFTablesSlot editBuffer;

    // A wave edit for the voices that play the source: the table and how to apply it travel as one
    // snapshot, so a voice never applies one edit's table with another edit's mode.
    struct PendingEdit
    {
        Utilities::WFTablesPtr table;
        int32_t mode = 0; // 1 merge the touched points, 2 add
    };

    // Message thread: replaces the edit that has not been taken yet.
    void publishEdit (Utilities::WFTablesPtr table, int32_t mode);

    // Audio thread: takes the published edit, moves its table into `editBuffer` and returns its mode,
    // or 0 when there is none. Neither allocates nor frees: every edit stays referenced by the message
    // thread until the audio thread can no longer hold it.
    int32_t takePendingEdit () noexcept;

    bool hasPendingEdit () const noexcept { return pendingEdit.load (std::memory_order_acquire) != nullptr; }

    // The shown voice fills these in turn and publishes them into `liveView`.
    LiveViewBuffers liveBuffers;

    Utilities::PTablesSlot potentialList;
    Utilities::PotentialFieldSlot potentialField;

    std::atomic<bool> editInitOnly { false };
    std::atomic<bool> showInitial { true };
    std::atomic<bool> autoSaveEdits { true };
    std::atomic<bool> displayActive { false };
    std::atomic<int32_t> shownVoice { -1 };
    std::atomic<bool> liveViewActive { false };

    static constexpr int refreshRateHz = 30;

    // Value extraction.
    std::atomic<int32_t> valueMode { 0 };
    std::atomic<int32_t> combinedMode { 0 };
    std::atomic<bool> absValues { false };
    std::atomic<bool> unipolar { true };
    std::atomic<bool> useImaginary { false };
    std::atomic<int32_t> clipMode { (int32_t)ClipMode::softClip };

    // The source's own shaping values.
    std::atomic<float> compressThreshold { 0.0f };
    static constexpr float compressRatio = 4.0f;
    std::atomic<float> compressMakeup { 1.0f };
    std::atomic<float> preGain { 1.0f };
    std::atomic<float> postGain { 1.0f };
    std::atomic<float> smooth { 0.0f };
    std::atomic<float> stretch { 0.0f };
    std::atomic<float> warp { 0.0f };
    std::atomic<float> fmDepth { 0.0f };
    std::atomic<float> fmRatio { 1.0f };
    std::atomic<float> peakWidth { 1.0f };
    std::atomic<int32_t> steps { 25 };
    std::atomic<int32_t> edgeFade { 0 };

    // The shown voice's modulated shaping values, written by its engine at each control step.
    std::atomic<float> shownPreGain { 1.0f };
    std::atomic<float> shownFmDepth { 0.0f };
    std::atomic<float> shownFmRatio { 1.0f };
    std::atomic<float> shownSmooth { 0.0f };
    std::atomic<float> shownPeakWidth { 1.0f };
    std::atomic<int32_t> shownSteps { 25 };
    std::atomic<float> shownWarp { 0.0f };
    std::atomic<float> shownStretch { 0.0f };

    // Refresh throttle.
    static constexpr uint32_t refreshIntervalMs = 30;
    std::atomic<uint32_t> lastRefreshMs { 0 };
    std::atomic<bool> refreshPending { false };

    // The shown voice's output level, read by the editor's level lights.
    std::atomic<float> outputLevel { 0.0f };

    // The converted strengths of the twelve potential kinds, "Spike Barrier (SB)" first.
    std::array<std::atomic<float>, PotentialFieldBuilder::numTypes> potentialStrengths {};

    // Number of valid entries of `potentialList`, 0..24.
    std::atomic<int32_t> potentialCount { 0 };

private:
    // Fields the rebuild can fill and publish without allocating, so that strength automation on the
    // audio thread neither allocates nor frees. A field is reused only when nothing but the pool holds
    // it: not published, and let go by every voice that loaded it.
    class FieldPool
    {
    public:
        // Enough for each of the sixteen voices holding an older field, the published one and two
        // rebuilds in flight; only beyond that does a rebuild fall back to allocating.
        static constexpr int size = 20;

        FieldPool ();

        // The index of a field claimed for the caller alone, or -1 when every field is still in use.
        int claim () noexcept;
        void release (int slot) noexcept;
        PotentialField& field (int slot) noexcept { return *entries[(size_t)slot].field; }
        Utilities::PotentialFieldPtr share (int slot) const noexcept { return entries[(size_t)slot].field; }

    private:
        struct Entry
        {
            std::shared_ptr<PotentialField> field;
            std::atomic<bool> claimed { false };
        };
        std::array<Entry, size> entries;
    };

    void connectParameterCallbacks ();
    void disconnectParameterCallbacks ();
    void updateUnipolar ();
    void updateShowInitial ();
    void setPotentialStrength (int type, float v);
    bool publishIfNewest (uint64_t request, Utilities::PotentialFieldPtr field);
    uint32_t now () const { return millisecondClock (); }

    // Work of `refreshDisplay`.
    bool prepareInitialPicture ();
    bool prepareLivePicture ();
    void computeDirectionFlags () noexcept;

    const int index;

    std::array<std::function<void ()>, 17> unsubscribeHandles;

    MillisecondClock millisecondClock = [] { return juce::Time::getMillisecondCounter (); };
    std::atomic<bool> refreshNowRequested { false };
    std::atomic<bool> refreshInProgress { false };
    int lastSeenLiveFrame = 0; // message thread only

    std::atomic<std::shared_ptr<const PendingEdit>> pendingEdit;
    std::vector<std::shared_ptr<const PendingEdit>> publishedEdits; // message thread only
    void releaseEditsNoLongerHeld ();

    std::atomic<uint64_t> fieldRequests { 0 };
    FieldPool fieldPool;

    // Work arrays of `refreshDisplay` and `shapeWave`; only one refresh uses them at a time.
    WaveFrame workValues;
    WaveFrame workReal;
    WaveFrame workImag;
    alignas (64) std::array<uint8_t, waveSize> workFlags {};
    ShapingScratch scratch;
};
