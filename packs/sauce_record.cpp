#include "packs/sauce_record.h"

namespace platform {

std::optional<SauceRecord> ReadSauceRecord(std::string_view) { return std::nullopt; }

std::optional<SauceRecord> ReadSauceRecordOfFile(const std::string&) { return std::nullopt; }

}  // namespace platform
