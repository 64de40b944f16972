// The answer pages: one engine driven by a description of each page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace joinform {

struct FormItem {
    int16_t x, y, w, h;
};

struct FormDescription {
    std::string title;
    int16_t titleX = 50;
    std::vector<FormItem> items;        // the fields, then CONTINUE last
    std::function<void()> decorations;  // label boxes, texts and field frames, drawn at page start
    int16_t maxLength = 58;
    // The page's section of the application file, from the answers.
    std::function<void(const std::vector<std::string>& answers)> writeSection;
    int16_t clearWidth = 250;
};

void FormEngine(const FormDescription& description);

}  // namespace joinform
