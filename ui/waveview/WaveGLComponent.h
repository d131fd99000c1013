#pragma once

#include "simulation/DisplayFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SourceParams;

// The OpenGL view of the selected source's wave: the source's display frame drawn as a thick line
// coloured per point by its direction flag, with a blurred glow under it, and the source's potentials
// painted over it as markers with their abbreviations, under a ring overlay. It ignores the mouse, so
// clicks reach the cursor box beneath it.
//
// Two threads meet here. The message thread polls the source's display frame every 16 ms and hands a
// new one over through a pending slot guarded by `lock`; the render thread takes it without ever
// waiting for the lock (a busy lock just means the previous picture is drawn again) and owns the
// arrays it draws from. A source switch never touches those arrays: it empties the pending slot and
// bumps a generation number, and the render thread drops its own frame when it sees a new generation.
class WaveGLComponent : public juce::Component, private juce::OpenGLRenderer, private juce::Timer
{
public:
    explicit WaveGLComponent (SourceParams* initialSource);
    ~WaveGLComponent () override;

    // Shows another source (message thread): the old line is gone from the next frame on.
    void setSource (SourceParams* newSource);

    // Redraws the GL picture and the painted markers.
    void refresh ();

    // Stops polling and releases the GL context; called by the owner before it destroys its children.
    void shutdown ();

    // Hands a frame of n values and direction flags to the render thread (message thread). Ignored
    // when either array is missing or n < 2.
    void postFrame (const float* newValues, const uint8_t* newFlags, int n);

    // Line colours for direction flags 0 and 1; any thread.
    void setColours (juce::Colour forFlag0, juce::Colour forFlag1);
    juce::Colour getColourA () const noexcept { return juce::Colour (colourA.load (std::memory_order_relaxed)); }
    juce::Colour getColourB () const noexcept { return juce::Colour (colourB.load (std::memory_order_relaxed)); }

    bool isContextAttached () const noexcept { return attached.load (std::memory_order_acquire); }

    // Render-thread statistics: pictures drawn, pictures drawn with a line, and the time spent drawing.
    struct RenderStats
    {
        int64_t renders = 0;
        int64_t linesDrawn = 0;
        int64_t renderNanoseconds = 0;
    };
    RenderStats getRenderStats () const noexcept;

    // The number of samples the render thread currently draws (0 before a frame arrived).
    int getRenderedSampleCount () const noexcept { return renderedSamples.load (std::memory_order_relaxed); }

    // Whether the line program linked in the current context.
    bool hasLineProgram () const noexcept { return lineProgramReady.load (std::memory_order_relaxed); }

    static constexpr int maxPotentials = 24;
    static constexpr int pollIntervalMs = 16;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void visibilityChanged () override;
    void parentHierarchyChanged () override;

private:
    void newOpenGLContextCreated () override;
    void renderOpenGL () override;
    void openGLContextClosing () override;
    void timerCallback () override;

    void attachContext ();
    void detachContext ();
    void triggerGLRepaint ();
    bool hasNativePeer () const;

    // Render thread.
    void takePendingFrame ();
    void dropRenderSideFrame ();
    void uploadVertices ();
    void applyColourChange ();
    void createLineProgram ();
    void createGlowPipeline ();
    unsigned int createGlowTarget (int width, int height, unsigned int& texture);
    void ensureGlowTargets (int width, int height);
    void deleteGlowTargets ();
    void drawLine (float thickness, float aa, int width, int height);
    void drawBlurPasses (int width, int height);
    void drawComposite (int width, int height);
    void clearToBlack (int width, int height);
    void renderPicture ();

    // Message thread.
    void paintMarkers (juce::Graphics& g, SourceParams& shown) const;

    //==============================================================================
    std::atomic<bool> attached { false };
    std::unique_ptr<juce::OpenGLContext> context;

    std::unique_ptr<juce::OpenGLShaderProgram> lineProgram;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> uCount, uColA, uColB, uThickness, uViewportH, uViewportW,
        uAAWidthPx;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> inY, inFlagN, inSlope;

    uint32_t yBuffer = 0, flagBuffer = 0, slopeBuffer = 0;

    // Render thread only.
    std::vector<float> frameValues;
    std::vector<uint8_t> frameFlags;
    std::vector<float> vertexSlopes;
    int sampleCount = 0;
    std::vector<float> vertexY;
    std::vector<uint8_t> vertexFlags;
    int vertexCount = 0;
    uint32_t renderGeneration = 0;

    // The hand-off slot, guarded by `lock`.
    std::vector<float> pendingValues;
    std::vector<uint8_t> pendingFlags;
    std::atomic<bool> framePending { false };

    // Colours as ARGB words, so that either thread reads a whole colour.
    std::atomic<uint32_t> colourA;
    std::atomic<uint32_t> colourB;
    std::atomic<bool> coloursChanged { true };
    float colourARgb[3] {}, colourBRgb[3] {}; // render thread

    float halfLineWidth = 1.5f;
    float markerWidth = 1.5f;

    uint32_t uploadedYBytes = 0, uploadedFlagBytes = 0;

    juce::CriticalSection lock;

    SourceParams* source = nullptr; // message thread
    int lastCounter = 0;            // message thread
    DisplayFrame::Values polledValues {}; // message thread: the frame copied at the last poll
    DisplayFrame::Flags polledFlags {};
    std::atomic<uint32_t> sourceGeneration { 0 };

    juce::Image ringImage;

    // Glow.
    uint32_t frameBufferA = 0, frameBufferB = 0, textureA = 0, textureB = 0;
    std::unique_ptr<juce::OpenGLShaderProgram> compositeProgram, blurProgram;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> uCompositeTex, uGlowAlpha, uMaxGlow, uBlurTex, uTexel, uOffset;
    uint32_t quadBuffer = 0, quadVertexArray = 0, lineVertexArray = 0;
    int glowWidth = 0, glowHeight = 0;
    const float glowPasses = 15.0f;
    const float glowAlpha = 3.0f;
    const float glowCap = 0.25f;

    // Statistics and state for observers on other threads.
    std::atomic<int64_t> renders { 0 }, linesDrawn { 0 }, renderNanoseconds { 0 };
    std::atomic<int> renderedSamples { 0 };
    std::atomic<bool> lineProgramReady { false };

    JUCE_DECLARE_NON_COPYABLE (WaveGLComponent)
};
