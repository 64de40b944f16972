// The memo of colour effects: whatever slots the texts share, each text
// gets the effect made for it, and a known one is not made again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ansiview/colour_effects.h"

using ansiview::ColourEffect;
using ansiview::ColourEffects;

TEST(ColourEffects, EachTextGetsItsOwnEffectWhateverSlotItShares) {
    // More texts than slots, alike in their first eight characters: many
    // share a slot.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) texts.push_back("[;;;;;;;" + std::to_string(i));
    auto effectOf = [&](size_t i) {
        return ColourEffect{i % 2 == 0, i % 3 == 0, static_cast<int8_t>(i % 128), static_cast<int8_t>(i / 128 % 128)};
    };
    auto memo = std::make_unique<ColourEffects>();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < texts.size(); ++i) {
            std::string storage = texts[i] + std::string(16, '\x7f');  // 16 bytes readable
            int made = 0;
            const ColourEffect& effect = memo->find(storage.data(), texts[i].size(), [&](std::string_view text) {
                EXPECT_EQ(text, texts[i]);
                ++made;
                return effectOf(i);
            });
            const ColourEffect expected = effectOf(i);
            ASSERT_EQ(effect.reset, expected.reset) << "text " << i << ", pass " << pass;
            ASSERT_EQ(effect.bold, expected.bold) << "text " << i;
            ASSERT_EQ(effect.foreground, expected.foreground) << "text " << i;
            ASSERT_EQ(effect.background, expected.background) << "text " << i;
            // At once again: known.
            memo->find(storage.data(), texts[i].size(), [&](std::string_view) {
                ++made;
                return expected;
            });
            ASSERT_LE(made, 1) << "text " << i << " was made again at once";
        }
    }
}
