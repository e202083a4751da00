// The portrait DANFE's header and document boxes: status marks, key block,
// issuer, recipient, places, taxes, ISSQN, transport, invoice, duplicates and
// payments.

#include <algorithm>

#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/code_descriptions.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/issuer_texts.h"
#include "nfe/danfe_texts/payment_description.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"
#include "platform/report/fonts.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "platform/text/text_utils.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/frl_danfe_rl_retrato.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

namespace {

// A note the portrait DANFE marks as denied.
constexpr AnswerCodes kPrintedAsDenied{kUseDenied, kDeniedOnRecord, kDeniedIssuerIrregular,
                                       kDeniedRecipientIrregular};

}  // namespace

using namespace report;
using danfe::Money;

// Decides which marks show, going from the caller's cancellation flag to the status in the
// protocol. For the protocol's caption and value it sets only the visibility; IdentificacaoEChave
// sets their texts.
void TfrlDANFeRLRetrato::MarcasDeSituacao() {
  const TNFe& nfe = *fpNFe;
  Control& homologacao = C("rllHomologacao");
  homologacao.visible = nfe.Ide.tpAmb == taHomologacao;
  if (homologacao.visible) homologacao.text = danfe::kHomologationMark;
  Control& descricao = C("rllDadosVariaveis3_Descricao");
  Control& protocolo = C("rllDadosVariaveis3");
  Control& motivo = C("rllXmotivo");
  // Everything starts visible so that a branch below has to hide just what its status does not
  // print, whatever an earlier run left.
  descricao.visible = protocolo.visible = motivo.visible = true;
  Band& faixa = B("rlbCanceladaDenegada");
  Control& aviso = C("RLLCanceladaDenegada");
  faixa.visible = fpDANFe->Cancelada;
  // Puts one mark in both the reason line and the wide band, so the two cannot disagree.
  auto marcar = [&](const char* texto) {
    motivo.text = texto;
    faixa.visible = true;
    aviso.text = texto;
  };
  if (fpDANFe->Cancelada) {
    marcar(danfe::kCancelledMark);
    // The caller's flag wins over any protocol status, even an authorised one.
    return;
  }
  const int cStat = nfe.procNFe.cStat;
  // No status yet. Under normal or SCAN emission the note counts as not sent; in the other
  // emission types the reason line keeps its text and the protocol stays visible.
  if (cStat <= 0) {
    if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
      motivo.text = danfe::kNotSentMark;
      descricao.visible = protocolo.visible = false;
      // The homologation control is reused here for the mark of a note without protocol, so it
      // also shows in production and replaces the homologation text set above.
      homologacao.visible = true;
      homologacao.text = danfe::kNotProtocolledMark;
    }
  } else if (cStat == kUseAuthorised) {
    motivo.visible = false;
  } else if (kCancelledNote.Holds(cStat)) {
    marcar(danfe::kCancelledMark);
  } else if (kPrintedAsDenied.Holds(cStat)) {
    marcar(danfe::kDeniedMark);
  } else {
    // Any other status prints the authority's own reason and hides the protocol, as there is no
    // authorisation to quote.
    motivo.text = nfe.procNFe.xMotivo;
    descricao.visible = protocolo.visible = false;
  }
}

