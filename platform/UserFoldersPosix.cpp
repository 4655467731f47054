#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ProgramStart.h"

namespace sealwick {

namespace {

std::string HomeFolder()
{
    if (const auto home = EnvironmentValue("HOME"); home && !home->empty())
        return *home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir)
        return entry->pw_dir;
    throw Exception(kNoHomeFolder);
}

}  // namespace

std::string UserConfigFolder()
{
#ifdef __APPLE__
    return HomeFolder() + "/Library/Application Support";
#else
    // A relative value is to be ignored, as the XDG base directory rules say.
    if (const auto config = EnvironmentValue("XDG_CONFIG_HOME"); config && !config->empty() && config->front() == '/')
        return *config;
    return HomeFolder() + "/.config";
#endif
}

}  // namespace sealwick
