#pragma once

// The rhythm of the receipt queries: a first wait, then queries while the
// batch is still in processing and attempts remain, an interval apart.

#include <cstdint>
#include <functional>

namespace velnor {

// The shortest interval between two queries.
inline constexpr std::uint32_t kIntervaloMinimoConsultas = 1000;

// Waits `aguardar` (no wait for 0), runs `consultar`, and runs it again while
// it returns true and fewer than `tentativas` repetitions were made, waiting
// the larger of `intervalo` and 1000 ms before each repetition: at most
// `tentativas` + 1 queries, no wait after the last. An exception of a query
// ends the polling and passes through.
void ConsultarEnquantoEmProcessamento(std::uint32_t aguardar, std::uint32_t intervalo, int tentativas,
                                      const std::function<bool()>& consultar);

}  // namespace velnor
