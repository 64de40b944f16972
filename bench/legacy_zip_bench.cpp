// Opening art packs of the legacy ZIP methods, beside Info-ZIP's unzip
// reading the same file to /dev/null:
//
//   BM_OpenPack/<pack>        ArtPack::Open in this process: every member decoded and checked
//   BM_UnzipToDevNull/<pack>  `unzip -p PACK > /dev/null`, one process a run
//
// The packs, made here by the tests' encoders: 0 = 1000 members of 10 KB,
// shrunk and imploded by turns (all four kinds of Implode); 1 = one member
// of 10 MB, imploded with an 8 KB window and three trees.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "packs/art_pack.h"
#include "support/legacy_zip.h"

namespace {

using namespace testing_support;

const std::string& packPath(int which) {
    static const std::vector<std::string> paths = [] {
        char folder[] = "/tmp/vanto-legacy-zip-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        std::vector<ZipMember> many;
        for (int i = 0; i < 1000; ++i) {
            const uint16_t method = i % 2 ? 6 : 1, flags = static_cast<uint16_t>((i / 2 % 4) * 2);
            many.push_back(Compressed("F" + std::to_string(1000 + i) + ".ANS", method, method == 6 ? flags : 0,
                                      ArtLikeBytes(10 * 1024, static_cast<uint32_t>(i))));
        }
        std::vector<ZipMember> one = {Compressed("BIG.ANS", 6, 6, ArtLikeBytes(10 << 20, 5))};
        std::vector<std::string> written;
        for (const auto* members : {&many, &one}) {
            written.push_back(std::string(folder) + "/pack" + std::to_string(written.size()) + ".zip");
            const std::string bytes = ZipArchive(*members);
            FILE* f = std::fopen(written.back().c_str(), "wb");
            if (!f) std::abort();
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return written;
    }();
    return paths[static_cast<size_t>(which)];
}

void BM_OpenPack(benchmark::State& state) {
    const std::string& path = packPath(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const platform::ArtPack::Result r = platform::ArtPack::Open(path);
        if (!r.pack || !r.leftOut.empty()) {
            state.SkipWithError("the pack does not open whole");
            return;
        }
        bytes = 0;
        for (const auto& m : r.pack->members()) bytes += m.bytes.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_UnzipToDevNull(benchmark::State& state) {
    const std::string command = "unzip -p " + packPath(static_cast<int>(state.range(0))) + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
}

}  // namespace

BENCHMARK(BM_OpenPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipToDevNull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
