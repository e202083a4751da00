// Code 2 run by the built program against the fake authority.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/app/proxied_authority_fixture.h"
#include "tests/fake_authority/xml_signer.h"
#include "tests/support/filed_note_digest.h"
#include "tests/support/access_key_digit.h"
#include "tools/testpki/test_pki.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kOldAnswer = "resposta anterior\r\n100\r\n";

class QuerySituationCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    key_ = test::NoteKey(fields_);
  }
  std::string Record(const std::string& key) const {
    return FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N");
  }
  std::filesystem::path WorkingCopy() const { return work_ / "xml" / (key_ + "-nfe.xml"); }
  std::filesystem::path Filed() const { return work_ / "notas" / "202603" / "NFe" / (key_ + "-ProcNFE.xml"); }
  std::string FourLines(int cStat, const std::string& nProt, const std::string& reason) const {
    return key_ + "\r\n" + std::to_string(cStat) + "\r\n" + nProt + "\r\n" + reason + "\r\n";
  }
  // The reason line of a note authorised and not filed, and why.
  static std::string NotFiled(const std::string& why) { return "Autorizado o uso da NF-e, mas não arquivada: " + why; }
  // Code 2 with `copy` as the working copy of the note authorised under
  // `nProt`: the four lines, no signed copy that holds, nothing filed, the copy
  // left as it was.
  void ExpectCopyNotFiled(const std::string& copy, const std::string& nProt) {
    WriteBytes(WorkingCopy(), copy);
    const test::RunResult r = Run(2);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
              FourLines(100, nProt, NotFiled("nenhuma cópia assinada da nota confere com o protocolo " + nProt)));
    EXPECT_NE(r.err.find("nenhuma cópia assinada da nota confere com o protocolo " + nProt + ": nota não arquivada"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(WorkingCopy()), copy);
  }

  test::NoteFields fields_;
  std::string key_;
};

TEST_F(QuerySituationCliTest, AuthorisedNoteIsFiledFromItsWorkingCopy) {
  const std::string nProt = Authorise(fields_);
  WriteBytes(WorkingCopy(), test::SignedNote(fields_));
  Input({Record(key_)});
  const test::RunResult r = Run(2);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FourLines(100, nProt, "Autorizado o uso da NF-e"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", "Autorizado o uso da NF-e",
                                                  "Transmissão Finalizada"}));
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/NFe/" + key_ + "-ProcNFE.xml"});
  EXPECT_EQ(FiledSchemaErrors(Filed(), "procNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(Filed(), "infNFe"), "");
  // The working copy and the query's files are gone.
  EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
  EXPECT_FALSE(std::filesystem::exists(work_ / "xml" / (key_ + "-sit.xml")));
  EXPECT_FALSE(std::filesystem::exists(work_ / "xml" / (key_ + "-ped-sit.xml")));

  // Without a working copy the filed document is restored, queried and filed again.
  const std::string filed = ReadBytes(Filed());
  ASSERT_EQ(Run(2).status, 0);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FourLines(100, nProt, "Autorizado o uso da NF-e"));
  EXPECT_EQ(ReadBytes(Filed()), filed);
  EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
}

// The four lines tell it in the reason line; the whole of it goes to stderr, with the status.
TEST_F(QuerySituationCliTest, AuthorisedNoteInNeitherFolderIsReportedAsNotFiled) {
  const std::string nProt = Authorise(fields_);
  Input({Record(key_)});
  const test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
            FourLines(100, nProt, NotFiled("sem documento para arquivar em " + Filed().string() + ".")));
  EXPECT_NE(r.err.find("Nota " + key_ + " autorizada, mas sem documento para arquivar"), std::string::npos) << r.err;
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
}

