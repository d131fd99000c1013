/*
 * Tests the theme's process-wide globals. setUiScale rebuilds every size metric and font height
 * from one clamped scale factor, and it ignores changes smaller than a thousandth. Embedded
 * typefaces back the fonts. Palette values, hue shifting, the glow background, the caption
 * registry and the shared name and icon lists are checked against fixed expectations. Every test
 * that moves the scale puts it back to 1.0 before it ends, because later tests read the same
 * globals and expect the 1.0 metrics.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlLabel.h"

namespace
{
    // One expected outcome of setUiScale. It holds the scale asked for and the scale the theme
    // keeps after clamping. Then come every integer metric, the wave line half width, the
    // mod-button offsets and the seven font heights, in the order the table's columns give them.
    struct ScaleRow
    {
        float requested, stored;
        int header, textBox, knob, sliderThick, sliderLen, row, gap, radio, lcdBox, lcdRow, modSize, modGap, cursorIcon;
        float lineHalfWidth;
        int caption, knobX, knobY, boxX, boxY, sliderX, rowY;
        int label, value, text, lcd, lcdSmall, cursorMode, waveView;
    };

    // The last two rows show the clamping. A request of 0.05 is stored as 0.1 and gives exactly
    // the 0.1 row's metrics, and 2.0 is stored as 1.0 and gives the 1.0 row's. Otherwise the
    // metrics shrink with the scale: the header is 40 at 1.0, 20 at 0.5 and 4 at 0.1.
    const ScaleRow scaleTable[] = {
        // requested stored  hdr box knob thk len row gap rad lcdB lcdR mod mgap icon line   cap kX kY  bX bY sX  rY  fonts
        { 1.0f, 1.0f, 40, 50, 50, 21, 93, 26, 4, 3, 40, 17, 15, 5, 24, 1.5f, 16, 29, 54, 55, 25, 100, 6, 16, 11, 14, 13, 12, 14, 12 },
        { 0.5f, 0.5f, 20, 25, 25, 10, 46, 13, 2, 2, 20, 8, 8, 2, 12, 0.75f, 8, 14, 26, 27, 12, 50, 2, 8, 6, 7, 6, 6, 7, 6 },
        { 0.1f, 0.1f, 4, 5, 5, 2, 9, 3, 1, 1, 4, 2, 2, 1, 2, 0.15f, 2, 3, 5, 6, 3, 10, 0, 2, 1, 1, 1, 1, 1, 1 },
        { 0.05f, 0.1f, 4, 5, 5, 2, 9, 3, 1, 1, 4, 2, 2, 1, 2, 0.15f, 2, 3, 5, 6, 3, 10, 0, 2, 1, 1, 1, 1, 1, 1 },
        { 2.0f, 1.0f, 40, 50, 50, 21, 93, 26, 4, 3, 40, 17, 15, 5, 24, 1.5f, 16, 29, 54, 55, 25, 100, 6, 16, 11, 14, 13, 12, 14, 12 },
    };
}

TEST (Theme, ScaleTableGivesEveryMetricAndFontHeight)
{
    for (const auto& row : scaleTable)
    {
        // Each row is labelled by its requested scale, so a failure names the row it came from.
        SCOPED_TRACE (juce::String (row.requested).toStdString());
        setUiScale (0.7f); // start elsewhere so that each row really rebuilds
        setUiScale (row.requested);

        EXPECT_FLOAT_EQ (uiScale, row.stored);
        EXPECT_EQ (headerHeight, row.header);
        // Header and footer share one table column, so the two heights must always match.
        EXPECT_EQ (footerHeight, row.header);
        EXPECT_EQ (textBoxWidth, row.textBox);
        EXPECT_EQ (knobSize, row.knob);
        EXPECT_EQ (sliderThickness, row.sliderThick);
        EXPECT_EQ (sliderLength, row.sliderLen);
        EXPECT_EQ (rowHeight, row.row);
        EXPECT_EQ (controlGap, row.gap);
        EXPECT_EQ (radioGap, row.radio);
        EXPECT_EQ (lcdBoxWidth, row.lcdBox);
        EXPECT_EQ (lcdRowHeight, row.lcdRow);
        EXPECT_EQ (modButtonSize, row.modSize);
        EXPECT_EQ (modButtonGap, row.modGap);
        EXPECT_EQ (cursorIconSize, row.cursorIcon);
        EXPECT_FLOAT_EQ (waveLineHalfWidth, row.lineHalfWidth);
        // The potential marker width shares the wave line's half-width column at every scale.
        EXPECT_FLOAT_EQ (potentialMarkerWidth, row.lineHalfWidth);
        EXPECT_EQ (captionHeight, row.caption);
        EXPECT_EQ (modButtonKnobX, row.knobX);
        EXPECT_EQ (modButtonKnobY, row.knobY);
        EXPECT_EQ (modButtonBoxX, row.boxX);
        EXPECT_EQ (modButtonBoxY, row.boxY);
        EXPECT_EQ (modButtonSliderX, row.sliderX);
        EXPECT_EQ (modButtonRowY, row.rowY);
        // getHeight returns a float, so each whole height from the table is cast before the
        // comparison.
        EXPECT_FLOAT_EQ (labelFont.getHeight(), (float) row.label);
        EXPECT_FLOAT_EQ (valueFont.getHeight(), (float) row.value);
        EXPECT_FLOAT_EQ (textFont.getHeight(), (float) row.text);
        EXPECT_FLOAT_EQ (lcdFont.getHeight(), (float) row.lcd);
        EXPECT_FLOAT_EQ (lcdSmallFont.getHeight(), (float) row.lcdSmall);
        EXPECT_FLOAT_EQ (cursorModeFont.getHeight(), (float) row.cursorMode);
        EXPECT_FLOAT_EQ (waveViewFont.getHeight(), (float) row.waveView);
    }
    // Restores the default scale so that later tests see the 1.0 metrics.
    setUiScale (1.0f);
}

TEST (Theme, ScaleChangesBelowOneThousandthAreIgnored)
{
    setUiScale (1.0f);
    // The font's address and its typeface are captured here to check that a later rebuild reuses
    // the same global object and typeface.
    const auto* fontBefore = &labelFont;
    const auto typefaceBefore = labelFont.getTypefacePtr();

    // A change of half a thousandth either way leaves the stored scale at 1.0. A NaN request is
    // ignored as well, so the metrics keep their 1.0 values, with rowHeight still 26.
    setUiScale (1.0005f);
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    setUiScale (0.9995f);
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    setUiScale (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    EXPECT_EQ (rowHeight, 26);

    // The globals keep their addresses across a rebuild: captions hold them by address.
    setUiScale (0.5f);
    EXPECT_EQ (&labelFont, fontBefore);
    // The rebuild changes the size only; the typeface pointer stays the embedded one.
    EXPECT_EQ (labelFont.getTypefacePtr(), typefaceBefore);
    setUiScale (1.0f);
}

TEST (Theme, EmbeddedTypefacesAreLoadedAndCoverTheTextsDrawnWithThem)
{
    // initialiseTheme loads the embedded typefaces before they are queried. checkEmbeddedFonts
    // returns a list of problems, empty when all is well, and the list is joined into the failure
    // message.
    initialiseTheme();
    EXPECT_TRUE (checkEmbeddedFonts().isEmpty()) << checkEmbeddedFonts().joinIntoString ("; ");

    EXPECT_EQ (getEmbeddedFontFamily (getMichromaTypeface()), "Michroma");
    EXPECT_EQ (getEmbeddedFontFamily (getInterLightTypeface()), "Inter");
    EXPECT_EQ (getEmbeddedFontFamily (getShareTechMonoTypeface()), "Share Tech Mono");
    // Repeated calls give back the same typeface pointer, which is what allows the fonts below to
    // be compared by pointer.
    EXPECT_EQ (getMichromaTypeface(), getMichromaTypeface());

    // Each UI font draws with its own embedded typeface, not a system one.
    EXPECT_EQ (labelFont.getTypefacePtr(), getMichromaTypeface());
    EXPECT_EQ (valueFont.getTypefacePtr(), getInterLightTypeface());
    EXPECT_EQ (textFont.getTypefacePtr(), getInterLightTypeface());
    for (const auto* font : { &lcdFont, &lcdSmallFont, &cursorModeFont, &waveViewFont })
        EXPECT_EQ (font->getTypefacePtr(), getShareTechMonoTypeface());

    // The combine-mode texts go through textFont; the superscript i exists only in Inter, so the
    // check must be able to tell a missing glyph from a present one.
    const auto superscriptI = juce::String::fromUTF8 ("r\xe2\x81\xb1");
    const auto squares = juce::String::fromUTF8 ("r\xc2\xb2 + i\xc2\xb2");
    // findMissingGlyphs returns, as a string, the characters of the text that the typeface cannot
    // draw. An empty result means full coverage.
    EXPECT_EQ (findMissingGlyphs (getInterLightTypeface(), superscriptI + squares), "");
    EXPECT_EQ (findMissingGlyphs (getMichromaTypeface(), superscriptI), juce::String::fromUTF8 ("\xe2\x81\xb1"));
    EXPECT_EQ (findMissingGlyphs (getShareTechMonoTypeface(), squares), "");
}

TEST (Theme, PaletteKeepsItsHexColoursWithAlphaZero)
{
    // Palette colours are stored with alpha zero, so each ARGB value equals the bare RGB hex. The
    // teal copy has the same value as teal.
    const std::pair<juce::Colour, juce::uint32> expected[] = {
        { paletteTeal, 0x0062CDC5 },  { paletteSand, 0x00ECDF93 },  { palettePink, 0x00ED9DE4 },
        { paletteGreen, 0x00A7CF93 }, { paletteBlush, 0x00EBD6D6 }, { paletteCoral, 0x00FF8D8D },
        { paletteTealCopy, 0x0062CDC5 }
    };
    for (const auto& [colour, argb] : expected)
        EXPECT_EQ (colour.getARGB(), argb);

    // Unlike the palette, the text and icon colours carry real alpha: they are fully opaque except
    // the secondary text, at E6.
    EXPECT_EQ (controlTextColour.getARGB(), 0xFFE6E6E6u);
    EXPECT_EQ (secondaryTextColour.getARGB(), 0xE6C9D1D7u);
    EXPECT_EQ (iconPlaceholderColour.getARGB(), 0xFF00E5FFu);
}

TEST (Theme, ShiftHueTurnsTheHueOnly)
{
    const juce::Colour red (0xFFFF0000), grey (0x80808080);
    // Shifts of 0 and 360 degrees both map red to itself, and a grey has no hue to turn. A shift
    // of 120 degrees moves red to pure green and -120 moves it to pure blue, with alpha kept each
    // time.
    EXPECT_EQ (shiftHue (red, 0.0f).getARGB(), red.getARGB());
    EXPECT_EQ (shiftHue (red, 360.0f).getARGB(), red.getARGB());
    EXPECT_EQ (shiftHue (grey, 90.0f).getARGB(), grey.getARGB());
    EXPECT_EQ (shiftHue (red, 120.0f).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (shiftHue (red, -120.0f).getARGB(), 0xFF0000FFu);
}

TEST (Theme, GlowBackgroundGlowsInTheTintAtTheCentre)
{
    // The image starts cleared, so any pixel that drawing touches shows up as non-zero alpha.
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    {
        juce::Graphics g (image);
        // With an empty rectangle, drawGlowBackground must leave the image untouched.
        drawGlowBackground (g, {}, paletteTealCopy, 1.0f);
    }
    EXPECT_TRUE (isBlank (image)) << "an empty area draws nothing";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    {
        juce::Graphics g (image);
        drawGlowBackground (g, image.getBounds().toFloat(), paletteTealCopy, 1.0f);
    }
    const auto centre = image.getPixelAt (100, 61); // an odd row: no scanline
    const auto corner = image.getPixelAt (20, 21);
    // The glow fades away from the centre. A point near the corner must be dimmer than the centre
    // by more than 0.1 brightness.
    EXPECT_GT (centre.getBrightness(), corner.getBrightness() + 0.1f);
    EXPECT_GT (centre.getGreen(), centre.getRed()) << "the glow takes the teal tint";
    EXPECT_GE (corner.getAlpha(), 245) << "the field is black at alpha 245 under the glow";

    // Scanlines brighten the even rows near the middle.
    EXPECT_GT (image.getPixelAt (100, 60).getBrightness(), centre.getBrightness());
}

TEST (Theme, CaptionRegistryKeepsCreationOrder)
{
    // allControlLabels is a global that other tests may already have filled, so every count and
    // index is taken relative to its size at this point.
    const auto before = allControlLabels.size();
    auto a = std::make_unique<ControlLabel>();
    auto b = std::make_unique<ControlLabel>();
    auto c = std::make_unique<ControlLabel>();
    ASSERT_EQ (allControlLabels.size(), before + 3);

    // Destroying the middle label removes it from the registry, and the other two keep their
    // relative order.
    b.reset();
    ASSERT_EQ (allControlLabels.size(), before + 2);
    EXPECT_EQ (allControlLabels[before], a.get());
    EXPECT_EQ (allControlLabels[before + 1], c.get());
}

TEST (Theme, SharedListsAndIcons)
{
    // The counts and sample entries pin the lists' lengths and spellings. modTargetNames ends with
    // "None" at index 41, after the other entries.
    EXPECT_EQ (waveShapeNames.size(), 11);
    EXPECT_EQ (waveShapeNames[10], "Skew Saw");
    EXPECT_EQ (waveShapeIcons.size(), 11);
    EXPECT_EQ (lfoShapeIcons.size(), 9);
    EXPECT_EQ (potentialNames.size(), 12);
    EXPECT_EQ (potentialShortNames.size(), 12);
    EXPECT_EQ (potentialShortNames[11], "CG");
    EXPECT_EQ (syncDivisionNames.size(), 23);
    EXPECT_EQ (syncDivisionNames[8], "1b");
    EXPECT_EQ (modTargetNames.size(), 42);
    EXPECT_EQ (modTargetNames[18], "Pitch II");
    EXPECT_EQ (modTargetNames[41], "None");

    // Every icon is one SVG drawn only in the placeholder colour, at the view box of its kind;
    // the LFO icons of the shared shapes are the wave-shape texts themselves.
    juce::StringArray icons (waveShapeIcons);
    icons.addArray (lfoShapeIcons);
    for (const auto& text : icons)
    {
        // Each icon text must parse as XML with an svg root element, and juce::Drawable must be
        // able to build a drawable from it.
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_NE (juce::Drawable::createFromSVG (*xml), nullptr);

        juce::StringArray colours;
        // Collects each '#' with the six characters after it, upper-cased and without duplicates.
        // The only colour allowed is the placeholder colour's hex.
        for (int i = text.indexOfChar ('#'); i >= 0; i = text.indexOfChar (i + 1, '#'))
            colours.addIfNotAlreadyThere (text.substring (i, i + 7).toUpperCase());
        EXPECT_EQ (colours, juce::StringArray ("#00E5FF")) << text;
    }

    // The icons do not share one view box: wave-shape icons 0 and 5 differ, and LFO icon 5
    // stretches to its bounds because preserveAspectRatio is none.
    EXPECT_TRUE (waveShapeIcons[0].contains ("viewBox=\"0 0 48 24\""));
    EXPECT_TRUE (waveShapeIcons[5].contains ("viewBox=\"0 0 13 8\""));
    EXPECT_TRUE (lfoShapeIcons[5].contains ("viewBox=\"0 0 1920 960\""));
    EXPECT_TRUE (lfoShapeIcons[5].contains ("preserveAspectRatio=\"none\""));
    // The shared shapes are the first five entries of both lists.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (lfoShapeIcons[i], waveShapeIcons[i]);
}
