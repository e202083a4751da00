// The code tables judged by an oracle outside them: each table whose element
// the national schemas constrain is compared with the enumeration the schemas
// the project ships give that element, both ways: every value listed there has
// a row, every row's written code is listed there (the empty code stands for
// an absent element). And in every table no code is held by two rows unless
// the second is declared an alias (CODE_ALIAS, CODE_ABSENT), reads back from a
// code of its own, or shares it with another value as kSharedCodes says. The rows are read from the .def files through their own
// macros; the tables the schemas do not constrain are listed with why.

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/event_types.h"
#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/schema_dfe.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/nfe_services.h"
#include "platform/xml/outside_xml.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// One row of a .def file, as its macros give it.
struct DefRow {
  // Name is the enumerator as spelled in the .def, or "(ausente)" for a CODE_ABSENT row. Read and
  // written hold the code in each direction; they differ when a row reads back from a code of its
  // own.
  std::string name, read, written;
  // True for CODE_ALIAS and CODE_ABSENT rows. The duplicate check skips them, but the schema
  // comparison still covers an alias whose written code is not empty.
  bool alias;
};

// The rows of every table of the .def files, by the table's enumeration.
class DefRows {
 public:
  // Must run before the first Add, which writes through current_. The pointer stays good while
  // more tables are inserted, because std::map never moves its elements.
  void Begin(const char* table) {
    current_ = &tables_[table];
  }
  // A template because each table has a row type of its own. The codes are copied into strings, so
  // tables of different types end up in one uniform list.
  template <typename Row>
  void Add(const char* name, const Row& row, bool alias) {
    current_->push_back({name, std::string(ReadCode(row)), std::string(WrittenCode(row)), alias});
  }
  const std::map<std::string, std::vector<DefRow>>& Tables() const { return tables_; }

 private:
  std::map<std::string, std::vector<DefRow>> tables_;
  std::vector<DefRow>* current_ = nullptr;
};

