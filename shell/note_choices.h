#pragma once

// A note's choices: what records 01 and 02 of a send say about sending,
// printing and mailing the note, or what an operation's record says about the
// stored note it prints. The reader keeps each note's in its `Notas` row; the
// send reads them from there once per note and hands them to the engine
// configuration, the assembly and the print.

#include <array>
#include <string>
#include <string_view>

namespace velnor {

class MemTable;

// Hidden fields of `Notas` holding the note's choices, each named "_" followed by
// the choice's name.
inline constexpr std::array<std::string_view, 7> kNoteChoiceTextFields{
    "_mIdToken", "_mCSC", "_mTpEmiss", "_mFormaEmissao", "_mTpImpressao", "_mModeloDanfeNFCe",
    "_mTipoOperacao"};
inline constexpr std::array<std::string_view, 2> kNoteChoiceFlagFields{"_mImprimir",
                                                                       "_mEnviaEmail"};

struct NoteChoices {
  std::string mIdToken;          // NFC-e security-code identifier
  std::string mCSC;              // NFC-e security code
  std::string mTpEmiss;          // emission type
  std::string mFormaEmissao;     // "1" send, "2" offline contingency
  std::string mTpImpressao;      // print mode
  std::string mModeloDanfeNFCe;  // NFC-e DANFE model
  std::string mTipoOperacao;     // "INTERNA", "INTERESTADUAL" or "EX" (records 03, 04)
  bool mImprimir = false;        // print the note
  bool mEnviaEmail = false;      // e-mail the note

  // The choices kept in the current row of `Notas`.
  static NoteChoices OfNote(MemTable& notas);
  // Keeps them in the current row of `Notas` (edited and posted).
  void KeepIn(MemTable& notas) const;
};

}  // namespace velnor
