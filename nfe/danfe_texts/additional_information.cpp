/*
 * Builds the separate texts that are joined into the DANFE's additional-information box, each read
 * from the note without changing it. A text with nothing to print comes back empty, so the texts
 * can be concatenated without tests. Inside them ";" stands for a line end, and AdditionalData
 * turns it into a real break, which is why it must run last, on the joined text. Payments and
 * referenced documents share Gather, which writes labels and commas; the two kinds of observations
 * share JoinObservations.
 */
#include "nfe/danfe_texts/additional_information.h"

#include <algorithm>

#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"
#include "nfe/model/nfe_codes.h"
#include "platform/text/string_basics.h"
#include "platform/time/date_time_text.h"
#include "platform/time/datetime.h"

namespace velnor::danfe {
namespace {

// "campo: texto" of each observation, joined by ";", then "; ".
template <typename List>
std::string JoinObservations(const List& list) {
  // Without this return an empty list would still yield the closing "; ". Two observations A/x and
  // B/y give "A: x;B: y; ".
  if (list.Count() == 0) return "";
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ";";
    out += list.Items(i)->xCampo + ": " + list.Items(i)->xTexto;
  }
  return out + "; ";
}

// Adds one entry to gathered texts: the label once, entries after ", ".
void Gather(std::string& gathered, const std::string& label, const std::string& entry, bool inParentheses) {
  // The first entry brings its label without a separator, a label already in the text adds only ",
  // ", and a new one adds ", " and itself. Two NFe keys and then a CTe key give "NFe Ref.:(k1),
  // (k2), CTe Ref.:(k3)".
  if (gathered.empty())
    gathered = label;
  else if (gathered.find(label) != std::string::npos)
    gathered += ", ";
  else
    gathered += ", " + label;
  gathered += inParentheses ? "(" + entry + ")" : entry;
}

}  // namespace

std::string FiscalInformation(const TNFe& nfe) {
  std::string out = nfe.InfAdic.infAdFisco;
  // The test of the last character avoids a doubled ";": with infCpl present "A" becomes "A; ",
  // while "A;" stays as it is.
  if (!out.empty() && !nfe.InfAdic.infCpl.empty() && out.back() != ';') out += "; ";
  return out;
}

std::string TaxpayerObservations(const TNFe& nfe, const TextOptions& options) {
  return options.ImprimeInfContr ? JoinObservations(nfe.InfAdic.obsCont) : "";
}

std::string FiscalObservations(const TNFe& nfe) { return JoinObservations(nfe.InfAdic.obsFisco); }

std::string ReferencedProcesses(const TNFe& nfe) {
  const auto& list = nfe.InfAdic.procRef;
  if (list.Count() == 0) return "";
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ";";
    out += "PROCESSO OU ATO CONCESSÓRIO Nº: " + list.Items(i)->nProc +
           " - ORIGEM: " + TpcnIndicadorProcessoToDescription(list.Items(i)->indProc);
  }
  return out + "; ";
}

std::string Protocol(const TNFe& nfe) {
  // Both conditions must hold: one of these two emission types, and an answer status of
  // kUseAuthorised. Other contingency types print no protocol here.
  const bool contingencia = nfe.Ide.tpEmis == teContingencia || nfe.Ide.tpEmis == teFSDA;
  if (!contingencia || nfe.procNFe.cStat != kUseAuthorised) return "";
  return std::string(kAuthorisationProtocolCaption) + ": " + nfe.procNFe.nProt + " " +
         FormatDateTimeWithSlashes(nfe.procNFe.dhRecbto) + ";";
}

std::string Suframa(const TNFe& nfe, const NFeTextOptions& nfeOptions) {
  if (nfe.Dest.ISUF.empty() || !nfeOptions.ExibeDadosInscricaoSuframa) return "";
  return "INSCRIÇÃO SUFRAMA: " + nfe.Dest.ISUF + ";";
}

std::string Payments(const TNFe& nfe, const std::string& separator, const NFeTextOptions& nfeOptions) {
  if (nfeOptions.ExibeCampoDePagamento != eipAdicionais || nfe.pag.Count() == 0) return "";
  std::string out;
  // The opening parenthesis is part of the label, so entries go in without their own, and the
  // return closes it once after the last. Two payments give "Pagamento(s): (X R$a, Y R$b)" and the
  // separator.
  for (const TpagCollectionItem* p : nfe.pag)
    Gather(out, "Pagamento(s): (",
           TpcnFormaPagamentoAndXPagToDescription(p->tPag, p->xPag) + " R$" + Money(p->vPag), false);
  return out + ")" + separator;
}