// Fills the key block first and then what depends on the emission type: the second barcode, the
// contingency notice, the portal lines and the protocol box.
void TfrlDANFeRLRetrato::IdentificacaoEChave() {
  const TNFe& nfe = *fpNFe;
  const std::string chave = KeepDigitsOnly(nfe.infNFe.ID);
  // The key shrinks until it fits its frame with 10 px to spare, never below the smallest size.
  Control& rotulo = C("rllChave");
  const Control& moldura = C("rliChave");
  // The centre is taken from the designed box before the text changes it, so the key stays centred
  // however far it shrinks.
  const double centro = rotulo.left + rotulo.width / 2;
  rotulo.text = FormatAccessKey(chave);
  auto ajustar = [&] {
    rotulo.width = TextWidth(rotulo.font, QString::fromStdString(rotulo.text));
    rotulo.left = centro - rotulo.width / 2;
  };
  ajustar();
  // The sum is the label's right edge within the frame, plus 10. In a frame 300 wide, a key 286
  // wide standing 7 in gives 303 and shrinks again; one 280 wide standing 10 in gives exactly 300
  // and stays. At the smallest size the loop ends even if the key still does not fit.
  while (rotulo.left - moldura.left + rotulo.width + 10 > moldura.width &&
         rotulo.font.size > report::kSmallestFontSize) {
    rotulo.font.size = std::max(report::kSmallestFontSize, rotulo.font.size - 1);
    ajustar();
  }
  Control& codigo = C("rlbCodigoBarras");
  codigo.visible = true;
  // The barcode takes the bare digits, while the label above carries the key as formatted for
  // reading.
  codigo.text = chave;

  C("rllNumNF0").text = C("rllNumNF1").text = danfe::NumberText(nfe.Ide.nNF);
  C("rllSERIE0").text = C("rllSERIE1").text = danfe::SeriesText(nfe.Ide.serie, 3);
  C("rllNatOperacao").text = nfe.Ide.natOp;
  C("rllEntradaSaida").text = TpcnTipoNFeToStr(nfe.Ide.tpNF);

  C("rllEmissao").text = FormatDateWithSlashes(nfe.Ide.dEmi);
  C("rllSaida").text = danfe::ExitDate(nfe.Ide);
  C("rllHoraSaida").text = danfe::ExitTime(nfe);
  Control& descricao = C("rllDadosVariaveis3_Descricao");
  Control& protocolo = C("rllDadosVariaveis3");
  descricao.text = danfe::kAuthorisationProtocolCaption;

  const TpcnTipoEmissao tpEmis = nfe.Ide.tpEmis;
  Control& codigoFS = C("rlbCodigoBarrasFS");
  // These are the same two emission types that fill in the barcode's text in the switch below; the
  // two places have to change together.
  codigoFS.visible = tpEmis == teContingencia || tpEmis == teFSDA;
  Band& aviso = B("rlbAvisoContingencia");
  // A first answer from the emission type alone; the DPEC case below replaces it according to the
  // protocol number.
  aviso.visible = tpEmis != teNormal;
  C("rllAvisoContingencia").text = danfe::kContingencyNotice;
  Control& portal1 = C("rllDadosVariaveis1a");
  Control& portal2 = C("rllDadosVariaveis1b");
  // The landscape has no third portal line.
  Control sem;
  // Looked up with FindControl because the control may be absent. The scratch control then takes
  // the assignments, and the code below needs no further checks.
  Control* terceira = RLNFe.FindControl("rllDadosVariaveis1c");
  Control& portal3 = terceira != nullptr ? *terceira : sem;
  portal1.visible = portal2.visible = portal3.visible = false;
  const TProcNFe& prot = nfe.procNFe;
  const std::string protocoloDoc = danfe::ProtocolWithTime(prot);
  switch (tpEmis) {
    case teNormal:
    case teSCAN:
    case teSVCAN:
    case teSVCRS:
    case teSVCSP:
      portal1.visible = portal2.visible = portal3.visible = prot.cStat > 0;
      // A protocol set on the printing component takes precedence over the one in the note.
      protocolo.text = !fpDANFe->Protocolo.empty() ? fpDANFe->Protocolo : protocoloDoc;
      break;
    case teContingencia:
    case teFSDA: {
      descricao.text = "DADOS DA NF-E";
      // The contingency key goes out twice: bare in the second barcode and formatted in the box
      // that otherwise holds the protocol, whose caption changes to suit.
      const std::string contingencia = TKespNFe::GerarChaveContingencia(nfe);
      codigoFS.text = contingencia;
      protocolo.text = FormatAccessKey(contingencia);
      break;
    }
    case teDPEC:
      portal1.visible = portal2.visible = true;
      // Without a protocol number the notice and the EPEC caption are printed; once there is one,
      // the notice disappears and the box shows the protocol under its usual caption. The third
      // portal line stays hidden in both cases.
      aviso.visible = prot.nProt.empty();
      if (aviso.visible) {
        C("rllAvisoContingencia").text =
            "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil";
        descricao.text = "NÚMERO DE REGISTRO DO EPEC";
        // With no protocol given, the control keeps the text it already had.
        if (!fpDANFe->Protocolo.empty()) protocolo.text = fpDANFe->Protocolo;
      } else {
        protocolo.text = protocoloDoc;
      }
      break;
    case teOffLine:
      break;
  }
  // The text is replaced only when there is a contingency entry to print.
  if (const std::string entrada = danfe::ContingencyEntry(nfe.Ide); !entrada.empty())
    C("rllContingencia").text = entrada;
}

