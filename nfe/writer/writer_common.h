#pragma once

// Alert messages, fixed texts and small helpers of the NF-e writer.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/xml/gerador.h"
#include "platform/text/string_basics.h"

namespace velnor {

inline constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
inline constexpr std::string_view kPeriodoInvalido = "Periodo inválido";
inline constexpr std::string_view kModeloInvalido = "Modelo de documento inválido";
inline constexpr std::string_view kValorInvalido = "Valor inválido.";
inline constexpr std::string_view kNenhumValorInformado = "Nenhum valor informado";
inline constexpr std::string_view kTamanhoMaior = "Tamanho maior que o máximo permitido";
// Followed by the limit.
inline constexpr std::string_view kOcorrenciasMaximo =
    "Número de ocorrências maior que o máximo permitido - Máximo ";

inline constexpr std::string_view kDestinatarioHomologacao =
    "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
inline constexpr std::string_view kProdutoHomologacao =
    "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
inline constexpr std::string_view kSemGtin = "SEM GTIN";

inline constexpr std::int32_t kCodigoPaisBrasil = 1058;
inline constexpr std::int32_t kCodigoMunicipioExterior = 9999999;

// Ide.cNF for a key whose numeric code is 00000000: the key builder writes it
// as zeros again instead of drawing a new one.
inline constexpr std::int32_t kZeroRandomCode = -2;

// The occurrence alert of a list longer than its limit.
inline void AddOccurrenceAlert(TGerador& g, int count, int limit, std::string_view ID,
                               std::string_view TAG, std::string_view Descricao) {
  if (count > limit)
    g.wAlerta(ID, TAG, Descricao, std::string(kOcorrenciasMaximo) + std::to_string(limit));
}

// Each entry of `list` in its own group `tag` (write(entry, index) fills it),
// every entry whatever the count, then the occurrence alert.
template <typename List, typename Write>
void WriteGroupList(TGerador& g, const List& list, std::string_view tag, std::string_view ID,
                    int limit, std::string_view Descricao, Write write) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    g.wGrupo(tag, ID);
    write(*list.GetItem(i), i);
    g.wGrupo("/" + std::string(tag));
  }
  AddOccurrenceAlert(g, count, limit, ID, tag, Descricao);
}

// Empty or only blanks.
inline bool IsBlank(std::string_view text) { return text::Trim(text).empty(); }

}  // namespace velnor
