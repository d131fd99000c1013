/*
 * Turns mouse gestures on a source's wave view into edits. A click places a particle packet or a
 * wave built from a sample, and a drag draws a segment. In potential mode, a click adds or removes
 * a marker and a drag moves it. Parameter callbacks copy the tool settings into atomics, and the
 * mouse handlers read them and build edits in editReal and editImag. Those edits are either merged
 * into a newly published initial wave or handed to the source as an edit. External draw steps
 * reuse drawSegment and commit through a debounce timer.
 */
#include "ui/waveview/CursorBoxComponent.h"
#include "ui/waveview/ViewPositionMapping.h"

#include "core/Params.h"
#include "simulation/SourceParams.h"
#include "simulation/WavePacketBuilder.h"
#include "ui/controls/Theme.h"

#if QV_HAS_BINARY_DATA
 #include "QvData.h"
#endif

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float sqrt2 = 1.4142135f;
    constexpr float degreesToRadians = 0.017453f;
    constexpr int combineIntensity = 0; // "r² + i²"
    constexpr int combineMean = 6;
    constexpr int combineSoftmax = 10;
    constexpr int valueModeSingle = 1;

    float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    // Halves to the even neighbour.
    int roundEven (float v) { return (int)std::nearbyint (v); }

    // Compares against the untouched marker with a tolerance of 1e-5 times the larger of |v| and
    // 999, so a marker value need not match bit for bit.
    bool isUntouched (float v) { return std::abs (v - CursorBoxComponent::untouched) <= 1.0e-5f * std::max (std::abs (v), 999.0f); }

    // Returns an empty string when the resource is missing or no binary data is built in;
    // renderSvgCursorImage then yields an invalid image and the normal cursor is used.
    juce::String embeddedSvg (const char* resourceName)
    {
#if QV_HAS_BINARY_DATA
        int size = 0;
        if (const char* data = QvData::getNamedResource (resourceName, size); data != nullptr && size > 0)
            return juce::String::fromUTF8 (data, size);
#else
        juce::ignoreUnused (resourceName);
#endif
        return {};
    }

    // A private copy of the published initial wave, or a new two-frame table when none exists, so
    // edits never write into a table the voices may be reading.
    Utilities::WFTables copyOfInitialWave (SourceParams& source)
    {
        if (const auto current = Utilities::loadTable (source.initialWave, 2))
            return *current;
        return Utilities::WFTables (2);
    }
}

//==============================================================================
CursorBoxComponent::CursorBoxComponent (Params& paramsToUse, int index)
    : params (&paramsToUse)
    , sourceParams (&paramsToUse.source (index))
    , sourceIndex ((uint8_t)index)
{
    setInterceptsMouseClicks (true, false);
    buildCursors ();
    registerParameterCallbacks ();
    // External drawing starts from the middle until the first external step replaces these values.
    prevExtPos = prevExtY = 0.5f;
}

CursorBoxComponent::~CursorBoxComponent ()
{
    shiftRegistration.leave ();
    unregisterParameterCallbacks ();
    stopTimer ();
}

void CursorBoxComponent::setCursorMode (int mode) { cursorMode = mode; }

