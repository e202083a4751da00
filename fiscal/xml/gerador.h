#pragma once

// TGerador builds an XML text element by element: groups with wGrupo, leaf
// elements with wCampo and its CNPJ/CPF variants. Each field is formatted by its
// type and checked against its size and occurrence rule; every problem becomes
// one line in ListaDeAlertas and the element is still written. Bad content never
// raises; only a date, time or Boolean field given a value of another kind does
// (EConvertError).

#include <bitset>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/xml/field_value.h"

namespace velnor {

struct TGeradorOpcoes {
  // Decimal separator of the decimal field types.
  char DecimalChar = '.';
  // wCampo checks and alerts but writes nothing; groups are still written.
  bool SomenteValidar = false;
  // Each element on its own line, indented, followed by CR LF.
  bool IdentarXML = false;
  // Passed to PrepareTextForXml: runs of blanks become one blank.
  bool RetirarEspacos = true;
  // Passed to PrepareTextForXml: accents removed.
  bool RetirarAcentos = true;
  // Blanks per indentation level.
  std::int32_t TamanhoIdentacao = 3;
  // Decimal fields with a whole value are written as integers.
  bool SuprimirDecimais = false;
  // An empty mandatory element is written as "<tag/>" rather than "<tag></tag>".
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  // Put in place of every line break inside field contents.
  std::string QuebraLinha;

  bool operator==(const TGeradorOpcoes&) const = default;
};

class TGerador {
 public:
  // Opening tag: the element name with its attributes, or a self-closing text
  // ending in "/". Closing tag: "/" and the name. ID is the group's layout
  // identifier; Identar tells whether the group changes the indentation level.
  void wGrupo(std::string_view TAG, std::string_view ID = "", bool Identar = true);

  // One leaf element. ocorrencias: 1 mandatory, 0 optional, negative skips the
  // call. min and max bound the length of the written content in characters.
  void wCampo(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min,
              std::int16_t max, std::int16_t ocorrencias, const FieldValue& valor,
              std::string_view Descricao = "", bool ParseTextoXML = true,
              std::string_view Atributo = "");
  // The same for a text the caller holds: the text types write it without a copy.
  template <typename Text>
    requires std::same_as<Text, std::string>
  void wCampo(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min,
              std::int16_t max, std::int16_t ocorrencias, const Text& valor,
              std::string_view Descricao = "", bool ParseTextoXML = true,
              std::string_view Atributo = "") {
    WriteText(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
  }

  // A CNPJ (ID1) or a CPF (ID2) element, chosen by the number of digits.
  void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                     bool obrigatorio = true, bool PreencheZeros = true);
  // Checked only for the country code 1058 (Brazil); abroad an empty element.
  void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, std::int32_t cPais,
                  bool obrigatorio = true);
  void wCampoCPF(std::string_view ID, std::string_view CPF, std::int32_t cPais,
                 bool obrigatorio = true);

