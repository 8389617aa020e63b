// The mail host's message model: drafts read and written through GMime,
// read back by an independent parser (Python's email package), both body
// alternatives kept in step, and every file that is no message refused
// with the reason.
#include "tools/mailhost/MailMessage.h"
#include "platform/testsupport/ScratchDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The sanitizer's leak checker passes over what the toolkit and mail
// libraries keep for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgmime-3.0.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

namespace {

namespace fs = std::filesystem;
using mailhost::BodyFormat;
using mailhost::MailMessage;
using mailhost::MailMessageError;

// CRLF line ends, a subject in encoded-word form that the test expects back as a euro sign, a
// Latin-1 quoted-printable body whose =0D=0A is a line break inside the text and whose =E9 is é,
// and a base64 attachment whose file name carries directory parts.
const char kPlainDraft[] =
    "From: Ann Lee <ann@example.com>\r\n"
    "To: bob@example.com\r\n"
    "Subject: =?utf-8?q?Q3_figures_=E2=82=AC?=\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"XX\"\r\n"
    "\r\n"
    "--XX\r\n"
    "Content-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Hello Bob,=0D=0Athe figures: caf=E9.\r\n"
    "--XX\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"../../etc/q3.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "AAECA/8=\r\n"
    "--XX--\r\n";

// LF-only lines, an unquoted boundary and both body alternatives; the word "secret" appears only
// here, so a later raw search for it shows whether an old alternative survived a save.
const char kHtmlDraft[] =
    "From: ann@example.com\n"
    "Subject: Plans\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/alternative; boundary=b\n"
    "\n"
    "--b\n"
    "Content-Type: text/plain\n"
    "\n"
    "The secret plan\n"
    "--b\n"
    "Content-Type: text/html\n"
    "\n"
    "<html><body><p>The <b>secret</b> plan</p></body></html>\n"
    "--b--\n";

class MailMessageTest : public ::testing::Test {
 protected:
  // Every path a test builds starts from dir_, so ASSERT stops the test at once when no scratch
  // folder could be made.
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("mail");
    ASSERT_FALSE(dir_.empty());
  }
  // Removes everything a test wrote, the Python script and its output included.
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode lets CR LF pairs and NUL bytes reach the file unchanged; the temporary stream is
  // flushed and closed at the end of the statement, before the path is returned.
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What Python's email package finds in the file: subject, the body
  // parts' types and texts, each attachment's name and bytes in hex.
  std::string pythonView(const std::string& path) {
    // With the default policy get_content undoes transfer encoding and charset, and defects counts
    // what the parser found malformed; a part with a file name is printed with its payload in hex,
    // any other by content type and stripped text.
    const std::string script = write("view.py",
        "import sys, email, email.policy\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "print('subject:', m['subject'])\n"
        "print('defects:', len(m.defects))\n"
        "for part in m.walk():\n"
        "    if part.is_multipart(): continue\n"
        "    if part.get_filename():\n"
        "        print('attachment:', part.get_filename(), part.get_payload(decode=True).hex())\n"
        "    else:\n"
        "        print(part.get_content_type() + ':', part.get_content().strip())\n");
    const std::string out = dir_ + "/view.txt";
    // Single quotes keep the scratch paths whole for the shell, and stderr joins stdout so a
    // Python traceback lands in the failure message.
    const std::string cmd = "python3 '" + script + "' '" + path + "' > '" + out + "' 2>&1";
    // A nonzero status fails the test, but the output is still returned so the callers' searches
    // print what Python saw.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << read(out);
    return read(out);
  }

  std::string dir_;
};

