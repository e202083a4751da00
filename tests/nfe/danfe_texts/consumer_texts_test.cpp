#include "nfe/danfe_texts/consumer_texts.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"

namespace velnor {
namespace {

TEST(DanfceTexts, ConsumerLines) {
  const struct {
    const char* cnpjcpf;
    const char* estrangeiro;
    const char* venda;
    const char* cancelamento;
    const char* a4;
  } cases[] = {
      {"", "", "CONSUMIDOR NÃO IDENTIFICADO", "CONSUMIDOR NÃO IDENTIFICADO", "CONSUMIDOR NÃO IDENTIFICADO"},
      {"12345678909", "", "CONSUMIDOR CPF: 123.456.789-09", "CONSUMIDOR CPF: 123.456.789-09\r Ana",
       "CNPJ/CPF/ID Estrangeiro -123.456.789-09\r Ana"},
      {"11222333000181", "", "CONSUMIDOR CNPJ: 11.222.333/0001-81", "CONSUMIDOR CNPJ: 11.222.333/0001-81\r Ana",
       "CNPJ/CPF/ID Estrangeiro -11.222.333/0001-81\r Ana"},
      {"11222333000181", "P123", "CONSUMIDOR Id. Estrangeiro: P123", "CONSUMIDOR ID Estrangeiro: P123 Ana",
       "CNPJ/CPF/ID Estrangeiro -P123 Ana"},
  };
  for (const auto& c : cases) {
    TDest dest;
    dest.CNPJCPF = c.cnpjcpf;
    dest.idEstrangeiro = c.estrangeiro;
    dest.xNome = "Ana";
    EXPECT_EQ(danfce::IdentificacaoConsumidorVenda(dest), c.venda);
    EXPECT_EQ(danfce::IdentificacaoConsumidorCancelamento(dest), c.cancelamento);
    EXPECT_EQ(danfce::IdentificacaoConsumidorA4(dest), c.a4);
  }
  TDest dest;
  dest.EnderDest.xLgr = " Rua C ";
  dest.EnderDest.nro = "5";
  dest.EnderDest.xMun = "Recife";
  EXPECT_EQ(danfce::EnderecoConsumidor(dest), "Rua C 5 Recife");
}

}  // namespace
}  // namespace velnor
