/*
 * Writes entries as a KeePass XML document and reads such a document back into entries. Both
 * writers go through WriteDocument, which checks every entry before it builds output; they differ
 * only in whether a `protect` callback is passed along. Reading is a recursive walk over a single
 * TXmlReader: ForEachChild hands each child element to a handler, and the handler must consume
 * that element up to its end tag, or the walk loses its place. Group nesting is flattened into one
 * list of entries.
 */
#include "safe/KeePassXml.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/RandomBytes.h"
#include "platform/Stream.h"
#include "safe/XmlReader.h"
#include "safe/XmlText.h"

namespace sealwick {

namespace {

// A single CR or LF anywhere is enough to move a value from Password to Notes.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A title for a message: characters XML cannot carry shown by their code.
std::string ShownTitle(std::string_view title)
{
    std::string shown;
    for (char c : title) {
        // Bytes from 0x80 up are copied as they are, so multi-byte UTF-8 sequences stay whole.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 && !IsXmlCharacter(byte))
            shown += "<" + CharacterCode(byte) + ">";
        else
            shown += c;
    }
    return shown;
}

void CheckCarried(const TKeePassEntry& entry)
{
    // The title is checked before the value. The message carries the title and the code of the bad
    // character, but not the text of the value.
    for (const auto& [text, what] : {std::pair{entry.title.View(), "name"}, std::pair{entry.value.View(), "value"}})
        if (const auto bad = FirstCharacterNotInXml(text))
            throw Exception(
                fill_message(kItemCannotBeExported, {ShownTitle(entry.title.View()), what, CharacterCode(*bad)}));
}

// Random version 4 UUIDs (RFC 4122), as KeePass writes them: Base64 of the
// 16 bytes. All of a document's bytes come from one request to the system's
// source, since a request costs far more than its bytes.
class TUuidSource {
public:
    // `count` must cover every later call of Next, which does not check it.
    explicit TUuidSource(std::size_t count) : bytes_(count * 16) { FillRandom(bytes_.data(), bytes_.size()); }

    std::string Next()
    {
        std::uint8_t* uuid = bytes_.data() + 16 * next_++;
        // The high four bits of byte 6 become the version, 4, and the top two bits of byte 8
        // become binary 10, the variant; the other bits stay random. Two bytes of 0xFF would
        // become 0x4F and 0xBF.
        uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);
        uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
        TMemoryStream in(std::string_view(reinterpret_cast<const char*>(uuid), 16));
        TMemoryStream out;
        SwEncodeBase64(in, out);
        return out.ToString();
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

// Only `text` is escaped. The name, the indent and the attributes go out as they are, so they must
// already be valid markup, and `attributes` must begin with its own space.
void AppendElement(TSecret& out, std::string_view indent, std::string_view name, std::string_view text,
                   std::string_view attributes = {})
{
    out.Append(indent);
    out.Append("<");
    out.Append(name);
    out.Append(attributes);
    out.Append(">");
    AppendXmlText(out, text);
    out.Append("</");
    out.Append(name);
    out.Append(">\n");
}

// A protected value is marked for KeePass to keep hidden, in an export; in a
// database it is written under the inner stream (`protect`).
void AppendString(TSecret& out, std::string_view key, std::string_view value, bool hidden, const TProtectValue* protect)
{
    out.Append("\t\t\t\t<String>\n");
    AppendElement(out, "\t\t\t\t\t", "Key", key);
    // `protect` may keep state from call to call, as the key stream in safe/Kdbx.cpp does: after a
    // value of 5 bytes, one of 3 bytes takes key stream bytes 5 to 7. Calling it twice for a
    // value, or out of document order, would make the later values unreadable.
    if (hidden && protect)
        AppendElement(out, "\t\t\t\t\t", "Value", (*protect)(value), " Protected=\"True\"");
    else
        AppendElement(out, "\t\t\t\t\t", "Value", value, hidden ? " ProtectInMemory=\"True\"" : "");
    out.Append("\t\t\t\t</String>\n");
}

// The group's name is only a label, so a bad character is replaced instead of raising as in
// CheckCarried. The second loop ends because each replacement removes one forbidden sequence and
// U+FFFD is not itself one.
std::string CarriedGroupName(std::string_view name)
{
    std::string carried;
    for (char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        carried += byte < 0x20 && !IsXmlCharacter(byte) ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    }
    // U+FFFE and U+FFFF, which no file name is likely to hold, likewise.
    for (std::size_t at; (at = carried.find("\xEF\xBF\xBE")) != std::string::npos ||
                         (at = carried.find("\xEF\xBF\xBF")) != std::string::npos;)
        carried.replace(at, 3, "\xEF\xBF\xBD");
    return carried;
}

bool IsTrue(std::string_view flag)
{
    return flag == "True" || flag == "true" || flag == "TRUE" || flag == "1";
}

// A missing attribute counts as false. The explicit string_view is needed: a std::string converts
// to the parameter of either overload, so the call would be ambiguous.
bool IsTrue(const std::optional<std::string>& flag)
{
    return flag && IsTrue(std::string_view(*flag));
}

// Calls `child(name)` for each element inside the one just started, which
// must read or skip it whole; text between them is passed over.
template <class OnChild>
void ForEachChild(TXmlReader& reader, OnChild child)
{
    // Taken while the parent is open, so the parent's own end tag is what brings the depth below
    // this value.
    const std::size_t depth = reader.Depth();
    for (;;) {
        switch (reader.Next()) {
        case TXmlReader::TToken::StartElement:
            child(reader.Name());
            break;
        case TXmlReader::TToken::EndElement:
            if (reader.Depth() < depth)
                return;
            break;
        case TXmlReader::TToken::Text:
            break;
        case TXmlReader::TToken::EndOfDocument:
            // There is no way out of the loop here, so this relies on Fail raising.
            reader.Fail("The file ends early");
        }
    }
}

class TKeePassReader {
public:
    explicit TKeePassReader(std::string_view document) : reader_(document) {}

