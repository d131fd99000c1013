/*
 * Renders every control in each of its states into snapshots, checks that none comes out blank and
 * writes them to disk. The test fills a ControlTestProcessor with non-default values and gives a
 * ModulatorParams one route. Then, for each scale, it sets the global UI scale with ScopedUiScale
 * and hands a fresh Gallery to renderEverything. renderEverything builds each control as a local,
 * configures it and calls Gallery::add, which sizes the control by the scale and snapshots it at
 * once, so the control may be changed and added again or destroyed afterwards. Gallery::write then
 * lays the snapshots out in rows on one sheet and saves each as PNG.
 */
#include "ControlTestFixture.h"

#include "core/ModulatorParams.h"
#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlRadioSlim.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ControlToggle.h"
#include "ui/controls/ControlTrigger.h"
#include "ui/controls/CursorModeRadio.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDButton.h"
#include "ui/controls/LCDSelector.h"
#include "ui/controls/LCDToggle.h"
#include "ui/controls/ModButton.h"

// Renders one of every control in every state at scales 1 and 0.5 into PNG files under the build
// folder, for a person to look at: one file per control and state, and one sheet per scale.
namespace
{
    // Fills its bounds with the glow background in the teal palette colour at glowScale; the
    // gallery draws it once at 1 and once at 100.
    struct GlowPanel : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            drawGlowBackground (g, getLocalBounds().toFloat(), paletteTealCopy, glowScale);
        }
        float glowScale = 1.0f;
    };

    // Every shape icon, recoloured as the selectors do, one cell each.
    struct IconStrip : public juce::Component
    {
        // Skips any text that fails to parse as XML or as SVG, so the strip may hold fewer cells
        // than texts. Each kept drawing has its placeholder colour swapped for opaque sand, and
        // release() hands ownership to the strip.
        explicit IconStrip (const juce::StringArray& svgTexts)
        {
            for (const auto& text : svgTexts)
                if (auto xml = juce::parseXML (text))
                    if (auto drawing = juce::Drawable::createFromSVG (*xml))
                    {
                        drawing->replaceColour (iconPlaceholderColour, paletteSand.withAlpha ((juce::uint8) 255));
                        icons.add (drawing.release());
                    }
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xFF101418));
            // Cells have equal integer widths, one per icon. jmax avoids a division by zero when
            // nothing parsed, and the remainder of the division is left empty at the right; at
            // width 572 with 11 icons, each cell is 52 wide.
            const auto cell = getWidth() / juce::jmax (1, icons.size());
            // Each icon is stretched to fill its cell, inset by 3 pixels on every side.
            for (int i = 0; i < icons.size(); ++i)
                icons[i]->drawWithin (g, juce::Rectangle<float> ((float) (i * cell), 0.0f, (float) cell, (float) getHeight()).reduced (3.0f),
                                      juce::RectanglePlacement::stretchToFit, 1.0f);
        }

        // Owns the drawings and deletes them along with the strip.
        juce::OwnedArray<juce::Drawable> icons;
    };

    // The name both labels the cell on the sheet and names the PNG file.
    struct Entry
    {
        juce::String name;
        juce::Image image;
    };

    // Collects named snapshots taken at one scale, then lays them out and saves them.
    class Gallery
    {
    public:
        explicit Gallery (float scaleToUse) : scale (scaleToUse) {}

        // Sizes are given at scale 1 and scaled like the metrics.
        void add (const juce::String& name, juce::Component& component, int width, int height)
        {
            component.setVisible (true);
            // Each side is scaled and rounded with a floor of 1; at scale 0.5 a 15 by 15 control
            // becomes 8 by 8, and no side collapses to zero.
            component.setSize (juce::jmax (1, juce::roundToInt ((float) width * scale)),
                               juce::jmax (1, juce::roundToInt ((float) height * scale)));
            // The snapshot is taken now, so later changes to the same component, as in the combine
            // loop, go into a separate entry.
            entries.push_back ({ name, render (component) });
        }

        // The first pass places cells left to right in rows no wider than the sheet; the second
        // pass draws each label and image into its cell and saves the files.
        void write (const juce::File& folder) const
        {
            folder.createDirectory();
            // The sheet is 1100 pixels wide at scale 1 and 550 at scale 0.5.
            const auto sheetWidth = juce::roundToInt (1100.0f * scale);
            int x = 0, y = 0, rowHeight = 0;
            juce::Array<juce::Rectangle<int>> places;
            for (const auto& e : entries)
            {
                // Each cell adds 8 pixels across, 4 on each side of the image, and 22 down: a
                // 14-pixel label band starting 2 down, the image at 18 down and 4 below it.
                const auto w = e.image.getWidth() + 8, h = e.image.getHeight() + 22;
                // A cell that does not fit starts a new row, placed below the tallest cell of the
                // row before. A cell wider than the sheet still lands at x 0, and its overhang is
                // clipped.
                if (x + w > sheetWidth)
                {
                    x = 0;
                    y += rowHeight;
                    rowHeight = 0;
                }
                places.add ({ x, y, w, h });
                x += w;
                rowHeight = juce::jmax (rowHeight, h);
            }

            // Height is the top of the last row plus that row's tallest cell; the true argument
            // clears the image before drawing.
            juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight, true);
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xFF2A2F35));
            // places holds one rectangle per entry, in the same order, hence the shared index.
            for (size_t i = 0; i < entries.size(); ++i)
            {
                const auto& e = entries[i];
                const auto place = places[(int) i];
                g.setColour (juce::Colours::white.withAlpha (0.6f));
                g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain));
                g.drawText (e.name, place.getX() + 4, place.getY() + 2, place.getWidth() - 4, 14, juce::Justification::left);
                g.drawImageAt (e.image, place.getX() + 4, place.getY() + 18);
                // Each entry is also saved on its own, under its entry name.
                writePng (e.image, folder.getChildFile (e.name + ".png"));
            }
            writePng (sheet, folder.getChildFile ("sheet.png"));
        }

        float scale;
        std::vector<Entry> entries;

    private:
        // Any existing file is deleted first, because a FileOutputStream opened on an existing
        // file writes after the old contents.
        static void writePng (const juce::Image& image, const juce::File& file)
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    };

    // Builds one control of each kind, sets its state and adds it to the gallery. Controls bound
    // to the processor show the state's values: mode at index 2, plus the gain of 0.3 and bipolar
    // of 0.5 that the test sets.
    void renderEverything (Gallery& gallery, ControlTestProcessor& processor, ModulatorParams& modulation)
    {
        const juce::StringArray modes { "Off", "Position", "Momentum", "Alpha", "Beta" };

        ControlLabel label;
        label.setup ("Caption", &labelFont, controlTextColour, juce::Justification::centredLeft);
        gallery.add ("caption", label, 120, 20);

        ControlSelector selector;
        selector.setup ("Mode", "(Mode)", modes, palettePink);
        selector.attach (processor.state, "mode");
        gallery.add ("selector", selector, 140, 50);

        ControlSelector iconSelector;
        iconSelector.setup ({}, {}, waveShapeNames, paletteGreen);
        iconSelector.setItemIcons (waveShapeIcons, paletteGreen.withAlpha ((juce::uint8) 255));
        // Selects item 7 without notifying listeners, so only the shown item changes.
        iconSelector.combo.setSelectedItemIndex (7, juce::dontSendNotification);
        gallery.add ("selector_icons", iconSelector, 120, 28);

        // The combine modes need the superscript glyphs of the embedded Inter Light.
        ControlSelector combine;
        combine.setup ("Mode", {}, { juce::String::fromUTF8 ("r\xc2\xb2 + i\xc2\xb2"), "r - i", "r / i",
                                     juce::String::fromUTF8 ("r\xe2\x81\xb1") }, palettePink);
        // The same selector is snapshotted at items 0 and 3, giving the entries selector_combine_0
        // and selector_combine_3.
        for (const auto item : { 0, 3 })
        {
            combine.combo.setSelectedItemIndex (item, juce::dontSendNotification);
            gallery.add ("selector_combine_" + juce::String (item), combine, 120, 50);
        }

        LCDSelector lcdSelector;
        lcdSelector.setup ({}, modes, juce::Colour (0xFF00FFFF), false);
        lcdSelector.attach (processor.state, "mode");
        gallery.add ("lcd_selector", lcdSelector, 80, 17);

        LCDSelector lcdHidden;
        lcdHidden.setup ({}, modes, paletteBlush, true);
        lcdHidden.attach (processor.state, "mode");
        gallery.add ("lcd_selector_hidden_text", lcdHidden, 80, 17);

        LCDSelector lcdIcons;
        lcdIcons.setup ({}, { "Sine", "Ramp", "Tri", "Rect", "Noise", "AWF1", "AWF2", "AWF3", "Perlin" }, palettePink, false);
        lcdIcons.setItemIcons (lfoShapeIcons, palettePink.withAlpha ((juce::uint8) 255));
        lcdIcons.combo.setSelectedItemIndex (5, juce::dontSendNotification);
        gallery.add ("lcd_selector_icons", lcdIcons, 80, 26);

        LCDSelector lcdDisabled;
        lcdDisabled.setup ({}, modes, juce::Colour (0xFF00FFFF), false);
        lcdDisabled.attach (processor.state, "mode");
        // The disabled variants share setup and binding with their enabled twins and differ only
        // by setEnabled (false).
        lcdDisabled.setEnabled (false);
        gallery.add ("lcd_selector_disabled", lcdDisabled, 80, 17);

        ControlBox<float> box;
        box.setLabel ("Gain", true, {}, palettePink);
        box.attach (processor.state, "gain");
        gallery.add ("box_float", box, 70, 50);

        ControlBox<int> intBox;
        intBox.setLabel ("Voices", true, {}, paletteGreen);
        intBox.slider.attach (processor.state, "voices");
        gallery.add ("box_int", intBox, 70, 50);

        LCDBox<float> lcdBox;
        lcdBox.setLabel ("Depth", true, {}, juce::Colour (0xFF00FFFF));
        lcdBox.slider.attach (processor.state, "bipolar");
        gallery.add ("lcd_box_bipolar", lcdBox, 60, 32);

        LCDBox<float> lcdUnipolar;
        lcdUnipolar.setLabel ("Level", true, {}, palettePink);
        lcdUnipolar.slider.attach (processor.state, "gain");
        gallery.add ("lcd_box_unipolar", lcdUnipolar, 60, 32);

        LCDBox<float> lcdBoxDisabled;
        lcdBoxDisabled.setLabel ("Off", true, {}, juce::Colour (0xFF00FFFF));
        lcdBoxDisabled.slider.attach (processor.state, "bipolar");
        lcdBoxDisabled.setEnabled (false);
        gallery.add ("lcd_box_disabled", lcdBoxDisabled, 60, 32);

        // Adds one knob per value, each named with one decimal: knob_0.0, knob_0.4 and knob_1.0.
        for (const auto value : { 0.0f, 0.4f, 1.0f })
        {
            ControlKnob<float> knob;
            knob.setup ("Speed", {}, palettePink.withAlpha ((juce::uint8) 255));
            knob.slider.setRange (0.0, 1.0);
            knob.slider.setValue (value, juce::dontSendNotification);
            gallery.add ("knob_" + juce::String (value, 1), knob, 70, 74);
        }

        for (const auto value : { 0.0f, 0.6f, 1.0f })
        {
            ControlSlider<float> slider;
            slider.setup ("Warp", {}, paletteGreen.withAlpha ((juce::uint8) 255), false, true);
            slider.slider.setRange (0.0, 1.0);
            slider.slider.setValue (value, juce::dontSendNotification);
            gallery.add ("slider_" + juce::String (value, 1), slider, 93, 41);
        }

        ControlSlider<float> vertical;
        vertical.setup ("Mix", {}, paletteBlush.withAlpha ((juce::uint8) 255), true, true);
        vertical.slider.setRange (0.0, 1.0);
        vertical.slider.setValue (0.7, juce::dontSendNotification);
        gallery.add ("slider_vertical", vertical, 40, 113);

        for (const auto value : { -1.0f, 0.0f, 0.5f })
        {
            ControlSlider<float> glass;
            glass.setup ("Angle", {}, paletteBlush.withAlpha ((juce::uint8) 255), false, true);
            // The slider's look and feel is swapped for the control's lnfb member to make the
            // second_look entries; the range -1 to 1 puts 0 at its midpoint.
            glass.slider.setLookAndFeel (&glass.lnfb);
            glass.slider.setRange (-1.0, 1.0);
            glass.slider.setValue (value, juce::dontSendNotification);
            gallery.add ("slider_second_look_" + juce::String (value, 1), glass, 93, 41);
        }

        // Each pass renders four controls, first all off and then all on; setToggleState runs
        // without notification, so no callback fires.
        for (const auto on : { false, true })
        {
            ControlToggle toggle;
            toggle.setButtonText ("ABS Values");
            toggle.lnf.accent = palettePink;
            toggle.setToggleState (on, juce::dontSendNotification);
            gallery.add (juce::String ("toggle_") + (on ? "on" : "off"), toggle, 150, 26);

            ControlToggle lamp;
            lamp.lnf.accent = paletteGreen;
            lamp.setToggleState (on, juce::dontSendNotification);
            gallery.add (juce::String ("toggle_no_text_") + (on ? "on" : "off"), lamp, 40, 26);

            ControlButton button;
            button.setup ("Stereo", {}, paletteGreen);
            button.setToggleState (on, juce::dontSendNotification);
            gallery.add (juce::String ("button_") + (on ? "on" : "off"), button, 80, 26);

            LCDToggle lcdToggle;
            lcdToggle.setup ("Ext Draw", {}, juce::Colour (0xFF00FFFF));
            lcdToggle.setToggleState (on, juce::dontSendNotification);
            gallery.add (juce::String ("lcd_toggle_") + (on ? "on" : "off"), lcdToggle, 90, 17);
        }

        for (const auto enabled : { true, false })
        {
            LCDButton lcdButton;
            lcdButton.setup ("Save", {}, juce::Colour (0xFF00FFFF));
            lcdButton.setEnabled (enabled);
            gallery.add (juce::String ("lcd_button_") + (enabled ? "enabled" : "disabled"), lcdButton, 60, 26);
        }

        for (const auto down : { false, true })
        {
            ControlTrigger trigger;
            trigger.setButtonText ("Clear");
            trigger.accent = palettePink.withAlpha ((juce::uint8) 255);
            trigger.setVisible (true);
            // The pressed look is forced through setState rather than a mouse press, so the
            // trigger's click handling never runs.
            trigger.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
            gallery.add (juce::String ("trigger_") + (down ? "pressed" : "normal"), trigger, 110, 26);
        }

        ControlRadio radio;
        radio.caption.setup ("Collapse", &labelFont, controlTextColour, juce::Justification::centredLeft);
        radio.setOptions ({ "Off", "Position", "Momentum" }, 1, {}, nullptr);
        radio.setAccentColour (palettePink);
        radio.attach (processor.state, "pair");
        gallery.add ("radio_horizontal", radio, 220, 46);

        ControlRadio radioVertical;
        // The caption is hidden and the options are stacked vertically through public flags set
        // before setOptions.
        radioVertical.showCaption = false;
        radioVertical.vertical = true;
        radioVertical.setOptions ({ "Parallel", "Serial" }, 2, {}, nullptr);
        radioVertical.setAccentColour (paletteBlush);
        gallery.add ("radio_vertical", radioVertical, 90, 80);

        ControlRadio radioIcons;
        radioIcons.showCaption = false;
        radioIcons.setOptions ({ "Sine", "Ramp", "Tri" }, 2, {}, nullptr);
        radioIcons.setAccentColour (paletteGreen);
        // The first three wave-shape icons are drawn for the options, coloured opaque green.
        radioIcons.setOptionIcons ({ waveShapeIcons[0], waveShapeIcons[1], waveShapeIcons[2] }, paletteGreen.withAlpha ((juce::uint8) 255));
        gallery.add ("radio_icons", radioIcons, 180, 26);

        ControlRadioSlim slim;
        slim.setOptions ({ "A", "B" }, false, 1, {}, palettePink, nullptr);
        gallery.add ("radio_slim", slim, 60, 26);

        ControlRadioSlim slimVertical;
        slimVertical.setOptions ({ "1", "2", "3" }, true, 3, {}, paletteGreen, nullptr);
        gallery.add ("radio_slim_vertical", slimVertical, 40, 90);

        CursorModeRadio cursorModes;
        cursorModes.setOptions ({ "PARTICLE", "POTENTIAL", "DRAW", "WAVE" }, 3, {}, nullptr);
        cursorModes.lnf.onColour = palettePink.withAlpha ((juce::uint8) 255);
        cursorModes.applyLook();
        gallery.add ("cursor_mode_radio", cursorModes, 200, 100);

        // Four ModButtons cover each pairing of lit and marked: mod_button, mod_button_marked,
        // mod_button_lit and mod_button_lit_marked. All of them are built on the same
        // ModulatorParams passed in by the test.
        for (const auto lit : { false, true })
            for (const auto marked : { false, true })
            {
                ModButton modButton (modulation);
                modButton.setup (lit ? 2 : 3, 16, paletteGreen.withAlpha ((juce::uint8) 255));
                if (marked)
                    modButton.setSelected (true);
                gallery.add (juce::String ("mod_button") + (lit ? "_lit" : "") + (marked ? "_marked" : ""), modButton, 15, 15);
            }

        IconStrip waveIcons (waveShapeIcons);
        // The widths allow 52 pixels per cell: 11 cells for the wave shapes and 9 for the LFO
        // shapes.
        gallery.add ("icons_wave_shapes", waveIcons, 11 * 52, 26);
        IconStrip lfoIcons (lfoShapeIcons);
        gallery.add ("icons_lfo_shapes", lfoIcons, 9 * 52, 26);

        GlowPanel glow;
        gallery.add ("glow_background", glow, 240, 90);
        GlowPanel header;
        // The same panel is drawn with glowScale 100 for the header entry.
        header.glowScale = 100.0f;
        gallery.add ("glow_background_header", header, 240, 40);
    }
}

TEST (Gallery, EveryControlInEveryStateRendersAtScalesOneAndHalf)
{
    ControlTestProcessor processor;
    // Non-default real-unit values, so the boxes bound to bipolar and gain do not just show
    // defaults.
    processor.setValue ("bipolar", 0.5f);
    processor.setValue ("gain", 0.3f);
    ModulatorParams modulation;
    // The route is added and the table rebuilt before any ModButton is built on this object.
    modulation.addRoute (0, 18, 0.5f);
    modulation.rebuildModulationTable();

    for (const auto scale : { 1.0f, 0.5f })
    {
        // The scale is set for this pass and reset to 1 when scoped leaves the loop body; the
        // Gallery gets the same value, so cell sizes track the metrics.
        ScopedUiScale scoped (scale);
        Gallery gallery (scale);
        renderEverything (gallery, processor, modulation);

        for (const auto& entry : gallery.entries)
            EXPECT_FALSE (isBlank (entry.image)) << entry.name << " at scale " << scale;

        // Writes to folders scale-1.0 and scale-0.5. EXPECT_FALSE does not stop the test, so even
        // entries that failed the check are still saved for inspection.
        gallery.write (juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("controls-gallery").getChildFile (
            "scale-" + juce::String (scale, 1)));
    }
}