DefRows RowsOfEveryTable() {
  DefRows found;
// Opens a block that CODE_TABLE_END closes, so each table can define its own Row without clashing
// with the next. The table is named only inside decltype, for its element type; the rows
// themselves come from the CODE_ lines that follow.
#define CODE_TABLE(Enum, table, ...) \
  {                                  \
    using Row = std::remove_cvref_t<decltype(table)>::value_type; \
    found.Begin(#Enum);
#define DESCRIBED_CODE_TABLE(Enum, table, ...) CODE_TABLE(Enum, table)
#define CODE_TABLE_OF(Enum, table, ...) CODE_TABLE(Enum, table)
// The arguments after the name go unchanged into the aggregate Row, so this test builds its rows
// from the same values the .def lists, and a new column in a .def needs no change here.
#define CODE_VALUE(Enum, name, ...) found.Add(#name, Row{name, __VA_ARGS__}, false);
#define CODE_NAMED(Enum, name) found.Add(#name, Row{name, #name}, false);
#define CODE_ALIAS(Enum, name, ...) found.Add(#name, Row{name, __VA_ARGS__}, true);
// __VA_OPT__ adds the comma only when more arguments follow: CODE_ABSENT(E) gives
// Row{kAbsentValue<E>, ""}, and CODE_ABSENT(E, x) gives Row{kAbsentValue<E>, "", x}.
#define CODE_ABSENT(Enum, ...) found.Add("(ausente)", Row{kAbsentValue<Enum>, "" __VA_OPT__(, ) __VA_ARGS__}, true);
#define CODE_TABLE_END(Enum) }
#include "fiscal/codes/document_codes.def"
#include "fiscal/codes/event_types.def"
#include "fiscal/codes/payment_transport_codes.def"
#include "fiscal/codes/schema_dfe.def"
#include "fiscal/codes/tax_codes.def"
#include "nfe/model/nfe_codes.def"
#include "nfe/model/nfe_services.def"
#include "fiscal/codes/code_rows_undef.inc"
  return found;
}

// The enumerations a set of schema files gives its elements.
class SchemaEnumerations {
 public:
  // Walks every file before anything is looked up. Types are resolved later, in Of, because an
  // element in one file may name a type declared in another.
  explicit SchemaEnumerations(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
      // The document has to be kept: types_ and elements_ hold bare pointers into its tree.
      docs_.push_back(xml::ParseOutsideXml(test::ReadBytes(file), file.string()));
      Walk(xmlDocGetRootElement(docs_.back().get()), {});
    }
  }

  // The values listed for every element whose path ends with `path` (element
  // names, "*" for any one), each element's own or its named type's; `matched`
  // counts the elements with a list.
  std::set<std::string> Of(std::string_view path, int& matched) const {
    // Splits the path at the slashes: "DI/tpViaTransp" gives "DI" and "tpViaTransp". When no slash
    // is left, find returns npos and min turns it into the end of the path, so the last step is
    // taken too and the loop then stops.
    std::vector<std::string> steps;
    for (std::size_t at = 0; at <= path.size();) {
      const std::size_t end = std::min(path.find('/', at), path.size());
      steps.emplace_back(path.substr(at, end - at));
      at = end + 1;
    }
    std::set<std::string> values;
    for (const Element& element : elements_) {
      if (!EndsWith(element.path, steps)) continue;
      const std::vector<std::string> listed = Listed(element.node);
      // An element that matches the path but has no enumeration is not counted, so a caller can
      // tell "found, but unrestricted" from a real list. The count is added to and never reset
      // here; the caller starts it at zero.
      if (listed.empty()) continue;
      ++matched;
      values.insert(listed.begin(), listed.end());
    }
    return values;
  }

 private:
  struct Element {
    const xmlNode* node;
    // Names of the enclosing named elements, outermost first, ending with the element itself. Type
    // references are not followed, so inside a top-level named type the path starts afresh with
    // that type's own elements.
    std::vector<std::string> path;
  };

  // Compares the local name only; the namespace prefix the schema uses does not matter.
  static bool IsSchema(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
  }
  // A missing attribute and an empty one both give "", which the callers treat alike. xmlGetProp
  // returns an allocated copy, hence the xmlFree once the text is taken.
  static std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(const_cast<xmlNode*>(node), BAD_CAST name);
    if (value == nullptr) return "";
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
  }
  // Looks at direct children only, so a simpleType nested deeper, inside another element's
  // content, is not mistaken for this element's own.
  static const xmlNode* Child(const xmlNode* node, std::string_view name) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
      if (IsSchema(child, name)) return child;
    return nullptr;
  }
  // Compares from the last step backwards. Steps ICMS, *, CST match a path ending in ICMS, x, CST,
  // where "*" stands for exactly one name; a path ending in ICMS, CST does not match.
  static bool EndsWith(const std::vector<std::string>& path, const std::vector<std::string>& steps) {
    if (steps.size() > path.size()) return false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string& step = steps[steps.size() - 1 - i];
      if (step != "*" && step != path[path.size() - 1 - i]) return false;
    }
    return true;
  }

  // The path is taken by value, so a name pushed for one element reaches its descendants but not
  // its siblings.
  void Walk(const xmlNode* node, std::vector<std::string> path) {
    // Only named types are kept, since an anonymous one is reached through its element. A name
    // declared again replaces the earlier node, so the order of the files decides which
    // declaration is used.
    if (IsSchema(node, "simpleType") && !Attribute(node, "name").empty()) types_[Attribute(node, "name")] = node;
    if (IsSchema(node, "element") && !Attribute(node, "name").empty()) {
      path.push_back(Attribute(node, "name"));
      elements_.push_back({node, path});
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
      if (child->type == XML_ELEMENT_NODE) Walk(child, path);
  }

  // The enumeration of a simple type, or of the named type it restricts.
  std::vector<std::string> Enumeration(const xmlNode* simpleType) const {
    // A null type, or one built without a restriction, gives an empty list, which Of takes as "no
    // enumeration".
    const xmlNode* restriction = simpleType != nullptr ? Child(simpleType, "restriction") : nullptr;
    if (restriction == nullptr) return {};
    std::vector<std::string> values;
    for (const xmlNode* child = restriction->children; child != nullptr; child = child->next)
      if (IsSchema(child, "enumeration")) values.push_back(Attribute(child, "value"));
    // A restriction without values of its own, for instance one with only a pattern, inherits
    // those of its base. The recursion ends at the first type that lists values, or when Named
    // returns null for a built-in or unknown base. Values found here win over the base's, which
    // they narrow.
    if (values.empty()) return Enumeration(Named(Attribute(restriction, "base")));
    return values;
  }
  const xmlNode* Named(const std::string& type) const {
    // Drops the namespace prefix: "p:T" becomes "T". Without a colon, find gives npos, and npos +
    // 1 wraps to 0, which keeps the whole name.
    const auto found = types_.find(type.substr(type.find(':') + 1));
    // The "xs:" test keeps a built-in type from being taken for a schema type that has the same
    // local name.
    return type.starts_with("xs:") || found == types_.end() ? nullptr : found->second;
  }
  std::vector<std::string> Listed(const xmlNode* element) const {
    // An inline type comes first; otherwise the type attribute is followed. An element with
    // neither asks for the type "", which Walk never stores, and so has no list.
    if (const xmlNode* own = Child(element, "simpleType")) return Enumeration(own);
    return Enumeration(Named(Attribute(element, "type")));
  }

  std::vector<xml::ParsedXml> docs_;
  std::map<std::string, const xmlNode*> types_;
  std::vector<Element> elements_;
};