    TKeePassContents Read()
    {
        TXmlReader::TToken token = reader_.Next();
        if (token != TXmlReader::TToken::StartElement || reader_.Name() != "KeePassFile")
            reader_.Fail("This is not a KeePass XML file (its root is not <KeePassFile>)");
        // Meta has to come before Root in the document, since ReadGroup compares each UUID with
        // the recycle bin's while it walks.
        ForEachChild(reader_, [&](const std::string& name) {
            if (name == "Meta")
                ReadMeta();
            else if (name == "Root")
                ForEachChild(reader_, [&](const std::string& inner) {
                    if (inner == "Group")
                        ReadGroup(false);
                    else
                        reader_.SkipElement();
                });
            else
                reader_.SkipElement();
        });
        // Reading on to the end lets a fault of form after the root element raise as well.
        while (reader_.Next() != TXmlReader::TToken::EndOfDocument) {}
        return std::move(contents_);
    }

private:
    // Gives an ordinary std::string, so it serves for flags, UUIDs and keys; ReadEntry reads
    // values straight into a TSecret.
    std::string Text()
    {
        TSecret text;
        reader_.ReadElementText(text);
        return std::string(text.View());
    }

    void ReadMeta()
    {
        // The two settings may come in either order, since they are only stored here and compared
        // later.
        ForEachChild(reader_, [&](const std::string& name) {
            if (name == "RecycleBinEnabled")
                binEnabled_ = IsTrue(std::string_view(Text()));
            else if (name == "RecycleBinUUID")
                binUuid_ = Text();
            else
                reader_.SkipElement();
        });
    }

    // Entries of the recycle bin and of the groups in it are left out. A
    // group's UUID comes before its entries.
    void ReadGroup(bool inBin)
    {
        // `inBin` is this call's own copy and is only ever switched on. A group inside the bin
        // gets true from its parent and keeps it although its own UUID does not match, while the
        // groups beside the bin are unaffected.
        ForEachChild(reader_, [&](const std::string& name) {
            if (name == "UUID") {
                const std::string uuid = Text();
                if (binEnabled_ && uuid == binUuid_)
                    inBin = true;
            } else if (name == "Entry") {
                ReadEntry(inBin);
            } else if (name == "Group") {
                ReadGroup(inBin);
            } else {
                reader_.SkipElement();
            }
        });
    }

