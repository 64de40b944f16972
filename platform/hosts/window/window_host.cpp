// The SDL2 window host: real time, the desktop's keyboard and mouse, and the
// PC's display shown as a 4:3 picture in a resizable window.
//
// The programs poll very often (the viewer after every character it reads),
// so poll() does almost nothing on most calls: it acts only where the
// machine's clock has read the time (every few hundred calls), pumps the
// window's events at most every millisecond and presents at most at the
// display's rate. A program the clock finds waiting is put to sleep for a
// few milliseconds at each poll, waiting for an event.
//
// The window's own keys never reach the program: Alt+Enter toggles full
// screen, Ctrl+F5 saves a PNG of the display in the pictures folder.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/devices/stop_signals.h"
#include "platform/hosts/window/display_watch.h"
#include "platform/hosts/host_factories.h"
#include "platform/hosts/pure/key_map.h"
#include "platform/hosts/picture_text.h"
#include "platform/hosts/png/screenshot_file.h"
#include "platform/hosts/session.h"
#include "platform/hosts/sleep_schedule.h"
#include "platform/hosts/pure/valid_utf8.h"
#include "platform/hosts/window/window_library.h"
#include "platform/hosts/window/x11_window.h"
#include "packs/text/ascii_case.h"
#include "packs/text/escaped.h"
#include "platform/services/error_line.h"

