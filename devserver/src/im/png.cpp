/*
 * Draws a small face pixel by pixel and wraps it as a PNG without needing a compressor.
 * placeholder_png builds the raw scanlines, zlib_stored packs them into the stream that the image
 * data needs, and chunk frames the parts with a length and a CRC. The order of the parts matters:
 * signature, IHDR, IDAT, IEND. The one thing kept between calls is the CRC table, built on first
 * use.
 */
#include "im/png.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace lurq::devserver::im
{
namespace
{

uint32_t crc32(const std::string& bytes)
{
    static const auto table = []
    {
        std::array<uint32_t, 256> out{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            out[n] = c;
        }
        return out;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data)
{
    put32(png, uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so the two are joined before it is
    // taken.
    const std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, crc32(body));
}

/// zlib stream of stored blocks (no compression).
std::string zlib_stored(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t offset = 0;
    // Runs at least once, so empty input still yields a final block. A stored block holds at most
    // 65535 bytes: a picture of size 128 has 128 * (1 + 4 * 128) = 65664 raw bytes and is split
    // into 65535 and 129.
    do
    {
        const size_t length = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out += char(last ? 1 : 0);
        // The length goes low byte first, then its complement: 129 becomes 81 00 7E FF.
        out += char(length & 0xFF);
        out += char(length >> 8);
        out += char(~length & 0xFF);
        out += char((~length >> 8) & 0xFF);
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, written high byte first, unlike the block lengths.
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

std::string placeholder_png(uint32_t rgb, int size)
{
    std::string raw;
    const double centre = (size - 1) / 2.0;
    const double radius = size * 0.46;
    for (int y = 0; y < size; ++y)
    {
        raw += '\0'; // filter: none
        for (int x = 0; x < size; ++x)
        {
            const double dx = x - centre;
            const double dy = y - centre;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            // The absolute value folds both halves together, so one test draws two eyes. At size
            // 64 they sit 10.24 pixels to either side of the centre and 5.12 above it.
            const double ex = std::abs(dx) - size * 0.16;
            const double ey = dy + size * 0.08;
            const bool eye = ex * ex + ey * ey <= (size * 0.07) * (size * 0.07);
            const uint32_t colour = eye ? 0x2A2438 : rgb;
            raw += char((colour >> 16) & 0xFF);
            raw += char((colour >> 8) & 0xFF);
            raw += char(colour & 0xFF);
            raw += char(inside ? 0xFF : 0x00);
        }
    }
    std::string header;
    put32(header, uint32_t(size));
    put32(header, uint32_t(size));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", "");
    return png;
}

} // namespace lurq::devserver::im
