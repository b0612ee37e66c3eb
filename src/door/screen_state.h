// What the caller's screens keep between draws (DoorSession::screen): the
// view of each panel of the game screen, the key-wait observer, the quick
// status's last figures and the lobby's and the ended game's messages. Plain
// data: the menus and the lobby draw and change it (menus/screen_views,
// menus/quick_status, ...); it sits in the door's session because it lasts
// as long as the caller's screen does, across the lobby and the games.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class Panel { kHeader, kMenu, kStatus, kContent };
inline constexpr int kPanelCount = static_cast<int>(Panel::kContent) + 1;

// Draws a panel's present state from scratch (menus/screen_views).
using PanelDrawer = std::function<void()>;

// The bracket cursor of the menu waiting for a key: its window (screen column
// and row of the window's top left corner) and where its brackets stand.
struct BracketCursor {
  int windowLeft, windowTop;
  int col, width, row;
};

// Sees each key wait of a screen, with the bracket cursor or nullptr (tests).
using KeyWaitObserver = std::function<void(const BracketCursor*)>;

// A message standing in its place on a screen: its colour and text; an empty
// text when none is shown (menus/screen's MessagePlace).
struct ShownMessage {
  std::string colour, text;
};

// The figures of the quick status panel, in its drawing order.
inline constexpr size_t kQuickFigureCount = 12;

struct ScreenState {
  // Per panel, the drawer of what it shows; empty while the view is unknown.
  std::array<PanelDrawer, kPanelCount> views;
  KeyWaitObserver waitObserver;
  bool redrawing = false;  // drawers run: their clearing and setting leave the views alone

  // True while the status panel shows the quick status, with these figures.
  bool quickStatusDrawn = false;
  std::array<int32_t, kQuickFigureCount> quickStatusShown{};

  // The ended game's refusal of a key it does not offer (menu panel).
  ShownMessage endedGameRefusal;
  // The lobby: the game limit's notice (status panel), and whether the next
  // game list first clears the content panel.
  ShownMessage gameLimitNotice;
  bool contentPanelDirty = false;
};
