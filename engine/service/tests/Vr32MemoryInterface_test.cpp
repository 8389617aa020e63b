// Vr32MemoryInterface: the supported-types request against a stand-in
// service in another process, and the mapping of channel failures.
#include "engine/service/Vr32MemoryInterface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ChannelTestSupport.h"

namespace {

using channel_test::Link;
using channel_test::Peer;

// Tests Vr32MemoryInterface, which writes a supported-types request to the wPipe channel and reads
// the answer from rPipe, both MultiPipe channels of 20 slots of 1024 bytes. startStandIn forks a
// process that registers as server, reads the one request, reports its bytes to the test over a
// Link and writes back a reply the test built. A reply is a big-endian 32-bit status followed by a
// 2-byte-length text which, on success, holds length-prefixed type names ended by an empty one.
// The cases check decoding and sorting, the error texts for failures and malformed replies, and
// how channel exceptions are translated.
std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// Converts each entry with text, keeping the order, so lists compare as plain strings.
std::vector<std::string> texts(const std::vector<SString>& list) {
  std::vector<std::string> out;
  for (const SString& s : list) out.push_back(text(s));
  return out;
}

// Highest byte first; negative statuses keep their two's-complement bits.
std::string be32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                     static_cast<char>(u)};
}

// A 2-byte length, highest byte first, followed by the bytes themselves.
std::string utf(const std::string& s) {
  return std::string{static_cast<char>(s.size() >> 8), static_cast<char>(s.size())} + s;
}

// status + UTF(list of UTF strings + end marker)
std::string typesReply(const std::vector<std::string>& types, int32_t status = 0) {
  // Each type is length-prefixed, and an empty entry marks the end of the list.
  std::string list;
  for (const std::string& t : types) list += utf(t);
  list += utf("");
  return be32(status) + utf(list);
}

// Registers on the channels asked for, answers one request with |reply| and
// tells the test what it was asked.
std::unique_ptr<Peer> startStandIn(const std::string& reply, bool onReplies = true) {
  // The child opens both channels with the layout the interface expects and registers only where
  // asked.
  auto standIn = std::make_unique<Peer>([reply, onReplies](Link& link) {
    ::alarm(60);
    MultiPipe replies(1024, 20, "rPipe", 30);
    MultiPipe requests(1024, 20, "wPipe", 30);
    // Without onReplies nobody serves rPipe, so the reply can never arrive.
    if (onReplies && !replies.registerServer()) return 2;
    if (!requests.registerServer()) return 2;
    link.send("ready");
    SString request;
    uint32_t requester = 0;
    // Blocks until the interface's request arrives and records who sent it.
    requests.read(request, 0, requester);
    link.send(text(request));
    // The reply goes to the requester's pid, so it reaches that client and no other.
    if (onReplies) replies.write(reply.data(), static_cast<int>(reply.size()), requester);
    // Stays alive, still holding its registrations, until the test sends any command.
    link.receive();
    return 0;
  });
  // Returns only after registration, so the interface finds a server when it opens.
  EXPECT_EQ(standIn->link().receive(), "ready");
  return standIn;
}

class Vr32MemoryInterfaceTest : public ::testing::Test {
 protected:
  // Both channel names are made private to each test.
  channel_test::PrivateChannels channels_{{"rPipe", "wPipe"}};
};

