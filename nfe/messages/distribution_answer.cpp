/*
 * Reads a distribution answer into head fields and one entry per docZip. Every way in keeps the
 * answer's text in XML and then meets in Read, which goes from the root to the batch and hands
 * each entry to ReadDocument. A missing root gives false, while failures inside Read are sorted by
 * type in its handlers.
 */
#include "nfe/messages/distribution_answer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/xml/leitor.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/message_io.h"
#include "platform/xml/xml_errors.h"

namespace velnor {

TRetDistDFeInt::TRetDistDFeInt(std::string_view AtpDFe) : FtpDFe(AtpDFe) {}

bool TRetDistDFeInt::LerXml() {
  // Stored before parsing, so the text is kept even when ReadXmlText fails.
  XML = Arquivo;
  return Read(ReadXmlText(Arquivo));
}

bool TRetDistDFeInt::LerXml(const xml::IndexedXml& read) {
  XML = read.Text();
  return Read(read);
}

bool TRetDistDFeInt::Read(const xml::IndexedXml& read) {
  try {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retDistDFeInt");
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    RequireEachOnce(places, answer);
    tpAmb = places.Ambiente(answer);
    verAplic = places.Text(answer, "verAplic");
    cStat = places.Status(answer);
    xMotivo = places.Text(answer, "xMotivo");
    dhResp = places.DateTime(answer, "dhResp");
    ultNSU = places.Text(answer, "ultNSU");
    maxNSU = places.Text(answer, "maxNSU");
    const AnswerPlaces::Element batch = places.Child(answer, "loteDistDFeInt");
    for (std::size_t i = 1;; ++i) {
      const AnswerPlaces::Element document = places.Child(batch, "docZip", i);
      if (document == AnswerPlaces::kNone) break;
      TdocZipCollectionItem& item = *docZip.New();
      item.NSU = places.Attribute(document, "NSU");
      item.schema = StrToTSchemaDFe(places.Attribute(document, "schema"));
      item.InfZip = places.TextOf(document);
      // ReadDocument is given only the entry, so NSU, schema and InfZip have to be filled in
      // before this call.
      ReadDocument(item);
    }
    return true;
  } catch (const EUnreadableAnswer&) {
    // This handler must stay ahead of the general one, which would turn the exception into a plain
    // EKespException and lose its type.
    throw;
  } catch (const xml::EDOMParseError&) {
    // No XML at all: no answer.
    return false;
  } catch (const std::exception& e) {
    // Only the message survives the change of type.
    throw EKespException(e.what());
  }
}

bool TRetDistDFeInt::LerXMLFromFile(std::string_view CaminhoArquivo) {
  TLeitor file;
  file.CarregarArquivo(CaminhoArquivo);
  // The reader is local and done with its text, so the text is moved rather than copied.
  Arquivo = std::move(file.Arquivo);
  return LerXml();
}

}  // namespace velnor
