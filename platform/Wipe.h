// Wiping of key material that the optimiser may not remove.
#pragma once

#include <cstddef>

namespace sealwick {

// Overwrites `size` bytes at `data` with zeros. Unlike a plain memset before
// the memory dies, this store is never elided.
void secure_wipe(void* data, std::size_t size) noexcept;

// Wipes an object of trivially copyable type in place.
template <class T>
void secure_wipe_object(T& object) noexcept
{
    secure_wipe(&object, sizeof(T));
}

// Wipes the object it guards when the scope ends, also by an exception.
template <class T>
class WipeOnExit {
public:
    explicit WipeOnExit(T& object) noexcept : object_(object) {}
    ~WipeOnExit() { secure_wipe_object(object_); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    T& object_;
};

}  // namespace sealwick