//==============================================================================
void CursorBoxComponent::registerParameterCallbacks ()
{
    auto& h = sourceParams->handles;
    constexpr auto relaxed = std::memory_order_relaxed;

    // Each callback converts the value as it arrives. For example, velocity 0.5 becomes 5·0.125 =
    // 0.625, and a particle width of 0.25 becomes round(128) = 128.
    h.particleMode_->setCallback ([this] (int v) { particleShape.store (v, relaxed); });
    h.velocityParticle_->setCallback ([this] (float v) { particleVelocity.store (5.0f * v * v * v, relaxed); });
    h.widthParticle_->setCallback ([this] (float c) { particleWidth.store (roundEven (c * 512.0f), relaxed); });
    h.iPhaseParticle_->setCallback ([this] (float v) { particlePhase.store (v * degreesToRadians, relaxed); });
    // Potential mode is subscribed with addCallback and keeps the returned unsubscribe function;
    // the rest use setCallback.
    potentialModeUnsubscribe = h.potentialMode_->addCallback ([this] (int v) { potentialType.store (v, relaxed); });
    h.eraseMode_->setCallback ([this] (bool v) { eraseOn.store (v, relaxed); });
    h.iPhaseDraw_->setCallback ([this] (float v) { drawPhase.store (v, relaxed); });
    h.extDraw_->setCallback ([this] (bool v) { extOn.store (v, relaxed); });
    h.extDrawX_->setCallback (
        [this] (float v)
        {
            extX.store (v, relaxed);
            // Every new external X or Y value also posts an external draw step.
            externalSteps.post ();
        });
    h.extDrawY_->setCallback (
        [this] (float v)
        {
            extY.store (v, relaxed);
            externalSteps.post ();
        });
    // Wave width becomes a sample count: 0.5 gives 256.
    h.widthWave_->setCallback ([this] (float v) { waveWidth.store (roundEven (v * 512.0f), relaxed); });
    h.iPhaseWave_->setCallback ([this] (float v) { wavePhase.store (v * degreesToRadians, relaxed); });

    // Until the editor pushes the current values, start from them rather than from fixed defaults.
    particleShape.store (h.particleMode_->getIndex (), relaxed);
    potentialType.store (h.potentialMode_->getIndex (), relaxed);
}

void CursorBoxComponent::unregisterParameterCallbacks ()
{
    // The parameters outlive this component; each reset returns once no delivery still runs the old
    // callback, so none can reach this object afterwards.
    auto& h = sourceParams->handles;
    // The function is taken out before it is called, so it runs at most once.
    if (potentialModeUnsubscribe)
        std::exchange (potentialModeUnsubscribe, nullptr) ();
    h.particleMode_->resetCallback ([] (int) {});
    h.velocityParticle_->resetCallback ([] (float) {});
    h.widthParticle_->resetCallback ([] (float) {});
    h.iPhaseParticle_->resetCallback ([] (float) {});
    h.eraseMode_->resetCallback ([] (bool) {});
    h.iPhaseDraw_->resetCallback ([] (float) {});
    h.extDraw_->resetCallback ([] (bool) {});
    h.extDrawX_->resetCallback ([] (float) {});
    h.extDrawY_->resetCallback ([] (float) {});
    h.widthWave_->resetCallback ([] (float) {});
    h.iPhaseWave_->resetCallback ([] (float) {});
}

//==============================================================================
bool CursorBoxComponent::initialShown () const { return sourceParams->showInitial.load (std::memory_order_relaxed); }

bool CursorBoxComponent::displayIsBipolar () const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const ValueSettings settings { sourceParams->valueMode.load (relaxed), sourceParams->combinedMode.load (relaxed),
        sourceParams->absValues.load (relaxed), false };
    // A bipolar display makes drawSegment map heights from 0..1 to −1..1.
    return !isUnipolar (settings);
}

std::pair<float, float> CursorBoxComponent::shownStretchAndWarp () const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The initial view maps with the stretch and warp parameters, the live view with the shown
    // values, so hit tests and drawing line up with what is on screen.
    if (initialShown ())
        return { sourceParams->stretch.load (relaxed), sourceParams->warp.load (relaxed) };
    return { sourceParams->shownStretch.load (relaxed), sourceParams->shownWarp.load (relaxed) };
}

float CursorBoxComponent::indexPositionFromView (float v) const
{
    const auto [stretch, warp] = shownStretchAndWarp ();
    return ::indexPositionFromView (v, stretch, warp);
}

float CursorBoxComponent::viewPositionFromIndex (float a) const
{
    const auto [stretch, warp] = shownStretchAndWarp ();
    return ::viewPositionFromIndex (a, stretch, warp);
}

