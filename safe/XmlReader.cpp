/*
 * Reads an XML document as a stream of tokens, each call of Next moving at_ forward to the end of
 * one token. What a token carries stays in name_, attributes_ or text_ until a later token
 * replaces it, so a caller must take it before moving on. The names in open_ are the elements not
 * yet closed; they check end tags and let ReadElementText and SkipElement, which run on Next, tell
 * where their element ends. The encoding and the characters of the whole document are checked
 * before the first token. Errors are raised through Fail, which adds the line reached.
 */
#include "safe/XmlReader.h"

#include <algorithm>
#include <cstdint>

#include "engine/TextCodec.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Wipe.h"
#include "safe/XmlText.h"

namespace sealwick {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsName(char c)
{
    return IsBlank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '?';
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

}  // namespace

TXmlReader::TXmlReader(std::string_view document) : doc_(document)
{
    if (!is_valid_utf8(doc_))
        throw Exception(kFileNotUtf8);
    if (const auto bad = FirstCharacterNotInXml(doc_))
        Fail("The file holds the character " + CharacterCode(*bad) + ", which XML does not allow");
    if (LookingAt("\xEF\xBB\xBF"))
        at_ = 3;
    // The blank matters: "<?xml-stylesheet" begins the same way but is an ordinary processing
    // instruction, which Next skips.
    if (LookingAt("<?xml") && at_ + 5 < doc_.size() && IsBlank(doc_[at_ + 5]))
        ReadXmlDeclaration();
}

void TXmlReader::Fail(const std::string& message) const
{
    const auto line =
        1 + std::count(doc_.begin(), doc_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, doc_.size())), '\n');
    throw Exception(message + " (line " + std::to_string(line) + ")");
}

void TXmlReader::Expect(std::string_view s, const char* what)
{
    if (!LookingAt(s))
        Fail(std::string("Expected ") + what);
    at_ += s.size();
}

void TXmlReader::SkipPast(std::string_view terminator, const char* what)
{
    const std::size_t end = doc_.find(terminator, at_);
    if (end == std::string_view::npos)
        Fail(std::string("Unterminated ") + what);
    at_ = end + terminator.size();
}

void TXmlReader::SkipBlanks()
{
    while (!AtEnd() && IsBlank(doc_[at_]))
        ++at_;
}

// Takes bytes up to a delimiter, a quote or "&", which is left for the caller. An empty run is an
// error, so a returned name has at least one byte.
std::string TXmlReader::ReadName()
{
    const std::size_t start = at_;
    while (!AtEnd() && !EndsName(doc_[at_]) && doc_[at_] != '"' && doc_[at_] != '\'' && doc_[at_] != '&')
        ++at_;
    if (at_ == start)
        Fail("Expected a name");
    return std::string(doc_.substr(start, at_ - start));
}

void TXmlReader::ReadXmlDeclaration()
{
    const std::size_t start = at_;
    SkipPast("?>", "XML declaration");
    const std::string_view declaration = doc_.substr(start, at_ - start);
    const std::size_t encoding = declaration.find("encoding");
    // A declaration without an encoding is accepted, as the bytes have already been checked as
    // UTF-8. Only a quoted name other than "utf-8" or "utf8", in any letter case, is refused.
    if (encoding == std::string_view::npos)
        return;
    const std::size_t quote = declaration.find_first_of("\"'", encoding);
    if (quote == std::string_view::npos)
        return;
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return;
    const std::string name = Lower(std::string(declaration.substr(quote + 1, close - quote - 1)));
    if (name != "utf-8" && name != "utf8")
        Fail("The file is in the encoding " + name + ", not UTF-8");
}

std::optional<std::string> TXmlReader::Attribute(std::string_view name) const
{
    // Names must match in letter case too. An attribute that is present but empty gives an empty
    // text, not none.
    for (const auto& [key, value] : attributes_)
        if (key == name)
            return value;
    return std::nullopt;
}

