// ZIP members of the legacy methods (Shrink, Reduce, Implode) read from art
// packs: the test encoders' streams are first found right by Info-ZIP's
// unzip and by 7-Zip, then the pack's members must be byte for byte what
// unzip gives. Damaged ones are left out with a reason, the rest listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packs/art_pack.h"
#include "packs/zip_explode.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// `method` is the number stored in the ZIP headers; `flags` matter here for Implode alone, where
// they choose the window and the number of trees.
struct Method {
    const char* what;
    uint16_t method, flags;
};

// Method 1 is Shrink, 2 to 5 are Reduce with factors 1 to 4, and 6 is Implode, listed with each
// pairing of its two flags.
const Method kMethods[] = {
    {"shrunk", 1, 0},
    {"reduced, factor 1", 2, 0},
    {"reduced, factor 2", 3, 0},
    {"reduced, factor 3", 4, 0},
    {"reduced, factor 4", 5, 0},
    {"imploded, 4 KB, 2 trees", 6, 0},
    {"imploded, 8 KB, 2 trees", 6, kImplodeWindow8K},
    {"imploded, 4 KB, 3 trees", 6, kImplodeLiteralTree},
    {"imploded, 8 KB, 3 trees", 6, kImplodeWindow8K | kImplodeLiteralTree},
};

// Replaces what the file held before. It is closed before returning, since unzip and ArtPack::Open
// read it next and would miss bytes still in the buffer. A failed ASSERT leaves only this
// function, not the calling test.
void WriteFile(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Empty when nothing was left out. Tests compare it with "" so that a failure prints the names and
// reasons, not just a count.
std::string LeftOutText(const ArtPack::Result& r) {
    std::string text;
    for (const ArtPack::LeftOut& l : r.leftOut) text += l.name + ": " + l.reason + "\n";
    return text;
}

std::vector<std::string> Names(const ArtPack& pack) {
    std::vector<std::string> names;
    for (const ArtPack::Member& m : pack.members()) names.push_back(m.name);
    return names;
}

}  // namespace

// Nine methods at four sizes each, from an empty member to 150000 bytes, far more than an 8 KB
// window holds. The outside tools judge the encoder first, so a later mismatch points at our
// reader.
TEST(LegacyZipMethods, EveryMethodReadsAsUnzipGivesIt) {
    ScratchDirectory dir;
    for (const Method& m : kMethods) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{37}, size_t{150000}}) {
            const std::string what = std::string(m.what) + ", " + std::to_string(size) + " bytes";
            const ZipMember member = Compressed("ART.ANS", m.method, m.flags, ArtLikeBytes(size, 7));
            WriteFile("pack.zip", ZipArchive({member}));
            // Debian's unzip has no Reduce: there the input and its CRC-32
            // (checked by the reader) are the reference.
            std::string reference = member.data;
            if (m.method == 1 || m.method == 6) {
                int status = 0;
                CommandOutput("unzip -tqq pack.zip 2>&1", &status);
                ASSERT_EQ(status, 0) << what << ": unzip finds the test encoder wrong";
                CommandOutput("7z t pack.zip >/dev/null 2>&1", &status);
                ASSERT_EQ(status, 0) << what << ": 7-Zip finds the test encoder wrong";
                reference = CommandOutput("unzip -p pack.zip ART.ANS");
                // If unzip printed nothing or stopped early, its output would be no reference at
                // all, so the length is checked first.
                ASSERT_EQ(reference.size(), size) << what;
            }
            const ArtPack::Result r = ArtPack::Open("pack.zip");
            ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << what << ": " << r.error;
            ASSERT_EQ(LeftOutText(r), "") << what;
            ASSERT_EQ(r.pack->members().size(), 1u) << what;
            // Compared inside EXPECT_TRUE so that a mismatch prints the case's name and not two
            // strings of up to 150000 bytes.
            EXPECT_TRUE(r.pack->members()[0].bytes == reference) << what;
        }
    }
}

