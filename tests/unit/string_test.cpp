// The String type: construction, growth and capacity, aliasing, and the
// text operations.
#include "core/String.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Built from length instead of up to the first zero byte, so a wrong length or a stray zero inside
// the text shows up in a comparison.
std::string text(const String& s) { return std::string(s.data, s.length); }

// A String of n bytes 'a', 'b', ... cycling, so cuts at the wrong place show.
String pattern(int n) {
    // Built in a std::string, then handed over as plain text, so the result gets the capacity of
    // the text constructor: pattern(63) has 64 bytes and pattern(100) has 202. Many tests below
    // start from these numbers.
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>('a' + i % 26);
    return String(t.c_str());
}

// Checks the buffer rules that hold after any operation: room for length plus the terminator, a
// zero right after the text and no zero within it. The ASSERT comes first because data[length] may
// only be read if it lies inside the buffer; on failure it leaves this helper, not the calling
// test.
void expectTerminated(const String& s) {
    ASSERT_GE(s.capacity, s.length + 1);
    EXPECT_EQ(0, s.data[s.length]);
    EXPECT_EQ(static_cast<size_t>(s.length), std::strlen(s.data));
}

}  // namespace

TEST(StringCapacity, ConstructionFromTextUsesGrowthCapacity) {
    struct Case {
        int length;
        int capacity;
    };
    // Empty text gets one byte and lengths up to 63 get 64. Longer texts get 2*(n+1), so 64 gives
    // 130 and 2047 gives 4096. Once that product passes 4096 the capacity is n + 4097 instead:
    // 2048 would double to 4098, so it gets 6145.
    const Case cases[] = {
        {0, 1},     {1, 64},      {31, 64},     {63, 64},     {64, 130},
        {100, 202}, {2047, 4096}, {2048, 6145}, {5000, 9097},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        String expected = pattern(c.length);
        String s(expected.data);
        EXPECT_EQ(c.length, s.length);
        EXPECT_EQ(c.capacity, s.capacity);
        EXPECT_EQ(text(expected), text(s));
        expectTerminated(s);
    }
}

// Even an empty String has a real buffer holding its terminator, so data can be read as a C string
// at once.
TEST(StringCapacity, DefaultIsOneByteBuffer) {
    String s;
    EXPECT_EQ(0, s.length);
    EXPECT_EQ(1, s.capacity);
    EXPECT_EQ(0, s.data[0]);
}

TEST(StringCapacity, FixedLengthConstructorCutsOrPadsWithBlanks) {
    struct Case {
        const char* source;
        int n;
        const char* expected;
        int capacity;
    };
    // A length of 0 still gives 64 bytes here, unlike the one byte that the text constructor gives
    // for "". The null expectation stands for "xy" followed by 98 blanks, built in the loop.
    const Case cases[] = {
        {"", 0, "", 64},         {"abc", 0, "", 64},
        {"abc", 5, "abc  ", 64}, {"4.5 Mesa", 3, "4.5", 64},
        {"", 4, "    ", 64},     {"xy", 100, nullptr, 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + "/" + std::to_string(c.n));
        String s(c.source, c.n);
        EXPECT_EQ(c.n, s.length);
        EXPECT_EQ(c.capacity, s.capacity);
        std::string expected = c.expected ? c.expected : "xy" + std::string(98, ' ');
        EXPECT_EQ(expected, text(s));
        expectTerminated(s);
    }
}

