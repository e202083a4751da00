/*
 * Writes the request that queries, creates or revokes CSC codes and reads the answer into a list.
 * The request carries a code's number and text only when revoking. The reader takes the root and
 * its head fields first and then walks the dadosCsc children in order. Each of those is held to
 * strict rules, so a malformed code raises EUnreadableAnswer instead of passing as 0 or as empty
 * text.
 */
#include "nfe/messages/csc_administration.h"

#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/text_utils.h"

namespace velnor {

bool TAdmCSCNFCe::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("admCscNFCe", kNFeNamespaceAttribute, Versao));
  Gerador.wCampo(tcStr, "AP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "AP04", "indOp", 1, 1, 1, TpcnIndOperacaoToStr(indOP),
                 "Indicador de Operação");
  Gerador.wCampo(tcStr, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ, "Raiz do CNPJ");
  if (indOP == ioRevogaCSC) {
    Gerador.wGrupo("dadosCsc");
    // The number is padded to six digits: 1 is written as 000001.
    Gerador.wCampo(tcStr, "AP07", "idCsc", 6, 6, 1,
                   PadLeftWithZerosKeepLong(std::to_string(idCsc), 6), "Identificador do CSC");
    Gerador.wCampo(tcStr, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
    Gerador.wGrupo("/dadosCsc");
  }
  Gerador.wGrupo("/admCscNFCe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() const { return TimeStampedFileName("-ped-csc.xml"); }

bool TRetAdmCSCNFCe::LerXml() { return LerXml(ReadXmlText(Arquivo)); }

bool TRetAdmCSCNFCe::LerXml(const xml::IndexedXml& read) {
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retAdmCscNFCe");
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    // Only dadosCsc may repeat under the root, one for each code.
    RequireEachOnce(places, answer, {"dadosCsc"});
    tpAmb = places.Ambiente(answer);
    bool ok = false;
    indOP = StrToTpcnIndOperacao(ok, places.Text(answer, "indOp"));
    cStat = places.Status(answer);
    xMotivo = places.Text(answer, "xMotivo");
    std::size_t i = 1;
    for (AnswerPlaces::Element data; (data = places.Child(answer, "dadosCsc", i)) != AnswerPlaces::kNone; ++i) {
      // The entry joins the list before its fields are checked, so a failure further down leaves
      // it there incomplete.
      TRetdadosCscCollectionItem& item = *dadosCsc.New();
      // A code is its number and its text, each once.
      RequireEachOnce(places, data);
      const std::string id = places.ExactTextOf(places.Required(data, "idCsc"));
      // At most six digits means at most 999999, so the stoi below can neither fail nor overflow.
      if (!Digits(id, 1, 6)) throw EUnreadableAnswer("identificador do CSC (idCsc) inválido " + QuotedValue(id));
      item.idCsc = std::stoi(id);
      item.codigoCsc = places.ExactTextOf(places.Required(data, "codigoCsc"));
      if (item.codigoCsc.empty()) throw EUnreadableAnswer("CSC (codigoCsc) vazio");
    }
    // The index still at 1 means no child was found; the blank entry, with idCsc 0 and no code,
    // lets a caller look at the first entry after any successful read.
    if (i == 1) dadosCsc.New();
    return true;
  });
}

}  // namespace velnor
