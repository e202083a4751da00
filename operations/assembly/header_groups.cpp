// Identification, referenced documents, issuer, recipient, delivery place and
// authorised XML readers of the note being assembled.

#include <array>
#include <string>

#include "fiscal/codes/uf_table.h"
#include "operations/assembly/column_mapping.h"
#include "operations/assembly/emission_choice.h"
#include "operations/assembly/mapping_tables.h"
#include "operations/assembly/note_assembly.h"

namespace velnor::assembly {
namespace {

using Map = MappingsOf<TNFe>;
constexpr When kNotEmpty = When::NotEmpty;

// Any other text in TpPagto, an empty one included, becomes ipOutras through the fallback in
// AssembleIdentification.
constexpr auto kIndPag = CodesOf(kTpcnIndicadorPagamentoCodes, std::to_array({ipVista, ipPrazo}));
// Matched against the operation type in the note's choices, by exact text and in capitals. A text
// not listed leaves idDest unchanged.
constexpr auto kIdDest = std::to_array<CodeEntry<TpcnDestinoOperacao>>({
    {doExterior, "EX"},
    {doInterna, "INTERNA"},
    {doInterestadual, "INTERESTADUAL"},
});
// Used without a fallback, so an unlisted EmitCodRegTrib leaves the issuer's CRT as the new note
// had it.
constexpr auto kCRT =
    CodesOf(kTpcnCRTCodes, std::to_array({crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal}));

// IE, country and CRT are missing because AssembleIssuer sets them by rule after this table. Only
// EmitNumero skips an empty column; the postal and municipality codes are converted even when
// empty.
const auto kIssuer = std::to_array<Map::Row>({
    Map::Text("EmitCNPJ", [](TNFe& n) -> auto& { return n.Emit.CNPJCPF; }),
    Map::Text("EmitRazaoSocial", [](TNFe& n) -> auto& { return n.Emit.xNome; }),
    Map::Text("EmitFantasia", [](TNFe& n) -> auto& { return n.Emit.xFant; }),
    Map::Text("EmitFone", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.fone; }),
    Map::Whole("EmitCEP", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.CEP; }),
    Map::Text("EmitLogradouro", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.xLgr; }),
    Map::Text("EmitNumero", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.nro; }, kNotEmpty),
    Map::Text("EmitComplemento", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.xCpl; }),
    Map::Text("EmitBairro", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.xBairro; }),
    Map::Whole("EmitCodMunicipio", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.cMun; }),
    Map::Text("EmitNmMunicipio", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.xMun; }),
    Map::Text("EmitUF", [](TNFe& n) -> auto& { return n.Emit.EnderEmit.UF; }),
    Map::Text("EmitIEST", [](TNFe& n) -> auto& { return n.Emit.IEST; }),
    Map::Text("EmitInscMunicipal", [](TNFe& n) -> auto& { return n.Emit.IM; }),
    Map::Text("EmitCNAE", [](TNFe& n) -> auto& { return n.Emit.CNAE; }),
});

// The identifier, indicator and registration are settled by AssembleRecipientRegistration, and the
// country by AssembleRecipient. The empty-skipping rows keep the model's initial values for data a
// recipient may not have, such as a postal code.
const auto kRecipient = std::to_array<Map::Row>({
    Map::Text("DestSUFRAMA", [](TNFe& n) -> auto& { return n.Dest.ISUF; }),
    Map::Text("DestNome", [](TNFe& n) -> auto& { return n.Dest.xNome; }),
    Map::Text("DestIdEstrangeiro", [](TNFe& n) -> auto& { return n.Dest.idEstrangeiro; },
              kNotEmpty),
    Map::Text("DestFone", [](TNFe& n) -> auto& { return n.Dest.EnderDest.fone; }, kNotEmpty),
    Map::Whole("DestCEP", [](TNFe& n) -> auto& { return n.Dest.EnderDest.CEP; }, kNotEmpty),
    Map::Text("DestLogradouro", [](TNFe& n) -> auto& { return n.Dest.EnderDest.xLgr; }),
    Map::Text("DestNumero", [](TNFe& n) -> auto& { return n.Dest.EnderDest.nro; }, kNotEmpty),
    Map::Text("DestComplemento", [](TNFe& n) -> auto& { return n.Dest.EnderDest.xCpl; }),
    Map::Text("DestBairro", [](TNFe& n) -> auto& { return n.Dest.EnderDest.xBairro; }),
    Map::Whole("DestCodMunicipio", [](TNFe& n) -> auto& { return n.Dest.EnderDest.cMun; },
               kNotEmpty),
    Map::Text("DestNmMunicipio", [](TNFe& n) -> auto& { return n.Dest.EnderDest.xMun; }),
    Map::Text("DestUF", [](TNFe& n) -> auto& { return n.Dest.EnderDest.UF; }),
    Map::Text("DestEmail", [](TNFe& n) -> auto& { return n.Dest.Email; }),
});