// The buffer is replaced when the new length does not fit, or when the capacity computed for the
// new length is smaller than the current one. Otherwise it stays as it is.
TEST(StringCapacity, SetLengthFollowsGrowAndShrinkRule) {
    struct Case {
        int from;
        int to;
        int capacity;
    };
    // For 100 to 50 the buffer has 202 bytes and 2*51 = 102 is smaller, so it shrinks to 102. For
    // 3000 to 2100, 2*2101 = 4202 passes 4096, so the capacity is 2100 + 4097 = 6197, still below
    // the 7097 held before.
    const Case cases[] = {
        {100, 10, 64},                      // 2*11 below 64
        {100, 80, 162},                     // 162 < 202: shrink to 2*(n+1)
        {100, 50, 102},     {200, 40, 82},  // shrinking to 31..63 gives 2*(n+1), not 64
        {200, 20, 64},      {100, 60, 122}, {3000, 2100, 6197},  // shrink above 4096 gives n + 4097
        {5000, 4000, 8097}, {3, 70, 142},                        // growing past the buffer
        {3, 63, 64},                                             // still fits
        {64, 1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        String s = pattern(c.from);
        String original(s);
        s.setLength(c.to);
        EXPECT_EQ(c.to, s.length);
        EXPECT_EQ(c.capacity, s.capacity);
        std::string expected = text(original).substr(0, c.to);
        // Growing fills the added bytes with blanks, so the new length never exposes old buffer
        // contents or an early zero.
        if (c.to > c.from) expected += std::string(c.to - c.from, ' ');
        EXPECT_EQ(expected, text(s));
        expectTerminated(s);
    }
}

TEST(StringCapacity, FixedLengthConstructorReadsNoFurtherThanN) {
    // Three bytes without a terminator, right before an unreadable page.
    long page = sysconf(_SC_PAGESIZE);
    // Maps two adjacent pages; the second is then made unreadable, so a read one byte past the end
    // of the first stops the test with a fault.
    void* pages =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pages);
    char* guard = static_cast<char*>(pages) + page;
    ASSERT_EQ(0, mprotect(guard, page, PROT_NONE));
    // The text ends exactly at the page border. A constructor that looked for a terminator, or
    // copied more than n bytes, would touch the locked page.
    std::memcpy(guard - 3, "GL4", 3);
    String s(guard - 3, 3);
    EXPECT_EQ("GL4", text(s));
    EXPECT_EQ(64, s.capacity);
    munmap(pages, 2 * page);
}

// A negative length counts as 0, and the capacity is the one for length 0 in these two calls, 64
// bytes, not the single byte of a default String.
TEST(StringCapacity, NegativeLengthsGiveTheEmptyText) {
    String cut = pattern(100);
    cut.setLength(-5);
    EXPECT_EQ(0, cut.length);
    EXPECT_EQ(64, cut.capacity);
    expectTerminated(cut);

    String fixed("abc", -2);
    EXPECT_EQ(0, fixed.length);
    EXPECT_EQ(64, fixed.capacity);
    expectTerminated(fixed);
}

TEST(StringCapacity, NullTextsActAsEmpty) {
    // A typed null pointer, so that each use below picks the const char* overload.
    const char* none = nullptr;
    String made(none);
    EXPECT_EQ(0, made.length);
    EXPECT_EQ(1, made.capacity);

    String assigned = pattern(10);
    assigned = none;
    EXPECT_EQ("", text(assigned));
    assigned = "ab";
    assigned += none;
    EXPECT_EQ("ab", text(assigned));
    EXPECT_TRUE(String() == none);
    EXPECT_FALSE(assigned == none);
    // Null behaves like an empty needle, which is never found: both position and count are 0.
    EXPECT_EQ(0, assigned.find(none));
    EXPECT_EQ(0, assigned.count(none));
    EXPECT_EQ("ab", text(assigned + none));
    EXPECT_EQ("ab", text(none + assigned));
    // With a fixed length a null source has no bytes to copy, so the whole text is padding.
    EXPECT_EQ("   ", text(String(none, 3)));
}

TEST(StringCapacity, AppendingGrowsAndTruncatingKeepsAHalfFullBuffer) {
    String s = pattern(63);
    ASSERT_EQ(64, s.capacity);
    // 64 characters and the terminator need 65 bytes, one more than the buffer has, so it grows to
    // 2*65 = 130.
    s += 'x';
    EXPECT_EQ(130, s.capacity);
    EXPECT_EQ(text(pattern(63)) + "x", text(s));

    // Only the first of these appends grows the buffer; at 100 characters 101 of the 130 bytes are
    // in use.
    String grown = pattern(63);
    while (grown.length < 100) grown += 'q';
    EXPECT_EQ(130, grown.capacity);
    const char* buffer = grown.data;
    // The capacity computed for 80 is 2*81 = 162, which is more than the 130 present, and the text
    // fits. So nothing is reallocated and the data pointer stays valid.
    grown.setLength(80);
    EXPECT_EQ(130, grown.capacity);
    EXPECT_EQ(buffer, grown.data);
    EXPECT_EQ(text(pattern(63)) + std::string(17, 'q'), text(grown));
    expectTerminated(grown);
}