void TfrlDANFeRLRetrato::Emitente() {
  const TEmit& emitente = fpNFe->Emit;
  C("rllRecebemosDe").text = danfe::FormatOne(FRecebemoDe, emitente.xNome);
  C("rllInscricaoEstadual").text = emitente.IE;
  C("rllInscrEstSubst").text = emitente.IEST;
  C("rllCNPJ").text = FormatCNPJOrCPF(emitente.CNPJCPF);
  Control& nome = C("rlmEmitente");
  // With automatic sizing off, the name keeps its box, which the address is placed against below.
  nome.autoSize = false;
  nome.text = fpDANFe->ManterNomeImpresso(emitente.xNome, emitente.xFant);
  Control& endereco = C("rlmEndereco");
  endereco.autoSize = false;
  // The address follows the name, down to its designed distance above the
  // frame's bottom.
  const Control& moldura = C("rliEmitente");
  // Read before the address moves. In effect the address keeps its bottom edge: if it ended at 100
  // and the name now ends at 45, it becomes 55 high.
  const double abaixo = moldura.height - endereco.Bottom();
  endereco.top = nome.Bottom();
  endereco.text = danfe::IssuerAddressBox(emitente.EnderEmit, FSeparadorCEP, fpDANFe->Site(), fpDANFe->Email());
  endereco.height = moldura.height - endereco.top - abaixo;
}

void TfrlDANFeRLRetrato::Destinatario() {
  const TDest& dest = fpNFe->Dest;
  C("rllDestCNPJ").text = danfe::RecipientDocument(dest);
  C("rllDestIE").text = dest.IE;
  C("rllDestNome").text = dest.xNome;
  const TenderDest& e = dest.EnderDest;
  C("rllDestEndereco").text = danfe::StreetNumberAndComplement(e, " ");
  C("rllDestBairro").text = e.xBairro;
  C("rllDestCidade").text = e.xMun;
  C("rllDestUF").text = e.UF;
  C("rllDestCEP").text = FormatCEPFromInteger(e.CEP);
  C("rllDestFone").text = FormatPhone(e.fone);
}

// Fills the delivery and pickup boxes through one lambda that builds the control names from a
// prefix. The postal code's suffix is passed in because the two boxes spell it differently, "Cep"
// and "CEP".
void TfrlDANFeRLRetrato::LocaisEntregaRetirada() {
  auto preencher = [this](const TPlaceFields& local, const std::string& banda, const std::string& p, const char* cep) {
    // The street alone decides whether the box is printed; the cells are filled in either way.
    B(banda).visible = !local.xLgr.empty();
    C("RLLquadro" + p + "Nome").text = local.xNome;
    C("RLLquadro" + p + "Documento").text = FormatCNPJOrCPF(local.CNPJCPF);
    C("RLLquadro" + p + "IE").text = local.IE;
    C("RLLquadro" + p + "Endereco").text = danfe::StreetNumberAndComplement(local, " - ");
    C("RLLquadro" + p + "Bairro").text = local.xBairro;
    C("RLLquadro" + p + cep).text = FormatCEPFromInteger(local.CEP);
    C("RLLquadro" + p + "Municipio").text = local.xMun;
    C("RLLquadro" + p + "UF").text = local.UF;
    C("RLLquadro" + p + "Telefone").text = FormatPhone(local.fone);
  };
  preencher(fpNFe->Entrega, FBandaEntrega, "Entrega", "Cep");
  preencher(fpNFe->Retirada, FBandaRetirada, "Retirada", "CEP");
}

