// SString: the engine's string.
//
// An owned 8-bit, NUL-terminated text with an authoritative length (the text
// may hold NUL bytes inside its length), copied by value.  Every modifying
// operation allocates a new exact-size buffer.  Misuse (indices or offsets out
// of range, a non-hexadecimal GetInt(16), memory exhaustion) throws
// SStringException; everything else answers with -1, 0 or an empty result.
#pragma once

#include <cstdint>

class SStringException {
 public:
  static constexpr int kSize = 80;
  explicit SStringException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class SString {
 public:
  SString();
  SString(const char* text);  // NOLINT: implicit by design, like a C string
  // Length = capacity (negative counts as 0), zero-padded after |count| bytes
  // when 0 <= count < capacity; all capacity bytes are copied otherwise.
  SString(const char* text, int capacity, int count);
  SString(const char* text1, int length1, const char* text2, int length2);
  explicit SString(int value);
  SString(const SString& other);
  SString(SString&& other) noexcept;
  ~SString();

  SString& operator=(const SString& other);
  SString& operator=(SString&& other) noexcept;
  SString& operator=(const char* text);

  // printf-style; the result must fit 4,096 bytes (longer is cut).  A null
  // format gives an empty string.
  SString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  SString& Append(const char* text, int count = -1);
  SString& Append(const SString& text, int count = -1);
  friend SString operator+(const SString& left, const SString& right);

  int GetLength() const;
  const char* GetData() const;  // never null
  bool IsEmpty() const;

  char GetAt(int index) const;  // 0..length (length gives the NUL)
  char& operator[](int index);

  SString subString(int offset) const;
  SString subString(int offset, int count) const;
  int CopyOut(int offset, int count, char* buffer, int bufferOffset) const;

  const char* Find(const char* text, int offset = 0, bool caseSensitive = true) const;
  int IndexOf(char c, int from = 0) const;
  int LastIndexOf(char c, int from = -1) const;
  int Replace(const char* find, const char* replacement, bool all = false, int from = 0);

  int Compare(const char* text, int length, bool caseSensitive = true);
  bool Equals(const char* text, int length = -1, bool caseSensitive = true);
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const;
  bool operator==(const SString& other) const;
  bool operator!=(const SString& other) const;
  bool operator<(const SString& other) const;
  bool operator>(const SString& other) const;
  bool EndsWith(const char* text, bool caseSensitive = true) const;

  void ToLower();
  void ToUpper();
  void TrimLeft(int count = 0);
  void TrimRight();

  bool IsNumber(bool allowDecimalPoint = false) const;
  bool IsHex() const;
  int GetInt(int base = 10) const;

  void ToUnixPath();
  void ToDosPath();

 private:
  struct Rep {
    char* text;
    int length;
  };
  void assign(const char* text, int length);

  int lastCompare_ = 0;
  Rep* rep_ = nullptr;
};

// The number test shared by SString::IsNumber and strIsNumber: non-empty,
// only digits, at most one sign anywhere and, when allowed, one '.'.
bool SStringIsNumber(const char* data, int length, bool allowDecimalPoint);

// SHA-1 (FIPS 180-1) of the string's length bytes.
void SStringSha1(const SString& text, unsigned char digest[20]);
// The digest as 40 lower-case hexadecimal characters.
SString SStringSha1Text(const SString& text);
