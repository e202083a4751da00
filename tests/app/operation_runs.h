#pragma once

// Every operation of the program run against the fake authority, each with an
// input of its own. The codes come from the program: each code from 0 to 98 is
// run once with no return folder, and the codes it does not refuse as "no
// operation" are its operations. A code the program has and this file gives no
// input for fails the test that asks for it.

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fixed_width_line.h"

namespace velnor::test {

inline constexpr std::string_view kNoOperation = "Nenhuma operação para o tipo de transmissão ";

class OperationRunsTest : public AuthorityOperationsTest {
 protected:
  // The program's operation codes, found by running each code with the return
  // folder missing: nothing may reach the authority meanwhile.
  std::vector<int> ProgramCodes() {
    StartAuthority();
    const std::string recibo = (work_ / "sem-retorno").string() + "/";
    WriteBytes(program_ / "VELNOR.INI",
               text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + recibo + "\r\nXml=" + Folder("xml") +
                                "\r\nXml_Notas=" + Folder("notas") + "\r\n[Mensagens]\r\nMostraErros=F\r\n"));
    Input({"x"});
    std::vector<int> codes;
    for (int code = 0; code < 99; ++code) {
      const RunResult r = Run(code);
      if (r.err.find(std::string(kNoOperation) + std::to_string(code)) == std::string::npos) codes.push_back(code);
    }
    EXPECT_TRUE(authority_->Records().empty()) << "sent with no return folder";
    authority_.reset();
    Settings({});
    return codes;
  }

  // Settings every run of these tests takes, with `more` after them.
  void RunSettings(const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines{"TimeOut=3000",        "AguardarConsultaRet=50", "[Mensagens]",
                                   "MostraErros=F",       "[Configuracoes]",        "Gravar Log=1"};
    lines.insert(lines.end(), more.begin(), more.end());
    Settings(lines);
  }

  // The authority for `code`: a send's notes are issued now, so its clock is
  // the machine's; the others' notes are of the authority's fixed clock.
  void StartAuthorityFor(int code) {
    if (code == 1) {
      authority_ = std::make_unique<FakeAuthority>();
      WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    } else {
      StartAuthority();
    }
    RunSettings();
    // A file changed a moment ago is read anew at each use: the settings are older.
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::filesystem::path& file : {program_ / "VELNOR.INI", work_ / "NFeServicos.ini"})
      std::filesystem::last_write_time(file, hourAgo);
  }

  // Whether the tests have an input for `code`.
  static bool HasInput(int code) {
    static const std::vector<int> known{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 21, 22, 30, 31};
    return std::find(known.begin(), known.end(), code) != known.end();
  }

  // Writes the input of `code` for a subject numbered `number` (the notes
  // authorised first where it needs one); the run's arguments. `subject_`
  // names what the run registers: a key, or a voiding's number.
  std::string Prepare(int code, int number) {
    subject_.clear();
    NoteFields fields;
    fields.number = number;
    const std::string cnpj = TestPki().cnpj;
    switch (code) {
      case 1: {
        SendLines lines = ExampleBlock(ExampleNote{.block = 2, .number = number}, cnpj);
        for (std::string& line : lines)
          if (line.starts_with("02")) PutField(line, 531, "N");
        WriteBytes(work_ / "entrada.txt", SendFileText({lines}));
        return "entrada.txt 1";
      }
      case 2:
        subject_ = NoteKey(fields);
        Authorise(fields);
        WriteBytes(work_ / "xml" / (subject_ + "-nfe.xml"), SignedNote(fields));
        Input({FixedWidthLine("13").At(3, subject_).At(47, "SP").At(49, cnpj).At(63, "1").At(64, "N")});
        return "entrada.txt 2";
      case 3:
      case 8:
        subject_ = Printed();
        Input({code == 3 ? FixedWidthLine("14").At(3, subject_).At(47, "4").At(48, "S").At(49, "N")
                         : FixedWidthLine("42").At(3, subject_).At(47, "01").At(49, "S").At(50, "4")});
        return "entrada.txt " + std::to_string(code);
      case 5:
        subject_ = NoteKey(fields);
        Input({FixedWidthLine("15").At(3, subject_).At(47, Authorise(fields)).At(62, "SP")
                   .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, cnpj)});
        return "entrada.txt 5";
      case 6:
        subject_ = std::to_string(number);
        Input({FixedWidthLine("16").At(3, cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
                   .At(26, subject_).At(35, subject_).At(44, "Numeração pulada por falha do sistema")});
        return "entrada.txt 6";
      case 7:
        subject_ = NoteKey(fields);
        Authorise(fields);
        Input({FixedWidthLine("40").At(3, "SP").At(5, subject_).At(49, "1").At(51, "10/03/2026").At(189, cnpj)
                   .At(203, "4"),
               FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100")});
        return "entrada.txt 7";
      case 31:
        fields.recipient = cnpj;
        subject_ = NoteKey(fields);
        Authorise(fields);
        Input({FixedWidthLine("42").At(3, cnpj).At(17, subject_).At(61, "91").At(63, "0"), "99"});
        return "entrada.txt 31";
      case 9:
        return "SP 9";
      default:
        // The queries of the program itself and the windows read little or nothing.
        Input({"x"});
        return "entrada.txt " + std::to_string(code);
    }
  }

  // A note authorised, queried and given a letter, for the prints to print.
  std::string Printed() {
    if (!printed_.empty()) return printed_;
    NoteFields fields;
    fields.number = 9999;
    printed_ = NoteKey(fields);
    Authorise(fields);
    WriteBytes(work_ / "xml" / (printed_ + "-nfe.xml"), SignedNote(fields));
    const std::string cnpj = TestPki().cnpj;
    Input({FixedWidthLine("13").At(3, printed_).At(47, "SP").At(49, cnpj).At(63, "1").At(64, "N")});
    EXPECT_EQ(Run(2).status, 0);
    Input({FixedWidthLine("40").At(3, "SP").At(5, printed_).At(49, "1").At(51, "10/03/2026").At(189, cnpj)
               .At(203, "4"),
           FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100")});
    EXPECT_EQ(Run(7).status, 0);
    return printed_;
  }

  // The documents of the archive for the subject (PDFs left out).
  std::vector<std::string> FiledFor(const std::string& subject) const {
    std::vector<std::string> found;
    if (subject.empty()) return found;
    // A voiding's file names its number with nine digits.
    const std::string digits =
        subject.size() < 9 ? std::string(9 - subject.size(), '0') + subject : subject;
    for (const std::string& file : Archived())
      if (file.find(digits) != std::string::npos && !file.ends_with(".pdf")) found.push_back(file);
    return found;
  }

  std::string subject_, printed_;
};

}  // namespace velnor::test
