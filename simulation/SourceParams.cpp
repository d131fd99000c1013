#include "simulation/SourceParams.h"

#include "simulation/StateSections.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // The edge fade arrives as 256 v² points; it counts whole points, truncated toward zero. Values the
    // fade cannot use (NaN, negative, beyond the half frame) are brought into range before the cast.
    int32_t fadePoints (float v)
    {
        if (!(v > 0.0f))
            return 0;
        return (int32_t)std::min (v, (float)(waveSize / 2));
    }

    void copyFrame (float* destination, const float* source)
    {
        std::memcpy (destination, source, sizeof (float) * waveSize);
    }
}

//==============================================================================
SourceParams::FieldPool::FieldPool ()
{
    for (auto& entry : entries)
        entry.field = std::make_shared<PotentialField> ();
}

int SourceParams::FieldPool::claim () noexcept
{
    for (int slot = 0; slot < size; ++slot)
    {
        auto& entry = entries[(size_t)slot];
        bool expected = false;
        if (!entry.claimed.compare_exchange_strong (expected, true, std::memory_order_acquire))
            continue;

        // Once unpublished, a field can gain no new reader, so a count of one stays one.
        if (entry.field.use_count () == 1)
        {
            std::atomic_thread_fence (std::memory_order_acquire);
            return slot;
        }

        entry.claimed.store (false, std::memory_order_release);
    }
    return -1;
}

void SourceParams::FieldPool::release (int slot) noexcept
{
    entries[(size_t)slot].claimed.store (false, std::memory_order_release);
}

//==============================================================================
void SourceParams::publishEdit (Utilities::WFTablesPtr table, int32_t mode)
{
    releaseEditsNoLongerHeld ();
    auto edit = std::make_shared<const PendingEdit> (PendingEdit { std::move (table), mode });
    publishedEdits.push_back (edit);
    pendingEdit.store (std::move (edit), std::memory_order_release);
}

int32_t SourceParams::takePendingEdit () noexcept
{
    const auto edit = pendingEdit.exchange (nullptr, std::memory_order_acq_rel);
    if (edit == nullptr || edit->table == nullptr)
        return 0;
    // The table that leaves `editBuffer` is still held by its entry in `publishedEdits`.
    editBuffer.store (edit->table, std::memory_order_release);
    return edit->mode;
}

void SourceParams::releaseEditsNoLongerHeld ()
{
    // An edit is released once nothing but this list holds it (it is neither published nor taken) and
    // nothing but the edit holds its table (it has left `editBuffer`, which only the audio thread
    // replaces). Checked in that order: once the edit is ours alone, its table's count can only fall.
    std::erase_if (publishedEdits,
        [] (const std::shared_ptr<const PendingEdit>& edit)
        {
            if (edit.use_count () != 1)
                return false;
            // Pairs with the release of the audio thread's last reference to the edit, after which it
            // had already put the table into `editBuffer`.
            std::atomic_thread_fence (std::memory_order_acquire);
            return edit->table == nullptr || edit->table.use_count () == 1;
        });
}

//==============================================================================
SourceParams::SourceParams (SourceParameterHandles& handlesToUse, int sourceIndex)
    : handles (handlesToUse)
    , index (sourceIndex)
{
    initialWave.store (Utilities::makeWFTables (Utilities::WFTables (2)));
    // Kept in the list like every later edit, so the audio thread is not the one to free it.
    publishedEdits.push_back (
        std::make_shared<const PendingEdit> (PendingEdit { Utilities::makeWFTables (Utilities::WFTables (2)), 0 }));
    editBuffer.store (publishedEdits.back ()->table);
    potentialList.store (Utilities::makePTables (Utilities::PTables {}));

    // The pool starts all zero: its first field is the empty field every source starts with.
    const auto first = fieldPool.claim ();
    potentialField.store (fieldPool.share (first));
    fieldPool.release (first);

    connectParameterCallbacks ();

    liveView.store (liveBuffers.initialView ());

    startTimerHz (refreshRateHz);
}

SourceParams::~SourceParams ()
{
    stopTimer ();
    disconnectParameterCallbacks ();
    // The live-view tables are handed out from storage of `liveBuffers`, which goes first.
    liveView.store (nullptr);
}