// Prints the totals, then moves the tax columns if the approximate taxes are not shown. The
// distances are measured on the design first and applied again once the dividers have moved.
void TfrlDANFeRLRetrato::Impostos() {
  const TICMSTot& t = fpNFe->Total.ICMSTot;
  const std::pair<const char*, const Currency*> valores[] = {
      {"rllBaseICMS", &t.vBC},     {"rllValorICMS", &t.vICMS},     {"rllBaseICMSST", &t.vBCST},
      {"rllValorICMSST", &t.vST},  {"rllTotalProdutos", &t.vProd}, {"rllValorFrete", &t.vFrete},
      {"rllValorSeguro", &t.vSeg}, {"rllDescontos", &t.vDesc},     {"rllAcessorias", &t.vOutro},
      {"rllValorIPI", &t.vIPI},    {"rllTotalNF", &t.vNF},         {"rllTotalTributos", &t.vTotTrib}};
  for (const auto& [name, value] : valores) C(name).text = Money(*value);

  // The column needs both a positive total and the normal printing mode; in any other mode the
  // columns close up.
  const bool tributos = t.vTotTrib.ToDouble() > 0 && fpDANFe->ImprimeTributos() == trbNormal;
  // The columns as designed, with the approximate taxes; without them the
  // first three dividers take the design's places for that case. Each
  // caption and value keeps its designed distance from its divider, each
  // value its designed room short of the next divider, the first value its
  // designed room short of the first divider.
  struct Coluna {
    const char* divisor;
    const char* legenda;
    const char* valor;
    double aLegenda = 0, aValor = 0, folga = 0;
  };
  std::vector<Coluna> colunas = {{"rliDivImposto1", "RLLabel2", "rllValorICMS"},
                                 {"rliDivImposto2", "RLLabel3", "rllBaseICMSST"},
                                 {"rliDivImposto3", "RLLabel4", "rllValorICMSST"},
                                 {"rliDivImposto4", "RLLabelTributos", "rllTotalTributos"},
                                 {"rliDivImposto5", "RLLabel5", "rllTotalProdutos"}};
  // The last entry is left out because it has no divider to its right. It is listed to bound the
  // column before it and does not move itself.
  for (std::size_t i = 0; i + 1 < colunas.size(); ++i) {
    Coluna& c = colunas[i];
    const double divisor = C(c.divisor).left;
    const Control& valor = C(c.valor);
    c.aLegenda = C(c.legenda).left - divisor;
    c.aValor = valor.left - divisor;
    // With dividers at 100 and 200 and a value 96 wide, the slack is 4. If the dividers move to
    // 120 and 245, the value becomes 125 - 4 = 121 wide.
    c.folga = C(colunas[i + 1].divisor).left - divisor - valor.width;
  }
  Control& base = C("rllBaseICMS");
  // The first column has no divider on its left, so its value is sized by this distance alone,
  // applied again at the end of the method.
  const double antesDoPrimeiro = C("rliDivImposto1").left - base.width;
  C("rliDivImposto4").visible = C("RLLabelTributos").visible = C("rllTotalTributos").visible = tributos;
  if (!tributos) {
    for (const auto& [divisor, semTributos] : {std::pair{"rliDivImposto1", "rliDivImposto1SemTributos"},
                                               {"rliDivImposto2", "rliDivImposto2SemTributos"},
                                               {"rliDivImposto3", "rliDivImposto3SemTributos"}})
      C(divisor).left = C(semTributos).left;
    // Index 3 is the approximate taxes' column. It is dropped after measuring, so the third column
    // keeps its designed slack but now reaches to the fifth divider.
    colunas.erase(colunas.begin() + 3);
  }
  // When the taxes are shown, no divider has moved and this loop gives back the designed places
  // and widths.
  for (std::size_t i = 0; i + 1 < colunas.size(); ++i) {
    const Coluna& c = colunas[i];
    const double left = C(c.divisor).left;
    const double next = C(colunas[i + 1].divisor).left;
    C(c.legenda).left = left + c.aLegenda;
    Control& v = C(c.valor);
    v.left = left + c.aValor;
    v.width = next - left - c.folga;
  }
  base.width = C("rliDivImposto1").left - antesDoPrimeiro;
}

void TfrlDANFeRLRetrato::ISSQN() {
  const TISSQNtot& t = fpNFe->Total.ISSQNtot;
  Band& band = B("rlbISSQN");
  // Unless the setting forces it, the box needs both a positive sum of services, base and tax and
  // a municipal registration.
  band.visible = fpDANFe->ExibeDadosISSQN ||
                 ((t.vServ.ToDouble() + t.vBC.ToDouble() + t.vISS.ToDouble()) > 0 && !fpNFe->Emit.IM.empty());
  if (!band.visible) return;
  C("rllISSQNInscricao").text = fpNFe->Emit.IM;
  C("rllISSQNValorServicos").text = Money(t.vServ);
  C("rllISSQNBaseCalculo").text = Money(t.vBC);
  C("rllISSQNValorISSQN").text = Money(t.vISS);
}

