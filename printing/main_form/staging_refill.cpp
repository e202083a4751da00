// The staging tables refilled from the loaded note, in the texts the editable
// layouts print.

#include <cstdio>
#include <string>

#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "operations/print_settings.h"
#include "platform/currency.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "printing/danfce_common.h"
#include "printing/main_form/editable_printing.h"
#include "shell/frm_principal.h"
#include "transport/component/nota_fiscal.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {
namespace {

// Writes a text into a field of any type; a field the table lacks is skipped.
void Put(MemTable& table, std::string_view name, const std::string& text) {
  const int index = table.FieldIndex(name);
  if (index < 0) return;
  TableField field = table.Field(index);
  switch (field.Def().type) {
    case FieldType::Currency: {
      Currency value;
      if (Currency::TryParseAnySeparator(text, value)) field.SetAsCurrency(value);
      return;
    }
    case FieldType::Integer:
      if (!text.empty()) field.SetAsInteger(std::stoi(text));
      return;
    case FieldType::Float:
      if (!text.empty()) field.SetAsFloat(std::stod(text));
      return;
    default:
      field.SetAsString(text);
  }
}

const TFormatSettings kPointDecimals = TFormatSettings::PointDecimals();

std::string Money(Currency value) { return FormatFloat("0.00", value.ToDouble(), kPointDecimals); }

std::string Padded(long long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return buffer;
}

std::string DateText(TDateTime dt) { return dt == 0 ? "" : FormatDateTime("dd/mm/yyyy", dt); }

std::string DateTimeText(TDateTime dt) {
  if (dt == 0) return "00:00:00";
  return DateTimeToStr(dt);
}

// Deletes every row whose `field` holds `value` (a reprint replaces its rows).
void DeleteRows(MemTable& table, std::string_view field, const std::string& value) {
  while (table.Locate(field, {value})) table.Delete();
}

}  // namespace

