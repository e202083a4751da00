// The DANFE's texts fitted to their boxes, and what is cut of the parties'
// texts and of the invoice's and duplicates' numbers moved into the additional
// data, and the duplicates the grid has no cell for, so that nothing of the
// note is lost.

#include <map>
#include <string>
#include <string_view>

#include "nfe/danfe_texts/additional_information.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/model/nfe.h"
#include "platform/report/text_fitting.h"
#include "printing/danfe/frl_danfe_rl_retrato.h"
#include "printing/reports/moved_texts.h"

namespace velnor {

using namespace report;

namespace {

// The memos whose texts the form splits or sizes itself.
const std::vector<std::string_view> kTextosDivididos = {"rlmDadosAdicionais", "rlmDadosAdicionaisAuxiliar",
                                                        "rlmContinuacaoDadosAdicionais"};

// The parties' texts whose cut part goes to the additional data, in the
// order it goes there, with the words that introduce it. The recipient's
// complement, when its cell cannot hold it, goes there whole after the address.
constexpr const char* kComplemento = "";
constexpr std::pair<const char*, const char*> kTextosDasPartes[] = {
    {"rlmEmitente", "Nome do emitente"},
    {"rlmEndereco", "Endereço do emitente"},
    {"rllDestNome", "Nome do destinatário"},
    {"rllDestEndereco", "Endereço do destinatário"},
    {kComplemento, "Complemento do destinatário"},
    {"rllDestBairro", "Bairro do destinatário"},
    {"rllDestCidade", "Município do destinatário"},
    {"RLLquadroRetiradaNome", "Nome do local de retirada"},
    {"RLLquadroRetiradaEndereco", "Endereço do local de retirada"},
    {"RLLquadroRetiradaBairro", "Bairro do local de retirada"},
    {"RLLquadroRetiradaMunicipio", "Município do local de retirada"},
    {"RLLquadroEntregaNome", "Nome do local de entrega"},
    {"RLLquadroEntregaEndereco", "Endereço do local de entrega"},
    {"RLLquadroEntregaBairro", "Bairro do local de entrega"},
    {"RLLquadroEntregaMunicipio", "Município do local de entrega"},
};

}  // namespace

void TfrlDANFeRLRetrato::AjustarTextos() {
  std::map<std::string, std::string, std::less<>> cortados;
  // The recipient's address without its complement when the cell cannot
  // hold both: the complement goes whole to the additional data.
  const TenderDest& e = fpNFe->Dest.EnderDest;
  Band& destinatario = B("rlbDestinatario");
  Control& endereco = C("rllDestEndereco");
  if (!e.xCpl.empty()) {
    Control prova = endereco;
    if (!ShrinkWrapThenCutInItsRoom(destinatario.Controls(), prova, destinatario.height).empty()) {
      endereco.text = danfe::StreetAndNumber(e.xLgr, e.nro);
      cortados[kComplemento] = e.xCpl;
    }
  }
  for (Band& band : RLNFe.Bands())
    for (CutText& corte : ShrinkWrapThenCutEach(band, kTextosDivididos))
      cortados.emplace(std::move(corte.control), std::move(corte.rest));
  // The page's background too (the landscape's turned receipt stub): what is
  // cut there the form's own boxes print whole.
  const PageSetup& pagina = RLNFe.Layout().page;
  ShrinkWrapThenCutEach(RLNFe.Layout().Background(), MmToPixels(pagina.heightMm - pagina.marginTopMm));
  MovedTexts movidos;
  auto mover = [&](std::string_view controle, std::string_view rotulo) {
    const auto cortado = cortados.find(controle);
    if (cortado != cortados.end()) movidos.Add(rotulo, cortado->second);
  };
  for (const auto& [controle, rotulo] : kTextosDasPartes) mover(controle, rotulo);
  // What is cut of the invoice's and the duplicates' numbers, fiscal
  // identifiers, goes on there too.
  mover("RlbDadoNumero", "Número da fatura");
  const int duplicatas = Celulas(FGrades.duplicatas);
  for (int i = 0; i < duplicatas; ++i)
    mover(FGrades.duplicatas.celula + std::to_string(FGrades.duplicatas.primeira + i),
          "Número da " + std::to_string(i + 1) + "ª duplicata");
  // The duplicates the grid has no cell for: number, due date and value.
  if (fpNFe->Cobr.Dup.Count() > duplicatas) movidos.Add("Duplicatas", danfe::DuplicatesFrom(*fpNFe, duplicatas));
  if (movidos.Empty()) return;
  std::string& dados = C("rlmDadosAdicionaisAuxiliar").text;
  dados = movidos.After(std::move(dados));
}

}  // namespace velnor
