// A stored document read below its root: read, missing, or refused with why.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "operations/stored_document.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(StoredDocumentTest, ReadMissingOrEmpty) {
  test::TempDir root;
  std::filesystem::create_directories(root / "202612" / "NFe");
  test::WriteBytes(root / "202612" / "NFe" / "nota.xml", "<nfeProc/>");
  test::WriteBytes(root / "202612" / "NFe" / "vazia.xml", "");

  const StoredDocument read = ReadStoredDocument(root.path(), "202612/NFe/nota.xml");
  ASSERT_TRUE(read.Read());
  EXPECT_EQ(*read.bytes, "<nfeProc/>");
  EXPECT_EQ(read.WhyNotRead(), "");

  const StoredDocument missing = ReadStoredDocument(root.path(), "202612/NFe/outra.xml");
  EXPECT_FALSE(missing.Read());
  EXPECT_NE(missing.WhyNotRead().find("não foi encontrado"), std::string::npos) << missing.WhyNotRead();

  // An empty file is no document: never handed on as one without bytes.
  const StoredDocument empty = ReadStoredDocument(root.path(), "202612/NFe/vazia.xml");
  EXPECT_FALSE(empty.Read());
  EXPECT_NE(empty.WhyNotRead().find("está vazio"), std::string::npos) << empty.WhyNotRead();
}

}  // namespace
}  // namespace velnor
