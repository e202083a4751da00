// The event and voiding forms' texts: what is read of the key, the status, the
// correction letter, the EPEC, the justification and the voided range.

#include "nfe/danfe_texts/event_texts.h"

#include <gtest/gtest.h>

#include "nfe/messages/event_model.h"
#include "nfe/messages/number_voiding.h"

namespace velnor {
namespace {

// The texts are cut from fixed positions in the key: month from characters 3 to 6, model from 21
// and 22, series from 23 to 25, number from 26 to 34. A shorter key gives what it still has: 30
// characters leave "00016" of the number, printed "000.16", and 4 leave the year without month or
// slash.
TEST(EventTexts, WhatTheKeyHoldsAsFarAsItHasIt) {
  const std::string key = "29181033657677000156650010001654399001654399";
  const struct {
    std::string key;
    const char *model, *series, *number, *month;
  } cases[] = {
      {key, "65", "001", "000.165.439", "10/18"},
      {key.substr(0, 30), "65", "001", "000.16", "10/18"},
      {key.substr(0, 7), "", "", "", "10/18"},
      {key.substr(0, 4), "", "", "", "18"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(danfe::KeyModel(c.key), c.model) << c.key;
    EXPECT_EQ(danfe::KeySeries(c.key), c.series) << c.key;
    EXPECT_EQ(danfe::KeyNumber(c.key), c.number) << c.key;
    EXPECT_EQ(danfe::KeyIssueMonth(c.key), c.month) << c.key;
  }
}

TEST(EventTexts, EventDetails) {
  EXPECT_EQ(danfe::StatusText(135, "Evento registrado"), "135 - Evento registrado");
  TDetEvento det;
  // The break replaces the blank after the colon, but the blank after ";" is kept, so the second
  // item starts with one.
  det.SetxCondUso("A carta: I - x; II - y");
  EXPECT_EQ(danfe::UseConditions(det), "A carta:\r\nI - x\r\n II - y");
  det.xCorrecao = "a;b";
  EXPECT_EQ(danfe::Correction(det), "a\r\nb");
  det.xJust = "Erro";
  // The referenced key is printed only when the flag asks for it, on a line of its own.
  det.chNFeRef = "35190311222333000181550010000001231123456703";
  EXPECT_EQ(danfe::Justification(det, false), "Erro");
  EXPECT_EQ(danfe::Justification(det, true), "Erro\r\n35190311222333000181550010000001231123456703");
  det.dest.CNPJCPF = "12345678909";
  // The ICMS value is left unset and still prints as 0,00. The labels are padded to sixteen
  // characters so that the colons line up.
  det.vNF = Currency::FromDouble(1150.5);
  det.vST = Currency::FromDouble(2);
  EXPECT_EQ(danfe::EpecDescription(det),
            "Destinatário    : 12345678909\r\nValor da Nota   : 1.150,50\r\nValor do ICMS   : 0,00\r\n"
            "Valor do ICMS ST: 2,00");
}

TEST(EventTexts, VoidedRangeAndProtocol) {
  TRetInutNFe voiding;
  voiding.nNFIni = 10;
  voiding.nNFFin = 12;
  voiding.nProt = "135180000000001";
  voiding.dhRecbto = 43374.5;  // 01/10/2018 12:00:00
  // The numbers of the range are printed plain, without padding or grouping.
  EXPECT_EQ(danfe::VoidedRange(voiding), "10 a 12");
  EXPECT_EQ(danfe::VoidingProtocol(voiding), "135180000000001 01/10/2018 12:00:00");
  voiding.dhRecbto = 0;
  EXPECT_EQ(danfe::VoidingProtocol(voiding), "135180000000001 30/12/1899 00:00:00")
      << "unlike the DANFE's, the time of 0 prints";
}

}  // namespace
}  // namespace velnor
