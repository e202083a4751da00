/*
 * Writes the request that asks whether the authorisation service is running, and reads its reply.
 * Both classes append a suffix given at construction to the root tag, so a reader accepts only a
 * reply whose root carries its own suffix.
 */
#include "nfe/messages/service_status.h"

#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"

namespace velnor {

TConsStatServ::TConsStatServ(std::string_view AVersao, std::string_view ANameSpace,
                             std::string_view AtagGrupoMsg, bool AGerarcUF)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FGerarcUF(AGerarcUF) {}

bool TConsStatServ::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("consStatServ" + FtagGrupoMsg, FNameSpace, FVersao));
  Gerador.wCampo(tcStr, "FP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  // Set at construction, since not every form of the request carries the state code; when false,
  // cUF is ignored and raises no alert.
  if (FGerarcUF)
    Gerador.wCampo(tcInt, "FP04", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  Gerador.wCampo(tcStr, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
  Gerador.wGrupo("/consStatServ" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsStatServ::ObterNomeArquivo() const { return TimeStampedFileName("-ped-sta.xml"); }

TRetConsStatServ::TRetConsStatServ(std::string_view AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsStatServ::LerXml() { return LerXml(ReadXmlText(Arquivo)); }

bool TRetConsStatServ::LerXml(const xml::IndexedXml& read) {
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retConsStatServ" + FtagGrupoMsg);
    // Another root ends the reading before any field is touched.
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    // Placed ahead of the status so that a repeated field stops the reading before the status is
    // filled.
    RequireEachOnce(places, answer);
    ReadAnswerStatus(places, answer, *this);
    dhRecbto = places.DateTime(answer, "dhRecbto");
    tMed = places.Int(answer, "tMed");
    dhRetorno = places.DateTime(answer, "dhRetorno");
    xObs = places.Text(answer, "xObs");
    return true;
  });
}

}  // namespace velnor
