/*
 * Tests how TConfig loads from and saves to VELNOR.INI. The fixture makes a temporary directory
 * the program folder, so CarregaConfig() reads what a test put there with WriteBytes and
 * GravarConfig() writes to the same place. The tests cover the defaults, reads of single keys, the
 * exact bytes of a saved file, and values that are malformed or too large. Text is UTF-8 in memory
 * but Windows-1252 in the file, which is why the expected bytes contain escapes such as \xF3.
 */
#include "shell/config.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/base/program_folder.h"
#include "shell/settings_file.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class ConfigTest : public ::testing::Test {
 protected:
  std::filesystem::path Ini() const { return dir_ / "VELNOR.INI"; }
  std::string Folder() const { return dir_.folder(); }

  // Starts from a new TConfig each time, so a value seen after a save must have come from the file
  // and not from memory.
  TConfig Loaded() {
    TConfig config;
    config.CarregaConfig();
    return config;
  }

  test::TempDir dir_;
  // Declared after dir_ because it needs that folder's name. Destruction runs in reverse, so the
  // program folder is restored before the directory object goes.
  ScopedProgramFolder folder_{dir_.folder()};
};

TEST_F(ConfigTest, CreateLeavesEveryGroupEmpty) {
  // Defaults belong to loading, not to construction: the port is 0 here and 25 after
  // CarregaConfig(), and Modo_Sincrono_NFC_e is false here and true there.
  const TConfig config;
  EXPECT_EQ(config.Diretorios.XML, "");
  EXPECT_EQ(config.Email.Porta, 0);
  EXPECT_TRUE(config.Email.Mensagem.empty());
  EXPECT_FALSE(config.WebServices.Modo_Sincrono_NFC_e);
  EXPECT_EQ(config.Notas_Compra.Ultimo_NSU, "");
}

TEST_F(ConfigTest, EmptyFileGivesEveryDefault) {
  WriteBytes(Ini(), "");
  const TConfig c = Loaded();
  const std::string f = Folder();
  EXPECT_EQ(c.Diretorios.XML, f + "xmlsalvo");
  EXPECT_EQ(c.Diretorios.Layout, f + "Danfe.rtm");
  EXPECT_EQ(c.Diretorios.LayoutCCe, f + "CCe.rtm");
  EXPECT_EQ(c.Diretorios.LayoutNFCe, f + "DanfeNFCe.rtm");
  EXPECT_EQ(c.Diretorios.LayoutNFCeRed, f + "DanfeNFCeRed.rtm");
  EXPECT_EQ(c.Diretorios.Xml_Notas, f + "xml_notas");
  EXPECT_EQ(c.Diretorios.UtilizaCertPadrao, "N");
  EXPECT_EQ(c.Diretorios.Certificado_Digital, "");
  EXPECT_EQ(c.Diretorios.Recibo, "");
  EXPECT_EQ(c.Diretorios.SalvarPDF, "N");
  EXPECT_EQ(c.Diretorios.Arquivo_PFX, "");
  EXPECT_EQ(c.Email.Email, "");
  EXPECT_EQ(c.Email.UtilizaEmail, "N");
  EXPECT_EQ(c.Email.Porta, 25);
  EXPECT_EQ(c.Email.ConexaoSegura, "N");
  EXPECT_EQ(c.Email.NumLinhasMsg, 0);
  EXPECT_TRUE(c.Email.Mensagem.empty());
  EXPECT_EQ(c.Mensagens.MostraErros, "T");
  EXPECT_EQ(c.Danfe.CasasDecQtde, 2);
  EXPECT_EQ(c.Danfe.CasasDecVlUnit, 2);
  EXPECT_EQ(c.Danfe.Logo_DANFE, f + "Logo_Danfe_NFE.jpg");
  EXPECT_EQ(c.Danfe.Logo_DANFE_NFC_e, f + "Logo_Danfe_NFCe.jpg");
  EXPECT_FALSE(c.Danfe.Modelo_2);
  EXPECT_FALSE(c.Danfe.Mod_2_NFCe_Logo_Lateral);
  EXPECT_EQ(c.WebServices.TimeOut, 5000);
  EXPECT_EQ(c.WebServices.Tentativas, 5);
  EXPECT_EQ(c.WebServices.IntervaloTentativas, 1000);
  EXPECT_EQ(c.WebServices.Ambiente, 2);
  // A full load gives "4.00", while reading this key alone gives "3.10", as the next test checks.
  EXPECT_EQ(c.WebServices.VersaoLeiaute, "4.00");
  EXPECT_EQ(c.WebServices.AguardarConsultaRet, 1000);
  // The two synchronous modes have opposite defaults: off for NF-e, on for NFC-e.
  EXPECT_FALSE(c.WebServices.Modo_Sincrono_NF_e);
  EXPECT_TRUE(c.WebServices.Modo_Sincrono_NFC_e);
  EXPECT_EQ(c.SSL.SSLLib, "WinCrypt");
  EXPECT_EQ(c.SSL.SSLType, "all");
  EXPECT_EQ(c.Configuracoes.TagsRejeicao938, 0);
  EXPECT_FALSE(c.Configuracoes.Gravar_Log);
  EXPECT_EQ(c.Notas_Compra.Ultimo_NSU, "0");
  EXPECT_FALSE(c.Notas_Compra.Salvar_XML_Disponivel);
  EXPECT_EQ(c.Notas_Compra.Pasta_XML_Disponivel, f);
}

