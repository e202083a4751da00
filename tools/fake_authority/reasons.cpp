/*
 * Turns a status code into its Portuguese reason text through one constant table, with a generated
 * text for codes the table lacks.
 */
#include "tools/fake_authority/reasons.h"

#include <map>

namespace fake_authority {

// The text is returned by value, so callers can extend it without touching the table: the event
// service appends the schema error to the text of 215 and the expected protocol to that of 222.
std::string Reason(int cStat) {
  // Built on the first call and then only read; the language guarantees that concurrent first
  // calls construct it once. The map sorts by code, so the order of the rows has no effect, but a
  // code must appear only once because a map keeps a single entry for each key.
  static const std::map<int, std::string> reasons = {
      {100, "Autorizado o uso da NF-e"},
      {101, "Cancelamento de NF-e homologado"},
      {102, "Inutilização de número homologado"},
      {103, "Lote recebido com sucesso"},
      {104, "Lote processado"},
      {105, "Lote em processamento"},
      {106, "Lote não localizado"},
      {107, "Serviço em Operação"},
      {108, "Serviço Paralisado Momentaneamente (curto prazo)"},
      {109, "Serviço Paralisado sem Previsão"},
      {111, "Consulta cadastro com uma ocorrência"},
      {128, "Lote de Evento Processado"},
      {135, "Evento registrado e vinculado a NF-e"},
      {136, "Evento registrado, mas não vinculado a NF-e"},
      {137, "Nenhum documento localizado para o Destinatário"},
      {138, "Documento localizado para o Destinatário"},
      {150, "Consulta de CSC realizada com sucesso"},
      {151, "Solicitação de novo CSC realizada com sucesso"},
      {152, "Revogação de CSC realizada com sucesso"},
      {204, "Rejeição: Duplicidade de NF-e"},
      {206, "Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ"},
      {213, "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"},
      {214, "Rejeição: Tamanho da mensagem excedeu o limite estabelecido"},
      {215, "Rejeição: Falha no schema XML"},
      {217, "Rejeição: NF-e não consta na base de dados da SEFAZ"},
      {222, "Rejeição: Protocolo de Autorização de Uso difere do cadastrado"},
      {225, "Rejeição: Falha no Schema XML do lote de NFe"},
      {228, "Rejeição: Data de Emissão muito atrasada"},
      {236, "Rejeição: Chave de Acesso com dígito verificador inválido"},
      {238, "Rejeição: Cabeçalho - Versão do arquivo XML superior a Versão vigente"},
      {239, "Rejeição: Cabeçalho - Versão do arquivo XML não suportada"},
      {241, "Rejeição: Um número da faixa já foi utilizado"},
      {243, "Rejeição: XML Mal Formado"},
      {248, "Rejeição: UF do Recibo diverge da UF autorizadora"},
      {252, "Rejeição: Ambiente informado diverge do Ambiente de recebimento"},
      {256, "Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"},
      {259, "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"},
      {280, "Rejeição: Certificado Transmissor inválido"},
      {281, "Rejeição: Certificado Transmissor Data Validade"},
      {282, "Rejeição: Certificado Transmissor sem CNPJ"},
      {283, "Rejeição: Certificado Transmissor - erro Cadeia de Certificação"},
      {290, "Rejeição: Certificado Assinatura inválido"},
      {297, "Rejeição: Assinatura difere do calculado"},
      {298, "Rejeição: Assinatura difere do padrão do Sistema"},
      {452, "Rejeição: Solicitada resposta síncrona para Lote com mais de uma NF-e (indSinc=1)"},
      {491, "Rejeição: O tpEvento informado inválido"},
      {494, "Rejeição: Chave de Acesso inexistente"},
      {502, "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
      {539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso"},
      {563, "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização"},
      {573, "Rejeição: Duplicidade de Evento"},
      {574, "Rejeição: O autor do evento diverge do emissor da NF-e"},
      {580, "Rejeição: O evento exige uma NF-e autorizada"},
      {589, "Rejeição: Número do NSU informado superior ao maior NSU da base de dados"},
      {593, "Rejeição: CNPJ-Base consultado difere do CNPJ-Base do Certificado Digital"},
      {656, "Rejeição: Consumo Indevido"},
      {703, "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
      {999, "Rejeição: Erro não catalogado"},
  };
  // The lookup uses find because the table is const, and because a missing code is an ordinary
  // case. Codes of the note rules such as 207, 464 or 610 have no row, so 610 gives "Rejeição:
  // código 610"; so do some event codes, such as 575 and 594.
  auto found = reasons.find(cStat);
  // The fallback words every unknown code as a rejection. A new code that reports success
  // therefore needs its own row, or its answer would carry a success number with a rejection text.
  return found != reasons.end() ? found->second : "Rejeição: código " + std::to_string(cStat);
}

}  // namespace fake_authority
