// Transport group: freight modality, carrier, retained ICMS, vehicle, trailers
// and volumes with their seals.

#include <array>
#include <string>

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/tax_field_writers.h"
#include "nfe/writer/writer_common.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// Writes the transport group: GerarTransp opens it, writes the freight modality and calls the part
// writers in the order the elements take in the XML. Carrier, retained ICMS and vehicle each
// return without opening their group when the model holds nothing for them, while trailers,
// volumes and seals get one group per list entry. Invalid content does not stop the writing: the
// field goes out and an alert is added beside it.
constexpr std::string_view kSiglaUF = "Sigla da UF";

// placa, UF (checked when given) and RNTC of the vehicle or a trailer.
void WriteVehicle(TGerador& gerador, const TVehicleFields& vehicle,
                  std::array<std::string_view, 3> ids) {
  gerador.wCampo(tcStr, ids[0], "placa", 6, 7, 1, vehicle.placa, "Placa do Veículo");
  // An empty UF skips the check below, while one made only of blanks is checked.
  gerador.wCampo(tcStr, ids[1], "UF", 2, 2, 0, vehicle.UF, kSiglaUF);
  if (!vehicle.UF.empty() && !IsValidUFAcronym(vehicle.UF))
    gerador.wAlerta(ids[1], "UF", kSiglaUF, kConteudoInvalido);
  gerador.wCampo(tcStr, ids[2], "RNTC", 1, 20, 0, vehicle.RNTC,
                 "Registro Nacional de Transportador de Carga (ANTT)");
}

}  // namespace

// wagon and ferry identification are written here directly, since they are single fields between
// the trailers and the volumes.
void TNFeW::GerarTransp() {
  const TTransp& transp = FNFe.Transp;
  Gerador.wGrupo("transp", "X01");
  Gerador.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, TpcnModalidadeFreteToStr(transp.modFrete),
                 "Modalidade do Frete");
  GerarTranspTransporta();
  GerarTranspRetTransp();
  GerarTranspVeicTransp();
  GerarTranspReboque();
  Gerador.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, transp.vagao, "Identificação do vagão");
  Gerador.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, transp.balsa, "Identificação da balsa");
  GerarTranspVol();
  Gerador.wGrupo("/transp");
}

void TNFeW::GerarTranspTransporta() {
  const TTransporta& t = FNFe.Transp.Transporta;
  // One filled field is enough to open the group; fields made only of blanks count as empty.
  if (IsBlank(t.CNPJCPF) && IsBlank(t.xNome) && IsBlank(t.IE) && IsBlank(t.xEnder) &&
      IsBlank(t.xMun) && IsBlank(t.UF))
    return;
  Gerador.wGrupo("transporta", "X03");
  if (!IsBlank(t.CNPJCPF)) Gerador.wCampoCNPJCPF("X04", "X05", t.CNPJCPF);
  Gerador.wCampo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
  // The word ISENTO (exempt) has to bypass KeepDigitsOnly, which would strip it to nothing. The
  // match ignores blanks around the word but not case, so "isento" takes the other branch.
  if (text::Trim(t.IE) == "ISENTO") {
    Gerador.wCampo(tcStr, "X07", "IE", 2, 14, 0, t.IE, "Inscrição Estadual");
  } else {
    Gerador.wCampo(tcStr, "X07", "IE", 2, 14, 0, KeepDigitsOnly(t.IE), "Inscrição Estadual");
    // The check runs only when the option asks for it, and gets the registration as typed, not the
    // digits written above, along with the UF whose rules apply.
    if (Opcoes.ValidarInscricoes() && !t.IE.empty() && !IsValidStateRegistration(t.IE, t.UF))
      Gerador.wAlerta("X07", "IE", "Inscrição Estadual", kConteudoInvalido);
  }
  Gerador.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  Gerador.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
  // Unlike the vehicle's UF, one made only of blanks is skipped here, with neither field nor
  // alert.
  if (!IsBlank(t.UF)) {
    Gerador.wCampo(tcStr, "X10", "UF", 1, 2, 0, t.UF, kSiglaUF);
    if (!IsValidUFAcronym(t.UF)) Gerador.wAlerta("X10", "UF", kSiglaUF, kConteudoInvalido);
  }
  Gerador.wGrupo("/transporta");
}