// Only the exit-country fields; the loading place comes with the closing groups.
const auto kExportExit = std::to_array<Map::Row>({
    Map::Text("ExpUFSaidaPais", [](TNFe& n) -> auto& { return n.exporta.UFSaidaPais; }),
    Map::Text("ExpLocExporta", [](TNFe& n) -> auto& { return n.exporta.xLocExporta; }),
    Map::Text("ExpLocDespacho", [](TNFe& n) -> auto& { return n.exporta.xLocDespacho; }),
});

// No row skips empties, because AssembleHeader applies the whole table or none of it, depending on
// EntregaCNPJCPF.
const auto kDelivery = std::to_array<Map::Row>({
    Map::Text("EntregaCNPJCPF", [](TNFe& n) -> auto& { return n.Entrega.CNPJCPF; }),
    Map::Text("EntregaNome", [](TNFe& n) -> auto& { return n.Entrega.xNome; }),
    Map::Whole("EntregaCEP", [](TNFe& n) -> auto& { return n.Entrega.CEP; }),
    Map::Text("EntregaEndereco", [](TNFe& n) -> auto& { return n.Entrega.xLgr; }),
    Map::Text("EntregaNumero", [](TNFe& n) -> auto& { return n.Entrega.nro; }),
    Map::Text("EntregaBairro", [](TNFe& n) -> auto& { return n.Entrega.xBairro; }),
    Map::Whole("EntregaCodMunicipio", [](TNFe& n) -> auto& { return n.Entrega.cMun; }),
    Map::Text("EntregaNmMunicipio", [](TNFe& n) -> auto& { return n.Entrega.xMun; }),
    Map::Text("EntregaUF", [](TNFe& n) -> auto& { return n.Entrega.UF; }),
    Map::Text("EntregaIE", [](TNFe& n) -> auto& { return n.Entrega.IE; }),
    Map::Text("EntregaFone", [](TNFe& n) -> auto& { return n.Entrega.fone; }),
    Map::Text("EntregaEmail", [](TNFe& n) -> auto& { return n.Entrega.Email; }),
});

// The NF-e takes its exit date only when `Saida` holds one; the NFC-e always.
bool HasExitDate(const StagedRow& note) {
  // Only the first character is looked at, so a blank date mask such as "  /  /    " counts as no
  // date, while "05/03/2024" counts as one. Whether the date is valid is left to the conversion
  // that follows.
  const std::string saida = note.Text("Saida");
  return !saida.empty() && saida.front() != ' ';
}

// Sets what depends on NF-e or NFC-e. The collection's model setting and the note's own modelo are
// written from the same flag, so they agree for this note.
void AssembleModel(NoteAssembly& a) {
  TIde& ide = a.nfe.Ide;
  a.engine.SetCollectionModel(a.nfce ? moNFCe : moNFe);
  ide.modelo = a.nfce ? 65 : 55;
  // This is only a starting value: AssembleIdentification maps FinNFe afterwards, and a listed
  // code there replaces it for an NFC-e too.
  if (a.nfce) ide.finNFe = fnNormal;
  ide.dEmi = a.note.DateWithTime("Emissao", "Hora");
  if (a.nfce || HasExitDate(a.note)) {
    ide.dSaiEnt = a.note.DateWithTime("Saida", "Hora_Saida");
    ide.hSaiEnt = a.note.Time("Hora_Saida");
  }
  ide.tpImp = a.nfce ? tiNFCe : tiRetrato;
}

