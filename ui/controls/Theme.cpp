/*
 * Builds and holds the editor's process-wide theme: typefaces loaded from embedded resource files,
 * a palette, integer layout metrics, seven fonts, the glow background painter, icon and name
 * lists, and a start-up check of the fonts. Colours, icons and names are built during static
 * initialisation. The fonts sit in raw static storage until initialiseTheme constructs them on
 * first use, and an exit handler destroys them. setUiScale clamps the scale, then rebuilds the
 * fonts, then the base metrics, then the metrics derived from both. The glyph checks compare each
 * character's outline with the outline of a code point that no font maps.
 */
#include "ui/controls/Theme.h"

#include "QvData.h"
#include "core/ModulatorParams.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
    // Searches the generated resource table one entry at a time by original file name. When
    // nothing matches, size is set to 0 and null is returned, so callers test the pointer before
    // using size.
    const char* findEmbeddedFile (const char* fileName, int& size)
    {
        for (int i = 0; i < QvData::namedResourceListSize; ++i)
            if (juce::String (QvData::originalFilenames[i]) == fileName)
                return QvData::getNamedResource (QvData::namedResourceList[i], size);

        size = 0;
        return nullptr;
    }

    juce::String embeddedText (const char* fileName)
    {
        int size = 0;
        const auto* data = findEmbeddedFile (fileName, size);
        // A missing file gives an empty string, so its icon list entry is empty rather than absent
        // and the indices stay aligned with the name lists.
        return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
    }

    juce::Typeface::Ptr loadEmbeddedTypeface (const char* fileName)
    {
        int size = 0;
        const auto* data = findEmbeddedFile (fileName, size);
        if (data == nullptr)
            return new juce::CustomTypeface(); // empty: the start-up check reports it

        // The typeface is made from the resource bytes and their stored size. Its name is what
        // checkEmbeddedFonts compares with the expected family.
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    int roundMetric (float value) { return juce::roundToInt (value); }

    juce::Font makeFont (const juce::Typeface::Ptr& typeface, int baseHeight, float scale)
    {
        // The height is base × scale through roundMetric, raised to at least 1. For example, base
        // 16 at scale 0.5 gives 8, and base 11 at scale 0.1 gives 1.1, which rounds to 1.
        return juce::Font (typeface).withHeight ((float) juce::jmax (1, roundMetric ((float) baseHeight * scale)));
    }

    // A zero-degree turn keeps the hue but sends the parsed colour through HSV, so each palette
    // entry is rebuilt from its hue, saturation, brightness and alpha.
    juce::Colour paletteColour (const char* hex) { return shiftHue (juce::Colour::fromString (hex), 0.0f); }
}

//==============================================================================
namespace
{
    // Held where the exit handler below can let go of them while the framework still counts
    // its objects (a debug build reports anything alive after that as a leak).
    juce::Typeface::Ptr& michromaHolder()
    {
        // A function-local static, loaded on the first call (the first font build or the start-up
        // check) and kept until the exit handler in initialiseTheme resets it.
        static juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("Michroma-Regular.ttf");
        return typeface;
    }

    juce::Typeface::Ptr& interLightHolder()
    {
        static juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("Inter-Light.ttf");
        return typeface;
    }

    juce::Typeface::Ptr& shareTechMonoHolder()
    {
        static juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("ShareTechMono-Regular.ttf");
        return typeface;
    }
}

// Each getter returns another reference-counted pointer to the held typeface, so all callers share
// one object.
juce::Typeface::Ptr getMichromaTypeface() { return michromaHolder(); }
juce::Typeface::Ptr getInterLightTypeface() { return interLightHolder(); }
juce::Typeface::Ptr getShareTechMonoTypeface() { return shareTechMonoHolder(); }