namespace {

constexpr const char* kColunasVolume[] = {"rllTransQTDE",      "rllTransEspecie",   "rllTransMarca",
                                          "rllTransNumeracao", "rllTransPesoBruto", "rllTransPesoLiq"};

// Fills the six cells of one volume; a value not printed keeps the cell's text.
void PreencherVolume(const TVolCollectionItem& vol, const std::array<Control*, 6>& celulas) {
  // Quantities and weights of zero are skipped instead of printed as "0", whereas empty texts do
  // overwrite the cell.
  if (vol.qVol > 0) celulas[0]->text = std::to_string(vol.qVol);
  celulas[1]->text = vol.esp;
  celulas[2]->text = vol.marca;
  celulas[3]->text = vol.nVol;
  if (vol.pesoB.ToDouble() > 0) celulas[4]->text = danfe::Weight(vol.pesoB);
  if (vol.pesoL.ToDouble() > 0) celulas[5]->text = danfe::Weight(vol.pesoL);
}

}  // namespace

// Fills the carrier and vehicle cells, then the volumes: the first goes into the designed cells,
// and further ones into copies added below them, which make the band's content grow.
void TfrlDANFeRLRetrato::Transporte() {
  const TTransp& tr = fpNFe->Transp;
  bool ok = false;
  C("rllTransModFrete").text =
      DescribeModalidadeFrete(tr.modFrete, ConvertNumberToVersaoDF(ok, fpNFe->infNFe.Versao()));
  C("rllTransCNPJ").text = FormatCNPJOrCPF(tr.Transporta.CNPJCPF);
  C("rllTransNome").text = tr.Transporta.xNome;
  C("rllTransIE").text = tr.Transporta.IE;
  C("rllTransEndereco").text = tr.Transporta.xEnder;
  C("rllTransCidade").text = tr.Transporta.xMun;
  C("rllTransUF").text = tr.Transporta.UF;
  C("rllTransCodigoANTT").text = tr.veicTransp.RNTC;
  C("rllTransPlaca").text = tr.veicTransp.placa;
  C("rllTransUFPlaca").text = tr.veicTransp.UF;
  if (tr.Vol.Count() == 0) {
    // Without volumes the cells are emptied, so that no text from the design is printed.
    for (const char* n : kColunasVolume) C(n).text.clear();
    return;
  }
  std::array<Control*, 6> primeira{};
  for (std::size_t i = 0; i < 6; ++i) primeira[i] = &C(kColunasVolume[i]);
  std::array<Control, 6> modelos;
  // Copies, not pointers: each further row starts from the font and geometry these cells have now.
  for (std::size_t i = 0; i < 6; ++i) modelos[i] = *primeira[i];
  PreencherVolume(*tr.Vol.Items(0), primeira);
  if (tr.Vol.Count() < 2) return;
  // Each further volume gets cells of its own, in a row under the one before
  // as high as its wrapped texts need; the cells of a row share its bottom.
  Band& transporte = B("rlbTransp");
  double topo = modelos[0].Bottom();
  for (int k = 1; k < tr.Vol.Count(); ++k) {
    std::array<Control, 6> novas = modelos;
    for (Control& c : novas) {
      // The row number is appended to keep the names apart, so the second volume's quantity cell
      // is rllTransQTDE1.
      c = c.Named(c.Name() + std::to_string(k));
      // Has to be cleared before filling, because PreencherVolume leaves the text alone for a zero
      // quantity or weight and the copied text would otherwise be printed.
      c.text.clear();
    }
    std::array<Control*, 6> celulas{};
    for (std::size_t i = 0; i < 6; ++i) celulas[i] = &novas[i];
    PreencherVolume(*tr.Vol.Items(k), celulas);
    // The row is at least as high as designed. The height is known only after all six cells have
    // been fitted, hence the separate loop that places them.
    double altura = novas[0].height;
    for (Control& c : novas) {
      ShrinkThenWrap(c);
      altura = std::max(altura, PrintedHeight(c));
    }
    for (Control& c : novas) {
      c.top = topo;
      c.height = altura;
      c.layout = VerticalAlignment::Bottom;
      transporte.AddControl(std::move(c));
    }
    // The next row starts where this one ends: from 60, rows 12 and 24 high stand at 60 and 72 and
    // leave topo at 96.
    topo += altura;
  }
  // Called after the new cells are in the band; with one volume or none the method has already
  // returned.
  QuadroDoTransporte();
}

