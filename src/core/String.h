// The program's own growable byte string: every text built at run time is one.
#pragma once

#include <iosfwd>

class String {
public:
    int length;    // text bytes, the terminating zero not counted
    int capacity;  // size of the buffer behind data
    char* data;    // owned buffer, always zero-terminated at length

    String();
    String(const char* text);
    String(const char* text, int n);  // fixed length: cut or padded with blanks
    String(const String& other);
    ~String();

    String& operator=(const String& other);
    String& operator=(const char* text);
    String& operator=(char byte);

    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char byte);

    void setLength(int n);
    char charAt(int position) const;  // 1-based; 0 outside the text
    String& toLower();
    String& toUpper();
    String& mid(int start, int count);  // 1-based start, in place

    // The first needle starting at or after byte offset from, which is 0-based
    // (0 searches everything; an earlier result searches past that match's
    // first byte). The result is 1-based: 0 when absent or needle is empty.
    int find(const String& needle, int from = 0) const;
    int find(const char* needle, int from = 0) const;
    int count(const String& needle) const;
    int count(const char* needle) const;
    String& replaceAll(const String& from, const String& to);

    bool operator==(const String& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const;
    bool equalsChar(char value) const;
    int abbreviates(const String& word, int minLength) const;

private:
    void fitCapacity(int n, bool keep);
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const String& a, char b);
String operator+(const char* a, const String& b);

String left(const String& s, int n);
String right(const String& s, int n);
String intToString(int value);
String& formatString(String& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::ostream& operator<<(std::ostream& stream, const String& s);