// Fills Ide from the staging row, the note's choices and the run. AssembleModel has to run before
// FinNFe is mapped at the end, or its fnNormal would overwrite the mapped value.
void AssembleIdentification(NoteAssembly& a) {
  const StagedRow& note = a.note;
  TIde& ide = a.nfe.Ide;
  ide.cNF = note.Whole("CodigoNumerico");
  ide.natOp = note.Text("NaturezaOperacao");
  MapCode(note, "TpPagto", kIndPag, ide.indPag, ipOutras);
  AssembleModel(a);
  // In these three columns the number is the position in the enumeration, counted from 0. An empty
  // column leaves the field alone; a number outside the range raises EConvertError. IndPres
  // accepts 0 to 6, so 7 raises an error that names those limits.
  if (!note.Empty("IndFinal"))
    ide.indFinal = PositionOf<TpcnConsumidorFinal>(note, "IndFinal", 2);
  if (!note.Empty("IndPres"))
    ide.indPres = PositionOf<TpcnPresencaComprador>(note, "IndPres", 7);
  if (!note.Empty("IndIntermed"))
    ide.indIntermed = PositionOf<TindIntermed>(note, "IndIntermed", 3);
  ide.serie = note.Whole("serie");
  ide.nNF = note.Whole("NumeroNota");
  MapCode(note, "tpNF", kTpcnTipoNFeCodes, ide.tpNF, tnEntrada);
  // Taken from the choices passed in, not read again from the row, so a caller can fix the
  // emission type. A text that is not one of the chosen contingencies means teNormal.
  ide.tpEmis = ChosenEmissionType(a.choices.mTpEmiss);
  ide.procEmi = peAplicativoContribuinte;
  // The justification alone decides whether contingency data is written: without it DataConting
  // and HoraConting are not even read.
  if (!note.Empty("JustConting")) {
    ide.dhCont = note.DateWithTime("DataConting", "HoraConting");
    ide.xJust = note.Text("JustConting");
  }
  // The environment belongs to the run, not to the staged note.
  ide.tpAmb = TpAmbOf(a.run.Environment());
  ide.verProc = "Velnor " + a.made.version;
  // The state code is derived from the issuer's acronym and the municipality is the issuer's own,
  // so both follow the Emit columns.
  ide.cUF = UFAcronymToCode(note.Text("EmitUF"));
  ide.cMunFG = note.Whole("EmitCodMunicipio");
  if (const TpcnDestinoOperacao* idDest = FindCode(a.choices.mTipoOperacao, kIdDest))
    ide.idDest = *idDest;
  MapCode(note, "FinNFe", kTpcnFinalidadeNFeCodes, ide.finNFe);
}

// Three independent sources add to the same list: electronic notes from their own table, then at
// most one paper note and one coupon from the note's row.
void AssembleReferences(NoteAssembly& a) {
  TNFrefCollection& refs = a.nfe.Ide.NFref;
  MemTable& table = a.tables.TbDocReferenciado;
  const StagedRow row = a.Row(table);
  ForEachNoteRow(table, a.sequence, [&] { refs.New()->refNFe = row.Text("NFref_refNFe"); });

  const StagedRow& note = a.note;
  if (!note.Empty("NfpNumNota")) {
    TNFrefCollectionItem& ref = *refs.New();
    // Model "01" is compared as text and goes to RefNF, with modelo stored as the number 1. Any
    // other text goes to RefNFP, which keeps the model as text and also takes the registration:
    // "04" stays "04" there.
    if (note.Text("NfpMod") == "01") {
      ref.RefNF.cUF = note.Whole("NfpUF");
      ref.RefNF.AAMM = note.Text("NfpAAMM");
      ref.RefNF.CNPJ = note.Text("NfpCNPJCPF");
      ref.RefNF.modelo = note.Whole("NfpMod");
      ref.RefNF.serie = note.Whole("NfpSerie");
      ref.RefNF.nNF = note.Whole("NfpNumNota");
    } else {
      ref.RefNFP.cUF = note.Whole("NfpUF");
      ref.RefNFP.AAMM = note.Text("NfpAAMM");
      ref.RefNFP.CNPJCPF = note.Text("NfpCNPJCPF");
      ref.RefNFP.IE = note.Text("NfpIE");
      ref.RefNFP.modelo = note.Text("NfpMod");
      ref.RefNFP.serie = note.Whole("NfpSerie");
      ref.RefNFP.nNF = note.Whole("NfpNumNota");
    }
  }
  // The coupon's model decides whether the reference exists. A filled but unlisted model still
  // adds one, with modelo left at its initial value.
  if (!note.Empty("CupomModDoc")) {
    TRefECF& ecf = refs.New()->RefECF;
    MapCode(note, "CupomModDoc", kTpcnECFModRefCodes, ecf.modelo);
    ecf.nECF = note.Text("CupomSeqECF");
    ecf.nCOO = note.Text("CupomCOO");
  }
}

