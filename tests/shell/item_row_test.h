#pragma once

// A test fixture for the readers that edit the current item row.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/base/format_settings.h"
#include "shell/frm_principal.h"

namespace velnor::test {

class ItemRowTest : public ::testing::Test {
 protected:
  // Empties the tables and adds one item row, posted and current, as the driver
  // leaves it after record "04".
  void NewItem() {
    form_.PrepareSendTables();
    MemTable& items = form_.TbItensNota;
    items.Open();
    items.Append();
    items.FieldByName("NumItem").SetAsInteger(1);
    items.Post();
  }

  std::string Field(std::string_view name) {
    return form_.TbItensNota.FieldByName(name).AsString();
  }

  TFrmPrincipal form_{{"envio.txt", "1"}};
};

}  // namespace velnor::test
