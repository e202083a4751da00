#include <string>
#include <string_view>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

constexpr std::string_view kItemStart = "<det nItem=";
constexpr std::string_view kItemEnd = "</det>";
// Each item is read as a text of its own that begins so.
constexpr std::string_view kItemPrefix = "Item ";

// The document's items: from the first det to the start of total. Empty when
// either is missing.
std::string_view ItemsPart(std::string_view document) {
  const std::size_t first = document.find(kItemStart);
  const std::size_t total = document.find("<total");
  if (first == std::string_view::npos || total == std::string_view::npos || total < first) return {};
  return document.substr(first, total - first);
}

// The text without CR LF pairs.
std::string WithoutLineBreaks(std::string_view part) {
  std::string items;
  items.reserve(part.size());
  std::size_t from = 0;
  for (std::size_t at = part.find("\r\n"); at != std::string_view::npos; at = part.find("\r\n", from)) {
    items.append(part.substr(from, at - from));
    from = at + 2;
  }
  items.append(part.substr(from));
  return items;
}

// Walks the items text from the front: each call gives the next det element,
// its start tag through its closing tag.
class ItemCutter {
 public:
  explicit ItemCutter(std::string_view items) : items_(items) {}

  bool Next(std::string_view& item) {
    const std::size_t start = items_.find(kItemStart, position_);
    if (start == std::string_view::npos) return false;
    const std::size_t end = items_.find(kItemEnd, start);
    if (end == std::string_view::npos) return false;
    position_ = end + kItemEnd.size();
    item = items_.substr(start, position_ - start);
    return true;
  }

 private:
  std::string_view items_;
  std::size_t position_ = 0;
};

// The nItem value as written: from past `nItem="` to the next quote.
std::string_view ItemNumberText(std::string_view item, char quote) {
  const std::size_t attribute = item.find("nItem=");
  const std::size_t from = attribute + 7;
  if (from > item.size()) return {};
  const std::size_t to = item.find(quote, from);
  return item.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

constexpr FieldRule<TProd> kProdFields[] = {
    {"cProd", &TProd::cProd},
    {"cEAN", &TProd::cEAN},
    {"cBarra", &TProd::cBarra},
    {"xProd", &TProd::xProd},
    {"NCM", &TProd::NCM},
    {"CEST", &TProd::CEST},
    {"EXTIPI", &TProd::EXTIPI},
    {"CFOP", &TProd::CFOP, FieldKind::Esp},
    {"uCom", &TProd::uCom},
    {"qCom", &TProd::qCom},
    {"vUnCom", &TProd::vUnCom},
    {"vProd", &TProd::vProd},
    {"cEANTrib", &TProd::cEANTrib},
    {"cBarraTrib", &TProd::cBarraTrib},
    {"uTrib", &TProd::uTrib},
    {"qTrib", &TProd::qTrib},
    {"vUnTrib", &TProd::vUnTrib},
    {"vFrete", &TProd::vFrete},
    {"vSeg", &TProd::vSeg},
    {"vDesc", &TProd::vDesc},
    {"vOutro", &TProd::vOutro},
    {"xPed", &TProd::xPed},
    {"nItemPed", &TProd::nItemPed},
    {"nRECOPI", &TProd::nRECOPI},
    {"nFCI", &TProd::nFCI},
};
constexpr FieldRule<TProd> kProdFieldsFrom4[] = {{"CNPJFab", &TProd::CNPJFab},
                                                 {"cBenef", &TProd::cBenef}};

void ReadProd(const FieldReader& group, TProd& prod, double versao) {
  const ClosingTags closings(group.Leitor().Grupo);
  InOneReading(group, [&](const FieldReader& r) {
    ReadFields(r, closings, prod, kProdFields);
    if (versao >= 4) {
      ReadFields(r, closings, prod, kProdFieldsFrom4);
      prod.indEscala = r.Code(closings, "indEscala", StrToTpcnIndEscala);
    }
    prod.IndTot = r.DecimalCode("indTot", StrToTpcnIndicadorTotal);
  });
}

// The current item is level 0. An item whose det, prod or imposto is missing
// reads those groups from nothing rather than from an earlier item.
void ReadItem(const FieldReader& r, TDetCollectionItem& det, const TNFe& nfe,
              std::string_view numberText, char quote) {
  std::string startTag(kItemStart.substr(1));
  startTag.append(1, quote).append(numberText).append(1, quote);
  const bool found = r.Group(1, startTag, "det");
  det.infAdProd = r.Str("infAdProd");
  if (!found) return;

  const bool hasProd = r.Group(2, "prod");
  ReadProd(r, det.Prod, nfe.infNFe.Versao());
  if (hasProd) ReadProductDetails(r, det.Prod);

  ReadItemTaxes(r, det, nfe.Ide.tpNF);

  if (r.Group(2, "obsItem")) {
    if (r.Group(3, "obsCont")) ReadObservation(r, det.obsCont);
    if (r.Group(3, "obsFisco")) ReadObservation(r, det.obsFisco);
  }
}

}  // namespace

void ReadItems(const FieldReader& r, TNFe& nfe, char quote) {
  TLeitor& leitor = r.Leitor();
  std::string document = std::move(leitor.Arquivo);
  const std::string_view part = ItemsPart(document);
  // Items written without line breaks are read where they lie in the document.
  const bool asWritten = part.find("\r\n") == std::string_view::npos;
  const std::string joined = asWritten ? std::string() : WithoutLineBreaks(part);
  ItemCutter cutter(asWritten ? part : std::string_view(joined));

  nfe.Det.Clear();
  std::string_view item;
  while (cutter.Next(item)) {
    leitor.Arquivo.assign(kItemPrefix);
    leitor.Arquivo.append(item);
    if (asWritten)
      leitor.ArquivoLiesIn(kItemPrefix.size(), static_cast<std::size_t>(item.data() - document.data()));
    const std::string_view numberText = ItemNumberText(item, quote);
    const std::int32_t number = StrToInt(numberText);
    TDetCollectionItem& det = *nfe.Det.New();
    det.Prod.nItem = number;
    ReadItem(r, det, nfe, numberText, quote);
  }
  leitor.Arquivo = std::move(document);
}

}  // namespace velnor
