/*
 * Resets a person and passes its fields through one Exchange sequence, whose order is the record
 * layout in both directions.
 */
#include "catalogue/Person.h"

#include "platform/StringUtil.h"

#include <array>

Person::Person() : StoredEntity(kTypePerson)
{
    Clear();
}

void Person::Clear()
{
    StoredEntity::Clear();
    name.clear();
    role = kRoleDirector;
    favourite = false;
}

void Person::Exchange(ExchangeBuffer& b)
{
    b.ExchangeString(name);
    b.ExchangeInt(role);
    // Flags 1..7 are written as 0 and ignored when read.
    std::array<bool, 8> flags{};
    // When reading, the flags come from the buffer instead.
    if (b.IsWriting())
        flags[0] = favourite;
    b.ExchangeFlags(flags);
    favourite = flags[0];
}
