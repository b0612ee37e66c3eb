// The online guide as the lobby shows it in this process: the file is the
// data directory's.
#include <gtest/gtest.h>

#include <string>

#include "lobby/game_list.h"
#include "lobby/lobby_fixture.h"
#include "runtime/output.h"

namespace {

using namespace lobby_e2e;

using OnlineDocTest = InProcessLobby;

TEST_F(OnlineDocTest, TheGuideIsTheDataDirectorys) {
  dir.Write("ONLINE.DOC", "The guide of this directory\r\n");
  line.Type("x");  // the pause after the page
  ShowOnlineDocs(ctx);
  DoorFlushOutput();
  EXPECT_NE(line.Take().find("The guide of this directory"), std::string::npos);
}

}  // namespace
