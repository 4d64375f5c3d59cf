#pragma once
// Base64 undone as stored values write it: characters outside the alphabet
// (line ends, padding) are passed over, and a text may be undone in parts,
// the bits of a group cut between two parts carrying over. One piece for
// the program (which unpacks a logo in pieces for the entry file) and the
// decoding programs (which unpack a stored value whole), so that both read
// a value alike. No part of the toolkit: the lean decoding program has none.

#include <array>
#include <cstddef>
#include <cstdint>

namespace base64undoing {

// Each character's six bits, or 64 where it is none of the alphabet.
constexpr std::array<unsigned char, 256> alphabetValues()
{
    std::array<unsigned char, 256> values {};
    for (auto& value : values)
        value = 64;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}

} // namespace base64undoing

class Base64Undoing
{
public:
    // The bytes of the length characters at in, written to out, which has
    // room for length / 4 * 3 + 3 bytes; how many were written.
    std::size_t undo(const unsigned char* in, std::size_t length, unsigned char* out)
    {
        static constexpr std::array<unsigned char, 256> values = base64undoing::alphabetValues();
        std::size_t at = 0;
        std::size_t written = 0;
        while (at < length) {
            // Whole groups of four at once, the usual case.
            if (m_count == 0 && at + 4 <= length) {
                const unsigned a = values[in[at]], b = values[in[at + 1]], c = values[in[at + 2]],
                               d = values[in[at + 3]];
                if ((a | b | c | d) < 64) {
                    const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
                    out[written++] = static_cast<unsigned char>(group >> 16);
                    out[written++] = static_cast<unsigned char>(group >> 8);
                    out[written++] = static_cast<unsigned char>(group);
                    at += 4;
                    continue;
                }
            }
            const unsigned value = values[in[at++]];
            if (value >= 64)
                continue;
            m_bits = (m_bits << 6) | value;
            m_count += 6;
            if (m_count >= 8) {
                m_count -= 8;
                out[written++] = static_cast<unsigned char>(m_bits >> m_count);
                m_bits &= (1u << m_count) - 1;
            }
        }
        return written;
    }

private:
    std::uint32_t m_bits = 0;
    int m_count = 0;
};
