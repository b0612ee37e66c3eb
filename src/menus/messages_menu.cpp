#include "menus/messages_menu.h"


#include "data/planets.h"
#include "data/season.h"
#include "door/input.h"
#include "menus/arrival_flags.h"
#include "menus/choices.h"
#include "menus/cursor_menu.h"
#include "menus/planet_picker.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"
#include "rules/messages.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

constexpr int kLineLength = 45;
constexpr int kFirstTextRow = 5;  // content panel row of line 1


constexpr std::array<Choice, 4> kReaderChoices = {{
    {'D', "Delete Message"},
    {'H', "Hold Message"},
    {'R', "Reply to Message"},
    {'Q', "Quit Reading"},
}};
constexpr std::array<Choice, 4> kSaveEditChoices = {{
    {'S', "Save Message"},
    {'R', "Return to Editor"},
    {'C', "Clear Message"},
    {'A', "Abort Message"},
}};

void DrawMessageScreen(const GameContext& ctx, const MessageRecord& record) {
  ClearContentPanel(ctx);
  ShowMessageHeader(record);
  ShowMessageLines(record);
}

// Under the trade menu's title line.
void DrawReaderMenu(const GameContext& ctx, const GameRecord& game) {
  BlankMenuPanel(ctx);
  // An ended game sends no messages: no reply is offered.
  DrawChoices(kReaderChoices, 7, 4, GameEnded(game) ? 'R' : 0);
}

// The message screen of the reading walk; false stops the walk.
bool ShowMessage(GameContext& ctx, MessageRecord& record, int64_t index) {
  MessagesSeen(ctx);
  ShowIndicators(ctx);

  DrawMessageScreen(ctx, record);
  SetPanelView(ctx, Panel::kContent, [&ctx, record] { DrawMessageScreen(ctx, record); });
  DrawReaderMenu(ctx, ctx.record);
  SetPanelView(ctx, Panel::kMenu, [c = &ctx] {
    DrawTradeMenu(*c);
    DrawReaderMenu(*c, c->record);
  });
  int row = 4;
  switch (Choose(ctx, kReaderChoices, 4, 7, row)) {
    case 'D':
      DeleteMessage(ctx, record, index);
      return true;
    case 'R':
      // An ended game sends nothing: the message is kept, as with Hold.
      if (StartReply(ctx, record, index) == ReplyOutcome::kReady) EditMessage(ctx, record);
      return true;
    case 'Q':
      return false;
    default:  // H: the message stays for the next visit
      return true;
  }
}

// The editor's key help in the status panel, with the line being edited.
void DrawEditorHelp(const GameContext& ctx, int line) {
  BlankStatusPanel(ctx);
  WriteAt(8, 3, Colored(color::kBrightWhite, "Line    of ") + Colored(color::kBrightYellow, "15"));
  WriteAt(3, 5,
          Colored(color::kBrightYellow, "[") + Colored(color::kBrightGreen, "ENTER") +
              Colored(color::kBrightYellow, "]") + Colored(color::kBrightWhite, " on a Blank Line"));
  WriteAt(9, 6, Colored(color::kBrightWhite, "to Edit/Save"));
  WriteAt(4, 8, Colored(color::kBrightYellow, "Wordwrap Is Turned On"));
  if (line > 0) WriteAt(13, 3, Colored(color::kBrightYellow, IntToStr(line, 2)));
}

void ShowEditorHelp(const GameContext& ctx) {
  DrawEditorHelp(ctx, 0);
  QuickStatusOverwritten(ctx);
}

// The editor as a screen drawn anew shows it: the header, the lines so far,
// the line number in the key help.
void SetEditorViews(const GameContext& ctx, const MessageRecord& record, int line) {
  SetPanelView(ctx, Panel::kContent, [&ctx, record] {
    ClearContentPanel(ctx);
    ShowMessageHeader(record);
    ShowMessageLines(record);
  });
  SetPanelView(ctx, Panel::kStatus, [&ctx, line] { DrawEditorHelp(ctx, line); });
}

