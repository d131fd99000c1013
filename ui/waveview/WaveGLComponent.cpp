/*
 * Draws the source's display frame as a glowing line through OpenGL, with potential markers and a
 * ring overlay painted over it by ordinary component painting. A message-thread timer polls the
 * source, and postFrame copies a new frame into pending vectors under the lock. The render thread
 * takes that frame with a try-lock, builds two strip vertices per sample with a slope each and
 * uploads them. Each render draws the line into an offscreen texture, blurs it by ping-ponging
 * between two targets, adds that glow to the window and draws the sharp line over it.
 * sourceGeneration makes the render thread drop its frame after setSource.
 */
#include "ui/waveview/WaveGLComponent.h"

#include "simulation/SourceParams.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/ViewPositionMapping.h"

#if QV_HAS_BINARY_DATA
    #include "QvData.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace juce::gl;

namespace
{
    // One strip vertex pair per sample; gl_VertexID tells which sample and which side.
    const char* const lineVertexShader = R"(#version 150
in float inY;
in float inFlagN;
in float inSlope;
uniform int uCount;
uniform float uThickness;
uniform float uViewportW;
uniform float uViewportH;
out float vSide;
out float vFlag;
void main()
{
    int v = gl_VertexID;
    int i = v / 2;
    float side = (v - 2 * i) == 0 ? 1.0 : -1.0;
    float x = uCount > 1 ? float (i) / float (uCount - 1) * 2.0 - 1.0 : 0.0;
    float y = clamp (inY, -1.0, 1.0);
    float dx = uCount > 1 ? 2.0 / float (uCount - 1) : 0.0;
    vec2 t = normalize (vec2 (dx + 1e-8, inSlope));
    vec2 n = vec2 (-t.y, t.x);
    vec2 offset = n * uThickness * vec2 (2.0 / uViewportW, 2.0 / uViewportH) * side;
    gl_Position = vec4 (x + offset.x, y + offset.y, 0.0, 1.0);
    vSide = side;
    vFlag = inFlagN;
}
)";

    // Any flag of 0.5 or more takes colour B. vSide runs from +1 to -1 across the strip, so d is 0
    // at both edges and uThickness pixels at the centre line. Alpha ramps over the first
    // uAAWidthPx of that, and the colour is premultiplied to suit the ONE, ONE_MINUS_SRC_ALPHA
    // blend.
    const char* const lineFragmentShader = R"(#version 150
in float vSide;
in float vFlag;
uniform vec3 uColA;
uniform vec3 uColB;
uniform float uThickness;
uniform float uAAWidthPx;
out vec4 fragColor;
void main()
{
    vec3 c = mix (uColA, uColB, step (0.5, vFlag));
    if (uAAWidthPx <= 0.0)
    {
        fragColor = vec4 (c, 1.0);
        return;
    }
    float d = (1.0 - abs (vSide)) * uThickness;
    float a = smoothstep (0.0, uAAWidthPx, d);
    fragColor = vec4 (c * a, a);
}
)";

    // Passes the full-screen quad through unchanged; both glow programs share it.
    const char* const quadVertexShader = R"(#version 150
in vec2 inPos;
in vec2 inUV;
out vec2 vUV;
void main()
{
    vUV = inUV;
    gl_Position = vec4 (inPos, 0.0, 1.0);
}
)";

    // Averages four diagonal taps uOffset texels away. The offset grows with each pass, so every
    // pass spreads the line further than the one before.
    const char* const blurFragmentShader = R"(#version 150
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uOffset;
out vec4 fragColor;
void main()
{
    vec2 o = uOffset * uTexel;
    fragColor = 0.25 * (texture (uTex, vUV + vec2 (o.x, o.y)) + texture (uTex, vUV + vec2 (-o.x, o.y))
                        + texture (uTex, vUV + vec2 (o.x, -o.y)) + texture (uTex, vUV + vec2 (-o.x, -o.y)));
}
)";

    // The cap keeps dense parts of the line from blowing out to white.
    const char* const compositeFragmentShader = R"(#version 150
