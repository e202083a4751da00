#pragma once

// The A4 portrait DANFE: bands, controls and the preparation that fills them
// from the document and the component's settings before every pass.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printing/danfe/frl_danfe_rl.h"

namespace velnor {

class TProd;
class TDetCollectionItem;

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
 public:
  TfrlDANFeRLRetrato();

  // The preparation, the report title and the logo on top; run by the engine
  // at the start of every pass.
  void RLNFeBeforePrint();

  int FNumItem = 0;
  std::string FRecebemoDe;

 protected:
  // A form of the design of that name, for the forms that share these handlers.
  explicit TfrlDANFeRLRetrato(std::string_view design);

  void Preparar() override;

  report::Control& C(std::string_view name) { return RLNFe.ControlNamed(name); }
  report::Band& B(std::string_view name);
  // Restores the design at the start of a pass (the first pass keeps it).
  void RestaurarDesenho();

  // The preparation steps, in their order (Passos lists them); each is a
  // hook the landscape words for its page.
  static const std::vector<void (TfrlDANFeRLRetrato::*)()>& Passos();
  // The component's margins; the cancelled / denied banner hidden.
  virtual void MargensEFaixa();
  virtual void AjustarAlturaItens();
  virtual void CarregarLogoEMarcaDagua();
  virtual void ResumoCanhoto();
  virtual void LinhasRodape();
  virtual void MarcasDeSituacao();
  void CabecalhoColunasItens();
  // The code column's width: LarguraCodProd, or wider, up to 90 pixels, when
  // a code of the note does not fit it whole at the smallest size.
  int LarguraDoCodigo();
  // What the code column prints of an item: ManterCodigo here.
  virtual std::string TextoDoCodigo(const TProd& prod) const;
  virtual void ColunaDesconto();
  virtual void FormularioContinuo();
  void LogoExpandida();
  virtual void AplicarFontes();
  virtual void AlturaDasLinhas();
  // One row of a box: its vertical lines and its caption / value pairs.
  struct LinhaDeCaixa {
    std::vector<const char*> verticais;
    std::vector<std::pair<const char*, const char*>> celulas;
  };
  // Places the rows of a box, the first at `topo` and each one common row
  // height below the last: the vertical lines from the row's top, `alturaVertical`
  // high; each caption one point below the top, each value at the row's bottom.
  void PosicionarLinhas(double topo, const std::vector<LinhaDeCaixa>& linhas,
                        double alturaVertical);
  static const std::vector<LinhaDeCaixa>& LinhasDoDestinatario();
  static const std::vector<LinhaDeCaixa>& LinhasDoTransporte();
  static std::vector<LinhaDeCaixa> LinhasDoImposto(std::vector<const char*> verticaisDaSegunda);
  // What both forms place alike in three boxes whose top is set, `H` the
  // common row height: the invoice row's captions and values around its
  // shading; the tax totals' height, rows and total, the second row's rules
  // named; the transport's rows, below each other in a box `H` high each.
  void LinhaDaFatura(const report::Control& caixa, report::Control& sombra, double H);
  void QuadroDosImpostos(report::Control& caixa, std::vector<const char*> verticaisDaSegunda, double H);
  void LinhasDoQuadroDeTransporte(const report::Control& caixa, double H);
  // The height the volumes past the first add to the transport's box: their
  // rows once placed, else a line each.
  double AlturaDosVolumesExtras();
  // The transport's box, its rows and its band, around the volumes' rows.
  virtual void QuadroDoTransporte();
  virtual void DadosAdicionaisAuxiliar();
  virtual void IdentificacaoEChave();
  virtual void Emitente();
  virtual void Destinatario();
  virtual void Impostos();
  virtual void ISSQN();
  virtual void Transporte();
  virtual void LocaisEntregaRetirada();
  void FaturaDuplicatasPagamentos();
  // Unit, quantity and unit value of an item by ImprimeValor.
  void UnidadeQuantidadeValor(const TProd& prod);
  // ICMS and IPI cells of an item.
  void ValoresDoItem(const TDetCollectionItem& det);
  // The invoice row alone.
  void FaturaReal();
  virtual void LegendasCST();
  // The texts of the page's boxes fitted to them (the items' rows fit theirs
  // as they print); what is cut of the issuer's, the recipient's and the
  // places' texts, and of the invoice's and duplicates' numbers, goes into
  // the additional data, and so do the duplicates the grid has no cell for.
  void AjustarTextos();
  virtual void DividirDadosAdicionais();
  virtual void LayoutCanhoto();
  virtual void MolduraContinuacao();
  void QuantidadeDeItens();
  virtual void DadosAdicionaisExpansiveis();
  // The report's title: the digits of the access key.
  void TituloDoRelatorio();
  // With LogoemCima: the logo above the issuer's texts.
  virtual void LogoEmCima();

