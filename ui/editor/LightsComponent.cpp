#include "ui/editor/LightsComponent.h"

#include "QvData.h"
#include "simulation/SourceParams.h"

namespace
{
    constexpr int artWidth = 1536;
    constexpr int artHeight = 1024;

    // The bounds of the pixels that are not fully transparent, or empty.
    juce::Rectangle<int> opaqueBounds (const juce::Image& image)
    {
        if (image.getFormat() != juce::Image::ARGB)
            return image.getBounds();

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* line = pixels.getLinePointer (y);
            for (int x = 0; x < image.getWidth(); ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (line + x * pixels.pixelStride)->getAlpha() != 0)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }
}

// The sixteen light images, decoded once per process, each when it is first needed, and cropped
// to its glow: the full-size images are mostly transparent, so keeping or drawing them whole would
// cost far more than the glows, and decoding all of them at once would hold up the editor's opening.
class LightArtwork : private juce::DeletedAtShutdown
{
public:
    struct Light
    {
        juce::Image glow;
        juce::Rectangle<int> area; // in the full-size image
    };

    ~LightArtwork() override { clearSingletonInstance(); }

    const Light& get (int source, int k)
    {
        auto& light = lights[(size_t) source][(size_t) k];
        if (! decoded[(size_t) source][(size_t) k])
        {
            decoded[(size_t) source][(size_t) k] = true;
            light = decode (source, k);
        }
        return light;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (LightArtwork)

private:
    static Light decode (int source, int k)
    {
        const auto name = juce::String ("light_") + (source == 0 ? "I" : "II") + "_" + juce::String (k) + "_png";
        int size = 0;
        const auto* data = QvData::getNamedResource (name.toRawUTF8(), size);
        const auto full = data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        if (! full.isValid())
            return {};

        const auto crop = opaqueBounds (full);
        juce::Image glow (juce::Image::ARGB, std::max (1, crop.getWidth()), std::max (1, crop.getHeight()), true);
        {
            juce::Graphics g (glow);
            g.drawImageAt (full, -crop.getX(), -crop.getY());
        }
        return { glow, crop };
    }

    std::array<std::array<Light, 8>, 2> lights;
    std::array<std::array<bool, 8>, 2> decoded {};
};

JUCE_IMPLEMENT_SINGLETON (LightArtwork)

LightsComponent::LightsComponent (SourceParams& sourceParams, int index)
    : source (sourceParams),
      sourceIndex (juce::jlimit (0, 1, index)),
      direction (index == 1 ? -1 : +1),
      activeHandOff ([this] (bool on) { setActive (on); })
{
    setInterceptsMouseClicks (false, false);
    // The preview state may come from the audio thread (automation of the source's enable switch):
    // the hand-off carries it over to the message thread.
    source.displayActiveHook = [this] (bool on) { activeHandOff.post (on); };
}

LightsComponent::~LightsComponent()
{
    // Waits for a running call of the hook, after which nothing reaches the hand-off or this component.
    source.displayActiveHook = [] (bool) {};
    stopTimer();
}

//==============================================================================
void LightsComponent::setActive (bool on)
{
    if (on == active)
        return;

    active = on;
    if (on)
    {
        litIndex = 0;
        startTimer (33);
        return;
    }

    stopTimer();
    opacity.fill (0.0f);
    litIndex = -1;
    repaint();
}

juce::Rectangle<int> LightsComponent::lightArea (int light) const
{
    const auto art = LightArtwork::getInstance()->get (sourceIndex, light).area.toFloat();
    const auto sx = (float) getWidth() / (float) artWidth, sy = (float) getHeight() / (float) artHeight;
    return juce::Rectangle<float> (art.getX() * sx, art.getY() * sy, art.getWidth() * sx, art.getHeight() * sy)
        .getSmallestIntegerContainer();
}

void LightsComponent::timerCallback()
{
    if (++tickCount > ticksPerStep)
    {
        tickCount = 0;
        litIndex += direction;
        if (litIndex > numLights - 1)
            litIndex = 0;
        else if (litIndex < 0)
            litIndex = numLights - 1;
    }

    const auto before = opacity;
    advanceFrame();

    // Only the lights whose drawing changed are repainted: in silence, once the last light has
    // faded, nothing is.
    for (int k = 0; k < numLights; ++k)
        if (opacity[(size_t) k] != before[(size_t) k])
            repaint (lightArea (k));
}

void LightsComponent::advanceFrame()
{
    if (! LightArtwork::getInstance()->get (sourceIndex, 0).glow.isValid())
        return;

    auto target = std::min (1.0f, 4.0f * source.outputLevel.load (std::memory_order_relaxed));
    if (target < 0.0001f)
        target = 0.0f;
    level = 0.5f * target + 0.5f * level;
    // Halving never reaches zero by itself; below what can be seen the light goes out.
    if (level < 0.0001f)
        level = 0.0f;

    for (int k = 0; k < numLights; ++k)
    {
        auto& o = opacity[(size_t) k];
        if (k == litIndex && level > 0.0f)
            o = level;
        else if (o > 0.0f)
            o = std::max (0.0f, o - fadeStep);
    }
}

void LightsComponent::paint (juce::Graphics& g)
{
    auto& artwork = *LightArtwork::getInstance();
    if (! artwork.get (sourceIndex, 0).glow.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    for (int k = 0; k < numLights; ++k)
    {
        const auto o = opacity[(size_t) k];
        if (o <= 0.0f)
            continue;

        const auto& light = artwork.get (sourceIndex, k);
        const auto& image = light.glow;
        const auto art = light.area.toFloat();
        const auto sx = (float) getWidth() / (float) artWidth, sy = (float) getHeight() / (float) artHeight;
        g.setOpacity (o);
        g.drawImage (image, juce::Rectangle<float> (art.getX() * sx, art.getY() * sy, art.getWidth() * sx, art.getHeight() * sy),
                     juce::RectanglePlacement::stretchToFit);
    }
}