// A note is filed only with the signature its protocol authorised: copies
// signed again are passed over, and with none of that signature nothing is
// filed; the one the authority holds is found beside the program too.
TEST_F(QuerySituationCliTest, OnlyTheSignatureTheProtocolAuthorisedIsFiled) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  const std::string nProt = Authorise(fields_);
  test::NoteFields signedAgain = fields_;
  signedAgain.dhEmi = "2026-03-11T10:05:00-03:00";
  ASSERT_EQ(test::NoteKey(signedAgain), key_);
  const std::string other = test::SignedNote(signedAgain);
  const std::filesystem::path aside = work_ / "xml" / (key_ + "-nfe-anterior-1.xml");
  WriteBytes(WorkingCopy(), other);
  WriteBytes(aside, other);
  Input({Record(key_)});
  test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())),
            FourLines(100, nProt, NotFiled("nenhuma cópia assinada da nota confere com o protocolo " + nProt)));
  const std::string told =
      "nenhuma cópia assinada da nota confere com o protocolo " + nProt + ": nota não arquivada";
  EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(told), std::string::npos);
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(WorkingCopy()), other);
  EXPECT_EQ(ReadBytes(aside), other);

  // The authorised signature, filed beside the program by a run that found no
  // archive folder, is the one filed.
  const std::filesystem::path besideProgram = program_ / "xml_notas" / "202603" / "NFe" / (key_ + "-ProcNFE.xml");
  std::filesystem::create_directories(besideProgram.parent_path());
  WriteBytes(besideProgram, test::SignedNote(fields_));
  r = Run(2);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FourLines(100, nProt, "Autorizado o uso da NF-e"));
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/NFe/" + key_ + "-ProcNFE.xml"});
  EXPECT_EQ(FiledSchemaErrors(Filed(), "procNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(Filed(), "infNFe"), "");
  const std::string filed = ReadBytes(Filed());
  EXPECT_NE(filed.find("<dhEmi>" + fields_.dhEmi + "</dhEmi>"), std::string::npos);
  EXPECT_EQ(test::FiledDigestMismatch(filed), "");
  EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
}

TEST_F(QuerySituationCliTest, AnAnswerWhoseProtocolDoesNotHoldFilesNothing) {
  Authorise(fields_);
  struct Case {
    const char* fault;
    std::string reason;
  };
  for (const Case& c : {Case{"nprot-vazio", "protocolo 100 da nota " + key_ + " sem o número do protocolo (nProt)"},
                        Case{"chave-outra", ""}}) {
    SCOPED_TRACE(c.fault);
    WriteBytes(WorkingCopy(), test::SignedNote(fields_));
    authority_->Control(std::string("garble ") + c.fault);
    Input({Record(key_)});
    const test::RunResult r = Run(2);
    // The note's situation is unknown.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    EXPECT_TRUE(answer.starts_with(key_ + "\r\nRetorno da SEFAZ ilegível: " + c.reason)) << answer;
    EXPECT_TRUE(answer.ends_with(". Consulte a situação da nota antes de reenviar.\r\n")) << answer;
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(WorkingCopy()));
  }
}

TEST_F(QuerySituationCliTest, UnknownNoteIsReportedAndNothingIsFiled) {
  WriteBytes(WorkingCopy(), test::SignedNote(fields_));
  Input({Record(key_)});
  const test::RunResult r = Run(2);
  ASSERT_EQ(r.status, 0);
  const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
  EXPECT_TRUE(answer.starts_with(key_ + "\r\n217\r\n\r\nRejeição: ")) << answer;
  EXPECT_NE(r.err.find("Erro na chamada do WS (consulta recibo)..."), std::string::npos);
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  // The working copy stays for a later query.
  EXPECT_EQ(ReadBytes(WorkingCopy()), test::SignedNote(fields_));

  // With "MostraErros" off no box is shown.
  Settings({"[Mensagens]", "MostraErros=A"});
  EXPECT_EQ(Run(2).err, "");
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open) + open.size();
  return text.substr(start, text.find(close, start) - start);
}

std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The signed `note` filed with a protocol of its own signature's digest.
std::string WithOwnProtocol(const std::string& note, const std::string& key) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\">" +
         note.substr(note.find("<NFe")) +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" + key +
         "</chNFe><dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto><nProt>135260000000099</nProt><digVal>" +
         Between(note, "<DigestValue>", "</DigestValue>") +
         "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// The note with its recipient's name changed, its signature left as it was.
std::string RecipientRenamed(const std::string& note) {
  const std::size_t dest = note.find("<dest>");
  const std::size_t name = note.find("<xNome>", dest) + 7;
  std::string changed = note;
  changed.replace(name, note.find("</xNome>", name) - name, "DESTINATARIO ALTERADO");
  return changed;
}

