#include "menus/messages_menu.h"

#include <cctype>

#include "data/planets.h"
#include "data/season.h"
#include "door/input.h"
#include "door/output.h"
#include "door/strings.h"
#include "menus/arrival_flags.h"
#include "menus/cursor_menu.h"
#include "menus/planet_picker.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"

namespace {

constexpr std::string_view kAllPlanets = "All";
constexpr int kLineLength = 45;
constexpr int kFirstTextRow = 5;  // content panel row of line 1

char UpperKey(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

// One key of a hot-key menu, repeated until it is one of `keys`.
char ChooseFrom(int first, int last, int col, int& row, std::string_view keys) {
  for (;;) {
    char key = 0;
    HotkeyMenu(first, last, col, 1, row, key, keys);
    key = UpperKey(key);
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

// The message screen of the reading walk; false stops the walk.
bool ShowMessage(MessageRecord& record, int64_t index);

void Reply(MessageRecord& record, int64_t index) {
  // The answered message is gone even if the reply is then aborted.
  MarkMessageDeleted(record, index);
  record.toAll = 0;
  const PString<25> from = record.fromPlanet;
  record.fromPlanet = record.toPlanet;
  record.toPlanet = from;
  EditMessage(record);
}

void DrawMessageScreen(const MessageRecord& record) {
  ClearContentPanel();
  ShowMessageHeader(record);
  ShowMessageLines(record);
}

// Under the trade menu's title line.
void DrawReaderMenu() {
  BlankMenuPanel();
  WriteAt(7, 4, MenuChoice('D', "Delete Message"));
  WriteAt(7, 5, MenuChoice('H', "Hold Message"));
  // An ended game sends no messages: no reply is offered.
  if (!GameEnded(CurrentGameRecord)) WriteAt(7, 6, MenuChoice('R', "Reply to Message"));
  WriteAt(7, 7, MenuChoice('Q', "Quit Reading"));
}

bool ShowMessage(MessageRecord& record, int64_t index) {
  CurrentPlanet.newMessagesFlag = 0;
  ShowIndicators();
  SavePlanet(CurrentPlanet);

  DrawMessageScreen(record);
  SetPanelView(Panel::kContent, [record] { DrawMessageScreen(record); });
  DrawReaderMenu();
  SetPanelView(Panel::kMenu, [] {
    DrawTradeMenu();
    DrawReaderMenu();
  });
  int row = 4;
  switch (ChooseFrom(4, 7, 7, row, "DHRQ")) {
    case 'D':
      MarkMessageDeleted(record, index);
      return true;
    case 'R':
      if (!GameEnded(CurrentGameRecord)) Reply(record, index);  // ended: kept, as with Hold
      return true;
    case 'Q':
      return false;
    default:  // H: the message stays for the next visit
      return true;
  }
}

// The editor's key help in the status panel, with the line being edited.
void DrawEditorHelp(int line) {
  BlankStatusPanel();
  WriteAt(8, 3, Colored(color::kBrightWhite, "Line    of ") + Colored(color::kBrightYellow, "15"));
  WriteAt(3, 5,
          Colored(color::kBrightYellow, "[") + Colored(color::kBrightGreen, "ENTER") +
              Colored(color::kBrightYellow, "]") + Colored(color::kBrightWhite, " on a Blank Line"));
  WriteAt(9, 6, Colored(color::kBrightWhite, "to Edit/Save"));
  WriteAt(4, 8, Colored(color::kBrightYellow, "Wordwrap Is Turned On"));
  if (line > 0) WriteAt(13, 3, Colored(color::kBrightYellow, IntToStr(line, 2)));
}

void ShowEditorHelp() {
  DrawEditorHelp(0);
  quickStatusDrawn = false;
}

// The editor as a screen drawn anew shows it: the header, the lines so far,
// the line number in the key help.
void SetEditorViews(const MessageRecord& record, int line) {
  SetPanelView(Panel::kContent, [record] {
    ClearContentPanel();
    ShowMessageHeader(record);
    ShowMessageLines(record);
  });
  SetPanelView(Panel::kStatus, [line] { DrawEditorHelp(line); });
}

void DrawSaveEditMenu() {
  BlankMenuPanel();
  WriteAt(8, 3, Colored(color::kBrightYellow, "SAVE/EDIT MENU"));
  WriteAt(7, 5, MenuChoice('S', "Save Message"));
  WriteAt(7, 6, MenuChoice('R', "Return to Editor"));
  WriteAt(7, 7, MenuChoice('C', "Clear Message"));
  WriteAt(7, 8, MenuChoice('A', "Abort Message"));
  // Under the trade menu's title line.
  SetPanelView(Panel::kMenu, [] {
    DrawTradeMenu();
    DrawSaveEditMenu();
  });
}

void ClearMessage(MessageRecord& record) {
  for (auto& line : record.lines) line = "";
}

}  // namespace

void ShowMessageAddress(const MessageRecord& record, bool expandAll) {
  WriteAt(5, 2,
          Colored(color::kBrightRed, "From") + Colored(color::kDarkRed, ": ") +
              Colored(color::kBrightYellow, record.fromPlanet.view()));
  WriteAt(35, 2,
          Colored(color::kBrightRed, "Sent Turn ") +
              Colored(color::kBrightWhite, std::to_string(record.sentTurn)));
  const std::string_view to =
      expandAll && record.toPlanet == kAllPlanets ? std::string_view("All World Leaders") : record.toPlanet.view();
  WriteAt(7, 3,
          Colored(color::kBrightRed, "To") + Colored(color::kDarkRed, ": ") + Colored(color::kBrightYellow, to) +
              std::string(color::kBrightWhite));
}

void ShowMessageHeader(const MessageRecord& record) {
  WriteAt(12, 1, Colored(color::kBrightWhite, "Planetary Transmission"));
  ShowMessageAddress(record, true);
}

void ShowMessageLines(const MessageRecord& record) {
  for (int i = 0; i < kMessageLines; ++i) WriteAt(2, kFirstTextRow + i, record.lines[i].view());
}

void ReadMailOf(std::string_view planetName, const MessageReader& screen) { WalkMessages(planetName, screen); }

void ReadMessages() {
  if (!MessagesWaiting(CurrentPlanet.planetName.view())) {
    const auto draw = [] {
      ClearContentPanel();
      WriteAt(10, 4, Colored(color::kBrightWhite, "You have no messages waiting."));
      WriteAt(11, 5, "Try sending some messages!");
    };
    draw();
    SetPanelView(Panel::kContent, draw);
    ClearArrivalFlag(&PlanetRecord::newMessagesFlag);
  } else {
    WalkMessages(CurrentPlanet.planetName.view(), ShowMessage);
    DrawTradeMenu();
  }
  SelectMenuPanel();
}

void DrawRecipientChoice() {
  ClearContentPanel();
  WriteAt(10, 4, Colored(color::kBrightYellow, "Send Message To Which Planet") + Colored(color::kBrightRed, ":"));
  WriteAt(21, 5,
          Colored(color::kBrightRed, "(") + Colored(color::kBrightWhite, "A") + Colored(color::kBrightRed, ")") +
              " " + Colored(color::kBrightGreen, "Aborts"));
  ShowPlanetList();
}

std::string PickRecipient() {
  DrawRecipientChoice();
  SetPanelView(Panel::kContent, DrawRecipientChoice);
  int number = -1;
  PickPlanet(number);
  ErasePickerBrackets();
  const int count = PlanetsListed(CurrentGameRecord);
  SelectMenuPanel();
  if (number < 1 || number > count) return std::string(kAllPlanets);
  return std::string(CurrentGameRecord.planetNames[number - 1].view());
}

void WriteMessage() {
  MessageRecord record;
  record.toAll = 0;
  record.unused81 = 0;
  record.fromPlanet = CurrentPlanet.planetName.view();
  record.sentTurn = CurrentGameRecord.turn;
  record.toPlanet = PickRecipient();
  if (record.toPlanet == CurrentPlanet.planetName.view()) {
    SelectContentPanel();
    WriteAt(5, 2, Colored(color::kBrightYellow, "You can not send yourself messages!"));
    SetPanelView(Panel::kContent, [] {
      DrawRecipientChoice();
      WriteAt(5, 2, Colored(color::kBrightYellow, "You can not send yourself messages!"));
    });
  } else if (record.toPlanet != kAllPlanets) {
    EditMessage(record);
  }
  SelectMenuPanel();
}

void EditMessage(MessageRecord& record) {
  record.sentTurn = CurrentGameRecord.turn;
  ClearContentPanel();
  ShowMessageHeader(record);
  ClearMessage(record);
  std::string carry;
  ShowEditorHelp();

  int line = 0;  // the line being edited, 1 to 15 (0 before the first)
  std::string last;
  int menuRow = 5;
  bool menuDrawn = false;
  for (;;) {
    // Input phase.
    for (;;) {
      if (last == kBackToken && line > 1) {
        record.lines[line - 1] = "";
        carry = std::string(record.lines[line - 2].view());
        line -= 2;
      }
      last.clear();
      ++line;
      SelectStatusPanel();
      WriteAt(13, 3, Colored(color::kBrightYellow, IntToStr(line, 2)));
      SelectContentPanel();
      DoorGotoXY(2, static_cast<uint8_t>(line + 4));
      DoorWrite(std::string(color::kBrightWhite) + carry, false);
      DoorReadWrappedLine(last, kLineLength, ' ', carry, line < kMessageLines, line > 1);
      record.lines[line - 1] = last;
      if (last.empty() || (line == kMessageLines && last != kBackToken)) break;
    }

    // Menu phase. The menu stays drawn between visits, but its cursor
    // belongs to the menu panel whatever the editor selected last.
    SetEditorViews(record, line);
    if (!menuDrawn) {
      DrawSaveEditMenu();
      menuDrawn = true;
    }
    SelectMenuPanel();
    if (menuRow == 7) menuRow = 5;
    bool resume = false;
    while (!resume) {
      switch (ChooseFrom(5, 8, 7, menuRow, "SRCA")) {
        case 'S':
          DeliverMessage(record);
          DrawTradeMenu();
          BlankStatusPanel();
          SelectContentPanel();
          return;
        case 'R':
          if (line == kMessageLines) {
            line = kMessageLines - 1;
            carry = std::string(record.lines[kMessageLines - 1].view());
          }
          resume = true;
          break;
        case 'C':
          ClearMessage(record);
          SelectContentPanel();
          for (int row = kFirstTextRow; row < kFirstTextRow + kMessageLines; ++row) {
            DoorGotoXY(1, static_cast<uint8_t>(row));
            DoorClearEol();
          }
          carry.clear();
          last.clear();
          line = 0;
          resume = true;
          break;
        default:  // A: nothing is delivered
          DrawTradeMenu();
          BlankStatusPanel();
          SelectContentPanel();
          return;
      }
    }
  }
}
