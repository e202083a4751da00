#pragma once

// What a note sent again changes of the note signed before under its key,
// leaving out what each run fills in itself.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// The fields of a note that its run filled in itself (from the clock, the time
// zone or the program's version) rather than took from its input, found by
// making the note a second time with all of these changed: every field whose
// text then differs. A field is named by the places of its element and its
// ancestors among their siblings below infNFe ("0/4": the fifth element of the
// first). A text is made of parts, each a run of digits or one other
// character; a field filled in only in part ("2026-12-15T10:20:30-03:00" whose
// date the input gives) names the parts filled in.
class FilledInFields {
 public:
  // The fields in which `made` and `madeAgain` differ, each an NFe (or an
  // nfeProc) of one note made twice; none when either cannot be read or their
  // elements are not the same.
  static FilledInFields Between(std::string_view made, std::string_view madeAgain);

  // Whether the field at `place` holds the same in both texts but for what the
  // run filled in.
  bool SameGiven(const std::string& place, const std::string& a, const std::string& b) const;
  bool Empty() const { return fields_.empty(); }
  std::size_t Count() const { return fields_.size(); }

  // The parts of a text.
  static std::vector<std::string> Parts(std::string_view text);

 private:
  // The parts filled in, by place; none listed: the whole text.
  std::map<std::string, std::vector<bool>> fields_;
};

// The first field (its path below infNFe, such as "infAdic/infCpl" or
// "det[2]/prod/vProd") in which the note of `sent` differs from that of
// `signedBefore`, each an NFe or an nfeProc holding one, leaving out what the
// run of `sent` filled in (`filledIn`) and the signature; empty when none.
// "infNFe" when a note cannot be read.
std::string FirstChangedField(std::string_view signedBefore, std::string_view sent,
                              const FilledInFields& filledIn = {});

}  // namespace velnor
