#pragma once

// TLeitor reads values out of an XML text by plain text search, without a
// tree: rExtrai cuts the text down group by group (levels 1 to 10, each taken
// from the group of the level above), rCampo, rAtributo and rCampoCNPJCPF read
// from the current group. Absent elements read as empty values, never as errors.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/xml/field_value.h"
#include "platform/xml/tag_positions.h"

namespace velnor {

// Text of an element or attribute: a CDATA section loses its markers and nothing
// else; otherwise the five entities are replaced ("&amp;" first) and then every
// "&#x...;" becomes its character (the hex digits themselves when they name
// none). The result is trimmed.
std::string DecodeXmlText(std::string_view text);

// The text of the element TAG (its references decoded) converted by Tipo as
// TLeitor::rCampo converts an element's content: text as it is, other types
// as rCampo reads them, raising what it raises.
FieldValue ConvertedText(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view text);

// A part [from, to) of the text of a tag index.
struct TagsOfPart {
  const TagPositions* index;
  std::size_t from;
  std::size_t to;

  // See TagPositions::Find; the position counts from the part's start.
  std::size_t Find(std::string_view name) const { return index->Find(name, from, to); }
};

class TLeitor {
 public:
  // Loads a text file (UTF-8, or Windows-1252 when not valid UTF-8), its lines
  // joined with CR LF and one after the last. Raises EFileError when the file
  // cannot be read.
  bool CarregarArquivo(std::string_view CaminhoArquivo);
  // The stream's whole text.
  bool CarregarArquivo(std::istream& Stream);

  // The item-th group from "<TagInicio" (followed by ">", a blank or ":") to the
  // end of "</TagFim>" (TagFim empty: TagInicio), taken from the group of level
  // nivel - 1 (level 0 is Arquivo). Tags are case-sensitive; occurrences are
  // counted by closing tags. The group is stored at level nivel and in Grupo;
  // an absent group leaves Grupo empty and returns empty. Raises EListError for
  // a level outside 1 to 10.
  std::string rExtrai(std::int32_t nivel, std::string_view TagInicio, std::string_view TagFim = "",
                      std::int32_t item = 1);

  // rExtrai without the copy of the group it returns: true when found.
  bool ExtraiGrupo(std::int32_t nivel, std::string_view TagInicio, std::string_view TagFim = "",
                   std::int32_t item = 1);

  // The element TAG of Grupo (tag letter case ignored) converted by Tipo; with
  // TAGparada, empty unless TAG occurs before "<TAGparada>". Raises EConvertError
  // for a malformed date or time and for the types it does not read.
  FieldValue rCampo(TpcnTipoCampo Tipo, std::string_view TAG,
                    std::string_view TAGparada = "") const;
  // Reads fields of Grupo as rCampo does, looking up once what each read would
  // look up about Grupo: valid while Grupo, Arquivo and the groups stay as
  // they are.
  class GrupoReading {
   public:
    explicit GrupoReading(const TLeitor& leitor) : leitor_(leitor) {}
    FieldValue rCampo(TpcnTipoCampo Tipo, std::string_view TAG) const {
      return leitor_.Converted(Tipo, TAG, "", leitor_.FieldContent(TAG, "", tags_));
    }

   private:
    const TLeitor& leitor_;
    mutable std::optional<std::optional<TagsOfPart>> tags_;
  };

  // The text of an attribute in Grupo, between double quotes or apostrophes; when
  // Tag occurs after the first match, the match after Tag.
  FieldValue rAtributo(std::string_view Atributo, std::string_view Tag = "") const;
  // The CNPJ element's text, or the CPF's when that is empty.
  std::string rCampoCNPJCPF(std::string_view TAGparada = "") const;

  // 1-based position of the last SubStr in S; 0 when none.
  static std::int32_t PosLast(std::string_view SubStr, std::string_view S);

  // Tells rExtrai that Arquivo, past its first `skipped` bytes (no "<" among
  // them), is the text at `at` of the last large Arquivo it cut groups from,
  // whose tags it then looks up instead of searching. Checked when used: a
  // wrong hint costs time, never a different group.
  void ArquivoLiesIn(std::size_t skipped, std::size_t at);

