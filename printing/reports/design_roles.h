#pragma once

// The roles the fixed forms' designs (printing/designs/) give their controls,
// which the forms' font rules apply to. A control without one is plain.

#include <string_view>

#include "platform/report/text_fitting.h"

namespace velnor::papel {

// Values of the boxes' cells.
inline constexpr std::string_view kValor = report::kCellValueRole;
// Captions of the cells and the column headers.
inline constexpr std::string_view kLegenda = "legenda";
// Titles of the boxes.
inline constexpr std::string_view kTitulo = "titulo";
// Long texts: the additional data, its continuation and the reserved area.
inline constexpr std::string_view kInformacoes = "informacoes";
// The fields of an item row.
inline constexpr std::string_view kCampoItem = "campoItem";
// The texts of the receipt stub.
inline constexpr std::string_view kCanhoto = "canhoto";
// The issuer's name and its address.
inline constexpr std::string_view kEmitente = "emitente";
inline constexpr std::string_view kEndereco = "endereco";

}  // namespace velnor::papel