void DrawSaveEditMenu(const GameContext& ctx) {
  BlankMenuPanel(ctx);
  WriteAt(8, 3, Colored(color::kBrightYellow, "SAVE/EDIT MENU"));
  DrawChoices(kSaveEditChoices, 7, 5);
  // Under the trade menu's title line.
  SetPanelView(ctx, Panel::kMenu, [c = &ctx] {
    DrawTradeMenu(*c);
    DrawSaveEditMenu(*c);
  });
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

void ReadMailOf(const GameContext& ctx, std::string_view planetName, const MessageReader& screen) {
  WalkMessages(ctx, planetName, screen);
}

void ReadMessages(GameContext& ctx) {
  const std::string_view own = ctx.planet.planetName.view();
  if (!MessagesWaiting(ctx, own)) {
    const auto draw = [&ctx] {
      ClearContentPanel(ctx);
      WriteAt(10, 4, Colored(color::kBrightWhite, "You have no messages waiting."));
      WriteAt(11, 5, "Try sending some messages!");
    };
    draw();
    SetPanelView(ctx, Panel::kContent, draw);
    ClearArrivalFlag(ctx, &PlanetRecord::newMessagesFlag);
  } else {
    WalkMessages(ctx, own, [&ctx](MessageRecord& record, int64_t index) { return ShowMessage(ctx, record, index); });
    DrawTradeMenu(ctx);
  }
  SelectMenuPanel();
}

namespace {

void DrawRecipientChoice(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(10, 4, Colored(color::kBrightYellow, "Send Message To Which Planet") + Colored(color::kBrightRed, ":"));
  WriteAt(21, 5,
          Colored(color::kBrightRed, "(") + Colored(color::kBrightWhite, "A") + Colored(color::kBrightRed, ")") +
              " " + Colored(color::kBrightGreen, "Aborts"));
  ShowPlanetList(ctx);
}

}  // namespace

std::string PickRecipient(const GameContext& ctx) {
  DrawRecipientChoice(ctx);
  SetPanelView(ctx, Panel::kContent, [c = &ctx] { DrawRecipientChoice(*c); });
  int number = -1;
  PickPlanet(ctx, number);
  ErasePickerBrackets(ctx);
  const int count = PlanetsListed(ctx.record);
  SelectMenuPanel();
  if (number < 1 || number > count) return std::string(kAllPlanets);
  return std::string(ctx.record.planetNames[number - 1].view());
}

void WriteMessage(GameContext& ctx) {
  NewMessage message = StartMessage(ctx, PickRecipient(ctx));
  switch (message.outcome) {
    case NewMessageOutcome::kToItself:
      SelectContentPanel();
      WriteAt(5, 2, Colored(color::kBrightYellow, "You can not send yourself messages!"));
      SetPanelView(ctx, Panel::kContent, [c = &ctx] {
        DrawRecipientChoice(*c);
        WriteAt(5, 2, Colored(color::kBrightYellow, "You can not send yourself messages!"));
      });
      break;
    case NewMessageOutcome::kReady:
      EditMessage(ctx, message.record);
      break;
    case NewMessageOutcome::kAborted:
      break;
  }
  SelectMenuPanel();
}

namespace {

// The editor over one message: lines typed one by one with word wrap, then
// the SAVE/EDIT menu, until the message is saved or abandoned.
class Editor {
 public:
  Editor(GameContext& ctx, MessageRecord& record) : ctx_(ctx), record_(record) {}

  void Run() {
    OpenMessage(ctx_, record_);
    ClearContentPanel(ctx_);
    ShowMessageHeader(record_);
    ShowEditorHelp(ctx_);
    do TypeLines();
    while (ChooseInMenu());
  }

 private:
  GameContext& ctx_;
  MessageRecord& record_;
  int line_ = 0;       // the line being edited, 1 to 15 (0 before the first)
  std::string carry_;  // what the next line starts with (wrapped or stepped back)
  std::string last_;   // the last line read
  int menuRow_ = 5;
  bool menuDrawn_ = false;

  // Input phase: lines until ENTER on a blank line or the last line is done.
  void TypeLines() {
    for (;;) {
      if (last_ == kBackToken && line_ > 1) {
        record_.lines[line_ - 1] = "";
        carry_ = std::string(record_.lines[line_ - 2].view());
        line_ -= 2;
      }
      last_.clear();
      ++line_;
      Invariant(line_ >= 1 && line_ <= kMessageLines, "message editor line within the message");
      SelectStatusPanel();
      WriteAt(13, 3, Colored(color::kBrightYellow, IntToStr(line_, 2)));
      SelectContentPanel();
      DoorGotoXY(2, static_cast<uint8_t>(line_ + 4));
      DoorWrite(std::string(color::kBrightWhite) + carry_, false);
      // The last line does not wrap: at its end the bell sounds and the character is dropped.
      DoorReadWrappedLine(*ctx_.door, last_, kLineLength, ' ', carry_, line_ < kMessageLines, line_ > 1);
      record_.lines[line_ - 1] = last_;
      if (last_.empty() || (line_ == kMessageLines && last_ != kBackToken)) return;
    }
  }

  // Menu phase: true goes back to typing. The menu stays drawn between visits,
  // but its cursor belongs to the menu panel whatever the editor selected last.
  bool ChooseInMenu() {
    SetEditorViews(ctx_, record_, line_);
    if (!menuDrawn_) {
      DrawSaveEditMenu(ctx_);
      menuDrawn_ = true;
    }
    SelectMenuPanel();
    if (menuRow_ == 7) menuRow_ = 5;
    switch (Choose(ctx_, kSaveEditChoices, 5, 7, menuRow_)) {
      case 'S':
        SendMessage(ctx_, record_);
        Leave();
        return false;
      case 'R':
        if (line_ == kMessageLines) {
          line_ = kMessageLines - 1;
          carry_ = std::string(record_.lines[kMessageLines - 1].view());
        }
        return true;
      case 'C':
        ClearAll();
        return true;
      default:  // A: nothing is delivered
        Leave();
        return false;
    }
  }

  void ClearAll() {
    ClearMessage(record_);
    SelectContentPanel();
    for (int row = kFirstTextRow; row < kFirstTextRow + kMessageLines; ++row) {
      DoorGotoXY(1, static_cast<uint8_t>(row));
      DoorClearEol();
    }
    carry_.clear();
    last_.clear();
    line_ = 0;
  }

  void Leave() {
    DrawTradeMenu(ctx_);
    BlankStatusPanel(ctx_);
    SelectContentPanel();
  }
};

}  // namespace

void EditMessage(GameContext& ctx, MessageRecord& record) { Editor(ctx, record).Run(); }
