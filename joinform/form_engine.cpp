#include "joinform/form_engine.h"

#include "joinform/bevel_box.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/line_editor.h"
#include "joinform/screen_mouse.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

namespace {

const std::string kEnter = "\r";
const std::string kDown = std::string("\0", 1) + '\x50';
const std::string kUp = std::string("\0", 1) + '\x48';

constexpr int16_t kBackground = 7, kDarkGrey = 8, kWhite = 15;
constexpr int16_t kResting = 0, kOpen = 0, kFilled = 1, kUpright = 0;

// One page while it runs: its answers and the item that has the focus.
class FormPage {
public:
    explicit FormPage(const FormDescription& description)
        : d_(description),
          fields_(description.fieldCount()),
          last_(static_cast<int16_t>(fields_ + 1)),
          answers_(static_cast<size_t>(fields_)) {}

    void run() {
        drawPage();
        while (!pass()) {
        }
        WriteSection(d_.section, answers_);
        platform::FillBox(2, 138, 635, 475, kBackground);
        platform::FillBox(2, 120, d_.clearWidth, 475, kBackground);
    }

private:
    const FormItem& item(int16_t i) const { return d_.items[static_cast<size_t>(i - 1)]; }

    void drawPage() {
        platform::FillBox(50, 150, 500, 400, kBackground);
        const int16_t titleY = 135, titleSize = 2, titleWeight = 1;
        StrokeText(d_.titleX, titleY, titleSize, titleWeight, d_.title, kWhite, kUpright);
        const int16_t textSize = 1, textWeight = 0;
        for (const Decoration& decoration : d_.decorations) {
            if (decoration.kind == Decoration::Kind::Box)
                BevelBox(decoration.x1, decoration.y1, decoration.x2, decoration.y2, kResting, kOpen);
            else
                StrokeText(decoration.x1, decoration.y1, textSize, textWeight, decoration.text, kDarkGrey, kUpright);
        }
        const FormItem& button = item(last_);
        const int16_t right = static_cast<int16_t>(button.x + button.w),
                      bottom = static_cast<int16_t>(button.y + button.h);
        BevelBox(button.x, button.y, right, bottom, kResting, kFilled);
        const int16_t textX = static_cast<int16_t>(button.x + 5), textY = static_cast<int16_t>(button.y + 11);
        StrokeText(textX, textY, textSize, textWeight, "CONTINUE", kDarkGrey, kUpright);
        drawFocus();
        MouseShow();
        // The press that ended the page before may still be down.
        IgnoreHeldPress();
    }

    // The focus frame stands two dots outside the item.
    void drawFocus() const {
        const FormItem& i = item(cur_);
        const int16_t x1 = static_cast<int16_t>(i.x - 2), y1 = static_cast<int16_t>(i.y - 2);
        const int16_t x2 = static_cast<int16_t>(i.x + i.w + 2), y2 = static_cast<int16_t>(i.y + i.h + 2);
        BevelBox(x1, y1, x2, y2, kResting, kOpen);
    }

    void eraseFocus() const {
        const FormItem& i = item(cur_);
        platform::DrawBox(static_cast<int16_t>(i.x - 2), static_cast<int16_t>(i.y - 2),
                          static_cast<int16_t>(i.x + i.w + 2), static_cast<int16_t>(i.y + i.h + 2), kBackground);
    }

    // A move that ends the page leaves the pointer hidden. A move to the
    // item that has the focus already would draw the same frame again: a
    // button held over a field moves the focus there on every pass.
    void moveFocus(int16_t to, bool endsPage) {
        if (to == cur_ && !endsPage) return;
        MouseHide();
        if (to != cur_) {
            eraseFocus();
            cur_ = to;
            drawFocus();
        }
        if (!endsPage) MouseShow();
    }

    // One pass of the page's loop; true when it ended the page.
    bool pass() {
        std::string key = platform::PollKey();
        if (cur_ <= fields_) {
            // The editor owns the keyboard while a field has the focus: the
            // key just polled is its first key, and after a click the key is
            // empty.
            const FormItem& field = item(cur_);
            int16_t x = static_cast<int16_t>(field.x + 5);
            const int16_t y = static_cast<int16_t>(field.y + 11);
            const int16_t size = 1, weight = 0;
            EditLine(answers_[static_cast<size_t>(cur_ - 1)], x, y, size, weight, kDarkGrey, d_.maxLength, endKey_,
                     key);
            key = endKey_;
            endKey_.clear();
        }

        int16_t mx = 0, my = 0, left = 0, middle = 0, right = 0;
        ScreenMouseStatus(mx, my, left, middle, right);
        if (ClickFlag == 1 || left == 1) {
            ClickFlag = 0;
            for (int16_t i = 1; i <= last_; ++i) {
                const FormItem& target = item(i);
                const int16_t x2 = static_cast<int16_t>(target.x + target.w);
                const int16_t y2 = static_cast<int16_t>(target.y + target.h);
                if (HitTest(mx, my, target.x, target.y, x2, y2) == 1) {
                    const bool onContinue = i == last_;
                    moveFocus(i, onContinue);
                    if (onContinue) return true;
                }
            }
        }

        if (key == kDown || key == kEnter) {
            const int16_t next = cur_ == last_ ? int16_t{1} : static_cast<int16_t>(cur_ + 1);
            // Enter ends the page only when it was pressed on CONTINUE.
            const bool endsPage = next == 1 && key == kEnter;
            moveFocus(next, endsPage);
            if (endsPage) return true;
        }
        if (key == kUp) moveFocus(cur_ == 1 ? last_ : static_cast<int16_t>(cur_ - 1), false);
        return false;
    }

    const FormDescription& d_;
    const int16_t fields_, last_;
    std::vector<std::string> answers_;
    int16_t cur_ = 1;
    std::string endKey_;
};

}  // namespace

void FormEngine(const FormDescription& description) { FormPage(description).run(); }

}  // namespace joinform