// Decodes one reference and appends its character to `into`. The caller must already have stepped
// over the "&"; at_ ends up past the ";".
void TXmlReader::ReadReference(TSecret& into)
{
    const std::size_t end = doc_.find(';', at_);
    // The limit of 32 bytes keeps a stray "&" from pairing with a ";" far along in the document.
    if (end == std::string_view::npos || end - at_ > 32)
        Fail("A \"&\" that starts no reference");
    const std::string_view ref = doc_.substr(at_, end - at_);
    at_ = end + 1;
    if (!ref.empty() && ref[0] == '#') {
        const bool hex = ref.size() > 1 && ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        // Eight digits at most keep `code` within 32 bits: the largest are FFFFFFFF in hex and
        // 99999999 in decimal. "&#x41;" gives 4 * 16 + 1 = 65, the letter A.
        if (digits.empty() || digits.size() > 8)
            Fail("A malformed character reference");
        std::uint32_t code = 0;
        for (char c : digits) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                Fail("A malformed character reference");
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (!IsXmlCharacter(code))
            Fail("A reference to the character " + CharacterCode(code) + ", which XML does not allow");
        TSecret encoded(Utf8Of(code));
        into.Append(encoded.View());
        return;
    }
    // These five are all there can be: others would need a document type declaration, which Next
    // refuses.
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [entity, character] : kEntities)
        if (ref == entity) {
            into.Append(character);
            return;
        }
    Fail("An unknown entity &" + std::string(ref) + ";");
}

// Reads a start tag with its attributes and puts the element on open_. An empty-element tag is put
// there as well, so that callers see the same pair of tokens for "<a/>" as for "<a></a>".
void TXmlReader::ReadStartTag()
{
    ++at_;  // "<"
    name_ = ReadName();
    attributes_.clear();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            Fail("Unterminated tag <" + name_ + ">");
        if (LookingAt("/>")) {
            at_ += 2;
            // The matching EndElement is due: the next call of Next returns it without reading
            // further, and takes the element off open_.
            pendingEnd_ = true;
            break;
        }
        if (doc_[at_] == '>') {
            ++at_;
            break;
        }
        std::string key = ReadName();
        SkipBlanks();
        Expect("=", "\"=\" after an attribute's name");
        SkipBlanks();
        if (AtEnd() || (doc_[at_] != '"' && doc_[at_] != '\''))
            Fail("Expected a quoted attribute value");
        const char quote = doc_[at_++];
        TSecret value;
        // Only the kind of quote that opened the value ends it; the other kind is ordinary text
        // inside.
        while (!AtEnd() && doc_[at_] != quote) {
            if (doc_[at_] == '<')
                Fail("A \"<\" in an attribute value");
            if (doc_[at_] == '&') {
                ++at_;
                ReadReference(value);
            } else {
                value.Append(doc_.substr(at_++, 1));
            }
        }
        // The loop also stops at the end of the document, where this fails.
        Expect(std::string_view(&quote, 1), "the end of an attribute value");
        attributes_.emplace_back(std::move(key), std::string(value.View()));
    }
    // With open_ empty and a root already seen, the root has been closed, and a document may have
    // only one.
    if (open_.empty() && rootSeen_)
        Fail("A second root element <" + name_ + ">");
    // Tested before the element is added, so open_ never holds more than kMaxDepth names.
    if (open_.size() >= kMaxDepth)
        Fail("Elements nest deeper than " + std::to_string(kMaxDepth) + " levels");
    rootSeen_ = true;
    open_.push_back(name_);
}

void TXmlReader::ReadEndTag()
{
    at_ += 2;  // "</"
    name_ = ReadName();
    SkipBlanks();
    Expect(">", "\">\" ending an end tag");
    // End tags must close the innermost open element: "<a><b></a>" fails here, with b on top of
    // open_.
    if (open_.empty() || open_.back() != name_)
        Fail("The end tag </" + name_ + "> does not match" +
             (open_.empty() ? std::string() : " <" + open_.back() + ">"));
    open_.pop_back();
}

