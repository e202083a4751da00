/*
 * Lays out the in-memory tables that a send fills from its input file, and keeps the rows of
 * different notes apart in them. Each definition function builds a field list in order, adds the
 * hidden fields where rows belong to a note, and names the indexes. The constructor then hooks row
 * creation: a new row in `Notas` advances a shared counter, and a new row in a dependent table
 * copies it. A note's own row must therefore be added before its items, payments and other
 * details. PrepareSendTables empties the send's tables and restarts the counter before the next
 * file.
 */
#include "shell/txt/staging_tables.h"

#include <string>
#include <vector>

#include "shell/certificate_fields.h"
#include "shell/note_choices.h"

namespace velnor {
namespace {

using Fields = std::vector<FieldDef>;

// A field given no size gets the library's default width; the sizes written out below are the ones
// that differ or must be fixed.
FieldDef S(std::string name, int size = kDefaultStringSize) {
  return StringField(std::move(name), size);
}
FieldDef C(std::string name) { return CurrencyField(std::move(name)); }

// Appends at the end, so the order of the calls in a definition is the order of the table's
// fields.
void Add(Fields& fields, std::initializer_list<FieldDef> more) {
  fields.insert(fields.end(), more.begin(), more.end());
}

// Currency fields, one per name.
void AddCurrencies(Fields& fields, std::initializer_list<const char*> names) {
  for (const char* name : names) fields.push_back(C(name));
}

// String fields of one size, one per name.
void AddStrings(Fields& fields, std::initializer_list<const char*> names,
                int size = kDefaultStringSize) {
  for (const char* name : names) fields.push_back(S(name, size));
}

// The link of every row of a note's tables to its note.
void AddNoteLink(Fields& fields) {
  // The new-row handlers set in the StagingTables constructor look this field up by name, so every
  // table given such a handler needs this call in its definition.
  fields.push_back(IntegerField(std::string(kNoteSequenceField)));
  fields.push_back(MemoField(std::string(kFilledInField)));
}

// The product code of an item, as long as `ItensNota.Codigo`, so that a long code
// keeps its details.
constexpr int kProductCodeSize = 60;

}  // namespace

// One row holds a whole note apart from its repeating parts, which have tables of their own.
// Fields are appended group by group, and the hidden ones come last so that the published order
// stays undisturbed.
TableDef NotasTableDef() {
  Fields f;
  Add(f, {S("ControleInterno", 9), S("NaturezaOperacao", 60), S("NumeroNota", 9), S("serie", 3),
          S("Emissao", 10), S("TpPagto"), S("Saida", 10), S("tpNF", 1), MemoField("InfAdic"),
          S("NumProtocolo", 15), S("DataAutorizacao"), S("Modelo"), S("ChaveDeAcesso", 44),
          S("Hora"), S("Hora_Saida", 10), S("TpEmiss"), S("FinNFe"), S("DataConting"),
          S("HoraConting"), S("JustConting", 256)});
  // Issuer.
  Add(f, {S("EmitCNPJ"), S("EmitRazaoSocial", 60), S("EmitFantasia", 60), S("EmitLogradouro", 60),
          S("EmitNumero", 60), S("EmitComplemento", 60), S("EmitBairro", 60),
          S("EmitCodMunicipio", 60), S("EmitUF", 2), S("EmitCEP", 9), S("EmitIE", 14),
          S("EmitIEST"), S("EmitInscMunicipal"), S("EmitCNAE", 7), S("EmitNmMunicipio", 60),
          S("EmitCodRegTrib"), S("EmitFone", 14)});
  // Recipient.
  Add(f, {S("DestCNPJCPF"), S("DestTipo"), S("DestNome", 60), S("DestLogradouro", 60),
          S("DestNumero", 60), S("DestComplemento", 60), S("DestBairro", 60),
          S("DestNmMunicipio", 60), S("DestCodMunicipio", 60), S("DestUF", 2), S("DestCEP", 9),
          S("DestFone", 14), S("DestIE", 18), S("DestCodPais", 4), S("DestNomePais", 60),
          S("DestEmail", 60), S("DestIdEstrangeiro")});
  // Totals.
  AddCurrencies(f, {"TotBCICMS", "TotValICMS", "TotBCICMSST", "TotValICMSST", "TotValProd",
                    "TotValFrete", "TotValSeguro", "TotValDesc", "TotValOutDesp", "TotValIPI",
                    "TotValNota", "TotValPIS", "TotValCOFINS", "TotValII", "TotValTributos",
                    "TotValServ", "TotBCISS", "TotValISS", "TotValCredICMS", "TotPisServ",
                    "TotCofServ", "TotRetPis", "TotRetCof", "TotretCSLL", "TotretIRRF",
                    "TotRetBCIRRF", "TotRetBCPrev", "TotRetPrev"});
  // Carrier, vehicle and volumes.
  Add(f, {S("TransFrete", 1), S("TranspCNPJCPF"), S("TranspNome", 60), S("TranspIE"),
          S("TranspEndereco", 60), S("TranspMunicipio", 60), S("TranspUF", 60),
          S("TranspPlaca", 8)});
  // Species, brand and numbering keep the 60 positions of record "20"; a weight
  // keeps its printed form ("999.999.999.999,999").
  Add(f, {S("TranspVolumes", 15), S("TranspEspecie", 60), S("TranspMarca", 60), S("TranspNumeracao", 60),
          S("TranspPesoB", 19), S("TranspPesoL", 19)});
  Add(f, {S("TranspPlacaUF", 8), S("TranspRNTC"), S("TranspReb1Placa"), S("TranspReb1UF"),
          S("TranspReb1RNTC"), S("TranspReb2Placa"), S("TranspReb2UF"), S("TranspReb2RNTC"),
          S("AliqCredICMS")});
  // Delivery place and export boarding.
  Add(f, {S("EntregaCNPJCPF"), S("EntregaNome", 100), S("EntregaEndereco", 60), S("EntregaNumero", 60),
          S("EntregaBairro", 60), S("EntregaCodMunicipio"), S("EntregaNmMunicipio", 60),
          S("EntregaUF"), S("EntregaCEP", 8), S("EntregaIE", 60), S("EntregaFone"),
          S("EntregaEmail", 60), S("EmbarqUF"), S("EmbarqLocal", 60)});
  // The first reference key has no number in its name and the others run from ChaveRef2 to
  // ChaveRef15, which makes fifteen fields of 44 characters. There is no ChaveRef1, so code that
  // builds these names must treat the first one apart.
  f.push_back(S("ChaveRef", 44));
  for (int n = 2; n <= 15; ++n) f.push_back(S("ChaveRef" + std::to_string(n), 44));
  AddStrings(f, {"NfpAAMM", "NfpUF", "NfpCNPJCPF", "NfpIE", "NfpMod", "NfpSerie", "NfpNumNota"});
  Add(f, {S("URLQrCode", 1000), S("DigestValue", 100), S("ObsContXCampo"),
          MemoField("ObsContXTexto")});
  // These freight amounts and rates are text, unlike the currency totals above, so arithmetic on
  // them needs a conversion first.
  AddStrings(f, {"FreteVlFrete", "FreteVlBaseRet", "FreteAliqICMS", "FreteVlICMS",
                 "FreteCodMunicipio", "FreteCFOP", "CupomModDoc", "CupomSeqECF", "CupomCOO"});
  Add(f, {IntegerField("TotNumItens"), S("ExpUFSaidaPais", 2), S("ExpLocExporta", 60),
          S("ExpLocDespacho", 60), S("DestIndIEDest", 1), S("IdCSC", 6), S("CSC", 36),
          S("CodigoNumerico", 9), C("vTroco"), S("DestSUFRAMA", 9), S("nFat_fat", 60)});
  AddCurrencies(f, {"vOrig_fat", "vDesc_fat", "vLiq_fat", "vFCP", "vFCPST", "vFCPSTRet",
                    "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet"});
  Add(f, {S("autXML_CNPJ_CPF", 14), S("IndFinal", 1), S("IndPres", 1), S("infRespTec_CNPJ", 14),
          S("infRespTec_xContato", 60), S("infRespTec_email", 60), S("infrespTec_fone", 14),
          S("infRespTec_idCSRT", 2), S("infRespTec_hashCSRT", 28), C("vIPIDevol"),
          S("IndIntermed", 1), C("qBCMonoRet"), C("vICMSMonoRet")});

  // Hidden fields start here; a new published field belongs above this line.
  AddNoteLink(f);
  f.push_back(MemoField(std::string(kNoteFaultField)));
  // The issue date-time that the NFC-e layouts print (Emissao holds the date).
  f.push_back(MemoField("_DataHoraEmissao"));
  // The names come from the lists in shell/note_choices.h, so a choice added to one of those lists
  // gets its column here without a change to this function.
  for (std::string_view name : kNoteChoiceTextFields) f.push_back(MemoField(std::string(name)));
  for (std::string_view name : kNoteChoiceFlagFields) f.push_back(BooleanField(std::string(name)));
  // The index on the note number serves lookups by that number; the link between a note and its
  // rows is the hidden sequence instead.
  return {"Notas", std::move(f), {{"IndNumeroNota", "NumeroNota"}}};
}

// One row per item of a note. The item carries the note's number in Nota as well as the hidden
// sequence, and NumItem as an integer, so that ordering by it puts item 10 after item 9.
TableDef ItensNotaTableDef() {
  Fields f;
  Add(f, {S("Codigo", kProductCodeSize), S("Descricao", 120), IntegerField("NumItem"), S("NCM"),
          S("CFOP", 5), S("CST"), S("Unidade", 6)});
  AddStrings(f, {"cEnqIPI", "CstIPI", "AliqIPI", "ValorIPI", "VlBaseIPI"});
  Add(f, {S("Nota", 9), S("DescAdicional", 500), S("Origem", 1), C("ValorLiquido"), S("CodEAN"),
          S("CodEANTrib"), S("IndTot"), S("NFCI", 36)});
  // Quantities, prices, rates and tax amounts of an item are text fields, while ValorLiquido and a
  // few others are currency. Code that adds them up must convert the text and decide what an empty
  // one means.
  AddStrings(f, {"Quantidade", "ValorUnit", "ValorTotal", "UnidadeTrib", "QuantidadeTrib",
                 "ValorUnitTrib", "ValorFrete", "ValorSeguro", "ValorOutDesp", "ValorDesc",
                 "ValorTributos",
                 // ICMS
                 "ModBC", "ValorICMS", "AliqICMS", "BaseICMS", "PercRedBC", "MVA", "PercRedBCST",
                 "ModBCST", "ValorST", "AliqST", "BaseST", "AliqCredSN", "ValorCredSN",
                 // medicine
                 "NLOTE", "QLote", "DFabMed", "DValMed", "VPMC",
                 // PIS and COFINS
                 "CstPIS", "VlBasePIS", "AliqPIS", "ValorPIS", "CstCOFINS", "VlBaseCOFINS",
                 "AliqCOFINS", "ValorCOFINS",
                 // import tax and ISS
                 "VlBCII", "VlDespAdII", "VlII", "VlIOFII", "VlBaseISS", "ValorISS", "CodMunFG",
                 "CodListServ", "AliqISS", "CSTISS", "NPedCompra", "ItPedCompra", "CEST",
                 // destination-state ICMS
                 "vBCUFDest", "vBCFCPUFDest", "pFCPUFDest", "pICMSUFDest", "pICMSInter",
                 "pICMSInterPart", "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet", "pDif",
                 "vICMSDif", "vICMSOp", "pST"});
  f.push_back(S("cProdANVISA", 13));
  AddStrings(f, {"vBCFCP", "pFCP", "vFCP", "vBCFCPST", "pFCPST", "vFCPST", "vBCFCPSTRet",
                 "pFCPSTRet", "vFCPSTRet", "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet",
                 "vICMSSubstituto", "cBenef", "vBCSTDest", "vICMSSTDest"});
  // Of this last group only the first is text; the other four are currency fields.
  Add(f, {S("GrupoRepasseICMSST", 1), C("vIPIDevol"), C("qBCMonoRet"), C("adRemICMSRet"),
          C("vICMSMonoRet")});
  AddNoteLink(f);
  // The third index spans two fields, the note number and then the item number, so one note's
  // items can be found together and in item order.
  return {"ItensNota",
          std::move(f),
          {{"IndNumItem", "NumItem"}, {"IndNota", "Nota"}, {"IndNotaNumItem", "Nota;NumItem"}}};
}

// One row holds up to twenty installments side by side, three fields for each, rather than one row
// per installment.
TableDef ParcelasTableDef() {
  Fields f;
  // Installments 1 to 12 are laid out in threes: n = 1 gives Parc1Numero, Parc1Data and
  // Parc1Valor, then n = 2 gives the Parc2 fields.
  for (int n = 1; n <= 12; ++n) {
    const std::string p = "Parc" + std::to_string(n);
    Add(f, {S(p + "Numero", 60), S(p + "Data", 10), C(p + "Valor")});
  }
  // Installments 13 to 20 are grouped by kind instead: eight numbers, then eight dates, then eight
  // values. Folding these loops into the one above would change the field order, and also the
  // width of the dates, which is the default here and 10 there. Access by name works the same for
  // all twenty.
  for (int n = 13; n <= 20; ++n) f.push_back(S("Parc" + std::to_string(n) + "Numero", 60));
  for (int n = 13; n <= 20; ++n) f.push_back(S("Parc" + std::to_string(n) + "Data"));
  for (int n = 13; n <= 20; ++n) f.push_back(C("Parc" + std::to_string(n) + "Valor"));
  f.push_back(S("NumeroNota"));
  AddNoteLink(f);
  return {"Parcelas", std::move(f), {{"IndNumeroNota", "NumeroNota"}}};
}

// One row per payment. It has no note number of its own and no index, so the hidden sequence is
// what ties a payment to its note.
TableDef PagamentosTableDef() {
  Fields f{S("CodFormaPg", 2), C("ValorPg"), S("DescFormaPg", 50), S("IndFormaPagto", 1),
           S("tpIntegra", 1), S("CNPJ", 14), S("tBand", 2), S("cAut", 128)};
  AddNoteLink(f);
  return {"Pagamentos", std::move(f), {}};
}

// Unlike the item table, this one holds its quantity as a float and its two dates as date fields,
// so text from the input has to parse as such. NumItem names the item the lot belongs to.
TableDef RastroTableDef() {
  Fields f{S("nLote"), FloatField("qLote"), DateField("dFab"), DateField("dVal"), S("cAgreg"),
           IntegerField("NumItem")};
  AddNoteLink(f);
  return {"Rastro", std::move(f), {{"IndNumItem", "NumItem"}}};
}

// A row names its item by product code only, with no item number column. CodItem therefore shares
// the width of the item's Codigo: were it narrower, a long code would be cut here and no longer
// match.
TableDef DetVeiculosTableDef() {
  Fields f{S("CodItem", kProductCodeSize), S("TipoOp"), S("NumChassi"), S("CodCor"),
           S("DescCor", 40)};
  AddStrings(f, {"Potencia", "Cilindrada", "PesoB", "Serial", "TpComb"});
  f.push_back(S("NumMotor", 21));
  AddStrings(f, {"CMT", "DistEixos", "AnoModFab", "AnoFab", "TpPintura", "TpVeiculo", "EspVeiculo",
                 "CondVeic", "CodMarcaMod", "CodCorDenatran", "CapLotacao", "Restricao", "CondVIN",
                 "PesoL"});
  AddNoteLink(f);
  return {"DetVeiculos", std::move(f), {{"IndCodItem", "CodItem"}}};
}

// Rows carry both the product code and the item number; the index is on the code.
TableDef DetImportacaoTableDef() {
  Fields f{S("NumDocImp"),        S("DataRegDI"),          S("LocDesemb", 60),
           S("DataDesemb"),       S("CodExportador", 60),  S("UFDesemb"),
           S("CodItem", kProductCodeSize), IntegerField("NumItem"), S("tpViaTransp", 2),
           C("vAFRMM"),           S("tpIntermedio", 1),    S("CNPJ", 14),
           S("UFTerceiro", 2)};
  AddNoteLink(f);
  return {"DetImportacao", std::move(f), {{"IndCodItem", "CodItem"}}};
}

// Holds the additions of import declarations, in rows of their own because one declaration may
// have several. CodItem and NumItem repeat the item's identity, and NumSeqItDI and NumAdi tell the
// additions apart.
TableDef DetDIImportacaoTableDef() {
  Fields f{S("NumSeqItDI"), S("CodFab", 60), S("VlDescIt"), S("NumAdi"),
           S("CodItem", kProductCodeSize), IntegerField("NumItem")};
  AddNoteLink(f);
  return {"DetDIImportacao", std::move(f), {{"IndCodItem", "CodItem"}}};
}

// Like the vehicle rows, fuel rows find their item through CodItem alone. The percentages and the
// value at the end are currency fields, while the quantity QtdComb is text.
TableDef DetCombTableDef() {
  Fields f{S("CodProdANP"), S("CodAutor", 21), S("QtdComb"), S("UFCons"),
           S("CodItem", kProductCodeSize), S("descANP", 95)};
  AddCurrencies(f, {"pGLP", "pGNn", "pGNi", "vPart", "pBio"});
  AddNoteLink(f);
  return {"DetComb", std::move(f), {{"IndCodItem", "CodItem"}}};
}

// One layout serves several kinds of referenced document, each with its own columns: 44-character
// keys in NFref_refNFe and NFref_refCTe, and separate fields under the prefixes refNF_, refNFP_
// and refECF_. A reader of the table has to see which group is filled to know the kind.
TableDef DocReferenciadoTableDef() {
  Fields f{S("NFref_refNFe", 44), S("refNF_cUF", 2),   S("refNF_AAMM", 4),   S("refNF_CNPJ", 14),
           S("refNF_mod", 2),     S("refNF_serie", 3), S("refNF_nNF", 9),    S("refNFP_cUF", 2),
           S("refNFP_AAMM", 4),   S("refNFP_CNPJ", 14), S("refNFP_CPF", 11), S("refNFP_IE", 14),
           S("refNFP_mod", 2),    S("refNFP_serie", 3), S("refNFP_nNF", 9),  S("NFref_refCTe", 44),
           S("refECF_mod", 2),    S("refECF_nECF", 3), S("refECF_nCOO", 6)};
  AddNoteLink(f);
  return {"DocReferenciado", std::move(f), {}};
}

// One row per observation, a field name with its text of up to 60 characters, tied to the note by
// the hidden sequence alone.
TableDef InfAdicObsContTableDef() {
  Fields f{S("xCampo"), S("xTexto", 60)};
  AddNoteLink(f);
  return {"InfAdicObsCont", std::move(f), {}};
}

// Has no note link, as its rows do not come from a note of the send. The constructor accordingly
// gives this table no new-row handler, which would look for a field that is not here.
TableDef CCeTableDef() {
  Fields f{S("ChaveDeAcesso", 44), S("NumeroCCe"), S("DataEmissao"), S("EmitCNPJ")};
  AddStrings(f, {"EmitRazaoSocial", "EmitLogradouro", "EmitBairro", "EmitMunicipio"}, 100);
  AddStrings(f, {"EmitUF", "EmitCEP", "EmitIE", "EmitNumero", "DestCNPJCPF"});
  AddStrings(f, {"DestNome", "DestLogradouro"}, 100);
  f.push_back(S("DestNumero"));
  AddStrings(f, {"DestBairro", "DestMunicipio"}, 100);
  AddStrings(f, {"DestUF", "DestCEP", "DestFone", "DestIE", "NumProtocolo"});
  Add(f, {MemoField("Correcao"), S("NroNFe"), S("SerieNFe"), S("DestEmail", 80)});
  return {"CCe", std::move(f), {}};
}

// Also without the note link. PrepareSendTables leaves this table alone, so the certificates
// chosen for the issuers outlast the start of a send.
TableDef CertificadosTableDef() {
  // The password is kept whole, whatever its length.
  Fields f{S(std::string(kCertificateCnpjField), 20), S(std::string(kCertificateField), 500),
           MemoField(std::string(kCertificatePasswordField))};
  return {std::string(kCertificatesTable), std::move(f), {{"tbCertificadosDBISA1", ""}}};
}

// Appends to the marks already there, so several fields can be marked on one row: marking Hora and
// then Saida leaves "Hora\nSaida\n". The closing line break matters, because FieldsFilledIn takes
// only names that end in one. Marking a field twice lists it twice.
void MarkFilledIn(MemTable& table, std::string_view field) {
  TableField marks = table.FieldByName(kFilledInField);
  marks.SetAsString(marks.AsString() + std::string(field) + "\n");
}

std::vector<std::string> FieldsFilledIn(MemTable& table) {
  std::vector<std::string> fields;
  // The order of the tests matters: the table must be open before its rows are asked about, and
  // the field must exist before FieldByName looks it up.
  if (!table.Active() || table.IsEmpty() || table.FieldIndex(kFilledInField) < 0) return fields;
  const std::string marks = table.FieldByName(kFilledInField).AsString();
  // Each turn takes the text up to the next line break and resumes just after it. For
  // "Hora\nSaida\n" the breaks are at 4 and 10, giving "Hora" from 0 and "Saida" from 5; the
  // search from 11 finds nothing and ends the loop.
  for (std::size_t at = 0, end; (end = marks.find('\n', at)) != std::string::npos; at = end + 1)
    fields.push_back(marks.substr(at, end - at));
  return fields;
}

// The handlers capture this object's address, which is why the class cannot be copied: a copy's
// tables would go on counting in the original.
StagingTables::StagingTables() {
  // The counter goes up before it is stored, so the first note after a reset gets 1, and it keeps
  // that value for the rows that follow.
  TbNotas.OnNewRecord = [this](MemTable& table) {
    table.FieldByName(kNoteSequenceField).SetAsInteger(++noteSequence_);
  };
  // Copies the counter without advancing it. A row added before the first note would get 0, and
  // one added after the next note's row would be tied to that next note.
  const auto link = [this](MemTable& table) {
    table.FieldByName(kNoteSequenceField).SetAsInteger(noteSequence_);
  };
  // These ten tables and `Notas` are exactly the ones whose definitions call AddNoteLink; a new
  // table of note rows has to join this list and the one below.
  for (MemTable* table : {&TbItensNota, &TbParcelas, &TbPagamentos, &TbRastro, &TbDetVeiculos,
                          &tbDetImportacao, &tbDetDIImportacao, &tbDetComb, &TbDocReferenciado,
                          &TbInfAdicObsCont})
    table->OnNewRecord = link;
  // The note's tables hold numbers as the send input writes them.
  TbNotas.SetTextFormat(TFormatSettings::PointDecimals());
  for (MemTable* table : {&TbItensNota, &TbParcelas, &TbPagamentos, &TbRastro, &TbDetVeiculos,
                          &tbDetImportacao, &tbDetDIImportacao, &tbDetComb, &TbDocReferenciado,
                          &TbInfAdicObsCont})
    table->SetTextFormat(TFormatSettings::PointDecimals());
}

// The pointers refer to members of this object and are good only as long as it lives.
std::array<MemTable*, 13> StagingTables::AllTables() {
  return {&TbNotas,         &TbItensNota,       &TbParcelas, &TbPagamentos,      &TbRastro,
          &TbDetVeiculos,   &tbDetImportacao,   &tbDetDIImportacao, &tbDetComb,
          &TbDocReferenciado, &TbInfAdicObsCont, &tbCCe,      &tbCertificados};
}

// Run this before the first row of a new file is added; rows and numbering left from the previous
// send would otherwise mix with the new ones.
void StagingTables::PrepareSendTables() {
  for (MemTable* table : {&TbNotas, &TbItensNota, &TbParcelas, &TbPagamentos, &tbDetComb,
                          &tbDetDIImportacao, &tbDetImportacao, &TbDetVeiculos, &TbRastro,
                          &TbDocReferenciado, &TbInfAdicObsCont}) {
    // A table is created only once; later sends find it and go straight to closing and emptying
    // it. A table just opened here is closed again below, so both paths reach the emptying in the
    // same state.
    if (!table->Exists()) {
      table->CreateTable();
      table->Open();
    }
    table->Close();
    table->EmptyTable();
  }
  // The other seven tables are left closed here and must be opened before rows are added to them.
  for (MemTable* table : {&TbParcelas, &TbPagamentos, &TbDocReferenciado, &TbInfAdicObsCont})
    table->Open();
  // Reset together with the emptying: with old rows still present, restarted numbers would match
  // notes of the earlier file.
  noteSequence_ = 0;
}

}  // namespace velnor