    void ReadEntry(bool inBin)
    {
        TKeePassEntry entry;
        TSecret password;
        TSecret notes;
        ForEachChild(reader_, [&](const std::string& name) {
            if (name != "String") {
                reader_.SkipElement();  // the history among them
                return;
            }
            // Key and Value may come in either order, so the value is held until both are read and
            // only then assigned by its key. Strings with other keys are dropped, and a repeated
            // key replaces the earlier value.
            std::string key;
            TSecret value;
            ForEachChild(reader_, [&](const std::string& part) {
                if (part == "Key") {
                    key = Text();
                } else if (part == "Value") {
                    // Checked before the text is read: the key of the inner stream is not in the
                    // XML, and the Base64 would otherwise pass for the value itself.
                    if (IsTrue(reader_.Attribute("Protected")))
                        reader_.Fail("A value encrypted for its database (Protected=\"True\"): "
                                     "export the database from KeePass or KeePassXC as XML");
                    reader_.ReadElementText(value);
                } else {
                    reader_.SkipElement();
                }
            });
            if (key == "Title")
                entry.title = std::move(value);
            else if (key == "Password")
                password = std::move(value);
            else if (key == "Notes")
                notes = std::move(value);
        });
        // The reader has to get past the entry in any case, so the bin is considered only after it
        // was read. A Protected value in the bin therefore raises too.
        if (inBin)
            return;
        // The title is copied here because the entry is moved away below.
        if (!password.Empty() && !notes.Empty())
            contents_.notesLeftOut.emplace_back(entry.title.View());
        // With an empty password and the notes "a\nb" the value is "a\nb"; with both empty the
        // entry is still kept, with an empty value.
        entry.value = std::move(password.Empty() ? notes : password);
        contents_.entries.push_back(std::move(entry));
    }

    TXmlReader reader_;
    TKeePassContents contents_;
    // Stays false when Meta does not mention the bin, and then no group is taken for it.
    bool binEnabled_ = false;
    std::string binUuid_;
};

TSecret WriteDocument(std::string_view groupName, const std::vector<TKeePassEntry>& entries,
                      const TProtectValue* protect)
{
    // A separate pass over all entries, so `protect` is not called and no output is built if any
    // entry is refused.
    for (const TKeePassEntry& entry : entries)
        CheckCarried(entry);
    const std::string group = CarriedGroupName(groupName);
    // One UUID for the group and one for each entry: 3 entries take 4 UUIDs, 64 random bytes.
    TUuidSource uuids(entries.size() + 1);
    TSecret out;
    out.Append("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<KeePassFile>\n\t<Meta>\n");
    AppendElement(out, "\t\t", "Generator", "Sealwick");
    AppendElement(out, "\t\t", "DatabaseName", group);
    out.Append("\t</Meta>\n\t<Root>\n\t\t<Group>\n");
    AppendElement(out, "\t\t\t", "UUID", uuids.Next());
    AppendElement(out, "\t\t\t", "Name", group);
    for (const TKeePassEntry& entry : entries) {
        out.Append("\t\t\t<Entry>\n");
        AppendElement(out, "				", "UUID", uuids.Next());
        AppendString(out, "Title", entry.title.View(), false, protect);
        // Password is written even for a note, but empty, because that is what makes ReadEntry
        // take the Notes. An empty value has no line break, so it gets an empty Password and no
        // Notes.
        const bool note = HasLineBreak(entry.value.View());
        AppendString(out, "Password", note ? std::string_view() : entry.value.View(), true, protect);
        if (note)
            AppendString(out, "Notes", entry.value.View(), true, protect);
        out.Append("\t\t\t</Entry>\n");
    }
    out.Append("\t\t</Group>\n\t</Root>\n</KeePassFile>\n");
    return out;
}

}  // namespace

TSecret WriteKeePassXml(std::string_view groupName, const std::vector<TKeePassEntry>& entries)
{
    // Null selects the export form, with hidden values in plain text and marked ProtectInMemory.
    return WriteDocument(groupName, entries, nullptr);
}

TSecret WriteKeePassXml(std::string_view groupName, const std::vector<TKeePassEntry>& entries,
                        const TProtectValue& protect)
{
    return WriteDocument(groupName, entries, &protect);
}

TKeePassContents ReadKeePassXml(std::string_view document)
{
    return TKeePassReader(document).Read();
}

}  // namespace sealwick