void TXmlReader::ReadText()
{
    // Only the bytes in use: those past them were wiped with the text that
    // held them, and wiping the whole buffer, which a long value made large,
    // before every token made reading quadratic.
    secure_wipe(text_.Data(), text_.Size());
    text_.Resize(0);
    // Joins plain runs, references and CDATA sections into one token: "a&amp;<![CDATA[<b>]]>"
    // gives "a&<b>". Other markup ends it, even a comment, so one element's text can come as
    // several tokens.
    while (!AtEnd()) {
        const char c = doc_[at_];
        if (c == '&') {
            ++at_;
            ReadReference(text_);
        } else if (LookingAt("<![CDATA[")) {
            at_ += 9;
            const std::size_t end = doc_.find("]]>", at_);
            if (end == std::string_view::npos)
                Fail("Unterminated CDATA section");
            // Copied as it stands: inside CDATA "&" and "<" are plain characters.
            text_.Append(doc_.substr(at_, end - at_));
            at_ = end + 3;
        } else if (c == '<') {
            break;
        } else {
            const std::size_t next = doc_.find_first_of("&<", at_);
            const std::size_t end = next == std::string_view::npos ? doc_.size() : next;
            const std::string_view run = doc_.substr(at_, end - at_);
            if (run.find("]]>") != std::string_view::npos)
                Fail("\"]]>\" in text");
            text_.Append(run);
            at_ = end;
        }
    }
}

TXmlReader::TToken TXmlReader::Next()
{
    // Comes before the test for the end of the document, as a root like "<a/>" may be the last
    // thing in it.
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        return TToken::EndElement;
    }
    for (;;) {
        if (AtEnd()) {
            if (!open_.empty())
                Fail("The file ends inside <" + open_.back() + ">");
            if (!rootSeen_)
                Fail("The file holds no XML element");
            return TToken::EndOfDocument;
        }
        if (LookingAt("<!--")) {
            SkipPast("-->", "comment");
        } else if (LookingAt("<?")) {
            SkipPast("?>", "processing instruction");
        } else if (LookingAt("<!DOCTYPE")) {
            Fail("The file declares a document type, which is not accepted");
        } else if (LookingAt("</")) {
            ReadEndTag();
            return TToken::EndElement;
        } else if (LookingAt("<![CDATA[") || doc_[at_] != '<') {
            // The longer openings are tested above and CDATA here, because the last branch takes
            // whatever else begins with "<" for a start tag.
            ReadText();
            if (open_.empty()) {
                if (std::any_of(text_.View().begin(), text_.View().end(), [](char c) { return !IsBlank(c); }))
                    Fail("Text outside the root element");
                // Blanks before or after the root are no token; the loop goes on to what follows
                // them.
                continue;
            }
            return TToken::Text;
        } else {
            ReadStartTag();
            return TToken::StartElement;
        }
    }
}

// Call it right after the StartElement token, while the element is the last one on open_. It
// replaces what `into` held, joins text that comments had split, and consumes the end tag. "<a/>"
// gives an empty text.
void TXmlReader::ReadElementText(TSecret& into)
{
    into.Wipe();
    const std::size_t depth = open_.size();
    for (;;) {
        switch (Next()) {
        case TToken::Text:
            into.Append(text_.View());
            break;
        case TToken::StartElement:
            Fail("An element <" + name_ + "> where only text belongs");
        case TToken::EndElement:
            // `depth` counts the element itself, so its own end tag brings open_ below it.
            if (open_.size() < depth)
                return;
            break;
        case TToken::EndOfDocument:
            Fail("The file ends early");
        }
    }
}

// Also called right after StartElement. With three elements open it reads until two are left,
// whatever nests inside. The skipped part is still parsed in full, so malformed XML in it raises
// an error.
void TXmlReader::SkipElement()
{
    const std::size_t depth = open_.size();
    while (open_.size() >= depth) {
        if (Next() == TToken::EndOfDocument)
            Fail("The file ends early");
    }
}

}  // namespace sealwick