TEST_F(ConfigTest, SingleKeysReadTheirDeclaredDefaultOnlyWhenMissing) {
  // TimeOut and ImpPadraoA4 are present but empty, which is not the same as missing: reading them
  // as strings gives "" and not the default.
  WriteBytes(Ini(), "[WebServices]\r\nTimeOut=\r\nTentativas=9\r\n[Danfe]\r\nImpPadraoA4=\r\n");
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  // Missing: the default, in the program folder where it is declared there.
  EXPECT_EQ(ReadString(ini, kKeyXml), Folder() + "xmlsalvo");
  // Unlike the XML folder, this default is a bare file name without the program folder.
  EXPECT_EQ(ReadString(ini, kKeyLogo), "LOGO.bmp");
  // One declared default serves both types: "2" as text and 2 as an integer.
  EXPECT_EQ(ReadString(ini, kKeyAmbiente), "2");
  EXPECT_EQ(ReadInteger(ini, kKeyAmbiente), 2);
  EXPECT_TRUE(ReadBool(ini, kKeyModoSincronoNFCe));
  // The engine's default, which the settings screen does not show.
  EXPECT_EQ(ReadString(ini, kKeyVersaoLeiaute), "3.10");
  // Present, even empty: the file's value.
  EXPECT_EQ(ReadString(ini, kKeyImpPadraoA4), "");
  EXPECT_EQ(ReadString(ini, kKeyTimeOut), "");
  EXPECT_EQ(ReadInteger(ini, kKeyTentativas), 9);
}

TEST_F(ConfigTest, LoadThenSaveWritesEveryKeyInOrder) {
  // Keys the model does not know stay where they are.
  WriteBytes(Ini(), "[Diret\xF3rios]\r\nLogo=LOGO.bmp\r\n\r\n[Certificados]\r\nCertCNPJ0=1\r\n");
  // Logo stays first in its section and the missing keys follow it, ahead of [Certificados], which
  // keeps its place. Sections the file lacked are added at the end. With no message lines there
  // are no Mensagem keys, only NumLinhasMsg=0.
  Loaded().GravarConfig();
  const std::string f = Folder();
  const std::string expected =
      "[Diret\xF3rios]\r\nLogo=LOGO.bmp\r\n"
      "Xml=" + f + "xmlsalvo\r\nLayout=" + f + "Danfe.rtm\r\nLayoutCCe=" + f +
      "CCe.rtm\r\nLayoutNFCe=" + f + "DanfeNFCe.rtm\r\nLayoutNFCeRed=" + f +
      "DanfeNFCeRed.rtm\r\nXml_Notas=" + f +
      "xml_notas\r\nUtilizaCertPadrao=N\r\nCertificado_Digital=\r\nCertificado_Senha=\r\n"
      "Recibo=\r\nSalvarPDF=N\r\nArquivo_PFX=\r\nSenha_Arq_PFX=\r\n\r\n"
      "[Certificados]\r\nCertCNPJ0=1\r\n\r\n"
      "[Email]\r\nEmail=\r\nSenha=\r\nHost=\r\nAssunto=\r\nUtilizaEmail=N\r\nPorta=25\r\n"
      "ConexaoSegura=N\r\nNumLinhasMsg=0\r\nCC=\r\n\r\n"
      "[Mensagens]\r\nMostraErros=T\r\n\r\n"
      "[Danfe]\r\nCasasDecQtde=2\r\nCasasDecVlUnit=2\r\nImpPadraoA4=\r\nImpPadraoRed=\r\n"
      "Logo DANFE=" + f + "Logo_Danfe_NFE.jpg\r\nModelo 2=0\r\nLogo DANFE NFC-e=" + f +
      "Logo_Danfe_NFCe.jpg\r\nModelo_2_NFCe_Logo_Lateral=0\r\nModelo_2_NFCe_QrCode_Lateral=0\r\n"
      "Modelo_2_NFe_Logo_Em_Cima=0\r\n\r\n"
      "[WebServices]\r\nTimeOut=5000\r\nTentativas=5\r\nIntervaloTentativas=1000\r\n"
      "Ambiente=2\r\nVersaoLeiaute=4.00\r\nAguardarConsultaRet=1000\r\n"
      "Modo Sincrono NF-e=0\r\nModo Sincrono NFC-e=1\r\n\r\n"
      "[SSL]\r\nSSLLib=WinCrypt\r\nSSLType=all\r\n\r\n"
      "[Configuracoes]\r\nTagsRejeicao938=0\r\nGravar Log=0\r\n\r\n"
      "[Notas_Compra]\r\nUltimo_NSU=0\r\nSalvar_XML_Disponivel=0\r\nPasta_XML_Disponivel=" + f +
      "\r\n";
  // Comparing whole files also checks key order, CRLF line ends and the blank line between
  // sections.
  EXPECT_EQ(ReadBytes(Ini()), expected);
}