TEST(StringCapacity, UnchangedLengthKeepsTheBuffer) {
    String big = pattern(100);
    const char* buffer = big.data;

    // The bytes must be copied into the existing buffer: taking over the temporary's buffer would
    // change the pointer.
    big = pattern(100);  // same length
    EXPECT_EQ(buffer, big.data);
    EXPECT_EQ(202, big.capacity);

    // Appending nothing leaves the length alone and must not trigger a refit.
    big += "";
    big += String();
    EXPECT_EQ(buffer, big.data);
    EXPECT_EQ(100, big.length);

    big.setLength(100);
    EXPECT_EQ(buffer, big.data);
    EXPECT_EQ(202, big.capacity);
    EXPECT_EQ(text(pattern(100)), text(big));
}

TEST(StringCapacity, AssignmentRefitsOnlyWhenLengthChanges) {
    struct Case {
        int before;
        const char* assigned;
        int capacity;
    };
    // The last two cases differ only in the old length. Going from 3 to 0 is a change and refits
    // to 64, while 0 to 0 is none and keeps the one-byte buffer.
    const Case cases[] = {
        {0, "abc", 64}, {100, "ab", 64},  // shrink from 202
        {100, "", 64},  {3, "", 64},     {0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " <- " + c.assigned);
        String fromText = pattern(c.before);
        fromText = c.assigned;
        EXPECT_EQ(c.assigned, text(fromText));
        EXPECT_EQ(c.capacity, fromText.capacity);
        expectTerminated(fromText);

        String fromString = pattern(c.before);
        String source(c.assigned);
        fromString = source;
        EXPECT_EQ(c.assigned, text(fromString));
        EXPECT_EQ(c.capacity, fromString.capacity);
        // Equal text in different buffers: assignment copies the bytes, so each String keeps its
        // own.
        EXPECT_NE(source.data, fromString.data);
    }
}

TEST(StringCapacity, CopyKeepsCapacityAndOwnsItsBytes) {
    // 50 bytes in a 102-byte buffer: a fresh String of 50 bytes would get 64.
    String s = pattern(100);
    // Shrinks the 202-byte buffer to 2*51 = 102, a capacity that construction from text would not
    // give for this length.
    s.setLength(50);
    ASSERT_EQ(102, s.capacity);
    String copy(s);
    EXPECT_EQ(102, copy.capacity);
    EXPECT_EQ(50, copy.length);
    EXPECT_NE(s.data, copy.data);
    // Changing the copy in place would also change s if the two shared a buffer.
    copy.toUpper();
    EXPECT_EQ(text(pattern(50)), text(s));
}

TEST(StringAssign, ByteSelfAndAliasedSources) {
    String s("hello");
    s = 'Z';
    EXPECT_EQ("Z", text(s));
    EXPECT_EQ(64, s.capacity);
    EXPECT_TRUE(s.equalsChar('Z'));

    String self("same");
    const char* buffer = self.data;
    // The pointer check shows that self-assignment neither frees nor replaces the buffer that is
    // being read.
    self = self;
    EXPECT_EQ("same", text(self));
    EXPECT_EQ(buffer, self.data);

    // A source inside the target's own buffer must survive the refit.
    String tailOfSelf = pattern(100);
    // The source is the last ten characters of the target. The length changes from 100 to 10 and
    // the capacity from 202 to 64, so the bytes must be taken before the old buffer is released.
    tailOfSelf = tailOfSelf.data + 90;
    EXPECT_EQ(text(pattern(100)).substr(90), text(tailOfSelf));
    EXPECT_EQ(64, tailOfSelf.capacity);

    String appendSelf = pattern(63);
    // Appending three characters to 63 needs 67 bytes, so the 64-byte buffer is replaced while the
    // source still points into it.
    appendSelf += appendSelf.data + 60;
    EXPECT_EQ(text(pattern(63)) + text(pattern(63)).substr(60), text(appendSelf));
}

TEST(StringAppend, InPlaceForms) {
    String s("ab");
    s += String("cd");
    s += "ef";
    s += 'g';
    EXPECT_EQ("abcdefg", text(s));
    EXPECT_EQ(64, s.capacity);

    // Source and target are the same object and 14 characters still fit, so the copy happens
    // within one buffer. The first byte copied lands on the old terminator; a loop running until
    // it meets a zero would not end there.
    s += s;
    EXPECT_EQ("abcdefgabcdefg", text(s));
    expectTerminated(s);
}

