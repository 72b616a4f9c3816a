#pragma once

#include <QHashFunctions>

#include <optional>

namespace tavelrow {

// Hash of an optional value: an absent value hashes apart from any present one.
template <typename T>
size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    using ::qHash;
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace tavelrow
