// The test encoders. They aim at streams that are valid and varied (every
// code width, partial clearings, follower sets of every size, long and
// short trees), not at small ones.
#include "support/legacy_zip.h"

#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <unordered_map>

namespace testing_support {

namespace {

// Bits packed from the least significant bit of each byte up.
class BitWriter {
public:
    void put(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            if (used_ == 0) bytes_.push_back('\0');
            if ((value >> i) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
            used_ = (used_ + 1) & 7;
        }
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
    unsigned used_ = 0;
};

// ---- Shrink ----------------------------------------------------------------

std::string shrink(std::string_view data) {
    constexpr int kControl = 256, kFirst = 257, kCodes = 8192;
    BitWriter out;
    if (data.empty()) return {};
    std::vector<int> prefix(kCodes, -1);
    std::vector<uint8_t> last(kCodes, 0);
    std::unordered_map<uint32_t, int> codeOf;  // (prefix << 8 | byte) -> code
    int nextFree = kFirst;
    unsigned width = 9;
    auto emit = [&](int code) {
        while (code >= (1 << width)) {
            out.put(kControl, width);
            out.put(1, width);
            ++width;
        }
        out.put(static_cast<uint32_t>(code), width);
    };
    auto findFree = [&](int from) {
        while (from < kCodes && prefix[from] != -1) ++from;
        return from;
    };
    int lastAdded = kControl;
    int current = static_cast<uint8_t>(data[0]);
    for (size_t i = 1; i <= data.size(); ++i) {
        if (i < data.size()) {
            const uint8_t c = static_cast<uint8_t>(data[i]);
            const auto found = codeOf.find(static_cast<uint32_t>(current) << 8 | c);
            if (found != codeOf.end()) {
                current = found->second;
                continue;
            }
        }
        emit(current);
        if (i == data.size()) break;
        const uint8_t c = static_cast<uint8_t>(data[i]);
        // A full table is partly cleared, as PKZIP does: the leaves among
        // the codes up to the newest string are freed (unzip counts no
        // others). The decoder adds the string just sent after it.
        if (nextFree >= kCodes) {
            out.put(kControl, width);
            out.put(2, width);
            std::vector<bool> isPrefix(kCodes, false);
            for (int code = kFirst; code <= lastAdded; ++code)
                if (prefix[code] != -1) isPrefix[prefix[code]] = true;
            for (int code = kFirst; code <= lastAdded; ++code)
                if (prefix[code] != -1 && !isPrefix[code]) {
                    codeOf.erase(static_cast<uint32_t>(prefix[code]) << 8 | last[code]);
                    prefix[code] = -1;
                }
            nextFree = findFree(kFirst);
        }
        if (nextFree < kCodes) {
            prefix[nextFree] = current;
            last[nextFree] = c;
            codeOf[static_cast<uint32_t>(current) << 8 | c] = nextFree;
            lastAdded = nextFree;
            nextFree = findFree(nextFree + 1);
        }
        current = c;
    }
    return out.take();
}

// ---- Repeats, for Reduce and Implode ----------------------------------------

struct Repeat {
    size_t length = 0, distance = 0;
};

// The longest earlier copy of the bytes at `at`, through a hash of three
// bytes with a short chain: good enough to make every kind of repeat.
class RepeatFinder {
public:
    RepeatFinder(std::string_view data, size_t window, size_t longest)
        : data_(data), window_(window), longest_(longest), head_(1 << 15, SIZE_MAX), chain_(data.size(), SIZE_MAX) {}