in vec2 vUV;
uniform sampler2D uTex;
uniform float uGlowAlpha;
uniform float uMaxGlow;
out vec4 fragColor;
void main()
{
    vec3 c = texture (uTex, vUV).rgb * uGlowAlpha;
    float m = max (c.r, max (c.g, c.b));
    if (m > uMaxGlow)
        c *= uMaxGlow / m;
    fragColor = vec4 (c, 1.0);
}
)";

    // Both glow programs read the quad through one vertex array, so their inputs share locations.
    constexpr GLuint quadPositionLocation = 0;
    constexpr GLuint quadUVLocation = 1;

    // Looks up a uniform by name. The wrappers are held as unique pointers and reset in
    // openGLContextClosing together with their program.
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> uniform (juce::OpenGLShaderProgram& program, const char* name)
    {
        return std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, name);
    }

    // Tolerates a uniform that was never created.
    void setRgb (juce::OpenGLShaderProgram::Uniform* u, const float* rgb)
    {
        if (u != nullptr)
            u->set (rgb[0], rgb[1], rgb[2]);
    }

    // Without the embedded data the image is invalid, and paint skips the overlay.
    juce::Image loadRingImage ()
    {
#if QV_HAS_BINARY_DATA
        return juce::ImageFileFormat::loadFrom (QvData::wave_ring_overlay_png, (size_t)QvData::wave_ring_overlay_pngSize);
#else
        return {};
#endif
    }

    int64_t nanosecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now () - start).count ();
    }
} // namespace

//==============================================================================
WaveGLComponent::WaveGLComponent (SourceParams* initialSource)
    : colourA (paletteTeal.getARGB ())
    , colourB (paletteSand.getARGB ())
{
    initialiseTheme ();
    halfLineWidth = waveLineHalfWidth;
    markerWidth = potentialMarkerWidth;
    source = initialSource;

    // The view only displays: clicks pass through to whatever lies under it, and it never takes
    // focus.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setOpaque (false);

    context = std::make_unique<juce::OpenGLContext> ();
    // The shaders are GLSL 150, which needs a 3.2 context.
    context->setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    // Component painting stays on, so paint() draws the markers and the ring over the GL picture.
    context->setComponentPaintingEnabled (true);
    // 8-bit colour and alpha, a 16-bit depth buffer and no stencil. 4x multisampling is requested,
    // and renderPicture checks what was actually granted.
    juce::OpenGLPixelFormat format (8, 8, 16, 0);
    format.multisamplingLevel = 4;
    context->setPixelFormat (format);
    context->setMultisamplingEnabled (true);
    context->setRenderer (this);
    // A picture is rendered only on triggerRepaint, not continuously.
    context->setContinuousRepainting (false);

    const juce::ScopedLock sl (lock);
    // Set so that the first render converts colourA and colourB into the float copies the shader
    // uses.
    coloursChanged.store (true, std::memory_order_release);
    ringImage = loadRingImage ();
    // The timer polls the source for new frames every pollIntervalMs.
    startTimer (pollIntervalMs);
}

WaveGLComponent::~WaveGLComponent ()
{
    // shutdown detaches the context, which ends rendering before the members the render callbacks
    // read are destroyed.
    shutdown ();
}

//==============================================================================
void WaveGLComponent::setSource (SourceParams* newSource)
{
    const juce::ScopedLock sl (lock);
    source = newSource;
    // The counter remembered for the old source does not carry over to the new one.
    lastCounter = -1;
    // Only the hand-off slot is emptied here; the render thread drops its own frame when it sees the
    // new generation, so nothing it is drawing from changes under it.
    pendingValues.clear ();
    pendingFlags.clear ();
    framePending.store (false, std::memory_order_relaxed);
    // Bumped under the lock after the pending slot is emptied, so takePendingFrame's second check
    // sees the new generation together with an empty slot.
    sourceGeneration.fetch_add (1, std::memory_order_release);
    triggerGLRepaint ();
    repaint ();
}

void WaveGLComponent::refresh ()
{
    triggerGLRepaint ();
    repaint ();
}

void WaveGLComponent::shutdown ()
{
    // The timer stops first, so no poll posts a frame while the context goes away.
    stopTimer ();
    if (context != nullptr)
    {
        context->detach ();
        attached.store (false, std::memory_order_release);
        context.reset ();
    }
}

void WaveGLComponent::postFrame (const float* newValues, const uint8_t* newFlags, int n)
{
    // A line needs at least two samples. A missing or smaller frame is ignored, and the last one
    // stays on screen.
    if (newValues == nullptr || newFlags == nullptr || n <= 1)
        return;

    const juce::ScopedLock sl (lock);
    // The data is copied, so the caller may reuse its buffers at once.
    pendingValues.assign (newValues, newValues + n);
    pendingFlags.assign (newFlags, newFlags + n);
    // A frame not yet taken by the render thread is simply replaced by this newer one.
    framePending.store (true, std::memory_order_release);
}

