/*
 * Hands on main()'s arguments and the environment's values byte for byte, as copies the caller
 * owns.
 */
#include <cstdlib>

#include "platform/ProgramStart.h"

namespace sealwick {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    // A variable set to nothing gives an empty string, not none.
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace sealwick