    Repeat find(size_t at) const {
        Repeat best;
        if (at + 3 > data_.size()) return best;
        size_t candidate = head_[hash(at)];
        for (int tries = 0; tries < 48 && candidate != SIZE_MAX && at - candidate <= window_; ++tries) {
            size_t n = 0;
            const size_t limit = std::min(longest_, data_.size() - at);
            while (n < limit && data_[candidate + n] == data_[at + n]) ++n;
            if (n > best.length) best = {n, at - candidate};
            candidate = chain_[candidate];
        }
        return best;
    }
    void insert(size_t at) {
        if (at + 3 > data_.size()) return;
        const size_t h = hash(at);
        chain_[at] = head_[h];
        head_[h] = at;
    }

private:
    size_t hash(size_t at) const {
        const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(data_[at + i])); };
        return ((b(0) << 10) ^ (b(1) << 5) ^ b(2)) & ((1 << 15) - 1);
    }
    std::string_view data_;
    size_t window_, longest_;
    std::vector<size_t> head_, chain_;
};

// ---- Reduce ----------------------------------------------------------------

std::string reduce(std::string_view data, int factor) {
    constexpr uint8_t kMarker = 144;
    const unsigned lengthBits = 8 - static_cast<unsigned>(factor);
    const size_t longLength = (size_t{1} << lengthBits) - 1;
    const size_t window = size_t{256} << factor;
    const size_t longest = longLength + 255 + 3;

    // The first stage: literals, the marker doubled, repeats after the marker.
    std::vector<uint8_t> stage;
    RepeatFinder finder(data, window, longest);
    for (size_t at = 0; at < data.size();) {
        Repeat r = finder.find(at);
        // A repeat of 3 within 256 bytes would read as a literal marker.
        if (r.length == 3 && r.distance <= 256) r.length = 0;
        if (r.length >= 3) {
            const size_t extra = r.length - 3;
            const uint32_t v = static_cast<uint32_t>(((r.distance - 1) >> 8) << lengthBits |
                                                     std::min(extra, longLength));
            stage.push_back(kMarker);
            stage.push_back(static_cast<uint8_t>(v));
            if (extra >= longLength) stage.push_back(static_cast<uint8_t>(extra - longLength));
            stage.push_back(static_cast<uint8_t>((r.distance - 1) & 255));
            for (size_t k = 0; k < r.length; ++k) finder.insert(at + k);
            at += r.length;
        } else {
            const uint8_t c = static_cast<uint8_t>(data[at]);
            stage.push_back(c);
            if (c == kMarker) stage.push_back(0);
            finder.insert(at++);
        }
    }

    // The follower sets: the most frequent followers of each byte, up to a
    // size that varies with the byte so that every set size is used.
    std::vector<std::array<uint32_t, 256>> pairs(256);
    for (auto& p : pairs) p.fill(0);
    uint8_t previous = 0;
    for (const uint8_t c : stage) {
        ++pairs[previous][c];
        previous = c;
    }
    std::vector<std::vector<uint8_t>> sets(256);
    for (int j = 0; j < 256; ++j) {
        std::vector<int> order(256);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pairs[j][a] > pairs[j][b]; });
        const size_t size = static_cast<size_t>(j % 33);  // 0..32
        for (size_t k = 0; k < size && pairs[j][order[k]] > 0; ++k) sets[j].push_back(static_cast<uint8_t>(order[k]));
    }
    BitWriter out;
    for (int j = 255; j >= 0; --j) {
        out.put(static_cast<uint32_t>(sets[j].size()), 6);
        for (const uint8_t b : sets[j]) out.put(b, 8);
    }
    previous = 0;
    for (const uint8_t c : stage) {
        const std::vector<uint8_t>& set = sets[previous];
        if (set.empty()) {
            out.put(c, 8);
        } else {
            const auto found = std::find(set.begin(), set.end(), c);
            if (found == set.end()) {
                out.put(1, 1);
                out.put(c, 8);
            } else {
                unsigned width = 1;
                while ((size_t{1} << width) < set.size()) ++width;
                out.put(0, 1);
                out.put(static_cast<uint32_t>(found - set.begin()), width);
            }
        }
        previous = c;
    }
    return out.take();
}

// ---- Implode ---------------------------------------------------------------

