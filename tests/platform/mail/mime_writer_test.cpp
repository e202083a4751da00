// The MIME writer: base64 lines, encoded words, content types, header values
// without line breaks and nested parts.

#include <gtest/gtest.h>

#include "platform/mail/mime_writer.h"
#include "platform/mail/smtp_session.h"
#include "platform/text/base64.h"

namespace velnor::mail {
namespace {

TEST(MimeWriter, Base64InLinesOf76) {
  EXPECT_EQ(Base64Lines(""), "");
  EXPECT_EQ(Base64Lines("f"), "Zg==\r\n");
  EXPECT_EQ(Base64Lines("fo"), "Zm8=\r\n");
  EXPECT_EQ(Base64Lines("foo"), "Zm9v\r\n");
  // 100 bytes make 34 groups of three, the last one padded, so 136 characters. They fill one line
  // of 76 and one of 60, and each line, the last included, ends in CRLF: 136 + 4.
  const std::string lines = Base64Lines(std::string(100, '\xff'));
  EXPECT_EQ(lines.find("\r\n"), 76u);
  EXPECT_EQ(lines.size(), 136u + 4u);
}

TEST(MimeWriter, EncodedWordsKeepCharactersWhole) {
  EXPECT_EQ(EncodeWords("Nota 7", "utf-8"), "Nota 7");
  const std::string text = "Nota fiscal eletrônica nº 7 — ação de emissão concluída com êxito";
  const std::string encoded = EncodeWords(text, "utf-8");
  std::string decoded;
  std::size_t words = 0;
  // The prefix searched for is 10 characters long, which is why the payload starts at pos + 10.
  for (std::size_t pos = 0; (pos = encoded.find("=?utf-8?B?", pos)) != std::string::npos; ++words) {
    const std::size_t end = encoded.find("?=", pos + 10);
    // RFC 2047 limits an encoded word to 75 characters, counting the prefix and the closing "?="
    // (the + 2).
    ASSERT_LE(end + 2 - pos, 75u);
    const std::string payload = encoded.substr(pos + 10, end - pos - 10);
    // Each word decodes to whole UTF-8 characters on its own.
    const std::string bytes = DecodeBase64(payload);
    // UTF-8 continuation bytes have the form 10xxxxxx, so the mask gives 0x80 for them. "º" is C2
    // BA: a word starting at BA would have cut it in two.
    EXPECT_NE(static_cast<unsigned char>(bytes.front()) & 0xC0, 0x80);
    decoded += bytes;
    pos = end;
  }
  EXPECT_GT(words, 1u);
  // Only the payloads are joined, since mail readers drop white space between adjacent encoded
  // words; the text's own spaces must therefore be inside them.
  EXPECT_EQ(decoded, text);
}

TEST(MimeWriter, ContentTypesByExtension) {
  // Letter case is ignored, a dot in a folder's name starts no extension, and an empty extension
  // gets the general type.
  const std::pair<const char*, const char*> cases[] = {
      {"nota.pdf", "application/pdf"}, {"NOTA.XML", "text/xml"},  {"logo.PNG", "image/png"},
      {"a/b.c/arquivo", "application/octet-stream"}, {"foto.jpeg", "image/jpeg"}, {"x.", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(ContentTypeOf(name), type) << name;
}

TEST(MimeWriter, HeaderValuesCannotAddHeadersAndPartsNest) {
  MimePart top;
  top.contentType = "multipart/mixed";
  top.charset = "utf-8";
  MimePart text;
  text.contentType = "text/plain";
  text.charset = "utf-8";
  text.body = "Olá";
  MimePart inner;
  inner.contentType = "multipart/related";
  MimePart file;
  file.contentType = "application/pdf";
  file.fileName = "nota fiscal.pdf";
  file.disposition = "attachment";
  file.contentId = "nota";
  file.body = "%PDF";
  inner.parts = {file};
  top.parts = {text, inner};
  const std::string message = WriteMessage({{"Subject", "a\r\nBcc: x@y"}}, top);
  // rfind from position 0 can match only at the very start. Without its CRLF the subject runs on
  // as "aBcc: x@y" instead of opening a Bcc header.
  EXPECT_EQ(message.rfind("Subject: aBcc: x@y\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; charset=utf-8;", 0),
            0u)
      << message;
  // "Olá" is four bytes in UTF-8, hence the padded "T2zDoQ==".
  EXPECT_NE(message.find("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nT2zDoQ==\r\n"),
            std::string::npos);
  EXPECT_NE(message.find("Content-Type: application/pdf; name=\"nota fiscal.pdf\"\r\n"
                         "Content-Disposition: attachment; filename=\"nota fiscal.pdf\"\r\nContent-ID: <nota>\r\n"),
            std::string::npos)
      << message;
  // A multipart's closing delimiter has "--" after the boundary too, so one is expected for the
  // mixed part and one for the related part inside it.
  std::size_t closings = 0;
  for (std::size_t pos = 0; (pos = message.find("--\r\n", pos)) != std::string::npos; pos += 4) ++closings;
  EXPECT_EQ(closings, 2u);
}

TEST(SmtpSession, ClosedPortFailsWithLibcurlsCode) {
  SmtpSettings settings;
  settings.host = "127.0.0.1";
  settings.port = "1";
  settings.timeout = 2000;
  SmtpSession session(settings);
  EXPECT_FALSE(session.Login());
  // 7 is CURLE_COULDNT_CONNECT. With no connection there is no server reply either, and later
  // commands must fail rather than try again.
  EXPECT_EQ(session.ErrorCode(), 7);
  EXPECT_FALSE(session.MailFrom("a@b"));
  EXPECT_TRUE(session.LastReply().empty());
}

}  // namespace
}  // namespace velnor::mail
