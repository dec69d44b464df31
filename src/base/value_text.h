#pragma once

#include <fmt/format.h>
#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zodovez {

/// The text of a value: bytes of code page 1252, as `std::string` holds them. Up to `room` bytes,
/// which nearly all character fields of the invoicing tables fit, it keeps inside itself, so that
/// reading a record's fields takes hardly any memory; a longer text, such as a setting of 60 or 100
/// characters, takes memory of its own.
class Text {
public:
    static constexpr std::size_t room = 56;

    Text() noexcept : size_(0) {}
    Text(std::string_view text) : size_(text.size()) {
        if (size_ <= room) {
            copy_inside(text.data());
        } else {
            std::memcpy(take(size_), text.data(), size_);
        }
    }
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(std::size_t count, char filling);
    Text(const Text& other) : size_(other.size_) {
        if (size_ <= room) {
            std::memcpy(inside_, other.inside_, room);
        } else {
            std::memcpy(take(size_), other.outside_.bytes, size_);
        }
    }
    Text(Text&& other) noexcept : size_(other.size_) {
        std::memcpy(inside_, other.inside_, room);
        other.size_ = 0;
    }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            size_ = other.size_;
            std::memcpy(inside_, other.inside_, room);
            other.size_ = 0;
        }
        return *this;
    }
    ~Text() { release(); }

    const char* data() const { return size_ <= room ? inside_ : outside_.bytes; }
    char* data() { return size_ <= room ? inside_ : outside_.bytes; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data(), size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string string() const { return std::string(view()); }

    const char* begin() const { return data(); }
    const char* end() const { return data() + size_; }
    char operator[](std::size_t place) const { return data()[place]; }
    char front() const { return *data(); }
    char back() const { return data()[size_ - 1]; }
    bool starts_with(std::string_view start) const { return view().starts_with(start); }
    bool ends_with(std::string_view end) const { return view().ends_with(end); }

    Text& append(std::string_view more);
    Text& operator+=(std::string_view more) { return append(more); }

    friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
        return a.view() <=> b.view();
    }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b) {
        return a.view() <=> b;
    }
    friend bool operator==(const Text& a, const char* b) { return a.view() == b; }

private:
    struct Outside {
        char* bytes;
        std::size_t capacity;
    };

    /// Copies `size_` bytes, at most `room`, in two pieces of a fixed length that may overlap,
    /// which takes fewer steps than a copy of any length for the short texts of fields.
    void copy_inside(const char* bytes) {
        if (size_ >= 32) {
            copy_ends<32>(bytes);
        } else if (size_ >= 16) {
            copy_ends<16>(bytes);
        } else if (size_ >= 8) {
            copy_ends<8>(bytes);
        } else if (size_ >= 4) {
            copy_ends<4>(bytes);
        } else if (size_ != 0) {
            inside_[0] = bytes[0];
            inside_[size_ / 2] = bytes[size_ / 2];
            inside_[size_ - 1] = bytes[size_ - 1];
        }
    }
    template <std::size_t length>
    void copy_ends(const char* bytes) {
        std::memcpy(inside_, bytes, length);
        std::memcpy(inside_ + size_ - length, bytes + size_ - length, length);
    }
    /// Memory for a text longer than `room`, which becomes this text's.
    char* take(std::size_t capacity);
    void release() noexcept {
        if (size_ > room) {
            delete[] outside_.bytes;
        }
    }

    union {
        char inside_[room];
        Outside outside_;
    };
    std::size_t size_;
};

}  // namespace zodovez

template <>
struct fmt::formatter<zodovez::Text> : fmt::formatter<std::string_view> {
    auto format(const zodovez::Text& text, format_context& context) const {
        return fmt::formatter<std::string_view>::format(text.view(), context);
    }
};
