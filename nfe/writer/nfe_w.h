#pragma once

// TNFeW writes one TNFe as the XML of its layout version (2.00, 3.10, 4.00).
// It never raises for bad data: each failed check adds a line to
// Gerador.ListaDeAlertas and the value is written anyway; GerarXml only tells
// whether the alert list stayed empty. The group writers are spread over the
// files of this folder, one file per family of groups.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/tax_codes.h"
#include "fiscal/time/time_zones.h"
#include "fiscal/xml/gerador.h"
#include "nfe/model/nfe.h"
#include "nfe/writer/gerador_opcoes.h"

namespace velnor {

class TNFeW {
 public:
  using TGeradorOpcoes = nfe_writer::TGeradorOpcoes;

  // Keeps the model (not owned) and sets the element writer's tag path and
  // line-break options.
  explicit TNFeW(TNFe& AOwner);
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  // Writes the document into Gerador.ArquivoFormatoXML, and with
  // Opcoes.GerarTXTSimultaneamente its TXT records into Gerador.ArquivoFormatoTXT;
  // true when no alert was raised. Overwrites infNFe.ID, Ide.cDV and Ide.cNF from the access key. Only a
  // failed municipality lookup of the address normaliser raises.
  bool GerarXml();
  // The access key alone, as GerarXml works it out first: sets infNFe.ID,
  // Ide.cDV and Ide.cNF without writing the document.
  void GerarChave();
  // The digits of infNFe.ID followed by "-nfe.xml".
  std::string ObterNomeArquivo() const;

  TNFe& NFe() const { return FNFe; }

  TGerador Gerador;
  TGeradorOpcoes Opcoes;
  // Identifier and value of the responsible technician's code; the code itself
  // is only ever written as its hash.
  std::int32_t IdCSRT = 0;
  std::string CSRT;
  // The time zone the date-times are written in (the component's setting).
  TTimeZoneConf TimeZone;

 private:
  // Frame.
  void GerarInfNFeSupl();
  void GerarSignature();
  void GerarProtNFe();
  // Adds the occurrence alert when `count` passes `limit`.
  void AlertarOcorrencias(int count, int limit, std::string_view ID, std::string_view TAG,
                          std::string_view Descricao);

  // Identification and referenced documents.
  void GerarIde();
  void GerarIdeNFref();
  void GerarRefNFe(int i);
  void GerarRefNF(int i);
  void GerarRefNFP(int i);
  void GerarRefCTe(int i);
  void GerarRefECF(int i);

  // Parties and authorised downloaders.
  void GerarEmit();
  void GerarEmitEnderEmit();
  void GerarAvulsa();
  void GerarDest();
  // The UF written, for the recipient's state registration check.
  void GerarDestEnderDest(std::string& UF);
  void GerarRetirada();
  void GerarEntrega();
  void GerarautXML();

  // Items and products.
  void GerarDet();
  void GerarDetProd(int i);
  void GerarDetProdDI(int i);
  void GerarDetProdDIadi(int i, int j);
  void GerarDetProddetExport(int i);
  void GerarDetProdRastro(int i);
  // Specific product details.
  void GerarDetProdVeicProd(int i);
  void GerarDetProdMed(int i);
  void GerarDetProdArma(int i);
  void GerarDetProdComb(int i);
  void GerarDetProdCombCIDE(int i);
  void GerarDetProdCombencerrante(int i);
  void GerarDetProdCombOrigComb(int i);
  void GerarDetProdCombICMS(int i);
  void GerarDetProdCombICMSInter(int i);
  void GerarDetProdCombICMSCons(int i);
  // Opening of the item's taxes: chooses the tax groups below.
  void GerarDetImposto(int i);

  // ICMS group of item i (zero-based).
  void GerarDetImpostoICMS(int i);
  bool DeveGerarTagRejeicao938() const;
  bool DeveGerarTagRejeicao906() const;

  // Other item taxes, returned tax and item observations of item i.
  void GerarDetImpostoIPI(int i);
  void GerarDetImpostoII(int i);
  void GerarDetImpostoPIS(int i);
  void GerarDetImpostoPISST(int i);
  void GerarDetImpostoCOFINS(int i);
  void GerarDetImpostoCOFINSST(int i);
  void GerarDetImpostoISSQN(int i);
  void GerarDetImpostoICMSUFDest(int i);
  void GerarDetImpostoDevol(int i);
  void GerarDetObsItem(int i);

  // Totals.
  void GerarTotal();
  void GerarTotalICMSTotal();
  void GerarTotalISSQNtotal();
  void GerarTotalretTrib();

  // Transport, billing and payment.
  void GerarTransp();
  void GerarTranspTransporta();
  void GerarTranspRetTransp();
  void GerarTranspVeicTransp();
  void GerarTranspReboque();
  void GerarTranspVol();
  void GerarTranspVolLacres(int i);
  void GerarCobr();
  void GerarCobrFat();
  void GerarCobrDup();
  void GerarPag();

  // Closing groups.
  void GerarInfIntermed();
  void GerarInfAdic();
  void GerarInfAdicObsCont();
  void GerarInfAdicObsFisco();
  void GerarInfAdicProcRef();
  void GerarExporta();
  void GerarCompra();
  void GerarCana();
  void GerarCanaFordia();
  void GerarCanadeduc();
  void GerarinfRespTec();

  // Municipality code, name and UF to write for an address of the country cPais.
  void AjustarMunicipioUF(std::int32_t& cMun, std::string& xMun, std::string& UF,
                          std::int32_t cPais);

  TNFe& FNFe;
  // Layout 3.10 or later: rates with four decimals.
  bool FUsar_tcDe4 = false;
  // "2.00", "3.10" or "4.00" of the last run.
  std::string FVersao;
  // Access key of the last run.
  std::string FChaveNFe;
};

}  // namespace velnor
