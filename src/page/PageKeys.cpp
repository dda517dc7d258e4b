// The table of the page's keys and what each does.
#include "page/PageKeys.h"

// Holds the key bindings as one constant table, finds a row in it by action, and builds the short
// state text for the front ends. The help texts pass through the marking macro unchanged, so they
// stay Russian here and whoever shows one translates it in the PageKeys context. A new action
// needs its row here and a larger array size both here and in the header.
const std::array<PageKey, 13> kPageKeys = {{
    {PageAction::kPause,
     {"Space", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Пауза или продолжение"),
     false},
    {PageAction::kStep,
     {"Right", "."},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Один шаг 15 мс (на паузе)"),
     true},
    {PageAction::kSlower,
     {"[", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Медленнее (до ×1/8)"),
     true},
    {PageAction::kFaster, {"]", ""}, FREEPATH_TRANSLATE_NOOP("PageKeys", "Быстрее (до ×1)"), true},
    {PageAction::kReset, {"R", ""}, FREEPATH_TRANSLATE_NOOP("PageKeys", "Начать заново"), true},
    {PageAction::kTrace, {"T", ""}, FREEPATH_TRANSLATE_NOOP("PageKeys", "След молекулы"), true},
    {PageAction::kProjector,
     {"P", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Цвета для проектора"),
     true},
    {PageAction::kDynamics,
     {"E", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Точная динамика вместо шагов по 15 мс"),
     true},
    {PageAction::kCorrectedLaws,
     {"C", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Законы с поправками плотного газа"),
     true},
    {PageAction::kKeyHelp, {"F1", "?"}, FREEPATH_TRANSLATE_NOOP("PageKeys", "Список клавиш"), true},
    {PageAction::kSave,
     {"Ctrl+S", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Сохранить запуск и графики"),
     false},
    {PageAction::kFullScreen,
     {"F11", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Во весь экран и обратно"),
     false},
    {PageAction::kClose,
     {"Escape", ""},
     FREEPATH_TRANSLATE_NOOP("PageKeys", "Закрыть окно"),
     false},
}};

const char* const kExactDynamicsText = FREEPATH_TRANSLATE_NOOP("PageKeys", "точная динамика");

const PageKey& KeyOf(PageAction action) {
  // Matches on the action stored in the row, not on its index, so rows can be reordered for the
  // key help without touching the enum.
  for (const PageKey& key : kPageKeys) {
    if (key.action == action) return key;
  }
  return kPageKeys.front();  // unreachable: the table holds every action
}

std::string ToolsStateText(int slowMotionDivisor, bool exactDynamics,
                           const std::string& exactDynamicsName) {
  std::string text;
  if (slowMotionDivisor > 1) text = "×1/" + std::to_string(slowMotionDivisor);
  // The separator depends on the text so far: divisor 4 gives "×1/4, " before the name, while
  // divisor 1 leaves the text empty and the name stands alone.
  if (exactDynamics) text += (text.empty() ? "" : ", ") + exactDynamicsName;
  return text;
}