// A difference between a table and its schemas that the table means to keep.
struct Kept {
  // Compared with the code as written. The reason is there for the reader of the table; the tests
  // do not print it.
  const char* code;
  const char* why;
};

// A table whose element the schemas constrain: the element's paths, the
// package of schemas, and the codes the table keeps that the schemas do not
// list (`rowsBeyond`) or lacks that they list (`valuesWithout`).
struct Constrained {
  // Must be spelled like the enumeration in the .def, because the rows are filed under that
  // stringized name.
  const char* table;
  // The values found under all the paths are united, but each path must by itself match at least
  // one element with a list.
  std::vector<const char*> paths;
  bool events = false;  // the event schemas, else the NF-e layouts 3.10 and 4.00
  std::vector<Kept> rowsBeyond = {};
  std::vector<Kept> valuesWithout = {};
};

// Every .def table must appear either here or in UnconstrainedTables, never in both. Exceptions
// are checked the other way too: if a row writing "4" were added to TpcnCRT, its valuesWithout
// entry would make the test fail until removed.
const std::vector<Constrained>& ConstrainedTables() {
  static const std::vector<Constrained> tables{
      {"TpcnTipoAmbiente", {"ide/tpAmb"}},
      {"TpcnTipoEmissao", {"ide/tpEmis"}, false, {{"8", "SVC-SP, contingência de outros documentos fiscais"}}},
      {"TpcnTipoImpressao", {"ide/tpImp"}},
      {"TpcnProcessoEmissao", {"ide/procEmi"}},
      {"TpcnTipoNFe", {"ide/tpNF"}},
      {"TpcnDestinoOperacao", {"ide/idDest"}},
      {"TpcnConsumidorFinal", {"ide/indFinal"}},
      {"TpcnPresencaComprador", {"ide/indPres"}},
      {"TpcnIndicadorPagamento", {"ide/indPag", "detPag/indPag"}},
      {"TpcnindIEDest", {"dest/indIEDest"}},
      {"TpcnCRT", {"emit/CRT"}, false, {}, {{"4", "a tabela lê o código do MEI como desconhecido"}}},
      {"TpcnECFModRef", {"refECF/mod"}},
      {"TpcnIndicadorProcesso", {"procRef/indProc"}, false, {}, {{"4", "valor que o esquema juntou depois da tabela"}}},
      {"TtpIntegra", {"card/tpIntegra"}},
      {"TpcnTipoViaTransp", {"DI/tpViaTransp"}},
      {"TpcnTipoIntermedio", {"DI/tpIntermedio"}},
      {"TpcnOrigemMercadoria", {"orig"}, false, {{"9", "reservado para uso futuro"}}},
      {"TpcnCSTIcms",
       {"ICMS/*/CST"},
       false,
       {{"45", "situação do CT-e"}, {"80", "situação do CT-e"}, {"81", "situação do CT-e"},
        {"SN", "marca do Simples Nacional no CT-e"}}},
      {"TpcnCSOSNIcms", {"CSOSN"}},
      {"TpcnDeterminacaoBaseIcms", {"modBC"}},
      {"TpcnDeterminacaoBaseIcmsST", {"modBCST"}},
      {"TpcnMotivoDesoneracaoICMS",
       {"motDesICMS", "motDesICMSST"},
       false,
       {{"2", "motivo que os leiautes já não aceitam"}}},
      {"TpcnCstIpi", {"IPITrib/CST", "IPINT/CST"}},
      {"TpcnCstPis", {"PIS/*/CST"}},
      {"TpcnCstCofins", {"COFINS/*/CST"}},
      {"TpcnindISS", {"ISSQN/indISS"}},
      {"TpcnindIncentivo", {"ISSQN/indIncentivo"}},
      {"TpcnRegTribISSQN", {"ISSQNtot/cRegTrib"}, false, {{"0", "nenhum regime: o elemento não é escrito"}}},
      {"TpcnIndicadorTotal", {"prod/indTot"}},
      {"TIndSomaPISST", {"PISST/indSomaPISST"}},
      {"TIndSomaCOFINSST", {"COFINSST/indSomaCOFINSST"}},
      {"TpcnFinalidadeNFe", {"ide/finNFe"}},
      {"TpcnModeloDF", {"ide/mod"}},
      {"TpcnTipoOperacao", {"veicProd/tpOp"}},
      {"TpcnCondicaoVeiculo", {"veicProd/condVeic"}},
      {"TpcnTipoArma", {"arma/tpArma"}},
      {"TpcnIndEscala", {"prod/indEscala"}},
      {"TpcnModalidadeFrete", {"transp/modFrete"}},
      {"TindIntermed", {"ide/indIntermed"}},
      {"TtpAto",
       {"procRef/tpAto"},
       false,
       {},
       {{"14", "valor que o esquema juntou depois da tabela"}, {"15", "valor que o esquema juntou depois da tabela"}}},
      {"TindImport", {"origComb/indImport"}},
      {"TmotRedAdRem", {"motRedAdRem"}},
      {"TAutorizacao", {"detEvento/tpAutorizacao"}, true},
  };
  return tables;
}