void AssembleIssuer(NoteAssembly& a) {
  ApplyMappings(a.note, a.nfe, kIssuer);
  TEmit& emit = a.nfe.Emit;
  // An empty registration is written as "ISENTO" rather than left blank.
  emit.IE = a.note.Empty("EmitIE") ? std::string("ISENTO") : a.note.Text("EmitIE");
  // The issuer's country is fixed and no staging column can change it.
  emit.EnderEmit.cPais = 1058;
  emit.EnderEmit.xPais = "BRASIL";
  MapCode(a.note, "EmitCodRegTrib", kCRT, emit.CRT);
}

// The recipient's identifier, state-registration indicator and registration.
void AssembleRecipientRegistration(NoteAssembly& a) {
  const StagedRow& note = a.note;
  TDest& dest = a.nfe.Dest;
  // A filled DestIndIEDest decides alone. Otherwise the indicator is worked out from the
  // registration and the kind of note, but only when an identifier is present; with neither,
  // nothing is set here.
  if (!note.Empty("DestIndIEDest")) {
    dest.CNPJCPF = note.Text("DestCNPJCPF");
    const TpcnindIEDest* indicator = FindCode(note.Text("DestIndIEDest"), kTpcnindIEDestCodes);
    // For an unlisted indicator the identifier stays filled, while indicator and registration keep
    // their initial values.
    if (indicator == nullptr) return;
    dest.indIEDest = *indicator;
    dest.IE = *indicator == inIsento ? std::string("ISENTO") : note.Text("DestIE");
  } else if (!note.Empty("DestCNPJCPF")) {
    dest.CNPJCPF = note.Text("DestCNPJCPF");
    const std::string ie = note.Text("DestIE");
    // An NF-e keeps a registration such as "123456789" and leaves indIEDest alone. One that is
    // empty or starts with "ISE" becomes inIsento with "ISENTO". An NFC-e ignores DestIE and gets
    // inNaoContribuinte with no registration.
    if (!ie.empty() && !a.nfce && ie.substr(0, 3) != "ISE") {
      dest.IE = ie;
    } else if (a.nfce) {
      dest.indIEDest = inNaoContribuinte;
      dest.IE.clear();
    } else {
      dest.indIEDest = inIsento;
      dest.IE = "ISENTO";
    }
  }
}

void AssembleRecipient(NoteAssembly& a) {
  AssembleRecipientRegistration(a);
  ApplyMappings(a.note, a.nfe, kRecipient);
  TDest& dest = a.nfe.Dest;
  // Comes after both steps above: the table has just filled idEstrangeiro, and a foreign recipient
  // must override the indicator chosen from the registration. The export-exit columns are read
  // only in this case.
  if (!dest.idEstrangeiro.empty()) {
    dest.indIEDest = inNaoContribuinte;
    ApplyMappings(a.note, a.nfe, kExportExit);
  }
  // The country code decides for the name too: when it is empty, DestNomePais is ignored and
  // Brazil is used.
  if (!a.note.Empty("DestCodPais")) {
    dest.EnderDest.cPais = a.note.Whole("DestCodPais");
    dest.EnderDest.xPais = a.note.Text("DestNomePais");
  } else {
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = "BRASIL";
  }
}

}  // namespace

std::span<const ColumnMapping<TNFe>> IssuerMappings() { return kIssuer; }
std::span<const ColumnMapping<TNFe>> RecipientMappings() { return kRecipient; }

void AssembleHeader(NoteAssembly& a) {
  AssembleIdentification(a);
  AssembleReferences(a);
  AssembleIssuer(a);
  AssembleRecipient(a);
  // The delivery identifier decides whether the group is filled; without it the other Entrega
  // columns are ignored.
  if (!a.note.Empty("EntregaCNPJCPF")) ApplyMappings(a.note, a.nfe, kDelivery);
  // At most one authorised reader is added, since the staging row has a single column for it.
  if (!a.note.Empty("autXML_CNPJ_CPF"))
    a.nfe.autXML.New()->CNPJCPF = a.note.Text("autXML_CNPJ_CPF");
}

}  // namespace velnor::assembly
