// The SDL2 window host: real time, the desktop's keyboard and mouse, and the
// PC's display shown as a 4:3 picture in a resizable window.
//
// The programs poll very often (the viewer after every character it reads),
// so poll() does almost nothing on most calls: it looks at the clock only
// every few hundred calls, pumps the window's events at most every
// millisecond and presents at most at the display's rate. A program that
// stands polling with nothing to do is put to sleep for a few milliseconds
// at each poll, waiting for an event.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/key_map.h"
#include "platform/session.h"

namespace platform {

namespace {

constexpr int kPictureWidth = 640;  // the picture's dots, whatever the mode
constexpr int kPictureHeight = 480;

constexpr uint32_t kPollsPerClockRead = 256;  // a power of two
constexpr uint64_t kPumpInterval = 1000;      // microseconds
constexpr uint64_t kFrameInterval = 16000;    // about 60 frames a second
constexpr uint64_t kIdleGrace = 10000;        // standing this long before polls wait
constexpr int kIdleWaitMs = 5;
constexpr int kSleepSliceMs = 4;
constexpr uint64_t kOverrunLifetime = 20000;  // a later sleep is not part of the same series
constexpr uint64_t kMaxOverrun = 100000;

// Our pointer: a white arrow with a black outline, tip at the top-left dot.
constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = 19;
constexpr const char* kArrow[kArrowHeight] = {
    "B..........",  //
    "BB.........",  //
    "BWB........",  //
    "BWWB.......",  //
    "BWWWB......",  //
    "BWWWWB.....",  //
    "BWWWWWB....",  //
    "BWWWWWWB...",  //
    "BWWWWWWWB..",  //
    "BWWWWWWWWB.",  //
    "BWWWWWWWWWB",  //
    "BWWWWWWBBBB",  //
    "BWWWBWWB...",  //
    "BWWBBWWB...",  //
    "BWB..BWWB..",  //
    "BB...BWWB..",  //
    "B.....BWWB.",  //
    ".......BWWB",  //
    "........BB.",  //
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// SDL's video subsystem for the host's lifetime.
struct SdlVideo {
    SdlVideo() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    }
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

std::runtime_error SdlError(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

class WindowHost final : public Host {
public:
    explicit WindowHost(const std::string& title);

    uint64_t now() override {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
    }
    void sleep(uint64_t micros, DisplaySource& display, InputSink& input) override;
    void poll(bool idle, DisplaySource& display, InputSink& input) override;
    bool virtualClock() const override { return false; }

private:
    // The window's events, without waiting; whether there were any.
    bool pumpEvents(DisplaySource& display, InputSink& input);
    void handle(const SDL_Event& event, DisplaySource& display, InputSink& input);
    void keyDown(const SDL_KeyboardEvent& key, InputSink& input);
    void textInput(const char* text, InputSink& input);
    void pointerAt(int windowX, int windowY, InputSink& input);
    void presentIfDue(DisplaySource& display);
    void present(DisplaySource& display);
    // Where the picture goes in the renderer's output, centred with black bars.
    SDL_Rect pictureRect() const;

    SdlVideo video_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> picture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> arrow_;
    int pictureTextureWidth_ = 0, pictureTextureHeight_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    // Polling: a counter for the cheap path, and whether the program stands.
    uint32_t polls_ = 0;
    bool busy_ = false;     // a poll that was not idle since the clock was read
    bool waiting_ = false;  // idle long enough that polls wait for events
    uint64_t idleSince_ = 0;
    uint64_t lastPump_ = 0;

    // What the window shows.
    bool presented_ = false;
    bool dirty_ = true;  // resized, exposed or toggled: show again
    uint64_t lastPresent_ = 0;
    uint64_t overrun_ = 0;  // past the deadlines of recent sleeps
    uint64_t lastSleepEnd_ = 0;
    uint64_t shownSerial_ = 0;
    bool shownPointerVisible_ = false;
    int shownPointerX_ = -1, shownPointerY_ = -1;

    // Input state.
    int pointerX_ = -1, pointerY_ = -1;
    bool systemCursorShown_ = true;
    uint8_t pendingScan_ = 0;  // of the key whose text comes next
    bool fullscreen_ = false;
};

WindowHost::WindowHost(const std::string& title) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Twice the picture when the desktop has room for it.
    int scale = 2;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < 2 * kPictureWidth || usable.h < 2 * kPictureHeight))
        scale = 1;
    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   scale * kPictureWidth, scale * kPictureHeight, SDL_WINDOW_RESIZABLE));
    if (!window_) throw SdlError("window");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw SdlError("renderer");

    arrow_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kArrowWidth,
                                   kArrowHeight));
    if (!arrow_) throw SdlError("pointer texture");
    uint8_t pixels[kArrowHeight][kArrowWidth][4] = {};
    for (int y = 0; y < kArrowHeight; ++y)
        for (int x = 0; x < kArrowWidth; ++x) {
            const char dot = kArrow[y][x];
            if (dot == '.') continue;
            const uint8_t level = dot == 'W' ? 255 : 0;
            pixels[y][x][0] = pixels[y][x][1] = pixels[y][x][2] = level;
            pixels[y][x][3] = 255;
        }
    SDL_UpdateTexture(arrow_.get(), nullptr, pixels, kArrowWidth * 4);
    SDL_SetTextureBlendMode(arrow_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(arrow_.get(), SDL_ScaleModeNearest);

    SDL_StartTextInput();
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
}

