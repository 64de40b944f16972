// Where the window's screenshot key puts its pictures, and how they are named.
#pragma once

#include <string>

#include "platform/devices/host.h"
#include "platform/hosts/png/png_writer.h"

namespace platform {

// The desktop's pictures folder: what `xdg-user-dir PICTURES` answers (when
// that program is installed; it is run directly, not through a shell) unless
// that is the home folder itself, else ~/Pictures when it exists, else the
// current directory (".").
std::string PicturesFolder();

// Writes `frame` as `folder`/`program`-NNN.png with the first number from
// 001 up whose file does not exist yet, with `texts` before its dots; never
// replaces a file. True and `path` on success, false and `error` otherwise.
bool SaveNumberedPng(const std::string& folder, const std::string& program, const Frame& frame, std::string& path,
                     std::string& error, const std::vector<PngText>& texts = {});

}  // namespace platform
