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
#include "fiscal/xml/tag_index.h"
#include "fiscal/xml/tag_positions.h"

namespace velnor {

// Text of an element or attribute: a CDATA section loses its markers and nothing
// else; otherwise the five entities are replaced ("&amp;" first) and then every
// "&#x...;" becomes its character (the hex digits themselves when they name
// none). The result is trimmed.
std::string DecodeXmlText(std::string_view text);

// A part [from, to) of the text of a tag index.
struct TagsOfPart {
  const TagIndex* index;
  std::size_t from;
  std::size_t to;

  // See TagIndex::Find; the position counts from the part's start.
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
  // The text of an attribute in Grupo, between double quotes or apostrophes; when
  // Tag occurs after the first match, the match after Tag.
  FieldValue rAtributo(std::string_view Atributo, std::string_view Tag = "") const;
  // The CNPJ element's text, or the CPF's when that is empty.
  std::string rCampoCNPJCPF(std::string_view TAGparada = "") const;

  // 1-based position of the last SubStr in S; 0 when none.
  static std::int32_t PosLast(std::string_view SubStr, std::string_view S);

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
  std::string_view FieldContent(std::string_view TAG, std::string_view TAGparada) const;
  // rExtrai's cut of a level-1 group out of a large Arquivo, through its tags.
  std::string_view CutIndexedGroup(std::string_view inicio, std::string_view fim, std::int32_t item);
  // The tags of Grupo for rCampo: with `cut` (GrupoIsCut), those of the part
  // of an indexed text Grupo is; else those of FTagIndex.
  TagsOfPart TagsOfGrupo(bool cut) const;
  // True when Grupo is the group rExtrai cut last.
  bool GrupoIsCut() const;

  // rExtrai's cut of a group of level 2 or more through the tags of the level-1
  // group it lies in; nullopt when its parent's place there is unknown.
  std::optional<std::string_view> CutGroupInLevelOne(std::size_t level, std::string_view inicio,
                                                     std::string_view fim, std::int32_t item);

  std::array<std::string, kLevels> FNivel;
  // Where each level's group starts in the level-1 group, when FInLevelOne
  // says it was cut from the level-1 group that stands now.
  std::array<std::size_t, kLevels> FLevelOneOffset{};
  std::array<bool, kLevels> FInLevelOne{};
  // The tags of the level-1 group, indexed when a group is first cut from it.
  TagPositions FLevelOneTags;
  bool FLevelOneTagsValid = false;
  std::vector<std::string> FGroup;
  // Where FLevelTagsValid says so, each level's group is the part of the text
  // of FLevelTags[FLevelTagsOf[level]] that starts at FLevelTagsFrom[level]:
  // a group cut out of an indexed one searches its tags.
  mutable std::array<TagIndex, kLevels> FLevelTags;
  mutable std::array<bool, kLevels> FLevelTagsValid{};
  mutable std::array<std::size_t, kLevels> FLevelTagsOf{};
  mutable std::array<std::size_t, kLevels> FLevelTagsFrom{};
  // The level rExtrai last stored Grupo at; 0 when none.
  std::size_t FGrupoLevel = 0;
  // The tags of the last other group rCampo searched.
  mutable TagIndex FTagIndex;
  // The tags of the last large Arquivo rExtrai cut a group from.
  TagPositions FArquivoTags;
};

}  // namespace velnor
