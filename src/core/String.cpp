/*
 * Keeps text in one owned heap buffer, usually resized through fitCapacity, with capacity always
 * above length so that the terminating zero fits. When fitCapacity keeps the text it leaves length
 * alone, so the appending methods refit first, then write the new bytes and the zero, and update
 * length last. Equality, the + operators and stream output stop at the first zero byte, while
 * find, count and += of another String go by length. left and right copy their argument and cut
 * the copy with mid.
 */
#include "core/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

constexpr int kFormatBufferSize = 16384;

// Gives at least n + 1 bytes, with slack for later appends: 63 gives 64, 64 gives 130 and 2047
// gives 4096. From 2048 on the slack is a fixed 4096 bytes rather than a doubling.
int growthCapacity(int n) {
    if (n < 64) return 64;
    if (2 * (n + 1) <= 4096) return 2 * (n + 1);
    return n + 4097;
}

// Differs from growthCapacity between 31 and 63, where it returns twice the need: 40 gives 82 here
// but 64 there.
int shrinkCapacity(int n) {
    if (2 * (n + 1) > 4096) return n + 4097;
    if (2 * (n + 1) < 64) return 64;
    return 2 * (n + 1);
}

int textLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// Texts handed in may point into our own buffer, which a refit frees.
bool pointsInto(const char* text, const String& s) {
    return text && text >= s.data && text < s.data + s.capacity;
}

}  // namespace

String::String() : length(0), capacity(1), data(new char[1]) { data[0] = 0; }

String::String(const char* text) : length(textLength(text)) {
    capacity = length == 0 ? 1 : growthCapacity(length);
    data = new char[capacity];
    if (length > 0) std::memcpy(data, text, length);
    data[length] = 0;
}

// With n = 5, "abc" becomes "abc" and two blanks, while "abcdefg" becomes "abcde". A null text
// gives n blanks, and a negative n gives an empty string.
String::String(const char* text, int n) : length(n < 0 ? 0 : n) {
    capacity = growthCapacity(length);
    data = new char[capacity];
    // strnlen: only the first n bytes of the text are ever needed.
    int copied = text ? static_cast<int>(strnlen(text, length)) : 0;
    if (copied > 0) std::memcpy(data, text, copied);
    std::memset(data + copied, ' ', length - copied);
    data[length] = 0;
}

String::String(const String& other)
    : length(other.length), capacity(other.capacity), data(new char[other.capacity]) {
    std::memcpy(data, other.data, length + 1);
}

String::~String() { delete[] data; }

// Makes room for n bytes and the zero, and does nothing while the buffer is neither too small nor
// more than twice the need. With capacity 130, n = 64 needs 65 bytes and stays, while n = 63
// shrinks it to 128. With keep, the caller must still set length; without it, the string is left
// empty whenever the buffer is replaced.
void String::fitCapacity(int n, bool keep) {
    int wanted;
    if (n + 1 > capacity) wanted = growthCapacity(n);
    else if (2 * (n + 1) < capacity) wanted = shrinkCapacity(n);
    else return;
    char* fresh = new char[wanted];
    int kept = 0;
    if (keep) {
        kept = n < length ? n : length;
        std::memcpy(fresh, data, kept);
    }
    fresh[kept] = 0;
    delete[] data;
    data = fresh;
    capacity = wanted;
    if (!keep) length = 0;
}

String& String::operator=(const String& other) {
    if (this == &other) return *this;
    // Equal lengths need no refit, since the buffer already holds length + 1 bytes.
    if (other.length != length) fitCapacity(other.length, false);
    std::memcpy(data, other.data, other.length);
    data[other.length] = 0;
    length = other.length;
    return *this;
}

String& String::operator=(const char* text) {
    // The temporary holds the text in a buffer of its own, so neither the refit nor an overlapping
    // copy can damage the source.
    if (pointsInto(text, *this)) return *this = String(text);
    int n = textLength(text);
    if (n != length) fitCapacity(n, false);
    if (n > 0) std::memcpy(data, text, n);
    data[n] = 0;
    length = n;
    return *this;
}

String& String::operator=(char byte) {
    if (length != 1) fitCapacity(1, false);
    data[0] = byte;
    data[1] = 0;
    length = 1;
    return *this;
}

