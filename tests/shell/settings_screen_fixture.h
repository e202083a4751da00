/*
 * Lets a test work the settings screen from file to fields and back: write VELNOR.INI, call the
 * screen's handlers on form_, then read single keys from the disk again. The program folder and
 * the dialogs are replaced before the form is built, the certificate picker just after it. What
 * the program asked of the user stays readable through dialogs_ and picker_.
 */
#pragma once

// A main form over a settings file in a temporary program folder, with recorded
// dialogs and a certificate picker that answers from a list of serial numbers.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "shell/screens.h"
#include "shell/settings_file.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/temp_dir.h"

namespace velnor::test {

// Every setting the screen shows, none at its default.
inline constexpr char kFullSettings[] =
    "[Diretórios]\r\n"
    "Xml=/dados/xml\r\n"
    "Layout=/dados/Danfe1.rtm\r\n"
    "LayoutCCe=/dados/CCe1.rtm\r\n"
    "LayoutNFCe=/dados/NFCe1.rtm\r\n"
    "LayoutNFCeRed=/dados/NFCeRed1.rtm\r\n"
    "Xml_Notas=/dados/notas\r\n"
    "UtilizaCertPadrao=S\r\n"
    "Certificado_Digital=0A1B2C\r\n"
    "Certificado_Senha=segredo\r\n"
    "Recibo=/dados/recibo/\r\n"
    "SalvarPDF=S\r\n"
    "Arquivo_PFX=/dados/empresa.pfx\r\n"
    "Senha_Arq_PFX=pfx123\r\n"
    "[Email]\r\n"
    "Email=fiscal@empresa.com.br\r\n"
    "Senha=mail123\r\n"
    "Host=smtp.empresa.com.br\r\n"
    "Assunto=Nota fiscal\r\n"
    "UtilizaEmail=S\r\n"
    "Porta=587\r\n"
    "ConexaoSegura=S\r\n"
    "NumLinhasMsg=2\r\n"
    "Mensagem0=Prezado cliente,\r\n"
    "Mensagem1=segue a nota.\r\n"
    "CC=copia@empresa.com.br\r\n"
    "[Mensagens]\r\n"
    "MostraErros=A\r\n"
    "[Danfe]\r\n"
    "CasasDecQtde=3\r\n"
    "CasasDecVlUnit=4\r\n"
    "ImpPadraoA4=Laser\r\n"
    "ImpPadraoRed=Bobina\r\n"
    "Logo DANFE=/dados/logo.jpg\r\n"
    "Modelo 2=1\r\n"
    "Logo DANFE NFC-e=/dados/logo65.jpg\r\n"
    "Modelo_2_NFCe_Logo_Lateral=1\r\n"
    "Modelo_2_NFCe_QrCode_Lateral=1\r\n"
    "Modelo_2_NFe_Logo_Em_Cima=1\r\n"
    "[WebServices]\r\n"
    "TimeOut=9000\r\n"
    "Tentativas=7\r\n"
    "IntervaloTentativas=2000\r\n"
    "Ambiente=1\r\n"
    "VersaoLeiaute=3.10\r\n"
    "AguardarConsultaRet=3000\r\n"
    "Modo Sincrono NF-e=1\r\n"
    "Modo Sincrono NFC-e=0\r\n"
    "[SSL]\r\n"
    "SSLLib=OpenSSL\r\n"
    "SSLType=TLSv1_2\r\n"
    "[Configuracoes]\r\n"
    "TagsRejeicao938=2\r\n"
    "Gravar Log=1\r\n"
    "[Certificados]\r\n"
    "CertCNPJ1=11222333000181\r\n"
    "CertNSerie1=AA11\r\n"
    "CertSenha1=s1\r\n"
    "CertCNPJ2=44555666000181\r\n"
    "CertNSerie2=BB22\r\n"
    "CertSenha2=\r\n";

// Answers each picker with the next entry: a row index or -1 (cancel).
class ScriptedPicker : public ScreenService {
 public:
  // Used up from the front: with {2, -1} the first picker returns row 2, the second cancels, and
  // so does any later one.
  std::vector<int> answers;
  std::vector<std::vector<CertificatePickerRow>> shown;
  int ShowCertificatePicker(const std::vector<CertificatePickerRow>& rows) override {
    // Recorded before the answer is chosen, so a cancelled picker leaves its rows here too.
    shown.push_back(rows);
    if (answers.empty()) return -1;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

// Not a GoogleTest fixture by itself: a test class derives from this and from ::testing::Test.
class SettingsScreenFixture {
 protected:
  SettingsScreenFixture() {
    // The plain pointer is taken before the move, which leaves picker empty; picker_ owns nothing
    // and is usable only while screens_ lives.
    auto picker = std::make_unique<ScriptedPicker>();
    picker_ = picker.get();
    screens_ = std::make_unique<ScopedScreens>(std::move(picker));
  }

  std::filesystem::path Ini() const { return dir_ / "VELNOR.INI"; }
  // Tests write their settings in UTF-8 while the file is Windows-1252, so the two bytes of "ó" in
  // "[Diretórios]" become one.
  void WriteSettings(std::string_view utf8) { WriteBytes(Ini(), text::Utf8ToAnsi(utf8)); }
  std::string Setting(std::string_view section, std::string_view key) const {
    return OpenSettingsFile().ReadString(section, key, "<none>");
  }

  // folder_ needs dir_'s path, and form_ must come after both so that it starts in the temporary
  // folder; destruction then runs in the reverse order.
  TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  ScopedRecordingDialogs dialogs_;
  ScriptedPicker* picker_ = nullptr;
  std::unique_ptr<ScopedScreens> screens_;
  TFrmPrincipal form_{{"entrada.txt", "4"}};
};

}  // namespace velnor::test
