#include "frontend/GameWindow.h"

#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "frontend/FontLocator.h"
#include "frontend/EdgeSmoothing.h"
#include "frontend/ViewStretch.h"
#include "frontend/FrameTarget.h"
#include "frontend/GlApi.h"
#include "frontend/InputRouter.h"
#include "frontend/MixerAudioBackend.h"
#include "frontend/Renderer.h"
#include "frontend/StartClock.h"
#include "frontend/UiRenderer.h"
#include "frontend/VehicleInputSink.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace frontend {

namespace {

int SceneSize(int windowSize, float scale) { return std::max(1, static_cast<int>(std::lround(windowSize * scale))); }

// Milliseconds a frame at `rate` frames a second takes, the rate kept to 30 to 240 (60 when unset).
double IntervalMs(int rate) { return 1000.0 / std::clamp(rate > 0 ? rate : 60, 30, 240); }

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Opens the sound device on a thread of its own while the window, the GL
// context and the renderers are made on the main thread: probing the device
// takes from a few milliseconds to a tenth of a second (longer when there is
// none), and nothing plays before the window is open. The thread touches
// only the audio subsystem and the backend, which nobody else holds yet, and
// is always joined before Open returns.
class AudioOpening {
public:
    AudioOpening() = default;
    ~AudioOpening() { Join(); }
    AudioOpening(const AudioOpening&) = delete;
    AudioOpening& operator=(const AudioOpening&) = delete;

