// safe import: the entries of a KeePass XML file as items of a safe.
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Stream.h"
#include "platform/Wipe.h"
#include "safe/KeePassXml.h"

namespace sealwick {

namespace {

struct TImportArguments {
    std::string file;
    bool replace = false;
};

// The largest KeePass XML file read. Exports hold their attachments in
// Base64 (4 bytes for 3), and KeePassXC asks before it takes an attachment
// over 5 MB: 256 MiB holds some 190 MB of attachments, and the document is
// read whole (a few times its size in memory), so an endless input cannot
// take all memory.
constexpr std::size_t kMaxDocumentBytes = std::size_t{256} << 20;

[[noreturn]] void ThrowTooLarge(const std::string& path)
{
    throw Exception(path + " is larger than 256 MiB, the most a KeePass XML file may hold here (exports with "
                           "attachments of some 190 MB fit): remove large attachments in KeePass or KeePassXC "
                           "and export again");
}

TSecret ReadWholeFile(const std::string& path)
{
    TSecret bytes;
    std::array<char, 64 * 1024> chunk;
    WipeOnExit wipeChunk(chunk);
    std::optional<TFileStream> file;
    std::optional<TStandardStream> standard;
    TStream* in;
    if (path == "-") {
        in = &standard.emplace(TStandardStream::TDirection::Input);
    } else {
        in = &file.emplace(path, TFileMode::OpenRead);
        if (file->Size() > static_cast<std::int64_t>(kMaxDocumentBytes))
            ThrowTooLarge(path);  // before reading any of it
    }
    while (const std::size_t got = in->Read(chunk.data(), chunk.size())) {
        if (bytes.Size() + got > kMaxDocumentBytes)
            ThrowTooLarge(path);
        bytes.Append(std::string_view(chunk.data(), got));
    }
    return bytes;
}

struct TItem {
    std::string title;  // as the file has it, for messages
    std::string name;  // the safe's bytes
    TSecret value;
};

int Import(const TCliOptions& options, const TSafeArguments& arguments, const TImportArguments& import)
{
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, import.file == "-");
    WarnIfPasswordUnused(method);

    TKeePassContents contents;
    {
        const TSecret document = ReadWholeFile(import.file);
        try {
            contents = ReadKeePassXml(document.View());
        } catch (const Exception& e) {
            throw Exception(import.file + ": " + e.Message());
        }
    }
    std::vector<TItem> items;
    std::set<std::string> seen;
    for (TKeePassEntry& entry : contents.entries) {
        TItem item{std::string(entry.title.View()), SafeTextBytes(entry.title.View(), "title"),
                   TSecret(SafeTextBytes(entry.value.View(), "value"))};
        if (!seen.insert(item.name).second)
            throw Exception(import.file + " holds two entries titled \"" + std::string(entry.title.View()) +
                            "\"; a safe's names are unique");
        items.push_back(std::move(item));
    }

    ChangeLockedSafe(
        arguments.path, options, method, password,
        [&](TSafeFile& safe) {
            if (!import.replace)
                for (const TItem& item : items)
                    if (safe.Contains(item.name))
                        throw Exception(fill_message(kItemAlreadyThere, {item.title}));
            for (const TItem& item : items)
                safe.Store(item.name, item.value.View());
        },
        TSafeFile::NameDecryption::LookedUpInText);
    for (const std::string& title : contents.notesLeftOut)
        ReportError("warning: the entry \"" + title + "\" has a password and notes; its notes were not imported");
    return kExitSuccess;
}

}  // namespace

void AddSafeImportCommand(TCli& cli, CLI::App& safe)
{
    auto import = std::make_shared<TImportArguments>();
    const TSafeSubcommand sub = AddSafeSubcommand(
        cli, safe, "import", "Add the entries of a KeePass XML file (title as name, password or notes as value)", false,
        [import](const TCliOptions& options, const TSafeArguments& arguments) {
            return Import(options, arguments, *import);
        });
    sub.command->add_option("FILE", import->file, "The KeePass XML file, or - for standard input")->required();
    sub.command->add_flag("--replace", import->replace, "Replace the values of items the safe already holds");
}

}  // namespace sealwick
