// Reading the program's command line and its help and version texts.
#include "ui/CommandLine.h"

namespace {

const QString kSeedOption = QStringLiteral("--seed");

// Decimal digits only: no sign, no spaces, no other base, within 64 bits.
std::optional<uint64_t> ParseSeed(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return static_cast<uint64_t>(value);
}

CommandLine Failure(const QString& message) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.error = message + QLatin1Char(' ') + CommandLine::tr("Справка: freepath --help");
  return line;
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) {
  CommandLine line;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Help and version leave everything else unread.
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      return CommandLine{Action::Help, std::nullopt, QString()};
    }
    if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
      return CommandLine{Action::Version, std::nullopt, QString()};
    }
    QString value;
    if (argument == kSeedOption) {
      if (i + 1 >= arguments.size()) {
        return Failure(tr("freepath: после --seed нужно число."));
      }
      value = arguments[++i];
    } else if (argument.startsWith(kSeedOption + QLatin1Char('='))) {
      value = argument.mid(kSeedOption.size() + 1);
    } else {
      return Failure(tr("freepath: неизвестный параметр «%1».").arg(argument));
    }
    const std::optional<uint64_t> seed = ParseSeed(value);
    if (!seed) {
      return Failure(
          tr("freepath: зерно «%1» не является целым числом от 0 до 18446744073709551615.")
              .arg(value));
    }
    line.firstSeed = seed;
  }
  return line;
}

QString CommandLine::HelpText() {
  return tr(
      "Использование: freepath [параметры]\n"
      "Демонстрация: газ твёрдых дисков, длина свободного пробега и закон Пуассона.\n"
      "\n"
      "  --seed N      запуски окна моделирования используют зёрна N, N+1, ... в порядке\n"
      "                их начала, так что опыт можно повторить; без него зерно берётся\n"
      "                от часов\n"
      "  -h, --help    показать эту справку и выйти\n"
      "  -v, --version показать версию и выйти\n"
      "\n"
      "В окне моделирования: пробел — пауза и продолжение, F11 — во весь экран,\n"
      "Ctrl+S — сохранить графики и данные запуска.\n");
}

QString CommandLine::VersionText() {
  return QStringLiteral("freepath %1\n").arg(QStringLiteral(FREEPATH_VERSION));
}
