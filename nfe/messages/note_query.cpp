#include "nfe/messages/note_query.h"

#include <algorithm>
#include <array>

#include "fiscal/text/text_utils.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"

namespace velnor {
namespace {

constexpr std::array kProtocolStatuses{100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
constexpr std::array kCancellationStatuses{101, 151, 155};

template <std::size_t N>
bool IsOneOf(std::int32_t status, const std::array<int, N>& statuses) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace

bool TConsSitNFe::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("consSitNFe", kNFeNamespaceAttribute, Versao));
  Gerador.wCampo(tcStr, "EP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  Gerador.wCampo(tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
  Gerador.wGrupo("/consSitNFe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return KeepDigitsOnly(chNFe) + "-ped-sit.xml"; }

bool TRetConsSitNFe::LerXml() {
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    if (Leitor.rExtrai(1, "retConsSitNFe").empty()) return false;
    versao = Leitor.rAtributo("versao").AsText();
    ReadAnswerStatus(Leitor, *this);
    nRec = ReadText(Leitor, "nRec");
    dhRecbto = ReadDateTime(Leitor, "dhRecbto");
    chNfe = ReadText(Leitor, "chNFe");

    if (IsOneOf(cStat, kProtocolStatuses)) ReadProtocol();
    retCancNFe.cStat = 0;
    if (IsOneOf(cStat, kCancellationStatuses)) ReadCancellation();
    ReadEvents();
    return true;
  });
}

void TRetConsSitNFe::ReadProtocol() {
  if (Leitor.rExtrai(2, "protNFe").empty()) return;
  XMLprotNFe = Leitor.Grupo;
  if (Leitor.rExtrai(3, "infProt").empty()) return;
  protNFe.tpAmb = ReadAmbiente(Leitor);
  protNFe.verAplic = ReadText(Leitor, "verAplic");
  protNFe.chNFe = ReadText(Leitor, "chNFe");
  protNFe.dhRecbto = ReadDateTime(Leitor, "dhRecbto");
  protNFe.nProt = ReadText(Leitor, "nProt");
  protNFe.digVal = ReadText(Leitor, "digVal");
  protNFe.cStat = ReadInt(Leitor, "cStat");
  protNFe.xMotivo = ReadText(Leitor, "xMotivo");
  protNFe.cMsg = ReadInt(Leitor, "cMsg");
  protNFe.xMsg = ReadText(Leitor, "xMsg");
}

void TRetConsSitNFe::ReadCancellation() {
  if (Leitor.rExtrai(2, "infCanc").empty()) return;
  ReadAnswerStatus(Leitor, retCancNFe);
  retCancNFe.chNFE = ReadText(Leitor, "chNFe");
  retCancNFe.dhRecbto = ReadDateTime(Leitor, "dhRecbto");
  retCancNFe.nProt = ReadText(Leitor, "nProt");
}

void TRetConsSitNFe::ReadEvents() {
  procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
  for (int i = 1; !Leitor.rExtrai(2, "procEventoNFe", "", i).empty(); ++i) {
    TRetEventoNFe& event = procEventoNFe->New()->RetEventoNFe;
    event.Leitor.Arquivo = Leitor.Grupo;
    event.XML = Leitor.Grupo;
    event.LerXml();
  }
}

}  // namespace velnor