void WaveGLComponent::setColours (juce::Colour forFlag0, juce::Colour forFlag1)
{
    // Stored without the lock. The flag is set after both colours, so a render thread that sees
    // the flag reads both new colours.
    colourA.store (forFlag0.getARGB (), std::memory_order_relaxed);
    colourB.store (forFlag1.getARGB (), std::memory_order_relaxed);
    coloursChanged.store (true, std::memory_order_release);
    triggerGLRepaint ();
}

WaveGLComponent::RenderStats WaveGLComponent::getRenderStats () const noexcept
{
    // Each counter is read on its own, so the three may come from slightly different moments.
    return { renders.load (std::memory_order_relaxed), linesDrawn.load (std::memory_order_relaxed),
        renderNanoseconds.load (std::memory_order_relaxed) };
}

//==============================================================================
void WaveGLComponent::timerCallback ()
{
    if (source == nullptr)
        return;

    // The copy is checked against the writer: a picture rewritten while it was copied is not taken,
    // and the next tick tries again.
    if (!source->displayFrame.copyIfNew (lastCounter, polledValues.data (), polledFlags.data ()))
        return;

    // n is the full size of the poll buffers.
    postFrame (polledValues.data (), polledFlags.data (), (int)polledValues.size ());
    refresh ();
}

//==============================================================================
bool WaveGLComponent::hasNativePeer () const
{
    // On the desktop the component needs its own window; otherwise its parent must have one.
    if (isOnDesktop ())
        return getPeer () != nullptr;
    const auto* parent = getParentComponent ();
    return parent != nullptr && parent->getPeer () != nullptr;
}

void WaveGLComponent::attachContext ()
{
    // The repaint right after attaching lets the first picture appear without waiting for a new
    // frame.
    context->attachTo (*this);
    attached.store (true, std::memory_order_release);
    triggerGLRepaint ();
    repaint ();
}

void WaveGLComponent::detachContext ()
{
    context->detach ();
    attached.store (false, std::memory_order_release);
}

void WaveGLComponent::triggerGLRepaint ()
{
    // Requests made while detached are dropped; attachContext triggers one itself.
    if (context != nullptr && attached.load (std::memory_order_acquire))
        context->triggerRepaint ();
}

void WaveGLComponent::visibilityChanged ()
{
    if (context == nullptr)
        return;
    // Becoming visible attaches only when a window exists; parentHierarchyChanged attaches when
    // the window arrives later.
    if (isVisible () && !attached.load (std::memory_order_acquire) && hasNativePeer ())
        attachContext ();
    else if (!isVisible () && attached.load (std::memory_order_acquire))
        detachContext ();
}

void WaveGLComponent::parentHierarchyChanged ()
{
    if (context == nullptr)
        return;
    const auto peer = hasNativePeer ();
    if (peer && !attached.load (std::memory_order_acquire))
        attachContext ();
    else if (!peer && attached.load (std::memory_order_acquire))
        detachContext ();
}

//==============================================================================
void WaveGLComponent::paint (juce::Graphics& g)
{
    // Markers are painted first and the ring image over them.
    if (source != nullptr)
        paintMarkers (g, *source);

    if (ringImage.isValid ())
        g.drawImage (ringImage, getLocalBounds ().toFloat ());
}