CursorBoxComponent::MousePoint CursorBoxComponent::mousePoint (const juce::MouseEvent& e) const
{
    // x and y are clamped to 0..1, with y flipped so the bottom is 0. The max with 1 avoids
    // dividing by zero while the component has no size, and g is x mapped to an index position.
    const auto x = clamp01 (e.position.x / (float)std::max (getWidth (), 1));
    const auto y = 1.0f - clamp01 (e.position.y / (float)std::max (getHeight (), 1));
    return { x, y, indexPositionFromView (x) };
}

// Converts a 0..1 height into the packet amplitude. ABS values are checked first, then
// single-plane mode, then the combine mode. For example, y 0.75 gives 0.5 by default,
// (1.5−1)·1.414 ≈ 0.71 in single-plane mode, and 0.75·1.414 ≈ 1.06 for combine mode 0.
float CursorBoxComponent::particleAmplitude (float y) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto combine = sourceParams->combinedMode.load (relaxed);
    if (sourceParams->absValues.load (relaxed))
        return combine == combineIntensity || combine == combineMean ? y * sqrt2 : y;
    if (sourceParams->valueMode.load (relaxed) == valueModeSingle)
        return (2.0f * y - 1.0f) * sqrt2;
    switch (combine)
    {
        case combineIntensity: return y * sqrt2;
        case combineSoftmax: return y;
        case combineMean: return (2.0f * y - 1.0f) * sqrt2;
        default: return 2.0f * y - 1.0f;
    }
}

//==============================================================================
void CursorBoxComponent::mouseDown (const juce::MouseEvent& e)
{
    // A selection lives for one click only: a stale one would let a later click remove a potential
    // the user never touched.
    selectedPotential = -1;

    const auto point = mousePoint (e);
    downX = point.x;
    downY = point.y;

    // Particle and wave modes act only on the press; draw mode does nothing until the mouse moves.
    switch (effectiveMode ())
    {
        case POTENTIAL: pickOrAddPotential (point.x); break;
        case PARTICLE:
            fillWavePacket (editReal.data (), editImag.data (), point.g, particleAmplitude (point.y),
                particleShape.load (std::memory_order_relaxed), particleVelocity.load (std::memory_order_relaxed),
                (float)particleWidth.load (std::memory_order_relaxed), particlePhase.load (std::memory_order_relaxed));
            injectEdit ();
            break;
        case WAVE: placeWave (point.g, point.y); break;
        default: break;
    }

    // The press point becomes the start of the first drawn segment.
    prevPos = point.g;
    prevY = point.y;
}

void CursorBoxComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto point = mousePoint (e);
    const auto mode = effectiveMode ();
    if (mode == POTENTIAL)
        movePotential (point.g);
    else if (mode == DRAW)
        drawSegment (prevPos, prevY, point.g, point.y);

    prevPos = point.g;
    prevY = point.y;
    // Marks the gesture as a drag, so mouseUp commits it instead of treating it as a click.
    dragged = true;
}

void CursorBoxComponent::mouseUp (const juce::MouseEvent&)
{
    const auto mode = effectiveMode ();
    const bool selected = selectedPotential >= 0;
    // After a drag, a moved marker or a drawn stroke is committed once here rather than at every
    // step. A click without a drag on a marker removes it. A click that added a marker left no
    // selection, so it is not removed again.
    if (dragged)
    {
        dragged = false;
        if (mode == POTENTIAL && selected)
            params->commitPotentials (sourceIndex);
        else if (mode == DRAW)
            commitWaveIfAutosaving ();
    }
    else if (mode == POTENTIAL && selected)
    {
        removePotential (selectedPotential);
    }
    selectedPotential = -1;
}

//==============================================================================
Utilities::PTables CursorBoxComponent::copyPotentialList () const
{
    // Returns a copy that callers may change and publish as a new table, or an empty list when
    // none has been published.
    if (const auto current = sourceParams->potentialList.load (std::memory_order_acquire))
        return *current;
    return {};
}

