// An opened art pack's members: what every build has, the web page's too.
#include "packs/art_pack.h"


#include "packs/text/ascii_case.h"

namespace platform {

const ArtPack::Member* ArtPack::find(const std::string& name) const {
    for (const Member& m : members_)
        if (m.name == name) return &m;
    for (const Member& m : members_)
        if (SameIgnoringAsciiCase(m.name, name)) return &m;
    return nullptr;
}

}  // namespace platform
