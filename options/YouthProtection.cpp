#include "options/YouthProtection.h"

#include "catalogue/Settings.h"

#include <atomic>

namespace {

// -1: not read yet; 0 or 1 afterwards. The title import asks from its worker thread.
std::atomic<int>& Cache()
{
    static std::atomic<int> cache{-1};
    return cache;
}

} // namespace

bool IsIndexReleased()
{
    int value = Cache().load();
    if (value < 0) {
        value = Settings().YouthProtectionRelease() == 1 ? 1 : 0;
        Cache().store(value);
    }
    return value == 1;
}

void SetIndexReleased(bool released)
{
    Cache().store(released ? 1 : 0);
}

void ForgetIndexRelease()
{
    Cache().store(-1);
}