    void Start(MixerAudioBackend& audio)
    {
        thread_ = std::thread([this, &audio] { isOpen_ = audio.Open(); });
    }
    // Waits for the device; true if it opened.
    bool Join()
    {
        if (thread_.joinable())
            thread_.join();
        return isOpen_;
    }

private:
    std::thread thread_;
    bool isOpen_ = false;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

GameWindow::GameWindow(const WindowOptions& options) : options_(options) {}

GameWindow::~GameWindow()
{
    if (attached_)
        Detach(*attached_);
    audio_.reset();
    input_.reset();
    if (glContext_)
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
    // GL objects go while their context is still alive.
    ui_.reset();
    edges_.reset();
    stretch_.reset();
    renderer_.reset();
    for (auto& t : sceneTargets_)
        t.reset();
    if (glContext_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_)
        SDL_DestroyWindow(window_);
    if (isSdlOpen_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

bool GameWindow::Open(std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (options_.IsOffscreen && !SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as finger events; SDL's made-up mouse events for them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        return fail(std::string("SDL video: ") + SDL_GetError());
    isSdlOpen_ = true;
    AudioOpening audioOpening;
    if (options_.IsAudioEnabled) {
        // To the game's log; before a game is attached, kept for it: the one
        // line that says why the game plays silent.
        audio_ = std::make_unique<MixerAudioBackend>([this](const std::string& line) {
            if (attached_)
                attached_->Log().Write(line);
            else
                audioNote_ = line;
        });
        audioOpening.Start(*audio_);
    }

#if defined(__ANDROID__)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The frame is drawn into our own framebuffer (with its depth), then copied to the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.IsResizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options_.IsFullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.Width, 64), std::max(options_.Height, 64), flags);
    if (!window_)
        return fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, std::min(MinWidth, std::max(options_.Width, 64)), std::min(MinHeight, std::max(options_.Height, 64)));
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_)
        return fail(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));

    // Vsync paces the frames when the driver has it; otherwise PaceFrame sleeps.
    isVsyncActive_ = options_.IsVsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    // The rate frames are judged against: the display's under vsync, the
    // cap's otherwise or when the display does not say.
    int rate = options_.FrameCap;
    if (SDL_DisplayMode mode{}; isVsyncActive_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    frameIntervalMs_ = IntervalMs(rate);

    std::string why;
    for (auto& t : sceneTargets_)
        t = std::make_unique<FrameTarget>();
    // The two views are drawn into in turn: one depth buffer serves both.
    sceneTargets_[1]->ShareDepthWith(*sceneTargets_[0]);
    SetSceneScale(options_.SceneScale);
    maxSceneScale_ = options_.SceneScale;
    renderer_ = std::make_unique<Renderer>();
    const RenderQuality startQuality = RenderQuality::Of(quality_.Effective());
    if (!renderer_->Init(&why, isQualityBeforeOpen_ ? &startQuality : nullptr))
        return fail("renderer: " + why);
    edges_ = std::make_unique<EdgeSmoothing>();
    if (!edges_->Init(&why))
        return fail("the edge smoothing pass: " + why);
    stretch_ = std::make_unique<ViewStretch>();
    if (!stretch_->Init(&why))
        return fail("the pass that shows the 3D view: " + why);
    ui_ = std::make_unique<UiRenderer>();
    if (!ui_->Init(&why))
        return fail("interface: " + why);
    const std::string font = FontLocator::FindRegular();
    if (font.empty())
        return fail(FontLocator::MissingFontMessage(FontLocator::SearchFolders()));
    if (!ui_->InitText(font, FontLocator::FindBold(), &why))
        return fail("text: " + why);

    // The sound device opened meanwhile (see AudioOpening); one that did not
    // open leaves the game silent.
    if (audio_ && !audioOpening.Join())
        audio_.reset();
    UpdateScreenSize();
    if (isQualityBeforeOpen_)
        ApplyQuality(quality_.Effective());
    openedMs_ = StartClock::Ms();
    return true;
}

void GameWindow::SetQuality(const RenderQualityChoice& choice, std::function<void(const RenderQualityChoice&)> onMeasured)
{
    quality_ = choice;
    onQualityMeasured_ = std::move(onMeasured);
    probeMs_.clear();
    probeMark_ = {};
    // Before Open the choice waits for the renderer (see Open).
    isQualityBeforeOpen_ = !renderer_;
    if (renderer_)
        ApplyQuality(choice.Effective());
}

void GameWindow::ApplyQuality(QualityLevel level)
{
    const RenderQuality q = RenderQuality::Of(level);
    std::string why;
    if (!renderer_->SetQuality(q, &why) && attached_)
        attached_->Log().Write("render quality: " + why);
    // The 3D view's samples per pixel: the targets remake their buffers at their next Resize.
    for (auto& t : sceneTargets_)
        t->SetSamples(q.Samples);
    // A level that does not smooth the view's edges keeps no program for it.
    if (!q.HasEdgeSmoothing)
        edges_->Free();
    // A fixed view scale (--view-scale) stays; the adapting one keeps to the level's range.
    if (!options_.IsAdaptiveSceneScale)
        return;
    options_.MinSceneScale = q.MinViewScale;
    maxSceneScale_ = q.MaxViewScale;
    SetSceneScale(std::clamp(options_.SceneScale, q.MinViewScale, q.MaxViewScale));
}

bool GameWindow::HasProbeSeenEnough(const std::vector<double>& frameMs)
{
    constexpr size_t ProbeFrames = 8;
    // Frames at a third of the 60 Hz rate or slower say enough after three:
    // on a small machine the rest of the probe would be a second of slideshow.
    constexpr size_t EnoughSlowFrames = 3;
    constexpr double PlainlySlowMs = 50.0;
    return frameMs.size() >= ProbeFrames || (frameMs.size() >= EnoughSlowFrames && Median(frameMs) > PlainlySlowMs);
}

void GameWindow::ProbeQuality(bool isContinuing)
{
    // A few frames of a 3D view in a row, timed from one draw to the next.
    const FrameMark now = MarkFrame();
    const bool isWorld = renderer_->Stats().Triangles > 0;
    if (probeMark_.Counter != 0 && isContinuing && isWorld)
        probeMs_.push_back(WorkSince(probeMark_, now));
    probeMark_ = isWorld ? now : FrameMark{};
    if (!HasProbeSeenEnough(probeMs_))
        return;
    const double median = Median(probeMs_);
    quality_.Level = RenderQuality::ForProbe(median, frameIntervalMs_);
    if (attached_) {
        char line[128];
        std::snprintf(line, sizeof line, "render quality: %s (probe frames took %.1f ms)", RenderQuality::Name(*quality_.Level), median);
        attached_->Log().Write(line);
    }
    ApplyQuality(*quality_.Level);
    // Frames far over budget at the probe's picture: the chosen level starts
    // at the bottom of its scale range and climbs, rather than stepping down
    // through a run of slow frames.
    if (options_.IsAdaptiveSceneScale && median > 2.0 * 16.7)
        SetSceneScale(options_.MinSceneScale);
    // Both of the probe's views go now and the next frame draws and shows
    // its own (waiting for it, once): that frame compiles the new level's
    // shader variants, the largest burst of memory a first start has, with
    // one view (at its own scale) rather than the probe's two, and the
    // other is made the frame after.
    for (auto& t : sceneTargets_)
        t->Resize(0, 0);
    hasShownScene_ = false;
    // The driver lets go of what the probe's frames used (their views,
    // High's shadow maps and programs, their binned commands) only once
    // those frames are recorded over: a run of cleared frames does that (see
    // FrameTarget::ClearAsFrames), starting with the view drawn next, which
    // that frame clears anyway. Waiting for them here (the next frame would
    // wait for its own view anyway) frees the old ones before that frame's
    // compiles rather than some frames into the level.
    constexpr int ClearedFrames = 16;
    FrameTarget& next = *sceneTargets_[sceneIndex_];
    if (next.Resize(SceneSize(drawableWidth_, options_.SceneScale), SceneSize(drawableHeight_, options_.SceneScale)))
        next.ClearAsFrames(ClearedFrames);
    glFinish();
    if (onQualityMeasured_)
        onQualityMeasured_(quality_);
}

void GameWindow::WarmUpCopies()
{
    // The copies of the 3D view onto the window at the scales it may take
    // are built early rather than on the frame the view's scale first changes:
    // a software driver compiles one for each kind of source size (a power
    // of two wide or high, or not), some 40 ms each. Only the kinds the
    // scale can reach are built, and not the window's own, which the first
    // frame builds anyway.
    const auto kind = [](int w, int h) { return ((w & (w - 1)) == 0 ? 1 : 0) + ((h & (h - 1)) == 0 ? 2 : 0); };
    bool isBuilt[4] = {false, false, false, false};
    isBuilt[kind(drawableWidth_, drawableHeight_)] = true;
    // Down to the lowest any quality level lets the scale go: the level may change later.
    const float lowest = std::min(options_.MinSceneScale, RenderQuality::Of(QualityLevel::Low).MinViewScale);
    const float low = isAdapting_ || options_.IsAdaptiveSceneScale ? lowest : options_.SceneScale;
    for (float scale = options_.SceneScale; scale >= low - 0.001f; scale -= 0.05f) {
        const int w = SceneSize(drawableWidth_, scale), h = SceneSize(drawableHeight_, scale);
        if (isBuilt[kind(w, h)])
            continue;
        isBuilt[kind(w, h)] = true;
        FrameTarget warmUp;
        if (warmUp.Resize(w, h)) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            stretch_->Draw(warmUp, drawableWidth_, drawableHeight_);
        }
    }
    glFinish();
}

void GameWindow::NoteFrameShown(engine::Runtime& rt)
{
    double now = StartClock::Ms();
    if (firstFrameMs_ < 0.0) {
        firstFrameMs_ = now;
        // Once the first frame is up, not before it: the player sees the
        // game sooner, and the next frame (still the loading screen or the
        // first of a level) waits for the copies instead.
        WarmUpCopies();
        now = StartClock::Ms();
    }
    // The frame that first shows a newly loaded scene: the wait since the
    // frame before it (or since the window opened) is the scene change.
    const int load = rt.Scenes().LoadCount();
    if (load != noticedSceneLoad_) {
        noticedSceneLoad_ = load;
        sceneChangeMs_ = now - (lastShownMs_ >= 0.0 ? lastShownMs_ : openedMs_);
    }
    lastShownMs_ = now;
}

void GameWindow::UpdateScreenSize()
{
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    drawableWidth_ = dw;
    drawableHeight_ = dh;
    dpiScale_ = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    if (input_)
        input_->SetWindowSize(ww, wh, dw, dh);
    if (attached_) {
        engine::ScreenInfo& s = attached_->Screen();
        s.Width = dw;
        s.Height = dh;
        s.DpiScale = dpiScale_;
    }
}

void GameWindow::Attach(engine::Runtime& rt)
{
    if (attached_ == &rt)
        return;
    if (attached_)
        Detach(*attached_);
    attached_ = &rt;
    input_ = std::make_unique<InputRouter>(rt);
    input_->SetDrivingSink([this](engine::Runtime& runtime, const DrivingAxes& axes) { drivingSink_.Deliver(runtime, axes); });
    UpdateScreenSize();
    rt.SetInputHook([this] {
        input_->SetBlocked(isScreenCovered_ && isScreenCovered_());
        PumpEvents();
        input_->Update(attached_->Clock().RealDeltaTime());
    });
    rt.SetDrawHook([this] { Draw(*attached_); });
    if (audio_)
        rt.Audio().SetBackend(audio_.get());
    else if (options_.IsAudioEnabled)
        rt.Log().Write(audioNote_.empty() ? "sound: no audio device; playing silent" : audioNote_);
}

void GameWindow::Detach(engine::Runtime& rt)
{
    if (attached_ != &rt)
        return;
    rt.SetInputHook(nullptr);
    rt.SetDrawHook(nullptr);
    if (audio_ && &rt.Audio().Backend() == audio_.get())
        rt.Audio().SetBackend(nullptr);
    input_.reset();
    attached_ = nullptr;
}

InputBindings& GameWindow::Bindings() { return input_->Bindings(); }

const RenderStats& GameWindow::Stats() const { return renderer_->Stats(); }

void GameWindow::SetSceneScale(float scale)
{
    options_.SceneScale = std::clamp(scale, 0.25f, 1.0f);
}

std::map<std::string, float> GameWindow::SceneScales() const
{
    std::map<std::string, float> scales = sceneScales_;
    if (!adaptedScene_.empty())
        scales[adaptedScene_] = options_.SceneScale;
    return scales;
}

void GameWindow::FollowSceneForScale(engine::Runtime& rt)
{
    const int load = rt.Scenes().LoadCount();
    if (load == adaptedSceneLoad_)
        return;
    adaptedSceneLoad_ = load;
    adaptMs_ = 0.0;
    adaptFrames_ = 0;
    lastDrawMark_ = {};
    failedScaleFrames_ = 0;
    const std::string& scene = rt.Scenes().ActiveScene();
    if (scene == adaptedScene_)
        return;
    if (!adaptedScene_.empty())
        sceneScales_[adaptedScene_] = options_.SceneScale;
    adaptedScene_ = scene;
    if (const auto it = sceneScales_.find(scene); it != sceneScales_.end())
        SetSceneScale(std::clamp(it->second, options_.MinSceneScale, maxSceneScale_));
}

void GameWindow::SetFullscreen(bool fullscreen)
{
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateScreenSize();
}

bool GameWindow::IsFullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void GameWindow::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        isQuitRequested_ = true;
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        isHidden_ = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        isHidden_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            isMinimised_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            isHidden_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            isMinimised_ = false;
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            isHidden_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A key or finger held when focus goes would never see its release.
            if (input_)
                input_->ReleaseAll();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
            SetFullscreen(!IsFullscreen());
            return;
        }
        break;
    default:
        break;
    }
    if (input_)
        input_->HandleEvent(e);
}