TEST_F(Vr32MemoryInterfaceTest, DecodesAndSortsTheTypeList) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<std::string> expected;
  };
  // The first reply is spelled out by hand: 2 + 3 + 2 + 3 + 2 = 12 bytes for "doc", "pdf" and the
  // end marker, the same bytes typesReply builds.
  const Case cases[] = {
      {"doc, pdf", be32(0) + utf(std::string("\x00\x03" "doc\x00\x03" "pdf\x00\x00", 12)), {"doc", "pdf"}},
      {"sorted", typesReply({"txt", "doc", "pdf"}), {"doc", "pdf", "txt"}},
      {"by byte value, prefixes first", typesReply({"tiff", "Z", "tif", "a"}), {"Z", "a", "tif", "tiff"}},
      {"empty text", be32(0) + utf(""), {}},
      {"only the end marker", typesReply({}), {}},
      {"entries after the end marker are ignored", be32(0) + utf(utf("doc") + utf("") + utf("exe")), {"doc"}},
      {"a positive status is no failure", typesReply({"pdf"}, 7), {"pdf"}},
      {"bytes after the text are ignored", typesReply({"pdf"}) + "junk", {"pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new process per case, so each case's reply is the only one written.
    auto standIn = startStandIn(c.reply);
    std::vector<SString> types;
    {
      // The object is destroyed at the end of this block, before the test reads what the service
      // was asked.
      Vr32MemoryInterface service;
      EXPECT_EQ(service.getServerId(), static_cast<uint32_t>(standIn->pid()));
      service.supportedTypes(types);
      EXPECT_EQ(service.getReplySenderId(), static_cast<uint32_t>(standIn->pid()));
    }
    // The request must be exactly this one byte.
    EXPECT_EQ(standIn->link().receive(), "\x15");
    EXPECT_EQ(texts(types), c.expected);
    standIn->link().send("quit");
    EXPECT_EQ(standIn->wait(), 0);
  }
}

TEST_F(Vr32MemoryInterfaceTest, FailuresAndMalformedRepliesGiveClearErrors) {
  struct Case {
    const char* name;
    std::string reply;
    const char* error;  // of querySupportedTypes
  };
  // Every negative status shown (-1, -3, and -128 in the last case) is a failure carrying the
  // service's text.
  const Case cases[] = {
      {"status -1", be32(-1) + utf("no licence"), "failure no licence"},
      {"status -1, empty text", be32(-1) + utf(""), "failure "},
      {"empty reply", "", "malformed reply from Corvane Service: DataInputStream::readGenericValueWSwap : not enough data"},
      {"truncated status", std::string("\x00\x00", 2),
       "malformed reply from Corvane Service: DataInputStream::readGenericValueWSwap : not enough data"},
      {"no text", be32(0), "malformed reply from Corvane Service: DataInputStream::readUTF() : Read string length error"},
      {"text shorter than its length", be32(0) + std::string("\x00\x40" "abc", 5),
       "malformed reply from Corvane Service: DataInputStream::readUTF(): not enough data"},
      {"negative text length", be32(0) + std::string("\xFF\xFF" "abc", 5),
       "malformed reply from Corvane Service: DataInputStream::readUTF(): not enough data"},
      {"list without its end marker", be32(0) + utf(utf("doc") + utf("pdf")),
       "malformed reply from Corvane Service: DataInputStream::readUTF() : Read string length error"},
      {"entry longer than the list", be32(0) + utf(std::string("\x00\x09" "doc", 5)),
       "malformed reply from Corvane Service: DataInputStream::readUTF(): not enough data"},
      {"garbage status and text", std::string("\xFF\xFF\xFF\x80\x00\x03\x01\x00\x02", 9), "failure \x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto standIn = startStandIn(c.reply);
    try {
      Vr32MemoryInterface::querySupportedTypes();
      ADD_FAILURE() << "no error";
    } catch (const Vr32MemoryInterfaceException& e) {
      // EXPECT_STREQ stops at a zero byte, so in the last case only the text before it, "\x01", is
      // compared.
      EXPECT_STREQ(e.getMessage(), c.error);
    }
    standIn->link().send("quit");
    EXPECT_EQ(standIn->wait(), 0);
  }
}

TEST_F(Vr32MemoryInterfaceTest, AFailureStatusKeepsTheServiceText) {
  // A failure with status -3 whose text is "busy".
  auto standIn = startStandIn(be32(-3) + utf("busy"));
  Vr32MemoryInterface service;
  // Pre-filled so the test can show that a failure still empties the list.
  std::vector<SString> types{SString("stale")};
  try {
    service.supportedTypes(types);
    ADD_FAILURE() << "no error";
  } catch (const Vr32MemoryInterfaceException& e) {
    EXPECT_STREQ(e.getMessage(), "failure busy");
  }
  EXPECT_TRUE(types.empty());
  // The service's text stays available after the exception.
  EXPECT_EQ(text(service.getErrorText()), "busy");
  standIn->link().send("quit");
}

TEST_F(Vr32MemoryInterfaceTest, WithoutAServiceNothingIsWritten) {
  // With no registered server, the request fails before any slot is written.
  try {
    Vr32MemoryInterface::querySupportedTypes();
    ADD_FAILURE() << "no error";
  } catch (const Vr32MemoryInterfaceException& e) {
    EXPECT_STREQ(e.getMessage(), "Could not communicate to Corvane Service.");
  }
  // Opening wPipe here shows that no slot has a sender, so no request was left behind.
  MultiPipe requests(1024, 20, "wPipe", 30);
  for (int i = 0; i < requests.getSlotCount(); ++i) EXPECT_EQ(requests.getSlotInfo(i).sender, 0u);
}

TEST_F(Vr32MemoryInterfaceTest, AServiceMissingOnTheReplyChannelIsReported) {
  // The service serves wPipe only, so the request is written but no server waits on rPipe.
  auto standIn = startStandIn("", /*onReplies=*/false);
  try {
    Vr32MemoryInterface::querySupportedTypes();
    ADD_FAILURE() << "no error";
  } catch (const Vr32MemoryInterfaceException& e) {
    EXPECT_STREQ(e.getMessage(), "server is no longer available");
  }
  // The request went out all the same.
  EXPECT_EQ(standIn->link().receive(), "\x15");
  // Releases the child so it can leave.
  standIn->link().send("quit");
}

TEST_F(Vr32MemoryInterfaceTest, AServiceThatDoesNotAnswerFailsWithinTheReplyWait) {
  // Registered on both channels and alive, but it never reads a request.
  Peer silent([](Link& link) {
    // Registers on both channels and then only waits, never reading the request.
    MultiPipe replies(1024, 20, "rPipe", 30);
    MultiPipe requests(1024, 20, "wPipe", 30);
    if (!replies.registerServer() || !requests.registerServer()) return 2;
    link.send("ready");
    link.receive();
    return 0;
  });
  ASSERT_EQ(silent.link().receive(), "ready");
  // The client runs in its own process so its alarm cannot end the test process.
  Peer client([](Link& link) {
    ::alarm(30);  // a wait without end fails the test instead of hanging it
    try {
      Vr32MemoryInterface::querySupportedTypes();
      link.send("no error");
    } catch (const Vr32MemoryInterfaceException& e) {
      link.send(e.getMessage());
    }
    return 0;
  });
  // The error names the pid of the registered server and the 5-second wait for the answer.
  EXPECT_EQ(client.link().receive(), "Corvane Service (process " + std::to_string(silent.pid()) +
                                         ") did not answer within 5 seconds");
  EXPECT_EQ(client.wait(), 0);
  silent.link().send("quit");
  EXPECT_EQ(silent.wait(), 0);
}

TEST_F(Vr32MemoryInterfaceTest, OpeningErrorsKeepTheirChannelText) {
  // A 512-byte layout on wPipe makes every 1024-byte opener fail.
  MultiPipe otherLayout(512, 20, "wPipe", 30);
  // The constructor lets the channel exception through untranslated.
  EXPECT_THROW(Vr32MemoryInterface(), MultiPipeException);
  try {
    // querySupportedTypes turns it into the interface's exception, keeping the channel's text.
    Vr32MemoryInterface::querySupportedTypes();
    ADD_FAILURE() << "no error";
  } catch (const Vr32MemoryInterfaceException& e) {
    EXPECT_STREQ(e.getMessage(), "MultiPipe - MultiPipe() size mis-match");
  }
}

TEST(Vr32MemoryInterfaceErrors, ChannelFailuresAreTranslated) {
  // 200 characters, longer than the 127 that translation keeps.
  const std::string longText(200, 'x');
  struct Case {
    const char* name;
    std::function<void()> failure;
    std::string expected;
  };
  // Channel text is kept up to 127 characters, a timeout becomes "timeout", and a lost peer or any
  // other thrown value becomes the generic message.
  const Case cases[] = {
      {"channel text cut to 127", [&] { throw MultiPipeException("%s", longText.c_str()); }, std::string(127, 'x')},
      {"channel text", [] { throw MultiPipeException("MultiPipe::write - data overflow"); },
       "MultiPipe::write - data overflow"},
      {"timeout", [] { throw MultiPipeTimeoutException(-1); }, "timeout"},
      {"peer gone", [] { throw MultiPipePeerException(2); }, "Could not communicate to Corvane Service."},
      {"anything else", [] { throw 42; }, "Could not communicate to Corvane Service."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Vr32MemoryInterface::translateChannelErrors(c.failure);
      ADD_FAILURE() << "nothing thrown";
    } catch (const Vr32MemoryInterfaceException& e) {
      EXPECT_EQ(std::string(e.getMessage()), c.expected);
    }
  }
  // A call that throws nothing passes through without an exception.
  EXPECT_NO_THROW(Vr32MemoryInterface::translateChannelErrors([] {}));
}

}  // namespace
