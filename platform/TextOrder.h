#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The order that sorts rows by text keys compared byte by byte (as std::string::compare
// does), rows with equal keys by their tie values (ascending, when given) and then by
// position: order[i] is the row that comes i-th. That is the order a stable sort by key
// and tie gives; it is found faster on many rows, since the keys are compared eight bytes
// at a time as numbers held beside the rows, and read again only where they agree so far.
std::vector<int> TextOrder(const std::vector<std::string>& keys, const std::vector<uint32_t>* ties = nullptr);
