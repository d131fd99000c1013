#pragma once

#include "core/OptionLists.h"
#include "ui/controls/LayoutRounding.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControlLabel;
class ModButton;

// The editor's shared visual vocabulary: UI scale, layout metrics, fonts, palette, the glow
// painter and the shared name and icon lists. Everything here is process-wide: all editors of one
// process share one scale, and the most recent setUiScale applies to all of them. The values are
// built at program start-up at scale 1 and rebuilt in place only by setUiScale, so code that must
// follow a scale change reads them at layout or paint time, or keeps the address of a global font.

//==============================================================================
// UI scale and metrics.
extern float uiScale;

extern int headerHeight;
extern int footerHeight;
extern int textBoxWidth;
extern int knobSize;
extern int sliderThickness;
extern int sliderLength;
extern int rowHeight;
extern int controlGap;
extern int radioGap;
extern int lcdBoxWidth;
extern int lcdRowHeight;
extern int modButtonSize;
extern int modButtonGap;
extern int cursorIconSize;
extern float waveLineHalfWidth;
extern float potentialMarkerWidth;

extern int captionHeight;
extern int modButtonKnobX;
extern int modButtonKnobY;
extern int modButtonBoxX;
extern int modButtonBoxY;
extern int modButtonSliderX;
extern int modButtonRowY;

// Clamps scale to 0.1..1 and, when it moved by at least 0.001, rebuilds fonts and metrics.
// Lays out and repaints nothing: the editor re-applies caption fonts and lays itself out after.
void setUiScale (float scale);

// max(1, round(base × uiScale)) with the framework's rounding (halves to even).
int scaledMetric (int base);

//==============================================================================
// UI fonts: one embedded typeface each, pixel height max(1, round(base × uiScale)).
extern juce::Font& labelFont;
extern juce::Font& valueFont;
extern juce::Font& textFont;
extern juce::Font& lcdFont;
extern juce::Font& lcdSmallFont;
extern juce::Font& cursorModeFont;
extern juce::Font& waveViewFont;

// Builds the fonts at the current scale on first call and does nothing after; every control
// calls it when constructed, and so does setUiScale. Code that reads the fonts before any
// control exists (an editor painting text of its own) calls it first. Their addresses never
// change, so a caption can keep one to follow scale changes.
void initialiseTheme();

// Created once from the embedded font files; every call returns the same object.
juce::Typeface::Ptr getMichromaTypeface();
juce::Typeface::Ptr getInterLightTypeface();
juce::Typeface::Ptr getShareTechMonoTypeface();

//==============================================================================
// Palette. The hex colours carry alpha 0; every drawing site states the alpha it uses.
extern const juce::Colour paletteTeal;
extern const juce::Colour paletteSand;
extern const juce::Colour palettePink;
extern const juce::Colour paletteGreen;
extern const juce::Colour paletteBlush;
extern const juce::Colour paletteCoral;
extern const juce::Colour paletteTealCopy;
extern const juce::Colour controlTextColour;
extern const juce::Colour secondaryTextColour;
extern const juce::Colour iconPlaceholderColour;

// The accent of everything that belongs to a source: palettePink for source I (index 0),
// paletteGreen for source II; alpha 0 as parsed, like the palette itself.
juce::Colour sourceAccent (int sourceIndex);

// The colour with its hue turned by degrees (saturation, brightness and alpha kept).
juce::Colour shiftHue (juce::Colour colour, float degrees);

// The shell background: a dark field with a soft glow in the tint, corner glows and scanlines.
void drawGlowBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale);

//==============================================================================
// Registries of live captions and modulation buttons, in creation order; they own nothing.
extern juce::Array<ControlLabel*> allControlLabels;
extern juce::Array<ModButton*> allModButtons;

//==============================================================================
// Shared lists, indexed by choice index. The names are the parameters' own choice lists (or the
// modulation map's target names), declared once in core: a selector that showed a copy could drift
// from what the parameter stores.
using OptionLists::waveShapeNames;
using OptionLists::potentialNames;
using OptionLists::potentialShortNames;
using OptionLists::syncDivisionNames;
extern const juce::StringArray modTargetNames;

// Icons in the order of waveShapeNames, and of OptionLists::lfoShapeNames.
extern const juce::StringArray waveShapeIcons;
extern const juce::StringArray lfoShapeIcons;

//==============================================================================
// Start-up checks of the embedded fonts: each typeface must come from its embedded file (a
// missing or unreadable file would leave the framework's empty fallback), and every character
// that the toolkit draws with a font must exist in it, since the framework substitutes nothing.
juce::String getEmbeddedFontFamily (const juce::Typeface::Ptr& typeface);
bool typefaceHasGlyph (const juce::Typeface::Ptr& typeface, juce::juce_wchar character);
juce::String findMissingGlyphs (const juce::Typeface::Ptr& typeface, const juce::String& text);
juce::StringArray checkEmbeddedFonts();