// The tables no shipped schema constrains, and why.
const std::map<std::string, std::string>& UnconstrainedTables() {
  // The keys are checked against the .def files, so renaming or removing a table there means
  // changing its entry here.
  static const std::map<std::string, std::string> tables{
      {"TpcnFormaPagamento", "o leiaute 4.00 aceita quaisquer dois dígitos em tPag"},
      {"TpcnBandeiraCartao", "o leiaute 4.00 aceita quaisquer dois dígitos em tBand"},
      {"TpcnTipoAutor", "autores de eventos de todos os documentos; cada esquema de evento lista só os seus"},
      {"TpcnTpEvento", "tipos de evento de todos os documentos; cada esquema de evento fixa só o seu"},
      {"TpcnIndOperacao", "o esquema da administração do CSC não vem com o projeto"},
      {"TSituacaoDFe", "situação de qualquer documento na distribuição (4 encerra um MDF-e)"},
      {"TpcteModal", "modal do CT-e, cujos esquemas não vêm com o projeto"},
      {"TpcnISSQNcSitTrib", "elemento do leiaute 2.00, que nenhum esquema do projeto tem"},
      {"TpcnVersaoDF", "versão de leiaute, atributo sem enumeração"},
      {"TpcnVersaoQrCode", "versão do QR Code da NFC-e, fora do XML"},
      {"TSchemaDFe", "nomes de esquemas da distribuição, não códigos de um elemento"},
      {"TSchemaNFe", "nomes de esquemas dos pedidos, não códigos de um elemento"},
      {"TLayOut", "serviços do programa, não códigos de um elemento"},
  };
  return tables;
}

