/*
 * Checks how the component saves XML, reports errors, finds schema files by name and version, and
 * keeps its links to a mail sender and an integrator. A failure reaches the log event first and
 * raises unless the event marks it as handled, so the tests read either the exception's text or
 * the logged lines. Saved files go to temporary folders, and a recording object takes the place of
 * the mail sender, so no mail leaves the test.
 */
#include "transport/component/kesp_dfe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// Expected at the start of each file Gravar saves below, whatever declaration the given text had.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

struct ComponentFixture : ::testing::Test {
  ComponentFixture() { component.Configuracoes().Arquivos().SetPathSalvar(dir.folder() + "salvar"); }

  test::TempDir dir;
  TKespDFe component;
};

// --- Gravar ---

using Gravar = ComponentFixture;

TEST_F(Gravar, ChoosesTheFolderFromTheNameThenThePathThenPathSalvar) {
  struct Case {
    std::string name, path, expected;
  };
  const Case cases[] = {
      {dir.folder() + "own/a.xml", dir.folder() + "ignored", dir.folder() + "own/a.xml"},
      {"b.xml", dir.folder() + "given", dir.folder() + "given/b.xml"},
      {"c.xml", "", dir.folder() + "salvar/c.xml"},
  };
  // The test creates neither own nor given, so Gravar has to make the folders it writes to.
  for (const Case& c : cases) {
    ASSERT_TRUE(component.Gravar(c.name, "<a/>", c.path)) << c.name;
    EXPECT_EQ(test::ReadBytes(c.expected), std::string(kDeclaration) + "<a/>") << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "ignored"));
}

TEST_F(Gravar, UTF8DeclarationRule) {
  struct Case {
    const char* name;
    std::string xml;
    bool utf8;
    std::string expected;
  };
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç</a>";
  // The marker is two bracketed dashes in a row; it is cut out wherever it stands, while a single
  // one stays. With utf8 off, a declaration of another encoding is replaced; with it on, that one
  // is kept behind the added UTF-8 declaration. A text already declared as UTF-8 gets no second
  // one. The bytes of ç pass through unconverted in every case.
  const Case cases[] = {
      {"no declaration, utf8", "<a>ç</a>", true, std::string(kDeclaration) + "<a>ç</a>"},
      {"declared utf8", std::string(kDeclaration) + "<a/>", true, std::string(kDeclaration) + "<a/>"},
      {"other declaration, utf8", latin, true, std::string(kDeclaration) + latin},
      {"other declaration, not utf8", latin, false, std::string(kDeclaration) + "<a>ç</a>"},
      {"no declaration, not utf8", "<a/>", false, std::string(kDeclaration) + "<a/>"},
      {"markers removed", "<a><-><->x<-><-></a>", true, std::string(kDeclaration) + "<a>x</a>"},
      {"declared utf8, markers removed", std::string(kDeclaration) + "<a><-><->x</a>", false,
       std::string(kDeclaration) + "<a>x</a>"},
      {"marker first, after dashes", "<-><-><a>-<-<-><->-></a>", true, std::string(kDeclaration) + "<a>-<--></a>"},
      {"dashes without a marker", "<a>2026-12-14 <-> -<-</a>", true, std::string(kDeclaration) + "<a>2026-12-14 <-> -<-</a>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(component.Gravar("f.xml", c.xml, "", c.utf8)) << c.name;
    EXPECT_EQ(test::ReadBytes(dir / "salvar/f.xml"), c.expected) << c.name;
  }
}

TEST_F(Gravar, MissingFileNameIsReported) {
  EXPECT_EQ(test::ExceptionMessage([&] { component.Gravar("", "<a/>"); }),
            "Erro ao salvar.\r\nNome de arquivo não informado");
  // A path ending in a slash has a folder but no file name, so it fails like the empty name.
  EXPECT_EQ(test::ExceptionMessage([&] { component.Gravar(dir.folder() + "x/", "<a/>"); }),
            "Erro ao salvar.\r\nNome de arquivo não informado");
}

TEST_F(Gravar, FailedWriteKeepsTheEarlierFile) {
  const std::string name = dir.folder() + "nota.xml";
  test::WriteBytes(name, "<assinado/>");
  std::string message;
  {
    // The new document does not fit: its write fails part-way.
    const test::FileSizeLimit full(16);
    // The declaration alone takes 38 bytes, so it cannot fit under a limit of 16. The limit ends
    // with this block, before the files are read back.
    message = test::ExceptionMessage([&] { component.Gravar(name, "<autorizado/>"); });
  }
  // rfind from position 0 tests for a prefix. The cause that follows has no fixed wording, so the
  // next check just asks that there is one.
  EXPECT_EQ(message.rfind("Erro ao salvar.\r\n", 0), 0u) << message;
  EXPECT_GT(message.size(), std::string("Erro ao salvar.\r\n").size());
  // The signed text must survive, so the target may not be touched until the new content is
  // completely written.
  EXPECT_EQ(test::ReadBytes(name), "<assinado/>");
  // No temporary file is left beside it.
  EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"nota.xml"}));
}