TEST_F(MailMessageTest, DraftIsReadEditedAndWrittenAsWellFormedMime) {
  MailMessage m = MailMessage::load(write("draft.eml", kPlainDraft));
  EXPECT_EQ(m.from(), "Ann Lee <ann@example.com>");
  EXPECT_EQ(m.to(), "bob@example.com");
  EXPECT_EQ(m.subject(), "Q3 figures \u20ac");
  EXPECT_EQ(m.format(), BodyFormat::Plain);
  // The quoted-printable =0D=0A stays a CR LF inside the text, while the line end before the next
  // boundary belongs to the boundary, not to the body.
  EXPECT_EQ(m.body(), "Hello Bob,\r\nthe figures: caf\u00e9.");
  ASSERT_EQ(m.attachments().size(), 1u);
  // The attachment named "../../etc/q3.bin" comes back with only its last component.
  EXPECT_EQ(m.attachments()[0].fileName, "q3.bin") << "a name is never a path";
  EXPECT_EQ(m.attachments()[0].data, std::string("\0\1\2\3\xff", 5));

  // The edited message is saved over the very file it was loaded from.
  m.setSubject("Re: Q3 figures \u20ac");
  const std::string extra = write("notes.txt", "line one\n");
  m.addAttachment(extra);
  const std::string saved = dir_ + "/draft.eml";
  m.save(saved);

  // Python reads the result independently: zero defects, the subject decoded back to its euro
  // sign, both attachments with their bytes.
  const std::string view = pythonView(saved);
  EXPECT_NE(view.find("subject: Re: Q3 figures \u20ac\n"), std::string::npos) << view;
  EXPECT_NE(view.find("defects: 0\n"), std::string::npos) << view;
  EXPECT_NE(view.find("text/plain: Hello Bob,"), std::string::npos) << view;
  EXPECT_NE(view.find("attachment: q3.bin 00010203ff\n"), std::string::npos) << view;
  // The hex is the bytes of the notes file written above.
  EXPECT_NE(view.find("attachment: notes.txt 6c696e65206f6e650a\n"), std::string::npos) << view;

  // Reloading keeps the attachments in order, the added file last, and gives it the type
  // text/plain.
  MailMessage again = MailMessage::load(saved);
  EXPECT_EQ(again.subject(), "Re: Q3 figures \u20ac");
  EXPECT_EQ(again.from(), m.from());
  ASSERT_EQ(again.attachments().size(), 2u);
  EXPECT_EQ(again.attachments()[1].data, "line one\n");
  EXPECT_EQ(again.attachments()[1].contentType, "text/plain");
}

TEST_F(MailMessageTest, APlainBodyReadsBackAsItWasWritten) {
  // Bodies chosen around line ends: none, one trailing, two trailing, an empty body and a lone
  // line end; each must read back byte for byte, and each round overwrites the same file.
  for (const char* body : {"one line", "ends with a line end\n", "two line ends\n\n", "", "\n"}) {
    MailMessage m;
    m.setFrom("ann@example.com");
    m.setBody(body);
    const std::string saved = dir_ + "/body.eml";
    m.save(saved);
    // PrintToString escapes the body, so a line end stays visible in the failure message.
    EXPECT_EQ(MailMessage::load(saved).body(), body) << ::testing::PrintToString(std::string(body));
  }
}

TEST_F(MailMessageTest, HtmlBodyAndItsPlainAlternativeStayInStep) {
  // parse takes the text and a file name rather than reading from disk.
  MailMessage m = MailMessage::parse(kHtmlDraft, "plans.eml");
  EXPECT_EQ(m.format(), BodyFormat::Html);
  // For an HTML message body() gives the plain alternative's text.
  EXPECT_EQ(m.body(), "The secret plan");
  EXPECT_NE(m.htmlBody().find("<b>secret</b>"), std::string::npos);

  // Setting the HTML rebuilds the plain alternative from it: tags are dropped and &amp; becomes &.
  m.setHtmlBody("<html><body><p>See the attached package &amp; open it.</p></body></html>");
  EXPECT_EQ(m.body(), "See the attached package & open it.");
  const std::string path = dir_ + "/plans.eml";
  m.save(path);
  // A raw search of the saved bytes, so a stale part is caught even if no parser would show it.
  EXPECT_EQ(read(path).find("secret"), std::string::npos) << "no alternative keeps the old body";
  const std::string view = pythonView(path);
  EXPECT_NE(view.find("text/plain: See the attached package & open it."), std::string::npos) << view;
  EXPECT_NE(view.find("text/html: <html><body><p>See the attached package &amp; open it."),
            std::string::npos) << view;

  // setBody on an HTML message rebuilds the HTML, escaping < and > and wrapping the text in html
  // and body tags.
  m.setBody("plain <again>");
  EXPECT_EQ(m.htmlBody(), "<html><body>plain &lt;again&gt;</body></html>");
  // Switching to Plain empties the HTML, so the next save writes a plain message.
  m.setFormat(BodyFormat::Plain);
  EXPECT_EQ(m.htmlBody(), "");
  m.save(path);
  MailMessage plain = MailMessage::load(path);
  EXPECT_EQ(plain.format(), BodyFormat::Plain);
  EXPECT_EQ(plain.body(), "plain <again>");
}