void RefillStagingTables(TFrmPrincipal& form, bool nfe) {
  const TNFe& n = form.KespNFe1.NotasFiscais().Items(0).NFe();
  form.mNumProtocolo = n.procNFe.nProt;
  form.mDataAutorizacao = n.procNFe.dhRecbto == 0 ? "" : DateTimeText(n.procNFe.dhRecbto);
  form.mTotItens = 0;
  form.mTpAmb = n.Ide.tpAmb == taHomologacao ? "1" : "2";
  form.mNumeroNota = Padded(n.Ide.nNF, 9);
  for (MemTable* table : {&form.TbNotas, &form.TbItensNota, &form.TbParcelas, &form.TbPagamentos}) {
    if (!table->Exists()) table->CreateTable();
    if (!table->Active()) table->Open();
  }
  for (MemTable* table : {&form.TbParcelas, &form.TbPagamentos}) table->EmptyTable();

  MemTable& t = form.TbNotas;
  MemTable& itens = form.TbItensNota;
  const bool send = form.TipoTransmissao == 1 && !t.IsEmpty();
  bool editItems = false;
  if (send) {
    // The staged rows of this note are rewritten in place.
    itens.SetIndexFieldNames("Nota;NumItem");
    editItems = itens.Locate("Nota", {t.FieldByName("NumeroNota").AsString()});
    t.Edit();
  } else {
    DeleteRows(t, "NumeroNota", form.mNumeroNota);
    DeleteRows(itens, "Nota", form.mNumeroNota);
    t.Append();
  }
  const bool contingency = n.procNFe.nProt.empty();
  Put(t, "ChaveDeAcesso", n.infNFe.ID.size() >= 47 ? n.infNFe.ID.substr(3, 44) : n.infNFe.ID);
  Put(t, "NumProtocolo", contingency ? "CONTINGÊNCIA" : n.procNFe.nProt);
  Put(t, "DataAutorizacao", contingency ? DateTimeText(n.Ide.dEmi) : DateTimeText(n.procNFe.dhRecbto));
  if (contingency) Put(t, "DataConting", DateTimeText(n.Ide.dhCont));
  Put(t, "serie", std::to_string(n.Ide.serie));
  Put(t, "tpNF", n.Ide.tpNF == tnEntrada ? "0" : "1");
  Put(t, "ControleInterno", std::to_string(n.Ide.cNF));
  Put(t, "NaturezaOperacao", n.Ide.natOp);
  Put(t, "NumeroNota", form.mNumeroNota);
  Put(t, "Emissao", DateText(n.Ide.dEmi));
  Put(t, "Saida", DateText(n.Ide.dSaiEnt));
  const std::string hora = n.Ide.dSaiEnt == 0 ? "" : FormatDateTime("hh:nn:ss", n.Ide.dSaiEnt);
  Put(t, "Hora", hora == "00:00:00" ? "" : hora);
  const auto& e = n.Emit;
  Put(t, "EmitCNPJ", e.CNPJCPF);
  Put(t, "EmitRazaoSocial", e.xNome);
  Put(t, "EmitFantasia", e.xFant);
  Put(t, "EmitLogradouro", e.EnderEmit.xLgr);
  Put(t, "EmitNumero", e.EnderEmit.nro);
  Put(t, "EmitComplemento", e.EnderEmit.xCpl);
  Put(t, "EmitBairro", e.EnderEmit.xBairro);
  Put(t, "EmitNmMunicipio", e.EnderEmit.xMun);
  Put(t, "EmitUF", e.EnderEmit.UF);
  Put(t, "EmitCEP", e.EnderEmit.CEP == 0 ? "" : Padded(e.EnderEmit.CEP, 8));
  Put(t, "EmitFone", e.EnderEmit.fone);
  Put(t, "EmitIE", e.IE);
  const auto& d = n.Dest;
  Put(t, "DestCNPJCPF", d.CNPJCPF);
  Put(t, "DestNome", d.xNome);
  Put(t, "DestLogradouro", d.EnderDest.xLgr);
  Put(t, "DestNumero", d.EnderDest.nro);
  Put(t, "DestBairro", d.EnderDest.xBairro);
  Put(t, "DestNmMunicipio", d.EnderDest.xMun);
  Put(t, "DestUF", d.EnderDest.UF);
  Put(t, "DestCEP", d.EnderDest.CEP == 0 ? "" : Padded(d.EnderDest.CEP, 8));
  Put(t, "DestFone", d.EnderDest.fone);
  Put(t, "DestIE", d.IE);
  Put(t, "DestEmail", d.Email);
  const auto& tot = n.Total.ICMSTot;
  Put(t, "TotBCICMS", Money(tot.vBC));
  Put(t, "TotValICMS", Money(tot.vICMS));
  Put(t, "TotBCICMSST", Money(tot.vBCST));
  Put(t, "TotValICMSST", Money(tot.vST));
  Put(t, "TotValProd", Money(tot.vProd));
  Put(t, "TotValFrete", Money(tot.vFrete));
  Put(t, "TotValSeguro", Money(tot.vSeg));
  Put(t, "TotValDesc", Money(tot.vDesc));
  Put(t, "TotValOutDesp", Money(tot.vOutro));
  Put(t, "TotValIPI", Money(tot.vIPI));
  Put(t, "TotValTributos", Money(tot.vTotTrib));
  Put(t, "TotValNota", Money(tot.vNF));
  Put(t, "TransFrete", TpcnModalidadeFreteToStr(n.Transp.modFrete));
  const auto& carrier = n.Transp.Transporta;
  Put(t, "TranspCNPJCPF", carrier.CNPJCPF);
  Put(t, "TranspNome", carrier.xNome);
  Put(t, "TranspIE", carrier.IE);
  Put(t, "TranspEndereco", carrier.xEnder);
  Put(t, "TranspMunicipio", carrier.xMun);
  Put(t, "TranspUF", carrier.UF);
  Put(t, "TranspPlaca", n.Transp.veicTransp.placa);
  Put(t, "TranspPlacaUF", n.Transp.veicTransp.UF);
  Put(t, "TranspRNTC", n.Transp.veicTransp.RNTC);
  if (n.Transp.Vol.Count() > 0) {  // a note without volumes leaves them empty
    const auto& vol = *n.Transp.Vol.Items(0);
    if (vol.qVol != 0) Put(t, "TranspVolumes", std::to_string(vol.qVol));
    Put(t, "TranspEspecie", vol.esp);
    Put(t, "TranspMarca", vol.marca);
    Put(t, "TranspNumeracao", vol.nVol);
    if (vol.pesoB.ToDouble() != 0) Put(t, "TranspPesoB", FormatFloat("#,##0.000", vol.pesoB.ToDouble()));
    if (vol.pesoL.ToDouble() != 0) Put(t, "TranspPesoL", FormatFloat("#,##0.000", vol.pesoL.ToDouble()));
  }
  std::string infAdic;
  for (const char c : n.InfAdic.infCpl) infAdic += c == ';' ? std::string("\r\n") : std::string(1, c);
  Put(t, "InfAdic", infAdic);
  Put(t, "vTroco", Money(n.pag.vTroco));
  if (!nfe) {
    Put(t, "DigestValue", n.procNFe.digVal);
    // A note filed without its QR code gets one from the CSC, as when sent.
    Put(t, "URLQrCode", danfce::TextoQRCode(n, &form.KespNFe1));
    // The issue date-time, for the NFC-e layouts (Emissao holds the date alone).
    Put(t, "_DataHoraEmissao", DateTimeText(n.Ide.dEmi));
    if (!form.mIdToken.empty()) {
      int token = 0;
      if (!TryStrToInt(form.mIdToken, token))
        throw EConvertError("'" + form.mIdToken + "' não é um valor inteiro válido");
      form.mIdToken = Padded(token, 6);
    }
  }
  t.Post();

  MemTable& pagamentos = form.TbPagamentos;
  for (int i = 0; i < n.pag.Count(); ++i) {
    const auto& p = *n.pag.Items(i);
    pagamentos.Append();
    Put(pagamentos, "CodFormaPg", TpcnFormaPagamentoToStr(p.tPag));
    Put(pagamentos, "ValorPg", Money(p.vPag));
    Put(pagamentos, "DescFormaPg", TpcnFormaPagamentoAndXPagToDescription(p.tPag, ""));
    pagamentos.Post();
  }
  if (n.pag.vTroco.ToDouble() > 0) {
    pagamentos.Append();
    Put(pagamentos, "ValorPg", Money(n.pag.vTroco));
    Put(pagamentos, "DescFormaPg", "Troco");
    pagamentos.Post();
  }

  MemTable& parcelas = form.TbParcelas;
  const int dups = std::min(n.Cobr.Dup.Count(), 20);
  if (dups > 0) {
    parcelas.Append();
    Put(parcelas, "NumeroNota", form.mNumeroNota);
    for (int i = 0; i < dups; ++i) {
      const auto& dup = *n.Cobr.Dup.Items(i);
      const std::string p = "Parc" + std::to_string(i + 1);
      Put(parcelas, p + "Numero", dup.nDup);
      Put(parcelas, p + "Data", DateText(dup.dVenc));
      Put(parcelas, p + "Valor", Money(dup.vDup));
    }
    parcelas.Post();
  }

  Currency creditSum;
  std::string lastCreditRate = "0";
  const bool normalRegime = n.Emit.CRT == crtSimplesExcessoReceita || n.Emit.CRT == crtRegimeNormal;
  const auto decimals = [](std::string_view key) {
    try {
      return std::stoi(PrintSetting("Danfe", key, "2"));
    } catch (const std::exception&) {
      return 2;
    }
  };
  // The settings are read once for all the items.
  const bool anyItem = n.Det.Count() > 0;
  const std::string quantityMask = anyItem ? TFrmPrincipal::DefineMascara(decimals("CasasDecQtde")) : "";
  const std::string unitValueMask = anyItem ? TFrmPrincipal::DefineMascara(decimals("CasasDecVlUnit")) : "";
  for (int i = 0; i < n.Det.Count(); ++i) {
    const auto& det = *n.Det.Items(i);
    if (editItems && !itens.Eof()) {
      itens.Edit();
    } else {
      itens.Append();
    }
    Put(itens, "Nota", form.mNumeroNota);
    Put(itens, "NumItem", std::to_string(i + 1));
    Put(itens, "Codigo", det.Prod.cProd);
    Put(itens, "CodEAN", det.Prod.cEAN);
    Put(itens, "Descricao", det.Prod.xProd);
    Put(itens, "NCM", det.Prod.NCM);
    Put(itens, "CFOP", det.Prod.CFOP);
    Put(itens, "Unidade", det.Prod.uCom);
    Put(itens, "Quantidade", FormatFloat(quantityMask, det.Prod.qCom.ToDouble(), kPointDecimals));
    Put(itens, "ValorUnit", FormatFloat(unitValueMask, det.Prod.vUnCom, kPointDecimals));
    Put(itens, "ValorTotal", Money(det.Prod.vProd));
    Put(itens, "DescAdicional", det.infAdProd);
    Put(itens, "ValorDesc", Money(det.Prod.vDesc));
    Put(itens, "ValorLiquido", Money(det.Prod.vProd - det.Prod.vDesc));
    ++form.mTotItens;
    if (det.Imposto.ISSQN.vBC.ToDouble() != 0) {  // a service item: no ICMS or IPI
      itens.Post();
      if (editItems) itens.Next();
      continue;
    }
    const auto& icms = det.Imposto.ICMS;
    Put(itens, "Origem", TpcnOrigemMercadoriaToStr(icms.orig));
    Put(itens, "CST", normalRegime ? TpcnCSTIcmsToStr(icms.CST) : TpcnCSOSNIcmsToStr(icms.CSOSN));
    Put(itens, "BaseICMS", Money(icms.vBC));
    Put(itens, "ValorICMS", Money(icms.vICMS));
    Put(itens, "AliqICMS", Money(icms.pICMS));
    if (n.Emit.CRT == crtSimplesNacional) {
      lastCreditRate = FloatToStrGeneral(icms.pCredSN.ToDouble(), 15, kPointDecimals);
      creditSum = creditSum + icms.vCredICMSSN;
    }
    Put(itens, "ValorIPI", Money(det.Imposto.IPI.vIPI));
    Put(itens, "AliqIPI", Money(det.Imposto.IPI.pIPI));
    Put(itens, "vIPIDevol", Money(det.vIPIDevol));
    itens.Post();
    if (editItems) itens.Next();
    t.Edit();
    Put(t, "TotNumItens", std::to_string(form.mTotItens));
    t.Post();
  }
  t.Edit();
  Put(t, "AliqCredICMS", lastCreditRate + "%");
  Put(t, "TotValCredICMS", Money(creditSum));
  t.Post();
}

}  // namespace velnor