// A working copy changed after it was signed carries the signature the
// protocol authorised, but not its content: it is never filed, and the
// genuine copy kept aside is filed in its place.
TEST_F(QuerySituationCliTest, AWorkingCopyChangedAfterSigningIsNeverFiled) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  const std::string nProt = Authorise(fields_);
  const std::string genuine = test::SignedNote(fields_);
  const std::string ownCertificate = Between(genuine, "<X509Certificate>", "</X509Certificate>");
  const std::string server = ReadBytes(test::TestPki().server_cert);
  struct Case {
    const char* what;
    std::string copy;
  };
  const std::vector<Case> cases{
      {"recipient renamed", RecipientRenamed(genuine)},
      {"signature value changed", ReplacedOnce(genuine, "<SignatureValue>", "<SignatureValue>AAAA")},
      {"another certificate",
       ReplacedOnce(genuine, ownCertificate,
                    Between(server, "-----BEGIN CERTIFICATE-----", "-----END CERTIFICATE-----"))},
  };
  const std::string told = "nenhuma cópia assinada da nota confere com o protocolo " + nProt + ": nota não arquivada";
  Input({Record(key_)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCopyNotFiled(c.copy, nProt);
  }
  EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find("foi alterado depois de assinado"),
            std::string::npos);

  // The genuine copy kept aside by a later send is the one filed.
  WriteBytes(work_ / "xml" / (key_ + "-nfe-anterior-1.xml"), genuine);
  WriteBytes(WorkingCopy(), RecipientRenamed(genuine));
  const test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FourLines(100, nProt, "Autorizado o uso da NF-e"));
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/NFe/" + key_ + "-ProcNFE.xml"});
  EXPECT_EQ(SignatureErrors(Filed(), "infNFe"), "");
  EXPECT_EQ(ReadBytes(Filed()).find("DESTINATARIO ALTERADO"), std::string::npos);

  // A filed document changed since is not restored as the working copy, nor
  // filed again; with the genuine copy gone, nothing is filed.
  const std::string genuineFiled = ReadBytes(Filed());
  const std::string changed = RecipientRenamed(genuineFiled);
  WriteBytes(Filed(), changed);
  ASSERT_EQ(Run(2).status, 0);
  EXPECT_EQ(ReadBytes(Filed()), genuineFiled) << "filed again from the copy kept aside";
  std::filesystem::remove(work_ / "xml" / (key_ + "-nfe-anterior-1.xml"));
  WriteBytes(Filed(), changed);
  const test::RunResult again = Run(2);
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_NE(again.err.find(told), std::string::npos) << again.err;
  EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
  EXPECT_EQ(ReadBytes(Filed()), changed);
}

// A copy of the very note the protocol authorised, signed again over the same
// content by a certificate the program does not trust for it, proves nothing:
// another root's certificate for the same CNPJ, or a trusted root's for
// another company. The genuine copy, kept aside, is the one filed.
TEST_F(QuerySituationCliTest, ACopySignedWithACertificateNotTrustedForTheIssuerIsNeverFiled) {
  const std::string nProt = Authorise(fields_);
  const std::string genuine = test::SignedNote(fields_);
  test::TempDir otherRoot, otherCompany;
  testpki::WriteTestPki({otherRoot.path(), test::TestPki().cnpj});
  testpki::WriteTestPki({otherCompany.path(), "58716523000119"});
  // The other company's root is one the program trusts.
  std::filesystem::copy_file(otherCompany / "ca.pem", program_ / "ICP-Brasil" / "outra-raiz.pem");
  const auto signedBy = [&](const test::TempDir& pki) {
    return test::SignXml(test::UnsignedNote(fields_), "infNFe", pki / "company-key.pem", pki / "company-cert.pem");
  };
  struct Case {
    const char* what;
    std::string copy;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"the same CNPJ, another root", signedBy(otherRoot), "autoridade certificadora confiável"},
      {"a trusted root, another CNPJ", signedBy(otherCompany), "não é do emitente"},
  };
  Settings({"[Configuracoes]", "Gravar Log=1"});
  Input({Record(key_)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy carries the digest the protocol names, and verifies with its own certificate.
    ASSERT_EQ(Between(c.copy, "<DigestValue>", "</DigestValue>"), Between(genuine, "<DigestValue>", "</DigestValue>"));
    ExpectCopyNotFiled(c.copy, nProt);
    EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(c.logged), std::string::npos);
  }

  WriteBytes(work_ / "xml" / (key_ + "-nfe-anterior-1.xml"), genuine);
  WriteBytes(WorkingCopy(), signedBy(otherRoot));
  const test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/NFe/" + key_ + "-ProcNFE.xml"});
  EXPECT_EQ(Between(ReadBytes(Filed()), "<X509Certificate>", "</X509Certificate>"),
            Between(genuine, "<X509Certificate>", "</X509Certificate>"));
}

