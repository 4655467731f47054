// Setting and removing environment variables in tests, on every system.
#pragma once

#include <cstdlib>

#if defined(_WIN32)
inline void set_environment(const char* name, const char* value)
{
    ::_putenv_s(name, value);
}
// An empty value removes the variable on Windows.
inline void unset_environment(const char* name)
{
    ::_putenv_s(name, "");
}
#else
inline void set_environment(const char* name, const char* value)
{
    ::setenv(name, value, 1);
}
inline void unset_environment(const char* name)
{
    ::unsetenv(name);
}
#endif
