// Command lines that the headless tool rejects, each listed once. options_test.cpp checks the
// parser's message for them, cli_inputs_test.cpp the built program: exit status 2, the message
// and the usage hint on standard error, and no file written.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rejected {

// What refuses the line: the parser, or the program's check of the files it is to write, which
// comes after a parse that succeeded.
enum class Stage { kParser, kFiles };

// One row of the table, filled by position, so the order of the fields is part of every row: a
// field inserted in the middle shifts the meaning of the rest. The row DiscsZero reads: `-n 0` is
// refused by the parser, and the message carries "'-n' (--discs)", "'0'" and "1 to 10000000". The
// quotes inside "'0'" matter, since a bare 0 would already be found in the range text.
struct Case {
  // Ends up in the googletest test name through CaseName, so it must be unique in the table and
  // made of letters, digits and underscores only. The pointer is stored as it is, which suits
  // string literals.
  const char* name;
  // A kFiles row has to be well formed for the parser: `-o @dir` is a valid option with a valid
  // value, and is refused only once the name turns out to be a directory. A bad file extension, as
  // in ChartJpg, is already the parser's business.
  Stage stage;
  // After a valid small run for the program; "@dir" stands for a directory of the test's own.
  std::vector<std::string> args;
  // Pieces that the one-line message must carry: the option, the value, what is accepted.
  std::vector<std::string> mentions;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing test would show the struct as raw bytes, pointers included, instead of the
// row's name.
inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Has the signature googletest expects of a name generator for parameterised tests. Tests named
// this way end in DiscsZero rather than in an index, so a filter keeps selecting the same row when
// others are inserted before it.
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The rows also pin down how a line is split. A word after an option that needs a value is its
// value even with a leading minus: `-L -1` must complain about '-1', not about an unknown option.
// Long names may be shortened while they stay unique, so `--d` is ambiguous between --discs and
// --dynamics. A bad value is reported even when --help follows it, as in ErrorBeforeHelp.
inline const std::vector<Case>& Cases() {
  constexpr Stage kParser = Stage::kParser;
  constexpr Stage kFiles = Stage::kFiles;
  // Many rows sit just outside a limit: 10000001 discs against a maximum of 10000000, or the seed
  // 18446744073709551616, which is 2^64 and one more than 64 bits hold. Where a bound is itself
  // excluded, the row uses the bound: radius 0.5 fails 0 < R < 0.5, whereas length 100 is allowed
  // and the row takes 100.5. Passing the range is not always enough: 0.0075 seconds lies within 0
  // < T <= 1e6 but is refused for not giving one step. A changed limit therefore means changing
  // both the value and the range text here.
  static const std::vector<Case> cases{
      {"DiscsZero", kParser, {"-n", "0"}, {"'-n' (--discs)", "'0'", "1 to 10000000"}},
      {"DiscsTooMany", kParser, {"--discs=10000001"}, {"'--discs'", "'10000001'", "1 to 10000000"}},
      {"DiscsReal", kParser, {"--discs", "2.5"}, {"'2.5'", "integer"}},
      {"DiscsTrailing", kParser, {"-n10x"}, {"'10x'", "--discs"}},
      {"DiscsEmpty", kParser, {"--discs="}, {"''", "--discs"}},
      {"DiscsMalformed", kParser, {"--discs=ten"}, {"'ten'", "'--discs'", "1 to 10000000"}},
      {"RadiusZero", kParser, {"-r", "0"}, {"--radius", "'0'", "0 < R < 0.5"}},
      {"RadiusHalf", kParser, {"--radius", "0.5"}, {"'0.5'", "0 < R < 0.5"}},
      {"RadiusHalfShort", kParser, {"-r", "0.5"}, {"'0.5'", "--radius", "0 < R < 0.5"}},
      {"RadiusComma", kParser, {"--radius", "0,035"}, {"'0,035'", "0 < R < 0.5"}},
      {"RadiusNan", kParser, {"--radius", "nan"}, {"'nan'"}},
      {"RadiusMalformed", kParser, {"--radius=abc"}, {"'abc'", "'--radius'", "0 < R < 0.5"}},
      {"LengthZero", kParser, {"-L", "0"}, {"'0'", "--length", "0.001 <= L <= 100"}},
      {"LengthNegative", kParser, {"-L", "-1"}, {"--length", "'-1'", "0.001 <= L <= 100"}},
      {"LengthAbove", kParser, {"--length", "100.5"}, {"'100.5'", "0.001 <= L <= 100"}},
      {"LengthInfinite", kParser, {"--length", "inf"}, {"'inf'"}},
      {"LengthBelowMinimum", kParser, {"-L", "1e-300"}, {"'1e-300'", "0.001 <= L <= 100"}},
      {"LengthComma", kParser, {"--length", "0,3"}, {"'0,3'", "0.001 <= L <= 100"}},
      {"GroupZero", kParser, {"-k", "0"}, {"--group", "'0'", "1 to 100"}},
      {"GroupAbove", kParser, {"--group", "101"}, {"'101'", "1 to 100"}},
      {"GroupAboveShort", kParser, {"-k", "101"}, {"'101'", "--group", "1 to 100"}},
      {"GroupReal", kParser, {"--group", "2.0"}, {"'2.0'", "1 to 100"}},
      {"SpeedZero", kParser, {"-v", "0"}, {"--speed", "'0'", "0 < S <= 100"}},
      {"SpeedNegative", kParser, {"-v", "-1"}, {"'-1'", "--speed", "0 < S <= 100"}},
      {"SpeedAbove", kParser, {"--speed", "1e3"}, {"'1e3'", "0 < S <= 100"}},
      {"SpeedWord", kParser, {"--speed", "fast"}, {"'fast'", "0 < S <= 100"}},
      {"SecondsZero", kParser, {"-t", "0"}, {"--seconds", "'0'", "0 < T <= 1e6"}},
      {"SecondsAbove", kParser, {"--seconds", "1000001"}, {"'1000001'", "0 < T <= 1e6"}},
      {"SecondsAboveExponent", kParser, {"-t", "2e6"}, {"'2e6'", "--seconds", "0 < T <= 1e6"}},
      {"SecondsOfNoStep", kParser, {"-t", "0.007"}, {"'0.007'", "--seconds", "at least one step"}},
      {"SecondsOfHalfAStep", kParser, {"--seconds=0.0075"}, {"'0.0075'", "at least one step"}},
      {"SecondsSmallestReal", kParser, {"-t", "4.9e-324"}, {"'4.9e-324'", "at least one step"}},
      {"SecondsWord", kParser, {"--seconds", "ten"}, {"'ten'"}},
      {"SecondsWithUnit", kParser, {"--seconds", "60s"}, {"'60s'", "0 < T <= 1e6"}},
      {"DynamicsUnknown", kParser, {"--dynamics", "euler"}, {"'euler'", "stepped or exact"}},
      {"DynamicsCase", kParser, {"--dynamics=Exact"}, {"'Exact'", "'--dynamics'"}},
      {"DynamicsEmpty", kParser, {"--dynamics="}, {"''", "stepped or exact"}},
      {"DynamicsMissing", kParser, {"--dynamics"}, {"'--dynamics'", "needs a value"}},
      {"DiscsOrDynamics", kParser, {"--d", "5"}, {"ambiguous", "'--d'"}},
      {"SeedNegative", kParser, {"-s", "-1"}, {"--seed", "'-1'", "unsigned 64-bit"}},
      {"SeedNegativeLong", kParser, {"--seed", "-3"}, {"'-3'", "'--seed'", "unsigned 64-bit"}},
      {"SeedOverflow",
       kParser,
       {"--seed", "18446744073709551616"},
       {"'18446744073709551616'", "18446744073709551615"}},
      {"SeedHex", kParser, {"--seed", "0x10"}, {"'0x10'"}},
      {"SeedHexShort", kParser, {"-s", "0x10"}, {"'0x10'", "--seed", "unsigned 64-bit"}},
      {"RunsZero", kParser, {"--runs", "0"}, {"'--runs'", "'0'", "1 to 1000000000"}},
      {"RunsAbove", kParser, {"--runs", "1000000001"}, {"'1000000001'", "1 to 1000000000"}},
      {"RunsWord", kParser, {"--runs=many"}, {"'many'", "1 to 1000000000"}},
      {"JobsZero", kParser, {"-j", "0"}, {"--jobs", "'0'", "1 to 1024"}},
      {"JobsAbove", kParser, {"--jobs=1025"}, {"'1025'", "1 to 1024"}},
      {"JobsAboveShort", kParser, {"-j", "1025"}, {"'1025'", "--jobs", "1 to 1024"}},
      {"JobsWord", kParser, {"--jobs", "two"}, {"'two'", "1 to 1024"}},
      {"ThreadsZero", kParser, {"--threads", "0"}, {"--threads", "'0'", "1 to 256"}},
      {"ThreadsAbove", kParser, {"--threads=257"}, {"'257'", "1 to 256"}},
      {"FormatXml", kParser, {"-f", "xml"}, {"--format", "'xml'", "json or csv"}},
      {"FormatCase", kParser, {"--format", "JSON"}, {"'JSON'", "json or csv"}},
      {"ChartSizeSmall", kParser, {"--chart-size", "15x162"}, {"'15x162'", "16 to 8192"}},
      {"ChartSizeLarge", kParser, {"--chart-size", "441x8193"}, {"'441x8193'", "16 to 8192"}},
      {"ChartSizeBothSmall", kParser, {"--chart-size", "8x8"}, {"'8x8'", "16 to 8192"}},
      {"ChartSizeOneSide", kParser, {"--chart-size", "441"}, {"'441'", "WxH"}},
      {"ChartSizeNegative", kParser, {"--chart-size", "-441x162"}, {"'-441x162'"}},
      {"ChartSizeWord", kParser, {"--chart-size", "441by162"}, {"'441by162'", "WxH"}},
      {"OutputEmpty", kParser, {"--output="}, {"''", "'--output'", "file name"}},
      {"OutputIsADirectory", kFiles, {"-o", "@dir"}, {"'--output'", "directory"}},
      {"ChartInMissingDirectory",
       kFiles,
       {"--chart1", "/nonexistent-freepath-dir/c.png"},
       {"'/nonexistent-freepath-dir/c.png'", "'--chart1'", "writable directory"}},
      {"ChartIsADirectory", kFiles, {"--chart2", "@dir"}, {"'--chart2'", "directory"}},
      {"MissingValueAtEnd", kParser, {"-t"}, {"'-t'", "needs a value", "0 < T <= 1e6"}},
      {"MissingLongValue", kParser, {"--seed"}, {"'--seed'", "needs a value"}},
      {"MissingLengthValue",
       kParser,
       {"--length"},
       {"'--length'", "needs a value", "0.001 <= L <= 100"}},
      {"UnknownLong", kParser, {"--frobnicate"}, {"unknown option", "'--frobnicate'", "--help"}},
      {"UnknownLongWithWord", kParser, {"--colour", "red"}, {"unknown option", "'--colour'"}},
      {"UnknownShort", kParser, {"-x"}, {"unknown option", "'-x'"}},
      {"UnknownShortWithNumber", kParser, {"-x", "1"}, {"unknown option", "'-x'"}},
      {"AmbiguousPrefix", kParser, {"--chart", "a.png"}, {"ambiguous", "'--chart'"}},
      {"FlagWithValue", kParser, {"--progress=yes"}, {"'--progress'", "no value", "'yes'"}},
      {"ShortFlagWithValue", kParser, {"-hx"}, {"'-h'", "no value", "'x'"}},
      {"Positional", kParser, {"input.txt"}, {"unexpected argument", "'input.txt'"}},
      {"PositionalJson", kParser, {"gas.json"}, {"unexpected argument", "'gas.json'"}},
      {"AfterDoubleDash", kParser, {"--", "-n"}, {"unexpected argument", "'-n'"}},
      {"FirstRunAbove",
       kParser,
       {"--first-run", "1000000000000001"},
       {"'--first-run'", "'1000000000000001'", "0 to 1000000000000000"}},
      {"FirstRunNegative", kParser, {"--first-run=-1"}, {"'-1'", "0 to 1000000000000000"}},
      {"BinWidthZero", kParser, {"--bin-width", "0"}, {"'--bin-width'", "0.0001 <= W <= 100"}},
      {"BinWidthBelow", kParser, {"--bin-width=0.00009"}, {"'0.00009'", "0.0001 <= W <= 100"}},
      {"ChartJpg", kParser, {"--chart1", "c1.jpg"}, {"'c1.jpg'", "'--chart1'", ".png"}},
      {"ChartUpperJpeg", kParser, {"--chart2=sub.d/c.JPEG"}, {"'sub.d/c.JPEG'", ".png"}},
      {"StrictWithValue", kParser, {"--strict=yes"}, {"'--strict'", "no value", "'yes'"}},
      {"ErrorBeforeHelp", kParser, {"-n", "0", "--help"}, {"'0'"}},
  };
  // The vector is built on the first call and lives until the program ends, so references to its
  // rows stay valid. Being local to the function, it is also ready for a caller that runs during
  // static initialisation, whichever source file comes first.
  return cases;
}

}  // namespace rejected
