// Feeds the cross-promotion feed reader what a hostile server could send:
// parse, find every "ad" element, read its two links, as the game does.
#include "platform/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::XmlDocument document;
    if (!document.Parse(std::string(reinterpret_cast<const char*>(data), size))) {
        if (document.ErrorText().empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    size_t total = 0;
    for (const platform::XmlElement& ad : document.ElementsNamed("ad")) {
        if (ad.Name() != "ad")
            std::abort();
        total += ad.FirstChild("adstorelink").Text().size();
        total += ad.FirstChild("adimagelink").Text().size();
    }
    // Text never invents bytes: all of it together is no longer than the input
    // could spell out (character references only shrink what they stand for).
    if (document.Root().Text().size() > size * 4)
        std::abort();
    (void)total;
    return 0;
}
