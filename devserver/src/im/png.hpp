#pragma once

#include <cstdint>
#include <string>

namespace lurq::devserver::im
{

/// A small placeholder picture as PNG bytes: a disc in `rgb` with two eyes, `size` pixels square. Stored
/// (uncompressed) deflate blocks keep the encoder a few lines long; the pictures are tiny anyway.
std::string placeholder_png(uint32_t rgb, int size = 64);

} // namespace lurq::devserver::im