String& String::operator+=(const String& other) {
    if (other.length == 0) return *this;
    if (this == &other) return *this += String(other);
    int n = length + other.length;
    fitCapacity(n, true);
    std::memcpy(data + length, other.data, other.length);
    data[n] = 0;
    length = n;
    return *this;
}

String& String::operator+=(const char* text) {
    int added = textLength(text);
    if (added == 0) return *this;
    // The text must be copied before fitCapacity, which may free the buffer it points into.
    if (pointsInto(text, *this)) return *this += String(text);
    int n = length + added;
    fitCapacity(n, true);
    std::memcpy(data + length, text, added);
    data[n] = 0;
    length = n;
    return *this;
}

String& String::operator+=(char byte) {
    fitCapacity(length + 1, true);
    data[length] = byte;
    data[length + 1] = 0;
    ++length;
    return *this;
}

// Growing pads with blanks and shrinking cuts the end off. The old length is saved first because
// it marks where the padding starts.
void String::setLength(int n) {
    if (n < 0) n = 0;  // a negative length would write before the buffer
    if (n == length) return;
    int old = length;
    fitCapacity(n, true);
    if (n > old) std::memset(data + old, ' ', n - old);
    data[n] = 0;
    length = n;
}

char String::charAt(int position) const {
    if (position < 1 || position > length) return 0;
    return data[position - 1];
}

// Changes only the ASCII letters, whatever the locale; other bytes stay as they are.
String& String::toLower() {
    for (int i = 0; i < length; ++i)
        if (data[i] >= 'A' && data[i] <= 'Z') data[i] = static_cast<char>(data[i] - 'A' + 'a');
    return *this;
}

String& String::toUpper() {
    for (int i = 0; i < length; ++i)
        if (data[i] >= 'a' && data[i] <= 'z') data[i] = static_cast<char>(data[i] - 'a' + 'A');
    return *this;
}

// A start below 1 becomes 1 without shortening count, so mid(0, 3) of "abcdef" is "abc". A start
// past the end or a negative count gives an empty string. For mid(3, 10), 13 exceeds 7, so count
// becomes 6 - 3 + 1 = 4 and the result is "cdef".
String& String::mid(int start, int count) {
    if (start < 1) start = 1;
    if (start > length || count < 0) {
        delete[] data;
        data = new char[1];
        data[0] = 0;
        capacity = 1;
        length = 0;
        return *this;
    }
    // 64-bit sum: a huge count must clamp, not wrap.
    if (static_cast<long long>(start) + count > static_cast<long long>(length) + 1)
        count = length - start + 1;
    // The ranges can overlap, hence memmove. The wanted bytes must reach the front before the
    // refit, which keeps only the first count bytes.
    std::memmove(data, data + start - 1, count);
    if (count != length) fitCapacity(count, true);
    data[count] = 0;
    length = count;
    return *this;
}

int String::find(const char* needle, int from) const {
    int n = textLength(needle);
    // These tests also keep each memcmp below inside the text, as the last start tried is length -
    // n.
    if (n == 0 || from > length || from > length - n) return 0;
    if (from < 0) from = 0;
    for (int i = from; i <= length - n; ++i)
        if (std::memcmp(data + i, needle, n) == 0) return i + 1;
    return 0;
}

int String::find(const String& needle, int from) const {
    int n = needle.length;
    if (n == 0 || from > length || from > length - n) return 0;
    if (from < 0) from = 0;
    for (int i = from; i <= length - n; ++i)
        if (std::memcmp(data + i, needle.data, n) == 0) return i + 1;
    return 0;
}

// Matches may overlap, because the scan advances one byte at a time: "aa" occurs three times in
// "aaaa".
int String::count(const char* needle) const {
    int n = textLength(needle);
    if (n == 0 || length == 0 || n > length) return 0;
    int found = 0;
    for (int i = 0; i <= length - n; ++i)
        if (std::memcmp(data + i, needle, n) == 0) ++found;
    return found;
}

