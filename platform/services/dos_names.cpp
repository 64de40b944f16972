#include "platform/services/dos_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "packs/text/ascii_case.h"

namespace platform {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and the punctuation DOS allows in a name.
bool inDosSet(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c)) return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool isDosPart(std::string_view part, size_t longest) {
    return !part.empty() && part.size() <= longest && std::all_of(part.begin(), part.end(), inDosSet);
}

std::string upperCase(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

// A part of a long name in the DOS set: spaces and dots dropped, letters in
// upper case, any other character (a UTF-8 sequence as one) as "_".
std::string dosCharacters(std::string_view part) {
    std::string out;
    for (size_t i = 0; i < part.size();) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        size_t length = 1;
        if (c >= 0xC2 && c <= 0xF4) {
            const size_t wanted = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            size_t j = 1;
            while (j < wanted && i + j < part.size() && (static_cast<unsigned char>(part[i + j]) & 0xC0) == 0x80) ++j;
            if (j == wanted) length = wanted;  // else a stray byte, a character of its own
        }
        if (c == ' ' || c == '.') {
        } else if (length == 1 && inDosSet(static_cast<char>(c))) {
            out += AsciiUpper(static_cast<char>(c));
        } else {
            out += '_';
        }
        i += length;
    }
    return out;
}

// The base (up to six characters) and the extension (up to three, with its
// dot) that an alias of `name` is made of.
std::pair<std::string, std::string> aliasParts(std::string_view name) {
    const size_t dot = name.rfind('.');
    std::string base = dosCharacters(name.substr(0, dot == 0 ? name.size() : dot));
    std::string ext = dot == 0 || dot == std::string_view::npos ? std::string() : dosCharacters(name.substr(dot + 1));
    if (base.empty()) base = "_";
    base.resize(std::min<size_t>(base.size(), 6));
    ext.resize(std::min<size_t>(ext.size(), 3));
    return {base, ext.empty() ? ext : "." + ext};
}

}  // namespace

bool IsDosName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return isDosPart(name, 8);
    return isDosPart(name.substr(0, dot), 8) && isDosPart(name.substr(dot + 1), 3);
}

bool ListingOrderLess(std::string_view a, std::string_view b) {
    // Up to where the two first differ they read alike, but for a run of
    // digits that goes on past it: the comparison starts at that run.
    // (Compared a word at a time: names of one folder share long stems.)
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    const auto word = [](const char* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    while (i + 8 <= common && word(a.data() + i) == word(b.data() + i)) i += 8;
    while (i < common && a[i] == b[i]) ++i;
    while (i > 0 && isDigit(a[i - 1])) --i;
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Runs of digits compare by value: without leading zeros, the
            // shorter run is the smaller number.
            size_t ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie])) ++ie;
            while (je < b.size() && isDigit(b[je])) ++je;
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            if (ie - is != je - js) return ie - is < je - js;
            if (const int order = a.substr(is, ie - is).compare(b.substr(js, je - js))) return order < 0;
            i = ie;
            j = je;
            continue;
        }
        const unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i])), y = static_cast<unsigned char>(AsciiUpper(b[j]));
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    return a < b;
}

namespace {

// ListingOrderKey(name) added to the end of `key`.
void appendListingOrderKey(std::string_view name, std::string& key) {
    for (size_t i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            key += AsciiUpper(name[i++]);
            continue;
        }
        size_t end = i;
        while (end < name.size() && isDigit(name[end])) ++end;
        while (i + 1 < end && name[i] == '0') ++i;
        const size_t length = end - i;
        // Lengths of nine and more: 0x39, then the length in four bytes.
        key += static_cast<char>('0' + std::min<size_t>(length, 9));
        if (length >= 9)
            for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((length >> shift) & 0xFF);
        key.append(name.substr(i, length));
        i = end;
    }
}

}  // namespace

std::string ListingOrderKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() + 2);
    appendListingOrderKey(name, key);
    return key;
}

DosNames::DosNames(std::vector<std::string> names) {
    auto data = std::make_shared<Data>();
    std::vector<Entry>& entries = data->entries;
    auto& byDosName = data->byDosName;
    auto& byRealName = data->byRealName;
    // Sorted by their keys, each made once into one string of them all (so
    // that what the sort moves is a few words), and each name moved once.
    struct Keyed {
        std::string_view key, name;
        size_t index;  // in `names`
    };
    std::string keys;
    std::vector<size_t> keyEnds;
    keyEnds.reserve(names.size());
    for (const std::string& name : names) {
        appendListingOrderKey(name, keys);
        keyEnds.push_back(keys.size());
    }
    std::vector<Keyed> sorted;
    sorted.reserve(names.size());
    size_t start = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        sorted.push_back({std::string_view(keys).substr(start, keyEnds[i] - start), names[i], i});
        start = keyEnds[i];
    }
    std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
        if (const int order = a.key.compare(b.key)) return order < 0;
        return a.name < b.name;
    });
    sorted.erase(std::unique(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) { return a.name == b.name; }),
                 sorted.end());
    entries.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) entries[i].realName = std::move(names[sorted[i].index]);
    sorted.clear();
    names.clear();
    std::unordered_set<std::string> taken;
    taken.reserve(entries.size());
    // 8.3 names first, so that no alias takes the name of a file that has it.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsDosName(entries[i].realName)) continue;
        std::string name = upperCase(entries[i].realName);
        if (taken.insert(name).second) entries[i].dosName = std::move(name);
    }
    // The next N to try for each base and extension: a folder of a thousand
    // names of one stem takes a thousand steps, not half a million.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (Entry& entry : entries) {
        if (!entry.dosName.empty()) continue;
        const auto [base, ext] = aliasParts(entry.realName);
        unsigned& n = nextNumber.try_emplace(base + ext, 1).first->second;
        for (;; ++n) {
            const std::string tail = "~" + std::to_string(n);
            std::string name = base.substr(0, std::min(base.size(), 8 - std::min<size_t>(tail.size(), 7))) + tail + ext;
            if (taken.insert(name).second) {
                entry.dosName = std::move(name);
                ++n;
                break;
            }
        }
    }
    byDosName.reserve(entries.size());
    byRealName.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        byDosName.emplace(entries[i].dosName, i);
        byRealName.emplace(entries[i].realName, i);
    }
    data_ = std::move(data);
}

const std::string* DosNames::realName(std::string_view dosName) const {
    if (!data_) return nullptr;
    const auto found = data_->byDosName.find(upperCase(dosName));
    return found == data_->byDosName.end() ? nullptr : &data_->entries[found->second].realName;
}

const std::string* DosNames::dosName(std::string_view realName) const {
    if (!data_) return nullptr;
    const auto found = data_->byRealName.find(std::string(realName));
    return found == data_->byRealName.end() ? nullptr : &data_->entries[found->second].dosName;
}

}  // namespace platform
