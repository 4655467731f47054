#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/ProgramStart.h"
#include "platform/Wipe.h"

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

// The values lie in the block the system handed the program at its start
// (which /proc/PID/environ reads) or in copies setenv made: each is
// overwritten where it lies, also a second variable of the same name.
std::optional<TSecret> TakeEnvironmentSecret(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    TSecret secret;
    secret.Append(value);
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') {
            char* text = *entry + name.size() + 1;
            secure_wipe(text, std::strlen(text));
        }
    ::unsetenv(name.c_str());
    return secret;
}

}  // namespace sealwick