TEST_F(Gravar, TargetThatIsAFolderRaisesAndStaysAFolder) {
  // A folder with something in it cannot be quietly removed to make room for the file.
  std::filesystem::create_directories(dir / "alvo.xml" / "dentro");
  test::WriteBytes(dir / "alvo.xml" / "dentro" / "nota.xml", "<nota/>");
  const std::string message =
      test::ExceptionMessage([&] { component.Gravar(dir.folder() + "alvo.xml", "<novo/>"); });
  EXPECT_EQ(message.rfind("Erro ao salvar.\r\n", 0), 0u) << message;
  EXPECT_EQ(test::ReadBytes(dir / "alvo.xml" / "dentro" / "nota.xml"), "<nota/>");
  EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"alvo.xml"}));
}

TEST_F(Gravar, SameContentLeavesTheFileAndOtherContentReplacesIt) {
  const std::string name = dir.folder() + "nota.xml";
  ASSERT_TRUE(component.Gravar(name, "<assinado/>"));
  // The inode tells what the content cannot: it stays when nothing is written, and it changes when
  // a new file takes over the name. Rewriting the old file in place would keep it.
  const auto inode = [&] {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_ino;
  };
  const auto first = inode();
  ASSERT_TRUE(component.Gravar(name, "<assinado/>"));
  EXPECT_EQ(inode(), first);
  ASSERT_TRUE(component.Gravar(name, "<autorizado/>"));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(test::ReadBytes(name), std::string(kDeclaration) + "<autorizado/>");
  // A read-only file is refused even when its content would not change.
  std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const std::string message = test::ExceptionMessage([&] { component.Gravar(name, "<autorizado/>"); });
  EXPECT_EQ(message.rfind("Erro ao salvar.\r\n", 0), 0u) << message;
  EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"nota.xml"}));
}

TEST_F(Gravar, HandledFailureReturnsFalse) {
  std::vector<std::string> log;
  component.SetOnGerarLog([&](const std::string& line, bool& tratado) {
    log.push_back(line);
    tratado = true;
  });
  EXPECT_FALSE(component.Gravar("", "<a/>"));
  EXPECT_EQ(log, (std::vector<std::string>{"ERRO: Erro ao salvar.\r\nNome de arquivo não informado"}));
}

// The folder and name Gravar cuts from a path are the ones std::filesystem
// tells, on the plain forms it cuts itself and on the odd ones it hands over.
TEST(SplitFolderAndName, AgreesWithTheFilesystemLibrary) {
  // A trailing slash gives an empty name, so pasta/ splits into pasta and nothing, while one or
  // two dots count as a name. The backslash is an ordinary character here and does not split.
  for (const std::string path :
       {"", "nota.xml", "/", "//", "/nota.xml", "//nota.xml", "pasta/nota.xml", "/abs/pasta/nota.xml",
        "pasta//nota.xml", "pasta/", "pasta/./nota.xml", "pasta/.", "pasta/..", "./nota.xml", ".", "..",
        "a/b/c/", "a/b//", " pasta / nota .xml", "pasta\\nota.xml", "ç/ã.xml", "///x"}) {
    SCOPED_TRACE(path);
    const std::filesystem::path whole{path};
    const FolderAndName parts = SplitFolderAndName(path);
    EXPECT_EQ(parts.folder, whole.parent_path().string());
    EXPECT_EQ(parts.name, whole.filename().string());
  }
}

