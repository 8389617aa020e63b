// SFile: the engine's file class (log files, option and access-ID files).
//
// Opening follows the flag scheme of the original Windows file handles:
//   1  create anew (truncate), write access
//   2  read access only; on Linux the file must exist
//   4  add write access; the file is created when missing
// Other bits have no effect.  Paths are the engine's own (Windows form
// allowed) and are mapped to native paths only when the system is called.
// A file that is not open, an open failure and a missing name always throw
// SFileException; soft failures throw only while the throw flag is set.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class SFileException {
 public:
  static constexpr int kSize = 512;
  explicit SFileException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class SFile {
 public:
  enum : int { kCreate = 1, kRead = 2, kWrite = 4 };
  // The Windows CreateFile arguments the flags stand for, kept for callers
  // that inspect them.
  static constexpr uint32_t kGenericRead = 0x80000000u;
  static constexpr uint32_t kGenericWrite = 0x40000000u;
  static constexpr uint32_t kCreateAlways = 2;
  static constexpr uint32_t kOpenAlways = 4;

  SFile() = default;
  SFile(const SFile&) = delete;
  SFile& operator=(const SFile&) = delete;
  virtual ~SFile();

  void Open(const char* name, int flags);
  // Takes over an open descriptor (the file closes it); |name| is kept as
  // the file name.
  void Attach(int fd, const char* name);
  bool IsOpen() const { return fd_ >= 0; }

  virtual void Close();
  virtual void Flush() {}
  virtual bool IsEnd() const { return end_; }
  // Origin 0 start, 1 current position, anything else the end.  Returns the
  // new position, or -1 when the system refuses the move.
  virtual int64_t Seek(int64_t offset, int origin);
  virtual int64_t SeekFromStart(int64_t offset) { return Seek(offset, 0); }
  virtual int64_t SeekFromEnd(int64_t offset) { return Seek(offset, 2); }
  virtual int64_t GetLength();
  // Bytes read; 0 at the end of the file (end flag set) or on a read error
  // (the end flag is set too, and the error is kept in the last error).
  virtual int Read(void* buffer, int count);
  virtual int WriteString(const SString& text);
  // Bytes written; fewer than asked (and the last error set) on failure.
  virtual int Write(const void* buffer, int count);
  // Missing bytes read as 0; IsEnd() tells that the data ran out.
  virtual uint8_t ReadByte();
  virtual int WriteByte(uint8_t value);
  virtual uint16_t ReadWord();
  virtual int WriteWord(uint16_t value);
  virtual uint32_t ReadDWord();
  virtual int WriteDWord(uint32_t value);

  // One line (see SFile.cpp); its length, or -1 at the end of the file.
  int ReadLine(SString& line, const char* terminator, int limit);
  // The first line (from the start) that contains |text|: 1 and the line,
  // 0 when no line does, -1 when a seek fails and the throw flag is off.
  // The file position is kept.
  int FindStringInFile(const char* text, SString& line);

  // Whether |path| has every attribute in |mask| (see kAttr*).
  static bool PathHas(const char* path, int mask);
  enum : int {
    kAttrArchive = 1,
    kAttrReadOnly = 2,
    kAttrCompressed = 4,
    kAttrDirectory = 8,
    kAttrEncrypted = 16,
    kAttrHidden = 32,
    kAttrExists = 64,
  };

  void SetThrow(bool value) { throw_ = value; }
  bool GetThrow() const { return throw_; }
  int GetLastError() const { return lastError_; }
  const SString& GetLastErrorMessage() const { return lastErrorMessage_; }
  const SString& GetFileName() const { return fileName_; }
  uint32_t GetDesiredAccess() const { return access_; }
  uint32_t GetCreationDisposition() const { return disposition_; }

 private:
  [[noreturn]] void Fail(int code, const char* message);
  void Start() { lastError_ = 0; }
  void Require(const char* notOpenMessage);
  int ReadRaw(void* buffer, int count);

  bool throw_ = true;
  bool end_ = false;
  int32_t lastError_ = 0;
  int fd_ = -1;
  uint32_t access_ = 0;
  uint32_t share_ = 3;
  uint32_t disposition_ = kOpenAlways;
  uint32_t attributes_ = 0x80;
  SString fileName_;
  SString lastErrorMessage_;
};