std::string ReferencedDocuments(const TNFe& nfe, const std::string& separator, const NFeTextOptions& nfeOptions) {
  if (!nfeOptions.ExibeDadosDocReferenciados || nfe.Ide.NFref.Count() == 0) return "";
  std::string out;
  // The tests below are independent, not alternatives, so one item with several kinds of reference
  // filled in adds an entry for each.
  for (const TNFrefCollectionItem* ref : nfe.Ide.NFref) {
    if (!ref->refNFe.empty()) {
      // In an access key the model follows the state (2 digits), year and month (4) and the
      // issuer's CNPJ (14), hence offset 20. The size test keeps substr from throwing on a short
      // key, whose model is then left empty.
      const std::string model = ref->refNFe.size() >= 22 ? ref->refNFe.substr(20, 2) : "";
      const char* label = model == "59" ? "CFe-SAT Ref.:" : IsModelCode(model, moNFCe) ? "NFCe Ref.:" : "NFe Ref.:";
      Gather(out, label, FormatAccessKey(ref->refNFe), true);
    }
    if (!ref->refCTe.empty()) Gather(out, "CTe Ref.:", FormatAccessKey(ref->refCTe), true);
    // An ECF reference counts as present when its model has a text; the coupon numbers alone do
    // not print it.
    if (const std::string modelo = TpcnECFModRefToStr(ref->RefECF.modelo); !modelo.empty())
      Gather(out,
             "ECF Ref.:", "modelo: " + modelo + " ECF: " + ref->RefECF.nECF + " COO: " + ref->RefECF.nCOO,
             true);
    if (!ref->RefNF.CNPJ.empty())
      Gather(out, "NF Ref.:",
             "série: " + std::to_string(ref->RefNF.serie) + " número: " + std::to_string(ref->RefNF.nNF) +
                 " emit: " + FormatCNPJOrCPF(ref->RefNF.CNPJ) +
                 " modelo: " + std::to_string(ref->RefNF.modelo),
             true);
    // A producer's note is recognised by its number, unlike RefNF above, which is recognised by
    // its CNPJ.
    if (ref->RefNFP.nNF > 0)
      Gather(out, "NFP Ref.:",
             "série: " + std::to_string(ref->RefNFP.serie) + " número: " + std::to_string(ref->RefNFP.nNF) +
                 " modelo: " + ref->RefNFP.modelo + " emit: " + FormatCNPJOrCPF(ref->RefNFP.CNPJCPF) +
                 " IE: " + ref->RefNFP.IE + " UF: " + UFCodeToAcronym(ref->RefNFP.cUF),
             true);
  }
  // Items that hold none of the tested references add nothing, and then no separator is left
  // standing alone.
  if (!out.empty()) out += separator;
  return out;
}

std::string Contingency(const TNFe& nfe) {
  switch (nfe.Ide.tpEmis) {
    case teNormal:
      return "";
    case teDPEC:
      // A missing time or reason prints as one blank, so both captions stay on their lines.
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
             "DATA/HORA INÍCIO: " +
             (nfe.Ide.dhCont == 0 ? std::string(" ") : DateTimeToStr(nfe.Ide.dhCont)) +
             ";MOTIVO CONTINGÊNCIA: " + (nfe.Ide.xJust.empty() ? std::string(" ") : nfe.Ide.xJust) + ";";
    // Every emission type other than the two above gets this general text, a newly added one
    // included.
    default:
      return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  }
}

std::string DuplicatesFrom(const TNFe& nfe, int first) {
  const TDupCollection& dups = nfe.Cobr.Dup;
  std::string lista;
  // A negative `first` starts at the first duplicate; one at or past the count skips the loop and
  // gives an empty text.
  for (int i = std::max(first, 0); i < dups.Count(); ++i) {
    const TDupCollectionItem& d = *dups.Items(i);
    // The ending depends on the position in the whole list, not on `first`: of three duplicates
    // taken from 1, the second ends in "; " and the third in ".".
    lista +=
        d.nDup + ", " + FormatDateWithSlashes(d.dVenc) + ", " + Money(d.vDup) + (i + 1 < dups.Count() ? "; " : ".");
  }
  return lista;
}

// Only the ";" itself is replaced, so "A; B" becomes "A", a break and " B" with its blank. A ";"
// typed by the issuer in a free text breaks the line as well.
std::string AdditionalData(const std::string& texts) { return text::ReplaceAll(texts, ";", "\r\n"); }

}  // namespace velnor::danfe