int String::count(const String& needle) const {
    if (needle.length == 0 || length == 0 || needle.length > length) return 0;
    int found = 0;
    for (int i = 0; i <= length - needle.length; ++i)
        if (std::memcmp(data + i, needle.data, needle.length) == 0) ++found;
    return found;
}

// Replacing "X" by "YY" in "aXbX" finds p = 2, saves the tail "bX", cuts to "a" and builds "aYYbX"
// with limit = 4. The next match, at 5, gives "aYYbYY". An empty `from` is never found and changes
// nothing.
String& String::replaceAll(const String& from, const String& to) {
    // The loop rewrites this string, so an argument that is the same object would change between
    // rounds.
    if (this == &from || this == &to) return *this;
    int limit = 1;
    for (;;) {
        int p = find(from, 0);
        // Searching from the start each time: a replacement containing
        // `from` is done once, never again inside the inserted text.
        if (p == 0 || p < limit) break;
        int tailLength = length - from.length - p + 1;
        // The tail has to be copied out before the text is cut at the match.
        String tail = tailLength > 0 ? right(*this, tailLength) : String();
        if (p == 1) {
            *this = to + tail;
        } else {
            setLength(p - 1);
            *this += to + tail;
        }
        limit = p + to.length;
    }
    return *this;
}

bool String::operator==(const String& other) const { return std::strcmp(data, other.data) == 0; }

bool String::operator==(const char* text) const { return std::strcmp(data, text ? text : "") == 0; }

bool String::operator!=(const char* text) const { return !(*this == text); }

bool String::equalsChar(char value) const { return length == 1 && data[0] == value; }

// Tests whether this string is a leading part of word with at least minLength bytes: "-he" passes
// for "-help" with a minimum of 2, and "-h" fails. A minimum of zero or less counts as 1, so an
// empty string never matches.
int String::abbreviates(const String& word, int minLength) const {
    if (minLength <= 0) minLength = 1;
    if (length > word.length || length < minLength) return 0;
    String head(word);
    head.setLength(length);
    return head == *this ? 1 : 0;
}

namespace {

// The constructor pads a with bLength blanks, which b then overwrites: "ab" and "cd" go through
// "ab" plus two blanks to "abcd".
String concatenate(const char* a, const char* b, int bLength) {
    int aLength = textLength(a);
    String result(a, aLength + bLength);
    if (bLength > 0) std::memcpy(result.data + aLength, b, bLength);
    return result;
}

}  // namespace

String operator+(const String& a, const String& b) {
    return concatenate(a.data, b.data, textLength(b.data));
}

String operator+(const String& a, const char* b) { return concatenate(a.data, b, textLength(b)); }

String operator+(const String& a, char b) { return concatenate(a.data, &b, 1); }

String operator+(const char* a, const String& b) {
    return concatenate(a, b.data, textLength(b.data));
}

String left(const String& s, int n) {
    String result(s);
    return result.mid(1, n);
}

// The last 2 bytes of "abcdef" start at 6 - 2 + 1 = 5. With n of zero or less the start falls past
// the end, and mid returns an empty string.
String right(const String& s, int n) {
    String result(s);
    if (n > result.length) n = result.length;
    return result.mid(result.length - n + 1, n);
}

// Leading zeros are skipped until a digit is written: 305 writes 3 at divisor 100, then 0 at
// divisor 10 because a digit came before. The units digit is added after the loop, so 0 gives "0".
String intToString(int value) {
    String text;
    // Work on the magnitude as unsigned: negating the most negative int overflows.
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        text = '-';
        magnitude = 0u - magnitude;
    }
    bool written = false;
    for (unsigned divisor = 1000000000u; divisor > 1; divisor /= 10) {
        if (divisor <= magnitude) {
            text += static_cast<char>('0' + magnitude / divisor);
            magnitude %= divisor;
            written = true;
        } else if (written) {
            text += '0';
        }
    }
    return text + static_cast<char>('0' + magnitude);
}

String& formatString(String& out, const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // Bounded: an over-long result is cut at the buffer's end.
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) buffer[0] = 0;
    // Assigning only after formatting lets out's own text be one of the arguments.
    out = buffer;
    return out;
}

std::ostream& operator<<(std::ostream& stream, const String& s) { return stream << s.data; }
