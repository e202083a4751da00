#pragma once

// The summary an operation logs after its answer: one "label: value " line per
// field, each ended by CR LF.

#include <initializer_list>
#include <string>
#include <utility>

namespace velnor {

using LogField = std::pair<const char*, std::string>;

// Labels of the answer header fields the summaries share.
inline constexpr const char* kLogVersaoLayout = "Versão Layout";
inline constexpr const char* kLogAmbiente = "Ambiente";
inline constexpr const char* kLogVersaoAplicativo = "Versão Aplicativo";
inline constexpr const char* kLogStatusCodigo = "Status Código";
inline constexpr const char* kLogStatusDescricao = "Status Descrição";

std::string LogText(std::initializer_list<LogField> fields);

}  // namespace velnor