//==============================================================================
void SourceParams::connectParameterCallbacks ()
{
    auto& h = handles;
    size_t next = 0;
    auto add = [this, &next] (auto* parameter, auto callback)
    { unsubscribeHandles[next++] = parameter->addCallback (std::move (callback)); };

    add (h.valueMode_,
        [this] (int v)
        {
            valueMode.store (v, relaxed);
            updateUnipolar ();
            requestRefresh ();
        });
    add (h.combinedMode_,
        [this] (int v)
        {
            combinedMode.store (v, relaxed);
            updateUnipolar ();
            requestRefresh ();
        });
    add (h.absValues_,
        [this] (bool v)
        {
            absValues.store (v, relaxed);
            updateUnipolar ();
            requestRefresh ();
        });
    add (h.useImaginary_,
        [this] (bool v)
        {
            useImaginary.store (v, relaxed);
            requestRefresh ();
        });
    add (h.ampMode_,
        [this] (int v)
        {
            clipMode.store (v, relaxed);
            requestRefresh ();
        });
    add (h.compressThreshold_,
        [this] (float v)
        {
            compressThreshold.store (v, relaxed);
            compressMakeup.store (ShapingConversions::compressMakeup (v), relaxed);
            requestRefresh ();
        });
    add (h.preGain_,
        [this] (float v)
        {
            preGain.store (ShapingConversions::preGain (v), relaxed);
            requestRefresh ();
        });
    add (h.postGain_,
        [this] (float v)
        {
            postGain.store (v, relaxed);
            requestRefresh ();
        });
    add (h.waveSmooth_,
        [this] (float v)
        {
            smooth.store (v, relaxed);
            requestRefresh ();
        });
    add (h.waveStretch_,
        [this] (float v)
        {
            stretch.store (ShapingConversions::stretch (v), relaxed);
            requestRefresh ();
        });
    add (h.waveWarp_,
        [this] (float v)
        {
            warp.store (ShapingConversions::warp (v), relaxed);
            requestRefresh ();
        });
    add (h.fmDepth_,
        [this] (float v)
        {
            fmDepth.store (ShapingConversions::fmDepth (v), relaxed);
            requestRefresh ();
        });
    add (h.fmRatio_,
        [this] (float v)
        {
            fmRatio.store (ShapingConversions::fmRatio (v), relaxed);
            requestRefresh ();
        });
    add (h.peakWidth_,
        [this] (float v)
        {
            peakWidth.store (ShapingConversions::peakWidth (v), relaxed);
            requestRefresh ();
        });
    add (h.waveStep_,
        [this] (int v)
        {
            steps.store (v, relaxed);
            requestRefresh ();
        });
    add (h.edgeFade_,
        [this] (float v)
        {
            edgeFade.store (fadePoints (v), relaxed);
            requestRefresh ();
        });

    h.editInitOnly_->setCallback (
        [this] (bool v)
        {
            editInitOnly.store (v, relaxed);
            updateShowInitial ();
            requestRefresh ();
        });

    add (h.autoSaveEdits_, [this] (bool v) { autoSaveEdits.store (v, relaxed); });

    const auto strengthParameters = h.potentialStrengths ();
    for (int type = 0; type < PotentialFieldBuilder::numTypes; ++type)
        strengthParameters[(size_t)type]->setCallback ([this, type] (float v) { setPotentialStrength (type, v); });

    jassert (next == unsubscribeHandles.size ());
}

void SourceParams::disconnectParameterCallbacks ()
{
    for (auto& unsubscribe : unsubscribeHandles)
        if (unsubscribe)
            unsubscribe ();

    // The single callbacks point at this object, and the parameters outlive it: a late change (a host
    // touching a parameter while the plug-in is torn down) must not reach a destroyed source.
    handles.editInitOnly_->resetCallback ([] (bool) {});
    for (auto* strength : handles.potentialStrengths ())
        strength->resetCallback ([] (float) {});
}

void SourceParams::updateUnipolar ()
{
    const ValueSettings settings { valueMode.load (relaxed), combinedMode.load (relaxed), absValues.load (relaxed),
        false };
    unipolar.store (isUnipolar (settings), relaxed);
}

void SourceParams::updateShowInitial ()
{
    showInitial.store (editInitOnly.load (relaxed) || shownVoice.load (relaxed) == -1, relaxed);
}

void SourceParams::setPotentialStrength (int type, float v)
{
    potentialStrengths[(size_t)type].store (PotentialFieldBuilder::strengthFromParameter (type, v), relaxed);
    rebuildPotentialField ();
}

void SourceParams::pushAllParameters ()
{
    ParameterSet::pushSourceParameters (handles);
}

