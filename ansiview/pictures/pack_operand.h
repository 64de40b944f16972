// An operand of the picture and listing forms: a place, or PACK:NAME for
// one member of a pack when no file of the whole name is there.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

struct PackOperand {
    std::string packPath;  // "" when the operand names a place of its own
    std::string member;
};

inline PackOperand SplitPackOperand(const std::string& operand) {
    PackOperand split;
    struct stat info {};
    const size_t colon = operand.rfind(':');
    if (stat(operand.c_str(), &info) != 0 && colon != std::string::npos && colon > 0) {
        split.packPath = operand.substr(0, colon);
        split.member = operand.substr(colon + 1);
    }
    return split;
}

}  // namespace platform
