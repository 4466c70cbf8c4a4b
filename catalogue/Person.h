#pragma once

#include "store/StoredEntity.h"

#include <cstdint>
#include <string>

// Person roles.
constexpr int32_t kRoleDirector = 0; // "Regie"
constexpr int32_t kRoleActor = 1;    // "Darsteller"

// A director or actor. Films list persons by id; the role says which of the two it is.
class Person : public StoredEntity
{
public:
    Person();

    void Clear() override;
    void Exchange(ExchangeBuffer& buffer) override;

    std::string name;
    int32_t role = kRoleDirector;
    bool favourite = false; // flag 0 of the stored flag byte
};
