// Every staged text field that holds an element of the note is as wide as the
// national schema lets that element be, so that nothing the note carries is cut.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/txt/staging_tables.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// xmlFreeDoc frees the whole tree, so an xmlNode pointer is valid only while its XmlDoc lives.
struct XmlDocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// xmlGetProp returns a copy that the caller must release with xmlFree, hence the std::string made
// first. A missing attribute and an empty one both give "".
std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// libxml2 keeps the prefix out of node->name, so "element" matches <xs:element>. The namespace
// itself is not compared.
bool Is(xmlNode* node, const char* localName) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(localName)) == 0;
}

// Visits `node`, its following siblings and all elements below them, parents before children. A
// null node ends the recursion, so a leaf needs no test. The visitor is passed down by reference,
// so what it gathers is shared by all levels.
template <class Visit>
void Walk(xmlNode* node, Visit&& visit) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    visit(node);
    Walk(node->children, visit);
  }
}

// The greatest maxLength every declaration of an element (or attribute) may
// have, from the layout schema and its basic types. Elements whose length a
// pattern alone bounds (phones, GUIDs, codes) have none and are left out.
class SchemaLengths {
 public:
  // Both files feed the same two maps, because a type used in one may be declared in the other. A
  // file that cannot be parsed is reported and skipped, and the lookups then work with what the
  // other one gave.
  explicit SchemaLengths(const std::filesystem::path& folder) {
    for (const char* file : {"leiauteNFe_v4.00.xsd", "tiposBasico_v4.00.xsd"}) {
      docs_.emplace_back(xmlReadFile((folder / file).c_str(), nullptr, XML_PARSE_NONET));
      EXPECT_NE(docs_.back(), nullptr) << file;
      if (!docs_.back()) continue;
      Walk(xmlDocGetRootElement(docs_.back().get()), [&](xmlNode* n) {
        // Only named types are kept. An anonymous one stays below its element, where LengthIn
        // finds it.
        if (Is(n, "simpleType") && !Attribute(n, "name").empty()) types_[Attribute(n, "name")] = n;
        if ((Is(n, "element") || Is(n, "attribute")) && !Attribute(n, "name").empty())
          elements_.emplace(Attribute(n, "name"), n);
      });
    }
  }

  // 0 when no declaration of the element sets a maxLength.
  int MaxLength(const std::string& element) const {
    int longest = 0;
    // One name may be declared in several places with different limits, and the caller cannot say
    // which is meant. The greatest counts: limits of 20 and 60 give 60.
    auto [from, to] = elements_.equal_range(element);
    for (auto it = from; it != to; ++it) {
      const std::string type = Attribute(it->second, "type");
      // A declaration either names its type or holds the restriction in its own children.
      longest = std::max(longest, type.empty() ? LengthIn(it->second->children, 0) : TypeLength(type, 0));
    }
    return longest;
  }

 private:
  // Drops the prefix, so "p:TName" is looked up as "TName". An unknown name gives 0. The depth
  // limit ends a chain of types that refer to each other.
  int TypeLength(const std::string& qualified, int depth) const {
    const std::string name = qualified.substr(qualified.find(':') == std::string::npos ? 0 : qualified.find(':') + 1);
    const auto it = types_.find(name);
    return it == types_.end() || depth > 8 ? 0 : LengthIn(it->second->children, depth + 1);
  }

  // The maxLength of a restriction below `node`, else of its base type.
  int LengthIn(xmlNode* node, int depth) const {
    int found = 0;
    std::string base;
    Walk(node, [&](xmlNode* n) {
      if (Is(n, "maxLength")) found = std::max(found, std::stoi(Attribute(n, "value")));
      if (Is(n, "restriction") && base.empty()) base = Attribute(n, "base");
    });
    // The base type counts only when no maxLength was found, so a narrower limit in the derived
    // type wins. Built-in "xs:" types set none.
    if (found == 0 && !base.empty() && base.rfind("xs:", 0) != 0) found = TypeLength(base, depth);
    return found;
  }

  // Owns the trees that the node pointers in both maps point into. Growing the vector moves only
  // the owners, not the trees.
  std::vector<XmlDoc> docs_;
  std::map<std::string, xmlNode*> types_;
  std::multimap<std::string, xmlNode*> elements_;
};

// An unknown field is a failure of its own. The 0 returned lets the loop go on to the other
// fields.
int FieldSize(const TableDef& def, const std::string& field) {
  for (const FieldDef& f : def.fields)
    if (f.name == field) return f.size;
  ADD_FAILURE() << def.name << " has no field " << field;
  return 0;
}

