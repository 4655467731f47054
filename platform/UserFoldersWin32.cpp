/*
 * Returns the APPDATA environment variable unchanged; an empty value counts as missing, and either
 * case raises Exception.
 */
#include "platform/UserFolders.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ProgramStart.h"

namespace sealwick {

std::string UserConfigFolder()
{
    if (const auto appData = EnvironmentValue("APPDATA"); appData && !appData->empty())
        return *appData;
    throw Exception(kNoAppDataFolder);
}

}  // namespace sealwick