TEST(LegacyZipMethods, ALongShrunkMemberClearedManyTimesReadsAsUnzipGivesIt) {
    // Past the first few partial clearings only the codes up to the newest
    // string take part in one: unzip reads PKZIP's streams so (7-Zip does
    // not, so it is no reference here).
    ScratchDirectory dir;
    // Shrink's codes are at most 13 bits wide, 8192 in all, so a megabyte fills the table again
    // and again.
    const ZipMember member = Compressed("LONG.ANS", 1, 0, ArtLikeBytes(1 << 20, 11));
    WriteFile("pack.zip", ZipArchive({member}));
    int status = 0;
    CommandOutput("unzip -tqq pack.zip 2>&1", &status);
    ASSERT_EQ(status, 0) << "unzip finds the test encoder wrong";
    const ArtPack::Result r = ArtPack::Open("pack.zip");
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    ASSERT_EQ(LeftOutText(r), "");
    EXPECT_TRUE(r.pack->members()[0].bytes == CommandOutput("unzip -p pack.zip LONG.ANS"));
}

TEST(LegacyZipMethods, ShrunkCodesAtTheEdgesOfPartialClearingReadAsUnzipReadsThem) {
    // Hand-made code sequences (of 9 bits, one more after each 256,1; 256,2
    // clears), each read by
    // unzip first: what it gives is the reference, what it refuses must be
    // left out.
    ScratchDirectory dir;
    // Codes below 256 stand for the byte itself, which lets the sequences below be read as text.
    const int a = 'a', b = 'b', c = 'c', d = 'd', e = 'e', f = 'f', g = 'g', h = 'h';
    struct Case {
        const char* what;
        // What unzip is known to do with the case. The test checks this before our reader is
        // tried, so an unzip that behaves differently is noticed as such.
        bool read;  // by unzip
        std::vector<int> codes;
    };
    // In the first sequence a and b make 257 = "ab", then come 258 = "ba", 259 = "abb", 260 =
    // "baa" and, with c, 261 = "abbc". No other string begins with 260 or 261, so the clearing
    // frees those two, and the next two strings take them again. The last sequence widens five
    // times, from 9 bits to 14, one more than Shrink allows.
    const Case cases[] = {
        {"freed codes are made again lowest first", true, {a, b, 257, 258, 259, c, 256, 2, d, e, 258, 260}},
        {"only the codes up to the newest string are cleared", true,
         {a, b, c, d, 257, 260, 261, e, 256, 2, f, 256, 2, g, h, 257, 258, 260, 261}},
        {"a free code reads as the previous string and its first byte", true,
         {a, b, c, d, 256, 2, e, f, 256, 2, g, h, 261}},
        {"the string before a clearing freed with it", false, {a, b, 257, 258, 256, 2, c, 258}},
        {"a code never made", true, {a, 300}},
        {"an unknown control code", true, {a, 256, 7, b}},
        {"codes widened past 13 bits", false, {a, 256, 1, 256, 1, 256, 1, 256, 1, 256, 1, b}},
    };
    for (const Case& k : cases) {
        std::string stream;
        // Codes are packed low bits first. 97 in 9 bits gives the byte 0x61 and leaves one bit
        // over; 256 then goes in shifted by 1, gives 0x00 and leaves two bits. At most 7 bits wait
        // here before a code of up to 14 is added, so `bits` cannot overflow.
        unsigned held = 0, bits = 0, width = 9;
        for (size_t i = 0; i < k.codes.size(); ++i) {
            bits |= static_cast<unsigned>(k.codes[i]) << held;
            for (held += width; held >= 8; held -= 8, bits >>= 8) stream += static_cast<char>(bits & 255);
            // The width grows after the 1 has been written, so that the 1 itself still has the old
            // width.
            if (i > 0 && k.codes[i - 1] == 256 && k.codes[i] == 1) ++width;
        }
        // The last bits go out in a byte of their own, filled up with zeros.
        if (held) stream += static_cast<char>(bits & 255);
        ZipMember probe;
        probe.name = "X.ANS";
        probe.method = 1;
        probe.compressed = stream;
        // The probe has no data yet, as the output is still unknown, so its stated size is raised.
        probe.sizeChange = 1000;
        WriteFile("pack.zip", ZipArchive({probe}));
        int status = 0;
        // The order of the redirections matters: stderr goes into the pipe first, then stdout is
        // thrown away, so grep sees messages only. Just the lines with "invalid" count; a
        // complaint about the probe's size or CRC-32 must not pass for a refused stream.
        const std::string reference = CommandOutput("unzip -p pack.zip 2>&1 >/dev/null | grep -c invalid", &status) ==
                                              "0\n"
                                          ? CommandOutput("unzip -p pack.zip 2>/dev/null")
                                          : std::string();
        const bool unzipReads = !reference.empty();
        ASSERT_EQ(unzipReads, k.read) << k.what;
        // The second archive holds the same stream, now with unzip's output as its data, so that
        // the member is stated as it really unpacks. For a refused stream the data stays empty and
        // the stated size is raised by 10.
        ZipMember member = probe;
        member.data = reference;
        member.sizeChange = unzipReads ? 0 : 10;
        // A sound member beside it, so that the pack opens when it is left out.
        WriteFile("pack.zip", ZipArchive({member, Compressed("OK.ANS", 0, 0, "ok")}));
        const ArtPack::Result r = ArtPack::Open("pack.zip");
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << k.what << ": " << r.error;
        if (unzipReads) {
            ASSERT_EQ(LeftOutText(r), "") << k.what;
            EXPECT_EQ(r.pack->members()[0].bytes, reference) << k.what;
        } else {
            EXPECT_EQ(r.leftOut.size(), 1u) << k.what << ": unzip refuses it";
        }
    }
}

