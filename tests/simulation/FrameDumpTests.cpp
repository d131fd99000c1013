/*
 * Exercises FrameDump, which takes a JSON case (parameters, a 512-point initial wave, potentials,
 * frame count, sample rate and note) and returns JSON frames of the simulated wave. Case builds
 * that text and run parses the reply. The tests compare the dumped re/im arrays with a free
 * evolution computed independently in double precision. They also check that parameters and
 * potentials change the result and that numbers survive as float32. Finally, the built program
 * runs as a child process to check its exit status and error line.
 */
#include "FrameDump.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    using Complex = std::complex<double>;

    // Converts a vector of doubles into a JSON array value.
    juce::var numbers (const std::vector<double>& values)
    {
        juce::Array<juce::var> array;
        for (auto v : values)
            array.add (v);
        return array;
    }

    // One input case with the defaults the tests change field by field; params starts empty, so
    // the engine uses its own defaults unless a test sets a property.
    struct Case
    {
        std::vector<double> re = std::vector<double> (512), im = std::vector<double> (512);
        juce::DynamicObject::Ptr params = new juce::DynamicObject ();
        juce::Array<juce::var> potentials;
        int frames = 3;
        double sampleRate = 48000.0;
        int note = 60;

        // The keys written here are the ones the program reads; removing one, as the last test
        // does with "note", makes the case invalid.
        juce::String json () const
        {
            juce::DynamicObject::Ptr root = new juce::DynamicObject ();
            root->setProperty ("params", juce::var (params.get ()));
            root->setProperty ("initial_re", numbers (re));
            root->setProperty ("initial_im", numbers (im));
            root->setProperty ("potentials", potentials);
            root->setProperty ("n_frames", frames);
            root->setProperty ("sample_rate", sampleRate);
            root->setProperty ("note", note);
            return juce::JSON::toString (juce::var (root.get ()), true);
        }
    };

    // Rebuilds the 512 complex points of one dumped frame from its parallel "re" and "im" arrays.
    std::vector<Complex> waveOf (const juce::var& frame)
    {
        std::vector<Complex> z (512);
        for (int i = 0; i < 512; ++i)
            z[(size_t)i] = { (double)frame["re"][i], (double)frame["im"][i] };
        return z;
    }

    // A plain discrete Fourier transform in double precision: the outside calculation.
    std::vector<Complex> dft (const std::vector<Complex>& x, int sign)
    {
        const auto n = (int)x.size ();
        std::vector<Complex> y ((size_t)n);
        for (int k = 0; k < n; ++k)
        {
            Complex sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += x[(size_t)j] * std::polar (1.0, sign * 2.0 * M_PI * (double)(j * k % n) / n);
            // A positive sign is the inverse, so it divides by n; a negative sign leaves the
            // forward sum unscaled.
            y[(size_t)k] = sign > 0 ? sum / (double)n : sum;
        }
        return y;
    }

    // One free kinetic step of factor f: e^(-i f k² / 2) in the frequency domain.
    std::vector<Complex> freeStep (const std::vector<Complex>& x, double f)
    {
        auto spectrum = dft (x, -1);
        for (int j = 0; j < 512; ++j)
        {
            // Bins above 256 stand for negative frequencies, so j = 300 becomes -212 before
            // scaling by 2π/512; bin 256 keeps +256, which gives the same k² either way.
            const auto k = (j > 256 ? j - 512 : j) * 2.0 * M_PI / 512.0;
            spectrum[(size_t)j] *= std::polar (1.0, -0.5 * f * k * k);
        }
        return dft (spectrum, 1);
    }

    juce::var run (const Case& c)
    {
        // EXPECT rather than ASSERT records a failed run but still parses whatever json came back.
        const auto result = FrameDump::run (c.json ());
        EXPECT_TRUE (result.ok) << result.error;
        return juce::JSON::parse (juce::String (result.json));
    }
} // namespace

// The dumped waves agree with a free evolution computed independently in double precision: at the
// defaults (Speed 25 %, Kinetic 100 %, resolution M) the kinetic factor per frame is 40 × 0.25^2.2.
TEST (FrameDump, FreeEvolutionMatchesAnOutsideCalculation)
{
    Case c;
    std::vector<Complex> initial (512);
    for (int i = 0; i < 512; ++i)
    {
        // A Gaussian centred on point 256 with width 20, carrying a phase ramp of 0.3 rad per
        // point; the case receives float-rounded copies, which the 2e-5 bound allows for.
        initial[(size_t)i] = std::exp (-0.5 * std::pow ((i - 256.0) / 20.0, 2.0)) * std::polar (1.0, 0.3 * i);
        c.re[(size_t)i] = (float)initial[(size_t)i].real ();
        c.im[(size_t)i] = (float)initial[(size_t)i].imag ();
    }
    const auto dump = run (c);
    const auto* frames = dump["frames"].getArray ();
    ASSERT_NE (frames, nullptr);
    ASSERT_EQ (frames->size (), 3);

    // 0.25^2.2 ≈ 0.0474, so each frame applies a kinetic factor of about 1.89.
    const auto factor = 40.0 * std::pow (0.25, 2.2);
    auto expected = initial;
    for (int f = 0; f < 3; ++f)
    {
        // Frame f is compared with f + 1 steps, since even the first dumped frame has already
        // advanced once.
        expected = freeStep (expected, factor);
        const auto got = waveOf ((*frames)[f]);
        double error = 0.0;
        for (size_t i = 0; i < got.size (); ++i)
            error = std::max (error, std::abs (got[i] - expected[i]));
        EXPECT_LT (error, 2.0e-5) << "frame " << f;
        EXPECT_EQ ((*frames)[f]["frame"].getArray ()->size (), 512);
    }
}

