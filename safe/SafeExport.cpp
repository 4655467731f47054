/*
 * Turns a safe's items into KeePass entries and hands them to the XML writer or the database
 * writer, with the safe's display name as the group. Both exports are built whole in memory;
 * SaveExport is the separate step that puts the bytes on disk.
 */
#include "safe/SafeExport.h"

#include <vector>

#include "engine/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "safe/KeePassXml.h"

namespace sealwick {

namespace {

std::vector<TKeePassEntry> SafeEntries(const TSafeFile& safe)
{
    std::vector<TKeePassEntry> entries;
    entries.reserve(safe.Names().size());
    for (const std::string& name : safe.Names()) {
        TKeePassEntry entry;
        entry.title = TSecret(bytes_to_text(name));
        // The first item that cannot be read ends the export, and the error is raised again with
        // the item's title in it.
        try {
            const TSecret value(safe.Show(name));
            entry.value = TSecret(bytes_to_text(value.View()));
        } catch (const Exception& e) {
            throw Exception(fill_message(kItemCannotBeRead, {entry.title.View(), e.Message()}));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

TSecret ExportSafe(const TSafeFile& safe)
{
    return WriteKeePassXml(SafeDisplayName(safe.Path()), SafeEntries(safe));
}

std::string ExportSafeDatabase(const TSafeFile& safe, const TSecret& masterPassword, const TKdbxCost& cost)
{
    return WriteKdbx(SafeDisplayName(safe.Path()), SafeEntries(safe), masterPassword, cost);
}

std::string SafeDisplayName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // A file named just ".sfe" keeps its name, since cutting it would leave nothing. The
    // comparison ignores ASCII case, so "a/B.SFE" gives "B".
    if (name.size() > 4) {
        std::string extension = name.substr(name.size() - 4);
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == ".sfe")
            name.resize(name.size() - 4);
    }
    // A name that is already valid UTF-8 is kept; only others go through the text codec.
    return is_valid_utf8(name) ? name : bytes_to_text(name);
}

void SaveExport(const std::string& path, std::string_view document)
{
    TAtomicFile out(path, path,
                    {.target = TTargetRule::MustNotExist, .followLinks = false, .mode = 0600, .keepExisting = false});
    out.Stream().Write(document.data(), document.size());
    out.Commit();
}

}  // namespace sealwick