// Chooses the box's title and visibility by layout version, then fills in the four captions and
// values. From version 4.0 the title no longer depends on the payment indicator.
void TfrlDANFeRLRetrato::FaturaReal() {
  const TNFe& nfe = *fpNFe;
  const TFat& fat = nfe.Cobr.Fat;
  Band& real = B("rlbFaturaReal");
  // This value stands only for an older layout whose indicator is ipNenhum; there the box is shown
  // even without an invoice number. The branches below ask for the number too.
  real.visible = fpDANFe->ExibeCampoFatura;
  const bool comFatura = !fat.nFat.empty() && fpDANFe->ExibeCampoFatura;
  if (nfe.infNFe.Versao() >= 4.0) {
    C("RLLabelPag").text.clear();
    C("RlbDadoPagamento").text = "DADOS DA FATURA";
    real.visible = comFatura;
  } else if (nfe.Ide.indPag != ipNenhum) {
    const char* textos[] = {FPagamentoAVista, "PAGAMENTO A PRAZO", "OUTROS"};
    // The indicator is used directly as an index, so the order of the three texts has to match the
    // enum's values from 0 to 2.
    C("RlbDadoPagamento").text = textos[nfe.Ide.indPag];
    real.visible = comFatura;
  }
  const char* legendas[] = {"RLLabelNUmero", "RLLabelValor", "RLLabelDupl", "RLLabelLIQ"};
  const char* valores[] = {"RlbDadoNumero", "RlbDadoValorOriginal", "RlbDadoValorDesconto", "RlbDadoValorLiquido"};
  if (!fat.nFat.empty()) {
    const char* textos[] = {"NÚMERO", "VALOR ORIGINAL", "VALOR DESCONTO", "VALOR LÍQUIDO"};
    for (int i = 0; i < 4; ++i) C(legendas[i]).text = textos[i];
    C(valores[0]).text = fat.nFat;
    C(valores[1]).text = Money(fat.vOrig);
    C(valores[2]).text = Money(fat.vDesc);
    C(valores[3]).text = Money(fat.vLiq);
  } else {
    // Captions are emptied together with the values, so a box shown without an invoice number has
    // no stray headings.
    for (int i = 0; i < 4; ++i) C(legendas[i]).text = C(valores[i]).text = "";
  }
}

// Counts the cells with a given name prefix once and keeps the result in FCelulas; cells added
// after the first call are not counted.
int TfrlDANFeRLRetrato::Celulas(const DesenhoGrade& grade) {
  const auto [contadas, novas] = FCelulas.try_emplace(grade.celula, 0);
  if (novas) contadas->second = Copias(grade.celula, grade.primeira);
  return contadas->second;
}

