#include "nfe/messages/distribution_answer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/compression.h"
#include "fiscal/text/text_utils.h"
#include "fiscal/xml/xml_declaration.h"
#include "nfe/dfe/digest.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/distribution_documents.h"
#include "nfe/messages/message_io.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {
namespace {

// The content of a docZip element: from the end of its start tag to "</docZip".
std::string DocZipContent(std::string_view element) {
  const std::size_t start = element.find('>');
  if (start == std::string_view::npos) return {};
  const std::size_t end = element.find("</docZip", start);
  return std::string(element.substr(
      start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
}

std::string Declared(const std::string& element) {
  return std::string(kUtf8XmlDeclaration) + element;
}

}  // namespace

TRetDistDFeInt::TRetDistDFeInt(std::string_view AtpDFe) : FtpDFe(AtpDFe) {}

bool TRetDistDFeInt::LerXml() {
  try {
    XML = Leitor.Arquivo;
    Leitor.Grupo = Leitor.Arquivo;
    const std::string answer = Leitor.rExtrai(1, "retDistDFeInt");
    if (answer.empty()) return false;
    // The status fields come before the documents: reading them from the text
    // before the first document gives the same values without searching the
    // Base64 contents.
    Leitor.Grupo =
        answer.substr(0, std::min(answer.find("<loteDistDFeInt"), answer.find("<docZip")));
    versao = Leitor.rAtributo("versao").AsText();
    tpAmb = ReadAmbiente(Leitor);
    verAplic = ReadText(Leitor, "verAplic");
    cStat = ReadInt(Leitor, "cStat");
    xMotivo = ReadText(Leitor, "xMotivo");
    dhResp = ReadDateTime(Leitor, "dhResp");
    ultNSU = ReadText(Leitor, "ultNSU");
    maxNSU = ReadText(Leitor, "maxNSU");

    for (int i = 1; !Leitor.rExtrai(2, "docZip", "", i).empty(); ++i) {
      TdocZipCollectionItem& item = *docZip.New();
      item.NSU = Leitor.rAtributo("NSU").AsText();
      item.schema = StrToTSchemaDFe(Leitor.rAtributo("schema").AsText());
      item.InfZip = DocZipContent(Leitor.Grupo);
      ReadDocument(item);
    }
    return true;
  } catch (const EUnreadableAnswer&) {
    throw;
  } catch (const std::exception& e) {
    throw EKespException(e.what());
  }
}

void TRetDistDFeInt::ReadDocument(TdocZipCollectionItem& item) {
  TLeitor document;
  // Kept as the authority wrote it (its signature with it) once the parser took
  // it: a document that does not parse or holds a DTD makes the answer unreadable.
  document.Arquivo = DecodeUtf8OrAnsi(DecompressData(DecodeBase64(item.InfZip)));
  try {
    xml::ParseOutsideXml(RemoveXmlDeclaration(document.Arquivo, true));
  } catch (const xml::EDOMParseError& e) {
    throw EUnreadableAnswer("documento NSU " + item.NSU + ": " + e.Reason());
  }
  if (std::string e = ReadDocumentSummary(document, FtpDFe, item.resDFe); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadEventSummary(document, FtpDFe, item.resEvento); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadCompleteDocument(document, FtpDFe, item.resDFe); !e.empty())
    item.XML = Declared(e);
  if (std::string e = ReadCompleteEvent(document, FtpDFe, item.procEvento); !e.empty())
    item.XML = Declared(e);
}

bool TRetDistDFeInt::LerXMLFromFile(std::string_view CaminhoArquivo) {
  Leitor.CarregarArquivo(CaminhoArquivo);
  return LerXml();
}

}  // namespace velnor
