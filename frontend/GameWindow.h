#pragma once
#include "frontend/FrameBenchmarkResult.h"
#include "frontend/RenderQualityChoice.h"
#include "frontend/RenderStats.h"
#include "frontend/VehicleInputSink.h"
#include "frontend/WindowOptions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {
class Runtime;
}

namespace frontend {

class EdgeSmoothing;
class ViewStretch;
class FrameTarget;
class InputRouter;
class InputBindings;
class MixerAudioBackend;
class Renderer;
class UiRenderer;

// The game's window: an SDL window with an OpenGL 3.3 core context (shaders
// kept to the OpenGL ES 3.0 subset), the renderer and interface drawing,
// input and sound. It plugs into a runtime through the runtime's input hook
// (events are fed at the start of each frame) and draw hook (the frame is
// drawn and shown at its end), and keeps Runtime::Screen() at the size of
// the drawable in pixels.
//
// Frames are paced by vsync, or by a sleep to WindowOptions::FrameCap when
// the driver has no vsync. The adaptive view scale and the quality probe
// judge a frame by the time it kept the machine busy, not by the pace: the
// sleep, and under vsync the wait for the display, are left out. While the window is minimised or hidden no frames
// run at all, so the game clock stands still; the loop waits on events.
class GameWindow {
public:
    // The longest frame time handed to the runtime: after a stall (a debugger,
    // a slow disk) the game takes one long step, not a burst of catch-up.
    static constexpr double MaxFrameSeconds = 0.1;
    // The smallest the player can make the window (a smaller one asked for
    // in the options is its own minimum): below it the interface is unreadable.
    static constexpr int MinWidth = 480;
    static constexpr int MinHeight = 270;