TEST(StringConcat, NewStringWithGrowthCapacityOperandsUnchanged) {
    String a = pattern(63);
    String b("xyz");
    struct Case {
        String result;
        std::string expected;
    };
    // All the results are built before the loop runs, and a and b are checked after it to show
    // that no operator changed its operands. Even the sum of two empty Strings gets 64 bytes,
    // although each operand has one.
    const Case cases[] = {
        {a + b, text(a) + "xyz"}, {a + "!", text(a) + "!"},  {a + '?', text(a) + "?"},
        {"pre" + b, "prexyz"},    {String() + String(), ""}, {String("x") + "", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, text(c.result));
        int n = static_cast<int>(c.expected.size());
        // Enough for the lengths used here: 64 gives 130 and 66 gives 134. Results long enough for
        // the n + 4097 rule would need another formula.
        EXPECT_EQ(n < 64 ? 64 : 2 * (n + 1), c.result.capacity);
        expectTerminated(c.result);
    }
    EXPECT_EQ(text(pattern(63)), text(a));
    EXPECT_EQ("xyz", text(b));
}

TEST(StringChars, CharAtIsOneBasedAndZeroOutside) {
    String s("abc");
    struct Case {
        int position;
        char expected;
    };
    // Valid positions run from 1 to the length. Position 0, negative ones and those past the end
    // give 0 without reading outside the text, up to INT_MAX.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 0}, {INT_MAX, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, s.charAt(c.position)) << c.position;
    EXPECT_EQ(0, String().charAt(1));
}

TEST(StringChars, CaseConversionTouchesOnlyAsciiLetters) {
    struct Case {
        const char* source;
        const char* upper;
        const char* lower;
    };
    // The characters @ [ ` and { sit directly beside the letter ranges in ASCII and catch a bound
    // that is off by one. The bytes above 127 must pass through unchanged in both directions.
    const Case cases[] = {
        {"Mixed Case 42", "MIXED CASE 42", "mixed case 42"},
        {"@[`{azAZ", "@[`{AZAZ", "@[`{azaz"},
        {"\xc4\xe4-x", "\xc4\xe4-X", "\xc4\xe4-x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        String up(c.source);
        String down(c.source);
        EXPECT_EQ(c.upper, text(up.toUpper()));
        EXPECT_EQ(c.lower, text(down.toLower()));
    }
}

// The start is one-based and values below 1 count as 1. The count is then cut to what remains,
// without shifting the end for a negative start: -7 with count 3 still gives "abc".
TEST(StringParts, MidClampsInPlace) {
    struct Case {
        const char* source;
        int start;
        int count;
        const char* expected;
        int capacity;
    };
    // With start 3 and count INT_MAX, adding the two would overflow an int, so the count has to be
    // limited by the two characters left. An empty result has a one-byte buffer here, whereas
    // setLength(0) on a longer text gives 64.
    const Case cases[] = {
        {"abcd", 0, 2, "ab", 64},    {"abcd", -7, 3, "abc", 64},     {"abcd", 2, 2, "bc", 64},
        {"abcd", 2, 100, "bcd", 64}, {"abcd", 3, INT_MAX, "cd", 64}, {"abcd", 1, 4, "abcd", 64},
        {"abcd", 4, 1, "d", 64},     {"abcd", 5, 1, "", 1},          {"abcd", 2, -1, "", 1},
        {"", 1, 1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + "," +
                     std::to_string(c.count));
        String s(c.source);
        String& result = s.mid(c.start, c.count);
        EXPECT_EQ(&s, &result);
        EXPECT_EQ(c.expected, text(s));
        EXPECT_EQ(c.capacity, s.capacity);
        expectTerminated(s);
    }
}

TEST(StringParts, MidShrinksALongText) {
    String s = pattern(300);
    // Position 11 is index 10 of the cycling alphabet, the letter k. The 602-byte buffer of the
    // long text is given up for 64 bytes.
    s.mid(11, 5);
    EXPECT_EQ("klmno", text(s));
    EXPECT_EQ(64, s.capacity);
}

// Both leave the source as it was, unlike mid, which changes its own object. The count is limited
// to the range from 0 to the length.
TEST(StringParts, LeftAndRightCopy) {
    struct Case {
        const char* source;
        int n;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"GL_RGB", 3, "GL_", "RGB"},
        {"floor.ppm", 2, "fl", "pm"},
        {"abc", 20, "abc", "abc"},
        {"abc", 3, "abc", "abc"},
        {"abc", 0, "", ""},
        {"abc", -1, "", ""},
        {"", 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.n));
        String s(c.source);
        EXPECT_EQ(c.left, text(left(s, c.n)));
        EXPECT_EQ(c.right, text(right(s, c.n)));
        EXPECT_EQ(c.source, text(s));
    }
}

