// Encoders for the legacy ZIP methods (Shrink, Reduce, Implode) and a ZIP
// writer, so that tests make their packs as PKZIP 1.x would have: each
// encoder is written from PKWARE's description, independently of the
// decoders under test, and checked against Info-ZIP's unzip and 7-Zip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

std::string ShrinkBytes(std::string_view data);
std::string ReduceBytes(std::string_view data, int factor);  // factor 1..4
// `flags`: the general-purpose bits 1 (8 KB window) and 2 (three trees).
std::string ImplodeBytes(std::string_view data, uint16_t flags);

constexpr uint16_t kUtf8NameFlag = 1 << 11;  // general-purpose bit 11

struct ZipMember {
    std::string name;
    uint16_t method = 0;       // 0 stored, 1 shrunk, 2..5 reduced, 6 imploded, 8 deflated
    uint16_t flags = 0;        // general-purpose bits
    std::string data;          // the member's bytes
    std::string compressed;    // as stored: set by Compress(), or by hand for damaged members
    uint32_t unixMode = 0100644;
    std::string extra;         // extra fields, in both headers
    long sizeChange = 0;       // a wrong size in the headers (the CRC-32 stays the data's)
};

// Fills `member.compressed` (and leaves the method's flags as given).
void Compress(ZipMember& member);
// Members compressed by their own method, each of `method` `flags` and bytes.
ZipMember Compressed(std::string name, uint16_t method, uint16_t flags, std::string data);

// A whole ZIP archive of the members in this order: local headers with
// their data, the central directory, its end record.
std::string ZipArchive(const std::vector<ZipMember>& members);

// Bytes like real art and text: words, runs and escape sequences, from a
// fixed seed so that every run makes the same.
std::string ArtLikeBytes(size_t size, uint32_t seed = 1);

// Runs a shell command, giving its standard output and setting `status` to its exit status.
std::string CommandOutput(const std::string& command, int* status = nullptr);

}  // namespace testing_support
