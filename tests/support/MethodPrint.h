// Methods in test messages: by their names ("Triple DES").
#pragma once

#include <ostream>

#include "ciphers/Methods.h"

namespace sealwick {

inline std::ostream& operator<<(std::ostream& out, TMethod method)
{
    return out << entry_of(method).name;
}

}  // namespace sealwick