//==============================================================================
juce::Colour shiftHue (juce::Colour colour, float degrees)
{
    // The turn is added as a fraction of a full circle and wrapped into 0..1. Hue 0.9 turned by
    // 36° gives fmod(1.0, 1) = 0. Hue 0.1 turned by −90° gives fmod(−0.15, 1) = −0.15, which the
    // next step lifts to 0.85.
    auto hue = std::fmod (degrees / 360.0f + colour.getHue(), 1.0f);
    if (hue < 0.0f)
        hue += 1.0f;

    return juce::Colour::fromHSV (hue, colour.getSaturation(), colour.getBrightness(), colour.getFloatAlpha());
}

// The palette is defined before the fonts and metrics so that every global of this file exists
// in declaration order when the start-up builder below runs.
const juce::Colour paletteTeal = paletteColour ("62CDC5");
const juce::Colour paletteSand = paletteColour ("ECDF93");
const juce::Colour palettePink = paletteColour ("ED9DE4");
const juce::Colour paletteGreen = paletteColour ("A7CF93");
const juce::Colour paletteBlush = paletteColour ("EBD6D6");
const juce::Colour paletteCoral = paletteColour ("FF8D8D");
// It is defined after paletteTeal in the same file, so it copies a colour that is already
// initialised.
const juce::Colour paletteTealCopy = paletteTeal;
const juce::Colour controlTextColour { 0xFFE6E6E6 };
const juce::Colour secondaryTextColour { 0xE6C9D1D7 };
const juce::Colour iconPlaceholderColour { 0xFF00E5FF };

// Only index 0 gets pink; any other index gets green.
juce::Colour sourceAccent (int sourceIndex) { return sourceIndex == 0 ? palettePink : paletteGreen; }

juce::Array<ControlLabel*> allControlLabels;
juce::Array<ModButton*> allModButtons;

//==============================================================================
float uiScale = 1.0f;

// These defaults equal what rebuildFontsAndMetrics computes at scale 1, so code that reads them
// before initialiseTheme sees the same numbers as after it.
int headerHeight = 40;
int footerHeight = 40;
int textBoxWidth = 50;
int knobSize = 50;
int sliderThickness = 21;
int sliderLength = 93;
int rowHeight = 26;
int controlGap = 4;
int radioGap = 3;
int lcdBoxWidth = 40;
int lcdRowHeight = 17;
int modButtonSize = 15;
int modButtonGap = 5;
int cursorIconSize = 24;
float waveLineHalfWidth = 1.5f;
float potentialMarkerWidth = 1.5f;

int captionHeight = 16;
int modButtonKnobX = 29;
int modButtonKnobY = 54;
int modButtonBoxX = 55;
int modButtonBoxY = 25;
int modButtonSliderX = 100;
int modButtonRowY = 6;

// The fonts live in static storage and are made on first use of the toolkit: building them
// during static initialisation would reach into framework globals that may not exist yet.
namespace
{
    // Each index gets its own static block, sized and aligned for a Font. The block holds no
    // object until rebuildFonts with firstTime constructs one in place, and only the exit handler
    // destroys it.
    template <int index>
    juce::Font& fontSlot()
    {
        alignas (juce::Font) static std::byte storage[sizeof (juce::Font)];
        // launder lets the returned reference reach the Font that is built in this storage later,
        // since the references below are bound before it exists.
        return *std::launder (reinterpret_cast<juce::Font*> (storage));
    }
}

juce::Font& labelFont = fontSlot<0>();
juce::Font& valueFont = fontSlot<1>();
juce::Font& textFont = fontSlot<2>();
juce::Font& lcdFont = fontSlot<3>();
juce::Font& lcdSmallFont = fontSlot<4>();
juce::Font& cursorModeFont = fontSlot<5>();
juce::Font& waveViewFont = fontSlot<6>();

// For example, base 15 at scale 0.8 gives 12. Base 4 at the minimum scale 0.1 gives 0.4, which is
// lifted to 1, so no metric reaches zero.
int scaledMetric (int base) { return juce::jmax (1, roundMetric ((float) base * uiScale)); }

