/*
 * Turns a pack's reading into one run of bytes and back. Write() puts down the outcome, the error,
 * the counted left-out members and the counted pack members, with no tags between them; Read()
 * takes the fields in that same order, so a change to one needs the same change in the other.
 * Reader gives nullopt instead of reading past the end, and Read() turns any such gap into its one
 * "damaged" result, never a partly filled one.
 */
#include "packs/art_pack_transfer.h"

#include <cstdint>
#include <optional>

namespace platform {

namespace {

// Counts and lengths as four bytes, low byte first; a string as its length
// and its bytes.
void put(std::string& out, uint32_t n) {
    // Shifting fixes the byte order whatever the machine's own: 258 goes out as 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
}
void put(std::string& out, const std::string& text) {
    put(out, static_cast<uint32_t>(text.size()));
    out += text;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::optional<uint32_t> number() {
        // at_ never passes the size, so this subtraction cannot wrap.
        if (bytes_.size() - at_ < 4) return std::nullopt;
        uint32_t n = 0;
        // Through unsigned char, as a plain char of 0x80 or more could be negative and set the
        // higher bits as well.
        for (int i = 0; i < 4; ++i) n |= uint32_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += 4;
        return n;
    }
    std::optional<std::string> text() {
        const auto length = number();
        // Compared with what is left, not by adding the length to at_, so that a huge length
        // cannot overflow the sum.
        if (!length || bytes_.size() - at_ < *length) return std::nullopt;
        std::string out(bytes_.substr(at_, *length));
        at_ += *length;
        return out;
    }
    bool done() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::string ArtPackTransfer::Write(const ArtPack::Result& result) {
    std::string out;
    put(out, static_cast<uint32_t>(result.outcome));
    put(out, result.error);
    put(out, static_cast<uint32_t>(result.leftOut.size()));
    for (const ArtPack::LeftOut& missing : result.leftOut) {
        put(out, missing.name);
        put(out, missing.reason);
    }
    // A result without a pack still writes a count, 0, which Read() expects for every outcome.
    const size_t members = result.pack ? result.pack->members().size() : 0;
    put(out, static_cast<uint32_t>(members));
    for (size_t i = 0; i < members; ++i) {
        put(out, result.pack->members()[i].name);
        put(out, result.pack->members()[i].bytes);
    }
    return out;
}

ArtPack::Result ArtPackTransfer::Read(std::string_view bytes) {
    ArtPack::Result damaged;
    damaged.outcome = ArtPack::Outcome::NoReader;
    damaged.error = "the page's pack reader gave a damaged answer";
    Reader in(bytes);
    ArtPack::Result result;
    const auto outcome = in.number();
    auto error = in.text();
    const auto leftOut = in.number();
    // One test for all four reads. NoReader is the highest outcome accepted, so an outcome added
    // after it in the enum would be taken for damage here.
    if (!outcome || *outcome > static_cast<uint32_t>(ArtPack::Outcome::NoReader) || !error || !leftOut) return damaged;
    result.outcome = static_cast<ArtPack::Outcome>(*outcome);
    result.error = std::move(*error);
    // Each entry takes at least eight bytes: a count past what is there is
    // damage, not a reason to make room.
    if (*leftOut > bytes.size() / 8) return damaged;
    for (uint32_t i = 0; i < *leftOut; ++i) {
        auto name = in.text();
        auto reason = in.text();
        if (!name || !reason) return damaged;
        result.leftOut.push_back({std::move(*name), std::move(*reason)});
    }
    const auto members = in.number();
    if (!members || *members > bytes.size() / 8) return damaged;
    if (result.outcome == ArtPack::Outcome::Opened) {
        auto pack = std::make_shared<ArtPack>();
        pack->members_.reserve(*members);
        for (uint32_t i = 0; i < *members; ++i) {
            auto name = in.text();
            auto content = in.text();
            if (!name || !content) return damaged;
            pack->members_.push_back({std::move(*name), std::move(*content)});
        }
        result.pack = std::move(pack);
    } else if (*members != 0) {
        // Only an opened pack may carry members.
        return damaged;
    }
    // Bytes left over after the last field are damage too.
    if (!in.done()) return damaged;
    return result;
}

}  // namespace platform