namespace platform {

namespace {

constexpr int kPictureWidth = 640;  // the picture's dots, whatever the mode
constexpr int kPictureHeight = 480;

constexpr uint64_t kPumpInterval = 1000;      // microseconds
constexpr uint64_t kFrameInterval = 16000;    // about 60 frames a second
constexpr int kIdleWaitMs = 5;
constexpr int kSleepSliceMs = 4;

// The largest output the window draws into, each side: beyond it the
// renderer's buffers would take gigabytes (a window of 32767x32767 dots).
constexpr int kMaxOutputSide = 8192;
constexpr int kIconSide = 64;
constexpr uint64_t kIconStandingMicros = 500000;
constexpr uint64_t kNoticeMicros = 3000000;  // a saved picture is named this long

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

bool isInvisibleDriver(const std::string& name) { return name == "offscreen" || name == "dummy"; }

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// SDL's video subsystem for the host's lifetime, on a driver that shows a
// window. Unless SDL_VIDEODRIVER names drivers, those tried are the ones the
// environment points at (DISPLAY, WAYLAND_DISPLAY, else the console's
// KMSDRM): SDL's own choice would fall back to its invisible offscreen
// driver, and the program would run unseen for ever. The watch times each
// connection.
struct SdlVideo {
    explicit SdlVideo(DisplayWatch& watch) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the session handles them
        RecordX11ErrorsFromTheStart();
        if (const char* asked = nonEmptyEnv("SDL_VIDEODRIVER")) {
            watch.connecting(std::string("SDL_VIDEODRIVER=") + asked);
            const bool up = SDL_Init(SDL_INIT_VIDEO) == 0;
            watch.connected();
            if (!up) throw WindowUnavailable(std::string("SDL_VIDEODRIVER=") + asked + ": " + SDL_GetError());
            return;
        }
        std::vector<std::pair<std::string, std::string>> candidates;  // driver, where
        // X11 first, as SDL itself has it: a window of its own on Wayland may
        // lack a title bar.
        if (const char* x = nonEmptyEnv("DISPLAY")) candidates.emplace_back("x11", std::string("DISPLAY=") + x);
        if (const char* wayland = nonEmptyEnv("WAYLAND_DISPLAY"))
            candidates.emplace_back("wayland", std::string("WAYLAND_DISPLAY=") + wayland);
        if (candidates.empty())
            candidates.emplace_back("KMSDRM", "the console (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        std::string failures;
        for (const auto& [driver, where] : candidates) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
            watch.connecting(where);
            const bool up = SDL_Init(SDL_INIT_VIDEO) == 0;
            watch.connected();
            if (up) {
                const char* current = SDL_GetCurrentVideoDriver();
                if (current && !isInvisibleDriver(AsciiLower(current))) return;
                SDL_Quit();
                continue;
            }
            failures += (failures.empty() ? "" : "; ") + where + ": SDL: " + SDL_GetError();
            SDL_Quit();
        }
        throw WindowUnavailable("no display to show it on: " + failures);
    }
    ~SdlVideo() {
        if (!abandoned) SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Left to the process's end, not quit: for a window that is gone, SDL's
    // quitting sends it an event, and the error for that reaches Xlib's
    // default handler, which SDL has put back by then and which exits.
    bool abandoned = false;
};

// Whether the process may use only a limited address space (ulimit -v): a
// GL driver reserves far more than it uses and fails there, SDL's software
// renderer does not.
bool addressSpaceLimited() {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Whether `renderer` draws through an OpenGL that rasterizes on the
// processor (Mesa's llvmpipe and softpipe: Xvfb, a desktop without a GPU
// driver). Its scaling of each frame to the window's size then costs
// several times what SDL's own renderer costs, drawing into the desktop's
// shared memory: half a core against a tenth for a paced viewing.
bool drawsWithSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return false;
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* raw = getString ? getString(kGlRenderer) : nullptr;
    if (!raw) return false;
    const std::string gl = AsciiLower(reinterpret_cast<const char*>(raw));
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (gl.find(software) != std::string::npos) return true;
    return false;
}

// The window's icon: the display scaled down into a square, each dot the
// mean of the dots it covers, the rest transparent.
SDL_Surface* makeIcon(const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return nullptr;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kIconSide, kIconSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return nullptr;
    SDL_FillRect(icon, nullptr, 0);
    const int w = frame.width >= frame.height ? kIconSide : kIconSide * frame.width / frame.height;
    const int h = frame.width >= frame.height ? kIconSide * frame.height / frame.width : kIconSide;
    const int left = (kIconSide - w) / 2, top = (kIconSide - h) / 2;
    auto* pixels = static_cast<uint8_t*>(icon->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = x * frame.width / w, x1 = std::max(x0 + 1, (x + 1) * frame.width / w);
            const int y0 = y * frame.height / h, y1 = std::max(y0 + 1, (y + 1) * frame.height / h);
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += frame.rgb[(static_cast<size_t>(sy) * frame.width + sx) * 3 + c];
            const uint32_t count = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
            uint8_t* p = pixels + (top + y) * icon->pitch + (left + x) * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / count);
            p[3] = 255;
        }
    return icon;
}

std::runtime_error sdlError(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

class WindowHost final : public Host {
public:
    explicit WindowHost(const std::string& program);
    ~WindowHost() override;

    uint64_t now() override {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
    }
    void sleep(uint64_t micros, DisplaySource& display, InputSink& input) override;
    void poll(const Idleness& idleness, DisplaySource& display, InputSink& input) override;
    bool realTime() const override { return true; }
    bool screenGoesWithTheProgram() const override { return true; }
    void ended(int status) override { watch_.ended(status); }

private:
    // The window's events, without waiting; whether there were any.
    bool pumpEvents(DisplaySource& display, InputSink& input);
    void handle(const SDL_Event& event, DisplaySource& display, InputSink& input);
    void keyDown(const SDL_KeyboardEvent& key, DisplaySource& display, InputSink& input);
    void textInput(const char* text, InputSink& input);
    void pointerAt(int windowX, int windowY, InputSink& input);
    void presentIfDue(DisplaySource& display);
    void present(DisplaySource& display);
    // The size of the renderer's output, and whether it is within
    // kMaxOutputSide; a larger window is sized back and not drawn meanwhile.
    bool outputSize(int& w, int& h) const;
    void capWindowSize();
    // Where the picture goes in the renderer's output, centred with black bars.
    SDL_Rect pictureRect() const;
    void toggleFullscreen();
    void saveScreenshot(DisplaySource& display);
    void updateTitle(DisplaySource& display);
    // Ends the program as a close does once the window is gone (destroyed
    // by another client, the display's connection broken).
    void endIfWindowGone(InputSink& input);

    const std::string program_;
    const std::string baseTitle_;
    DisplayWatch watch_;  // from before the connection to after its end
    SdlVideo video_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> picture_;
    int pictureTextureWidth_ = 0, pictureTextureHeight_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    uint64_t lastPump_ = 0;

    // What the window shows.
    bool presented_ = false;
    bool dirty_ = true;  // resized, exposed or toggled: show again
    uint64_t lastPresent_ = 0;
    SleepSchedule sleeps_;
    uint64_t shownSerial_ = 0;
    bool shownPointerVisible_ = false;
    int shownPointerX_ = -1, shownPointerY_ = -1;
    bool iconSet_ = false;  // from the first screen the program stood waiting on
    std::string shownTitle_;
    std::string notice_;  // in the title instead of the subject until noticeUntil_
    uint64_t noticeUntil_ = 0;

    // Input state.
    int pointerX_ = -1, pointerY_ = -1;
    bool systemCursorShown_ = true;
    uint8_t pendingScan_ = 0;  // of the key whose text comes next
    bool fullscreen_ = false;
    bool ownFullscreen_ = false;  // made by the host itself, without a window manager
    SDL_Rect windowedArea_{};     // where the window was before
};

WindowHost::WindowHost(const std::string& program)
    : program_(program), baseTitle_("VaNtO " + program), watch_(program), video_(watch_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (addressSpaceLimited()) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    // Twice the picture when the desktop has room for it.
    int scale = 2;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < 2 * kPictureWidth || usable.h < 2 * kPictureHeight))
        scale = 1;
    window_.reset(SDL_CreateWindow(baseTitle_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   scale * kPictureWidth, scale * kPictureHeight, SDL_WINDOW_RESIZABLE));
    if (!window_) throw WindowUnavailable(std::string("the window: SDL: ") + SDL_GetError());
    CatchX11Errors(window_.get());
    shownTitle_ = baseTitle_;
    SDL_SetWindowMaximumSize(window_.get(), kMaxOutputSide, kMaxOutputSide);
    // An accelerated renderer that cannot be made gives way to SDL's own;
    // so does one that only runs on the processor.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (renderer_ && !nonEmptyEnv("SDL_RENDER_DRIVER") && drawsWithSoftwareGl(renderer_.get())) {
        renderer_.reset();
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw sdlError("renderer");