std::vector<fs::path> NFeLayouts() {
  // Each layout goes with its basic types file, which declares types the layout names. Both
  // versions feed one set of enumerations, so a value listed by either version counts as accepted.
  const fs::path schemas = test::SourceDir() / "schemas";
  return {schemas / "PL_008i2/leiauteNFe_v3.10.xsd", schemas / "PL_008i2/tiposBasico_v3.10.xsd",
          schemas / "PL_009_V4/leiauteNFe_v4.00.xsd", schemas / "PL_009_V4/tiposBasico_v4.00.xsd"};
}

std::vector<fs::path> EventLayouts() {
  std::vector<fs::path> files;
  // Chosen by prefix, so a new event layout put in this directory joins the comparison without a
  // change here. A missing directory throws and fails the test.
  for (const fs::directory_entry& entry : fs::directory_iterator(test::SourceDir() / "schemas/PL_009_V4")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("leiauteEvento") || name.starts_with("tiposBasico_v4.00")) files.push_back(entry.path());
  }
  return files;
}

// Null means the code is no declared exception; the callers use the result only as a yes or no.
const Kept* Find(const std::vector<Kept>& kept, const std::string& code) {
  for (const Kept& k : kept)
    if (code == k.code) return &k;
  return nullptr;
}

// Codes that rows of distinct values legitimately share, and why.
struct SharedCode {
  const char* table;
  const char* code;
  const char* why;
};
constexpr const char* kOtherDocuments =
    "eventos de documentos diferentes (CT-e, MDF-e, BP-e, NF-e), cada documento lendo o código pelo seu conversor";
// Each entry must be held by at least two rows that are not aliases, or the test below reports it
// as out of date.
const SharedCode kSharedCodes[] = {
    {"TLayOut", "RecepcaoEvento", "um serviço recebe os eventos de três leiautes; o nome lê-se como o último"},
    {"TpcnTpEvento", "110112", kOtherDocuments},
    {"TpcnTpEvento", "110115", kOtherDocuments},
    {"TpcnTpEvento", "110116", kOtherDocuments},
    {"TpcnTpEvento", "110117", kOtherDocuments},
    {"TpcnTpEvento", "240140", kOtherDocuments},
    {"TpcnTpEvento", "240150", kOtherDocuments},
    {"TpcnTpEvento", "240170", kOtherDocuments},
};

bool DeclaredShared(const std::string& table, const std::string& code) {
  for (const SharedCode& shared : kSharedCodes)
    if (table == shared.table && code == shared.code) return true;
  return false;
}

// No two rows of a table hold one code, but an alias, a row that reads back
// from a code of its own, and the codes declared shared above.
TEST(CodeTablesAgainstSchemas, NoCodeIsHeldByTwoRowsUnlessDeclared) {
  const DefRows found = RowsOfEveryTable();
  // Without rows the loop below would check nothing and pass.
  ASSERT_FALSE(found.Tables().empty());
  std::set<std::pair<std::string, std::string>> sharedFound;
  for (const auto& [table, rows] : found.Tables()) {
    std::map<std::string, std::string> readBy, writtenBy;
    for (const DefRow& row : rows) {
      // Aliases repeat another row's code on purpose, so they neither claim a code nor collide
      // with one.
      if (row.alias) continue;
      // emplace keeps the first holder, so the message names the earlier row beside the one that
      // collides with it.
      const auto [read, readNew] = readBy.emplace(row.read, row.name);
      const bool declared = DeclaredShared(table, row.read);
      if (!readNew && declared) sharedFound.insert({table, row.read});
      EXPECT_TRUE(readNew || declared) << table << ": o código \"" << row.read << "\" está em duas linhas, "
                                       << read->second << " e " << row.name << ", sem que uma seja declarada sinônimo";
      // A row that reads "A" but writes "B" is left out here, so it may stand beside the row that
      // both reads and writes "B". Codes declared shared are left out for the same reason: more
      // than one row writes them.
      if (row.read != row.written || declared) continue;
      const auto [written, writtenNew] = writtenBy.emplace(row.written, row.name);
      EXPECT_TRUE(writtenNew) << table << ": o código \"" << row.written << "\" é escrito por duas linhas, "
                              << written->second << " e " << row.name;
    }
  }
  // The reverse check: sharedFound gains a code only at its second holder, so a declaration that
  // is no longer needed fails.
  for (const SharedCode& shared : kSharedCodes)
    EXPECT_TRUE(sharedFound.count({shared.table, shared.code}))
        << shared.table << ": o código \"" << shared.code << "\" está declarado partilhado, mas uma linha só o tem";
  int rowsRead = 0;
  for (const auto& [table, rows] : found.Tables()) rowsRead += static_cast<int>(rows.size());
  RecordProperty("tabelas", static_cast<int>(found.Tables().size()));
  RecordProperty("linhas", rowsRead);
}