// --- Log and exceptions ---

TEST(GerarException, LogsAndRaisesUnlessHandled) {
  TKespDFe component;
  std::vector<std::string> log;
  // Captured by reference, so setting it later switches the same handler from letting errors raise
  // to handling them.
  bool handle = false;
  component.SetOnGerarLog([&](const std::string& line, bool& tratado) {
    log.push_back(line);
    tratado = handle;
  });

  EXPECT_THROW(component.GerarException("Falhou"), EKespDFeException);
  const std::runtime_error cause("motivo");
  // The cause's text follows on a new line; with an empty message it stands alone, without a
  // leading line break.
  EXPECT_EQ(test::ExceptionMessage([&] { component.GerarException("Falhou", &cause); }), "Falhou\r\nmotivo");
  EXPECT_EQ(test::ExceptionMessage([&] { component.GerarException("", &cause); }), "motivo");
  EXPECT_EQ(log, (std::vector<std::string>{"ERRO: Falhou", "ERRO: Falhou\r\nmotivo", "ERRO: motivo"}));

  handle = true;
  EXPECT_NO_THROW(component.GerarException("Tratado", &cause));
  EXPECT_NO_THROW(component.GerarException("Outro"));
  EXPECT_EQ(log.back(), "ERRO: Outro");
}

TEST(GerarException, WithoutLogEventAlwaysRaises) {
  TKespDFe component;
  // Starts as true so that the call has to reset it: with no event, nobody can have handled the
  // text.
  bool tratado = true;
  component.FazerLog("texto", tratado);
  EXPECT_FALSE(tratado);
  EXPECT_THROW(component.GerarException("x"), EKespDFeException);
}

TEST(FazerLog, EmptyMessageDoesNotReachTheEvent) {
  TKespDFe component;
  int calls = 0;
  component.SetOnGerarLog([&](const std::string&, bool& tratado) {
    ++calls;
    tratado = true;
  });
  bool tratado = true;
  component.FazerLog("", tratado);
  EXPECT_FALSE(tratado);
  EXPECT_EQ(calls, 0);
}

// --- Schema files ---

struct SchemaCase {
  const char* name;
  double versao;
  const char* file;
  // The version left in the in-out argument, 0 when nothing matches.
  double found;
};

TEST(FindSchemaFile, FindsTheVersionInTheProjectSchemas) {
  TKespDFe component;
  const std::string folder = (test::SourceDir() / "schemas" / "PL_009_V4").string();
  component.Configuracoes().Arquivos().SetPathSchemas(folder);
  // The highest version not above the one asked for is taken: 3.50 gives 3.10 and 9.00 gives 4.00.
  // 2.00 lies below the lowest nfe schema in the folder and finds nothing. The name matches in
  // either letter case.
  const SchemaCase cases[] = {
      {"nfe", 4.00, "nfe_v4.00.xsd", 4.00},
      {"nfe", 3.10, "nfe_v3.10.xsd", 3.10},
      {"nfe", 3.50, "nfe_v3.10.xsd", 3.10},
      {"nfe", 9.00, "nfe_v4.00.xsd", 4.00},
      {"NFE", 4.00, "nfe_v4.00.xsd", 4.00},
      {"nfe", 2.00, "", 0},
      {"nfe", 0, "", 0},
      {"inexistente", 4.00, "", 0},
  };
  for (const SchemaCase& c : cases) {
    double versao = c.versao;
    // Left-over text that must be cleared when nothing is found.
    std::string arquivo = "stale";
    component.FindSchemaFile(c.name, versao, arquivo);
    EXPECT_EQ(arquivo, *c.file ? folder + "/" + c.file : "") << c.name << " " << c.versao;
    EXPECT_DOUBLE_EQ(versao, c.found) << c.name << " " << c.versao;
  }
}

