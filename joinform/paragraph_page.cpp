// The last answer page of every application: ten free lines of up to 80
// characters, with no label boxes.
#include "joinform/form_catalogue.h"

namespace joinform {

const FormDescription& ParagraphPage() {
    static const FormDescription page = [] {
        FormDescription p;
        p.title = "FOR ALL APPLICANTS";
        p.maxLength = 80;  // a full line ends at x 555, inside its frame
        p.decorations = {
            Decoration::label(160, 155, "PLEASE WRITE A SHORT PARAGRAPH ON WHY YOU WANT TO BE"),
            Decoration::label(160, 165, "WHATEVER YOU ARE APPLYING FOR, AND WHAT WOULD YOU DO IF"),
            Decoration::label(160, 175, "YOU WERE ACCEPTED. [USE AS MANY LINES AS YOU PLEASE]"),
        };
        for (int16_t i = 0; i < 10; ++i) {
            const FormItem line{70, static_cast<int16_t>(200 + 20 * i), 499, 15};
            p.items.push_back(line);
            p.decorations.push_back(Decoration::box(line.x, line.y, static_cast<int16_t>(line.x + line.w),
                                                    static_cast<int16_t>(line.y + line.h)));
        }
        p.items.push_back(kContinueItem);
        p.section = ParagraphSection();
        return p;
    }();
    return page;
}

}  // namespace joinform