void CursorBoxComponent::publishPotentialList (const Utilities::PTables& list)
{
    // The release store pairs with the acquire load in copyPotentialList, so a reader that sees
    // the new table also sees its contents.
    sourceParams->potentialList.store (Utilities::makePTables (list), std::memory_order_release);
}

void CursorBoxComponent::potentialsEdited ()
{
    sourceParams->rebuildPotentialField ();
    if (potentialsChanged)
        potentialsChanged ();
}

void CursorBoxComponent::pickOrAddPotential (float x)
{
    selectedPotential = -1;
    const auto list = copyPotentialList ();
    const auto count = juce::jlimit (0, Utilities::PTables::maxPotentials, sourceParams->potentialCount.load ());

    // The first marker in list order within reach wins, not the nearest.
    for (int k = 0; k < count; ++k)
    {
        // Stored positions are indices, so they are scaled to 0..1 and mapped to view coordinates
        // before being compared with the click. A marker at index waveSize/2 is compared at the
        // view position of index position 0.5.
        const auto v = clamp01 (viewPositionFromIndex ((float)list.positions[(size_t)k] / (float)waveSize));
        if (std::abs (x - v) < potentialHitWidth)
        {
            selectedPotential = k;
            // The start index is kept so that movePotential moves the marker relative to the press
            // instead of jumping it to the cursor.
            selectedStartPos = list.positions[(size_t)k];
            return;
        }
    }
    // With no marker in reach, a new one goes at the click's index, clamped into the wave.
    addPotential (juce::jlimit (0, waveSize - 1, roundEven ((float)waveSize * indexPositionFromView (x))));
}

void CursorBoxComponent::addPotential (int position)
{
    const auto count = juce::jlimit (0, Utilities::PTables::maxPotentials, sourceParams->potentialCount.load ());
    // A full table ignores the click and changes nothing.
    if (count >= Utilities::PTables::maxPotentials)
        return;

    auto list = copyPotentialList ();
    // The entry is written at index count and published before the count is raised to include it.
    list.positions[(size_t)count] = juce::jlimit (0, waveSize - 1, position);
    list.types[(size_t)count] = potentialType.load (std::memory_order_relaxed);
    publishPotentialList (list);
    sourceParams->potentialCount.store (count + 1);

    // Adding commits at once, because the adding click leaves no selection and mouseUp will not
    // commit it.
    params->commitPotentials (sourceIndex);
    potentialsEdited ();
}

void CursorBoxComponent::movePotential (float g)
{
    const auto count = juce::jlimit (0, Utilities::PTables::maxPotentials, sourceParams->potentialCount.load ());
    if (selectedPotential < 0 || selectedPotential >= count)
        return;

    // g0 is the press's index position, so a drag of 0.1 in index position moves the marker
    // round(0.1·waveSize) from where it started.
    const auto g0 = indexPositionFromView (downX);
    auto list = copyPotentialList ();
    list.positions[(size_t)selectedPotential] =
        juce::jlimit (0, waveSize - 1, selectedStartPos + roundEven ((g - g0) * (float)waveSize));
    publishPotentialList (list);
    potentialsEdited ();
}

void CursorBoxComponent::removePotential (int k)
{
    const auto count = juce::jlimit (0, Utilities::PTables::maxPotentials, sourceParams->potentialCount.load ());
    if (k < 0 || k >= count)
        return;

    auto list = copyPotentialList ();
    // Later entries shift down one place to keep the list contiguous. With count 3 and k 0,
    // entries 1 and 2 move to 0 and 1 and the count becomes 2.
    for (int i = k; i + 1 < count; ++i)
    {
        list.positions[(size_t)i] = list.positions[(size_t)i + 1];
        list.types[(size_t)i] = list.types[(size_t)i + 1];
    }
    publishPotentialList (list);
    sourceParams->potentialCount.store (count - 1);

    params->commitPotentials (sourceIndex);
    potentialsEdited ();
}