    SDL_StartTextInput();
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    watch_.opened();
}

WindowHost::~WindowHost() {
    watch_.closing();  // closing the window may wait on the display too
    picture_.reset();
    renderer_.reset();
    video_.abandoned = X11WindowFate(window_.get()) != WindowFate::Shown;
    DestroyWindowCatchingErrors(window_.release());
}

void WindowHost::poll(const Idleness& idleness, DisplaySource& display, InputSink& input) {
    if (!idleness.timeRead) return;
    const DisplayWatch::Call call(watch_);
    const uint64_t t = idleness.time;
    if (!idleness.waiting) {
        if (t - lastPump_ >= kPumpInterval) pumpEvents(display, input);
        presentIfDue(display);
        endIfWindowGone(input);
        return;
    }
    // Standing: show what changed, then wait for an event (the wait pumps).
    // The first screen the program stands on for a while (not a pause in
    // a reveal) becomes the window's icon.
    if (!iconSet_ && t - idleness.standingSince >= kIconStandingMicros) {
        iconSet_ = true;
        if (SDL_Surface* icon = makeIcon(display.frame())) {
            SDL_SetWindowIcon(window_.get(), icon);
            SDL_FreeSurface(icon);
        }
    }
    presentIfDue(display);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) {
        handle(event, display, input);
        pumpEvents(display, input);
    } else {
        lastPump_ = now();
    }
    endIfWindowGone(input);
}

void WindowHost::endIfWindowGone(InputSink& input) {
    const WindowFate fate = X11WindowFate(window_.get());
    if (fate == WindowFate::Shown) return;
    // A stop signal broke the connection, or came meanwhile: its status.
    if (PendingStopSignal()) return;
    if (fate == WindowFate::ConnectionLost) ErrorLine(program_ + ": the display closed the connection");
    input.closeRequested();
}