// The key of `key` with model 65 and its check digit.
std::string NFCeKey(const std::string& key) {
  return test::WithCheckDigit(key.substr(0, 20) + "65" + key.substr(22, 21));
}

// Only a filed copy proven the one its own protocol authorised is restored.
TEST_F(QuerySituationCliTest, NFCeWorkingCopyIsRestoredFromItsShelfFirst) {
  test::NoteFields nfce = fields_;
  nfce.model = "65";
  const std::string key = test::NoteKey(nfce);
  ASSERT_EQ(key, NFCeKey(key_));
  const std::string onNfce = WithOwnProtocol(test::SignedNfce(nfce, ""), key);
  const std::string onNfe = WithOwnProtocol(test::SignedNfce(nfce, "", "OUTRO ITEM"), key);
  const std::filesystem::path month = work_ / "notas" / "202603";
  std::filesystem::create_directories(month / "NFCe");
  std::filesystem::create_directories(month / "NFe");
  WriteBytes(month / "NFCe" / (key + "-ProcNFE.xml"), onNfce);
  WriteBytes(month / "NFe" / (key + "-ProcNFE.xml"), onNfe);
  Input({Record(key)});
  ASSERT_EQ(Run(2).status, 0);
  EXPECT_EQ(ReadBytes(work_ / "xml" / (key + "-nfe.xml")), onNfce);
  EXPECT_TRUE(text::AnsiToUtf8(ReadBytes(Answer())).starts_with(key + "\r\n"));
  EXPECT_EQ(ReadBytes(month / "NFCe" / (key + "-ProcNFE.xml")), onNfce);

  // Changed in "NFCe", or missing there: restored from "NFe".
  for (const bool changed : {true, false}) {
    std::filesystem::remove(work_ / "xml" / (key + "-nfe.xml"));
    if (changed)
      WriteBytes(month / "NFCe" / (key + "-ProcNFE.xml"), ReplacedOnce(onNfce, "<xProd>", "<xProd>ALTERADO "));
    else
      std::filesystem::remove(month / "NFCe" / (key + "-ProcNFE.xml"));
    ASSERT_EQ(Run(2).status, 0);
    EXPECT_EQ(ReadBytes(work_ / "xml" / (key + "-nfe.xml")), onNfe);
  }

  // Neither proven: nothing restored.
  std::filesystem::remove(work_ / "xml" / (key + "-nfe.xml"));
  WriteBytes(month / "NFe" / (key + "-ProcNFE.xml"), "<nfeProc>NFe</nfeProc>");
  ASSERT_EQ(Run(2).status, 0);
  EXPECT_FALSE(std::filesystem::exists(work_ / "xml" / (key + "-nfe.xml")));
}

TEST_F(QuerySituationCliTest, FailuresLeaveNoEarlierAnswer) {
  Authorise(fields_);
  struct Case {
    const char* name;
    const char* input;       // input file name
    std::string record;
    const char* control;
    std::string answer;
    std::vector<std::string> journal;
    int status = 0;
  };
  const std::vector<Case> cases{
      // Refused: the refusal alone (no key was read) replaces the earlier answer.
      {"primeiro registro errado", "entrada.txt", "15" + key_, nullptr,
       "O primeiro registro informado deve ser a Consulta de Recibos. Verifique.\r\n", {}, 1},
      {"entrada ausente", "sumiu.txt", Record(key_), nullptr,
       "Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory\r\n", {}, 1},
      {"chave curta", "entrada.txt", Record("3526"), nullptr,
       "3526" + std::string(40, ' ') + "\r\nChave \"3526" + std::string(40, ' ') + "\" inválida.\r\n",
       {"Transmissão Iniciada...", "Transmissão Finalizada"}},
      // The error on one line, its line breaks made blanks; the answer lost
      // leaves the note's situation unknown.
      {"conexão cortada", "entrada.txt", Record(key_), "fault drop 9",
       key_ + "\r\nErro Interno: 12031 Erro HTTP: 0 URL: " + authority_->Url("NFeConsultaProtocolo4") +
           " Erro: 12031 - A conexão com o servidor foi redefinida\r\n",
       {"Transmissão Iniciada...", "Transmissão Finalizada"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), kOldAnswer);
    std::filesystem::remove(program_ / "retorno.txt");
    Input({c.record});
    EXPECT_EQ(RunVelnor(std::string(c.input) + " 2").status, c.status);
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    EXPECT_EQ(Journal(), c.journal);
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    if (c.control != nullptr) authority_->Control("fault off");
  }
}

