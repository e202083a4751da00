/*
 * Tests the table of web service addresses and the lookup that turns a model, state, environment,
 * service and version into an address. Sections are named like NFe_SP_P, keys like
 * NfeStatusServico_4.00, and a section's Usar key sends the search on to another section. The
 * first tests read the built-in text directly as an INI file and pin its sections and
 * redirections. The fixture's tests go through a component instead, whose table comes from the
 * built-in text, from lines set as parameters or from a file in a temporary folder. A table once
 * loaded stays in use until LoadServiceParams is called, so a test that changes the source must
 * reload before it looks again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/text/text_lines.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_test_component.h"
#include "transport/settings/built_in_services.h"

namespace velnor {
namespace {

// In the order of the built-in table, which is not quite alphabetical: AP comes before AM and RS
// before RR. HoldsTheSectionsInTheirOrder compares the order too, so sorting this list would break
// it.
const std::vector<std::string> kStates = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                          "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                          "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};

// What one lookup gives: the address and the version it was found under, which can be lower than
// the one asked for.
struct Found {
  std::string url;
  double version;
};

// A component whose services file is a path in a fresh folder. No file is there at first, so the
// built-in table serves until a test writes one or calls UseTable.
struct AddressTable : ::testing::Test {
  AddressTable() { component.Configuracoes().Arquivos().SetIniServicos(dir.folder() + "NFeServicos.ini"); }

  // A table of our own in place of the built-in one.
  void UseTable(const std::string& text) {
    // Setting the lines is not enough by itself; the call after it makes the component take them
    // as its table.
    component.Configuracoes().WebServices().SetParams(SplitLines(text));
    component.LoadServiceParams(false);
  }

  // Looks an address up through the raising lookup, whose errors pass on to the caller.
  Found Look(const std::string& model, const std::string& uf, TpcnTipoAmbiente environment,
             const std::string& service, double version) {
    // The version goes in as the highest one acceptable and comes out as the one found, so it is
    // handed over in the result's own field.
    Found found{"", version};
    component.LerServicoDeParams(model, uf, environment, service, found.version, found.url);
    return found;
  }

  // The message the lookup raises. It asks in taHomologacao, so the tables written for it need
  // sections ending in _H.
  std::string Failure(const std::string& model, const std::string& uf, const std::string& service,
                      double version = 4.00) {
    return test::ExceptionMessage([&] { Look(model, uf, taHomologacao, service, version); });
  }

  // Declared before the component, so the folder is still there while the component is destroyed.
  test::TempDir dir;
  test::NFeTestComponent component;
};

// Builds the full list of section names by rule and compares it with the table, order included. A
// section added, dropped or moved in the table has to be reflected here.
TEST(BuiltInTable, HoldsTheSectionsInTheirOrder) {
  // The name is in lower case on purpose: the resource is found whatever its case.
  const MemIniFile table(BuiltInServicesText("kespnfeservicos"));
  std::vector<std::string> expected;
  // Adds the production section and then the homologation one for each authority, as in NFe_AC_P,
  // NFe_AC_H, NFe_AL_P.
  const auto bothEnvironments = [&](const std::string& model, const std::vector<std::string>& authorities) {
    for (const std::string& authority : authorities)
      for (const char* environment : {"P", "H"}) expected.push_back(model + "_" + authority + "_" + environment);
  };
  bothEnvironments("NFe", kStates);
  bothEnvironments("NFe", {"SVAN", "SVRS", "SVC-AN", "SVC-RS", "AN"});
  bothEnvironments("NFCe", kStates);
  bothEnvironments("NFCe", {"SVAN", "SVRS"});
  for (const char* name : {"WSDL_V4", "SOAP_V4", "WSDL_V4_SP", "SOAP_V4_SP", "SOAP_V4_BA"}) expected.push_back(name);

  EXPECT_EQ(table.ReadSections(), expected);
  // 27 states and 5 shared authorities twice for NFe make 64, 27 and 2 twice for NFCe make 58, and
  // the 5 sections of names bring it to 127.
  EXPECT_EQ(expected.size(), 127u);
  // A section may exist without any key; it still counts in the list above.
  EXPECT_TRUE(table.ReadSection("NFCe_SVAN_P").empty());
  EXPECT_EQ(table.ReadString("NFe_BA_H", "SoapAction", ""), "SOAP_V4_BA");
}

// Pins which states have no services of their own, by the Usar key of each section in both
// environments.
TEST(BuiltInTable, RedirectsTheStatesOfTheSharedServices) {
  const MemIniFile table(BuiltInServicesText("KespNFeServicos"));
  const std::set<std::string> nfeSvrs = {"AC", "AL", "AP", "CE", "DF", "ES", "PA", "PB",
                                         "PI", "RJ", "RN", "RO", "RR", "SC", "SE", "TO"};
  // Not the same states as for NFe: CE is missing here, while BA, MA and PE are added.
  const std::set<std::string> nfceSvrs = {"AC", "AL", "AP", "BA", "DF", "ES", "MA", "PA", "PB",
                                          "PE", "PI", "RJ", "RN", "RO", "RR", "SC", "SE", "TO"};
  for (const std::string& uf : kStates) {
    for (const std::string environment : {"P", "H"}) {
      // The environment is carried over, so a production section never points to a homologation
      // one. MA is the only state sent to SVAN, and only for NFe: NFe_MA_P uses NFe_SVAN_P but
      // NFCe_MA_P uses NFCe_SVRS_P. For states in neither group the key must be absent or empty.
      const std::string nfe = nfeSvrs.contains(uf) ? "NFe_SVRS_" + environment
                              : uf == "MA"         ? "NFe_SVAN_" + environment
                                                   : "";
      const std::string nfce = nfceSvrs.contains(uf) ? "NFCe_SVRS_" + environment : "";
      EXPECT_EQ(table.ReadString("NFe_" + uf + "_" + environment, "Usar", ""), nfe) << uf;
      EXPECT_EQ(table.ReadString("NFCe_" + uf + "_" + environment, "Usar", ""), nfce) << uf;
    }
  }
}

TEST(BuiltInTable, AnUnknownResourceIsNotFound) {
  EXPECT_THROW(BuiltInServicesText("KespServicos"), EResNotFound);
  // The base class asks for a table of another name, which does not exist. Creating and
  // configuring it stands outside the checked call, so the error must come only with the first
  // lookup.
  TKespDFe base;
  base.Configuracoes().Arquivos().SetIniServicos("");
  EXPECT_EQ(test::ExceptionMessage([&] {
              double version = 4;
              std::string url;
              // Takes the name of the section itself instead of building it from model, state and
              // environment.
              base.LerServicoChaveDeParams("NFe_SP_P", "NfeStatusServico", version, url);
            }),
            "Recurso KespServicos não encontrado");
}

// Samples each kind of route: a state's own section (RS, SP), one redirected by Usar (AC and MA
// for NFe, BA for NFCe), and the shared authorities, which are passed in the place of the state.
TEST_F(AddressTable, FindsTheStatesOwnAndSharedAddresses) {
  struct Case {
    std::string model, uf;
    TpcnTipoAmbiente environment;
    std::string service;
    std::string url;
  };
  const Case cases[] = {
      {"NFe", "RS", taHomologacao, "NfeStatusServico",
       "https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"},
      {"NFe", "AC", taProducao, "NfeStatusServico",
       "https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"},
      {"NFe", "MA", taProducao, "NfeAutorizacao",
       "https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"},
      {"NFe", "SVC-AN", taProducao, "NfeAutorizacao",
       "https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"},
      {"NFe", "SVC-RS", taHomologacao, "NfeRetAutorizacao",
       "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx"},
      {"NFe", "AN", taProducao, "RecepcaoEvento",
       "https://www.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx"},
      {"NFe", "SP", taProducao, "NfeConsultaProtocolo",
       "https://nfe.fazenda.sp.gov.br/ws/nfeconsultaprotocolo4.asmx"},
      {"NFCe", "BA", taHomologacao, "NfeStatusServico",
       "https://nfce-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"},
      {"NFCe", "SP", taProducao, "NfeAutorizacao", "https://nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx"},
  };
  for (const Case& c : cases) {
    const Found found = Look(c.model, c.uf, c.environment, c.service, 4.00);
    EXPECT_EQ(found.url, c.url) << c.model << " " << c.uf;
    EXPECT_DOUBLE_EQ(found.version, 4.00) << c.model << " " << c.uf;
  }
}

// Asks for 648 addresses: 2 models, 27 states, 2 environments and 6 services. The version must
// come back as exactly 4.00, since the lookup would otherwise settle for an older address without
// complaint.
TEST_F(AddressTable, EveryStateHasThe400ServicesOfBothModels) {
  for (const std::string model : {"NFe", "NFCe"})
    for (const std::string& uf : kStates)
      for (TpcnTipoAmbiente environment : {taProducao, taHomologacao})
        for (const char* service : {"NfeStatusServico", "NfeAutorizacao", "NfeRetAutorizacao",
                                    "NfeConsultaProtocolo", "RecepcaoEvento", "NfeInutilizacao"}) {
          const Found found = Look(model, uf, environment, service, 4.00);
          EXPECT_TRUE(found.url.starts_with("https://")) << model << " " << uf << " " << service;
          EXPECT_DOUBLE_EQ(found.version, 4.00) << model << " " << uf << " " << service;
        }
}

// Both QR-code versions are asked for in every state and environment. These addresses are read by
// LerURLDeParams, which returns the address alone.
TEST_F(AddressTable, EveryNFCeSectionHasItsQRCodeAndConsultationAddress) {
  for (const std::string& uf : kStates) {
    for (TpcnTipoAmbiente environment : {taProducao, taHomologacao}) {
      for (double version : {1.00, 2.00}) {
        EXPECT_FALSE(component.LerURLDeParams("NFCe", uf, environment, "URL-QRCode", version).empty()) << uf;
        EXPECT_FALSE(component.LerURLDeParams("NFCe", uf, environment, "URL-ConsultaNFCe", version).empty())
            << uf;
      }
    }
  }
  // A redirected state keeps its own QR-code address.
  EXPECT_EQ(component.LerURLDeParams("NFCe", "RJ", taProducao, "URL-QRCode", 2.00),
            "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode");
  // The version found is returned, not the one requested, so an entry for 1.00 alone would give
  // 1.00 here.
  EXPECT_DOUBLE_EQ(component.LerVersaoDeParams("NFCe", "SP", taProducao, "URL-QRCode", 2.00), 2.00);
}

// Besides the address, the lookup gives the service's namespace and SOAP action. These are not in
// the state's section, which names other sections for them under WSDL and SoapAction; the service
// is then looked up there.
TEST_F(AddressTable, NamespaceAndActionComeFromTheSectionsNamed) {
  double version = 4.00;
  std::string url, servico, action;
  component.LerServicoDeParams("NFe", "BA", taProducao, "NFeStatusServico", version, url, servico, action);
  EXPECT_EQ(url, "https://nfe.sefaz.ba.gov.br/webservices/NFeStatusServico4/NFeStatusServico4.asmx");
  EXPECT_EQ(servico, "");
  EXPECT_EQ(action, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

  // The NFC-e EPEC service of SP has names of its own; its other services keep the 4.00 names.
  version = 4.00;
  // The address is found under 1.00 although 4.00 was asked for, and the variable is overwritten
  // with that.
  component.LerServicoDeParams("NFCe", "SP", taHomologacao, "EventoEPEC", version, url, servico, action);
  EXPECT_EQ(url, "https://homologacao.nfce.epec.fazenda.sp.gov.br/EPECws/RecepcaoEPEC.asmx");
  EXPECT_EQ(servico, "http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento");
  EXPECT_EQ(action, "http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento/nfeRecepcaoEvento");
  EXPECT_DOUBLE_EQ(version, 1.00);
  // Has to be set again, since the last call left 1.00 in it and that would now be the upper limit
  // of the search.
  version = 4.00;
  component.LerServicoDeParams("NFCe", "SP", taProducao, "RecepcaoEvento", version, url, servico, action);
  EXPECT_EQ(servico, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4");
  EXPECT_EQ(action, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento");

  // W has the service and S has only another one, so the namespace is found and the action is not.
  // Both variables still hold text from the call before, so the empty action also shows that old
  // values are cleared.
  UseTable("[NFe_XX_H]\nWSDL=W\nSoapAction=S\nNfeStatusServico_4.00=https://x/status\n"
           "[W]\nNfeStatusServico_4.00=urn:w\n[S]\nOutro_4.00=urn:s\n");
  version = 4.00;
  component.LerServicoDeParams("NFe", "XX", taHomologacao, "NfeStatusServico", version, url, servico, action);
  EXPECT_EQ(servico, "urn:w");
  EXPECT_EQ(action, "");
  // The action's section lacks the service: its lookup leaves no version, so the
  // requested one stays.
  EXPECT_DOUBLE_EQ(version, 4.00);
}

// Covers the choice among several versions of a service, in the section itself and then in the one
// it redirects to.
TEST_F(AddressTable, TakesTheHighestVersionNotAboveTheRequest) {
  // The section's own keys are tried first, and Usar is followed only when none of them fits. A
  // key without a version fits any request, and a suffix that is no number, as in NfeDownloadNF_x,
  // is passed over.
  UseTable(
      "[NFe_XX_H]\n"
      "NfeStatusServico_3.10=https://x/status310\n"
      "NfeConsultaCadastro_2.0=https://x/cad20\n"
      "NfeConsultaCadastro_4.00=\n"
      "NfeAutorizacao_4.00=https://x/aut400\n"
      "Usar=NFe_YY_H\n"
      "[NFe_YY_H]\n"
      "NfeAutorizacao_1.00=https://y/aut100\n"
      "NfeConsultaCadastro=https://y/cad\n"
      "NfeDownloadNF_x=https://y/bad\n"
      "NfeDownloadNF=https://y/download\n");
  struct Case {
    std::string service;
    double requested;
    std::string url;
    double version;
  };
  // For NfeConsultaCadastro at 1.00, both versions in NFe_XX_H are too high, so the search moves
  // to NFe_YY_H. The key there has no version, so the requested 1.00 is given back. NfeDownloadNF
  // keeps its 4.00 in the same way. The second case shows that a version equal to the request fits
  // and that the case of the service name does not matter.
  const Case cases[] = {
      {"NfeStatusServico", 4.00, "https://x/status310", 3.10},
      {"nfestatusservico", 3.10, "https://x/status310", 3.10},
      // 4.00 is above the request: the redirection's 1.00 serves.
      {"NfeAutorizacao", 3.10, "https://y/aut100", 1.00},
      {"NfeConsultaCadastro", 2.00, "https://x/cad20", 2.00},
      // The empty 4.00 value counts as absent, so 2.0 is the highest.
      {"NfeConsultaCadastro", 4.00, "https://x/cad20", 2.00},
      {"NfeConsultaCadastro", 1.00, "https://y/cad", 1.00},
      {"NfeDownloadNF", 4.00, "https://y/download", 4.00},
  };
  for (const Case& c : cases) {
    const Found found = Look("NFe", "XX", taHomologacao, c.service, c.requested);
    EXPECT_EQ(found.url, c.url) << c.service << " " << c.requested;
    EXPECT_DOUBLE_EQ(found.version, c.version) << c.service << " " << c.requested;
  }
}

// Each failure has its own message, compared in full, so a change of wording in the lookup must be
// made here too.
TEST_F(AddressTable, ReportsWhatIsMissing) {
  // XX and YY point at each other, WW points at a section that is not there, and VV exists but has
  // neither the service nor a redirection. The messages still call the table KespNFeServicos
  // although its text is set here.
  UseTable(
      "[NFe_XX_H]\nUsar=NFe_YY_H\n"
      "[NFe_YY_H]\nUsar=NFe_XX_H\n"
      "[NFe_ZZ_H]\nUsar=ZZ\n"
      "[ZZ]\nNfeStatusServico_4.00=https://z/status\n"
      "[NFe_WW_H]\nUsar=NFe_Nada_H\n"
      "[NFe_VV_H]\nNfeAutorizacao_4.00=https://v/aut\n");
  EXPECT_EQ(Failure("", "XX", "NfeStatusServico"), "ModeloDFe não pode ser vazio");
  EXPECT_EQ(Failure("NFe", "", "NfeStatusServico"), "UF não pode ser vazia");
  EXPECT_EQ(Failure("NFe", "XX", "NfeStatusServico"),
            "Redirecionamento circular detectado: Sessão \"NFe_XX_H\" no arquivo \"KespNFeServicos\"");
  // Names the section that is missing, which is the target of the redirection and not the one
  // asked for. For QQ below, the section asked for is the missing one.
  EXPECT_EQ(Failure("NFe", "WW", "NfeStatusServico"),
            "Sessão \"NFe_Nada_H\", não encontrada no arquivo \"KespNFeServicos\"");
  EXPECT_EQ(Failure("NFe", "QQ", "NfeStatusServico"),
            "Sessão \"NFe_QQ_H\", não encontrada no arquivo \"KespNFeServicos\"");
  EXPECT_EQ(Failure("NFe", "VV", "NfeStatusServico"),
            "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_VV_H\" no arquivo "
            "\"KespNFeServicos\"");
  // A section whose name is part of one seen before is no circle.
  EXPECT_EQ(Look("NFe", "ZZ", taHomologacao, "NfeStatusServico", 4.00).url, "https://z/status");
}

// The quiet lookup gives what the raising one gives, and empty where that one
// raises over the table.
TEST_F(AddressTable, TheQuietLookupAgreesWithTheRaisingOne) {
  // At 4.00, the 5.00 of NFe_ZZ_H is too high and the 4.00 of ZZ is found. At 3.10, that one is
  // too high as well and the 3.10 there is empty, so nothing is left. At 5.00, the section's own
  // address serves.
  UseTable(
      "[NFe_XX_H]\nUsar=NFe_YY_H\n"
      "[NFe_YY_H]\nUsar=NFe_XX_H\n"
      "[NFe_ZZ_H]\nUsar=ZZ\nNfeStatusServico_5.00=https://z/later\n"
      "[ZZ]\nNfeStatusServico_4.00=https://z/status\nNfeStatusServico_3.10=\n"
      "[NFe_WW_H]\nUsar=NFe_Nada_H\n"
      "[NFe_VV_H]\nNfeAutorizacao_4.00=https://v/aut\nNfeStatusServico=https://v/bare\n"
      "[NFe_UU_H]\nNfeAutorizacao_4.00=https://u/aut\n");
  struct Case {
    std::string model, uf, service;
    double version;
  };
  // The first two cases lack a model or a state. The raising lookup refuses them, so the quiet one
  // must give an empty address for them and not throw.
  const Case cases[] = {
      {"", "XX", "NfeStatusServico", 4.00},      {"NFe", "", "NfeStatusServico", 4.00},
      {"NFe", "XX", "NfeStatusServico", 4.00},   {"NFe", "WW", "NfeStatusServico", 4.00},
      {"NFe", "QQ", "NfeStatusServico", 4.00},   {"NFe", "ZZ", "NfeStatusServico", 4.00},
      {"NFe", "ZZ", "NfeStatusServico", 3.10},   {"NFe", "ZZ", "NfeStatusServico", 5.00},
      {"NFe", "VV", "NfeStatusServico", 4.00},   {"NFe", "VV", "NfeAutorizacao", 4.00},
      {"NFe", "UU", "NfeStatusServico", 4.00},   {"NFe", "UU", "NfeAutorizacao", 3.10},
  };
  for (const Case& c : cases) {
    std::string raising;
    try {
      raising = component.LerURLDeParams(c.model, c.uf, taHomologacao, c.service, c.version);
    } catch (const std::exception&) {
      // Turns an error into the empty text expected of the quiet lookup, so one comparison serves
      // for both outcomes.
      raising.clear();
    }
    EXPECT_EQ(component.LerURLDeParamsSeHouver(c.model, c.uf, taHomologacao, c.service, c.version), raising)
        << c.model << "_" << c.uf << " " << c.service << " " << c.version;
  }
  // The loop would also pass if both lookups found nothing, so one address is compared with its
  // known value.
  EXPECT_EQ(component.LerURLDeParamsSeHouver("NFe", "ZZ", taHomologacao, "NfeStatusServico", 4.00),
            "https://z/status");
}

// An empty file counts as no file. One with text takes the place of the whole built-in table.
TEST_F(AddressTable, TheServicesFileReplacesTheBuiltInTableUnlessEmpty) {
  test::WriteBytes(dir / "NFeServicos.ini", "");
  EXPECT_EQ(Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url,
            "https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");

  // Windows-1252 text, as the table is kept on disk.
  test::WriteBytes(dir / "NFeServicos.ini", "; Endere\xE7os\r\n[NFe_SP_P]\r\nNfeStatusServico_4.00=https://l/s\r\n");
  // LoadServiceParams(false) takes lines that are already set, as UseTable relies on. They are
  // emptied first so that the table comes from the file written above.
  component.Configuracoes().WebServices().SetParams({});
  component.LoadServiceParams(false);
  EXPECT_EQ(Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url, "https://l/s");
  // The byte E7 on disk is ç in Windows-1252 and must arrive here as UTF-8. The comment line is
  // kept, as the first of the lines.
  EXPECT_EQ(component.Configuracoes().WebServices().Params().front(), "; Endereços");
}

// The current folder belongs to the whole process, so it is saved first and put back before the
// result is compared.
TEST_F(AddressTable, ARelativeServicesFileIsReadFromTheCurrentFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  test::WriteBytes(dir / "NFeServicos.ini", "[NFe_SP_P]\nNfeStatusServico_4.00=https://local/status\n");
  // Replaces the full path set by the fixture with a bare file name, which can be found only
  // through the current folder.
  component.Configuracoes().Arquivos().SetIniServicos("NFeServicos.ini");
  const std::string url = Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url;
  // Must come before the end of the test, where the fixture's folder goes away; the tests that
  // follow would otherwise start in a folder that no longer exists.
  std::filesystem::current_path(before);
  EXPECT_EQ(url, "https://local/status");
}

// The first lookup loads the table. New lines set after it are not seen until LoadServiceParams,
// so the old address is still given in between.
TEST_F(AddressTable, ChangedParamsWaitForAReload) {
  EXPECT_EQ(Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url,
            "https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");
  component.Configuracoes().WebServices().SetParams({"[NFe_SP_P]", "NfeStatusServico_4.00=https://new/s"});
  EXPECT_EQ(Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url,
            "https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");
  component.LoadServiceParams(false);
  EXPECT_EQ(Look("NFe", "SP", taProducao, "NfeStatusServico", 4.00).url, "https://new/s");
}

// A component whose services have schemas, as the NF-e component's do.
class SchemaComponent : public test::NFeTestComponent {
 public:
  // The same name for every layout. It is the first part of the schema file's name in the test
  // below, which is how the two are matched.
  std::string GetSchemaNameForLayout(const std::string&) const override { return "consStatServ"; }
};

// The address is still chosen with the requested 4.00, but the version handed back is that of the
// schema file found in the folder.
TEST(AddressTableSchemas, TheSchemaFolderHasTheLastWordOnTheVersion) {
  test::TempDir dir;
  // The content carries no version, so the 3.10 expected at the end can come only from the file's
  // name.
  test::WriteBytes(dir / "consStatServ_v3.10.xsd", "<schema/>");
  SchemaComponent component;
  component.Configuracoes().Arquivos().SetPathSchemas(dir.folder());
  // No such file is written, so the addresses come from the built-in table.
  component.Configuracoes().Arquivos().SetIniServicos(dir.folder() + "none.ini");
  double version = 4.00;
  std::string url;
  component.LerServicoDeParams("NFe", "RS", taHomologacao, "NfeStatusServico", version, url);
  EXPECT_EQ(url, "https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx");
  EXPECT_DOUBLE_EQ(version, 3.10);
}

}  // namespace
}  // namespace velnor
