#pragma once

// One command exchanged with the integrator through its folders: the command
// file written into the input folder, the answer of its session picked from
// the output folder, a time-out, re-sends of a command nobody took, and
// optional backup copies of both.

#include <cstdint>
#include <string>

#include "transport/integrator/integrador_resposta.h"

namespace velnor {

class TKespIntegrador;

class TComandoIntegrador {
 public:
  explicit TComandoIntegrador(TKespIntegrador& AOwner);

  // Writes the command, waits for the session's answer and returns it (whole
  // for the code "EE", else its content). ATimeout in seconds, 0 for Timeout;
  // at least 25. Raises EComandoIntegradorException when the file cannot be
  // written or no answer comes in time.
  std::string EnviaComando(std::int32_t ANumeroSessao, const std::string& ANome, const std::string& AComando,
                           std::int32_t ATimeout = 0);
  // The last command's state emptied.
  void Clear();

  const std::string& PastaInput() const { return FPastaInput; }
  // A different folder is stored with a trailing "/".
  void SetPastaInput(const std::string& value);
  const std::string& PastaOutput() const { return FPastaOutput; }
  void SetPastaOutput(const std::string& value);
  // Empty: no backup copies.
  const std::string& PastaBackup() const { return FPastaBackup; }
  void SetPastaBackup(const std::string& value) { FPastaBackup = value; }
  std::int32_t Timeout() const { return FTimeout; }
  void SetTimeout(std::int32_t value) { FTimeout = value; }

  bool ErroTimeout() const { return FErroTimeout; }
  // The "Erro" group of the last answer.
  const std::string& Erro() const { return FErro; }
  // The last answer's whole text.
  const std::string& Resposta() const { return FResposta; }
  const TIntegradorResposta& IntegradorResposta() const { return FIntegradorResposta; }

 private:
  // Input folder + base name + ".tmp", backed up, renamed to ".xml"; the
  // ".xml" path.
  std::string WriteCommandFile(const std::string& baseName, const std::string& AComando);
  // The trimmed text of the session's answer file, which is deleted, with its
  // plain form in `plain`; empty when there is none yet.
  std::string WaitForAnswerFile(std::int32_t ANumeroSessao, std::string& plain);
  // The file's text, read again after a failure; empty when it is gone.
  std::string ReadAnswerFile(const std::string& path);
  // The answer's content, read from its plain form; the answer itself when
  // it has none.
  std::string ExtractAnswer(const std::string& answer, std::string plain);
  // Into PastaBackup/yyyymmdd/ under the name with the extension ".xml".
  void SaveBackupCopy(const std::string& fileName, const std::string& content);
  void Log(const std::string& text);
  [[noreturn]] void Raise(const std::string& message);

  TKespIntegrador& FOwner;
  TLeitor FLeitor;
  std::string FPastaInput;
  std::string FPastaOutput;
  std::int32_t FTimeout = 30;
  std::string FErro;
  bool FErroTimeout = false;
  std::string FResposta;
  TIntegradorResposta FIntegradorResposta;
  std::string FPastaBackup;
};

}  // namespace velnor