// The result is one-based and 0 means not found. The search starts just after position from, so
// passing the last hit back in finds the next one: in "abcb" the needle "b" is at 2 from 0, and at
// 4 from 2. A negative from searches from the start.
TEST(StringSearch, FindGivesOneBasedPosition) {
    struct Case {
        const char* haystack;
        const char* needle;
        int from;
        int expected;
    };
    const Case cases[] = {
        {"abcb", "b", 0, 2},
        {"abcb", "b", 2, 4},
        {"abcb", "cb", 0, 3},
        {"abcb", "cb", 2, 3},
        {"abcb", "cb", 3, 0},
        {"abcb", "abcb", 0, 1},
        {"abcb", "abcbx", 0, 0},
        {"abcb", "B", 0, 0},
        {"abcb", "", 0, 0},
        {"", "b", 0, 0},
        {"abcb", "b", 5, 0},
        {"abcb", "a", -3, 1},
        {"GL_EXT_texture_env_combine GL_ARB_multitexture", "GL_ARB_multitexture", 0, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle + " @" + std::to_string(c.from));
        String s(c.haystack);
        EXPECT_EQ(c.expected, s.find(c.needle, c.from));
        EXPECT_EQ(c.expected, s.find(String(c.needle), c.from));
    }
}

TEST(StringSearch, FindStopsAtLengthNotAtBuffer) {
    String s("abcdef");
    s.setLength(3);  // "def" may still sit in the buffer
    EXPECT_EQ(0, s.find("d"));
    EXPECT_EQ(0, s.count("de"));
}

// The search moves on by one character after a hit, not by the needle's length, so "aa" is found
// in "aaaa" at positions 1, 2 and 3. An empty needle counts as 0 rather than matching everywhere.
TEST(StringSearch, CountIncludesOverlaps) {
    struct Case {
        const char* haystack;
        const char* needle;
        int expected;
    };
    const Case cases[] = {
        {"aaaa", "aa", 3},
        {"aaa", "aa", 2},
        {"abab", "ab", 2},
        {"GL_RGBA", "_A", 0},
        {"GL_LUMINANCE_ALPHA", "ALPHA", 1},
        {"abc", "", 0},
        {"", "a", 0},
        {"ab", "abc", 0},
        {"abc", "abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        String s(c.haystack);
        EXPECT_EQ(c.expected, s.count(c.needle));
        EXPECT_EQ(c.expected, s.count(String(c.needle)));
    }
}

// Every occurrence is replaced unless the replacement itself contains the searched text; then one
// replacement is made, since searching again from the start would keep finding the inserted text.
// An empty search text changes nothing.
TEST(StringSearch, ReplaceAll) {
    struct Case {
        const char* source;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"GL_LUMINANCE_A", "_A", "_ALPHA", "GL_LUMINANCE_ALPHA"},
        {"axbxc", "x", "", "abc"},
        {"xxx", "x", "yy", "yyyyyy"},
        {"x", "x", "", ""},
        {"abcabc", "abc", "Z", "ZZ"},
        {"a_A_A", "_A", "_AB", "a_AB_A"},  // replacement holding `from`: first one only
        {"abc", "", "z", "abc"},
        {"abc", "q", "z", "abc"},
        {"GL_RGB8", "GL_", "", "RGB8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + ": " + c.from + " -> " + c.to);
        String s(c.source);
        String& result = s.replaceAll(String(c.from), String(c.to));
        EXPECT_EQ(&s, &result);
        EXPECT_EQ(c.expected, text(s));
        expectTerminated(s);
    }
}

TEST(StringSearch, ReplaceAllWithItselfAsArgumentChangesNothing) {
    String s("abab");
    String other("ab");
    // Both calls pass the target as an argument, whose text would change during the work. As a
    // plain replacement the first would give "ab" and the second "ababab"; instead the text stays
    // as it is.
    s.replaceAll(s, other);
    EXPECT_EQ("abab", text(s));
    s.replaceAll(other, s);
    EXPECT_EQ("abab", text(s));
}

TEST(StringCompare, EqualityAndEqualsChar) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},       {"abc", "abc", true}, {"abc", "abd", false},
        {"abc", "ab", false}, {"ab", "abc", false}, {"A", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        String a(c.a);
        // The String and const char* overloads must agree, and != must be the exact opposite of
        // ==.
        EXPECT_EQ(c.equal, a == String(c.b));
        EXPECT_EQ(c.equal, a == c.b);
        EXPECT_EQ(!c.equal, a != c.b);
    }
    EXPECT_TRUE(String("x").equalsChar('x'));
    EXPECT_FALSE(String("xx").equalsChar('x'));
    EXPECT_FALSE(String("y").equalsChar('x'));
    // The first byte of an empty String is its terminator, which equals 0, so the length has to be
    // checked as well as the byte.
    EXPECT_FALSE(String().equalsChar(0));
}