  // While it lives, Arquivo is taken to hold the text it holds now whenever
  // it has the storage and size it has now: its owner may move the text out,
  // only to move it back, but neither writes into it nor assigns Arquivo a
  // text in place meanwhile. Groups of level 1 are then cut from it without
  // checking the text again.
  class ArquivoKept {
   public:
    explicit ArquivoKept(TLeitor& leitor) : leitor_(leitor) {
      leitor.FKept = {leitor.Arquivo.data(), leitor.Arquivo.size()};
      leitor.FKeptIndexed = false;
    }
    ~ArquivoKept() {
      leitor_.FKept = {};
      leitor_.FKeptIndexed = false;
    }
    ArquivoKept(const ArquivoKept&) = delete;
    ArquivoKept& operator=(const ArquivoKept&) = delete;

   private:
    TLeitor& leitor_;
  };

  void GroupStore();
  // Grupo := the last stored group (Arquivo when none), removed with ARemoveLast.
  void GroupRestore(bool ARemoveLast = true);

  std::string Arquivo;
  std::string Grupo;
  // Decimal fields hold digits only, the last N of them decimals.
  bool FloatIsIntString = false;

 private:
  static constexpr std::size_t kLevels = 11;
  // Tags shorter than this are read without building search patterns.
  static constexpr std::size_t kShortTag = 64;
  // The trimmed content rCampo converts, a part of Grupo; empty when absent.
  // `tags` holds TagsOfGrupo once a read has needed it.
  std::string_view FieldContent(std::string_view TAG, std::string_view TAGparada,
                                std::optional<std::optional<TagsOfPart>>& tags) const;
  // The field's content converted by Tipo.
  FieldValue Converted(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada,
                       std::string_view content) const;
  // True when Grupo is the group rExtrai cut last.
  bool GrupoIsCut() const;
  // The tags of Grupo for rCampo; none when a search finds its fields sooner.
  std::optional<TagsOfPart> TagsOfGrupo() const;

  // Where a level's group lies in an indexed text: which text (kNowhere when
  // none, kInArquivo, else the level whose own group it is) and the group's
  // start in it. A group cut through the tags of its parent's text lies in
  // that same text.
  static constexpr std::size_t kNowhere = 0;
  static constexpr std::size_t kInArquivo = kLevels;
  struct Place {
    std::size_t in = kNowhere;
    std::size_t from = 0;
  };
  const TagPositions& TagsOf(const Place& place) const {
    return place.in == kInArquivo ? FArquivoTags : FLevelTags[place.in];
  }
  // The place of the text a group of `level` is cut from, for cutting
  // `indexable` names; none when it is searched instead.
  Place PlaceOfParent(std::size_t level, bool indexable);
  // Where Arquivo lies in the text of FArquivoTags, and how many of its first
  // bytes lie before that place; none when it lies there nowhere.
  Place PlaceOfArquivo(bool indexable, std::size_t& skipped);
  // Indexes the group of `level` itself and makes that its place.
  Place IndexOwnGroup(std::size_t level) const;

  std::array<std::string, kLevels> FNivel;
  // Valid for the levels cut since the levels above them were last cut.
  mutable std::array<Place, kLevels> FPlace{};
  // The tags of the last large Arquivo a group of level 1 was cut from.
  TagPositions FArquivoTags;
  // ArquivoKept's text, and whether FArquivoTags indexes it.
  std::string_view FKept;
  bool FKeptIndexed = false;
  // ArquivoLiesIn's hint.
  std::size_t FSkipped = 0;
  std::optional<std::size_t> FArquivoAt;
  // Each level's own group, indexed when it lies in no indexed text.
  mutable std::array<TagPositions, kLevels> FLevelTags;
  // The tags of the last group given by hand that rCampo searched.
  mutable TagPositions FGivenTags;
  std::vector<std::string> FGroup;
  // The level rExtrai last stored Grupo at; 0 when none.
  std::size_t FGrupoLevel = 0;
};

}  // namespace velnor