//==============================================================================
void CursorBoxComponent::drawSegment (float p0, float y0, float p1, float y1)
{
    // Everything outside the segment is marked untouched, so merging keeps the rest of the initial
    // wave.
    editReal.fill (untouched);
    editImag.fill (untouched);

    // The segment starts after a and ends at b. For example, a 10 and b 13 write indices 11, 12
    // and 13, and equal endpoints write nothing.
    const auto a = juce::jlimit (0, waveSize - 1, (int)std::round (p0 * (float)waveSize));
    const auto b = juce::jlimit (0, waveSize - 1, (int)std::round (p1 * (float)waveSize));
    const auto d = b - a;
    const auto step = d >= 0 ? 1 : -1;
    const auto count = std::abs (d);

    const bool erase = eraseOn.load (std::memory_order_relaxed);
    const bool bipolar = displayIsBipolar ();
    const auto phase = drawPhase.load (std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        const auto index = (size_t)(a + (i + 1) * step);
        if (erase)
        {
            editReal[index] = 0.0f;
            editImag[index] = 0.0f;
            continue;
        }
        auto u = y0 + (float)i * (y1 - y0) / (float)count;
        // The imaginary plane is the height shifted by the draw phase and wrapped: 0.8 with phase
        // 0.3 gives 0.1.
        auto q = std::fmod (u + phase, 1.0f);
        // In a bipolar display, 0.8 becomes 0.6 and 0.1 becomes −0.8.
        if (bipolar)
        {
            u = 2.0f * u - 1.0f;
            q = 2.0f * q - 1.0f;
        }
        editReal[index] = u;
        editImag[index] = q;
    }

    // On the initial view the segment is merged in and the view refreshed; committing waits for
    // mouseUp or the external-draw timer.
    if (initialShown ())
    {
        publishInitialWaveWith (true);
        sourceParams->requestRefresh ();
        return;
    }
    Utilities::WFTables edit (2);
    std::copy (editReal.begin (), editReal.end (), edit.frame (0));
    std::copy (editImag.begin (), editImag.end (), edit.frame (1));
    // Otherwise the segment is handed to the source as an edit. Drawn segments pass 1 and the
    // click injections pass 2.
    sourceParams->publishEdit (Utilities::makeWFTables (edit), 1);
}

void CursorBoxComponent::publishInitialWaveWith (bool merge)
{
    auto wave = copyOfInitialWave (*sourceParams);
    auto* real = wave.frame (0);
    auto* imag = wave.frame (1);
    for (size_t i = 0; i < (size_t)waveSize; ++i)
    {
        // Merge replaces only the touched samples. Otherwise the edit is added, so a particle or
        // wave is summed onto the existing values.
        if (merge)
        {
            if (isUntouched (editReal[i]))
                continue;
            real[i] = editReal[i];
            imag[i] = editImag[i];
        }
        else
        {
            real[i] += editReal[i];
            imag[i] += editImag[i];
        }
    }
    sourceParams->initialWave.store (Utilities::makeWFTables (wave), std::memory_order_release);
}

void CursorBoxComponent::commitWaveIfAutosaving ()
{
    if (sourceParams->autoSaveEdits.load (std::memory_order_relaxed))
        params->commitInitialWave (sourceIndex);
}

void CursorBoxComponent::injectEdit ()
{
    // Injections come from single clicks, so on the initial view they are committed at once when
    // autosave is on.
    if (initialShown ())
    {
        publishInitialWaveWith (false);
        commitWaveIfAutosaving ();
        sourceParams->requestRefresh ();
        return;
    }
    Utilities::WFTables edit (2);
    std::copy (editReal.begin (), editReal.end (), edit.frame (0));
    std::copy (editImag.begin (), editImag.end (), edit.frame (1));
    sourceParams->publishEdit (Utilities::makeWFTables (edit), 2);
}

