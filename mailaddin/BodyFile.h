// The file a message body is saved to before it is secured: named after
// the message's subject, with the editor's extension, always a new file
// inside the given folder.
//
// A subject is anything the sender typed (or a received message carried),
// so the name is made safe: "/", "\" and the characters that file names on
// the recipient's systems cannot hold (: * ? " < > |) and every control
// character become "_", blanks and dots at both ends go (no hidden file,
// no "." or ".."), an empty result is "Message", and the name is cut (at a
// whole UTF-8 character) to leave room for the extension. An existing file
// is never replaced: "Name (2).txt", "Name (3).txt", ... are tried.
#pragma once

#include <string>

namespace hxlolpi {

// The file name (without extension) for |subject|.
std::string bodyFileName(const std::string& subject);

// Creates the file in |folder| (a native path) with |contents| (mode 0600)
// and answers its path; "" with |error| set when it cannot.
std::string createBodyFile(const std::string& folder, const std::string& subject,
                           const std::string& extension, const std::string& contents,
                           std::string* error);

// A new private folder (0700) for one body file in the temporary folder;
// "" with |error| set when it cannot be made.
std::string makeBodyFolder(std::string* error);

}  // namespace hxlolpi