  // Band handlers.
  virtual void rlbEmitenteBeforePrint(report::Band& band);
  virtual void rlbDadosAdicionaisBeforePrint(report::Band& band);
  virtual void rlbItensBeforePrint(report::Band& band, bool& print);
  virtual void RLBandInfAdBeforePrint(report::Band& band, bool& print);

  std::optional<report::ReportLayout> FDesenho;
  // Names of the item header's divider after the code column and of the one
  // before the NCM; the EAN's caption, cell and their lines on the forms that
  // have them.
  struct DesenhoCabecalhoItens {
    const char* divisor;
    const char* ncm;
    const char* rotuloEan = nullptr;
    const char* ean = nullptr;
    const char* divisorEan = nullptr;
    const char* linhaEan = nullptr;
  };
  DesenhoCabecalhoItens FCabecalhoItens{"rlsDivProd", "rlsDivProd2"};
  // Names of the columns around the discount; the design holds, as controls
  // named after the item's fields with "ComDesconto" added, where the
  // quantity, unit value and total columns and their lines stand when the
  // discount column shows.
  struct DesenhoColunaDesconto {
    const char* divisorDesconto;
    const char* divisorUnitario;
    const char* divisorTotal;
    const char* unitarioSup;
    const char* unitarioInf;
    const char* totalSup;
    const char* totalInf;
    const char* legendaQuantidade;
  };
  DesenhoColunaDesconto FColunaDesconto{"rlsDivProd14",        "rlsDivProd7",      "rlsDivProd8",
                                        "lblValorUnitarioSup", "lblValorUnitarioInf", "lblValorTotalSup",
                                        "lblValorTotal",       "lblQuantidade"};
  // Names and texts the landscape words otherwise.
  std::string FBandaRetirada = "rlbRetirada";
  std::string FBandaEntrega = "rlbEntrega";
  std::string FSeparadorCEP = " - CEP:";
  // The lines around an item's additional-information row.
  struct LinhasInfAd {
    const char* esquerda;
    const char* direita;
    const char* inferior;
  };
  LinhasInfAd FLinhasInfAd{"RLDInfAdEsquerda", "RLDInfAdDireita", "RLDInfAdInferior"};
  // The duplicates' and payments' grids: the name of their cells' first
  // column and its first number, the frame, whose vertical lines are named
  // after it; the title that words itself by the cells filled, if any.
  struct DesenhoGrade {
    const char* celula;
    int primeira;
    const char* moldura;
    const char* titulo;
    const char* curto;
    const char* longo;
  };
  struct DesenhoGrades {
    DesenhoGrade duplicatas, pagamentos;
  };
  DesenhoGrades FGrades{{"rllFatNum", 1, "rliFatura", nullptr, nullptr, nullptr},
                        {"RLPagDescricao", 0, "rliPagamentoReal", nullptr, nullptr, nullptr}};
  // The cells of a grid as designed, counted once a pass: this form adds none.
  int Celulas(const DesenhoGrade& grade);
  std::map<std::string, int, std::less<>> FCelulas;
  // The frame and the band follow the rows filled, the frame as high as the
  // designed one less the rows left empty, the band as much taller than it as
  // designed.
  void Grade(report::Band& band, const DesenhoGrade& grade, int preenchidas);
  const char* FPagamentoAVista = "PAGAMENTO A VISTA";
  // The growing additional-data box: room below its memo, and how far below
  // it the print lines stand.
  struct DesenhoRodapeExpansivel {
    double folga, linhasAbaixo;
  };
  DesenhoRodapeExpansivel FRodapeExpansivel{10, 0};
  // Height of an item row before its texts grow it, set at every pass.
  double FAlturaItem = 0;
  // The item row's controls as the preparation leaves them: every row's
  // texts start from their fonts, so that a text fitted to one row does not
  // shrink the next.
  std::vector<report::Control> FLinhaDoItem;
  // Gives the row's texts their fonts back; fits them once it is filled.
  void ComecarLinhaDoItem(report::Band& band);
  static void AjustarLinhaDoItem(report::Band& band);
  // Whether the items have started printing in this pass.
  bool FItensIniciados = false;
  // Height of an item's additional-information row as designed.
  double FAlturaInfAd = 0;
};

}  // namespace velnor
