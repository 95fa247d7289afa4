// Rich-text markup from servers and tables: every text becomes elements, sizes stay in range,
// and the entity helpers never fail.
#include "FuzzInput.h"
#include "app/data/RichMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = fuzz::text(data, size);
    RichMarkupState state;
    // Two texts in a row: tags of the first carry over to the second.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : parseRichMarkup(text, state))
            if (e.kind == RichElement::Kind::Text) fuzz::require(e.size >= kRichMinFontSize && e.size <= kRichMaxFontSize);
    fuzz::require(htmlDecode(htmlEncode(text)) == text);
    (void)htmlDecode(text);
    return 0;
}
