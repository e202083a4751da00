#include "nfe/messages/csc_administration.h"

#include "fiscal/text/text_utils.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"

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
    Gerador.wCampo(tcStr, "AP07", "idCsc", 6, 6, 1,
                   PadLeftWithZerosKeepLong(std::to_string(idCsc), 6), "Identificador do CSC");
    Gerador.wCampo(tcStr, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
    Gerador.wGrupo("/dadosCsc");
  }
  Gerador.wGrupo("/admCscNFCe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() const { return TimeStampedFileName("-ped-csc.xml"); }

bool TRetAdmCSCNFCe::LerXml() {
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.rExtrai(1, "retAdmCscNFCe").empty()) return false;
    versao = Leitor.rAtributo("versao").AsText();
    tpAmb = ReadAmbiente(Leitor);
    bool ok = false;
    indOP = StrToTpcnIndOperacao(ok, ReadText(Leitor, "indOp"));
    cStat = ReadInt(Leitor, "cStat");
    xMotivo = ReadText(Leitor, "xMotivo");
    int i = 1;
    for (; !Leitor.rExtrai(2, "dadosCsc", "", i).empty(); ++i) {
      TRetdadosCscCollectionItem& item = *dadosCsc.New();
      item.idCsc = ReadInt(Leitor, "idCsc");
      item.codigoCsc = ReadText(Leitor, "codigoCsc");
    }
    if (i == 1) dadosCsc.New();
    return true;
  });
}

}  // namespace velnor
