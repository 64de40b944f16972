#include "platform/services/error_line.h"

#include <iostream>
#include <utility>

namespace platform {

namespace {

// Each thread's program has its own standard error.
thread_local std::function<void(const std::string&)> errorSink;

}  // namespace

void ErrorLine(const std::string& line) {
    if (errorSink) errorSink(line);
    else std::cerr << line << std::endl;
}

ErrorLineScope::ErrorLineScope(std::function<void(const std::string& line)> sink)
    : before_(std::exchange(errorSink, std::move(sink))) {}

ErrorLineScope::~ErrorLineScope() { errorSink = std::move(before_); }

}  // namespace platform
