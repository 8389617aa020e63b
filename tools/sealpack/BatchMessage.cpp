// BatchMessage: framing of jobs and results (see the header).
#include "BatchMessage.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/foundation/LittleEndian.h"
#include "platform/RetryOnInterrupt.h"

namespace batch_message {
namespace {

// Frame length limit of 64 MiB: receiveFields refuses any larger declared length before
// allocating, so a corrupt or foreign header cannot make it reserve up to 4 GiB.
constexpr uint32_t kMaxFrame = 64u << 20;

using Fields = std::vector<std::string>;

void storeU32(char* p, uint32_t v) { le::storeU32(reinterpret_cast<unsigned char*>(p), v); }

void putU32(std::string& out, uint32_t v) {
  char bytes[4];
  storeU32(bytes, v);
  out.append(bytes, sizeof bytes);
}

uint32_t getU32(const char* p) { return le::loadU32(reinterpret_cast<const unsigned char*>(p)); }

// Builds the whole frame in one string: four placeholder bytes, then each field as its 32-bit
// length and its bytes. The total is stored last and does not count those first four bytes. For
// fields {"7", "ab"} the body is 4+1+4+2 = 11 bytes, the header holds 11 and 15 bytes are sent.
bool sendFields(int fd, const Fields& fields) {
  std::string frame(4, '\0');
  for (const std::string& field : fields) {
    putU32(frame, static_cast<uint32_t>(field.size()));
    frame += field;
  }
  const uint32_t length = static_cast<uint32_t>(frame.size() - 4);
  storeU32(frame.data(), length);
  size_t done = 0;
  // send may write only part of the frame, so the loop resumes at |done| until every byte is out.
  while (done < frame.size()) {
    // A worker that has died must not end the batch with SIGPIPE.
    ssize_t n = plat::retryOnInterrupt(
        [&] { return ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL); });
    // 0 or an error means the socket is unusable, which callers read as the other side having
    // gone.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A socket read may return fewer bytes than asked. A return of 0 (peer closed) or an error before
// |size| bytes arrive gives false, so a frame cut short counts as the end of the stream.
bool readFull(int fd, char* data, size_t size) {
  while (size > 0) {
    ssize_t n = plat::retryOnInterrupt([&] { return ::read(fd, data, size); });
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool receiveFields(int fd, Fields* fields) {
  fields->clear();
  char head[4];
  if (!readFull(fd, head, sizeof head)) return false;
  const uint32_t length = getU32(head);
  if (length > kMaxFrame) return false;
  std::string frame(length, '\0');
  if (!readFull(fd, frame.data(), length)) return false;
  size_t at = 0;
  // Every field needs a full 4-byte length that fits in what is left. A tail under 4 bytes or an
  // overlong size rejects the whole frame. A frame of length 0 yields no fields, which the callers
  // reject by count.
  while (at < frame.size()) {
    if (frame.size() - at < 4) return false;
    const uint32_t size = getU32(frame.data() + at);
    at += 4;
    if (size > frame.size() - at) return false;
    fields->push_back(frame.substr(at, size));
    at += size;
  }
  return true;
}

// Accepts only plain decimal digits, at least one and at most 20 (the digits of the largest
// uint64_t), with no sign or blanks.
bool toNumber(const std::string& text, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = v;
  return true;
}

// Puts a NUL after every item, so {"a", "b"} becomes "a\0b\0". An empty list gives "", which
// differs from a list holding one empty item, "\0".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + '\0';
  return text;
}

// The reverse of joined: each piece ends at a NUL, so "a\0b\0" gives {"a", "b"}. Any text after
// the last NUL is dropped; joined never leaves any.
std::vector<std::string> parted(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    items.push_back(text.substr(start, end - start));
  }
  return items;
}

}  // namespace

bool send(int fd, const BatchJob& job) { return sendFields(fd, {std::to_string(job.line), job.text}); }

bool receive(int fd, BatchJob* job) {
  Fields fields;
  if (!receiveFields(fd, &fields) || fields.size() != 2 || !toNumber(fields[0], &job->line)) return false;
  job->text = fields[1];
  return true;
}

// Seven fields in a fixed order, with numbers as decimal text. The lists of errors and notes each
// travel as one joined field.
bool send(int fd, const BatchResult& result) {
  return sendFields(fd, {std::to_string(result.line), std::to_string(result.status), result.package,
                         std::to_string(result.contentBytes), std::to_string(result.microseconds),
                         joined(result.errors), joined(result.notes)});
}

bool receive(int fd, BatchResult* result) {
  Fields fields;
  uint64_t status = 0;
  if (!receiveFields(fd, &fields) || fields.size() != 7 || !toNumber(fields[0], &result->line) ||
      !toNumber(fields[1], &status) || !toNumber(fields[3], &result->contentBytes) ||
      !toNumber(fields[4], &result->microseconds) || status > 255) {
    return false;
  }
  result->status = static_cast<int>(status);
  result->package = fields[2];
  result->errors = parted(fields[5]);
  result->notes = parted(fields[6]);
  return true;
}

}  // namespace batch_message
