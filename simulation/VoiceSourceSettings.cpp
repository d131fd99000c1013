/*
 * Copies one source's parameter values into a VoiceSource and then runs its dependent updates. The
 * local helper delivered chooses, per handle type, which form of the value to read. The function
 * assigns the fields in sequence, derives a few of them through formulas, and calls the update
 * methods last.
 */
#include "simulation/VoiceSourceSettings.h"

#include "core/ParameterSet.h"
#include "simulation/VoiceSource.h"

#include <cmath>

namespace
{
    template <typename Parameter> auto delivered (const Parameter* p)
    {
        // Chosen at compile time per handle type: the index when the parameter has getIndex, else
        // the converter applied to the raw value when convert exists, else the raw value.
        if constexpr (requires { p->getIndex (); })
            return p->getIndex ();
        else if constexpr (requires { p->convert (p->get ()); })
            return p->convert (p->get ());
        else
            return p->get ();
    }
} // namespace

void applySourceParameterValues (const SourceParameterHandles& h, VoiceSource& s)
{
    s.enabled = delivered (h.enabledSource_);
    // A transpose value t becomes t / 96 + 0.5: 0 gives 0.5, 48 gives 1.0 and -48 gives 0.0.
    s.pitchBase = (float)delivered (h.transpose_) / 96.0f + 0.5f;
    s.fineTune = delivered (h.fineTuning_);
    s.valueMode = delivered (h.valueMode_);
    s.combinedMode = delivered (h.combinedMode_);
    s.absValues = delivered (h.absValues_);
    s.bandlimit = delivered (h.bandlimit_);
    s.useImaginary = delivered (h.useImaginary_);
    s.stereoPlanes = delivered (h.stereoPlanes_);
    s.collapseMode = delivered (h.collapseMode_);
    s.collapseShape = delivered (h.collapseShape_);
    s.speedBase = delivered (h.simSpeed_);
    s.linkSpeed = delivered (h.linkSpeed_);
    s.simReverse = delivered (h.simReverse_);
    s.kineticBase = delivered (h.kineticStrength_);
    s.potentialBase = delivered (h.potentialStrength_);
    s.clipMode = delivered (h.ampMode_);
    const float threshold = delivered (h.compressThreshold_);
    s.compressThreshold = threshold;
    // Same formula as ShapingConversions::compressMakeup: a threshold of -20 gives -0.75 × -20 =
    // 15 dB, so 10^(15/20) ≈ 5.62; it is zero when the product is -100 dB or lower.
    s.compressMakeup = -0.75f * threshold > -100.0f ? std::pow (10.0f, -0.75f * threshold / 20.0f) : 0.0f;
    s.preGainBase = delivered (h.preGain_);
    s.postGain = delivered (h.postGain_);
    s.smoothBase = delivered (h.waveSmooth_);
    s.stretchBase = delivered (h.waveStretch_);
    s.warpBase = delivered (h.waveWarp_);
    s.fmDepthBase = delivered (h.fmDepth_);
    s.fmRatioBase = delivered (h.fmRatio_);
    s.widthBase = delivered (h.peakWidth_);
    // Steps 1..25 map to 0..1: 1 gives 0, 13 gives 0.5 and 25 gives 1.
    s.stepsBase = ((float)delivered (h.waveStep_) - 1.0f) / 24.0f;
    s.edgeFade = (int32_t)delivered (h.edgeFade_);
    s.edgeMode = delivered (h.edgeMode_);
    s.flipEdges = delivered (h.flipEdges_);
    s.noisyEdges = delivered (h.dirtyEdges_);
    s.legatoReinit = delivered (h.legatoReinit_);
    s.autoReinit = delivered (h.autoReinit_);
    s.autoReinitSync = delivered (h.autoReinitSync_);
    s.autoReinitTimeBase = delivered (h.autoReinitTimeMs_);
    // 0 maps to 0 and 23 maps to 1.
    s.autoReinitSyncBase = (float)delivered (h.autoReinitTimeSync_) / 23.0f;
    s.waveDamp = delivered (h.waveDamp_);
    s.gainBase = delivered (h.gain_);
    s.panBase = delivered (h.pan_);
    s.sendA = delivered (h.toFilterA_);
    s.sendB = delivered (h.toFilterB_);
    s.setEnvelope (delivered (h.ampEnvA_), delivered (h.ampEnvD_), delivered (h.ampEnvS_), delivered (h.ampEnvR_));

    // These calls come after every field assignment, so anything they read from the engine already
    // holds this call's values.
    s.updateUnipolar ();
    s.updateStereoPlanes ();
    s.setSliceRate (delivered (h.simFramerate_));
    s.updateAutoReinitRate ();
    s.updatePitch ();
}