void TNFeW::GerarTranspRetTransp() {
  const TretTransp& r = FNFe.Transp.retTransp;
  const Currency zero;
  // A CFOP or a municipality code alone opens the group, and the four values then go out with
  // occurrence 1 even at zero. Negative values count as not given.
  if (r.vServ <= zero && r.vBCRet <= zero && r.pICMSRet <= zero && r.vICMSRet <= zero &&
      IsBlank(r.CFOP) && r.cMunFG <= 0)
    return;
  Gerador.wGrupo("retTransp", "X11");
  WriteAmount(Gerador, "X12", "vServ", 1, r.vServ,
              "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor "
              "do Serviço");
  WriteAmount(Gerador, "X13", "vBCRet", 1, r.vBCRet, "BC da Retenção do ICMS");
  Gerador.wCampo(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
  WriteAmount(Gerador, "X15", "vICMSRet", 1, r.vICMSRet, "Valor do ICMS Retido");
  Gerador.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, KeepDigitsOnly(r.CFOP), "CFOP");
  // The code is written before it is checked, so an invalid one appears in the XML as well as in
  // the alert.
  Gerador.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG),
                 "Código do Município FG");
  if (!IsValidMunicipalityCode(r.cMunFG))
    Gerador.wAlerta("X17", "cMunFG", "Código do Município FG", kConteudoInvalido);
  Gerador.wGrupo("/retTransp");
}

void TNFeW::GerarTranspVeicTransp() {
  const TveicTransp& v = FNFe.Transp.veicTransp;
  // Without this test a note with no vehicle would get a veicTransp group, since WriteVehicle
  // calls wCampo for the plate with occurrence 1.
  if (IsBlank(v.placa) && IsBlank(v.UF) && IsBlank(v.RNTC)) return;
  Gerador.wGrupo("veicTransp", "X18");
  WriteVehicle(Gerador, v, {"X19", "X20", "X21"});
  Gerador.wGrupo("/veicTransp");
}

void TNFeW::GerarTranspReboque() {
  const TreboqueCollection& reboques = FNFe.Transp.Reboque;
  // The limit of 5 goes to the alert only; the loop does not stop there, so six trailers give six
  // groups.
  AlertarOcorrencias(reboques.Count(), 5, "X22", "reboque", "Reboque");
  for (const TreboqueCollectionItem* reboque : reboques) {
    Gerador.wGrupo("reboque", "X22");
    WriteVehicle(Gerador, *reboque, {"X23", "X24", "X25"});
    Gerador.wGrupo("/reboque");
  }
}

void TNFeW::GerarTranspVol() {
  const TVolCollection& volumes = FNFe.Transp.Vol;
  // Loops by index because GerarTranspVolLacres finds its volume again by position.
  for (int i = 0; i < volumes.Count(); ++i) {
    const TVolCollectionItem& vol = *volumes.GetItem(i);
    Gerador.wGrupo("vol", "X26");
    Gerador.wCampo(tcInt64, "X27", "qVol", 1, 15, 1, vol.qVol, "Quantidade de volumes transportados");
    Gerador.wCampo(tcStr, "X28", "esp", 1, 60, 0, vol.esp, "Espécie dos volumes transportados");
    Gerador.wCampo(tcStr, "X29", "marca", 1, 60, 0, vol.marca, "Marca dos volumes transportados");
    Gerador.wCampo(tcStr, "X30", "nVol", 1, 60, 0, vol.nVol, "Numeração dos volumes transportados");
    Gerador.wCampo(tcDe3, "X31", "pesoL", 1, 15, 0, vol.pesoL, "Peso Líquido (em kg)");
    Gerador.wCampo(tcDe3, "X32", "pesoB", 1, 15, 0, vol.pesoB, "Peso Bruto (em kg)");
    // Must stay before the closing tag, so that the seals are nested in their own volume.
    GerarTranspVolLacres(i);
    Gerador.wGrupo("/vol");
  }
}

// i must be a valid index into Vol. Each seal gets its own lacres group, and a volume without
// seals gets none.
void TNFeW::GerarTranspVolLacres(int i) {
  for (const TLacresCollectionItem* lacre : FNFe.Transp.Vol.GetItem(i)->Lacres) {
    Gerador.wGrupo("lacres", "X33");
    Gerador.wCampo(tcStr, "X34", "nLacre", 1, 60, 1, lacre->nLacre, "Número dos Lacres");
    Gerador.wGrupo("/lacres");
  }
}

}  // namespace velnor