void GameWindow::PumpEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

float GameWindow::NextSceneScale(float scale, double averageMs, float lowest, float highest, double intervalMs)
{
    // At 60 Hz: down over 16 ms, towards 14, up under 12.5.
    const double Budget = intervalMs * 0.96;
    const double Aim = intervalMs * 0.84;
    if (averageMs > Budget && scale > lowest + 0.001f) {
        // Straight to the scale whose pixels fit the aim, in steps of 0.05
        // and at least one, but never below 0.6 of the scale at once: the
        // whole frame does not shrink with the view.
        const double wanted = scale * std::sqrt(Aim / averageMs);
        const float stepped = std::round(static_cast<float>(std::max(wanted, scale * 0.6)) * 20.0f) / 20.0f;
        return std::max(lowest, std::min(stepped, scale - 0.05f));
    }
    if (averageMs < intervalMs * 0.75 && scale < highest - 0.001f)
        return std::min(highest, scale + 0.05f);
    return scale;
}

bool GameWindow::IsSwapUnpaced(uint32_t quickFrames, int framesSeen)
{
    constexpr int Window = 30;
    constexpr int QuickToDistrust = 20;
    return framesSeen >= Window && std::popcount(quickFrames & ((1u << Window) - 1u)) >= QuickToDistrust;
}