void WaveGLComponent::paintMarkers (juce::Graphics& g, SourceParams& shown) const
{
    const auto list = shown.potentialList.load (std::memory_order_acquire);
    // The count comes from another writer than the list: never index past the list's 24 entries.
    const auto count = std::clamp ((int)shown.potentialCount.load (std::memory_order_relaxed), 0, maxPotentials);
    if (list == nullptr || count == 0 || getWidth () <= 0 || getHeight () <= 0)
        return;

    g.setColour (paletteCoral.withAlpha ((juce::uint8)255));
    g.setFont (waveViewFont);

    // The same stretch and warp as the picture: the source's own on the initial state, else the shown
    // voice's modulated ones.
    const auto initial = shown.showInitial.load (std::memory_order_relaxed);
    const auto stretch = initial ? shown.stretch.load (std::memory_order_relaxed)
                                 : shown.shownStretch.load (std::memory_order_relaxed);
    const auto warp = initial ? shown.warp.load (std::memory_order_relaxed) : shown.shownWarp.load (std::memory_order_relaxed);

    const auto width = (float)getWidth ();
    for (int k = 0; k < count; ++k)
    {
        // Positions are wave indices: 256 of a waveSize of 512 is 0.5, which with zero stretch and
        // warp lands at half the width.
        const auto position = (float)list->positions[(size_t)k] / (float)waveSize;
        const auto x = std::clamp (viewPositionFromIndex (position, stretch, warp), 0.0f, 1.0f) * width;
        // A bar markerWidth wide, centred on x and the full height of the view.
        g.fillRect (x - markerWidth / 2.0f, 0.0f, markerWidth, (float)getHeight ());

        const auto type = list->types[(size_t)k];
        // An unknown type gets no label but still gets its bar.
        const auto label = type >= 0 && type < potentialShortNames.size () ? potentialShortNames[type] : juce::String ();
        // The label starts 3 px right of the bar's right edge, in a 42 by 12 box 2 px from the
        // top.
        g.drawText (label, juce::roundToInt (x + markerWidth / 2.0f + 3.0f), 2, 42, 12, juce::Justification::topLeft, false);
    }
}

