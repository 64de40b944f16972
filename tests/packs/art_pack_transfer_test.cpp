// The page's pack reader's answer: what it read comes back whole, and an
// answer cut short or garbled is refused, never read past its end.
#include <gtest/gtest.h>

#include <string>

#include "packs/art_pack.h"
#include "packs/art_pack_listing.h"
#include "packs/art_pack_transfer.h"

using namespace platform;

namespace {

// Fills a listing the way a pack reader would and finishes it: three members kept, one left out
// with a reason. The result has both a pack and a left-out list, so one answer exercises both
// parts of the transfer.
ArtPack::Result opened() {
    ArtPackListing listing;
    // The lengths are given because a string built from a bare literal would stop at the first
    // NUL: "a\0b" would shrink to "a". The empty member and the one with a NUL inside show that
    // bytes travel by length, not by terminator.
    for (const auto& [path, bytes] : {std::pair{"REL/LOGO.ANS", std::string("\x1b[1mlogo", 8)},
                                      std::pair{"REL/EMPTY.ANS", std::string()},
                                      std::pair{"REL/ZERO.ANS", std::string("a\0b", 3)}})
        listing.keep(*listing.admit(path, false), bytes);
    listing.leaveOut(*listing.admit("REL/SECRET.ANS", false), "it is encrypted");
    return listing.finish();
}

TEST(ArtPackTransfer, GivesBackWhatWasRead) {
    ArtPack::Result refusal;
    refusal.outcome = ArtPack::Outcome::Refused;
    refusal.error = "corrupt archive: unreadable header";
    // One answer with a pack, one with only an error, and one left at its defaults.
    for (const ArtPack::Result& sent : {opened(), refusal, ArtPack::Result{}}) {
        const ArtPack::Result got = ArtPackTransfer::Read(ArtPackTransfer::Write(sent));
        EXPECT_EQ(got.outcome, sent.outcome);
        EXPECT_EQ(got.error, sent.error);
        ASSERT_EQ(got.leftOut.size(), sent.leftOut.size());
        for (size_t i = 0; i < got.leftOut.size(); ++i) {
            EXPECT_EQ(got.leftOut[i].name, sent.leftOut[i].name);
            EXPECT_EQ(got.leftOut[i].reason, sent.leftOut[i].reason);
        }
        // Both must agree on having a pack before either is dereferenced below.
        ASSERT_EQ(got.pack != nullptr, sent.pack != nullptr);
        if (!sent.pack) continue;
        ASSERT_EQ(got.pack->members().size(), sent.pack->members().size());
        for (size_t i = 0; i < got.pack->members().size(); ++i) {
            EXPECT_EQ(got.pack->members()[i].name, sent.pack->members()[i].name);
            EXPECT_EQ(got.pack->members()[i].bytes, sent.pack->members()[i].bytes);
        }
    }
}

TEST(ArtPackTransfer, RefusesAnAnswerCutShortOrGarbled) {
    const std::string whole = ArtPackTransfer::Write(opened());
    // Every proper prefix is tried, from nothing up to one byte short; the full length is left out
    // because that one is valid.
    for (size_t length = 0; length < whole.size(); ++length) {
        const ArtPack::Result got = ArtPackTransfer::Read(std::string_view(whole).substr(0, length));
        EXPECT_EQ(got.outcome, ArtPack::Outcome::NoReader) << length;
        EXPECT_EQ(got.pack, nullptr);
    }
    EXPECT_EQ(ArtPackTransfer::Read(whole + "x").outcome, ArtPack::Outcome::NoReader);
    // Lengths and counts past the end: the error's (at 4), the left-out
    // count (at 8), the outcome's number (at 0).
    for (const size_t at : {4, 8, 0}) {
        std::string garbled = whole;
        // Four 0xFF bytes give the largest 32-bit number in either byte order. The left-out count
        // sits at 8 because the opened answer's error is empty.
        for (size_t i = at; i < at + 4; ++i) garbled[i] = '\xFF';
        EXPECT_EQ(ArtPackTransfer::Read(garbled).outcome, ArtPack::Outcome::NoReader) << at;
    }
}

}  // namespace
