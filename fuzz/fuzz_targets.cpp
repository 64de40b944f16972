// libFuzzer targets for every reader of outside bytes. One source, built once
// per target with FUZZ_TARGET naming which reader the bytes go to.
//
// The viewer's and the stroke interpreter's normal ends (the final wait for a
// key, which the empty input script answers with status 124; the fatal error
// of an invalid stroke string) are outcomes, not findings.
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <string_view>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "joinform/lib/stroke_interpreter.h"
#include "platform/devices/machine.h"
#include "platform/hosts/script.h"
#include "platform/hosts/session.h"
#include "packs/archive_bytes.h"
#include "packs/arj_archive.h"
#include "packs/arj_decode.h"
#include "packs/art_pack.h"
#include "packs/sauce_record.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/graphics_keyboard_files.h"
#include "packs/zip_explode.h"
#include "packs/zip_inflate.h"
#include "packs/zip_unreduce.h"
#include "packs/zip_unshrink.h"

namespace {

// The targets, as fuzz/CMakeLists.txt lists them (VANTO_FUZZ_TARGET_LIST):
// it builds fuzz_<name in lower case> for each, with FUZZ_TARGET its name,
// and tools/fuzz.sh runs every one it finds built.
enum class Target { VANTO_FUZZ_TARGET_LIST };
constexpr Target kTarget = Target::FUZZ_TARGET;

const std::string& artFile() {
    static const std::string name = [] {
        char pattern[] = "/tmp/vanto-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern) + "/FUZZ.ANS";
    }();
    return name;
}

void writeArt(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(artFile().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Runs `body` on a fresh headless PC with an empty input script.
void onFreshPc(const std::function<void()>& body) {
    platform::HeadlessRun run;
    run.title = "fuzz";
    platform::RunOnHeadlessPc(body, std::move(run));
}

// The ZIP decoders take their stated size (up to 64 KB, so that
// every input runs fast) and their flags from the first bytes.
struct DecoderInput {
    size_t size = 0;
    uint8_t flags = 0;
    std::string_view compressed;
};
DecoderInput decoderInput(const uint8_t* data, size_t size) {
    DecoderInput in;
    if (size < 3) return in;
    in.size = size_t{data[0]} | size_t{data[1]} << 8;
    in.flags = data[2];
    in.compressed = std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3);
    return in;
}

void view(uint8_t screenMode) {
    using namespace ansiview;
    onFreshPc([screenMode] {
        ResetViewerState();
        ViewerStateRecord& s = ViewerState();
        s.ScreenMode = screenMode;
        SelectScreenMode(s.ScreenMode);
        s.LastChar = 13;
        platform::InitGraph(9, 2, "");
        ViewFile(artFile());
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    switch (kTarget) {
        case Target::ViewText25: writeArt(data, size); view(1); break;
        case Target::ViewText50: writeArt(data, size); view(2); break;
        case Target::ViewVga640: writeArt(data, size); view(3); break;
        case Target::ViewOverview: writeArt(data, size); view(4); break;
        case Target::Escape:
            writeArt(data, size);
            onFreshPc([] {
                using namespace ansiview;
                ResetViewerState();
                ViewerState().ArtFile.reset(artFile(), ansiview::kArtBufferSize);
                while (!ViewerState().ArtFile.eof())
                    if (ViewerState().ArtFile.read() == 27) ReadEscape();
                ViewerState().ArtFile.close();
            });
            break;
        case Target::Strokes:
            onFreshPc([&] {
                joinform::ResetStrokeState();
                platform::EnterGraphicsMode();
                joinform::MovePen(320, 240);
                joinform::DrawStrokes(std::string(reinterpret_cast<const char*>(data), size));
            });
            break;
        case Target::Script: {
            platform::ScriptError error{};
            platform::ParseScript(std::string(reinterpret_cast<const char*>(data), size), error);
            break;
        }
        case Target::Unshrink: {
            const DecoderInput in = decoderInput(data, size);
            platform::Unshrink(in.compressed, in.size);
            break;
        }
        case Target::Unreduce: {
            const DecoderInput in = decoderInput(data, size);
            platform::Unreduce(in.compressed, in.size, in.flags % 4 + 1);
            break;
        }
        case Target::Explode: {
            const DecoderInput in = decoderInput(data, size);
            platform::Explode(in.compressed, in.size, in.flags & 6);
            break;
        }
        case Target::Inflate: {
            const DecoderInput in = decoderInput(data, size);
            platform::Inflate(in.compressed, in.size);
            break;
        }
        case Target::ArtPack: {
            // The bytes as an archive; what opens is searched and every
            // listed member read, as the viewer would.
            writeArt(data, size);
            const platform::ArtPack::Result opened = platform::ArtPack::Open(artFile());
            if (!opened.pack) break;
            platform::HeadlessRun run;
            run.title = "fuzz";
            run.directory = platform::PackDirectory(opened.pack, "fuzz");
            platform::RunOnHeadlessPc([] {
                platform::SearchRec record;
                platform::FindFirst("*.*", platform::Archive, record);
                while (platform::DosError() == 0) {
                    platform::TextFile file;
                    file.reset(record.name, ansiview::kArtBufferSize);
                    while (!file.eof()) file.read();
                    platform::FindNext(record);
                }
            }, std::move(run));
            break;
        }
        case Target::Arj: {
            // The bytes as an ARJ archive; and, after a byte choosing the
            // method and two giving the size, as one member's compressed data.
            platform::MemoryBytes archive(std::string_view(reinterpret_cast<const char*>(data), size));
            platform::OpenArjPack(archive);
            if (size >= 3) {
                platform::MemoryInput stream(data + 3, size - 3);
                std::string out, why;
                platform::DecodeArj(1 + data[0] % 4, stream, static_cast<size_t>(data[1] | data[2] << 8) * 4, out, why);
            }
            break;
        }
        case Target::Sauce: {
            // The bytes as an art file's end: read from memory and from the
            // file's last bytes, the two must agree.
            const std::string_view bytes(reinterpret_cast<const char*>(data), size);
            const auto fromBytes = platform::ReadSauceRecord(platform::SauceTailOf(bytes));
            writeArt(data, size);
            const auto fromFile = platform::ReadSauceRecordOfFile(artFile());
            if (fromBytes.has_value() != fromFile.has_value() ||
                (fromBytes && (fromBytes->title != fromFile->title || fromBytes->comments != fromFile->comments)))
                std::abort();
            break;
        }
    }
    return 0;
}
