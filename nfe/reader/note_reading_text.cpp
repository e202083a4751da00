/*
 * Prepares outside text for a reader that searches tags by name: decoding where needed, rewriting
 * by the parser, then removal of the default namespace.
 */
#include "nfe/reader/note_reading_text.h"

#include "nfe/model/proc_nfe.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/xml/xml_declaration.h"

namespace velnor {
namespace {

std::string WithoutAll(std::string text, std::string_view part) {
  // The search resumes where the part was erased, as the following text has moved there.
  for (std::size_t at = text::Find(text, part); at != std::string::npos; at = text::Find(text, part, at))
    text.erase(at, part.size());
  return text;
}

}  // namespace

std::string NoteReadingText(std::string_view xml, const xml::WrittenPlainForm* ahead) {
  // Valid UTF-8 without a declaration is read as it stands.
  std::string converted;
  // Only a view: `converted` must outlive it whenever the text is decoded.
  std::string_view readable = xml;
  if (xml.empty() || !text::IsValidUtf8(xml) || !GetXmlDeclaration(xml).empty())
    readable = converted = RemoveXmlDeclaration(DecodeUtf8OrAnsi(xml), true);
  std::string plain = ahead != nullptr ? xml::PlainXml(readable, *ahead) : xml::PlainXml(readable);
  return WithoutAll(std::move(plain), " xmlns=\"" + std::string(kNFeNamespace) + "\"");
}

}  // namespace velnor