void WindowHost::sleep(uint64_t micros, DisplaySource& display, InputSink& input) {
    // Frames are shown along the way; a present that runs past the deadline
    // is made up for by the sleeps that follow.
    const DisplayWatch::Call call(watch_);
    const uint64_t deadline = sleeps_.deadline(now(), micros);
    for (;;) {
        uint64_t t = now();
        // A stop signal is acted on when the sleep returns.
        if (t >= deadline || PendingStopSignal()) break;
        endIfWindowGone(input);
        if (t - lastPump_ >= kPumpInterval) pumpEvents(display, input);
        presentIfDue(display);
        t = now();
        if (t >= deadline) break;
        const uint64_t left = deadline - t;
        if (left >= 2000) {
            SDL_Event event;
            const int slice = static_cast<int>(std::min<uint64_t>(left / 1000 - 1, kSleepSliceMs));
            if (SDL_WaitEventTimeout(&event, slice)) handle(event, display, input);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(left));
        }
    }
    sleeps_.ended(now(), deadline);
}

bool WindowHost::pumpEvents(DisplaySource& display, InputSink& input) {
    lastPump_ = now();
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        any = true;
        handle(event, display, input);
    }
    return any;
}

void WindowHost::handle(const SDL_Event& event, DisplaySource& display, InputSink& input) {
    switch (event.type) {
        case SDL_QUIT: input.closeRequested(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: input.closeRequested(); break;
                case SDL_WINDOWEVENT_LEAVE:
                    SDL_ShowCursor(SDL_ENABLE);
                    systemCursorShown_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    capWindowSize();
                    dirty_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED: dirty_ = true; break;
                default: break;
            }
            break;
        case SDL_SYSWMEVENT: NoteX11Event(*event.syswm.msg, window_.get()); break;
        case SDL_KEYDOWN: keyDown(event.key, display, input); break;
        case SDL_TEXTINPUT: textInput(event.text.text, input); break;
        case SDL_MOUSEMOTION: pointerAt(event.motion.x, event.motion.y, input); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                               : event.button.button == SDL_BUTTON_RIGHT  ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
            if (button < 0) break;
            pointerAt(event.button.x, event.button.y, input);
            input.buttonChanged(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        default: break;
    }
}

void WindowHost::keyDown(const SDL_KeyboardEvent& key, DisplaySource& display, InputSink& input) {
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t mod = key.keysym.mod;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (mod & KMOD_ALT)) {
        if (!key.repeat) toggleFullscreen();
        return;
    }
    if (code == SDL_SCANCODE_F5 && (mod & KMOD_CTRL)) {
        if (!key.repeat) saveScreenshot(display);
        return;
    }
    pendingScan_ = PositionScanCode(code);
    const auto type = [&input](KeyStroke stroke) { input.keyTyped(stroke.character, stroke.scanCode); };
    if (enter) return type(control_key::Enter);
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return type(control_key::Esc);
        case SDL_SCANCODE_BACKSPACE: return type(control_key::Backspace);
        case SDL_SCANCODE_TAB: return type(control_key::Tab);
        default: break;
    }
    if (const uint8_t scan = ExtendedScanCode(code, (mod & KMOD_NUM) != 0)) return input.keyTyped(0, scan);
    // Ctrl+letter types a control code; no text comes for it.
    const SDL_Keycode sym = key.keysym.sym;
    if ((mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI)) && sym >= SDLK_a && sym <= SDLK_z)
        input.keyTyped(static_cast<uint8_t>(sym - SDLK_a + 1), pendingScan_);
}

void WindowHost::textInput(const char* text, InputSink& input) {
    while (*text) {
        const uint32_t code = NextCodePoint(text);
        if (code >= 32 && code <= 126) input.keyTyped(static_cast<uint8_t>(code), pendingScan_);
        else if (code >= 0xA0 && code <= 0xFF && kLatin1ToCp437[code - 0xA0])
            input.keyTyped(kLatin1ToCp437[code - 0xA0], 0);
        pendingScan_ = 0;
    }
}

