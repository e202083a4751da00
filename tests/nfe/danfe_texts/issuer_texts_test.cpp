// The issuer's address and registrations on the roll and the A4 DANFCe and in
// the DANFE's issuer box.

#include "nfe/danfe_texts/issuer_texts.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"
#include "tests/nfe/danfe_texts/sample_addresses.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

TEST(IssuerTexts, AddressAndRegistrations) {
  TNFe nfe;
  // The sample note supplies a complete issuer; the steps below clear parts of it, and the CNPJ
  // stays for the later registrations.
  nfe.SetXMLString(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml"));
  EXPECT_EQ(danfe::IssuerAddressOnRoll(nfe.Emit),
            "AV. DA FEB (LOT.PONTE NOVA), 1150 PONTE NOVA - VARZEA GRANDE - BA 29115-005 Fone: (29)3688-2500 "
            "I.E.: 1307968-32");
  EXPECT_EQ(danfe::IssuerRegistrations(nfe.Emit), "CNPJ:33657677000156 IE:130796832 IM:8216");
  EXPECT_EQ(danfe::IssuerCnpjAndName(nfe.Emit), "CNPJ: 33.657.677/0001-56 PMZ CENTRO NORTE S/A");

  // A reference, so the assignment after it empties the address inside the note itself.
  TenderEmit& e = nfe.Emit.EnderEmit;
  e = TenderEmit();
  nfe.Emit.IE.clear();
  nfe.Emit.IM.clear();
  e.xLgr = "Rua B";
  e.xCpl = "Fundos";
  // Held as a number, the postal code has lost its leading zero; it is padded back to eight
  // digits, giving 01310-100.
  e.CEP = 1310100;
  EXPECT_EQ(danfe::IssuerAddressOnRoll(nfe.Emit), "Rua B Fundos 01310-100");
  // An empty registration takes its label with it, so only the CNPJ is left.
  EXPECT_EQ(danfe::IssuerRegistrations(nfe.Emit), "CNPJ:33657677000156");
  nfe.Emit.IM = "77";
  EXPECT_EQ(danfe::IssuerRegistrations(nfe.Emit), "CNPJ:33657677000156 IM:77");
}

TEST(IssuerTexts, A4AddressRestoresThePostalCode) {
  TenderEmit e;
  e.xLgr = "Rua A";
  // With the street alone, none of the separators or the phone label appear.
  EXPECT_EQ(danfe::IssuerAddressOnA4Receipt(e), "Rua A");
  e.nro = "10";
  e.xCpl = "Sala 2";
  e.xMun = "São Paulo";
  e.UF = "SP";
  e.CEP = 1310100;
  e.fone = "1133334444";
  EXPECT_EQ(danfe::IssuerAddressOnA4Receipt(e),
            "Rua A, 10 - Sala 2 - São Paulo - SP - 01310-100 - TEL: (11)3333-4444");
}

TEST(IssuerTexts, DanfeBox) {
  // The street, the complement and the district are trimmed.
  TenderEmit full = test::FullAddress<TenderEmit>();
  // Adds blanks that must not show up in the expected texts; the parts are changed in place
  // through pointers.
  for (std::string* part : {&full.xLgr, &full.xCpl, &full.xBairro}) *part = " " + *part + " ";
  const TenderEmit bare = test::BareAddress<TenderEmit>();
  // The separator passed in carries the "CEP:" label itself. Site and e-mail each take a line only
  // when filled, so an e-mail alone follows the phone directly. The bare address keeps its fixed
  // separators, a postal code of zeros and the phone label, unlike the roll and A4 receipt forms,
  // which drop empty parts.
  const struct {
    const TenderEmit* address;
    const char* separator;
    const char* site;
    const char* email;
    const char* expected;
  } cases[] = {
      {&full, " - CEP:", "", "", "Rua A, 10 Sala 2 - Centro - CEP:01310-100 - Recife - PE\nTEL: (81)3333-4444"},
      {&full, " CEP:", "www.a.com", "a@a.com",
       "Rua A, 10 Sala 2 - Centro CEP:01310-100 - Recife - PE\nTEL: (81)3333-4444\nwww.a.com\na@a.com"},
      {&full, " CEP:", "", "a@a.com",
       "Rua A, 10 Sala 2 - Centro CEP:01310-100 - Recife - PE\nTEL: (81)3333-4444\na@a.com"},
      // No number "0", complement, district, postal code, city, UF or phone.
      {&bare, " - CEP:", "", "", "Rua B  -  - CEP:00000-000 -  - \nTEL: "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(danfe::IssuerAddressBox(*c.address, c.separator, c.site, c.email), c.expected) << c.separator;
}

}  // namespace
}  // namespace velnor