double GameWindow::FrameWorkMs(double wallMs, double sleptMs, double swapMs, double refreshMs)
{
    const double work = std::max(0.0, wallMs - sleptMs);
    // A frame that took one refresh (give or take the clock) waited in the
    // swap for the display; one that took more was late by its own work.
    if (refreshMs > 0.0 && work <= refreshMs * 1.5)
        return std::max(0.0, work - swapMs);
    return work;
}

GameWindow::FrameMark GameWindow::MarkFrame() const { return {SDL_GetPerformanceCounter(), sleptMs_, swapWaitMs_}; }

double GameWindow::WorkSince(const FrameMark& mark, const FrameMark& now) const
{
    const double wall = static_cast<double>(now.Counter - mark.Counter) / static_cast<double>(SDL_GetPerformanceFrequency()) * 1000.0;
    return FrameWorkMs(wall, now.Slept - mark.Slept, now.SwapWait - mark.SwapWait, isVsyncActive_ ? frameIntervalMs_ : 0.0);
}

void GameWindow::SwapAndNote()
{
    if (!isVsyncActive_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(window_);
    swapWaitMs_ += static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency()) * 1000.0;
}

void GameWindow::AdaptSceneScale(bool hasView)
{
    const FrameMark now = MarkFrame();
    if (lastDrawMark_.Counter != 0) {
        adaptMs_ += WorkSince(lastDrawMark_, now);
        ++adaptFrames_;
    }
    lastDrawMark_ = now;
    if (failedScaleFrames_ > 0)
        --failedScaleFrames_;
    // Half a second's worth would let a slow machine stutter for too long:
    // a dozen frames are judged at a time, half as many when far over budget.
    constexpr int Window = 12;
    if (adaptFrames_ < Window && !(adaptFrames_ >= Window / 2 && adaptMs_ / adaptFrames_ > 24.0))
        return;
    const double average = adaptMs_ / adaptFrames_;
    adaptMs_ = 0.0;
    adaptFrames_ = 0;
    const float scale = options_.SceneScale;
    const float next = NextSceneScale(scale, average, options_.MinSceneScale, maxSceneScale_, frameIntervalMs_);
    if (next < scale) {
        SetSceneScale(next);
        // Ten seconds before the scale that missed is tried again (see failedScale_).
        if (isVsyncActive_) {
            failedScale_ = scale;
            failedScaleFrames_ = static_cast<int>(10000.0 / frameIntervalMs_);
        }
    } else if (next > scale && hasView && (failedScaleFrames_ == 0 || next < failedScale_ - 0.001f)) {
        SetSceneScale(next);
    }
}

