/*
 * Completes message texts in a single pass from left to right.
 */
#include "platform/Messages.h"

namespace sealwick {

std::string fill_message(std::string_view text, std::initializer_list<std::string_view> parts)
{
    std::string filled;
    auto part = parts.begin();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t hole = text.find("{}", at);
        // With "a{}b{}" and the one part "x", the second hole finds no part left, giving "axb{}".
        if (hole == std::string_view::npos || part == parts.end()) {
            filled += text.substr(at);
            break;
        }
        filled += text.substr(at, hole - at);
        filled += *part++;
        at = hole + 2;
    }
    return filled;
}

}  // namespace sealwick
