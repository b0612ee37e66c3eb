#include "data/key_bindings.h"

#include "data_fixture.h"

namespace {

class KeyBindingsTest : public DataDirTest {};

TEST_F(KeyBindingsTest, AnAccountIsBoundOnceAndItsNameBelongsToIt) {
  const AccountKey zoe{"k-1", "ENiGMA?", "Xibalba"}, other{"k-2", "ENiGMA?", "Xibalba"};
  EXPECT_FALSE(LookUpAccount(ctx, zoe, "Zo\x89").boundName);  // no file: nothing bound
  EXPECT_EQ(BindAccount(ctx, zoe, "Zo\x89"), BindOutcome::kBound);
  EXPECT_EQ(BindAccount(ctx, zoe, "Zed"), BindOutcome::kAlreadyBound);  // the first name stays
  EXPECT_EQ(BindAccount(ctx, other, "Zo\x89"), BindOutcome::kNameTaken);
  EXPECT_EQ(dir.Read(kKeysFileName).size(), KeyBindingRecord::kSize);

  const KeyLookup renamed = LookUpAccount(ctx, zoe, "Zed");
  ASSERT_TRUE(renamed.boundName);
  EXPECT_EQ(*renamed.boundName, "Zo\x89");
  EXPECT_FALSE(renamed.nameBoundElsewhere);
  const KeyLookup clash = LookUpAccount(ctx, other, "Zo\x89");
  EXPECT_FALSE(clash.boundName);
  EXPECT_TRUE(clash.nameBoundElsewhere);
  EXPECT_EQ(clash.nameHeldBy, "Xibalba");
  // The same key from another board is another account.
  EXPECT_FALSE(LookUpAccount(ctx, {"k-1", "Synchronet", "Elsewhere"}, "Anyone").boundName);
  // A key longer than the field is compared as stored.
  const AccountKey longKey{std::string(80, 'q'), "", ""};
  EXPECT_EQ(BindAccount(ctx, longKey, "Long"), BindOutcome::kBound);
  EXPECT_EQ(*LookUpAccount(ctx, longKey, "x").boundName, "Long");
}

}  // namespace