void WindowHost::poll(bool idle, DisplaySource& display, InputSink& input) {
    if (!idle) busy_ = true;
    if (!waiting_ && (++polls_ & (kPollsPerClockRead - 1)) != 0) return;

    const uint64_t t = now();
    if (busy_) {
        busy_ = false;
        waiting_ = false;
        idleSince_ = t;
    } else if (t - idleSince_ >= kIdleGrace) {
        waiting_ = true;
    }
    if (!waiting_) {
        if (t - lastPump_ >= kPumpInterval) pumpEvents(display, input);
        presentIfDue(display);
        return;
    }
    // Standing: show what changed, then wait for an event (the wait pumps).
    presentIfDue(display);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) {
        handle(event, display, input);
        pumpEvents(display, input);
    } else {
        lastPump_ = now();
    }
}

void WindowHost::sleep(uint64_t micros, DisplaySource& display, InputSink& input) {
    // A present may run past the deadline; the overrun is taken off the
    // sleeps that follow at once, so that a series of delays (a fade) lasts
    // as long as its delays add up to, with frames shown along the way.
    uint64_t start = now();
    if (start - lastSleepEnd_ > kOverrunLifetime) overrun_ = 0;
    const uint64_t credit = std::min(overrun_, micros);
    overrun_ -= credit;
    const uint64_t deadline = start + micros - credit;
    for (;;) {
        uint64_t t = now();
        if (t >= deadline) break;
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
    lastSleepEnd_ = now();
    overrun_ = std::min(overrun_ + (lastSleepEnd_ - deadline), kMaxOverrun);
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

void WindowHost::handle(const SDL_Event& event, DisplaySource&, InputSink& input) {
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
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED: dirty_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: keyDown(event.key, input); break;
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

void WindowHost::keyDown(const SDL_KeyboardEvent& key, InputSink& input) {
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t mod = key.keysym.mod;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (mod & KMOD_ALT)) {
        if (!key.repeat) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            dirty_ = true;
        }
        return;
    }
    pendingScan_ = PositionScanCode(code);
    if (enter) return input.keyTyped(13, 0x1C);
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return input.keyTyped(27, 0x01);
        case SDL_SCANCODE_BACKSPACE: return input.keyTyped(8, 0x0E);
        case SDL_SCANCODE_TAB: return input.keyTyped(9, 0x0F);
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
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
    if (windowW <= 0 || windowH <= 0) return;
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

SDL_Rect WindowHost::pictureRect() const {
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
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

void WindowHost::presentIfDue(DisplaySource& display) {
    const uint64_t t = now();
    if (presented_ && t - lastPresent_ < kFrameInterval) return;
    const bool pointerVisible = display.pointerVisible();
    const bool pointerChanged =
        pointerVisible != shownPointerVisible_ ||
        (pointerVisible && (display.pointerX() != shownPointerX_ || display.pointerY() != shownPointerY_));
    if (presented_ && !dirty_ && !pointerChanged && display.drawSerial() == shownSerial_) return;
    present(display);
    lastPresent_ = t;
}

void WindowHost::present(DisplaySource& display) {
    shownSerial_ = display.drawSerial();
    const Frame& frame = display.frame();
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
    if (shownPointerVisible_) {
        const SDL_Rect arrow{picture.x + shownPointerX_ * picture.w / kPictureWidth,
                             picture.y + shownPointerY_ * picture.h / kPictureHeight,
                             std::max(1, kArrowWidth * picture.w / kPictureWidth),
                             std::max(1, kArrowHeight * picture.h / kPictureHeight)};
        SDL_RenderSetClipRect(renderer, &picture);
        SDL_RenderCopy(renderer, arrow_.get(), nullptr, &arrow);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    SDL_RenderPresent(renderer);
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const std::string& title) { return std::make_unique<WindowHost>(title); }

}  // namespace platform
