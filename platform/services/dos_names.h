// The DOS names of one directory's files: the upper-case 8.3 names (up to
// eight characters, a dot and up to three) under which DOS lists and opens
// files whatever their names on disk or in a pack.
//
// A name that already is an 8.3 name keeps it, in upper case. Any other, and
// a second name that differs from a kept one only in letter case, gets an
// alias made the way DOS made them for long names: up to six characters of
// its base, "~N", and the first three of its extension, upper case, with
// spaces and inner dots dropped and every character outside the DOS set
// written as "_" (one for each character of a UTF-8 name). N is the smallest
// number that gives a name the directory does not have yet; the base is
// shortened as N grows, so that the name keeps to eight characters.
//
// The names depend only on the set of real names: they are given in the
// directory's listing order (natural order, letter case aside: "art_2" before
// "art_10"), the 8.3 names first, so every listing of an unchanged directory
// gives every file the same name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class DosNames {
public:
    struct Entry {
        std::string dosName;
        std::string realName;
    };

    DosNames() = default;
    // `names`: the directory's files, in any order, each once.
    explicit DosNames(std::vector<std::string> names);

    // Every file, in listing order.
    const std::vector<Entry>& entries() const { return data_ ? data_->entries : kNoEntries; }
    // The real name of a DOS name (letter case ignored), null when none.
    const std::string* realName(std::string_view dosName) const;
    // The DOS name of a real name, null when the directory has no such file.
    const std::string* dosName(std::string_view realName) const;

private:
    // Shared by the copies, which never change it: a listing is handed to
    // every program that starts from it (one a file of a contact sheet).
    struct Data {
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> byDosName, byRealName;
    };
    static inline const std::vector<Entry> kNoEntries;
    std::shared_ptr<const Data> data_;
};

// Whether `name` is an 8.3 name as it stands, letter case aside.
bool IsDosName(std::string_view name);

// The order of a directory's listing: natural (runs of digits by their
// value), letter case ignored, then byte order.
bool ListingOrderLess(std::string_view a, std::string_view b);

// A key whose byte order is the listing order up to its last tie: a name
// whose key is less comes first, and of equal keys the name less in byte
// order. For sorting many names with one pass over each: a letter is its
// upper case; a run of digits starts with a byte 0x30..0x39 (so that it
// compares with any other character as its first digit does) that gives its
// length without leading zeros, then those digits.
std::string ListingOrderKey(std::string_view name);

}  // namespace platform
