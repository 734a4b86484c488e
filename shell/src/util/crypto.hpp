#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::util
{

/// Raw 32-byte SHA-256 digest. Safe from any thread.
std::string sha256(std::string_view bytes);

/// Raw 32-byte HMAC-SHA-256. Safe from any thread.
std::string hmac_sha256(std::string_view key, std::string_view bytes);

/// Lower-case hexadecimal text of bytes.
std::string to_hex(std::string_view bytes);

/// Bytes from the system's cryptographic random source; "random_failed" when it cannot deliver.
result<std::string> random_bytes(size_t count);

/// Compares two byte strings in time independent of where they differ.
bool constant_time_equal(std::string_view a, std::string_view b);

} // namespace lurq::util