// Expects the frame and band at their designed heights, because the height of one row is derived
// from them. It then shrinks both to the rows in use, stretches the inner lines and fits the
// title.
void TfrlDANFeRLRetrato::Grade(Band& band, const DesenhoGrade& grade, int preenchidas) {
  // The design's grid: rows of the cells that share the first one's top,
  // each the next row's distance below the one before.
  const std::string celula = grade.celula;
  const Control& primeira = C(celula + std::to_string(grade.primeira));
  const int celulas = Celulas(grade);
  int porLinha = 1;
  while (porLinha < celulas && C(celula + std::to_string(grade.primeira + porLinha)).top == primeira.top) ++porLinha;
  const double passo = porLinha < celulas ? C(celula + std::to_string(grade.primeira + porLinha)).top - primeira.top : 0;
  const int linhasDesenhadas = celulas / porLinha + (celulas % porLinha != 0 ? 1 : 0);
  Control& frame = C(grade.moldura);
  // Taking away the other drawn rows leaves the frame's height for a single row. Twelve cells at
  // four a row, 10 apart in a frame 34 high, give 34 - 20 = 14.
  const double umaLinha = frame.height - passo * (linhasDesenhadas - 1);
  const double margem = band.height - frame.height;

  const int linhas = preenchidas / porLinha + (preenchidas % porLinha != 0 ? 1 : 0);
  // Rows are rounded up and never fall below one. In the same example, 5 filled cells need two
  // rows and the frame becomes 24 high; 4 or fewer give 14.
  frame.height = linhas <= 1 ? umaLinha : umaLinha + passo * (linhas - 1);
  band.height = frame.height + margem;
  const std::string moldura = grade.moldura;
  for (int i = 0;; ++i) {
    Control* l = RLNFe.FindControl(moldura + std::to_string(i));
    if (l == nullptr) {
      // The inner lines may be numbered from 0 or from 1, so a missing 0 is passed over; the next
      // missing number ends the loop.
      if (i == 0) continue;
      break;
    }
    l->top = frame.top;
    l->height = frame.height;
  }
  if (grade.titulo == nullptr) return;
  Control& t = C(grade.titulo);
  t.height = std::min(t.height, band.height - 2);
  // Centred in whole pixels: a title 20 high in a band of 27 stands at 7 / 2 = 3.
  t.top = static_cast<int>(band.height - t.height) / 2;
  // The long title where its box holds it on one line, the short one else.
  Control longo = t;
  // The long title is tried on a copy, because fitting may change the font, the kind and the text
  // of the control it is given.
  longo.text = grade.longo;
  const bool cabe = ShrinkWrapThenCut(longo).empty() && longo.kind == ControlKind::Label;
  // It fits if nothing was cut off and the copy is still a label, not a wrapped memo. Fewer than
  // six filled cells always take the short title.
  t.text = preenchidas < 6 || !cabe ? grade.curto : grade.longo;
}

// The invoice box comes first, then two grids handled alike: empty all the cells, fill those in
// use, and shrink the grid to the rows needed.
void TfrlDANFeRLRetrato::FaturaDuplicatasPagamentos() {
  const TNFe& nfe = *fpNFe;
  FaturaReal();
  Band& duplicatas = B("rlbFatura");
  duplicatas.visible = nfe.Cobr.Dup.Count() > 0;
  const int celulasDuplicatas = Celulas(FGrades.duplicatas);
  for (int i = 1; i <= celulasDuplicatas; ++i)
    for (const char* p : {"rllFatNum", "rllFatData", "rllFatValor"}) C(p + std::to_string(i)).text.clear();
  // Bounded by the drawn cells, so no name is built for a cell the design does not have.
  const int dups = std::min(nfe.Cobr.Dup.Count(), celulasDuplicatas);
  for (int i = 0; i < dups; ++i) {
    const TDupCollectionItem& d = *nfe.Cobr.Dup.Items(i);
    // The duplicates' cells are numbered from 1 while the list starts at 0; the payments' cells
    // below start at 0 like their list.
    const std::string n = std::to_string(i + 1);
    C("rllFatNum" + n).text = d.nDup;
    C("rllFatData" + n).text = FormatDateWithSlashes(d.dVenc);
    C("rllFatValor" + n).text = Money(d.vDup);
  }
  // The grid is resized after filling, and only when its band is shown; a hidden band keeps its
  // designed size.
  if (duplicatas.visible) Grade(duplicatas, FGrades.duplicatas, dups);

  Band& pagamentos = B("rlbPagamentoReal");
  // Payments get this box only in the eipQuadro mode and when the note has at least one.
  pagamentos.visible = fpDANFe->ExibeCampoDePagamento == eipQuadro && nfe.pag.Count() > 0;
  const int celulasPagamentos = Celulas(FGrades.pagamentos);
  for (int i = 0; i < celulasPagamentos; ++i)
    C("RLPagDescricao" + std::to_string(i)).text = C("RLPagValor" + std::to_string(i)).text = "";
  const int pags = std::min(nfe.pag.Count(), celulasPagamentos);
  for (int i = 0; i < pags; ++i) {
    const TpagCollectionItem& p = *nfe.pag.Items(i);
    const std::string n = std::to_string(i);
    C("RLPagDescricao" + n).text = danfe::PaymentFormInBox(p);
    C("RLPagValor" + n).text = Money(p.vPag);
  }
  if (pagamentos.visible) Grade(pagamentos, FGrades.pagamentos, pags);
}

}  // namespace velnor