void WindowHost::pointerAt(int windowX, int windowY, InputSink& input) {
    // The window's size as SDL last heard it from the desktop, and the
    // output the renderer draws into: after a full-screen toggle without a
    // window manager they may differ from what SDL asked for, never from
    // each other's real proportion.
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    if (!outputSize(outputW, outputH) || windowW <= 0 || windowH <= 0) return;
    const SDL_Rect picture = pictureRect();
    if (picture.w <= 0 || picture.h <= 0) return;
    const int outX = static_cast<int>(int64_t{windowX} * outputW / windowW);
    const int outY = static_cast<int>(int64_t{windowY} * outputH / windowH);
    const bool inside =
        outX >= picture.x && outX < picture.x + picture.w && outY >= picture.y && outY < picture.y + picture.h;
    if (inside == systemCursorShown_) {
        SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
        systemCursorShown_ = !inside;
    }
    const int x = std::clamp(static_cast<int>(int64_t{outX - picture.x} * kPictureWidth / picture.w), 0,
                             kPictureWidth - 1);
    const int y = std::clamp(static_cast<int>(int64_t{outY - picture.y} * kPictureHeight / picture.h), 0,
                             kPictureHeight - 1);
    if (x == pointerX_ && y == pointerY_) return;
    pointerX_ = x;
    pointerY_ = y;
    input.pointerMoved(x, y);
}

bool WindowHost::outputSize(int& w, int& h) const {
    w = h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return false;
    return w <= kMaxOutputSide && h <= kMaxOutputSide;
}

void WindowHost::capWindowSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w <= kMaxOutputSide && h <= kMaxOutputSide) return;
    SDL_SetWindowSize(window_.get(), std::min(w, kMaxOutputSide), std::min(h, kMaxOutputSide));
}

SDL_Rect WindowHost::pictureRect() const {
    int outputW = 0, outputH = 0;
    if (!outputSize(outputW, outputH)) return SDL_Rect{0, 0, 0, 0};
    int w = 0, h = 0;
    const int scale = std::min(outputW / kPictureWidth, outputH / kPictureHeight);
    if (scale >= 1) {
        w = scale * kPictureWidth;
        h = scale * kPictureHeight;
    } else if (outputW * kPictureHeight >= outputH * kPictureWidth) {
        h = outputH;
        w = outputH * kPictureWidth / kPictureHeight;
    } else {
        w = outputW;
        h = outputW * kPictureHeight / kPictureWidth;
    }
    return SDL_Rect{(outputW - w) / 2, (outputH - h) / 2, w, h};
}

void WindowHost::toggleFullscreen() {
    dirty_ = true;
    const bool own = fullscreen_ ? ownFullscreen_ : !WindowManagerRunning(window_.get());
    fullscreen_ = !fullscreen_;
    if (!own) {
        SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // Nobody to grant a full screen: the window covers its display itself,
    // with a plain size and place that the desktop reports back as they are.
    ownFullscreen_ = fullscreen_;
    if (fullscreen_) {
        SDL_GetWindowPosition(window_.get(), &windowedArea_.x, &windowedArea_.y);
        SDL_GetWindowSize(window_.get(), &windowedArea_.w, &windowedArea_.h);
        SDL_Rect display{0, 0, windowedArea_.w, windowedArea_.h};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display);
        SDL_SetWindowBordered(window_.get(), SDL_FALSE);
        SDL_SetWindowPosition(window_.get(), display.x, display.y);
        SDL_SetWindowSize(window_.get(), std::min(display.w, kMaxOutputSide), std::min(display.h, kMaxOutputSide));
    } else {
        SDL_SetWindowSize(window_.get(), windowedArea_.w, windowedArea_.h);
        SDL_SetWindowPosition(window_.get(), windowedArea_.x, windowedArea_.y);
        SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    }
}