namespace
{
    void rebuildDerivedMetrics()
    {
        // At scale 1 labelFont is 16 high, so captionHeight is 16. The other values follow:
        // modButtonKnobX 25 + round(15/3.5) = 29, modButtonKnobY 16 − 15 − 1 + 50 + 4 = 54,
        // modButtonBoxX 55, modButtonBoxY 16 + 1 + 2 + 13 − 7 = 25, modButtonSliderX 7 + 93 = 100
        // and modButtonRowY 6. These match the globals' initial values.
        captionHeight = roundMetric (labelFont.getHeight());
        modButtonKnobX = knobSize / 2 + roundMetric ((float) modButtonSize / 3.5f);
        modButtonKnobY = captionHeight - modButtonSize - 1 + knobSize + controlGap;
        modButtonBoxX = textBoxWidth + modButtonGap;
        modButtonBoxY = captionHeight + 1 + controlGap / 2 + rowHeight / 2 - modButtonSize / 2;
        modButtonSliderX = modButtonSize / 2 + sliderLength;
        modButtonRowY = rowHeight / 2 - modButtonSize / 2;
    }

    // The order is the same as the specs in rebuildFonts, and the exit handler walks this list to
    // destroy each font.
    std::array<juce::Font*, 7> allFonts()
    {
        return { &labelFont, &valueFont, &textFont, &lcdFont, &lcdSmallFont, &cursorModeFont, &waveViewFont };
    }

    // Makes each font anew; the first call constructs them in their storage.
    void rebuildFonts (float s, bool firstTime = false)
    {
        // Entry i describes font i of allFonts. In order: labelFont Michroma 16, valueFont Inter
        // Light 11, textFont Inter Light 14, lcdFont Share Tech Mono 13, lcdSmallFont 12,
        // cursorModeFont 14 and waveViewFont 12. All are base heights before scaling.
        const std::pair<juce::Typeface::Ptr, int> specs[] = {
            { getMichromaTypeface(), 16 },      { getInterLightTypeface(), 11 },    { getInterLightTypeface(), 14 },
            { getShareTechMonoTypeface(), 13 }, { getShareTechMonoTypeface(), 12 }, { getShareTechMonoTypeface(), 14 },
            { getShareTechMonoTypeface(), 12 }
        };
        const auto fonts = allFonts();
        for (size_t i = 0; i < fonts.size(); ++i)
        {
            auto font = makeFont (specs[i].first, specs[i].second, s);
            // The first call has to construct, because the storage holds no Font yet. Later calls
            // assign over the live Font, so its address, which captions keep, does not change.
            if (firstTime)
                new (fonts[i]) juce::Font (std::move (font));
            else
                *fonts[i] = std::move (font);
        }
    }

    void rebuildFontsAndMetrics (float s)
    {
        headerHeight = footerHeight = scaledMetric (40);

        // Fonts come first because captionHeight and the derived metrics read labelFont's new
        // height.
        rebuildFonts (s);

        captionHeight = roundMetric (labelFont.getHeight());

        controlGap = scaledMetric (4);
        rowHeight = scaledMetric (26);
        knobSize = scaledMetric (50);
        sliderLength = scaledMetric (93);
        sliderThickness = scaledMetric (21);
        textBoxWidth = scaledMetric (50);
        lcdBoxWidth = scaledMetric (40);
        lcdRowHeight = scaledMetric (17);
        radioGap = scaledMetric (3);
        modButtonSize = scaledMetric (15);
        cursorIconSize = scaledMetric (24);
        modButtonGap = scaledMetric (5);
        waveLineHalfWidth = potentialMarkerWidth = 1.5f * s;

        // This runs last because it reads the base metrics set just above.
        rebuildDerivedMetrics();
    }

}