// Code lengths of at most 16 bits for every value (each counted at least
// once, so that the code is complete).
std::vector<unsigned> codeLengths(std::vector<uint64_t> counts) {
    for (auto& c : counts) ++c;
    for (;;) {
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        std::vector<int> parent(counts.size() * 2, -1);
        for (size_t i = 0; i < counts.size(); ++i) queue.push({counts[i], static_cast<int>(i)});
        int next = static_cast<int>(counts.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        std::vector<unsigned> lengths(counts.size());
        unsigned longest = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            for (int n = parent[i]; n != -1; n = parent[n]) ++lengths[i];
            longest = std::max(longest, lengths[i]);
        }
        if (longest <= 16) return lengths;
        for (auto& c : counts) c = c / 2 + 1;
    }
}

// The codes PKWARE's description makes from the lengths, top bit first in
// the low `length` bits of each.
std::vector<uint32_t> shannonFanoCodes(const std::vector<unsigned>& lengths) {
    std::vector<size_t> sorted(lengths.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return lengths[a] < lengths[b]; });
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0, increment = 0, lastLength = 0;
    for (size_t i = sorted.size(); i-- > 0;) {
        code += increment;
        if (lengths[sorted[i]] != lastLength) {
            lastLength = lengths[sorted[i]];
            increment = 1u << (16 - lastLength);
        }
        codes[sorted[i]] = (code & 0xFFFF) >> (16 - lengths[sorted[i]]);
    }
    return codes;
}

struct Tree {
    std::vector<unsigned> lengths;
    std::vector<uint32_t> codes;
    void write(BitWriter& out) const {
        std::vector<uint8_t> runs;
        for (size_t i = 0; i < lengths.size();) {
            size_t n = 1;
            while (n < 16 && i + n < lengths.size() && lengths[i + n] == lengths[i]) ++n;
            runs.push_back(static_cast<uint8_t>((n - 1) << 4 | (lengths[i] - 1)));
            i += n;
        }
        out.put(static_cast<uint32_t>(runs.size() - 1), 8);
        for (const uint8_t r : runs) out.put(r, 8);
    }
    void put(BitWriter& out, size_t value) const {
        for (unsigned k = lengths[value]; k-- > 0;) out.put((codes[value] >> k) & 1, 1);
    }
};

Tree tree(const std::vector<uint64_t>& counts) {
    Tree t;
    t.lengths = codeLengths(counts);
    t.codes = shannonFanoCodes(t.lengths);
    return t;
}

std::string implode(std::string_view data, uint16_t flags) {
    const bool window8k = flags & 2, literalTree = flags & 4;
    const size_t minimum = literalTree ? 3 : 2;
    const unsigned lowBits = window8k ? 7 : 6;
    const size_t window = window8k ? 8192 : 4096;
    struct Token {
        bool literal;
        uint8_t byte;
        Repeat repeat;
    };
    std::vector<Token> tokens;
    RepeatFinder finder(data, window, minimum + 63 + 255);
    std::vector<uint64_t> literalCounts(256), lengthCounts(64), distanceCounts(64);
    for (size_t at = 0; at < data.size();) {
        const Repeat r = finder.find(at);
        if (r.length >= minimum && r.length >= 3) {
            tokens.push_back({false, 0, r});
            ++lengthCounts[std::min<size_t>(r.length - minimum, 63)];
            ++distanceCounts[(r.distance - 1) >> lowBits];
            for (size_t k = 0; k < r.length; ++k) finder.insert(at + k);
            at += r.length;
        } else {
            const uint8_t c = static_cast<uint8_t>(data[at]);
            tokens.push_back({true, c, {}});
            ++literalCounts[c];
            finder.insert(at++);
        }
    }
    BitWriter out;
    const Tree literals = tree(literalCounts), lengths = tree(lengthCounts), distances = tree(distanceCounts);
    if (literalTree) literals.write(out);
    lengths.write(out);
    distances.write(out);
    for (const Token& t : tokens) {
        if (t.literal) {
            out.put(1, 1);
            if (literalTree) literals.put(out, t.byte);
            else out.put(t.byte, 8);
            continue;
        }
        out.put(0, 1);
        const size_t d = t.repeat.distance - 1;
        out.put(static_cast<uint32_t>(d & ((1u << lowBits) - 1)), lowBits);
        distances.put(out, d >> lowBits);
        const size_t code = std::min<size_t>(t.repeat.length - minimum, 63);
        lengths.put(out, code);
        if (code == 63) out.put(static_cast<uint32_t>(t.repeat.length - minimum - 63), 8);
    }
    return out.take();
}

