// What the archive holds answers only for the same request in the same
// environment: a note sent again, answered "duplicate" by the authority, keeps
// the archived document only when its protocol is the one the note's query
// gives, of the environment the settings choose.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class ArchivedAnswersCliTest : public test::ProxiedAuthorityTest {};

TEST_F(ArchivedAnswersCliTest, ANoteFiledUnderTheOtherEnvironmentIsFiledAgainUnderItsProtocol) {
  Start(false, 3000, {"Modo Sincrono NF-e=1"});
  ASSERT_EQ(Send({Note(41)}).status, 0);
  const std::vector<std::string> sent = AnswerLines();
  ASSERT_EQ(sent.size(), 4u);
  ASSERT_EQ(sent[1], "100");
  const std::string key = sent[0];
  const std::string protocol = sent[2];

  // The archive's document says its protocol was given in production.
  const std::string homologation = "<tpAmb>2</tpAmb><verAplic>";
  std::string filed = ReadBytes(FiledNote(key));
  const std::size_t at = filed.find(homologation, filed.find("<infProt"));
  ASSERT_NE(at, std::string::npos) << filed;
  filed.replace(at, homologation.size(), "<tpAmb>1</tpAmb><verAplic>");
  WriteBytes(FiledNote(key), filed);

  // Sent again: the authority holds it, and its query gives the protocol.
  const test::RunResult r = Send({Note(41)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines(), sent);
  const std::string refiled = ReadBytes(FiledNote(key));
  EXPECT_NE(refiled.find("<nProt>" + protocol + "</nProt>"), std::string::npos);
  EXPECT_NE(refiled.find(homologation, refiled.find("<infProt")), std::string::npos) << refiled;
}

}  // namespace
}  // namespace velnor