//==============================================================================
void SourceParams::requestRefresh ()
{
    const auto time = now ();
    if (time - lastRefreshMs.load (relaxed) < refreshIntervalMs)
    {
        refreshPending.store (true, relaxed);
        return;
    }

    lastRefreshMs.store (time, relaxed);
    refreshDisplay ();
}

void SourceParams::refreshNow ()
{
    refreshPending.store (false, relaxed);
    lastRefreshMs.store (0, relaxed);
    refreshDisplay ();
}

void SourceParams::timerCallback ()
{
    if (refreshNowRequested.exchange (false, relaxed))
        refreshNow ();

    const auto liveFrame = liveBuffers.frameCounter ();
    if (liveViewActive.load (relaxed) && displayActive.load (relaxed) && liveFrame != lastSeenLiveFrame)
    {
        lastSeenLiveFrame = liveFrame;
        refreshDisplay ();
    }

    if (refreshPending.load (relaxed))
    {
        const auto time = now ();
        if (time - lastRefreshMs.load (relaxed) >= refreshIntervalMs)
        {
            refreshPending.store (false, relaxed);
            lastRefreshMs.store (time, relaxed);
            refreshDisplay ();
        }
    }
}

void SourceParams::setDisplayedVoice (int voiceIndex)
{
    shownVoice.store (voiceIndex, relaxed);
    updateShowInitial ();

    if (voiceIndex == -1)
    {
        liveViewActive.store (false, relaxed);
        requestRefresh ();
        return;
    }

    liveViewActive.store (true, relaxed);
    if (displayActive.load (relaxed))
        refreshDisplay ();
}

//==============================================================================
void SourceParams::refreshDisplay ()
{
    // The work arrays and the display's back slot are shared: a second caller leaves the picture to the
    // next tick rather than mixing its results into the first one's.
    if (refreshInProgress.exchange (true, std::memory_order_acquire))
    {
        refreshPending.store (true, relaxed);
        return;
    }

    const bool ready = showInitial.load (relaxed) ? prepareInitialPicture () : prepareLivePicture ();
    if (ready)
    {
        computeDirectionFlags ();
        displayFrame.publish (workValues.data (), workFlags.data ());
    }

    refreshInProgress.store (false, std::memory_order_release);
}

bool SourceParams::prepareInitialPicture ()
{
    {
        const auto wave = Utilities::loadTable (initialWave, 2);
        if (wave == nullptr)
            return false;

        copyFrame (workReal.data (), wave->frame (0));
        copyFrame (workImag.data (), wave->frame (1));
    }

    const ValueSettings valueSettings { valueMode.load (relaxed), combinedMode.load (relaxed), absValues.load (relaxed),
        useImaginary.load (relaxed) };
    extractValues (workValues.data (), workReal.data (), workImag.data (), valueSettings);

    const auto pre = preGain.load (relaxed), depth = fmDepth.load (relaxed), ratio = fmRatio.load (relaxed),
               smoothing = smooth.load (relaxed), width = peakWidth.load (relaxed), bend = warp.load (relaxed),
               spread = stretch.load (relaxed);
    const auto stepCount = steps.load (relaxed);

    shapeWave (workValues.data (), pre, depth, ratio, smoothing, width, stepCount, bend, spread);
    if (unipolar.load (relaxed))
        mapUnipolarToBipolar (workValues.data ());

    shapeWave (workReal.data (), pre, depth, ratio, smoothing, width, stepCount, bend, spread);
    shapeWave (workImag.data (), pre, depth, ratio, smoothing, width, stepCount, bend, spread);
    return true;
}

bool SourceParams::prepareLivePicture ()
{
    {
        const auto view = Utilities::loadTable (liveView, 3);
        if (view == nullptr)
            return false;

        copyFrame (workReal.data (), view->frame (0));
        copyFrame (workImag.data (), view->frame (1));
        copyFrame (workValues.data (), view->frame (2)); // the voice has shaped these already
    }

    const auto pre = shownPreGain.load (relaxed), depth = shownFmDepth.load (relaxed),
               ratio = shownFmRatio.load (relaxed), smoothing = shownSmooth.load (relaxed),
               width = shownPeakWidth.load (relaxed), bend = shownWarp.load (relaxed),
               spread = shownStretch.load (relaxed);
    const auto stepCount = shownSteps.load (relaxed);

    shapeWave (workReal.data (), pre, depth, ratio, smoothing, width, stepCount, bend, spread);
    shapeWave (workImag.data (), pre, depth, ratio, smoothing, width, stepCount, bend, spread);
    return true;
}

