/*
 * Reads and writes integers at byte offsets in either byte order, and turns doubles into keys
 * whose bytes compare as the numbers do. Values are moved with memcpy or byte by byte, so a place
 * in a page needs no alignment.
 */
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Integers as the files hold them. The callers see to it that the bytes exist.

namespace zodovez::storage {

// The memcpy readers and writers rely on the machine's own order being that of the little-endian
// files.
static_assert(std::endian::native == std::endian::little);

template <class Integer>
Integer little_endian(std::string_view bytes, std::size_t at) {
    Integer value = 0;
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

template <class Integer>
Integer big_endian(std::string_view bytes, std::size_t at) {
    const std::uint64_t reversed = little_endian<Integer>(bytes, at);
    // The swap leaves the value in the top bytes, and the shift brings it down. The bytes 12 34
    // are read as 0x3412, swapped to 0x1234 followed by six zero bytes, and shifted by 48 to
    // 0x1234.
    return static_cast<Integer>(__builtin_bswap64(reversed) >> (64 - 8 * sizeof(Integer)));
}

inline unsigned byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

inline void put_little_endian(char* place, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        place[i] = static_cast<char>(value >> (8 * i));
    }
}

inline void put_big_endian(char* place, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        place[size - 1 - i] = static_cast<char>(value >> (8 * i));
    }
}

/// The same for a size that is known when compiling.
template <std::size_t Size>
void put_big_endian(char* place, std::uint64_t value) {
    static_assert(Size <= 8);
    // Shifts the value to the top, so that after the swap its highest byte comes first in memory
    // and the first `Size` bytes are the wanted ones.
    const std::uint64_t reversed = __builtin_bswap64(value << (64 - 8 * Size));
    std::memcpy(place, &reversed, Size);
}

inline std::string little_endian_bytes(std::size_t size, std::uint64_t value) {
    std::string bytes(size, '\0');
    put_little_endian(bytes.data(), size, value);
    return bytes;
}

inline std::string big_endian_bytes(std::size_t size, std::uint64_t value) {
    std::string bytes(size, '\0');
    put_big_endian(bytes.data(), size, value);
    return bytes;
}

/// Eight bytes that sort as the numbers do.
inline std::string sortable_number(double number) {
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    // Negative zero becomes plain zero, since the two are equal and must give one key.
    const auto bits = std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
    // Setting the sign bit puts positive numbers above negative ones; inverting a negative number
    // makes the larger magnitude sort lower. So 1.0 begins with BF F0 and -1.0 with 40 0F.
    return big_endian_bytes(8, (bits & sign) != 0 ? ~bits : bits | sign);
}

inline double from_sortable_number(std::string_view bytes) {
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    const auto bits = big_endian<std::uint64_t>(bytes, 0);
    return std::bit_cast<double>((bits & sign) != 0 ? bits ^ sign : ~bits);
}

/// The text up to its first zero byte.
inline std::string_view until_zero(std::string_view bytes) {
    // Without a zero byte `find` gives npos, and the whole text is kept.
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace zodovez::storage
