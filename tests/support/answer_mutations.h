#pragma once

// Mutants of an authority's answer made from its XSD schema: the schema is
// walked beside the answer, and every element and attribute it declares is
// made wrong in turn: removed, doubled, set to another value its type allows
// (another key, receipt, range, CNPJ, environment, sequence, event type,
// another published status: a value the schema validates), moved to another
// namespace, and, for a field the answer leaves out, added. A field added to a
// schema is mutated with no test written for it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::test {

// The statuses the authority publishes that a decision may take.
std::span<const std::string_view> PublishedStatuses();

enum class MutationKind { kRemoved, kDoubled, kOtherValue, kOtherNamespace, kAdded };
std::string_view NameOf(MutationKind kind);

// One mutation of one field, which applies to any answer of the same shape.
struct Mutation {
  // The field's path from the root: "retConsSitNFe/protNFe/infProt/cStat",
  // an attribute as ".../@versao", the n-th of a name as "procEventoNFe[2]".
  std::string field;
  // The field's path without its occurrences ("[2]"): which field it is.
  std::string declared;
  MutationKind kind;
  // For kOtherValue and kAdded: the value, made anew of each answer; which of
  // the type's other values.
  std::size_t variant = 0;
  // The value the mutant of the answer it was made from holds.
  std::string value{};
  // Whether the value is one of a list the schema gives (a status, an
  // enumeration) rather than one made from the answer's.
  bool enumerated = false;
};

class AnswerMutator {
 public:
  // The schema whose global element is the answer's root, with what it
  // includes and imports.
  explicit AnswerMutator(const std::filesystem::path& xsd);
  ~AnswerMutator();
  AnswerMutator(const AnswerMutator&) = delete;
  AnswerMutator& operator=(const AnswerMutator&) = delete;

  // Every mutation of the answer `root` (its root element as text).
  std::vector<Mutation> Mutations(std::string_view root) const;
  // `root` made wrong as `mutation` says; nullopt when it holds no such field
  // or the type has no such other value.
  std::optional<std::string> Apply(std::string_view root, const Mutation& mutation) const;

  // The schema's declarations, walked beside an answer.
  struct Schema;

 private:
  std::unique_ptr<Schema> schema_;
};

// The answer's root element `name` (NF-e namespace, any prefix) as it stands
// in `body` (a SOAP envelope), and the body with it replaced.
std::string RootIn(std::string_view body, std::string_view name);
std::string WithRoot(std::string_view body, std::string_view name, std::string_view root);

}  // namespace velnor::test
