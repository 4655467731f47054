// File identities and names on POSIX systems: a device and an inode number;
// names compared as they are spelt.
#include <sys/stat.h>

#include "platform/FileIdentity.h"
#include "platform/System.h"

namespace sealwick {

bool IdOfPath(const std::string& path, TFileId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id.volume = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

namespace sys {

std::string CaseFolded(const std::string& name)
{
    return name;
}

const char* NameRefused(const std::string&)
{
    return nullptr;
}

}  // namespace sys

}  // namespace sealwick
