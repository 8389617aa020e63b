// The notice written into a message whose attachment or body was secured:
// the lines of "QlxText.txt" (plain-text bodies) or "QlxHtml.txt" (HTML
// bodies) in the packager's folder - the system drive's
// ":\Program Files\Corvane\Packager\", mapped through the platform's drive
// mapping - or, without such a file, a built-in text that names the
// receiver program and where to get it.
#pragma once

#include <string>

namespace hxlolpi {

inline constexpr char kReceiverAddress[] = "https://www.corvane.example/receiver";

// The folder of the notice files in the design's form ("c:\Program Files\...\").
std::string noticeFolder();
// The notice for a plain-text (html false) or HTML body; lines end in "\n".
std::string noticeText(bool html);

// |body| with |notice| and two line breaks in front of it.
std::string withNotice(const std::string& body, const std::string& notice);
// |html| with the notice and two breaks at the start of its body element.
std::string withHtmlNotice(const std::string& html, const std::string& notice);

}  // namespace hxlolpi