// The query's own answer lost or unreadable, rewritten on its way back from
// the authority that holds the note authorised: the two lines, the key and the
// error, exit 1 (the note's situation is unknown), nothing filed and the
// working copy kept for the next query.
class UnsettledQueryCliTest : public test::ProxiedAuthorityTest {
 protected:
  void SetUp() override { Start(true, 2000, {}); }
};

TEST_F(UnsettledQueryCliTest, AQueryWhoseAnswerIsLostOrUnreadableExitsOne) {
  using Rewriting = std::function<std::string(const std::string&)>;
  const auto replaced = [](const std::string& from, const std::string& to) -> Rewriting {
    return [from, to](std::string body) {
      const std::size_t at = body.find(from);
      EXPECT_NE(at, std::string::npos) << from << " em " << body;
      if (at != std::string::npos) body.replace(at, from.size(), to);
      return body;
    };
  };
  const auto protocolTwice = [](std::string body) {
    const std::size_t from = body.find("<protNFe");
    const std::size_t to = body.find("</protNFe>", from) + 10;
    std::string denied = body.substr(from, to - from);
    denied.replace(denied.find("<cStat>100</cStat>"), 18, "<cStat>302</cStat>");
    return body.insert(to, denied);
  };
  struct Case {
    const char* name;
    Rewriting rewrite;
    test::AnswerFault fault;
    const char* error;  // the start of the second line
  };
  const std::vector<Case> cases{
      {"não é XML", [](const std::string&) { return std::string("<retConsSitNFe><cStat>100"); },
       test::AnswerFault::kNone, "Retorno da SEFAZ ilegível: "},
      {"raiz de outro namespace", replaced("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"",
                                           "<retConsSitNFe xmlns=\"urn:outro\""),
       test::AnswerFault::kNone, "Retorno da SEFAZ ilegível: "},
      {"protocolo de outro namespace", replaced("<protNFe ", "<protNFe xmlns=\"urn:outro\" "),
       test::AnswerFault::kNone, "Retorno da SEFAZ ilegível: "},
      {"protocolo sem nProt", replaced("<nProt>", "<nProtocolo>"), test::AnswerFault::kNone,
       "Retorno da SEFAZ ilegível: "},
      {"dois protocolos", protocolTwice, test::AnswerFault::kNone, "Retorno da SEFAZ ilegível: "},
      {"resposta cortada", nullptr, test::AnswerFault::kCut, "Erro Interno: 12031 "},
      {"resposta truncada", nullptr, test::AnswerFault::kTruncated, "Retorno da SEFAZ ilegível: "},
      {"erro 500", nullptr, test::AnswerFault::kServerError, "Erro Interno: 0 Erro HTTP: 500 "},
  };
  test::NoteFields fields;
  const std::string key = test::NoteKey(fields);
  Authorise(fields);
  const std::filesystem::path working = work_ / "xml" / (key + "-nfe.xml");
  Input({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(working, test::SignedNote(fields));
    proxy_->Rewrite("NFeConsultaProtocolo4", c.rewrite);
    proxy_->Spoil("NFeConsultaProtocolo4", {c.fault});
    const test::RunResult r = Run(2);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 2u) << AnswerText();
    EXPECT_EQ(lines[0], key);
    EXPECT_TRUE(lines[1].starts_with(c.error)) << lines[1];
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(working), test::SignedNote(fields));
  }
  // The authority's own answer settles it: authorised and filed, exit 0.
  proxy_->Rewrite("NFeConsultaProtocolo4", {});
  const test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines()[1], "100");
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/NFe/" + key + "-ProcNFE.xml"});
}

}  // namespace
}  // namespace velnor
