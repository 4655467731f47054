// A small pull reader for the XML that KeePass and KeePassXC write: UTF-8
// elements, attributes, text, the five predefined entities and character
// references, CDATA sections, comments and processing instructions.
//
// A document type declaration is refused: it is the door to entities of the
// file's own (and to their expansion without end), which KeePass files never
// use. Every other fault of form (a tag that does not match, text outside the
// root, a character XML does not allow, a document that ends early) raises
// Exception with the line where it was found.
//
// Text is delivered with its line ends as the file holds them. XML would
// turn a CR LF into LF, but KeePassXC writes the CR bytes of a value as they
// are, and a value read from it must come back byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Secret.h"

namespace sealwick {

class TXmlReader {
public:
    enum class TToken { StartElement, EndElement, Text, EndOfDocument };

    // Elements nest at most this deep (the root is level 1): a KeePass
    // export nests a handful of levels besides its groups, and trees of
    // groups run a few levels deep. Deeper nesting is refused with its line,
    // so that no reader of it runs out of stack.
    static constexpr std::size_t kMaxDepth = 256;

    // Reads `document`, which must outlive the reader. Raises Exception at
    // once for a document that is not UTF-8 or declares another encoding.
    explicit TXmlReader(std::string_view document);

    // The next token. An empty element (<a/>) gives a start and an end.
    // Adjacent text, references and CDATA come as one Text token.
    TToken Next();

    // The element's name, for StartElement and EndElement.
    const std::string& Name() const { return name_; }
    // An attribute of the element just started, its references decoded.
    std::optional<std::string> Attribute(std::string_view name) const;
    // The text of a Text token (UTF-8), in a buffer that is wiped.
    const TSecret& Text() const { return text_; }
    // How deep the reader is: 1 inside the root element.
    std::size_t Depth() const { return open_.size(); }

    // After a StartElement: the element's whole text up to its end tag
    // (empty for an empty element). Raises Exception when it holds an element.
    void ReadElementText(TSecret& into);
    // After a StartElement: passes over the element and all it holds.
    void SkipElement();

    // Raises Exception with `message` and the current line.
    [[noreturn]] void Fail(const std::string& message) const;

private:
    bool AtEnd() const { return at_ >= doc_.size(); }
    bool LookingAt(std::string_view s) const { return doc_.substr(at_, s.size()) == s; }
    void Expect(std::string_view s, const char* what);
    void SkipPast(std::string_view terminator, const char* what);
    void SkipBlanks();
    std::string ReadName();
    void ReadStartTag();
    void ReadEndTag();
    void ReadText();
    // Appends the character of the reference at `at_` (just after "&").
    void ReadReference(TSecret& into);
    void ReadXmlDeclaration();

    std::string_view doc_;
    std::size_t at_ = 0;
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    TSecret text_;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
    bool pendingEnd_ = false;  // an empty element's end still to deliver
};

}  // namespace sealwick
