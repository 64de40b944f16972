// A watch over the window host's calls into the display, from a thread of
// its own. A display that does not answer (an X server stopped, a socket
// that accepts and never replies) blocks such a call for ever, and nothing
// on the program's thread can act any more: neither on the display's
// silence nor on a stop signal.
//
// The watch ends the process itself, with _exit, only where nothing is left
// half done: while the window is being opened (nothing of the program has
// run), in a call into the display (the program is at an input poll or a
// delay, between its steps: no section of a file is open there), and in the
// window's closing once the program has ended.
// - Opening: a connection that has not answered within kConnectMicros (the
//   window not open within kOpenMicros) ends it with the line for no window
//   and kNoWindowStatus; a stop signal with 128 + its number.
// - A call: a stop signal that a call keeps from being acted on for
//   kStuckMicros ends it with 128 + its number.
// - Closing: a closing that takes longer than kClosingMicros ends it with
//   the program's status.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class DisplayWatch {
public:
    static constexpr uint64_t kConnectMicros = 2000000;
    static constexpr uint64_t kOpenMicros = 10000000;
    static constexpr uint64_t kStuckMicros = 300000;
    static constexpr uint64_t kClosingMicros = 1000000;

    // Starts watching the window's opening; `title` names the program in
    // the line for no window.
    explicit DisplayWatch(std::string title);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // A connection to the display `where` (DISPLAY=:0) is being made; the
    // time allowed counts from the first one.
    void connecting(const std::string& where);
    void connected();
    void opened();

    // Around each call of the host's that may wait on the display.
    void enter();
    void leave();
    class Call {
    public:
        explicit Call(DisplayWatch& watch) : watch_(watch) { watch_.enter(); }
        ~Call() { watch_.leave(); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        DisplayWatch& watch_;
    };
    // The program ended with `status`.
    void ended(int status);
    // The host closes the window: its last call, never left.
    void closing();

private:
    void run();
    // What the watch does at one look.
    void look(uint64_t now);

    const std::string title_;
    const uint64_t openSince_;
    std::atomic<bool> opening_{true};
    std::atomic<bool> connecting_{false};
    std::atomic<uint64_t> connectSince_{0};
    std::mutex whereMutex_;
    std::string where_;
    std::atomic<uint64_t> callSince_{0};  // 0 while the host is in no call
    std::atomic<bool> closing_{false};
    std::atomic<int> status_{0};
    uint64_t signalSeen_ = 0;  // the watch thread's own

    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
