// AccessIdView: unpacking of the access-ID payload, every field bounded by
// the payload that holds it.
#include "tools/packreader/AccessIdView.h"

#include <cstring>

#include "tools/packreader/ByteOrder.h"
#include "tools/packreader/PackageReaderException.h"

namespace {

// After the digest text: two 64-bit instants, a 32-bit read-for and one printable byte, 21 bytes
// in all.
constexpr size_t kFixedFields = 8 + 8 + 4 + 1;

std::string takeText(const uint8_t* plain, size_t end, size_t* at, const char* field) {
  // The search for the zero stays below end, so the padding never ends a text; at equal to end
  // also means no end.
  const void* zero = *at < end ? std::memchr(plain + *at, 0, end - *at) : nullptr;
  if (zero == nullptr)
    throw PackageReaderException("damaged package: the access-ID %s has no end", field);
  const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (plain + *at));
  std::string text(reinterpret_cast<const char*>(plain + *at), length);
  *at += length + 1;
  return text;
}

}  // namespace

AccessIdView AccessIdView::decode(const uint8_t* plain, size_t length, size_t pad) {
  // A pad of 16 or more, or one longer than the payload, is refused, so end = length - pad cannot
  // wrap.
  if (pad >= 16 || pad > length)
    throw PackageReaderException("damaged package: the access-ID entry has a pad of %zu", pad);
  const size_t end = length - pad;
  AccessIdView view;
  size_t at = 0;
  view.digest = takeText(plain, end, &at, "pass-phrase digest");
  // For example, end 60 and a 40-digit digest leave at 41, and 19 bytes are fewer than 21, so the
  // entry is cut short.
  if (end - at < kFixedFields)
    throw PackageReaderException("damaged package: the access-ID entry is cut short");
  view.activationInstant = bytes::le64(plain + at);
  view.shredInstant = bytes::le64(plain + at + 8);
  view.readFor = static_cast<int32_t>(bytes::le32(plain + at + 16));
  view.printable = plain[at + 20];
  at += kFixedFields;
  view.author = takeText(plain, end, &at, "author");
  view.contact = takeText(plain, end, &at, "contact information");
  // The fields must reach exactly to the padding, and then every padding byte must be zero.
  if (at != end)
    throw PackageReaderException(
        "damaged package: the access-ID entry holds %zu bytes after its fields", end - at);
  for (size_t i = end; i < length; ++i)
    if (plain[i] != 0)
      throw PackageReaderException("damaged package: the access-ID padding is not zero");
  return view;
}