TEST(FindSchemaFile, VersionZeroLooksOnlyForTheBareName) {
  test::TempDir dir;
  // The upper-case extension still matches, and the result keeps the spelling on disk.
  test::WriteBytes(dir / "nfe.XSD", "");
  test::WriteBytes(dir / "nfe_v4.00.xsd", "");
  test::WriteBytes(dir / "notes.txt", "");
  TKespDFe component;
  component.Configuracoes().Arquivos().SetPathSchemas(dir.folder());
  double versao = 0;
  std::string arquivo;
  component.FindSchemaFile("nfe", versao, arquivo);
  EXPECT_EQ(arquivo, dir.folder() + "nfe.XSD");
  EXPECT_EQ(versao, 0);
}

TEST(FindSchemaFile, EmptyFolderRaisesAndAChangedFolderRefillsTheCache) {
  test::TempDir empty;
  test::TempDir full;
  test::WriteBytes(full / "nfe_v4.00.xsd", "");
  TKespDFe component;
  component.Configuracoes().Arquivos().SetPathSchemas(empty.folder());
  double versao = 4;
  std::string arquivo;
  EXPECT_EQ(test::ExceptionMessage([&] { component.FindSchemaFile("nfe", versao, arquivo); }),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + empty.folder());

  // An empty name needs no schema.
  EXPECT_NO_THROW(component.FindSchemaFile("", versao, arquivo));

  // A new path drops the cached listing, so the same component finds the file.
  component.Configuracoes().Arquivos().SetPathSchemas(full.folder());
  component.FindSchemaFile("nfe", versao, arquivo);
  EXPECT_EQ(arquivo, full.folder() + "nfe_v4.00.xsd");

  // A file added later is not seen while the folder stays the same.
  test::WriteBytes(full / "nfe_v5.00.xsd", "");
  versao = 5;
  component.FindSchemaFile("nfe", versao, arquivo);
  EXPECT_EQ(arquivo, full.folder() + "nfe_v4.00.xsd");
  EXPECT_EQ(versao, 4);
}

TEST(SchemaVersions, ExtractFormatAndParse) {
  TKespDFe component;
  EXPECT_EQ(component.ExtractSchemaVersion("nfe_v4.00.xsd"), "4.00");
  EXPECT_EQ(component.ExtractSchemaVersion("consReciNFe_v3.10.xsd"), "3.10");
  EXPECT_EQ(component.ExtractSchemaVersion("nfe.xsd"), "");
  EXPECT_EQ(component.FormatSchemaVersion(4), "4.00");
  EXPECT_EQ(component.FormatSchemaVersion(3.1), "3.10");
  // Zero and negative versions have no written form. Parsing mirrors this and gives 0 for a text
  // it cannot read.
  EXPECT_EQ(component.FormatSchemaVersion(0), "");
  EXPECT_EQ(component.FormatSchemaVersion(-1), "");
  EXPECT_DOUBLE_EQ(component.ParseSchemaVersion("3.10"), 3.10);
  EXPECT_DOUBLE_EQ(component.ParseSchemaVersion("3,10"), 3.10);
  EXPECT_EQ(component.ParseSchemaVersion("x"), 0);
  EXPECT_EQ(component.ParseSchemaVersion(""), 0);
}

// --- Mail and integrator links ---