//==============================================================================
// Render thread.
void WaveGLComponent::newOpenGLContextCreated ()
{
    // Runs on the render thread with the new context current. GL objects are made here, or lazily
    // in renderPicture.
    createLineProgram ();
    // Without a linked line program no buffers are made, so renderPicture only clears to black.
    if (lineProgram == nullptr)
        return;

    // The three per-vertex buffers start empty. The uploaded byte counts stay 0, so the first
    // upload allocates with glBufferData.
    glGenBuffers (1, &yBuffer);
    glGenBuffers (1, &flagBuffer);
    glGenBuffers (1, &slopeBuffer);
    for (const auto buffer : { yBuffer, flagBuffer, slopeBuffer })
    {
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glBufferData (GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
    }
    glGenVertexArrays (1, &lineVertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, 0);

    createGlowPipeline ();

    // These are initial values; drawLine sets every uniform again before each draw.
    lineProgram->use ();
    setRgb (uColA.get (), colourARgb);
    setRgb (uColB.get (), colourBRgb);
    uThickness->set (halfLineWidth);
    uAAWidthPx->set (0.0f);
    glUseProgram (0);

    {
        // The last frame goes into the new buffers, unless a newer one is already waiting.
        const juce::ScopedLock sl (lock);
        // openGLContextClosing keeps frameValues, so after the context is recreated the last
        // picture is uploaded again without waiting for the source.
        if (!frameValues.empty () && frameValues.size () == frameFlags.size ()
            && !framePending.load (std::memory_order_relaxed))
        {
            pendingValues = frameValues;
            pendingFlags = frameFlags;
            framePending.store (true, std::memory_order_release);
        }
    }

    triggerGLRepaint ();
}

void WaveGLComponent::createLineProgram ()
{
    // Cleared first, so a failed build leaves it false.
    lineProgramReady.store (false, std::memory_order_relaxed);
    auto program = std::make_unique<juce::OpenGLShaderProgram> (*context);
    // On a failed compile or link, lineProgram and its wrappers are left as they were.
    if (!program->addVertexShader (lineVertexShader) || !program->addFragmentShader (lineFragmentShader)
        || !program->link ())
        return;

    lineProgram = std::move (program);
    uCount = uniform (*lineProgram, "uCount");
    uColA = uniform (*lineProgram, "uColA");
    uColB = uniform (*lineProgram, "uColB");
    uThickness = uniform (*lineProgram, "uThickness");
    uAAWidthPx = uniform (*lineProgram, "uAAWidthPx");
    uViewportH = uniform (*lineProgram, "uViewportH");
    uViewportW = uniform (*lineProgram, "uViewportW");
    inY = std::make_unique<juce::OpenGLShaderProgram::Attribute> (*lineProgram, "inY");
    inFlagN = std::make_unique<juce::OpenGLShaderProgram::Attribute> (*lineProgram, "inFlagN");
    inSlope = std::make_unique<juce::OpenGLShaderProgram::Attribute> (*lineProgram, "inSlope");
    lineProgramReady.store (true, std::memory_order_relaxed);
}

void WaveGLComponent::createGlowPipeline ()
{
    // Built once per context. renderPicture calls this every render, and openGLContextClosing
    // zeroes quadVertexArray so the next context builds it again.
    if (quadVertexArray != 0)
        return;

    // Four vertices of x, y, u, v: the corners of clip space in strip order, with texture
    // coordinates 0..1.
    const float quad[] = { -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    glGenVertexArrays (1, &quadVertexArray);
    glGenBuffers (1, &quadBuffer);
    glBindVertexArray (quadVertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, quadBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (quad), quad, GL_STATIC_DRAW);

    auto build = [this] (const char* fragment)
    {
        auto program = std::make_unique<juce::OpenGLShaderProgram> (*context);
        program->addVertexShader (quadVertexShader);
        program->addFragmentShader (fragment);
        // Bound before linking, so both programs read position and UV from locations 0 and 1 of
        // the one quad vertex array.
        glBindAttribLocation (program->getProgramID (), quadPositionLocation, "inPos");
        glBindAttribLocation (program->getProgramID (), quadUVLocation, "inUV");
        program->link ();
        return program;
    };
    compositeProgram = build (compositeFragmentShader);
    uCompositeTex = uniform (*compositeProgram, "uTex");
    uGlowAlpha = uniform (*compositeProgram, "uGlowAlpha");
    uMaxGlow = uniform (*compositeProgram, "uMaxGlow");
    blurProgram = build (blurFragmentShader);
    uBlurTex = uniform (*blurProgram, "uTex");
    uTexel = uniform (*blurProgram, "uTexel");
    uOffset = uniform (*blurProgram, "uOffset");

    const auto stride = (GLsizei)(4 * sizeof (float));
    // The stride is four floats, and UV starts two floats in. The pointers are recorded in
    // quadVertexArray while it is bound.
    glVertexAttribPointer (quadPositionLocation, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray (quadPositionLocation);
    glVertexAttribPointer (quadUVLocation, 2, GL_FLOAT, GL_FALSE, stride, (const void*)(2 * sizeof (float)));
    glEnableVertexAttribArray (quadUVLocation);
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

unsigned int WaveGLComponent::createGlowTarget (int width, int height, unsigned int& texture)
{
    // An RGBA8 texture of the rendering size. It is clamped at the edges, so blur taps past the
    // border repeat the edge texel.
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);

    GLuint frameBuffer = 0;
    glGenFramebuffers (1, &frameBuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Rebinds the context's own framebuffer rather than 0, since the window picture goes there.
    glBindFramebuffer (GL_FRAMEBUFFER, context->getFrameBufferID ());
    return frameBuffer;
}

void WaveGLComponent::ensureGlowTargets (int width, int height)
{
    // The targets are kept while the size matches and all four objects exist. A resize, such as
    // 600 by 200 becoming 800 by 200, frees and rebuilds both.
    if (width == glowWidth && height == glowHeight && frameBufferA != 0 && frameBufferB != 0 && textureA != 0
        && textureB != 0)
        return;

    deleteGlowTargets ();
    glowWidth = width;
    glowHeight = height;
    GLuint a = 0, b = 0;
    const auto fa = createGlowTarget (width, height, a);
    const auto fb = createGlowTarget (width, height, b);
    textureA = a;
    textureB = b;
    frameBufferA = fa;
    frameBufferB = fb;
}

void WaveGLComponent::deleteGlowTargets ()
{
    for (auto* frameBuffer : { &frameBufferA, &frameBufferB })
        if (*frameBuffer != 0)
        {
            GLuint name = *frameBuffer;
            glDeleteFramebuffers (1, &name);
            *frameBuffer = 0;
        }
    for (auto* texture : { &textureA, &textureB })
        if (*texture != 0)
        {
            GLuint name = *texture;
            glDeleteTextures (1, &name);
            *texture = 0;
        }
    // The zero size makes the next ensureGlowTargets rebuild.
    glowWidth = glowHeight = 0;
}

void WaveGLComponent::openGLContextClosing ()
{
    // Runs with the context still current. It deletes the GL objects and resets the wrappers, so a
    // later newOpenGLContextCreated starts clean; frameValues is kept for it.
    for (auto* buffer : { &yBuffer, &flagBuffer, &slopeBuffer, &quadBuffer })
        if (*buffer != 0)
        {
            GLuint name = *buffer;
            glDeleteBuffers (1, &name);
            *buffer = 0;
        }
    for (auto* vertexArray : { &lineVertexArray, &quadVertexArray })
        if (*vertexArray != 0)
        {
            GLuint name = *vertexArray;
            glDeleteVertexArrays (1, &name);
            *vertexArray = 0;
        }

    uCount.reset ();
    uColA.reset ();
    uColB.reset ();
    uThickness.reset ();
    uAAWidthPx.reset ();
    uViewportH.reset ();
    uViewportW.reset ();
    inY.reset ();
    inFlagN.reset ();
    inSlope.reset ();
    lineProgram.reset ();
    lineProgramReady.store (false, std::memory_order_relaxed);

    // Zeroed byte counts make the next upload allocate in the new buffers.
    uploadedYBytes = uploadedFlagBytes = 0;
    sampleCount = vertexCount = 0;
    renderedSamples.store (0, std::memory_order_relaxed);
    deleteGlowTargets ();

    uCompositeTex.reset ();
    uGlowAlpha.reset ();
    uMaxGlow.reset ();
    uBlurTex.reset ();
    uTexel.reset ();
    uOffset.reset ();
    compositeProgram.reset ();
    blurProgram.reset ();
}

void WaveGLComponent::dropRenderSideFrame ()
{
    // Touches render-thread data only; the pending slot belongs to the lock.
    frameValues.clear ();
    frameFlags.clear ();
    vertexSlopes.clear ();
    vertexY.clear ();
    vertexFlags.clear ();
    sampleCount = vertexCount = 0;
    renderedSamples.store (0, std::memory_order_relaxed);
}

void WaveGLComponent::takePendingFrame ()
{
    // Also checked before the lock, so a source switch drops the old picture even while no frame
    // is pending.
    if (const auto generation = sourceGeneration.load (std::memory_order_acquire); generation != renderGeneration)
    {
        dropRenderSideFrame ();
        renderGeneration = generation;
    }

    if (!framePending.load (std::memory_order_acquire))
        return;

    {
        // A try-lock, so the render thread never waits for the message thread.
        const juce::ScopedTryLock tl (lock);
        if (!tl.isLocked ())
            return; // the previous picture is drawn again; the frame is taken next time

        // A switch that came after the check above: what is pending belongs to the new source.
        if (const auto generation = sourceGeneration.load (std::memory_order_relaxed); generation != renderGeneration)
        {
            dropRenderSideFrame ();
            renderGeneration = generation;
        }
        if (!framePending.load (std::memory_order_relaxed))
            return;

        // The swap hands the new frame over without copying and gives the pending side the old
        // storage to reuse; clear keeps that capacity.
        std::swap (pendingValues, frameValues);
        std::swap (pendingFlags, frameFlags);
        pendingValues.clear ();
        pendingFlags.clear ();
        framePending.store (false, std::memory_order_relaxed);
    }

    uploadVertices ();
}

void WaveGLComponent::uploadVertices ()
{
    const auto n = (int)std::min (frameValues.size (), frameFlags.size ());
    sampleCount = n;
    vertexCount = 2 * n;
    vertexY.resize ((size_t)vertexCount);
    vertexFlags.resize ((size_t)vertexCount, 0);
    vertexSlopes.resize ((size_t)vertexCount);

    // Indices clamp at the ends, so the first slope is y(1) - y(0) and the last y(n-1) - y(n-2).
    // Inside it is y(i+1) - y(i-1), for example 0.2 - (-0.2) = 0.4.
    auto y = [this, n] (int i) { return frameValues[(size_t)std::clamp (i, 0, n - 1)]; };
    for (int i = 0; i < n; ++i)
    {
        const auto slope = y (i + 1) - y (i - 1);
        // Both vertices of sample i share its value, flag and slope; in the shader only the parity
        // of gl_VertexID tells them apart.
        for (const auto v : { 2 * i, 2 * i + 1 })
        {
            vertexY[(size_t)v] = frameValues[(size_t)i];
            vertexFlags[(size_t)v] = frameFlags[(size_t)i];
            vertexSlopes[(size_t)v] = slope;
        }
    }
    renderedSamples.store (n, std::memory_order_relaxed);

    // Without buffers the vertex arrays are still built, but nothing is sent to the GPU.
    if (yBuffer == 0 || flagBuffer == 0 || slopeBuffer == 0)
        return;

    // Reuse the GPU store while the size stays the same.
    auto upload = [] (GLuint buffer, const void* data, uint32_t bytes, uint32_t& uploadedBytes)
    {
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        if (bytes == uploadedBytes)
            glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, data);
        else
        {
            glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr)bytes, data, GL_DYNAMIC_DRAW);
            uploadedBytes = bytes;
        }
    };
    upload (yBuffer, vertexY.data (), (uint32_t)(vertexY.size () * sizeof (float)), uploadedYBytes);
    // Flags take one byte per vertex.
    upload (flagBuffer, vertexFlags.data (), (uint32_t)vertexFlags.size (), uploadedFlagBytes);
    glBindBuffer (GL_ARRAY_BUFFER, slopeBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr)(vertexSlopes.size () * sizeof (float)), vertexSlopes.data (), GL_DYNAMIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void WaveGLComponent::applyColourChange ()
{
    // exchange clears the flag in one step, so a setColours during the conversion sets it again
    // for the next render.
    if (!coloursChanged.exchange (false, std::memory_order_acq_rel))
        return;

    const auto toRgb = [] (uint32_t argb, float* rgb)
    {
        const juce::Colour c (argb);
        // Channels of 0..255 become floats of 0..1; alpha is dropped.
        rgb[0] = (float)c.getRed () / 255.0f;
        rgb[1] = (float)c.getGreen () / 255.0f;
        rgb[2] = (float)c.getBlue () / 255.0f;
    };
    toRgb (colourA.load (std::memory_order_relaxed), colourARgb);
    toRgb (colourB.load (std::memory_order_relaxed), colourBRgb);
    if (lineProgram != nullptr)
    {
        lineProgram->use ();
        setRgb (uColA.get (), colourARgb);
        setRgb (uColB.get (), colourBRgb);
        glUseProgram (0);
    }
}

void WaveGLComponent::clearToBlack (int width, int height)
{
    glViewport (0, 0, width, height);
    glDisable (GL_DEPTH_TEST);
    glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
}

void WaveGLComponent::drawLine (float thickness, float aa, int width, int height)
{
    lineProgram->use ();
    setRgb (uColA.get (), colourARgb);
    setRgb (uColB.get (), colourBRgb);
    uCount->set (sampleCount);
    uAAWidthPx->set (aa);
    uThickness->set (thickness);
    uViewportW->set ((float)width);
    uViewportH->set ((float)height);

    glBindVertexArray (lineVertexArray);
    auto feed = [] (const juce::OpenGLShaderProgram::Attribute& attribute, GLuint buffer, GLenum type, GLsizei stride)
    {
        if (attribute.attributeID == (GLuint)-1)
            return; // not an active input of the program
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer ((GLuint)attribute.attributeID, 1, type, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray ((GLuint)attribute.attributeID);
    };
    feed (*inY, yBuffer, GL_FLOAT, (GLsizei)sizeof (float));
    // Unsigned bytes, not normalised: flag 1 arrives as 1.0 and flag 0 as 0.0, which the fragment
    // shader's step at 0.5 separates.
    feed (*inFlagN, flagBuffer, GL_UNSIGNED_BYTE, 1);
    feed (*inSlope, slopeBuffer, GL_FLOAT, (GLsizei)sizeof (float));
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    // The vertex shader places sample i at i/(uCount-1) stretched to -1..1, so with 512 samples
    // sample 511 is at x = 1. It pushes vertex 2i one way and 2i+1 the other along the normal of
    // the tangent (dx, slope), by uThickness pixels.
    glDrawArrays (GL_TRIANGLE_STRIP, 0, vertexCount);
    glBindVertexArray (0);
}

void WaveGLComponent::drawBlurPasses (int width, int height)
{
    // glowPasses is rounded and held to 1..128.
    const auto passes = std::clamp ((int)std::lround (glowPasses), 1, 128);
    for (int i = 0; i < passes; ++i)
    {
        // Each pass reads textureA into target B, then the two swap, so the latest result is
        // always in textureA.
        glBindFramebuffer (GL_FRAMEBUFFER, frameBufferB);
        glViewport (0, 0, width, height);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        blurProgram->use ();
        uBlurTex->set (0);
        uTexel->set (1.0f / (float)width, 1.0f / (float)height);
        // The tap distance grows with each pass: three passes use offsets of 1, 2 and 3 texels.
        uOffset->set ((float)(i + 1));
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, textureA);
        glBindVertexArray (quadVertexArray);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray (0);
        glBindTexture (GL_TEXTURE_2D, 0);
        std::swap (textureA, textureB);
        std::swap (frameBufferA, frameBufferB);
    }
}

void WaveGLComponent::drawComposite (int width, int height)
{
    glViewport (0, 0, width, height);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    // The window framebuffer is cleared to opaque black, and the scaled, capped glow is added onto
    // it.
    glBindFramebuffer (GL_FRAMEBUFFER, context->getFrameBufferID ());
    glDisable (GL_SCISSOR_TEST);
    glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE);
    compositeProgram->use ();
    uCompositeTex->set (0);
    uGlowAlpha->set (glowAlpha);
    uMaxGlow->set (glowCap);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, textureA);
    glBindVertexArray (quadVertexArray);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray (0);
    glBindTexture (GL_TEXTURE_2D, 0);
    glDisable (GL_BLEND);
}

