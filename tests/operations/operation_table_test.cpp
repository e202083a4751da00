// What start-up does for each operation code before the operation runs, as the
// code's row of the dispatch table carries it.

#include <gtest/gtest.h>

#include "operations/operation_table.h"

namespace velnor {
namespace {

TEST(MainFormOperations, EachRowCarriesWhatStartUpDoesForItsCode) {
  const struct {
    int code;
    bool settingsScreenFirst, callsAuthority, answersInReturnFile, journal;
  } rows[] = {
      // Every operation given the engine may call the authority, and checks
      // its folders first; the send, the query, the cancellation and the
      // voiding keep the journal; the two windows answer nowhere.
      {1, false, true, true, true},     {2, false, true, true, true},     {3, false, false, true, false},
      {4, true, false, false, false},   {5, false, true, true, true},     {6, false, true, true, true},
      {7, false, true, true, false},    {8, false, false, true, false},   {9, false, true, true, false},
      {11, false, true, true, false},   {12, false, true, true, false},   {21, false, true, true, false},
      {22, false, true, true, false},   {30, false, true, false, false},  {31, false, true, true, false},
  };
  const TFrmPrincipal::OperationTable& table = MainFormOperations();
  for (const auto& r : rows) {
    const TFrmPrincipal::Operation& row = table[static_cast<std::size_t>(r.code)];
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.run, nullptr) << r.code;
    EXPECT_EQ(row.showsSettingsScreenFirst, r.settingsScreenFirst);
    EXPECT_EQ(row.callsAuthority, r.callsAuthority);
    EXPECT_EQ(row.answersInReturnFile, r.answersInReturnFile);
    EXPECT_EQ(row.writesJournal, r.journal);
  }
}

}  // namespace
}  // namespace velnor
