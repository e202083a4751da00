#pragma once

// A note with one item, "PRODUTO", for the DANFE texts' tests.

#include <gtest/gtest.h>

#include "nfe/danfe_texts/text_options.h"
#include "nfe/model/nfe.h"

namespace velnor::test {

class OneItemNote : public ::testing::Test {
 protected:
  OneItemNote() {
    item = nfe.Det.New();
    item->Prod.xProd = "PRODUTO";
  }
  TNFe nfe;
  TDetCollectionItem* item;
  danfe::TextOptions options;
};

}  // namespace velnor::test