void CursorBoxComponent::placeWave (float g, float y)
{
    const auto sample = sampleSlot.getSample ();
    if (sample == nullptr)
        return;

    // Both planes are zeroed first, so everything outside the window adds nothing to the wave.
    editReal.fill (0.0f);
    editImag.fill (0.0f);
    const auto length = sample->buffer.getNumSamples ();
    if (length <= 0 || sample->buffer.getNumChannels () < 1)
        return;
    const auto* s = sample->buffer.getReadPointer (0);
    // Reads are clamped to the sample's ends, so interpolating at the last index reuses that
    // value.
    const auto at = [s, length] (int k) { return s[juce::jlimit (0, length - 1, k)]; };

    const auto width = juce::jlimit (1, waveSize, waveWidth.load (std::memory_order_relaxed));
    // The window is centred on the click and kept inside the wave: width 128 with g·waveSize 40
    // gives round(40−64) = −24, which is clamped to 0.
    const auto start = juce::jlimit (0, waveSize - width, (int)std::round (g * (float)waveSize - (float)width * 0.5f));

    if (width == 1)
    {
        // A one-sample window takes the sample's interpolated value at g along its whole length,
        // scaled by the height, on both planes.
        const auto t = juce::jlimit (0.0f, (float)(length - 1), (float)(length - 1) * g);
        const auto k = (int)std::floor (t);
        const auto value = (at (k) + (at (k + 1) - at (k)) * (t - (float)k)) * y;
        editReal[(size_t)start] = value;
        editImag[(size_t)start] = value;
        injectEdit ();
        return;
    }

    for (int i = 0; i < width; ++i)
    {
        // The whole sample is resampled onto the window, with the first and last points on its
        // ends. A 1000-sample clip in a 100-point window steps by 999/99 ≈ 10.09.
        const auto t = (float)(length - 1) / (float)(width - 1) * (float)i;
        const auto k = (int)std::floor (t);
        waveScratch[(size_t)i] = (at (k) + (at (k + 1) - at (k)) * (t - (float)k)) * y;
    }
    const auto scratch = [this, width] (int k) { return waveScratch[(size_t)juce::jlimit (0, width - 1, k)]; };

    // The phase in radians becomes a fraction of a cycle in 0..1; 90 degrees gives 0.25.
    auto phi = std::fmod (wavePhase.load (std::memory_order_relaxed) / 6.2831855f, 1.0f);
    if (phi < 0.0f)
        phi += 1.0f;
    for (int i = 0; i < width; ++i)
    {
        editReal[(size_t)(start + i)] = waveScratch[(size_t)i];
        // The imaginary plane reads the same shape shifted by that fraction of the window,
        // wrapping around. With phi 0.25, point 0 reads a quarter of the way in.
        const auto u = std::fmod ((float)i / (float)width + phi, 1.0f) * (float)(width - 1);
        const auto k = (int)std::floor (u);
        editImag[(size_t)(start + i)] = scratch (k) + (scratch (k + 1) - scratch (k)) * (u - (float)k);
    }
    injectEdit ();
}

//==============================================================================
void CursorBoxComponent::externalDrawStep ()
{
    if (!extOn.load (std::memory_order_relaxed))
        return;

    const auto p = indexPositionFromView (extX.load (std::memory_order_relaxed));
    const auto y = extY.load (std::memory_order_relaxed);
    // Each step draws from the previous external point. X goes through the view mapping and Y is
    // used as it is.
    drawSegment (prevExtPos, prevExtY, p, y);
    prevExtY = y;
    prevExtPos = p;

    if (initialShown ())
    {
        // Each step pushes the deadline out by the delay, so the commit happens once the steps
        // have paused that long.
        externalCommitDue = now () + (uint32_t)externalCommitDelayMs;
        externalCommitPending = true;
        startTimer (externalCommitDelayMs);
    }
}

void CursorBoxComponent::timerCallback ()
{
    if (!externalCommitPending)
    {
        stopTimer ();
        return;
    }
    // The wrapping difference tells whether the due time has come.
    const auto remaining = (int32_t)(externalCommitDue - now ());
    // If the timer fires early, for example due at 100 with now at 40, it waits the remaining 60
    // ms.
    if (remaining > 0)
    {
        startTimer (remaining);
        return;
    }
    stopTimer ();
    externalCommitPending = false;
    // This commits only when autosave is on; otherwise the drawn wave stays uncommitted.
    commitWaveIfAutosaving ();
}