TEST(LegacyZipMethods, ImplodedStreamsAtTheEdgesReadAsUnzipReadsThem) {
    // Hand-made streams with two trees of equal code lengths (then value v
    // has the code 2^length - 1 - v), each read by unzip first: what it
    // gives is the reference, what it refuses must be left out.
    ScratchDirectory dir;
    // Writes an Implode stream bit by bit. `held` is the number of bits already used in the last
    // byte, and 0 means that the next bit opens a new one.
    struct Bits {
        std::string bytes;
        unsigned held = 0;
        // Plain numbers go low bit first, unlike the codes of a tree.
        void put(uint32_t value, unsigned count) {
            for (unsigned i = 0; i < count; ++i, held = (held + 1) & 7) {
                if (held == 0) bytes += '\0';
                if ((value >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | 1 << held);
            }
        }
        // A tree of `values` codes, all `length` bits long, and a value's code top bit first.
        void tree(unsigned values, unsigned length) {
            // A byte with the number of bytes to follow less one, then a byte for each run of up
            // to 16 values: the run less one in the high half, the code length less one in the low
            // half. 64 values of 6 bits give 3, then 0xF5 four times.
            put((values + 15) / 16 - 1, 8);
            for (unsigned left = values; left > 0; left -= std::min(left, 16u))
                put((std::min(left, 16u) - 1) << 4 | (length - 1), 8);
        }
        void code(unsigned value, unsigned length) {
            // With 6 bits, value 0 has the code 111111, value 3 has 111100 and value 63 has
            // 000000.
            const unsigned c = (1u << length) - 1 - value;
            for (unsigned k = length; k-- > 0;) put((c >> k) & 1, 1);
        }
    };
    struct Case {
        const char* what;
        uint16_t flags;
        // A tree is complete when its values number 2 to the power of its bits: 64 at 6 bits. The
        // same 64 at 7 bits fill half the codes, and at 5 bits there are twice as many as fit.
        unsigned lengthTreeBits, distanceTreeBits, lengthValues;
        size_t size;  // what the stream holds
        bool read;    // by unzip
        void (*body)(Bits&);
    };
    // A 1 bit starts a literal, here 8 plain bits. A 0 bit starts a copy: the low distance bits,
    // the code for the high ones, then the length code. The distance is one more than its number
    // and the length two more. The second case thus copies 2 bytes from 6 back before anything is
    // written, and with the A holds 3 bytes.
    const Case cases[] = {
        {"literals of 8 bits", 0, 6, 6, 64, 2, true,
         [](Bits& b) { b.put(1, 1), b.put('A', 8), b.put(1, 1), b.put('B', 8); }},
        {"a copy from before the start reads zeros", 0, 6, 6, 64, 3, true,
         [](Bits& b) { b.put(0, 1), b.put(5, 6), b.code(0, 6), b.code(0, 6), b.put(1, 1), b.put('A', 8); }},
        {"the longest length code takes a byte more", 0, 6, 6, 64, 1 + 2 + 63 + 200, true,
         [](Bits& b) {
             b.put(1, 1), b.put('A', 8);
             // Distance 0 + 1 repeats the A just written. Length code 63 is the one that takes an
             // extra byte, so the copy is 2 + 63 + 200 = 265 bytes long.
             b.put(0, 1), b.put(0, 6), b.code(0, 6), b.code(63, 6), b.put(200, 8);
         }},
        {"an 8 KB window takes 7 low bits", kImplodeWindow8K, 6, 6, 64, 8 + 5, true,
         [](Bits& b) {
             for (const char c : std::string("ABCDEFGH")) b.put(1, 1), b.put(static_cast<uint8_t>(c), 8);
             b.put(0, 1), b.put(7, 7), b.code(0, 6), b.code(3, 6);  // 5 bytes from 8 back
         }},
        {"an incomplete tree", 0, 7, 6, 64, 1, false, [](Bits& b) { b.put(1, 1), b.put('A', 8); }},
        {"an oversubscribed tree", 0, 5, 6, 64, 1, false, [](Bits& b) { b.put(1, 1), b.put('A', 8); }},
        {"a tree of too few values", 0, 6, 6, 48, 1, false, [](Bits& b) { b.put(1, 1), b.put('A', 8); }},
    };
    for (const Case& k : cases) {
        Bits b;
        // The length tree comes before the distance tree. No tree for literals is written, as no
        // case sets that flag.
        b.tree(k.lengthValues, k.lengthTreeBits);
        b.tree(64, k.distanceTreeBits);
        k.body(b);
        ZipMember probe;
        probe.name = "X.ANS";
        probe.method = 6;
        probe.flags = k.flags;
        probe.compressed = b.bytes;
        probe.data.assign(k.size, '?');  // its size; the CRC-32 comes with unzip's reading
        WriteFile("pack.zip", ZipArchive({probe}));
        // The probe's filler has the right size but not the right CRC-32, so only messages with
        // "invalid" count as a refusal.
        const bool unzipReads = CommandOutput("unzip -p pack.zip 2>&1 >/dev/null | grep -c invalid") == "0\n";
        ASSERT_EQ(unzipReads, k.read) << k.what;
        ZipMember member = probe;
        if (unzipReads) member.data = CommandOutput("unzip -p pack.zip 2>/dev/null");
        // A sound member beside it, so that the pack opens when it is left out.
        WriteFile("pack.zip", ZipArchive({member, Compressed("OK.ANS", 0, 0, "ok")}));
        const ArtPack::Result r = ArtPack::Open("pack.zip");
        ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << k.what << ": " << r.error;
        if (unzipReads) {
            ASSERT_EQ(LeftOutText(r), "") << k.what;
            EXPECT_EQ(r.pack->members()[0].bytes, member.data) << k.what;
        } else {
            EXPECT_EQ(r.leftOut.size(), 1u) << k.what << ": unzip refuses it";
        }
    }
}

TEST(LegacyZipMethods, MembersOfEveryMethodAreListedInTheArchivesOrder) {
    ScratchDirectory dir;
    // A.ANS stands last though it sorts first, so a reader that sorted its members would fail
    // here. The sizes differ, so mixed-up members would be seen too.
    const std::vector<ZipMember> members = {
        Compressed("STORED.ANS", 0, 0, ArtLikeBytes(900, 1)),
        Compressed("SHRUNK.ANS", 1, 0, ArtLikeBytes(5000, 2)),
        Compressed("DEFLATED.ANS", 8, 0, ArtLikeBytes(7000, 3)),
        Compressed("IMPLODED.ANS", 6, kImplodeWindow8K | kImplodeLiteralTree, ArtLikeBytes(6000, 4)),
        Compressed("REDUCED.ANS", 4, 0, ArtLikeBytes(3000, 5)),
        Compressed("A.ANS", 6, 0, ArtLikeBytes(2000, 6)),
    };
    WriteFile("pack.zip", ZipArchive(members));
    int status = 0;
    CommandOutput("unzip -tqq pack.zip 2>&1", &status);
    EXPECT_EQ(status, 81) << "unzip reads every member but the reduced one";  // 81: an unsupported method
    const ArtPack::Result r = ArtPack::Open("pack.zip");
    ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << r.error;
    EXPECT_EQ(LeftOutText(r), "");
    // Checked before the loop, which indexes the pack by the position in `members`.
    ASSERT_EQ(r.pack->members().size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(r.pack->members()[i].name, members[i].name);
        EXPECT_TRUE(r.pack->members()[i].bytes == members[i].data) << members[i].name;
    }
}

// Nine methods under eight kinds of damage make 72 archives. Whatever the damage does to the
// decoder, the bad member may not appear with partial or wrong bytes, and its neighbour must still
// be read.
TEST(LegacyZipMethods, DamagedDataIsLeftOutWithAReasonAndTheRestListed) {
    ScratchDirectory dir;
    struct Damage {
        const char* what;
        // Works on the member after it was compressed. Its `data` stays as it was, so what the
        // archive states about the contents no longer fits the stream.
        void (*apply)(ZipMember&);
    };
    const Damage damages[] = {
        {"cut to half", [](ZipMember& m) { m.compressed.resize(m.compressed.size() / 2); }},
        {"cut to one byte", [](ZipMember& m) { m.compressed.resize(1); }},
        {"no data", [](ZipMember& m) { m.compressed.clear(); }},
        {"bits flipped in the middle",
         [](ZipMember& m) {
             // Every third byte over a stretch of 40 is changed, 14 in all, starting a third of
             // the way in.
             for (size_t i = m.compressed.size() / 3; i < m.compressed.size() / 3 + 40; i += 3)
                 m.compressed[i] = static_cast<char>(m.compressed[i] ^ 0x5A);
         }},
        {"bits flipped at the start (the trees, the follower sets)",
         [](ZipMember& m) {
             // Flips one bit in each of the first 12 bytes, a different one each time: bit 0 in
             // byte 0, bit 7 in byte 7, bit 0 again in byte 8. The stream must have at least 12
             // bytes, which 20000 bytes of input see to.
             for (size_t i = 0; i < 12; ++i) m.compressed[i] = static_cast<char>(m.compressed[i] ^ (1 << (i % 8)));
         }},
        {"all ones", [](ZipMember& m) { m.compressed.assign(m.compressed.size(), '\xFF'); }},
        {"stated size larger", [](ZipMember& m) { m.sizeChange = 1000; }},
        {"stated size smaller", [](ZipMember& m) { m.sizeChange = -5; }},
    };
    for (const Method& m : kMethods) {
        for (const Damage& d : damages) {
            const std::string what = std::string(m.what) + ", " + d.what;
            ZipMember bad = Compressed("BAD.ANS", m.method, m.flags, ArtLikeBytes(20000, 9));
            d.apply(bad);
            // The good member uses the same method and comes second, so it is read right after the
            // decoder has failed; anything left over from the failure would spoil it.
            WriteFile("pack.zip", ZipArchive({bad, Compressed("GOOD.ANS", m.method, m.flags, "fine art")}));
            const ArtPack::Result r = ArtPack::Open("pack.zip");
            ASSERT_EQ(r.outcome, ArtPack::Outcome::Opened) << what << ": " << r.error;
            EXPECT_EQ(Names(*r.pack), std::vector<std::string>{"GOOD.ANS"}) << what;
            ASSERT_EQ(r.leftOut.size(), 1u) << what;
            EXPECT_EQ(r.leftOut[0].name, "BAD.ANS") << what;
            // The wording of the reason is left open, as it depends on where each decoder notices
            // the damage.
            EXPECT_FALSE(r.leftOut[0].reason.empty()) << what;
        }
    }
}