// The text must be a case-sensitive prefix of the word, no longer than the word and at least
// minLength long. So "-vf" fails with minimum 4 where "-vfr" passes. A minimum of 0 or below
// accepts a single character, but empty text does not match even then.
TEST(StringCompare, Abbreviates) {
    struct Case {
        const char* text;
        const char* word;
        int minLength;
        int expected;
    };
    const Case cases[] = {
        {"-w", "-width", 2, 1}, {"-wid", "-width", 2, 1},    {"-width", "-width", 2, 1},
        {"-", "-width", 2, 0},  {"-widths", "-width", 2, 0}, {"-width640", "-width", 2, 0},
        {"-W", "-width", 2, 0}, {"-x", "-width", 2, 0},      {"-", "-abias", -1, 1},
        {"-", "-abias", 0, 1},  {"", "-abias", -1, 0},       {"-L", "-LL", 3, 0},
        {"-LL", "-L", 2, 0},    {"-vf", "-vfresnel", 4, 0},  {"-vfr", "-vfresnel", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.word + " min " + std::to_string(c.minLength));
        EXPECT_EQ(c.expected, String(c.text).abbreviates(String(c.word), c.minLength));
    }
}

TEST(StringConvert, IntToStringMatchesDecimalText) {
    // INT_MIN has no positive counterpart in an int, so its digits cannot be had by simply
    // negating it. The round values check that zeros inside and at the end are kept.
    const int values[] = {0,       7,       -1,          10,          -105,
                          100,     999,     1000000000,  1000000001,  2000000000,
                          INT_MAX, INT_MIN, INT_MIN + 1, -1000000000, 123456789};
    for (int v : values) {
        SCOPED_TRACE(v);
        String s = intToString(v);
        EXPECT_EQ(std::to_string(v), text(s));
        expectTerminated(s);
    }
}

TEST(StringConvert, FormatString) {
    String out("old contents that are longer");
    // The result replaces the old text instead of being appended, and the returned reference is
    // the target itself.
    String& result = formatString(out, "%d:%s:%.2f:%c", -12, "ab", 0.5, 'z');
    EXPECT_EQ(&out, &result);
    EXPECT_EQ("-12:ab:0.50:z", text(out));
    EXPECT_EQ(64, out.capacity);

    formatString(out, "%s", "");
    EXPECT_EQ("", text(out));
}

TEST(StringConvert, FormatStringCutsAtScratchBuffer) {
    std::string longText(20000, 'k');
    // Marks the last character that should survive, index 16382, so a cut one place too early
    // loses the E.
    longText[16382] = 'E';
    String out;
    formatString(out, "%s", longText.c_str());
    EXPECT_EQ(16383, out.length);
    EXPECT_EQ(longText.substr(0, 16383), text(out));
    // Doubling 16384 is far above 4096, so the length gets the fixed addition, 20480 bytes in all.
    EXPECT_EQ(16383 + 4097, out.capacity);
    expectTerminated(out);
}

TEST(StringConvert, StreamOutputWritesTheText) {
    std::ostringstream stream;
    // The empty String between the bars must write nothing, not even its terminator.
    stream << String("first") << '|' << String() << '|' << intToString(-3);
    EXPECT_EQ("first||-3", stream.str());
}
