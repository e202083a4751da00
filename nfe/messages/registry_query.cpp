#include "nfe/messages/registry_query.h"

#include "fiscal/text/text_utils.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// The trimmed text, padded with zeros on the left to `width` when shorter.
std::string PaddedNumber(const TLeitor& leitor, std::string_view tag, int width) {
  const std::string number = text::Trim(ReadText(leitor, tag));
  if (number.empty() || TextLength(number) >= width) return number;
  return PadLeftWithZeros(number, width);
}

}  // namespace

bool TConsCad::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("ConsCad", kNFeNamespaceAttribute, Versao));
  Gerador.wGrupo("infCons");
  Gerador.wCampo(tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  Gerador.wCampo(tcStr, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  if (!IE.empty())
    Gerador.wCampo(tcStr, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!CNPJ.empty())
    Gerador.wCampoCNPJCPF("GP07", "CNPJ", CNPJ);
  else if (!CPF.empty())
    Gerador.wCampoCNPJCPF("GP08", "CPF", CPF);
  Gerador.wGrupo("/infCons");
  Gerador.wGrupo("/ConsCad");
  return Gerador.ListaDeAlertas.empty();
}

bool TRetConsCad::LerXML() {
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    versao = Leitor.rAtributo("versao").AsText();
    if (Leitor.rExtrai(1, "infCons").empty()) return false;
    ReadCNPJAndCPF();
    // The group has no tpAmb: it stays as it reads absent.
    ReadAnswerStatus(Leitor, *this);
    UF = ReadText(Leitor, "UF");
    IE = ReadText(Leitor, "IE");
    dhCons = ReadDateTime(Leitor, "dhCons");

    int i = 1;
    for (; !Leitor.rExtrai(2, "infCad", "", i).empty(); ++i) ReadEntry(*InfCad.New());
    if (i == 1) InfCad.New();
    return true;
  });
}

void TRetConsCad::ReadCNPJAndCPF() {
  CNPJ = PaddedNumber(Leitor, "CNPJ", 14);
  CPF = PaddedNumber(Leitor, "CPF", 11);
}

void TRetConsCad::ReadEntry(TInfCadCollectionItem& item) {
  ReadCNPJAndCPF();
  item.CNPJ = CNPJ;
  item.CPF = CPF;
  item.IE = ReadText(Leitor, "IE");
  item.UF = ReadText(Leitor, "UF");
  item.cSit = ReadInt(Leitor, "cSit");
  item.indCredNFe = ReadInt(Leitor, "indCredNFe");
  item.indCredCTe = ReadInt(Leitor, "indCredCTe");
  item.xNome = ReadText(Leitor, "xNome");
  item.xFant = ReadText(Leitor, "xFant");
  item.xRegApur = ReadText(Leitor, "xRegApur");
  item.CNAE = ReadInt(Leitor, "CNAE");
  item.dIniAtiv = ReadDate(Leitor, "dIniAtiv");
  item.dUltSit = ReadDate(Leitor, "dUltSit");
  item.dBaixa = ReadDate(Leitor, "dBaixa");
  item.IEUnica = ReadText(Leitor, "IEUnica");
  item.IEAtual = ReadText(Leitor, "IEAtual");
  item.xLgr = ReadText(Leitor, "xLgr");
  item.nro = ReadText(Leitor, "nro");
  item.xCpl = ReadText(Leitor, "xCpl");
  item.xBairro = ReadText(Leitor, "xBairro");
  item.cMun = ReadInt(Leitor, "cMun");
  item.xMun = ReadText(Leitor, "xMun");
  item.CEP = ReadInt(Leitor, "CEP");
}

}  // namespace velnor