void SourceParams::computeDirectionFlags () noexcept
{
    const auto* re = workReal.data ();
    const auto* im = workImag.data ();
    for (int k = 0; k < waveSize; ++k)
    {
        const int k1 = (k + 1) % waveSize;
        const float c = (im[k1] - im[k]) * re[k] - (re[k1] - re[k]) * im[k];
        // Counter-clockwise is 0; clockwise, no turn and NaN are 1.
        workFlags[(size_t)k] = c > 0.0f ? 0 : 1;
    }
}

void SourceParams::shapeWave (float* values, float pre, float depth, float ratio, float smoothing, float width,
    int32_t stepCount, float bend, float spread) noexcept
{
    ShapingSettings settings;
    settings.preGain = pre;
    settings.fmDepth = depth;
    settings.fmRatio = ratio;
    settings.smooth = smoothing;
    settings.clip.mode = clipMode.load (relaxed);
    settings.clip.unipolar = unipolar.load (relaxed);
    settings.clip.threshold = compressThreshold.load (relaxed);
    settings.clip.ratio = compressRatio;
    settings.clip.makeup = compressMakeup.load (relaxed);
    settings.peakWidth = width;
    settings.steps = stepCount;
    settings.warp = bend;
    settings.stretch = spread;
    settings.postGain = postGain.load (relaxed);
    settings.edgeFade = edgeFade.load (relaxed);

    ::shapeWave (values, settings, scratch);
}

//==============================================================================
void SourceParams::rebuildPotentialField ()
{
    // Taken before the inputs are read, so the latest request also reads the latest inputs.
    const auto request = fieldRequests.fetch_add (1) + 1;

    PotentialFieldBuilder::Strengths strengths;
    for (size_t type = 0; type < strengths.size (); ++type)
        strengths[type] = potentialStrengths[type].load (relaxed);
    const auto list = potentialList.load ();
    const auto count = potentialCount.load (relaxed);
    const Utilities::PTables empty {};

    const auto slot = fieldPool.claim ();
    if (slot >= 0)
    {
        PotentialFieldBuilder::build (list != nullptr ? *list : empty, count, strengths, fieldPool.field (slot));
        publishIfNewest (request, fieldPool.share (slot));
        fieldPool.release (slot);
        return;
    }

    // Every pooled field is still held by a voice: only then does a rebuild allocate.
    auto field = std::make_shared<PotentialField> ();
    PotentialFieldBuilder::build (list != nullptr ? *list : empty, count, strengths, *field);
    publishIfNewest (request, std::move (field));
}

bool SourceParams::publishIfNewest (uint64_t request, Utilities::PotentialFieldPtr field)
{
    // An older rebuild may publish only while no newer one has been requested. A newer one stores after
    // its own request, so either the older one sees that request here, or its exchange fails because the
    // slot changed under it and the check runs again.
    auto expected = potentialField.load ();
    while (fieldRequests.load () == request)
        if (potentialField.compare_exchange_weak (expected, field))
            return true;
    return false;
}

//==============================================================================
void SourceParams::saveInitialWave (
    juce::ValueTree& parent, const juce::Identifier& childType, juce::UndoManager* undoManager)
{
    const auto wave = initialWave.load ();
    StateSections::writeWave (parent, childType, wave.get (), undoManager);
}

bool SourceParams::loadInitialWave (const juce::ValueTree& parent, const juce::Identifier& childType)
{
    auto wave = StateSections::readWave (parent, childType);
    if (wave == nullptr)
        return false;

    initialWave.store (std::move (wave));
    return true;
}

void SourceParams::clearInitialWave ()
{
    initialWave.store (Utilities::makeWFTables (Utilities::WFTables (2)));
}

void SourceParams::savePotentials (
    juce::ValueTree& parent, const juce::Identifier& childType, juce::UndoManager* undoManager)
{
    const auto list = potentialList.load ();
    StateSections::writePotentials (parent, childType, list.get (), potentialCount.load (relaxed), undoManager);
}

bool SourceParams::loadPotentials (const juce::ValueTree& parent, const juce::Identifier& childType)
{
    int count = 0;
    auto list = StateSections::readPotentials (parent, childType, count);
    if (list == nullptr)
        return false;

    potentialList.store (std::move (list));
    potentialCount.store (count, relaxed);
    rebuildPotentialField ();
    requestRefresh ();
    return true;
}
