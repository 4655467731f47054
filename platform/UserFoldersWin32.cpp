#include "platform/UserFolders.h"

#include "platform/Exception.h"
#include "platform/ProgramStart.h"

namespace sealwick {

std::string UserConfigFolder()
{
    if (const auto appData = EnvironmentValue("APPDATA"); appData && !appData->empty())
        return *appData;
    throw Exception("No folder is known for the settings (APPDATA is not set)");
}

}  // namespace sealwick