    explicit GameWindow(const WindowOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window, the GL context, the renderers, the font and (unless
    // disabled) the sound device. False with a reason on failure; no sound
    // device is not a failure (the game plays silent, logging one line).
    bool Open(std::string* error);
    bool IsOpen() const { return window_ != nullptr; }

    // Installs the input and draw hooks, the mixer backend and the screen
    // size into a runtime. Run does it; call it yourself to drive frames
    // with your own loop (rt.Frame(dt) then draws and shows each frame).
    void Attach(engine::Runtime& runtime);
    // Takes the hooks and the sound backend out again.
    void Detach(engine::Runtime& runtime);

    // Runs frames with the measured frame time until keepRunning returns
    // false or the window is closed.
    void Run(engine::Runtime& runtime, const std::function<bool()>& keepRunning);
    // Draws the runtime's current state once (no frame is run) and shows
    // it; that picture is what SaveScreenshot and ReadFrame read.
    void RenderOnce(engine::Runtime& runtime);
    // Runs `frames` frames of 1/60 s, drawing each, and measures them.
    FrameBenchmarkResult RenderBenchmark(engine::Runtime& runtime, int frames);
    // Milliseconds from the frame before the last scene load (or the
    // window's opening) to the first frame that showed the new scene.
    double SceneChangeMs() const { return sceneChangeMs_; }
    // The render quality. With auto and no level measured yet, the first
    // frames of a 3D view are timed, the level they point to is used and
    // `onMeasured` gets the choice with it (to be kept for later runs).
    void SetQuality(const RenderQualityChoice& choice, std::function<void(const RenderQualityChoice&)> onMeasured);

    // Writes the frame of the last RenderOnce (3D and interface) as a PNG;
    // with KeepShownFrames, the last frame shown if it came later.
    bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr);
    // The same frame as RGBA8, top row first.
    bool ReadFrame(int* width, int* height, std::vector<uint8_t>* rgba) const;
    // While on, every frame the loop shows is also kept for ReadFrame and
    // SaveScreenshot (a copy a frame, so off unless a picture of the running
    // game is wanted).
    void KeepShownFrames(bool keep) { isKeepingShownFrames_ = keep; }

    // The fraction of the window's width and height the 3D view is drawn at (0.25 to 1).
    void SetSceneScale(float scale);
    float SceneScale() const { return options_.SceneScale; }
    // The adaptive scale's next value after frames that took `averageMs` on
    // average, within [lowest, highest]: down when over the budget of a frame
    // at the paced rate (`intervalMs`, 16.7 at 60 Hz), by as much as the
    // frame time says (a view's cost goes with its pixels, the square of the
    // scale), up a step when well under it, else unchanged.
    static float NextSceneScale(float scale, double averageMs, float lowest, float highest, double intervalMs = 1000.0 / 60.0);
    // What a frame cost, from the wall time between two frames' starts: the
    // sleep that paced it left out and, under vsync (`refreshMs` > 0), the
    // time the swap waited, unless the frame missed its refresh (then it
    // took what the wall clock says).
    static double FrameWorkMs(double wallMs, double sleptMs, double swapMs, double refreshMs);
    // Whether a swap interval the driver took does not pace the frames:
    // `quickFrames` has a bit a frame (newest lowest) set where the frame
    // was far quicker than the refresh; most of the last 30 such is enough.
    static bool IsSwapUnpaced(uint32_t quickFrames, int framesSeen);
    // The time between frames the game aims at: the display's refresh under
    // vsync, else (or when the display does not say) the frame cap's.
    double FrameIntervalMs() const { return frameIntervalMs_; }
    // Whether the first start's quality probe has timed enough frames of the
    // 3D view (`frameMs`, in order) to choose the level.
    static bool HasProbeSeenEnough(const std::vector<double>& frameMs);
    // While the scale adapts: where it settled in each scene shown so far
    // (the one shown now included), and where scenes start when shown, as
    // read back from an earlier run (see ViewScaleMemory).
    std::map<std::string, float> SceneScales() const;
    void RememberSceneScales(std::map<std::string, float> scales) { sceneScales_ = std::move(scales); }

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    bool IsQuitRequested() const { return isQuitRequested_; }
    bool IsMinimised() const { return isMinimised_ || isHidden_; }
    bool IsVsyncActive() const { return isVsyncActive_; }
    // Drawable pixels per window unit (2 on a high-DPI screen).
    float DpiScale() const { return dpiScale_; }

    InputBindings& Bindings();
    InputRouter& Input() { return *input_; }
    // Null when sound is off or no device opened.
    MixerAudioBackend* Audio() { return audio_.get(); }
    const RenderStats& Stats() const;

    // While this returns true something covers the whole screen (the
    // simulated network's full-screen ad): the game gets no input until it
    // returns false again. The window's own keys (fullscreen) still work.
    void SetScreenCover(std::function<bool()> isCovered) { isScreenCovered_ = std::move(isCovered); }

    // Handles one SDL event (window, keys the window owns, then input).
    void HandleEvent(const SDL_Event& event);

private:
    void PumpEvents();
    // The draw hook: one frame, shown. With the 3D view below window size
    // it shows the view drawn in the frame before (see sceneTargets_).
    void Draw(engine::Runtime& runtime);
    // Draws the frame with no frame of delay, shows it and keeps a copy.
    void DrawComplete(engine::Runtime& runtime);
    // Reads the window's finished frame back into shownFrame_, before the
    // buffers are swapped. A read of the window's own buffer is a copy on
    // the CPU for a software rasteriser; a copy into a framebuffer of another
    // layout would compile a shader (and bring back the compiler's pages)
    // for a single frame.
    void KeepWindowFrame();
    // Draws the 3D view into a scene target; false if it cannot be made.
    bool DrawScene(engine::Runtime& runtime, FrameTarget& into, bool isContinuing);
    void UpdateScreenSize();
    void PaceFrame(uint64_t frameStart);

    WindowOptions options_;
    std::function<bool()> isScreenCovered_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool isSdlOpen_ = false;
    // The last frame kept for ReadFrame and SaveScreenshot (RenderOnce's,
    // or the loop's with KeepShownFrames): RGBA8 rows, top row first.
    std::vector<uint8_t> shownFrame_;
    int shownFrameWidth_ = 0;
    int shownFrameHeight_ = 0;
    // The 3D view when it is drawn below window size, two of them in turn.
    // A software rasteriser has to finish a picture before it can be read:
    // scaling up the view drawn this frame would make the main thread wait
    // for all of it. Instead each frame shows the view drawn the frame
    // before (finished by then) under this frame's interface, and the new
    // one is rasterised while the next frame runs. The 3D view is one frame
    // (16 ms at 60 Hz) behind, as on a GPU that queues frames.
    std::unique_ptr<FrameTarget> sceneTargets_[2];
    int sceneIndex_ = 0;
    // What the view in the other scene target shows, so a frame from before
    // a scene load or a camera cut is never shown.
    bool hasShownScene_ = false;
    int shownSceneLoad_ = -1;
    const void* shownCamera_ = nullptr;
    bool isFrameKept_ = false;
    bool isKeepingShownFrames_ = false;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<EdgeSmoothing> edges_;
    std::unique_ptr<ViewStretch> stretch_;
    // Puts the 3D view over the window, smoothed at a quality that asks for it.
    void ShowView(const FrameTarget& view);
    std::unique_ptr<InputRouter> input_;
    VehicleInputSink drivingSink_;
    std::unique_ptr<MixerAudioBackend> audio_;
    std::string audioNote_;   // why there is no sound, for the game's log
    engine::Runtime* attached_ = nullptr;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    float dpiScale_ = 1.0f;
    bool hasFrame_ = false;
    bool isQuitRequested_ = false;
    bool isMinimised_ = false;
    bool isHidden_ = false;
    bool isVsyncActive_ = false;
    uint64_t lastCounter_ = 0;
    // The paced frame's length (see FrameIntervalMs) and, summed over the
    // run, the time spent sleeping to it and waiting in the swap under vsync:
    // each measurement of frames takes the part of them in its own span.
    double frameIntervalMs_ = 1000.0 / 60.0;
    double sleptMs_ = 0.0;
    double swapWaitMs_ = 0.0;
    // One bit a frame under vsync, newest lowest: set where the frame was
    // far quicker than the refresh (see PaceFrame).
    uint32_t unpacedHistory_ = 0;
    int pacedFramesSeen_ = 0;
    void SwapAndNote();
    // The work of the frame since `counter` (and the pauses summed then).
    struct FrameMark {
        uint64_t Counter = 0;
        double Slept = 0.0;
        double SwapWait = 0.0;
    };
    FrameMark MarkFrame() const;
    double WorkSince(const FrameMark& mark, const FrameMark& now) const;
    void WarmUpCopies();
    void ApplyQuality(QualityLevel level);
    void ProbeQuality(bool isContinuing);
    // High and fixed until SetQuality says otherwise: a window nobody set
    // up for it never changes its picture with the machine's speed.
    RenderQualityChoice quality_{false, QualityLevel::High};
    // Set before Open: the renderer builds its programs for it from the start.
    bool isQualityBeforeOpen_ = false;
    std::function<void(const RenderQualityChoice&)> onQualityMeasured_;
    std::vector<double> probeMs_;
    FrameMark probeMark_;
    // Start-up and scene-change figures, after each frame is swapped.
    void NoteFrameShown(engine::Runtime& rt);
    double openedMs_ = -1.0;
    double firstFrameMs_ = -1.0;
    double lastShownMs_ = -1.0;
    double sceneChangeMs_ = -1.0;
    int noticedSceneLoad_ = -1;
    // Adaptive scale of the 3D view (see WindowOptions).
    // Frames that drew no 3D view (a loading screen) never raise the scale.
    void AdaptSceneScale(bool hasView);
    // On a scene change or reload: keeps the scale the scene shown before
    // settled on, starts the new one where it settled last time, and judges
    // it from its own frames, not the one that loaded it.
    void FollowSceneForScale(engine::Runtime& rt);
    std::map<std::string, float> sceneScales_;
    std::string adaptedScene_;
    int adaptedSceneLoad_ = -1;
    bool isAdapting_ = false;
    float maxSceneScale_ = 1.0f;
    FrameMark lastDrawMark_;
    double adaptMs_ = 0.0;
    int adaptFrames_ = 0;
    // Under vsync a frame that waited in the swap may have waited for the
    // GPU as well, so growing the view is a guess: a scale that missed the
    // display's refresh is not tried again for a while.
    float failedScale_ = 2.0f;
    int failedScaleFrames_ = 0;
};

} // namespace frontend
