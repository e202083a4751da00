/*
 * Checks which folder the component's path settings give for a document and that the folder exists
 * afterwards. A test sets switches and base folders on the settings, asks for a path and compares
 * it with one built below a temporary folder. The clock stands at 7 March 2024, so the date
 * folders have known names. The first request stores the order of the subfolders in the settings,
 * so switches have to be set before it, and a test that needs another set of switches takes a new
 * component. The link tests also write files through the component, because asking for a path and
 * writing must refuse the same folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/transport/nfe_test_component.h"

namespace velnor {
namespace {

using test::NFeTestComponent;

// Punctuated on purpose: the expected folder is 11222333000181, so the tests also show that the
// punctuation is stripped.
constexpr const char* kCNPJ = "11.222.333/0001-81";

// Members are built in the order declared, so the temporary folder and the fixed clock exist
// before the component and outlive it.
struct PathFixture : ::testing::Test {
  PathFixture() : clock(EncodeDateTime({2024, 3, 7, 9, 0, 0, 0})) {
    // Methods without a base folder of their own fall back to this one, which keeps what the tests
    // create inside the temporary folder.
    arquivos().SetPathSalvar(dir.folder() + "salvar");
  }
  TArquivosConfNFe& arquivos() { return component.ConfNFe().Arquivos(); }
  std::string Under(const std::string& rest) const { return dir.folder() + rest; }

  test::TempDir dir;
  ScopedClock clock;
  NFeTestComponent component;
};

// The rows fill these fields by position, so the order of the seven switches must match the table:
// cnpj, ie, modelo, ano, mes, dia, literal.
struct GetPathCase {
  const char* name;
  bool cnpj, ie, modelo, ano, mes, dia, literal;
  const char* path;  // relative to the temporary folder; empty: PathSalvar
  // Passed to GetPath in each row, even with the literal switch off: the row "none" passes NFe and
  // gets no such folder.
  const char* literalText;
  const char* expected;
};

TEST_F(PathFixture, GetPathAppendsTheSwitchedSubFolders) {
  // The month alone gives one folder, 202403, while year and month together nest as 2024/03. The
  // day alone still brings year and month along, as 202403/07. A base that already ends in the
  // literal is returned as it came, with or without its final delimiter.
  const GetPathCase cases[] = {
      {"none", false, false, false, false, false, false, false, "", "NFe", "salvar/"},
      {"cnpj", true, false, false, false, false, false, false, "", "NFe", "salvar/11222333000181"},
      {"ie", false, true, false, false, false, false, false, "out", "", "out/1234567"},
      {"modelo", false, false, true, false, false, false, false, "out", "", "out/NFCe"},
      {"month alone", false, false, false, false, true, false, false, "out", "", "out/202403"},
      {"year and month", false, false, false, true, true, false, false, "out", "", "out/2024/03"},
      {"year alone", false, false, false, true, false, false, false, "out", "", "out/2024"},
      {"day alone", false, false, false, false, false, true, false, "out", "", "out/202403/07"},
      {"literal", false, false, false, false, false, false, true, "out", "Inu", "out/Inu"},
      {"literal already there", false, false, false, false, false, false, true, "out/Inu", "Inu", "out/Inu"},
      {"literal with delimiter", false, false, false, false, false, false, true, "out/Inu/", "Inu", "out/Inu/"},
      {"empty literal", false, false, false, false, false, false, true, "out", "", "out"},
      {"all in fixed order", true, true, true, false, true, false, true, "out", "Evento",
       "out/11222333000181/1234567/NFCe/202403/Evento"},
  };
  // A component keeps the order fixed by its first GetPath, so sharing one between rows would
  // carry the folders of the first row into the next.
  for (const GetPathCase& c : cases) {
    NFeTestComponent fresh;
    TArquivosConfNFe& a = fresh.ConfNFe().Arquivos();
    a.SetPathSalvar(dir.folder() + "salvar");
    a.SetSepararPorCNPJ(c.cnpj);
    a.SetSepararPorIE(c.ie);
    a.SetSepararPorModelo(c.modelo);
    a.SetSepararPorAno(c.ano);
    a.SetSepararPorMes(c.mes);
    a.SetSepararPorDia(c.dia);
    a.SetAdicionarLiteral(c.literal);
    // An empty base makes GetPath start from PathSalvar. With no subfolder to add, the result then
    // keeps a trailing delimiter, "salvar/".
    const std::string base = *c.path ? Under(c.path) : "";
    // The date 0 stands for no date, so the date folders come from the fixed clock. The
    // registration 123.456-7 loses its punctuation and becomes 1234567.
    const std::string result = a.GetPath(base, c.literalText, kCNPJ, "123.456-7", 0, "NFCe");
    EXPECT_EQ(result, Under(c.expected)) << c.name;
    // GetPath has to create the folder as well as name it; nothing else in the loop makes it.
    EXPECT_TRUE(std::filesystem::is_directory(result)) << c.name;
  }
}

TEST_F(PathFixture, GivenDateWinsOverToday) {
  arquivos().SetSepararPorMes(true);
  // The date passed in gives 201912, where the fixed clock would have given 202403.
  EXPECT_EQ(arquivos().GetPath(Under("out"), "", "", "", EncodeDate(2019, 12, 31)), Under("out/201912"));
}

TEST_F(PathFixture, FirstCallFixesTheOrderAndLaterSwitchesDoNotChangeIt) {
  arquivos().SetSepararPorMes(true);
  arquivos().SetAdicionarLiteral(true);
  // This call turns the two switches that are on into two order items, the date before the
  // literal.
  EXPECT_EQ(arquivos().GetPath(Under("out"), "Can", kCNPJ), Under("out/202403/Can"));
  ASSERT_EQ(arquivos().OrdenacaoPath().Count(), 2);

  // Switching CNPJ on adds no item; switching the literal off leaves its item,
  // which still appends the literal.
  arquivos().SetSepararPorCNPJ(true);
  arquivos().SetAdicionarLiteral(false);
  EXPECT_EQ(arquivos().GetPath(Under("out"), "Can", kCNPJ), Under("out/202403/Can"));
  EXPECT_EQ(arquivos().OrdenacaoPath().Count(), 2);
}

TEST_F(PathFixture, ExplicitOrderIsFollowed) {
  // Here the items decide which folders appear: the literal and the CNPJ get theirs although their
  // switches are off. The year switch only shapes the date item, which becomes 2024.
  arquivos().SetSepararPorAno(true);
  arquivos().OrdenacaoPath().Add().SetItem(opLiteral);
  arquivos().OrdenacaoPath().Add().SetItem(opData);
  arquivos().OrdenacaoPath().Add().SetItem(opCNPJ);
  EXPECT_EQ(arquivos().GetPath(Under("out"), "NFe", kCNPJ), Under("out/NFe/2024/11222333000181"));
}

TEST_F(PathFixture, CNPJFolderComesFromTheCertificateWhenNoneIsGiven) {
  // Configured only through the configuration, which passes it to the facade.
  TConfiguracoesNFe& conf = component.ConfNFe();
  // No CNPJ is passed in the first request below, so it has to be read from the certificate, for
  // which library, file and password must be set first.
  conf.Geral().SetSSLLib(libOpenSSL);
  conf.Certificados().SetArquivoPFX(test::TestPki().company_pfx.string());
  conf.Certificados().SetSenha(test::TestPki().password);
  arquivos().SetSepararPorCNPJ(true);
  EXPECT_EQ(arquivos().GetPath(Under("out"), ""), Under("out/" + test::TestPki().cnpj));
  // A CNPJ given by the caller wins over the one in the certificate.
  EXPECT_EQ(arquivos().GetPath(Under("out"), "", "99.888.777/0001-00"), Under("out/99888777000100"));
}

TEST_F(PathFixture, ModelFolderFallsBackToTheComponentsModel) {
  arquivos().SetSepararPorModelo(true);
  // The request below leaves out the model argument, so the name is taken from the component.
  component.modelName = "NFCe";
  EXPECT_EQ(arquivos().GetPath(Under("out"), ""), Under("out/NFCe"));
}

TEST_F(PathFixture, NFeFoldersByModel) {
  arquivos().SetAdicionarLiteral(true);
  arquivos().SetPathNFe(Under("docs"));
  component.modelName = "NFCe";
  struct Case {
    int modelo;
    const char* expected;
  };
  // The component is set to NFCe, yet 55 gives NFe, because a known model number decides by
  // itself. The number 0 falls back to the component's model, and 1 gets no literal, leaving the
  // bare folder.
  const Case cases[] = {{65, "docs/NFCe"}, {55, "docs/NFe"}, {0, "docs/NFCe"}, {1, "docs"}};
  for (const Case& c : cases) EXPECT_EQ(arquivos().GetPathNFe(0, "", "", c.modelo), Under(c.expected)) << c.modelo;
}

TEST_F(PathFixture, NFeFolderFallsBackToPathSalvar) {
  arquivos().SetAdicionarLiteral(true);
  // Neither PathNFe nor PathInu is set, so both start from PathSalvar and differ only in their
  // literal.
  EXPECT_EQ(arquivos().GetPathNFe(0, "", "", 55), Under("salvar/NFe"));
  EXPECT_EQ(arquivos().GetPathInu(), Under("salvar/Inu"));
}

TEST_F(PathFixture, VoidingFolderUsesTheCurrentMonth) {
  arquivos().SetPathInu(Under("inu"));
  arquivos().SetSepararPorMes(true);
  arquivos().SetAdicionarLiteral(true);
  // No date is passed, so the month is the fixed clock's, and it stands before the literal.
  EXPECT_EQ(arquivos().GetPathInu(kCNPJ), Under("inu/202403/Inu"));
}

TEST_F(PathFixture, EventFolderAddsTheEventTypeAfterTheLiteral) {
  arquivos().SetPathEvento(Under("ev"));
  arquivos().SetAdicionarLiteral(true);
  const std::string path = arquivos().GetPathEvento(teCCe);
  EXPECT_EQ(path, Under("ev/Evento/CCe"));
  EXPECT_TRUE(std::filesystem::is_directory(path));

  // The first component has already fixed its order with the literal in it. In this new one the
  // literal is off, and then the event type folder is left out too.
  NFeTestComponent plain;
  plain.ConfNFe().Arquivos().SetPathEvento(Under("ev2"));
  EXPECT_EQ(plain.ConfNFe().Arquivos().GetPathEvento(teCancelamento), Under("ev2"));
}

// The folders of the settings are taken as named; a link at a folder made below
// them is never followed, whether the path is asked for or a file written there.
TEST_F(PathFixture, FoldersBelowTheSettingsFoldersAreEnteredNotFollowed) {
  namespace fs = std::filesystem;
  // The folder "alheia" is the target of the links below, so a file found in it shows that a link
  // was followed.
  for (const char* folder : {"alheia", "ev", "salvar"}) fs::create_directories(Under(folder));
  fs::create_directory_symlink(Under("alheia"), Under("ev/Evento"));
  arquivos().SetPathEvento(Under("ev"));
  arquivos().SetAdicionarLiteral(true);
  EXPECT_EQ(test::ExceptionMessage([&] { arquivos().GetPathEvento(teCCe); }),
            "A pasta \"" + Under("ev/Evento") + "\" é um link simbólico e não foi usada");

  fs::create_directory_symlink(Under("alheia"), Under("salvar/Inu"));
  EXPECT_THROW(component.Gravar("nota-inu.xml", "<a/>", Under("salvar/Inu")), std::exception);
  // Must run before the accepted writes below, which do put files into the link's target.
  EXPECT_TRUE(test::FileNames(Under("alheia")).empty());

  // The folder named in the settings may itself be a link.
  fs::create_directory_symlink(Under("alheia"), Under("atalho"));
  // The same target is now reached through the settings folder itself, so the link is accepted and
  // Inu is created inside the target.
  arquivos().SetPathInu(Under("atalho"));
  EXPECT_EQ(arquivos().GetPathInu(), Under("atalho/Inu"));
  EXPECT_TRUE(component.Gravar("nota-inu.xml", "<a/>", Under("atalho/Inu")));
  // Only the end is compared, so text written ahead of the content does not matter.
  EXPECT_TRUE(test::ReadBytes(Under("alheia/Inu/nota-inu.xml")).ends_with("<a/>"));

  // A link below a settings folder is refused until the settings name it.
  fs::create_directory_symlink(Under("alheia"), Under("salvar/ligada"));
  // PathSalvar is the settings folder that applies here, which makes "ligada" a link below it.
  EXPECT_THROW(component.Gravar("nota.xml", "<b/>", Under("salvar/ligada/NFe")), std::exception);
  arquivos().SetPathNFe(Under("salvar/ligada"));
  EXPECT_TRUE(component.Gravar("nota.xml", "<b/>", Under("salvar/ligada/NFe")));
  EXPECT_TRUE(test::ReadBytes(Under("alheia/NFe/nota.xml")).ends_with("<b/>"));
}

TEST_F(PathFixture, DownloadFolders) {
  arquivos().SetAdicionarLiteral(true);
  // The name is ignored until separation by name is switched on.
  EXPECT_EQ(arquivos().GetPathDownload("Loja & Cia"), Under("salvar/Down"));
  // With no download folder set, PathSalvar is returned, trailing delimiter included.
  EXPECT_EQ(arquivos().DownloadDFe().PathDownload(), Under("salvar/"));

  NFeTestComponent named;
  TArquivosConfNFe& a = named.ConfNFe().Arquivos();
  a.SetAdicionarLiteral(true);
  a.DownloadDFe().SetPathDownload(Under("down"));
  a.DownloadDFe().SetSepararPorNome(true);
  // Blanks and the ampersand are dropped from the name, and its folder comes before the literal.
  EXPECT_EQ(a.GetPathDownload("Loja & Cia 2"), Under("down/LojaCia2/Down"));
  EXPECT_EQ(a.GetPathDownloadEvento(teManifDestCiencia, "Loja"), Under("down/Loja/Evento/ManifDestCiencia"));
}

}  // namespace
}  // namespace velnor
