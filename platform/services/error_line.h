// Standard error of the running session: where the services' console lines
// and every host's messages go.
#pragma once

#include <functional>
#include <string>

namespace platform {

// A line for standard error: to the running session's sink, else stderr.
void ErrorLine(const std::string& line);

// Sends ErrorLine's lines to `sink` for the scope's lifetime (an empty one
// means stderr); the sink before is back after it.
class ErrorLineScope {
public:
    explicit ErrorLineScope(std::function<void(const std::string& line)> sink);
    ~ErrorLineScope();
    ErrorLineScope(const ErrorLineScope&) = delete;
    ErrorLineScope& operator=(const ErrorLineScope&) = delete;

private:
    std::function<void(const std::string& line)> before_;
};

}  // namespace platform