class RecordingMail : public MailSender {
 public:
  // Each override appends one line, so calls shows both the values and the order in which they
  // came.
  void Clear() override { calls.push_back("Clear"); }
  void SetSubject(std::string_view s) override { calls.push_back("Subject " + std::string(s)); }
  void SetBody(std::string_view s) override { calls.push_back("Body " + std::string(s)); }
  void SetAltBody(std::string_view s) override { calls.push_back("AltBody " + std::string(s)); }
  void AddAddress(std::string_view e, std::string_view n) override {
    calls.push_back("To " + std::string(e) + "|" + std::string(n));
  }
  void AddCC(std::string_view e, std::string_view) override { calls.push_back("CC " + std::string(e)); }
  void AddBCC(std::string_view e) override { calls.push_back("BCC " + std::string(e)); }
  void AddReplyTo(std::string_view e, std::string_view) override { calls.push_back("ReplyTo " + std::string(e)); }
  void ClearAttachments() override { calls.push_back("ClearAttachments"); }
  void AddAttachment(std::istream& stream, std::string_view d, TMailAttachmentDisposition disposition) override {
    std::ostringstream content;
    // Reads the stream during the call, so the recorded line holds the content and not just the
    // name.
    content << stream.rdbuf();
    calls.push_back("Stream " + std::string(d) + " " + content.str() + (disposition == adAttachment ? " att" : " inl"));
  }
  void AddAttachment(std::string_view f, std::string_view d, TMailAttachmentDisposition) override {
    calls.push_back("File " + std::string(f) + "|" + std::string(d));
  }
  void Send() override { calls.push_back("Send"); }

  std::vector<std::string> calls;
};

TEST(EnviarEmail, WithoutMailComponentRaises) {
  TKespDFe component;
  EXPECT_EQ(test::ExceptionMessage([&] { component.EnviarEmail("a@b.c", "x"); }),
            "Componente KespMail não associado");
}

TEST(EnviarEmail, ComposesAndSendsThroughTheMailComponent) {
  TKespDFe component;
  RecordingMail mail;
  component.SetMAIL(&mail);
  const std::vector<std::string> mensagem = {"<b>Olá</b>", "fim"};
  const std::vector<std::string> cc = {"cc@x"}, anexos = {"/tmp/a.pdf"}, replyTo = {"r@x"}, bcc = {"b@x"};
  std::istringstream xml("<nfe/>");
  component.EnviarEmail("to@x", "Assunto", &mensagem, &cc, &anexos, &xml, "nota.xml", &replyTo, &bcc);
  // Every body line gets a line break, the last one included, and the plain alternative is the
  // same text with the tags removed. Clear comes first, so nothing set before remains. The XML
  // stream is attached ahead of the files, and the copy and reply addresses follow the
  // attachments.
  EXPECT_EQ(mail.calls, (std::vector<std::string>{
                            "Clear", "To to@x|", "Subject Assunto", "Body <b>Olá</b>\r\nfim\r\n",
                            "AltBody Olá\r\nfim\r\n", "ClearAttachments", "Stream nota.xml <nfe/> att",
                            "File /tmp/a.pdf|", "CC cc@x", "BCC b@x", "ReplyTo r@x", "Send"}));
}

TEST(ComponentLinks, LinksClearWhenTheLinkedObjectGoes) {
  TKespDFe component;
  // Held by pointer so that each can be destroyed while the component still exists.
  auto mail = std::make_unique<RecordingMail>();
  auto integrador = std::make_unique<TKespIntegrador>();
  component.SetMAIL(mail.get());
  component.SetIntegrador(integrador.get());
  mail.reset();
  // The component must learn of the destruction, or MAIL would hand out a dangling pointer. The
  // integrator link is separate and stays.
  EXPECT_EQ(component.MAIL(), nullptr);
  EXPECT_EQ(component.Integrador(), integrador.get());
  integrador.reset();
  EXPECT_EQ(component.Integrador(), nullptr);
}

TEST(ComponentLinks, ReplacedLinkNoLongerWatchesTheOldObject) {
  // Outlives the component. Its own destruction at the end of the test is the real check: it would
  // reach a dead object if the component had not withdrawn from it.
  RecordingMail kept;
  {
    TKespDFe component;
    RecordingMail first;
    component.SetMAIL(&first);
    component.SetMAIL(&kept);
    EXPECT_EQ(component.MAIL(), &kept);
  }
  // The component went first: the mail object must not call back into it.
  SUCCEED();
}

}  // namespace
}  // namespace velnor