// Each constrained table against its schemas, both ways; every table is
// either constrained or listed with why it is not.
TEST(CodeTablesAgainstSchemas, EveryConstrainedTableHoldsTheSchemasEnumeration) {
  const DefRows found = RowsOfEveryTable();
  const SchemaEnumerations nfe(NFeLayouts());
  const SchemaEnumerations events(EventLayouts());
  std::set<std::string> constrained;
  int rowsCompared = 0;
  for (const Constrained& c : ConstrainedTables()) {
    SCOPED_TRACE(c.table);
    constrained.insert(c.table);
    const auto rows = found.Tables().find(c.table);
    // An assertion, not an expectation, because the iterator is dereferenced below.
    ASSERT_NE(rows, found.Tables().end()) << "nenhum .def tem a tabela";
    EXPECT_FALSE(UnconstrainedTables().count(c.table)) << "listada também como sem restrição";
    std::set<std::string> listed;
    for (const char* path : c.paths) {
      // Counted afresh for each path, so a misspelled path fails even when another path of the
      // same table finds values.
      int matched = 0;
      const std::set<std::string> values = (c.events ? events : nfe).Of(path, matched);
      EXPECT_GT(matched, 0) << "nenhum elemento " << path << " com enumeração nos esquemas";
      listed.insert(values.begin(), values.end());
    }
    std::set<std::string> written;
    for (const DefRow& row : rows->second) {
      written.insert(row.written);
      // The empty code means the element is not written, so no schema value can answer for it.
      if (row.written.empty()) continue;
      ++rowsCompared;
      // A written code must be in the schema or declared, but not both. "8" of TpcnTipoEmissao
      // passes as declared; once a schema lists it, the second check fails and the entry has to
      // go.
      const Kept* kept = Find(c.rowsBeyond, row.written);
      EXPECT_TRUE(listed.count(row.written) || kept)
          << "a linha " << row.name << " escreve \"" << row.written << "\", que o esquema não aceita";
      EXPECT_FALSE(listed.count(row.written) && kept) << "\"" << row.written << "\" já está no esquema";
    }
    // The same rule from the schema's side: each listed value needs a row or a valuesWithout
    // entry, and having both is an error.
    for (const std::string& value : listed) {
      const Kept* kept = Find(c.valuesWithout, value);
      EXPECT_TRUE(written.count(value) || kept) << "o esquema aceita \"" << value << "\", que nenhuma linha tem";
      EXPECT_FALSE(written.count(value) && kept) << "\"" << value << "\" já tem linha";
    }
  }
  for (const auto& [table, why] : UnconstrainedTables())
    EXPECT_TRUE(found.Tables().count(table)) << table << ": listada, mas nenhum .def a tem";
  // Makes a table newly added to a .def fail until someone places it in one of the two lists.
  for (const auto& [table, rows] : found.Tables())
    EXPECT_TRUE(constrained.count(table) || UnconstrainedTables().count(table))
        << table << ": nem comparada com os esquemas nem listada como sem restrição";
  RecordProperty("tabelas comparadas", static_cast<int>(ConstrainedTables().size()));
  RecordProperty("linhas comparadas", rowsCompared);
  RecordProperty("tabelas sem restrição dos esquemas", static_cast<int>(UnconstrainedTables().size()));
}

}  // namespace
}  // namespace velnor