TEST_F(MailMessageTest, NewMessageSavesAndKeepsAnExistingFilesMode) {
  MailMessage m;
  m.setTo("bob@example.com");
  m.setSubject("New");
  m.setBody("text");
  const std::string path = dir_ + "/new.eml";
  m.save(path);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Masking with 0777 compares only the permission bits: a new file gets 0600, and a second save
  // keeps the 0640 set in between.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  chmod(path.c_str(), 0640);
  m.save(path);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(MailMessage::load(path).subject(), "New");
  EXPECT_THROW(m.save(dir_ + "/missing/folder/x.eml"), MailMessageError);
  EXPECT_THROW(m.addAttachment(dir_ + "/nothing-here"), MailMessageError);
}

TEST_F(MailMessageTest, FilesThatAreNoMessageAreRefusedWithTheReason) {
  const std::string fifo = dir_ + "/fifo.eml";
  // The FIFO is one of the cases below; load must refuse it with a reason that names it a FIFO.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {write("empty.eml", ""), "the file is empty"},
      {write("binary.eml", std::string("\x7f" "ELF\0\0\1\2", 8)), "header holds binary data"},
      {write("text.eml", "Dear Bob,\n\nno header here.\n"), "does not start with a header field"},
      {write("blank-first.eml", "\nSubject: late\n"), "does not start with a header field"},
      {write("nul-header.eml", std::string("Subject: a\0b\n\nbody", 18)), "header holds binary data"},
      {dir_ + "/absent.eml", "No such file"},
      {dir_, "a directory"},
      {fifo, "a FIFO"},
  };
  // Each case needs a MailMessageError whose text holds both the expected reason and the path; any
  // other exception type escapes the loop and fails the test.
  for (const auto& c : cases) {
    try {
      MailMessage::load(c.path);
      // Reached only when load returned a message.
      ADD_FAILURE() << c.path << " was read";
    } catch (const MailMessageError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
      EXPECT_NE(what.find(c.path), std::string::npos) << what;
    }
  }
}

TEST_F(MailMessageTest, DamagedPartsAreReadWithoutLoss) {
  // Bad base64, an unknown charset, bytes that are not UTF-8, a nameless
  // inline picture and a nested message: read, never a crash.
  const std::string draft =
      "Subject: \xff\xfe broken\n"
      "Content-Type: multipart/mixed; boundary=z\n"
      "\n"
      "--z\n"
      "Content-Type: text/plain; charset=x-unknown\n"
      "\n"
      "body \xe9\n"
      "--z\n"
      "Content-Type: image/png\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "!!!not base64###\n"
      "--z\n"
      "Content-Type: message/rfc822\n"
      "\n"
      "Subject: inner\n"
      "\n"
      "inner body\n"
      "--z\n";  // no closing boundary
  // The input ends without a closing boundary, yet parse still gives a message.
  MailMessage m = MailMessage::parse(draft, "damaged.eml");
  EXPECT_FALSE(m.subject().empty());
  EXPECT_NE(m.body().find("body"), std::string::npos);
  // The text part with the unknown charset is the body, so only the picture and the nested message
  // count as attachments.
  ASSERT_EQ(m.attachments().size(), 2u);
  // The nameless picture gets a numbered name, and the nested message is expected as inner.eml,
  // matching its Subject.
  EXPECT_EQ(m.attachments()[0].fileName, "attachment-1");
  EXPECT_EQ(m.attachments()[1].fileName, "inner.eml");
  EXPECT_EQ(m.attachments()[1].contentType, "message/rfc822");
  const std::string path = dir_ + "/damaged.eml";
  m.save(path);
  MailMessage again = MailMessage::load(path);
  ASSERT_EQ(again.attachments().size(), 2u);
  // After a save and reload the nested message's bytes still hold its body.
  EXPECT_NE(again.attachments()[1].data.find("inner body"), std::string::npos);
}

}  // namespace
