/*
 * Copies a note's choices between a NoteChoices object and the row the `Notas` table stands on.
 * Two constant tables pair each field name with a pointer to the member it holds, and OfNote and
 * KeepIn walk the same tables, so a choice listed there is both read and written. The caller must
 * place the table on the right note first.
 */
#include "shell/note_choices.h"

#include <iterator>

#include "platform/tables/mem_table.h"

namespace velnor {
namespace {

// Each choice in the hidden `Notas` field "_" + its name.
struct TextChoice {
  std::string_view field;
  std::string NoteChoices::*member;
};
struct FlagChoice {
  std::string_view field;
  bool NoteChoices::*member;
};

// Each index must match its member: a swapped pair still compiles and files a choice under
// another's field.
const TextChoice kTextChoices[] = {
    {kNoteChoiceTextFields[0], &NoteChoices::mIdToken},
    {kNoteChoiceTextFields[1], &NoteChoices::mCSC},
    {kNoteChoiceTextFields[2], &NoteChoices::mTpEmiss},
    {kNoteChoiceTextFields[3], &NoteChoices::mFormaEmissao},
    {kNoteChoiceTextFields[4], &NoteChoices::mTpImpressao},
    {kNoteChoiceTextFields[5], &NoteChoices::mModeloDanfeNFCe},
    {kNoteChoiceTextFields[6], &NoteChoices::mTipoOperacao},
};
const FlagChoice kFlagChoices[] = {
    {kNoteChoiceFlagFields[0], &NoteChoices::mImprimir},
    {kNoteChoiceFlagFields[1], &NoteChoices::mEnviaEmail},
};
// A field name added without a row here stops the build; the counts are checked, not the pairing.
static_assert(std::size(kTextChoices) == kNoteChoiceTextFields.size());
static_assert(std::size(kFlagChoices) == kNoteChoiceFlagFields.size());

}  // namespace

NoteChoices NoteChoices::OfNote(MemTable& notas) {
  NoteChoices choices;
  for (const TextChoice& choice : kTextChoices)
    choices.*choice.member = notas.FieldByName(choice.field).AsString();
  for (const FlagChoice& choice : kFlagChoices)
    choices.*choice.member = notas.FieldByName(choice.field).AsBoolean();
  return choices;
}

// The fields are set between Edit, which opens the row for changes, and Post, which stores them.
void NoteChoices::KeepIn(MemTable& notas) const {
  notas.Edit();
  for (const TextChoice& choice : kTextChoices)
    notas.FieldByName(choice.field).SetAsString(this->*choice.member);
  for (const FlagChoice& choice : kFlagChoices)
    notas.FieldByName(choice.field).SetAsBoolean(this->*choice.member);
  notas.Post();
}

}  // namespace velnor