TEST (FrameDump, ParametersAndPotentialsReachTheEngine)
{
    Case c;
    for (int i = 0; i < 512; ++i)
        c.re[(size_t)i] = std::exp (-0.5 * std::pow ((i - 200.0) / 15.0, 2.0));
    const auto plain = run (c);

    // A potential at point 210 of strength 1, near the Gaussian centred on 200, so point 205 must
    // differ by frame 2.
    c.potentials.add (juce::Array<juce::var> { 210, 1 });
    const auto withPotential = run (c);
    EXPECT_NE ((double)plain["frames"][2]["re"][205], (double)withPotential["frames"][2]["re"][205]);

    // Zero speed, no edge fade and no band limit leave the wave unchanged, so the sampled points
    // must equal the input as the processor would render it.
    c.params->setProperty ("simSpeed_I", 0.0);
    c.params->setProperty ("edgeFade_I", 0.0);
    c.params->setProperty ("bandlimit_I", 0);
    const auto frozen = run (c);
    // The processor renders with denormals flushed to zero, as a user hears it.
    const auto heard = [] (double x) { return std::abs ((float)x) < FLT_MIN ? 0.0f : (float)x; };
    // Every 31st point samples both the peak region and the far tails, where the Gaussian falls
    // below FLT_MIN.
    for (int i = 0; i < 512; i += 31)
        EXPECT_EQ ((float)(double)frozen["frames"][2]["re"][i], heard (c.re[(size_t)i])) << i;
}

TEST (FrameDump, NumbersRoundTripAsFloat32)
{
    Case c;
    for (int i = 0; i < 512; ++i)
        c.re[(size_t)i] = (float)std::sin (i * 0.1) / 3.0f;
    c.frames = 1;
    // One frame at zero speed, so the dumped values are the input itself and must survive the JSON
    // round trip exactly as float32.
    c.params->setProperty ("simSpeed_I", 0.0);
    const auto dump = run (c);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ ((float)(double)dump["frames"][0]["re"][i], (float)c.re[(size_t)i]) << i;
}

// The program itself: bad input exits 2 with one line on stderr; a good case exits 0.
TEST (FrameDump, ProgramRejectsBadInputWithStatusTwo)
{
    // QV_FRAMES_BINARY is the path of the built program, supplied to the test at build time.
    const juce::File binary (QV_FRAMES_BINARY);
    ASSERT_TRUE (binary.existsAsFile ());
    const auto folder = juce::File::createTempFile ("qv-frames");
    ASSERT_TRUE (folder.createDirectory ());

    // Writes the text to case.json, passes its path as the only argument and captures stdout and
    // stderr together; the exit code is read after waiting up to 30 seconds.
    auto runProgram = [&] (const juce::String& text, juce::String& output)
    {
        const auto file = folder.getChildFile ("case.json");
        file.replaceWithText (text);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { binary.getFullPathName (), file.getFullPathName () },
            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        output = process.readAllProcessOutput ();
        process.waitForProcessToFinish (30000);
        return (int)process.getExitCode ();
    };

    Case good;
    good.frames = 1;
    juce::String output;
    EXPECT_EQ (runProgram (good.json (), output), 0);
    EXPECT_TRUE (output.startsWith ("{\"frames\": ["));

    // Four invalid inputs: malformed JSON, an initial_re of 511 points, a parameter name the
    // engine does not know, and a case without "note".
    Case shortArray;
    shortArray.re.pop_back ();
    Case unknown;
    unknown.params->setProperty ("noSuchParameter_I", 1);
    auto missing = juce::JSON::parse (good.json ());
    missing.getDynamicObject ()->removeProperty ("note");

    for (const auto& bad :
        { juce::String ("{not json"), shortArray.json (), unknown.json (), juce::JSON::toString (missing, true) })
    {
        EXPECT_EQ (runProgram (bad, output), 2) << bad.substring (0, 40);
        EXPECT_TRUE (output.startsWith ("qv-frames: ")) << output;
        // After trimming, no newline may remain, so the error report is exactly one line.
        EXPECT_EQ (output.trim ().indexOfChar ('\n'), -1) << output;
    }
    folder.deleteRecursively ();
}
