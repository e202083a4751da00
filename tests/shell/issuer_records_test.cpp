// The issuer ("01") and note-header ("02") records of the send input.

#include <gtest/gtest.h>

#include "tests/shell/send_file_fixture.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::IssuerLine;
using test::NoteLine;
using test::ProductLine;

using Strings = std::vector<std::string>;

class IssuerRecordsTest : public test::SendFileTest {
 protected:
  // Issuer and header values land in the same table, so this one lookup serves both.
  std::string Nota(std::string_view field) { return Field(form_.TbNotas, field); }
};

TEST_F(IssuerRecordsTest, TheSmallestNoteStagesItsIssuerAndHeader) {
  Stage({IssuerLine(), NoteLine(), ProductLine(), "99"});
  const std::pair<const char*, const char*> expected[] = {
      {"EmitCNPJ", "12345678000195"}, {"EmitUF", "SP"},
      {"EmitCodMunicipio", "3550308"}, {"EmitRazaoSocial", "EMPRESA TESTE LTDA"},
      {"EmitLogradouro", "RUA A"},    {"EmitNumero", "100"},
      {"EmitBairro", "CENTRO"},       {"EmitNmMunicipio", "SAO PAULO"},
      {"EmitIE", "123456789012"},     {"EmitCEP", "01001000"},
      {"EmitCodRegTrib", "3"},        {"NumeroNota", "45"},
      {"Modelo", "55"},               {"serie", "1"},
      {"CodigoNumerico", "000012345"}, {"Emissao", "10/03/2024"},
      {"NaturezaOperacao", "VENDA"},  {"TpPagto", "0"},
      {"Saida", ""},                  {"tpNF", "1"},
      {"FinNFe", "1"},                {"TpEmiss", "1"},
      {"Hora", kNow},                 {"Hora_Saida", kNow},
      {"DataConting", kToday},        {"HoraConting", kNow},
      {"autXML_CNPJ_CPF", ""},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(Nota(field), value) << field;
  EXPECT_EQ(form_.mNumeroNota, "45");
  EXPECT_EQ(form_.Txt.Choices.mTpEmiss, "1");
  EXPECT_EQ(form_.Txt.Choices.mFormaEmissao, "1");
  EXPECT_FALSE(form_.Txt.Choices.mImprimir);
  EXPECT_FALSE(form_.Txt.Choices.mEnviaEmail);
  EXPECT_EQ(form_.Txt.Choices.mTpImpressao, "1");
  EXPECT_EQ(form_.Txt.Choices.mModeloDanfeNFCe, "1");
  EXPECT_EQ(Nota(kNoteFaultField), "");
}

TEST_F(IssuerRecordsTest, IssuerFieldsAndTheirDefaults) {
  // EmitBairro takes 60 positions, 216 to 275, right up to the city at 276, so this blanks the
  // whole field.
  const std::string blank60(60, ' ');
  // The fields are not cleaned alike. Street, district and city lose accents and repeated blanks,
  // while the company name keeps both. EmitIE, EmitCEP and EmitCNAE keep digits only, so ISENTO
  // becomes empty, but EmitCNPJ keeps its punctuation. A blank number becomes SN and a blank city
  // code 9999999. ControleInterno takes 9 of the 30 characters written.
  const std::vector<FieldCase> cases = {
      {206, "          ", "EmitNumero", "SN"},
      {206, "123-A     ", "EmitNumero", "123"},
      {216, blank60, "EmitBairro", "SEM BAIRRO"},
      {216, "Jardim  São   José", "EmitBairro", "Jardim Sao Jose"},
      {19, "       ", "EmitCodMunicipio", "9999999"},
      {19, "355-030", "EmitCodMunicipio", "355030"},
      {336, "ISENTO        ", "EmitIE", ""},
      {336, "111.222.333.44", "EmitIE", "11122233344"},
      {350, "01001-00", "EmitCEP", "0100100"},
      {146, "Rua  das   Flores nº 1", "EmitLogradouro", "Rua das Flores no 1"},
      {276, "São Paulo", "EmitNmMunicipio", "Sao Paulo"},
      {26, "Comércio  de Papéis", "EmitRazaoSocial", "Comércio  de Papéis"},
      {86, "Papelaria ", "EmitFantasia", "Papelaria"},
      {17, "S ", "EmitUF", "S"},
      {3, "12.345.678/000", "EmitCNPJ", "12.345.678/000"},
      {358, "123456789012345678901234567890", "ControleInterno", "123456789"},
      {388, "IE-ST 12", "EmitIEST", "12"},
      {402, "IM 77", "EmitInscMunicipal", "77"},
      {417, "4761-03", "EmitCNAE", "476103"},
      {425, " (11)3333-4444", "EmitFone", "(11)3333-4444"},
      {439, " 01   ", "IdCSC", "01"},
      {445, "  CSC-SECRETO", "CSC", "CSC-SECRETO"},
      {481, "Sala 1", "EmitComplemento", "Sala 1"},
  };
  // Each case overwrites one field of a default issuer line. The note line follows because the
  // values are read back from the note's row.
  ExpectFields(cases, form_.TbNotas, [](const FieldCase& c) {
    return Strings{IssuerLine().At(c.position, c.value), NoteLine()};
  });
}

TEST_F(IssuerRecordsTest, TheComplementKeepsItsBlanksAndTheCscReachesTheForm) {
  // PadTo(540) completes the field at 481 to 540: six characters of text and 54 blanks, 60 in all.
  // In the case list above the line is not padded, and the same text comes back bare.
  Stage({IssuerLine().At(439, "000001").At(445, "ABCDEF  ").At(481, "Sala 1").PadTo(540),
         NoteLine()});
  EXPECT_EQ(Nota("EmitComplemento"), "Sala 1" + std::string(54, ' '));
  EXPECT_EQ(form_.Txt.Choices.mIdToken, "000001");
  EXPECT_EQ(form_.Txt.Choices.mCSC, "ABCDEF");
}

TEST_F(IssuerRecordsTest, HeaderFieldsAndTheirDefaults) {
  // A blank, zero or non-numeric CodigoNumerico falls back on the note number, 45; digits with
  // blanks beside them are padded to nine, so "12345    " gives 000012345. NumeroNota is stricter
  // and turns the same text into 0. "12:5", 25:00:00 and 31/02/2024 are replaced by the clock's
  // value, yet Emissao passes 2024-03-10 through unchanged.
  const std::vector<FieldCase> cases = {
      // Number and numeric code.
      {3, "000000123", "NumeroNota", "123"},
      {3, "12345    ", "NumeroNota", "0"},
      {3, "ABC000045", "NumeroNota", "0"},
      {17, "         ", "CodigoNumerico", "45"},
      {17, "000000000", "CodigoNumerico", "45"},
      {17, "    12345", "CodigoNumerico", "000012345"},
      {17, "12345    ", "CodigoNumerico", "000012345"},
      {17, "12AB     ", "CodigoNumerico", "45"},
      {17, "987654321", "CodigoNumerico", "987654321"},
      // Codes kept in their range.
      {109, "5", "TpEmiss", "1"},
      {109, "9", "TpEmiss", "9"},
      {109, "6", "TpEmiss", "6"},
      {109, "7", "TpEmiss", "7"},
      {109, " ", "TpEmiss", "1"},
      {109, "0", "TpEmiss", "1"},
      {108, "8", "FinNFe", "1"},
      {108, "4", "FinNFe", "4"},
      {108, "0", "FinNFe", "1"},
      {108, " ", "FinNFe", "1"},
      {96, "3", "TpPagto", "0"},
      {96, "2", "TpPagto", "2"},
      {96, " ", "TpPagto", "0"},
      {107, "0", "tpNF", "0"},
      {107, "2", "tpNF", "1"},
      {107, "X", "tpNF", "1"},
      // Texts.
      {12, "65", "Modelo", "65"},
      {14, "   ", "serie", "0"},
      {14, "12 ", "serie", "12"},
      {36, "  Venda  de  mercadoria  ", "NaturezaOperacao", "Venda de mercadoria"},
      {36, "Devolução", "NaturezaOperacao", "Devolucao"},
      {26, "2024-03-10", "Emissao", "2024-03-10"},
      {97, "15/03/2024", "Saida", "15/03/2024"},
      {97, "  /  /    ", "Saida", ""},
      {97, "          ", "Saida", ""},
      {275, "Falha  na  conexão", "JustConting", "Falha na conexao"},
      // Dates and times.
      {238, "14:25:10", "Hora_Saida", "14:25:10"},
      {238, "12:5    ", "Hora_Saida", kNow},
      {238, "  12:5  ", "Hora_Saida", kNow},
      {238, "25:00:00", "Hora_Saida", kNow},
      {257, "15/03/2024", "DataConting", "15/03/2024"},
      {257, "31/02/2024", "DataConting", kToday},
      {257, "          ", "DataConting", kToday},
      {267, "09:15:00", "HoraConting", "09:15:00"},
      {267, "xx:15:00", "HoraConting", kNow},
      // The authorised downloader: a blank field names no one.
      {535, "              ", "autXML_CNPJ_CPF", ""},
      {535, "12345678909   ", "autXML_CNPJ_CPF", "12345678909"},
      {535, "12345678000195", "autXML_CNPJ_CPF", "12345678000195"},
  };
  ExpectFields(cases, form_.TbNotas, [](const FieldCase& c) {
    return Strings{IssuerLine(), NoteLine().At(c.position, c.value)};
  });
}

TEST_F(IssuerRecordsTest, TheHeaderGivesTheNoteNumberToItsItems) {
  // The header must come before its products: both items carry its number, "7", without the zeros
  // written on the line.
  Stage({IssuerLine(), NoteLine().At(3, "000000007"), ProductLine(), ProductLine()});
  EXPECT_EQ(form_.mNumeroNota, "7");
  EXPECT_EQ(Field(form_.TbItensNota, "Nota", 0), "7");
  EXPECT_EQ(Field(form_.TbItensNota, "Nota", 1), "7");
}

TEST_F(IssuerRecordsTest, PrintEmailAndEmissionChoices) {
  struct Case {
    const char* name;
    FixedWidthLine line;
    bool imprimir;
    const char* tpImpressao;
    const char* modeloDanfe;
    bool enviaEmail;
    const char* formaEmissao;
  };
  // Positions 531 to 534 are the print flag, print mode, DANFE model and e-mail flag, and 549 is
  // the emission form. A line ending at 530 still prints but leaves mode and model empty, whereas
  // blanks there give 1. A lower-case n does not turn printing off, nor a lower-case s e-mail on.
  const Case cases[] = {
      {"ending at 530", NoteLine().CutAt(530), true, "", "", false, "1"},
      {"blanks at 531-549", NoteLine().At(531, std::string(19, ' ')), true, "1", "1", false, " "},
      {"as written", NoteLine().At(531, "S23S").At(549, "2"), true, "2", "3", true, "2"},
      {"ending at 533", NoteLine().CutAt(531).At(532, "2 "), false, "2", "1", false, "1"},
      {"lower-case letters", NoteLine().At(531, "n").At(534, "s"), true, "1", "1", false, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form is reused from case to case, so each Stage must replace the choices of the one
    // before; a leftover flag would fail a case that expects false.
    Stage({IssuerLine(), c.line});
    EXPECT_EQ(form_.Txt.Choices.mImprimir, c.imprimir);
    EXPECT_EQ(form_.Txt.Choices.mTpImpressao, c.tpImpressao);
    EXPECT_EQ(form_.Txt.Choices.mModeloDanfeNFCe, c.modeloDanfe);
    EXPECT_EQ(form_.Txt.Choices.mEnviaEmail, c.enviaEmail);
    EXPECT_EQ(form_.Txt.Choices.mFormaEmissao, c.formaEmissao);
  }
  // The field at 535 lies beyond the end of this line and must read as empty, like a blank one.
  Stage({IssuerLine(), NoteLine().CutAt(530)});
  EXPECT_EQ(Nota("autXML_CNPJ_CPF"), "");
}

TEST_F(IssuerRecordsTest, EachNoteKeepsItsOwnChoices) {
  // The two notes differ in every choice compared, so a value carried over would show. The second
  // note sets neither 109, 531 nor 549 and must get NoteLine's own values there, not the first
  // note's.
  Stage({IssuerLine().At(445, "CSC-A"), NoteLine().At(109, "9").At(531, "S").At(549, "2"),
         ProductLine("A", "6102"),
         IssuerLine().At(445, "CSC-B"), NoteLine().At(3, "000000046").At(534, "S"),
         ProductLine("B", "5102"), "99"});
  // In order: CSC, emission type, print and e-mail flags, emission form, and the reach of the
  // operation, where CFOP 6102 is interstate and 5102 within the state.
  EXPECT_EQ(NoteChoices(), (Strings{"CSC-A 9 SN 2 INTERESTADUAL", "CSC-B 1 NS 1 INTERNA"}));
}

TEST_F(IssuerRecordsTest, HoraIsTheTimeOfReading) {
  // The clock must be replaced before Stage, which takes the time as it reads. Hora ignores the
  // 08:00:00 of the line, which goes to Hora_Saida; the contingency date comes from the same
  // clock, day first.
  const ScopedClock later(EncodeDate(2024, 5, 6) + EncodeTime(23, 59, 58));
  Stage({IssuerLine(), NoteLine().At(238, "08:00:00")});
  EXPECT_EQ(Nota("Hora"), "23:59:58");
  EXPECT_EQ(Nota("Hora_Saida"), "08:00:00");
  EXPECT_EQ(Nota("DataConting"), "06/05/2024");
}

}  // namespace
}  // namespace velnor