void WindowHost::saveScreenshot(DisplaySource& display) {
    std::string path, error;
    const std::string folder = PicturesFolder();
    // Whose art it shows, from the record of the file being read.
    const std::vector<PngText> texts = PictureTextsOf(display.artRecord(), program_ + " " VANTO_VERSION);
    if (SaveNumberedPng(folder, program_, display.frame(), path, error, texts)) {
        notice_ = "saved " + path;
    } else {
        notice_ = "cannot save a picture in " + folder + ": " + error;
        ErrorLine(program_ + ": " + notice_);
    }
    noticeUntil_ = now() + kNoticeMicros;
    updateTitle(display);
}

void WindowHost::updateTitle(DisplaySource& display) {
    if (!notice_.empty() && now() >= noticeUntil_) notice_.clear();
    const std::string subject = notice_.empty() ? display.subject() : notice_;
    // An em dash between the program and what it shows; a name that is no
    // UTF-8 (a Latin-1 name on disk) shows replacement characters, and its
    // control bytes escaped as the messages show them (`\x1b`).
    const std::string title =
        subject.empty() ? baseTitle_ : baseTitle_ + " \u2014 " + ValidUtf8(PrintableBytes(subject));
    if (title == shownTitle_) return;
    shownTitle_ = title;
    SetWindowTitleUtf8(window_.get(), title);
}

void WindowHost::presentIfDue(DisplaySource& display) {
    const uint64_t t = now();
    if (presented_ && t - lastPresent_ < kFrameInterval) return;
    updateTitle(display);
    const bool pointerVisible = display.pointerVisible();
    const bool pointerChanged =
        pointerVisible != shownPointerVisible_ ||
        (pointerVisible && (display.pointerX() != shownPointerX_ || display.pointerY() != shownPointerY_));
    if (presented_ && !dirty_ && !pointerChanged && display.drawSerial() == shownSerial_) return;
    present(display);
    lastPresent_ = t;
}

void WindowHost::present(DisplaySource& display) {
    // A window beyond the largest output is being sized back: drawing into
    // it now would make the renderer allocate its full size. The server's
    // own figure counts too: a resize SDL has not yet heard of is already
    // the size the renderer's buffers take (Mesa's software GL overruns its
    // buffer for a window of 32767x32767 dots).
    int outputW = 0, outputH = 0, serverW = 0, serverH = 0;
    const bool serverTooLarge = ServerWindowSize(window_.get(), serverW, serverH) &&
                                (serverW > kMaxOutputSide || serverH > kMaxOutputSide);
    if (!outputSize(outputW, outputH) || serverTooLarge) {
        capWindowSize();
        return;
    }
    // Nothing is drawn into a window that is gone: the GL driver would
    // crash on it. The size's round trip above has brought any error.
    if (X11WindowFate(window_.get()) != WindowFate::Shown) return;
    shownSerial_ = display.drawSerial();
    const Frame& frame = display.shownFrame();
    shownPointerVisible_ = display.pointerVisible();
    shownPointerX_ = display.pointerX();
    shownPointerY_ = display.pointerY();
    presented_ = true;
    dirty_ = false;

    SDL_Renderer* renderer = renderer_.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect picture = pictureRect();
    if (frame.width > 0 && frame.height > 0 &&
        frame.rgb.size() >= static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3) {
        if (!picture_ || frame.width != pictureTextureWidth_ || frame.height != pictureTextureHeight_) {
            picture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                             frame.width, frame.height));
            pictureTextureWidth_ = frame.width;
            pictureTextureHeight_ = frame.height;
            if (picture_) SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
        }
        if (picture_) {
            SDL_UpdateTexture(picture_.get(), nullptr, frame.rgb.data(), frame.width * 3);
            SDL_RenderCopy(renderer, picture_.get(), nullptr, &picture);
        }
    }
    // Asked again at the swap, where the driver really draws.
    if (X11WindowFate(window_.get(), true) != WindowFate::Shown) return;
    SDL_RenderPresent(renderer);
}

}  // namespace

}  // namespace platform

extern "C" void vanto_make_window_host(const std::string& program, platform::WindowHostMade& made) {
    try {
        made.host = std::make_unique<platform::WindowHost>(program);
    } catch (const platform::WindowUnavailable& e) {
        made.unavailable = true;
        made.why = e.what();
    } catch (const std::exception& e) {
        made.why = e.what();
    }
}