bool GameWindow::DrawScene(engine::Runtime& rt, FrameTarget& into, bool isContinuing)
{
    if (!into.Resize(SceneSize(drawableWidth_, options_.SceneScale), SceneSize(drawableHeight_, options_.SceneScale)))
        return false;
    into.Bind();
    renderer_->Render(rt, into.Width(), into.Height(), isContinuing);
    return true;
}

void GameWindow::Draw(engine::Runtime& rt)
{
    if (!window_ || IsMinimised())
        return;
    if (isAdapting_) {
        FollowSceneForScale(rt);
        AdaptSceneScale(engine::Camera::ActiveCamera(rt) != nullptr);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
    FrameTarget& drawn = *sceneTargets_[sceneIndex_];
    FrameTarget& shown = *sceneTargets_[1 - sceneIndex_];
    const int sceneLoad = rt.Scenes().LoadCount();
    const void* camera = engine::Camera::ActiveCamera(rt);
    // The view drawn last frame is shown whatever its size (a change of
    // scale or of the window's size stretches it for that one frame).
    const bool isContinuing = hasShownScene_ && shownSceneLoad_ == sceneLoad && shownCamera_ == camera;
    if (!DrawScene(rt, drawn, isContinuing))
        return;
    // Only the first frame after a cut waits for its own view.
    ShowView(isContinuing ? shown : drawn);
    hasShownScene_ = true;
    shownSceneLoad_ = sceneLoad;
    shownCamera_ = camera;
    sceneIndex_ = 1 - sceneIndex_;
    // After the view is shown: a choice of level may drop both views (see ProbeQuality).
    if (quality_.IsProbeNeeded())
        ProbeQuality(isContinuing);
    ui_->Render(rt, drawableWidth_, drawableHeight_);
    isFrameKept_ = isKeepingShownFrames_;
    if (isFrameKept_)
        KeepWindowFrame();
    SwapAndNote();
    hasFrame_ = true;
    NoteFrameShown(rt);
}

void GameWindow::ShowView(const FrameTarget& view)
{
    if (renderer_->Quality().HasEdgeSmoothing) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        edges_->Draw(view, drawableWidth_, drawableHeight_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        stretch_->Draw(view, drawableWidth_, drawableHeight_);
    }
}

void GameWindow::DrawComplete(engine::Runtime& rt)
{
    // The passes of a running frame (see Draw), with this frame's own view,
    // then the window read back for ReadFrame and SaveScreenshot: a
    // screenshot or a single frame compiles nothing that the game's frames
    // have not, and looks as they do.
    FrameTarget& scene = *sceneTargets_[sceneIndex_];
    if (!DrawScene(rt, scene, false))
        return;
    ShowView(scene);
    // The other scene target no longer holds the view just before this one.
    hasShownScene_ = false;
    ui_->Render(rt, drawableWidth_, drawableHeight_);
    KeepWindowFrame();
    SwapAndNote();
    isFrameKept_ = true;
    hasFrame_ = true;
    NoteFrameShown(rt);
}

void GameWindow::PaceFrame(uint64_t frameStart)
{
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
    if (isVsyncActive_) {
        // Some drivers take the swap interval and never wait (a window
        // system with no display behind it): when most of the last 30
        // frames were far quicker than the refresh, the swap does not pace
        // them, and the cap does. A swap that waits leaves hardly a frame
        // that quick; a busy machine's odd slow frame must not hide one
        // that never waits.
        unpacedHistory_ = (unpacedHistory_ << 1) | (spent * 1000.0 < frameIntervalMs_ * 0.5 ? 1u : 0u);
        pacedFramesSeen_ = std::min(pacedFramesSeen_ + 1, 32);
        if (!IsSwapUnpaced(unpacedHistory_, pacedFramesSeen_))
            return;
        isVsyncActive_ = false;
        frameIntervalMs_ = IntervalMs(options_.FrameCap);
        if (attached_)
            attached_->Log().Write("vsync does not pace the frames: capped at " + std::to_string(std::lround(1000.0 / frameIntervalMs_)) + " a second");
    }
    if (options_.FrameCap <= 0)
        return;
    const double budget = IntervalMs(options_.FrameCap) / 1000.0;
    if (spent >= budget)
        return;
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    sleptMs_ += static_cast<double>(SDL_GetPerformanceCounter() - before) / freq * 1000.0;
}

void GameWindow::Run(engine::Runtime& rt, const std::function<bool()>& keepRunning)
{
    Attach(rt);
    isAdapting_ = options_.IsAdaptiveSceneScale;
    lastDrawMark_ = {};
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = SDL_GetPerformanceCounter();
    while (!isQuitRequested_ && (!keepRunning || keepRunning())) {
        if (IsMinimised()) {
            // No frames while nobody can see the game: its clocks stand still.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250))
                HandleEvent(e);
            lastCounter_ = SDL_GetPerformanceCounter();
            continue;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        const double dt = std::clamp(static_cast<double>(now - lastCounter_) / freq, 0.0, MaxFrameSeconds);
        lastCounter_ = now;
        rt.Frame(dt);
        PaceFrame(now);
    }
    isAdapting_ = false;
}

void GameWindow::RenderOnce(engine::Runtime& rt)
{
    Attach(rt);
    if (!window_ || IsMinimised())
        return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
    DrawComplete(rt);
}

FrameBenchmarkResult GameWindow::RenderBenchmark(engine::Runtime& rt, int frames)
{
    Attach(rt);
    FrameBenchmarkResult r;
    r.Width = drawableWidth_;
    r.Height = drawableHeight_;
    std::vector<double> wall, cpu;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // A few frames first, so uploads and shader compiles are not counted.
    for (int i = 0; i < 3; ++i) {
        rt.Frame(1.0 / 60.0);
        glFinish();
    }
    // Frames run back to back as in the game loop (the draw hook swaps), so a
    // software rasteriser may finish one frame while the next is prepared;
    // a frame's time is from its start to the next one's.
    isAdapting_ = options_.IsAdaptiveSceneScale;
    lastDrawMark_ = {};
    const uint64_t start = SDL_GetPerformanceCounter();
    uint64_t t0 = start;
    for (int i = 0; i < frames; ++i) {
        const double c0 = ThreadCpuSeconds();
        rt.Frame(1.0 / 60.0);
        cpu.push_back((ThreadCpuSeconds() - c0) * 1000.0);
        if (i + 1 == frames)
            glFinish();
        const uint64_t t1 = SDL_GetPerformanceCounter();
        wall.push_back(static_cast<double>(t1 - t0) / freq * 1000.0);
        t0 = t1;
    }
    const double total = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    r.Frames = frames;
    r.FramesPerSecond = total > 0.0 ? frames / total : 0.0;
    r.MedianFrameMs = Median(wall);
    r.WorstFrameMs = wall.empty() ? 0.0 : *std::max_element(wall.begin(), wall.end());
    r.MedianCpuMs = Median(cpu);
    r.WorstCpuMs = cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end());
    r.Triangles = renderer_->Stats().Triangles;
    r.ShadowTriangles = renderer_->Stats().ShadowTriangles;
    r.DrawCalls = renderer_->Stats().DrawCalls + ui_->DrawCallsLastFrame();
    r.SceneScale = options_.SceneScale;
    r.StartToFirstFrameMs = firstFrameMs_;
    r.SceneChangeMs = sceneChangeMs_;
    r.Quality = RenderQuality::Name(renderer_->Quality().Level);
    isAdapting_ = false;
    return r;
}

bool GameWindow::ReadFrame(int* width, int* height, std::vector<uint8_t>* rgba) const
{
    if (!hasFrame_ || !isFrameKept_ || shownFrame_.empty())
        return false;
    *width = shownFrameWidth_;
    *height = shownFrameHeight_;
    *rgba = shownFrame_;
    return true;
}

void GameWindow::KeepWindowFrame()
{
    const int w = drawableWidth_, h = drawableHeight_;
    shownFrame_.resize(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4);
    shownFrameWidth_ = w;
    shownFrameHeight_ = h;
    if (shownFrame_.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shownFrame_.data());
    // GL's rows start at the bottom; pictures start at the top.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(shownFrame_.begin() + static_cast<std::ptrdiff_t>(y * row),
                         shownFrame_.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         shownFrame_.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
}

bool GameWindow::SaveScreenshot(const std::string& pngPath, std::string* error)
{
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!ReadFrame(&w, &h, &px)) {
        if (error)
            *error = "no frame has been drawn for reading yet (RenderOnce draws one)";
        return false;
    }
    // The frame is opaque; a screenshot should be too, whatever alpha blending left behind.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, pngPath.c_str()) == 0;
    if (!ok && error)
        *error = std::string("cannot write ") + pngPath + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

} // namespace frontend
