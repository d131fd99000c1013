#include "synth/ModLFO.h"

#include <cmath>

ModLFO::ModLFO (int index, const ModulatorParams* modulationParams)
    : lfoIndex (index)
    , modulation (modulationParams)
    , tables (Utilities::LfoTables::get ())
{
    buildPerlinPermutation ();
    drawNoise ();
}

void ModLFO::setSampleRate (double sampleRate) noexcept
{
    controlRate = (float)sampleRate / (float)samplesPerStep;
    updateRate ();
}

void ModLFO::setTempo (double bpm) noexcept
{
    tempo = (float)bpm;
    updateRate ();
}

int ModLFO::divisionIndexFor (float rateValue) noexcept
{
    const auto nearest = std::round (rateValue * (float)numDivisions);
    if (!(nearest > 0.0f)) // also NaN
        return 0;
    return (int)std::min (nearest, (float)(numDivisions - 1));
}

void ModLFO::updateRate () noexcept
{
    const auto rateHz = synced.load (std::memory_order_relaxed)
        ? tempo / (beatsPerCycle[(size_t)divisionIndexFor (rateValue)] * 60.0f)
        : rateValue * rateValue * maxFreeRateHz;

    // A tempo or sample rate that is not a positive number (before preparation, or from a broken host)
    // stops the LFO instead of sending its phase out of the table.
    const auto increment = controlRate > 0.0f ? rateHz / controlRate : 0.0f;
    phaseIncrement = std::isfinite (increment) && increment > 0.0f ? increment : 0.0f;
    perlinStep = phaseIncrement;
}

void ModLFO::applyRateModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table) noexcept
{
    const auto base = synced.load (std::memory_order_relaxed) ? syncBase.load (std::memory_order_relaxed)
                                                              : freeBase.load (std::memory_order_relaxed);
    const auto v
        = ModulatorParams::applyModulation (table, (std::uint8_t) (firstRateTarget + lfoIndex), base, modSources);
    if (std::abs (v - lastRateInput) > 0.0001f)
    {
        lastRateInput = rateValue = v;
        updateRate ();
    }
}

void ModLFO::applyRateModulation (const float* modSources) noexcept
{
    if (modulation == nullptr)
        return applyRateModulation (modSources, nullptr);

    const auto table = modulation->getCompiledRoutes ();
    applyRateModulation (modSources, table.get ());
}

float ModLFO::readTable (const Utilities::LfoTables::Table& table) const noexcept
{
    constexpr auto size = Utilities::LfoTables::size;
    const auto d = phase * (float)size;
    auto i = (int)d;
    if (i >= size)
        i -= size;
    const auto j = i + 1 < size ? i + 1 : 0;
    return table[(size_t)i] + (table[(size_t)j] - table[(size_t)i]) * (d - (float)i);
}

float ModLFO::perlinValue () noexcept
{
    const auto x = perlinPosition;
    const auto n = (int)std::floor (x);
    const auto f = x - (float)n;
    const auto hashAt = [this] (int lattice) { return perlinPerm[perlinPerm[(size_t)(lattice & (perlinPeriod - 1))]]; };
    const auto g0 = (hashAt (n) & 1) != 0 ? f : -f;
    const auto g1 = (hashAt (n + 1) & 1) != 0 ? f - 1.0f : -(f - 1.0f);

    // The lattice repeats every perlinPeriod units, so wrapping the position changes nothing audible
    // and keeps its fraction precise however long the note is held.
    perlinPosition = x + perlinStep;
    if (perlinPosition >= (float)perlinPeriod)
        perlinPosition -= (float)perlinPeriod * std::floor (perlinPosition / (float)perlinPeriod);

    const auto fade = f * f * f * (f * (6.0f * f - 15.0f) + 10.0f);
    return juce::jlimit (-1.0f, 1.0f, 2.0f * (g0 + fade * (g1 - g0)));
}

float ModLFO::getNextValue () noexcept
{
    const auto currentShape = shape.load (std::memory_order_relaxed);
    float value = 0.0f;
    if (const auto* table = tables.forShape (currentShape))
        value = readTable (*table);
    else if (currentShape == rect)
        value = phase < 0.5f ? 1.0f : -1.0f;
    else if (currentShape == noise)
        value = heldValue;
    else if (currentShape == perlin)
        value = perlinValue ();

    // Wrapped fully: a step can be longer than a cycle at high synced rates and low sample rates.
    phase += phaseIncrement;
    if (phase >= 1.0f)
    {
        if (currentShape == noise)
            drawNoise ();
        phase -= std::floor (phase);
        if (phase >= 1.0f) // a remainder that rounds up to the next cycle
            phase = 0.0f;
    }
    return value;
}

void ModLFO::retrigger () noexcept
{
    const auto offset = phaseOffset.load (std::memory_order_relaxed);
    phase = offset - std::floor (offset);
    if (!(phase >= 0.0f && phase < 1.0f))
        phase = 0.0f;

    const auto currentShape = shape.load (std::memory_order_relaxed);
    if (currentShape == noise)
        drawNoise ();
    else if (currentShape == perlin)
        buildPerlinPermutation ();
}

void ModLFO::buildPerlinPermutation () noexcept
{
    // The LFO's own generator, seeded at construction: seeding a fresh one here would read the clocks
    // on the audio thread at every note.
    for (int i = 0; i < perlinPeriod; ++i)
        perlinPerm[(size_t)i] = (std::uint8_t)i;
    for (int a = perlinPeriod; a >= 2; --a)
        std::swap (perlinPerm[(size_t)a - 1], perlinPerm[(size_t)random.nextInt (a)]);
    std::copy (perlinPerm.begin (), perlinPerm.begin () + perlinPeriod, perlinPerm.begin () + perlinPeriod);

    perlinPosition = random.nextFloat () * (float)perlinPeriod;
    if (perlinPosition >= (float)perlinPeriod)
        perlinPosition = 0.0f;
}