void initialiseTheme()
{
    // The function-local static runs the lambda once, even with concurrent callers; every later
    // call only reads the flag.
    static const bool built = [] {
        // A font that is missing or lacks a glyph would draw blanks or boxes, not another font.
        jassert (checkEmbeddedFonts().isEmpty());

        // The firstTime build constructs the seven fonts in their storage. The next call assigns
        // them again and sets every metric at the current scale.
        rebuildFonts (uiScale, true);
        rebuildFontsAndMetrics (uiScale);
        // The handler is registered after the typeface holders were constructed during the first
        // build, so it runs before their static destructors. It destroys the fonts first and then
        // empties the holders.
        std::atexit ([] {
            for (auto* font : allFonts())
                font->~Font();
            michromaHolder() = nullptr;
            interLightHolder() = nullptr;
            shareTechMonoHolder() = nullptr;
        });
        return true;
    }();
    juce::ignoreUnused (built);
}

void setUiScale (float scale)
{
    // This makes sure the fonts exist before rebuildFontsAndMetrics assigns over them.
    initialiseTheme();
    if (std::isnan (scale))
        return; // no size to follow: keep the scale there is

    // For example, 1.5 becomes 1, 0.05 becomes 0.1, and 0.75 stays as it is.
    const auto s = scale < 0.1f ? 0.1f : juce::jmin (scale, 1.0f);
    // A change under 0.001 is ignored, for example 0.9995 when the scale is 1, so repeated calls
    // with nearly the same size rebuild nothing.
    if (std::abs (s - uiScale) < 0.001f)
        return;

    uiScale = s;
    rebuildFontsAndMetrics (s);
}

//==============================================================================
namespace
{
    juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

    void drawCornerGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> corner, juce::Colour deepTint)
    {
        // The radial gradient is centred on the corner, with its edge point r along each axis, so
        // its radius is r√2. For a 300 × 200 area, r is 66 and the radius about 93. The tint
        // (alpha 26, then 18 at a tenth of the radius) fades to clear by 0.35 of the radius, about
        // 33 pixels from the corner.
        const auto r = 0.33f * juce::jmin (area.getWidth(), area.getHeight());
        juce::ColourGradient gradient (withAlphaByte (deepTint, 26), corner, juce::Colours::black.withAlpha ((juce::uint8) 0),
                                       corner + juce::Point<float> (r, r), true);
        gradient.addColour (0.1, withAlphaByte (deepTint, 18));
        gradient.addColour (0.35, juce::Colours::black.withAlpha ((juce::uint8) 0));
        g.setGradientFill (gradient);
        g.fillRect (area);
    }
}

void drawGlowBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale)
{
    initialiseTheme();
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // An empty or inverted area draws nothing.
    if (w <= 0.0f || h <= 0.0f)
        return;

    // The tint is darkened into a narrow band: saturation is 0.6× clamped to 0.05..0.35, and
    // brightness 0.35× clamped to 0.1..0.35. A full-brightness tint gives brightness 0.35 and a
    // brightTint of 0.4025.
    const auto deepTint = juce::Colour::fromHSV (tint.getHue(),
                                                 juce::jlimit (0.05f, 0.35f, 0.6f * tint.getSaturation()),
                                                 juce::jlimit (0.1f, 0.35f, 0.35f * tint.getBrightness()),
                                                 1.0f);
    const auto brightTint = juce::Colour::fromHSV (deepTint.getHue(), deepTint.getSaturation(),
                                                   juce::jmin (1.0f, 1.15f * deepTint.getBrightness()), 1.0f);
    const auto black = juce::Colours::black;

    // Layers are painted back to front: near-opaque black, the central glow, a diagonal sheen,
    // four corner glows, then scanlines.
    g.setColour (withAlphaByte (black, 245));
    g.fillRect (area);

    // The glow ellipse is the inner rectangle (6% of the width and 10% of the height taken from
    // each side), scaled by glowScale about its centre. So glowScale 1 fills that inner rectangle.
    const auto inner = area.reduced (0.06f * w, 0.1f * h);
    const auto glow = juce::Rectangle<float> (glowScale * inner.getWidth(), glowScale * inner.getHeight())
                          .withCentre (inner.getCentre());
    {
        const auto centre = glow.getCentre();
        // The gradient runs horizontally for 1.15 × half the ellipse height, so on a wider ellipse
        // the outer part takes the last stop, opaque black.
        const auto radius = 1.15f * glow.getHeight() * 0.5f;
        juce::ColourGradient gradient (withAlphaByte (brightTint, 191), centre, withAlphaByte (black, 255),
                                       centre + juce::Point<float> (radius, 0.0f), true);
        gradient.addColour (0.12, withAlphaByte (brightTint, 140));
        gradient.addColour (0.3, withAlphaByte (deepTint, 82));
        gradient.addColour (0.6, withAlphaByte (black, 217));
        g.setGradientFill (gradient);
        g.fillEllipse (glow);
    }

    {
        // A linear sheen runs from just left of and below the top-left corner to above the right
        // side. It is clear from 0.7 of its length onwards.
        const auto w2 = 0.85f * w, h2 = 0.85f * h;
        juce::ColourGradient sheen (withAlphaByte (deepTint, 11), x - 0.15f * w2, y + 0.15f * h2,
                                    withAlphaByte (black, 0), x + w2, y - 0.25f * h2, false);
        sheen.addColour (0.35, withAlphaByte (deepTint, 5));
        sheen.addColour (0.7, withAlphaByte (black, 0));
        g.setGradientFill (sheen);
        g.fillRect (area);
    }

    drawCornerGlow (g, area, { x, y }, deepTint);
    drawCornerGlow (g, area, { x + w, y }, deepTint);
    drawCornerGlow (g, area, { x, y + h }, deepTint);
    drawCornerGlow (g, area, { x + w, y + h }, deepTint);

    // The saved state restores the graphics colour after the scanline loop.
    juce::Graphics::ScopedSaveState saved (g);
    const auto X = roundMetric (x), Y = roundMetric (y), W = roundMetric (w), H = roundMetric (h);
    // Only every second row of the integer-rounded bounds gets a one-pixel line, which gives the
    // scanline pattern.
    for (int i = 0; i < H; i += 2)
    {
        // d is a row's distance from the middle: 0 at the centre and 1 at the top and bottom rows.
        // The H == 1 case avoids dividing by zero. With H = 100, row 0 gives d = 1 and row 50
        // gives about 0.01.
        const auto d = H == 1 ? 0.0f : std::abs ((float) i / (float) (H - 1) - 0.5f) * 2.0f;
        // The peak is 0.06 at the centre, about alpha 15 out of 255. At the edges it is 0.06·e⁻⁶ ≈
        // 0.00015, which rounds to alpha 0.
        const auto a = 0.06f * std::exp (-6.0f * d * d);
        const auto alpha = a <= 0.0f ? 0 : (a >= 1.0f ? 255 : roundMetric (255.0f * a));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) alpha));
        g.fillRect (X, Y + i, W, 1);
    }
}

//==============================================================================
const juce::StringArray waveShapeIcons {
    embeddedText ("wave_sine.svg"),       embeddedText ("wave_ramp.svg"),       embeddedText ("wave_tri.svg"),
    embeddedText ("wave_square.svg"),     embeddedText ("wave_noise.svg"),      embeddedText ("wave_chirp.svg"),
    embeddedText ("wave_phase_jump.svg"), embeddedText ("wave_alt_lobes.svg"),  embeddedText ("wave_phase_flip.svg"),
    embeddedText ("wave_logistic.svg"),   embeddedText ("wave_skew_saw.svg")
};

// Sine, Ramp, Tri, Rect and Noise share the wave-shape drawings.
const juce::StringArray lfoShapeIcons {
    embeddedText ("wave_sine.svg"), embeddedText ("wave_ramp.svg"),  embeddedText ("wave_tri.svg"),
    embeddedText ("wave_square.svg"), embeddedText ("wave_noise.svg"), embeddedText ("lfo_awf1.svg"),
    embeddedText ("lfo_awf2.svg"),  embeddedText ("lfo_awf3.svg"),  embeddedText ("lfo_perlin.svg")
};

