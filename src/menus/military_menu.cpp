#include "menus/military_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "data/attacks.h"
#include "data/news_items.h"
#include "data/planets.h"
#include "door/input.h"
#include "door/output.h"
#include "door/random.h"
#include "door/strings.h"
#include "menus/attack_news.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/protection.h"

namespace {

// Prices: one unit of each resource per bombing attempt, per missile and per troop.
constexpr int32_t kMissilePrice = 100;
constexpr int32_t kTroopPrice = 5;
constexpr int32_t kMaxQueuedCount = 32767;  // the attack record's count field

constexpr std::string_view kMenuKeys = "BLSM";
constexpr int kMenuFirstRow = 3;
constexpr int kMenuLastRow = 6;
// Menu rows are as wide as the widest line the target menu leaves there.
constexpr size_t kMenuLineWidth = 22;

enum class Action { kBomb, kLaunch, kSend };

// One of the three attack screens.
struct AttackScreen {
  char menuKey;
  Action action;
  std::string_view title;
  int titleCol;
  int costCol;
  std::string_view costAmount;
  std::string_view costRest;
  std::string_view question;
  int questionCol;
  std::string_view prompt;
  int promptCol;
  std::string_view heading;
  char actionKey;
  std::string_view actionText;
  std::string_view abortText;
};

constexpr std::array<AttackScreen, 3> kScreens = {{
    {'B', Action::kBomb, "Bomb Enemy Population", 14, 10, "1", " Unit of Each Resource",
     "Do you wish to Bomb Population", 6, "Attempt to Bomb Which Planet", 10,
     "     Bombing Menu     ", 'T', "Try Bombing", "Abort Bombing"},
    {'L', Action::kLaunch, "Launch IPBMs", 20, 10, "$100", " Per Missile to Launch",
     "Do you wish to Launch IPBMs", 9, "Launch Missiles Against Which Planet", 8,
     "     Launch Menu      ", 'L', "Launch IPBMs", "Abort Launch"},
    {'S', Action::kSend, "Send Troops", 20, 13, "$5", " Per Troop to Send", "Do you wish to Send Troops", 9,
     "Send Troops Against Which Planet", 10, "     Troop Menu       ", 'S', "Send Troops", "Abort"},
}};

char Upper(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

// A menu item: a blank, the letter in bright cyan, two blanks, the text.
std::string MenuItem(char key, std::string_view text) {
  return MenuItemRow(1, key, text, kMenuLineWidth);
}

// An item of a target menu: the letter falls in column 7.
std::string TargetMenuItem(char key, std::string_view text) {
  return MenuItemRow(3, key, text, kMenuLineWidth);
}

std::string MenuTitleLine() { return MenuTitleRule(6, Colored(color::kOnBlue, " ") + Colored(color::kTitleOnBlue, "Military Menu "), 5); }

void DrawMilitaryMenu() {
  SelectMenuPanel();
  WriteAt(1, 1, MenuTitleLine());
  WriteAt(4, 3, MenuItem('B', "Bomb Population"));
  WriteAt(4, 4, MenuItem('L', "Launch IPBMs"));
  WriteAt(4, 5, MenuItem('S', "Send Troops"));
  WriteAt(4, 6, MenuItem('M', "Main Menu"));
  for (int row = 7; row <= 10; ++row) WriteAt(4, row, std::string(21, ' '));
  SetPanelView(Panel::kMenu, DrawMilitaryMenu);
}

void ClearRowFrom(int col, int row) {
  DoorGotoXY(col, row);
  DoorClearEol();
}

void DrawProtectionNotice() {
  ClearContentPanel();
  WriteAt(4, 5,
          Colored(color::kBrightWhite, "That Option is unavailable until Turn ") +
              Colored(color::kBrightYellow, std::to_string(CurrentGameRecord.protectionTurns)));
}

// The attack screens open once the protection is over; until then the notice says when.
bool AttacksOpen() {
  if (ProtectionOver(TransitionalContext())) return true;
  DrawProtectionNotice();
  SetPanelView(Panel::kContent, DrawProtectionNotice);
  SelectMenuPanel();
  return false;
}

bool HasBombingResources() {
  return CurrentPlanet.oil >= 1 && CurrentPlanet.ore >= 1 && CurrentPlanet.exotics >= 1;
}

// The refusal of an attack the caller has nothing for; empty when it may go on.
std::string_view MissingMeans(Action action) {
  switch (action) {
    case Action::kBomb:
      return HasBombingResources() ? "" : "Insufficient Resources!";
    case Action::kLaunch:
      return CurrentPlanet.ipbms > 0 ? "" : "You dont have any IPBMs!";
    case Action::kSend:
      return CurrentPlanet.troops > 0 ? "" : "You dont have any Troops!";
  }
  return "";
}

void NoteAttackView();

void ShowRefusal(std::string_view text);

void DrawScreenHead(const AttackScreen& screen) {
  ClearContentPanel();
  WriteAt(screen.titleCol, 2, Colored(color::kBrightYellow, screen.title));
  WriteAt(screen.costCol, 4,
          Colored(color::kBrightGreen, "Costs ") + Colored(color::kBrightWhite, screen.costAmount) +
              Colored(color::kBrightGreen, screen.costRest));
  if (screen.action == Action::kBomb) {
    WriteAt(4, 7,
            Colored(color::kBrightYellow, "WARNING") + Colored(color::kBrightRed, ": ") +
                Colored(color::kBrightCyan, "Failed Attempts To Bomb Will"));
    WriteAt(13, 8, Colored(color::kBrightCyan, "Be Reported In The Players News!"));
  }
}

bool Confirmed(const AttackScreen& screen) {
  WriteAt(screen.questionCol, 13,
          Colored(color::kBrightWhite, screen.question) + Colored(color::kBrightRed, ": ") +
              Colored(color::kBrightYellow, "y/N"));
  NoteKeyWait();
  return Upper(DoorReadKey()) == 'Y';
}

void DrawTargetLabels(const AttackScreen& screen) {
  if (screen.action == Action::kBomb)
    WriteAt(12, 5, Colored(color::kBrightWhite, "Chance of Success") + Colored(color::kBrightRed, ":"));
  WriteAt(screen.promptCol, 7, Colored(color::kBrightWhite, screen.prompt));
  WriteAt(5, 9, Colored(color::kBrightYellow, "Current Planet") + Colored(color::kBrightRed, ": "));
}

// What an attack screen shows, so that it can be drawn anew: how far the
// screen got, the target offered, the result of the last attempt (rows 12
// and 13, which the next target clears) and the count being chosen.
struct AttackView {
  enum Phase { kHead, kAsked, kAlone, kTargets };
  const AttackScreen* screen = nullptr;
  Phase phase = kHead;
  std::string refusal;
  PlanetRecord target;
  struct Line {
    int col = 0;
    std::string text;  // with its colour; empty: the row is blank
  };
  std::array<Line, 2> result;  // rows 12 and 13
  bool counting = false;
  int32_t count = 0;
};

AttackView attackView;

constexpr Field kCountField{32, 12, 2, 12};

void ShowTargetOf(const AttackScreen& screen, const PlanetRecord& target);

void DrawCountPrompt(Action action) {
  if (action == Action::kLaunch)
    WriteAt(15, 12, Colored(color::kBrightGreen, "Launch How Many?"));
  else
    WriteAt(17, 12, Colored(color::kBrightGreen, "Send How Many?"));
  WriteAt(8, 13, KeyLegend("4", " Less, ") + KeyLegend("6", " More, ") + KeyLegend("ENTER", " Selects"));
}

void DrawAttackView(const AttackView& v) {
  const AttackScreen& screen = *v.screen;
  DrawScreenHead(screen);
  if (v.phase == AttackView::kAsked)
    WriteAt(screen.questionCol, 13,
            Colored(color::kBrightWhite, screen.question) + Colored(color::kBrightRed, ": ") +
                Colored(color::kBrightYellow, "y/N"));
  if (v.phase == AttackView::kAlone || v.phase == AttackView::kTargets)
    for (int row : {13, 7, 8}) ClearRowFrom(2, row);
  if (v.phase == AttackView::kAlone)
    WriteAt(5, 13, Colored(color::kBrightYellow, "No other players currently in this game."));
  if (v.phase == AttackView::kTargets) {
    DrawTargetLabels(screen);
    ShowTargetOf(screen, v.target);
    for (int i = 0; i < 2; ++i)
      if (!v.result[static_cast<size_t>(i)].text.empty())
        WriteAt(v.result[static_cast<size_t>(i)].col, 12 + i, v.result[static_cast<size_t>(i)].text);
    if (v.counting) {
      DrawCountPrompt(screen.action);
      WriteNumber(kCountField, v.count, color::kBrightWhite);
    }
  }
  if (!v.refusal.empty()) WriteAt(13, 19, Colored(color::kBrightYellow, v.refusal));
}

// The attack screen's state changed: a screen drawn anew shows it now.
void NoteAttackView() {
  SetPanelView(Panel::kContent, [v = attackView] { DrawAttackView(v); });
}

// The result of an attempt on row 12 or 13 of the content panel.
void ShowResult(int row, int col, std::string text) {
  WriteAt(col, row, text);
  attackView.result[static_cast<size_t>(row - 12)] = {col, std::move(text)};
  NoteAttackView();
}

// A new target: the last attempt's result is not about it.
void ClearResults() {
  SelectContentPanel();
  for (int row : {12, 13})
    if (!attackView.result[static_cast<size_t>(row - 12)].text.empty()) ClearRowFrom(1, row);
  attackView.result = {};
}

void DrawTargetMenu(const AttackScreen& screen) {
  SelectMenuPanel();
  WriteAt(4, 3, Colored(color::kBrightYellow, screen.heading));
  WriteAt(4, 4, std::string(kMenuLineWidth, ' '));
  WriteAt(4, 5, TargetMenuItem('N', "Next Planet"));
  WriteAt(4, 6, TargetMenuItem('P', "Previous Planet"));
  WriteAt(4, 7, TargetMenuItem(screen.actionKey, screen.actionText));
  WriteAt(4, 8, TargetMenuItem('A', screen.abortText));
  WriteAt(4, 9, std::string(kMenuLineWidth, ' '));
  WriteAt(4, 10, std::string(kMenuLineWidth, ' '));
  // Under the military menu's title line.
  SetPanelView(Panel::kMenu, [&screen] {
    SelectMenuPanel();
    WriteAt(1, 1, MenuTitleLine());
    DrawTargetMenu(screen);
  });
}

void ShowTargetOf(const AttackScreen& screen, const PlanetRecord& target) {
  SelectContentPanel();
  if (screen.action == Action::kBomb)
    WriteAt(31, 5, Colored(color::kBrightWhite, IntToStr(BombingChance(CurrentPlanet, target), 2) + "%"));
  WriteAt(22, 9, Colored(color::kBrightWhite, PadRight(target.planetName.view(), 20)));
}

void ShowTarget(const AttackScreen& screen) {
  ShowTargetOf(screen, OtherPlanet);
  attackView.target = OtherPlanet;
  NoteAttackView();
}

void ShowRefusal(std::string_view text) {
  SelectContentPanel();
  WriteAt(13, 19, Colored(color::kBrightYellow, text));
  attackView.refusal = text;
  NoteAttackView();
  SelectMenuPanel();
}

// One bombing attempt against OtherPlanet; true when it succeeded.
bool TryBombing() {
  SelectContentPanel();
  const int32_t chance = BombingChance(CurrentPlanet, OtherPlanet);
  CurrentPlanet.oil -= 1;
  CurrentPlanet.ore -= 1;
  CurrentPlanet.exotics -= 1;
  const int32_t r = Random(100) + 1;
  ClearRowFrom(1, 12);
  ClearRowFrom(1, 13);
  attackView.result = {};
  const bool success = r <= chance;
  if (success) {
    ShowResult(12, 20, Colored(color::kBrightRed, "Successful!"));
    const int32_t spread = int32_t{CurrentPlanet.generalTech} - int32_t{OtherPlanet.generalTech} + 150;
    int32_t killed = 2 * (Random(spread) + 2);
    // A population already at or below 0 loses nobody (and gains nobody).
    killed = std::min(killed, std::max<int32_t>(OtherPlanet.population, 0));
    OtherPlanet.population -= killed;
    BombingLossNews(OtherPlanet, killed, CurrentPlanet);
    SavePlanet(OtherPlanet);
    ShowResult(13, 15, Colored(color::kBrightWhite, IntToStr(killed, 2) + " people were killed!"));
  } else {
    ShowResult(12, 18, Colored(color::kBrightRed, "Attempt Failed!"));
    NoteFailedAttempt(AttemptKind::kBombing, OtherPlanet.planetName.view());
  }
  SelectMenuPanel();
  return success;
}

// The count of a launch or dispatch, chosen with 4 and 6 and confirmed with ENTER.
int32_t ChooseCount(Action action) {
  const bool launch = action == Action::kLaunch;
  const int32_t price = launch ? kMissilePrice : kTroopPrice;
  const int32_t stock = launch ? CurrentPlanet.ipbms : CurrentPlanet.troops;
  const int32_t maximum = std::clamp(std::min(CurrentPlanet.credits / price, stock), 0, kMaxQueuedCount);
  ClearRowFrom(1, 12);  // the last attempt's result gives way to the prompt
  ClearRowFrom(1, 13);
  attackView.result = {};
  DrawCountPrompt(action);
  DoorWrite(color::kBrightWhite, false);
  int32_t count = 0;
  attackView.counting = true;
  for (;;) {
    WriteNumber(kCountField, count);
    attackView.count = count;
    NoteAttackView();
    NoteKeyWait();
    const char key = Upper(DoorReadKey());
    if (key == kEnterKey) break;
    if (key == '4') count = std::max(count - 1, 0);
    if (key == '6') count = std::min(count + 1, maximum);
  }
  ClearRowFrom(1, 12);
  ClearRowFrom(1, 13);
  attackView.counting = false;
  NoteAttackView();
  return count;
}

// A launch or dispatch against OtherPlanet, queued for the turn processor.
void QueueAttack(Action action) {
  SelectContentPanel();
  const int32_t count = ChooseCount(action);
  if (count > 0) {
    AttackRecord attack;
    attack.kind = action == Action::kLaunch ? kAttackLaunch : kAttackLanding;
    attack.count = static_cast<int16_t>(count);
    attack.targetName = OtherPlanet.planetName.view();
    attack.attackerName = CurrentPlanet.planetName.view();
    if (action == Action::kLaunch) {
      CurrentPlanet.ipbms = static_cast<int16_t>(CurrentPlanet.ipbms - count);
      CurrentPlanet.credits -= kMissilePrice * count;
      ShowResult(12, 13, Colored(color::kBrightRed, "Your IPBMs were launched!"));
      IncomingNews(OtherPlanet, count, CurrentPlanet);
      SavePlanet(OtherPlanet);
    } else {
      CurrentPlanet.troops -= count;
      CurrentPlanet.credits -= kTroopPrice * count;
      ShowResult(12, 14, Colored(color::kBrightRed, "Your Troops were sent!"));
    }
    AppendAttack(attack);
    ShowResult(13, 8, Colored(color::kBrightWhite, "You will get the results next turn"));
  }
  SelectMenuPanel();
}

void RunAttackScreen(const AttackScreen& screen) {
  DrawScreenHead(screen);
  attackView = AttackView{};
  attackView.screen = &screen;
  NoteAttackView();
  if (const std::string_view refusal = MissingMeans(screen.action); !refusal.empty()) {
    ShowRefusal(refusal);
    return;
  }
  attackView.phase = AttackView::kAsked;
  NoteAttackView();
  if (!Confirmed(screen)) {
    SelectMenuPanel();
    return;
  }
  for (int row : {13, 7, 8}) ClearRowFrom(2, row);
  if (CurrentGameRecord.playerCount <= 1) {
    WriteAt(5, 13, Colored(color::kBrightYellow, "No other players currently in this game."));
    attackView.phase = AttackView::kAlone;
    NoteAttackView();
    SelectMenuPanel();
    return;
  }
  attackView.phase = AttackView::kTargets;
  DrawTargetLabels(screen);
  DrawTargetMenu(screen);
  const std::string keys{'N', 'P', screen.actionKey, 'A'};
  int slot = -1;
  FirstTarget(slot);
  int row = 5;
  for (;;) {
    QuickStatusRefresh();  // an attempt spends: the panel shows what is left
    ShowTarget(screen);
    SelectMenuPanel();
    char key = 0;
    do {
      HotkeyMenu(5, 8, 7, 1, row, key, keys);
      key = Upper(key);
    } while (keys.find(key) == std::string::npos);
    if (key == 'A') return;
    if (key == 'N') {
      ClearResults();
      NextTarget(slot);
    } else if (key == 'P') {
      ClearResults();
      PreviousTarget(slot);
    } else if (screen.action == Action::kBomb) {
      // Every attempt needs its three units; one who has run out is sent back.
      if (!HasBombingResources()) {
        ShowRefusal("Insufficient Resources!");
        return;
      }
      if (TryBombing()) return;
    } else {
      QueueAttack(screen.action);
    }
  }
}

bool IsOwnSlot(int slot) {
  return slot >= 0 && slot < kMaxPlanets && CurrentGameRecord.planetNames[static_cast<size_t>(slot)] ==
                                                 CurrentPlanet.planetName.view();
}

}  // namespace

int32_t ChanceOfSuccess(int32_t a, int32_t b) {
  // In integers: the integer part of a / b x 100 without rounding error.
  const int64_t chance = b > 0 ? int64_t{a} * 100 / b : 90;
  return static_cast<int32_t>(std::clamp<int64_t>(chance, 5, 90));
}

int32_t BombingChance(const PlanetRecord& own, const PlanetRecord& target) {
  return ChanceOfSuccess(int32_t{own.generalTech} + own.militaryTech + 10,
                         2 * int32_t{target.generalTech} + 2 * int32_t{target.militaryTech} + 55);
}

void FirstTarget(int& slot) {
  slot = -1;
  NextTarget(slot);
}

void NextTarget(int& slot) {
  NextPlanet(slot);
  if (IsOwnSlot(slot)) NextPlanet(slot);
}

void PreviousTarget(int& slot) {
  PreviousPlanet(slot);
  if (IsOwnSlot(slot)) PreviousPlanet(slot);
}

void IncomingNews(PlanetRecord& target, int32_t count, const PlanetRecord& attacker) {
  WriteTurnNews(target, "Incoming!",
                {{4, "    Your planets automatic defense systems"},
                 {5, "have picked up " + std::to_string(count) + " IPBMs headed for"},
                 {6, "your planet.  You still have time to piece"},
                 {7, "together some ABMs to defend yourself."},
                 {9, "    It has been determined that the orgin"},
                 {10, "of the incoming missiles is from the planet"},
                 {11, std::string(kBrightYellow) + std::string(attacker.planetName.view())}});
}

void MilitaryMenu() {
  int row = kMenuFirstRow;
  for (;;) {
    DrawMilitaryMenu();
    char key = 0;
    do {
      HotkeyMenu(kMenuFirstRow, kMenuLastRow, 5, 1, row, key, kMenuKeys);
      key = Upper(key);
    } while (kMenuKeys.find(key) == std::string_view::npos);
    for (const AttackScreen& screen : kScreens)
      if (screen.menuKey == key && AttacksOpen()) RunAttackScreen(screen);
    QuickStatusRefresh();
    SavePlanet(CurrentPlanet);
    if (key == 'M') return;
  }
}
