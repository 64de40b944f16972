#include "platform/services/graphics_keyboard_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/services/running_pc.h"
#include "platform/services/text_screen.h"

namespace platform {

namespace {

// Places in joinform's code where its file operations stand, for the report.
constexpr uint16_t kFileSegment = 0x0A2F;
constexpr uint16_t kOpenOffset = 0x0C41, kWriteOffset = 0x0D17, kCloseOffset = 0x0E02;

// Where the interrupt-vector entry of 0x33 points for each driver state.
constexpr uint16_t kDriverSegment = 0xC800, kDriverOffset = 0x0040;
constexpr uint16_t kIretSegment = 0xF000, kIretOffset = 0xFF53;

[[noreturn]] void fileError(int error, uint16_t offset) {
    FatalError(FileErrorMessage(error), "JOINFORM", kFileSegment, offset);
}

}  // namespace

void EnterGraphicsMode() {
    Machine& pc = Pc();
    pc.video.setMode(VideoMode::Planar640x480);
    for (int i = 0; i < 16; ++i) pc.video.palette[i] = static_cast<uint8_t>(i);
    pc.dac.loadStandard16();
}

void SetPaletteEntry(int attribute, int red, int green, int blue) {
    Machine& pc = Pc();
    pc.dac.setReg(pc.video.palette[attribute & 15], Rgb{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                        static_cast<uint8_t>(blue)});
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    Pc().video.drawLine(x1, y1, x2, y2, static_cast<uint8_t>(colour));
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    DrawLine(x1, y1, x2, y1, colour);
    DrawLine(x1, y2, x2, y2, colour);
    DrawLine(x1, y1, x1, y2, colour);
    DrawLine(x2, y1, x2, y2, colour);
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    const int left = std::max<int>(std::min(x1, x2), 0), right = std::min<int>(std::max(x1, x2), 639);
    const int top = std::max<int>(std::min(y1, y2), 0), bottom = std::min<int>(std::max(y1, y2), 479);
    VideoCard& video = Pc().video;
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = video.planarRow(y);
        std::fill(row + std::min(left, right + 1), row + right + 1, static_cast<uint8_t>(colour & 15));
    }
    video.touch();
}

void SaveBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenBlock& block) {
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    block.width = std::abs(x2 - x1) + 1;
    block.height = std::abs(y2 - y1) + 1;
    block.dots.assign(static_cast<size_t>(block.width) * block.height, 0);
    const VideoCard& video = Pc().video;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int sx = left + x, sy = top + y;
            if (sx >= 0 && sy >= 0 && sx < 640 && sy < 480) block.dots[y * block.width + x] = video.dot(sx, sy);
        }
}

void RestoreBlock(int16_t x, int16_t y, const ScreenBlock& block) {
    VideoCard& video = Pc().video;
    for (int by = 0; by < block.height; ++by)
        for (int bx = 0; bx < block.width; ++bx) video.setDot(x + bx, y + by, block.dots[by * block.width + bx]);
}

void ClearScreen() { Pc().video.fillPlanar(0); }

void PauseForTheEye(uint32_t milliseconds) { Pc().clock.pause(milliseconds); }

std::string PollKey() {
    Machine& pc = Pc();
    pc.inputPoll();
    if (pc.keyboard.empty()) return "";
    const KeyStroke key = pc.keyboard.takeKey();
    if (key.character == 0) return std::string(1, '\0') + static_cast<char>(key.scanCode);
    return std::string(1, static_cast<char>(key.character));
}

void OpenTextFile(const std::string& name, FileMode mode, const std::string& backupName) {
    // A file-size limit is a full disk to the program, not its end.
    std::signal(SIGXFSZ, SIG_IGN);
    ServiceState& services = Services();
    const CurrentDirectory& directory = services.dos.directory;
    const std::string backup = backupName.empty() ? std::string() : directory.onDisk(backupName);
    if (const int error = services.dos.channel.open(directory.onDisk(name), mode == FileMode::Append, backup))
        fileError(error, kOpenOffset);
    if (!services.onExit) {
        // Whatever way the program ends, a section not yet closed is dropped.
        services.onExit = [&services] { services.dos.channel.discard(); };
    }
}

void WriteLine(const std::string& text) {
    Machine& pc = Pc();
    const std::string line = text + "\r\n";
    if (const int error = Services().dos.channel.write(line.data(), line.size())) fileError(error, kWriteOffset);
    if (RunObserver* observer = Services().observer) observer->lineWritten(pc);
}

void CloseFile() {
    FileReplacement& channel = Services().dos.channel;
    if (const int error = channel.commit()) fileError(error, channel.backupFailed() ? kOpenOffset : kCloseOffset);
}

void CallInterrupt(uint8_t interrupt, RegisterRecord& regs) {
    if (interrupt != 0x33) return;
    MouseRegisters m{regs.ax, regs.bx, regs.cx, regs.dx};
    Pc().mouseInterrupt(m);
    regs.ax = m.ax;
    regs.bx = m.bx;
    regs.cx = m.cx;
    regs.dx = m.dx;
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    const DriverState state = Pc().mouse.state();
    uint16_t vectorSegment = 0, vectorOffset = 0;
    if (state == DriverState::Present || state == DriverState::Refusing) {
        vectorSegment = kDriverSegment;
        vectorOffset = kDriverOffset;
    } else if (state == DriverState::Dead) {
        vectorSegment = kIretSegment;
        vectorOffset = kIretOffset;
    }
    if (segment == 0 && offset >= 0xCC && offset <= 0xCF) {
        const uint16_t word = offset < 0xCE ? vectorOffset : vectorSegment;
        return static_cast<uint8_t>((offset & 1) ? word >> 8 : word & 0xFF);
    }
    const uint32_t linear = uint32_t{segment} * 16 + offset;
    if (linear == uint32_t{kIretSegment} * 16 + kIretOffset) return 0xCF;               // IRET
    if (linear == uint32_t{kDriverSegment} * 16 + kDriverOffset) return 0xEB;           // the driver's entry jump
    return 0;
}

std::string FileErrorMessage(int error) {
    switch (error) {
        case EACCES: case EPERM: case EROFS: case ETXTBSY: return "Permission denied";
        case ENOSPC: case EDQUOT: case EFBIG: return "Disk full";
        case ENOENT: case ENOTDIR: case ELOOP: return "Path not found";
        case EMFILE: case ENFILE: return "Too many files";
        case EISDIR: return "Path/File access error";
        case ENAMETOOLONG: case EINVAL: return "Bad file name";
        case ENXIO: case ENODEV: case ENOMEDIUM: return "Disk not ready";
        default: return "Device I/O error";
    }
}

void FatalError(const std::string& message, const std::string& module, uint16_t segment, uint16_t offset) {
    Machine& pc = Pc();
    Services().dos.channel.discard();
    std::string padded = module;
    padded.resize(std::max<size_t>(8, padded.size()), ' ');
    char place[16];
    std::snprintf(place, sizeof place, "%04X:%04X", segment, offset);
    TextMode(CO80);
    ConsoleLine(message + " in module " + padded + " at address " + place);
    ConsoleLine("Hit any key to return to system");
    pc.keyboard.clear();
    pc.closeStatus = kFatalErrorStatus;
    pc.waitForKey();
    Halt(kFatalErrorStatus);
}

}  // namespace platform