std::string deflateRaw(std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace

std::string ShrinkBytes(std::string_view data) { return shrink(data); }
std::string ReduceBytes(std::string_view data, int factor) { return reduce(data, factor); }
std::string ImplodeBytes(std::string_view data, uint16_t flags) { return implode(data, flags); }

void Compress(ZipMember& m) {
    switch (m.method) {
        case 0: m.compressed = m.data; break;
        case 1: m.compressed = shrink(m.data); break;
        case 2: case 3: case 4: case 5: m.compressed = reduce(m.data, m.method - 1); break;
        case 6: m.compressed = implode(m.data, m.flags); break;
        case 8: m.compressed = deflateRaw(m.data); break;
        default: throw std::runtime_error("no encoder for method " + std::to_string(m.method));
    }
}

ZipMember Compressed(std::string name, uint16_t method, uint16_t flags, std::string data) {
    ZipMember m;
    m.name = std::move(name);
    m.method = method;
    m.flags = flags;
    m.data = std::move(data);
    Compress(m);
    return m;
}

std::string ZipArchive(const std::vector<ZipMember>& members) {
    std::string archive, directory;
    const uint32_t dosTime = (12u << 11) | (30u << 5), dosDate = ((1993u - 1980u) << 9) | (3u << 5) | 14u;
    for (const ZipMember& m : members) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint16_t needed = m.method == 8 ? 20 : 10;
        std::string common;
        put16(common, needed);
        put16(common, m.flags);
        put16(common, m.method);
        put16(common, dosTime);
        put16(common, dosDate);
        put32(common, crc);
        put32(common, static_cast<uint32_t>(m.compressed.size()));
        put32(common, static_cast<uint32_t>(static_cast<long>(m.data.size()) + m.sizeChange));
        put16(common, static_cast<uint32_t>(m.name.size()));
        put16(common, static_cast<uint32_t>(m.extra.size()));
        put32(archive, 0x04034b50);
        archive += common + m.name + m.extra + m.compressed;
        put32(directory, 0x02014b50);
        put16(directory, 3u << 8 | 20u);  // made on Unix, so that the mode counts
        directory += common;
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, m.unixMode << 16);
        put32(directory, offset);
        directory += m.name + m.extra;
    }
    const uint32_t directoryAt = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<uint32_t>(members.size()));
    put16(archive, static_cast<uint32_t>(members.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directoryAt);
    put16(archive, 0);
    return archive;
}

std::string ArtLikeBytes(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"the ", "VaNtO ", "ansi ", "\x1b[0;1;33m", "\x1b[44m", "\xdb\xdb\xdb",
                                         "\xb0\xb1\xb2", "art ", "pack ", "\r\n", "greets to ", "1993 "};
    std::string out;
    out.reserve(size);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    while (out.size() < size) {
        const uint32_t r = next();
        if (r % 7 == 0) out += static_cast<char>(next() & 255);  // noise keeps the table growing
        else if (r % 11 == 0) out.append(r % 40 + 1, static_cast<char>(next() & 255));
        else out += kWords[r % (sizeof kWords / sizeof kWords[0])];
    }
    out.resize(size);
    return out;
}

std::string CommandOutput(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int s = pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

}  // namespace testing_support
