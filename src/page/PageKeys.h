// The page's keys: one table of every keyed action of the simulation page with its keys and
// its help text, which the desktop's shortcuts, its context menu and its key help window read,
// and the web page after them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Marks a help text for the translator: lupdate reads it as QT_TRANSLATE_NOOP (the build's
// -tr-function-alias), and it is the text itself.
#define FREEPATH_TRANSLATE_NOOP(context, text) text

// The translator's context of the help texts.
inline constexpr char kPageKeysContext[] = "PageKeys";

enum class PageAction : uint8_t {
  kPause,
  kStep,
  kSlower,
  kFaster,
  kReset,
  kTrace,
  kProjector,
  kDynamics,
  kCorrectedLaws,
  kKeyHelp,
  kSave,
  kFullScreen,
  kClose,
};

struct PageKey {
  PageAction action;
  // The keys that do it, in the names both front ends map: "Space", "Right", "Escape", "F1",
  // "F11", "Ctrl+S", a letter in upper case (either case works) or the character itself
  // ("." "[" "]" "?"). The second is empty when there is one.
  std::array<std::string_view, 2> keys;
  // What it does, in Russian (UTF-8), translated in kPageKeysContext.
  const char* help;
  // Whether the arena's context menu (and the web page's row) offers it.
  bool inMenu;
};

// Every keyed action, in the order the key help lists them.
extern const std::array<PageKey, 13> kPageKeys;

// The row of an action.
const PageKey& KeyOf(PageAction action);

// The state the front ends show next to the pause: empty in the default state (×1, the stepped
// gas), else the slow-motion factor ("×1/4") and, for the exact gas, its name, joined by ", ".
// exactDynamicsName is the translated kExactDynamicsText.
std::string ToolsStateText(int slowMotionDivisor, bool exactDynamics,
                           const std::string& exactDynamicsName);
// The exact gas's name as ToolsStateText shows it, translated in kPageKeysContext.
extern const char* const kExactDynamicsText;
