#pragma once

// The text of a batch of notes (enviNFe), its compressed form and its size
// limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace velnor {

// The largest message an authorisation service takes.
inline constexpr std::size_t kTamanhoMaximoDadosMsg = 512000;

// "<indSinc>1</indSinc>" or "<indSinc>0</indSinc>".
std::string ElementoIndSinc(bool sincrono);

// enviNFe in the NF-e namespace: idLote, the synchronous element (may be
// empty) and the notes as given.
std::string MontarEnviNFe(std::string_view versao, std::string_view lote, std::string_view indSinc,
                          std::string_view notas);

// The UTF-8 declaration and the message, gzip-compressed and Base64-encoded.
std::string CompactarLote(std::string_view mensagem);

// Empty for a message within the limit; else "Tamanho do XML de Dados superior
// a 500 Kbytes. Tamanho atual: " + the size in whole Kbytes + " Kbytes".
std::string ErroTamanhoDadosMsg(std::size_t tamanho);

}  // namespace velnor
