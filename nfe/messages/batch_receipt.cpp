#include "nfe/messages/batch_receipt.h"

#include "fiscal/text/text_utils.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"

namespace velnor {

bool TretEnvNFe::LerXml() {
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.rExtrai(1, "retEnviNFe").empty()) return false;
    versao = Leitor.rAtributo("versao").AsText();
    ReadAnswerStatus(Leitor, *this);
    infRec.nRec = ReadText(Leitor, "nRec");
    infRec.dhRecbto = ReadDateTime(Leitor, "dhRecbto");
    infRec.tMed = ReadInt(Leitor, "tMed");
    return true;
  });
}

TConsReciDFe::TConsReciDFe(std::string_view AVersao, std::string_view ANameSpace,
                           std::string_view AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg) {}

bool TConsReciDFe::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("consReci" + FtagGrupoMsg, FNameSpace, FVersao));
  Gerador.wCampo(tcStr, "BP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  Gerador.wGrupo("/consReci" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return KeepDigitsOnly(nRec) + "-ped-rec.xml"; }

TRetConsReciDFe::TRetConsReciDFe(std::string_view AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsReciDFe::LerXML() {
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    const std::string root = "retConsReci" + FtagGrupoMsg;
    if (Leitor.rExtrai(1, root).empty()) return false;
    versao = Leitor.rAtributo("versao", root).AsText();
    ReadAnswerStatus(Leitor, *this);
    nRec = ReadText(Leitor, "nRec");
    cMsg = ReadInt(Leitor, "cMsg");
    xMsg = ReadText(Leitor, "xMsg");
    if (cStat != 104) return true;

    const std::string protocol = "prot" + FtagGrupoMsg;
    for (int i = 1; !Leitor.rExtrai(2, protocol, "", i).empty(); ++i) {
      TProtDFeCollectionItem& item = *ProtDFe.New();
      item.XMLprotDFe = Leitor.Grupo;
      if (!Leitor.rExtrai(3, "infProt").empty()) ReadProtocol(item);
    }
    return true;
  });
}

void TRetConsReciDFe::ReadProtocol(TProtDFeCollectionItem& item) {
  item.Id = Leitor.rAtributo("Id").AsText();
  item.tpAmb = ReadAmbiente(Leitor);
  item.verAplic = ReadText(Leitor, "verAplic");
  item.chDFe = ReadText(Leitor, "ch" + FtagGrupoMsg);
  item.dhRecbto = ReadDateTime(Leitor, "dhRecbto");
  item.nProt = ReadText(Leitor, "nProt");
  item.digVal = ReadText(Leitor, "digVal");
  item.cStat = ReadInt(Leitor, "cStat");
  item.xMotivo = ReadText(Leitor, "xMotivo");
  item.cMSg = ReadInt(Leitor, "cMsg");
  item.xMsg = ReadText(Leitor, "xMsg");
}

}  // namespace velnor