struct Staged {
  TableDef (*table)();
  // Only pointers are held, so the characters must outlive this object.
  std::vector<std::pair<const char*, const char*>> fields;  // field, element
};

TEST(StagingWidths, EveryStagedTextIsAsWideAsItsElementMayBe) {
  std::vector<Staged> staged = {
      {NotasTableDef,
       {{"NaturezaOperacao", "natOp"}, {"JustConting", "xJust"}, {"EmitRazaoSocial", "xNome"},
        {"EmitFantasia", "xFant"}, {"EmitLogradouro", "xLgr"}, {"EmitNumero", "nro"},
        {"EmitComplemento", "xCpl"}, {"EmitBairro", "xBairro"}, {"EmitNmMunicipio", "xMun"},
        {"EmitIE", "IE"}, {"EmitIEST", "IEST"}, {"EmitInscMunicipal", "IM"}, {"DestNome", "xNome"},
        {"DestLogradouro", "xLgr"}, {"DestNumero", "nro"}, {"DestComplemento", "xCpl"},
        {"DestBairro", "xBairro"}, {"DestNmMunicipio", "xMun"}, {"DestIE", "IE"}, {"DestNomePais", "xPais"},
        {"DestEmail", "email"}, {"TranspNome", "xNome"}, {"TranspIE", "IE"}, {"TranspEndereco", "xEnder"},
        {"TranspMunicipio", "xMun"}, {"TranspRNTC", "RNTC"}, {"TranspEspecie", "esp"},
        {"TranspMarca", "marca"}, {"TranspNumeracao", "nVol"}, {"TranspReb1RNTC", "RNTC"},
        {"TranspReb2RNTC", "RNTC"}, {"EntregaNome", "xNome"}, {"EntregaEndereco", "xLgr"},
        {"EntregaNumero", "nro"}, {"EntregaBairro", "xBairro"}, {"EntregaNmMunicipio", "xMun"},
        {"EntregaIE", "IE"}, {"EntregaEmail", "email"}, {"ExpLocExporta", "xLocExporta"},
        {"ExpLocDespacho", "xLocDespacho"}, {"URLQrCode", "qrCode"}, {"ObsContXCampo", "xCampo"},
        {"nFat_fat", "nFat"}, {"infRespTec_xContato", "xContato"}, {"infRespTec_email", "email"},
        {"NfpIE", "IE"}}},
      {ItensNotaTableDef,
       {{"Codigo", "cProd"}, {"Descricao", "xProd"}, {"Unidade", "uCom"}, {"UnidadeTrib", "uTrib"},
        {"DescAdicional", "infAdProd"}, {"NLOTE", "nLote"}}},
      {PagamentosTableDef, {{"cAut", "cAut"}}},
      {RastroTableDef, {{"nLote", "nLote"}, {"cAgreg", "cAgreg"}}},
      {DetVeiculosTableDef, {{"DescCor", "xCor"}, {"NumMotor", "nMotor"}}},
      {DetImportacaoTableDef,
       {{"NumDocImp", "nDI"}, {"LocDesemb", "xLocDesemb"}, {"CodExportador", "cExportador"}}},
      {DetDIImportacaoTableDef, {{"CodFab", "cFabricante"}}},
      {DetCombTableDef, {{"descANP", "descANP"}}},
      {InfAdicObsContTableDef, {{"xCampo", "xCampo"}, {"xTexto", "xTexto"}}},
  };
  Staged installments{ParcelasTableDef, {}};
  std::vector<std::string> names;
  // All names are built before the next loop takes their c_str(): a later push_back could move the
  // strings and leave those pointers dangling. `names` must also live until the last check.
  for (int n = 1; n <= 20; ++n) names.push_back("Parc" + std::to_string(n) + "Numero");
  for (const std::string& name : names) installments.fields.emplace_back(name.c_str(), "nDup");
  staged.push_back(installments);

  const SchemaLengths schema(test::SchemasDir() / "PL_009_V4");
  for (const Staged& s : staged) {
    const TableDef def = s.table();
    for (const auto& [field, element] : s.fields) {
      const int longest = schema.MaxLength(element);
      // Without this check a misspelt element would give 0, and the width check below would pass
      // for any field.
      EXPECT_GT(longest, 0) << element << " has no maxLength in the schema";
      // A wider field is accepted: for a limit of 60, sizes 60 and 61 pass and 59 fails.
      EXPECT_GE(FieldSize(def, field), longest) << def.name << "." << field << " holds " << element;
    }
  }
}

}  // namespace
}  // namespace velnor