TEST_F(ConfigTest, ValuesRoundTripInWindows1252) {
  TConfig c = Loaded();
  c.Diretorios.XML = "/srv/notas/Diretório ção";
  c.Diretorios.Recibo = "/srv/retorno/";
  c.Email.Assunto = "Nota fiscal eletrônica";
  // The empty middle line must survive as Mensagem1=. NumLinhasMsg is still 0 in this object, so
  // the 3 found in the file is counted from the vector.
  c.Email.Mensagem = {"Prezado(a),", "", "segue a nota."};
  c.Danfe.Modelo_2 = true;
  c.WebServices.Ambiente = 1;
  // Kept as text, so the leading zeros are not lost.
  c.Notas_Compra.Ultimo_NSU = "000000000012345";
  c.GravarConfig();

  const std::string bytes = ReadBytes(Ini());
  // In Windows-1252 each accented letter is one byte: ó is F3, ç is E7 and ã is E3.
  EXPECT_NE(bytes.find("Xml=/srv/notas/Diret\xF3rio \xE7\xE3o\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Mensagem0=Prezado(a),\r\nMensagem1=\r\nMensagem2=segue a nota.\r\n"
                       "NumLinhasMsg=3\r\nCC=\r\n"),
            std::string::npos);

  const TConfig back = Loaded();
  EXPECT_EQ(back.Diretorios.XML, "/srv/notas/Diretório ção");
  EXPECT_EQ(back.Diretorios.Recibo, "/srv/retorno/");
  EXPECT_EQ(back.Email.Assunto, "Nota fiscal eletrônica");
  EXPECT_EQ(back.Email.Mensagem, c.Email.Mensagem);
  EXPECT_EQ(back.Email.NumLinhasMsg, 3);
  EXPECT_TRUE(back.Danfe.Modelo_2);
  EXPECT_EQ(back.WebServices.Ambiente, 1);
  EXPECT_EQ(back.Notas_Compra.Ultimo_NSU, "000000000012345");
}

TEST_F(ConfigTest, ReadsOnlyTheCountedBodyLinesAndBadValuesAsDefaults) {
  // The lines end in LF alone, which the reader accepts too. The count of 2 cuts off Mensagem2.
  // "vinte" is no number, so the port falls back to 25, and "sim" is not read as true.
  WriteBytes(Ini(),
             "[Email]\nNumLinhasMsg=2\nMensagem0=um\nMensagem1=dois\nMensagem2=tres\n"
             "Porta=vinte\n[Danfe]\nModelo 2=sim\nModelo_2_NFe_Logo_Em_Cima=2\n"
             "[WebServices]\nAmbiente=3\nModo Sincrono NFC-e=0\n");
  const TConfig c = Loaded();
  EXPECT_EQ(c.Email.Mensagem, (std::vector<std::string>{"um", "dois"}));
  EXPECT_EQ(c.Email.Porta, 25);
  EXPECT_FALSE(c.Danfe.Modelo_2);
  // The flag is read as a number, so 2 counts as true.
  EXPECT_TRUE(c.Danfe.Mod_2_NFe_Logo_Em_Cima);
  // Ambiente is taken as it stands, with no fallback to its default of 2.
  EXPECT_EQ(c.WebServices.Ambiente, 3);
  EXPECT_FALSE(c.WebServices.Modo_Sincrono_NFC_e);
}

TEST_F(ConfigTest, AHugeLineCountDoesNotHangTheLoad) {
  // The file claims two billion lines but holds one. Loading must limit the count before it loops
  // or allocates, and still keep the line that exists.
  WriteBytes(Ini(), "[Email]\nNumLinhasMsg=2000000000\nMensagem0=um\n");
  const TConfig c = Loaded();
  ASSERT_FALSE(c.Email.Mensagem.empty());
  EXPECT_EQ(c.Email.Mensagem.front(), "um");
  // Blank lines after the first are allowed, up to 1000 lines in all.
  EXPECT_LE(c.Email.Mensagem.size(), 1000u);
}

TEST_F(ConfigTest, CreatedFileIsPrivateAndAFailedSaveIsReported) {
  Loaded().GravarConfig();
  struct stat st {};
  ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
  // The mask drops the file type bits. Only the owner may read or write, as the file holds mail
  // and certificate passwords.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ::chmod(Ini().c_str(), 0444);
  // Mode 0444 still allows reading, so the load succeeds and it is the save that must throw,
  // instead of losing the change silently.
  TConfig c = Loaded();
  c.SSL.SSLLib = "OpenSSL";
  EXPECT_THROW(c.GravarConfig(), EFileError);
}

}  // namespace
}  // namespace velnor