//==============================================================================
void CursorBoxComponent::parentHierarchyChanged ()
{
    // When follow returns true, the current shift state is read, so the cursor is right before the
    // first change is reported.
    if (shiftRegistration.follow (*this, *this))
        shiftHeld = shiftRegistration.isShiftDown ();
}

void CursorBoxComponent::shiftChanged (bool shiftDown)
{
    if (shiftHeld != shiftDown)
        shiftHeld = shiftDown;
}

juce::MouseCursor CursorBoxComponent::getMouseCursor ()
{
    // Shift shows the potential cursor in every mode. Modes outside PARTICLE..WAVE get the normal
    // cursor.
    if (shiftHeld)
        return cursors[POTENTIAL];
    if (cursorMode >= PARTICLE && cursorMode <= WAVE)
        return cursors[(size_t)cursorMode];
    return juce::MouseCursor::NormalCursor;
}

juce::Image CursorBoxComponent::renderSvgCursorImage (const juce::String& svgText, int side, juce::Colour colour)
{
    const auto xml = juce::parseXML (svgText);
    // Invalid XML, a non-svg root or a failed drawable each give an invalid image, which callers
    // turn into the normal cursor.
    if (xml == nullptr || !xml->hasTagName ("svg"))
        return {};
    auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};

    // The placeholder colour is swapped for the given colour. The side is at least 1, and the
    // drawing is fitted, centred, on a transparent square.
    drawable->replaceColour (iconPlaceholderColour, colour);
    side = std::max (1, side);
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawable->drawWithin (g, juce::Rectangle<float> ((float)side, (float)side), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

juce::MouseCursor CursorBoxComponent::makeSvgCursor (const juce::String& svgText, int side, juce::Point<int> hotspot,
    juce::Colour colour)
{
    const auto image = renderSvgCursorImage (svgText, side, colour);
    if (!image.isValid ())
        return juce::MouseCursor::NormalCursor;
    return juce::MouseCursor (juce::ScaledImage (image, 1.0), hotspot);
}

juce::Image CursorBoxComponent::makeCursorImage (int mode, int source)
{
    // The names are looked up by mode, so this order must match the mode values from PARTICLE to
    // WAVE.
    static constexpr const char* drawings[] = { "particle_crosshair_cursor_svg", "potential_doublewell_cursor_svg",
        "draw_cursor_svg", "wave_spark_cursor_svg" };
    if (mode < PARTICLE || mode > WAVE)
        return {};
    return renderSvgCursorImage (embeddedSvg (drawings[mode]), cursorSide (mode),
        sourceAccent (source).withAlpha ((juce::uint8)255));
}

int CursorBoxComponent::cursorSide (int mode)
{
    const auto n = std::max (1, cursorIconSize);
    // The pencil is drawn at 80% of the icon size: 32 gives 26.
    return mode == DRAW ? (int)std::round (0.8f * (float)n) : n;
}

void CursorBoxComponent::buildCursors ()
{
    for (int mode = PARTICLE; mode <= WAVE; ++mode)
    {
        // For example, a pencil side of 26 puts its hotspot at (0, 23).
        const auto side = cursorSide (mode);
        // The pencil's tip is at its lower left; the other drawings are centred on their hotspot.
        const auto hotspot = mode == DRAW
            ? juce::Point<int> ((int)std::round (0.01f * (float)side), (int)std::round (0.875f * (float)side))
            : juce::Point<int> (side / 2, side / 2);
        const auto image = makeCursorImage (mode, sourceIndex);
        cursors[(size_t)mode] = image.isValid () ? juce::MouseCursor (juce::ScaledImage (image, 1.0), hotspot)
                                                 : juce::MouseCursor (juce::MouseCursor::NormalCursor);
    }
}
