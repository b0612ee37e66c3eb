// Fields and message places: a value rewritten in its field leaves the cells
// a fresh drawing leaves; a message goes with the state that showed it.
#include <gtest/gtest.h>

#include <string>

#include "data/records.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "game_fixture.h"

namespace {

using ScreenFieldTest = GameScreenTest;

TEST(FieldText, AlignsInTheWidthAndPadsToTheRoom) {
  struct Case {
    Field field;
    std::string text, expected;
  } cases[] = {
      {{1, 1, 4}, "12", "  12"},
      {{1, 1, 4, 7}, "12", "  12   "},
      {{1, 1, 4, 7, Align::kLeft}, "12", "12     "},
      {{1, 1, 2, 3}, "255", "255"},        // fills the room exactly
      {{1, 1, 2, 3}, "123456", "123456"},  // wider than the room: written whole
      {{1, 1, 0, 5, Align::kLeft}, "", "     "},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldText(c.field, c.text), c.expected) << c.text;
}

TEST(FitNumber, ShortensOnlyWhatTheRoomCannotHold) {
  struct Case {
    int64_t value;
    size_t room;
    std::string expected;
  } cases[] = {
      {99999, 5, "99999"},         {123456, 5, "123k"},        {1234567, 6, "1234k"},
      {-12345, 5, "-12k"},         {2147483647, 5, "2147M"},   {2147483647, 4, "2G"},
      {2147483647, 10, "2147483647"}, {0, 1, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FitNumber(c.value, c.room), c.expected) << c.value;
}

TEST_F(ScreenFieldTest, ANarrowerValueRewrittenLeavesWhatAFreshDrawingLeaves) {
  const Field f{5, 2, 4, 9};
  WriteNumber(f, 123456789);
  WriteNumber(f, 10000);
  Update();
  ScreenModel fresh;
  fresh.FeedCp437(std::string("\x1b[2;5H") + FieldText(f, "10000"));
  for (int col = 1; col <= 20; ++col) EXPECT_EQ(screen.Glyph(col, 2), fresh.Glyph(col, 2)) << col;
  EXPECT_EQ(At(5, 2, 10), "10000     ");
}

TEST_F(ScreenFieldTest, AMessageIsClearedWithItsStateAndRedrawnWhileShown) {
  MessagePlace place(3, 4, 12);
  WriteAt(3, 5, "legend");
  place.Show(color::kBrightRed, "Too little!");
  Update();
  EXPECT_EQ(At(3, 4, 12), "Too little! ");
  EXPECT_EQ(screen.Foreground(3, 4), 1);
  EXPECT_TRUE(place.Showing());

  ScreenModel fresh;
  line.Take();
  place.Redraw();
  fresh.FeedCp437(Update());
  EXPECT_EQ(fresh.Text(3, 4, 12), "Too little! ");

  place.Clear();
  Update();
  EXPECT_EQ(At(3, 4, 12), std::string(12, ' '));
  EXPECT_EQ(At(3, 5, 6), "legend");  // the place is its own: nothing else is touched
  EXPECT_FALSE(place.Showing());
  line.Take();
  place.Clear();  // nothing shown: nothing sent
  EXPECT_EQ(Update(), "");
}

// Figures that got shorter after spending leave no digit of the longer one.
TEST_F(ScreenFieldTest, QuickStatusFiguresThatShrinkLeaveNoStaleDigits) {
  ctx.planet.credits = 9968750;
  ctx.planet.oil = 19984;
  QuickStatus(ctx);
  ctx.planet.credits = 996875;
  ctx.planet.oil = 9984;
  QuickStatusRefresh(ctx);
  Update();
  // Status panel (x, y) is screen (x + 1, y + 13).
  EXPECT_EQ(At(5, 16, 25), "Cash:996875     Oil:9984 ");
  // A stock too wide for the panel's edge is shortened, never run into the frame.
  ctx.planet.oil = 1234567;
  QuickStatusRefresh(ctx);
  Update();
  EXPECT_EQ(At(25, 16, 5), "1234k");
  EXPECT_EQ(screen.Glyph(30, 16), ' ');
}

}  // namespace