// Copied once during static initialisation from the core list, in its order, so a target name's
// index here is its index there.
const juce::StringArray modTargetNames = [] {
    juce::StringArray names;
    for (const auto* name : ModulatorParams::modTargetNames)
        names.add (name);
    return names;
}();

//==============================================================================
juce::String getEmbeddedFontFamily (const juce::Typeface::Ptr& typeface)
{
    // A null typeface reports an empty string, which never equals an expected family name.
    return typeface != nullptr ? typeface->getName() : juce::String();
}

bool typefaceHasGlyph (const juce::Typeface::Ptr& typeface, juce::juce_wchar character)
{
    if (typeface == nullptr)
        return false;

    // The framework draws a character the font lacks with the font's "missing glyph" shape, which
    // is what a code point that no font maps (U+10FFFF) gives. Blanks have no outline of their
    // own, so they count as present when their advance is that of a real blank.
    static constexpr juce::juce_wchar neverMapped = 0x10FFFF;
    juce::Path glyph, missing;
    typeface->getOutlineForGlyph ((int) character, glyph);
    typeface->getOutlineForGlyph ((int) neverMapped, missing);

    if (juce::CharacterFunctions::isWhitespace (character))
        return typeface->getStringWidth (juce::String::charToString (character)) > 0.0f;

    // A present character has an outline that is not empty and differs from the missing-glyph
    // outline. A character the font does not map returns that same shape and so counts as missing.
    return ! glyph.isEmpty() && glyph != missing;
}

juce::String findMissingGlyphs (const juce::Typeface::Ptr& typeface, const juce::String& text)
{
    juce::String missing;
    // Each missing character is reported once, in order of first appearance. For example, "aXbX"
    // with X missing gives "X".
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! typefaceHasGlyph (typeface, c) && ! missing.containsChar (c))
            missing << juce::String::charToString (c);
    }
    return missing;
}

juce::StringArray checkEmbeddedFonts()
{
    juce::StringArray problems;

    // Families are compared exactly. The empty fallback typeface from loadEmbeddedTypeface does
    // not carry the expected name, so a missing file is reported here.
    const auto expectFamily = [&] (const juce::Typeface::Ptr& typeface, const juce::String& family) {
        if (getEmbeddedFontFamily (typeface) != family)
            problems.add ("typeface \"" + family + "\" not loaded from its embedded file (got \""
                          + getEmbeddedFontFamily (typeface) + "\")");
    };
    expectFamily (getMichromaTypeface(), "Michroma");
    expectFamily (getInterLightTypeface(), "Inter");
    expectFamily (getShareTechMonoTypeface(), "Share Tech Mono");

    const auto expectGlyphs = [&] (const juce::Typeface::Ptr& typeface, const juce::String& fontName,
                                   const juce::String& text) {
        const auto missing = findMissingGlyphs (typeface, text);
        if (missing.isNotEmpty())
            problems.add (fontName + " lacks \"" + missing + "\"");
    };

    // Printable ASCII is the base of every caption, value text and choice text.
    juce::String ascii;
    // Code points 32 to 126, the 95 printable ASCII characters.
    for (juce::juce_wchar c = 32; c < 127; ++c)
        ascii << juce::String::charToString (c);

    // The selectors and radio groups (textFont) show the choice lists, including the combine
    // modes with their superscripts "r² + i²" and "rⁱ"; value boxes (valueFont and the LCD fonts)
    // show value texts, some in degrees.
    const juce::String superscripts = juce::String::fromUTF8 ("\xc2\xb2\xe2\x81\xb1");
    const juce::String lcdExtras = juce::String::fromUTF8 ("\xc2\xb0\xc2\xb2");

    // Problems are listed with the three family checks first, then one glyph line per font. Inter
    // Light is the only font checked for the superscripts as well as the extras.
    expectGlyphs (getMichromaTypeface(), "Michroma", ascii);
    expectGlyphs (getInterLightTypeface(), "Inter Light", ascii + superscripts + lcdExtras);
    expectGlyphs (getShareTechMonoTypeface(), "Share Tech Mono", ascii + lcdExtras);
    return problems;
}