  // Adds one line in the FormatoAlerta template; a blank Alerta adds nothing.
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
               std::string_view Alerta);
  // Appends the text unchanged.
  void wTexto(std::string_view Texto);

  // Writes ArquivoFormatoXML (fgXML) or ArquivoFormatoTXT (fgTXT) and a CR LF as the
  // whole file. Raises EFileError when the file cannot be written.
  bool SalvarArquivo(std::string_view CaminhoArquivo,
                     TpcnFormatoGravacao FormatoGravacao = fgXML) const;

  // TXT layout output: a flat-file rendering filled beside the XML when a layout
  // is loaded. A layout line is "<ID>", blanks and a record whose fields are
  // placeholders "|NAME¨". With no layout loaded only gtNivel acts, and only on
  // IDNivel.

  // LayoutArquivoTXT from a layout text, one entry per line (a pair of line
  // breaks counts as one; no empty entries). An empty text unloads the layout.
  void LoadTxtLayout(std::string_view layout);
  // Sets IDNivel to the upper-cased ID; with a layout loaded, appends every
  // layout line holding "<ID>" (letter case ignored), each followed by CR. These
  // lines become the record ID's current lines.
  void gtNivel(std::string_view ID);
  // Puts "|" + content in place of the first "|" + Tag upper-cased + "¨" of the
  // current lines of the record IDNivel. Line breaks in the content become
  // Opcoes.QuebraLinha.
  void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
  // Final pass: drops the lines still equal to a layout line with a placeholder,
  // puts ID in place of "^ID^", turns the other placeholders into "|" and strips
  // the "<ID>" prefixes. The records are left one per line, joined by CR LF.
  void gtAjustarRegistros(std::string_view ID);

  std::string ArquivoFormatoXML;
  std::string ArquivoFormatoTXT;
  // Lines of the TXT layout; empty: no TXT output.
  std::vector<std::string> LayoutArquivoTXT;
  std::vector<std::string> ListaDeAlertas;
  // Upper-cased ID of the last group written.
  std::string IDNivel;
  TGeradorOpcoes Opcoes;
  // Namespace prefix put before every tag name.
  std::string Prefixo;
  // Lists such as "|Reference URI|SignatureMethod|": a tag text matches when it
  // begins with one of the entries. Matching groups stay out of the tag path of
  // the alerts (IgnorarTagNivel) or are written one level further left
  // (IgnorarTagIdentacao).
  std::string IgnorarTagNivel;
  std::string IgnorarTagIdentacao;

 private:
  // The formatted content of a field: a view of the value's own text where it
  // serves as it is, else of `owned`. Neither copied nor moved, so the view
  // stays valid.
  struct Content {
    Content(int min, int max) : minimum(min), maximum(max) {}
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    void Own(std::string value) {
      owned = std::move(value);
      text = owned;
    }
    std::string owned;
    std::string_view text;
    bool empty = false;
    // Nothing in the text that its preparation for XML would change.
    bool plain = false;
    int minimum = 0;
    int maximum = 0;
  };
  void WriteText(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min,
                 std::int16_t max, std::int16_t ocorrencias, const std::string& valor,
                 std::string_view Descricao, bool ParseTextoXML, std::string_view Atributo);
  // wCampo's work; the value is `texto` when given (text types only), else `valor`.
  void WriteField(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                  std::int16_t min, std::int16_t max, std::int16_t ocorrencias,
                  const FieldValue* valor, const std::string* texto, std::string_view Descricao,
                  bool ParseTextoXML, std::string_view Atributo);
  void FormatContent(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                     int ocorrencias, const FieldValue* field, const std::string* texto,
                     std::string_view Descricao, Content& c);
  void FormatDecimal(int decimals, std::string_view ID, std::string_view TAG, int ocorrencias,
                     const FieldValue& valor, std::string_view Descricao, Content& c);
  // A CNPJ or CPF of `digits` digits, checked by `isValid`, for the country 1058;
  // an empty element for any other.
  void WriteBrazilianDocument(std::string_view ID, std::string_view TAG, std::string_view number,
                              std::int16_t digits, std::string_view Descricao,
                              bool (*isValid)(std::string_view), std::int32_t cPais,
                              bool obrigatorio);
  void UpdateTagPath(std::string_view tagText, bool closing);
  // With IdentarXML: the indentation before an element and CR LF after it.
  void StartLine();
  void EndLine();
  // "<tag atributo>content</tag>" on its own line; shortForm: "<tag atributo/>".
  void AppendField(std::string_view tag, std::string_view atributo, std::string_view content,
                   bool shortForm);
  // The first attribute of a group's tag text, to the TXT output.
  void TxtAttribute(std::string_view tagText);

  // The lines of ArquivoFormatoTXT that the last gtNivel of a record ID
  // appended, as byte offsets [begin, end).
  struct TxtRecordLines {
    std::string id;
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::vector<TxtRecordLines> FRegistrosTXT;

  // The entries of a "|a|b|" list, split again only when the list text changes.
  class TagList {
   public:
    // True when `tagText` begins with one of the non-empty entries of `list`.
    bool Matches(std::string_view tagText, const std::string& list);

   private:
    std::string source_;
    // Offset and length of each non-empty entry in source_.
    std::vector<std::pair<std::size_t, std::size_t>> entries_;
    // The first bytes of the entries: most tags begin with none of them.
    std::bitset<256> firstBytes_;
  };
  TagList FTagNivelIgnorada;
  TagList FTagIdentacaoIgnorada;

  // Path of the open groups, "<tag>" after "<tag>", shown in alerts.
  std::string FTagNivel;
  std::int32_t FNivelIdentacao = 0;
};

}  // namespace velnor
