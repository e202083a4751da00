#pragma once

// The DANFCe's texts of the consumer, the access key, observations and dates.

#include <string>

namespace velnor {

class TNFe;
class TDest;

namespace danfce {

// The 44 digits in groups of four.
std::string TextoChaveAcesso(const TNFe& ANFe);
// Street, number, complement, district and city of the consumer, trimmed and
// joined by single blanks.
std::string EnderecoConsumidor(const TDest& ADest);
// The consumer's identification on the sale receipt: "CONSUMIDOR NÃO
// IDENTIFICADO", or the foreign id, CPF or CNPJ after "CONSUMIDOR ".
std::string IdentificacaoConsumidorVenda(const TDest& ADest);
// The same on the cancellation receipt, with the name: on the same line after
// a foreign id, else on a second line after one blank.
std::string IdentificacaoConsumidorCancelamento(const TDest& ADest);
// The same on the A4 page, after "CNPJ/CPF/ID Estrangeiro -".
std::string IdentificacaoConsumidorA4(const TDest& ADest);
// Every ";" made a line break.
std::string QuebrarNoPontoEVirgula(const std::string& texto);
// The process's date and time text of a value.
std::string DataHora(double dateTime);

}  // namespace danfce
}  // namespace velnor