void WaveGLComponent::renderOpenGL ()
{
    const auto start = std::chrono::steady_clock::now ();
    renderPicture ();
    glUseProgram (0);
    renders.fetch_add (1, std::memory_order_relaxed);
    // Render-thread time summed over all renders; divided by renders it gives the mean.
    renderNanoseconds.fetch_add (nanosecondsSince (start), std::memory_order_relaxed);
}

void WaveGLComponent::renderPicture ()
{
    glEnable (GL_MULTISAMPLE);
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_STENCIL_TEST);

    // The rendering scale turns component pixels into framebuffer pixels: 300 by 100 at scale 2
    // renders 600 by 200. A scale that is zero, negative or NaN counts as 1.
    auto scale = context != nullptr ? (float)context->getRenderingScale () : 1.0f;
    if (!(scale > 0.0f))
        scale = 1.0f;
    const auto width = juce::roundToInt ((float)getWidth () * scale);
    const auto height = juce::roundToInt ((float)getHeight () * scale);
    if (width < 1 || height < 1)
        return;

    const auto window = context->getFrameBufferID ();
    glBindFramebuffer (GL_FRAMEBUFFER, window);
    glViewport (0, 0, width, height);

    // Multisampling smooths the edges by itself; without it the line gets an alpha fringe instead.
    GLint samples = 0;
    glGetIntegerv (GL_SAMPLES, &samples);
    // With one sample or none, the shader gets a 1 px alpha ramp and the half-width grows by 0.5
    // px to hold it. With multisampling the ramp is off.
    const auto aa = samples <= 1 ? 1.0f : 0.0f;
    const auto thickness = halfLineWidth + 0.5f * aa;

    // The new frame and colours are taken before the ready check, so a frame can be drawn in the
    // same render that receives it.
    takePendingFrame ();
    applyColourChange ();

    // Four vertices means at least two samples. Anything less, or a missing GL object, gives a
    // black picture.
    const auto ready = lineProgram != nullptr && yBuffer != 0 && flagBuffer != 0 && slopeBuffer != 0
                    && uploadedYBytes != 0 && uploadedFlagBytes != 0 && vertexCount >= 4;
    if (!ready)
    {
        clearToBlack (width, height);
        return;
    }

    // Builds the glow pipeline if it is missing, and otherwise returns at once.
    createGlowPipeline ();
    ensureGlowTargets (width, height);

    auto setBlending = [aa]
    {
        if (aa > 0.0f)
        {
            glEnable (GL_BLEND);
            glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        else
            glDisable (GL_BLEND);
    };

    // The line alone into target A, which the blur passes spread out.
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    setBlending ();
    // Target A is cleared to transparent black, so only the line lights it.
    glBindFramebuffer (GL_FRAMEBUFFER, frameBufferA);
    glViewport (0, 0, width, height);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    drawLine (thickness, aa, width, height);
    glBindFramebuffer (GL_FRAMEBUFFER, window);
    glDisable (GL_BLEND);

    // After the passes the blurred line is in textureA, which drawComposite reads.
    drawBlurPasses (width, height);
    drawComposite (width, height);

    // The sharp line over its own glow.
    glBindFramebuffer (GL_FRAMEBUFFER, window);
    glViewport (0, 0, width, height);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    setBlending ();
    // Drawn straight into the window with the same thickness and blending as the line in target A.
    drawLine (thickness, aa, width, height);
    glDisable (GL_BLEND);

    // Counts only renders that got this far; a black picture is not counted.
    linesDrawn.fetch_add (1, std::memory_order_relaxed);
}
