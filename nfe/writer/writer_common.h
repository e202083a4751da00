#pragma once

// Alert messages, fixed texts and small helpers of the NF-e writer.

#include <cstdint>
#include <string_view>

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

// Empty or only blanks.
inline bool IsBlank(std::string_view text) { return text::Trim(text).empty(); }

}  // namespace velnor
