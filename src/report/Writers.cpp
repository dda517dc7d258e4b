// Writers of the JSON object and the CSV tables, in the C locale whatever the user's is.
#include "report/Writers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Works for the signed and unsigned widths that the totals and rows use. std::to_chars consults no
// locale, so no thousands separator can get into the output.
template <class Int>
std::string FormatInt(Int v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 32 characters hold every 64-bit integer
  // std::to_chars writes no terminating zero, so the string is built from the range up to end.
  return std::string(buf, end);
}

// The caller picks the word for an undefined figure: "null" for JSON, "nan" for the CSV. A value
// that is present but not finite gets the same word; FormatNumber alone would write "null" for it,
// even in the CSV.
std::string Optional(const std::optional<double>& v, std::string_view absent) {
  if (!v || !std::isfinite(*v)) return std::string(absent);
  return FormatNumber(*v);
}

// A scalar figure under its dotted JSON path; the JSON writer nests what the CSV flattens.
struct Figure {
  std::string name;
  std::optional<double> value;  // absent: undefined
  // Selects integerValue over value. Counts stay in 64-bit integers because a double holds whole
  // numbers exactly only up to 2^53.
  bool integer = false;
  int64_t integerValue = 0;
  // When set, it wins over both numbers: Text and JsonText look at it first.
  std::optional<std::string> text;  // a text figure; empty text: none (JSON null)
};

Figure Real(std::string name, std::optional<double> v) {
  return Figure{std::move(name), v, false, 0, std::nullopt};
}
Figure Integer(std::string name, int64_t v) {
  return Figure{std::move(name), std::nullopt, true, v, std::nullopt};
}

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 kept as it is.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The cast matters where char is signed: the bytes of a UTF-8 sequence from 0x80 up would be
      // negative there, compare below 0x20 and be escaped one by one.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The escape is six characters and a terminator, which fits in 8 because the value is below
      // 0x20.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// The CSV form of a figure: text goes out bare, without quotes or escapes. The order of the tests
// has to match JsonText, or the two outputs would show different members of the same figure.
std::string Text(const Figure& f, std::string_view absent) {
  if (f.text) return f.text->empty() ? std::string(absent) : *f.text;
  return f.integer ? FormatInt(f.integerValue) : Optional(f.value, absent);
}

// The JSON form: text is quoted and escaped, and an empty text becomes a bare null, not an empty
// string.
std::string JsonText(const Figure& f) {
  if (f.text) return f.text->empty() ? "null" : JsonString(*f.text);
  if (f.integer) return FormatInt(f.integerValue);
  return Optional(f.value, "null");
}

std::vector<Figure> ParameterFigures(const Summary& s) {
  const RunParameters& p = s.parameters;
  // Both writers take the parameters from this list, so a figure added here appears in the JSON
  // object and as a "parameters." line of the CSV, in this order.
  return {Integer("discs", p.discs), Real("radius", p.radius), Real("length", p.length),
          Integer("group", p.group), Real("speed", p.speed),   Real("seconds", s.seconds),
          Integer("steps", p.steps)};
}

const char* DynamicsName(Dynamics d) {
  return d == Dynamics::kExact ? "exact" : "stepped";
}

// Degrees of freedom below 1 mean that no test can be made: they are shown undefined, with the
// reason beside them.
std::vector<Figure> FitFigures(const ChiSquareFit& f) {
  // With 0 degrees of freedom, for example, the figure is built as an absent real: it reads null
  // or nan, not 0.
  Figure degrees = f.degreesOfFreedom >= 1 ? Integer("degrees_of_freedom", f.degreesOfFreedom)
                                           : Real("degrees_of_freedom", std::nullopt);
  // An empty reason is written as null or nan, so the key is present whether or not the test could
  // be made.
  Figure reason{"reason", std::nullopt, false, 0, f.unavailable};
  return {Real("lambda", f.lambda),  Real("chi_square", f.chiSquare), std::move(degrees),
          Real("p_value", f.pValue), Integer("bins", f.bins),         std::move(reason)};
}

std::string JsonList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The separator goes before all but the first text, so an empty list gives [] and no comma
    // trails.
    if (i > 0) out += ", ";
    out += JsonString(texts[i]);
  }
  return out + ']';
}

// The study's origin and the sums that the figures above cannot give back exactly: enough for
// a merge of shards to rebuild the totals of one run of them all.
std::string StudyJson(const StudyTotals& t) {
  // The three sums of lengths go in as the quoted text of HexText, not as decimal numbers.
  // WriteCsv lists the same keys by hand under "study.", so a key added here has to be added there
  // too. A study without a fixed bin width has null here and nan in the CSV.
  std::string out =
      "{\"seed\": " + FormatInt(t.seed) + ", \"first_run\": " + FormatInt(t.firstRun) +
      ", \"runs\": " + FormatInt(t.Runs()) +
      ", \"fixed_bin_width\": " + (t.bins.fixedWidth ? FormatNumber(*t.bins.fixedWidth) : "null") +
      ", \"free_paths\": " + FormatInt(t.freePaths) +
      ", \"disc_collisions\": " + FormatInt(t.discCollisions) +
      ", \"wall_bounces\": " + FormatInt(t.wallBounces) +
      ", \"length_groups\": " + FormatInt(t.groups) +
      ", \"path_length\": " + JsonString(t.pathLength.HexText()) +
      ", \"group_length_sum\": " + JsonString(t.groupLengthSum.HexText()) +
      ", \"group_length_squares\": " + JsonString(t.groupLengthSquares.HexText());
  return out + "}";
}

constexpr std::size_t kFits = 3;
// The order is shared with the fits arrays in WriteJson and WriteCsv: a fit is matched to its name
// by index alone, so the three lists must change together.
const char* const kFitNames[kFits] = {"window_law", "measured_mean", "path_length_window_law"};

void JsonObject(std::string& out, const std::vector<Figure>& figures) {
  out += '{';
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) out += ", ";
    // The name is written without escaping, so it has to be free of quotes, backslashes and
    // control characters.
    out += '"' + figures[i].name + "\": " + JsonText(figures[i]);
  }
  out += '}';
}

}  // namespace

std::string FormatNumber(double v) {
  if (!std::isfinite(v)) return "null";
#if defined(__cpp_lib_to_chars)
  // Without a format argument, std::to_chars itself picks the shorter of the fixed and exponent
  // forms, the choice that ShortestNumberText rebuilds by hand.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 64 characters hold the shortest form of every double
  return std::string(buf, end);
#else
  return ShortestNumberText(v);
#endif
}

// Finds the digits first, then lays them out both ways and keeps the shorter. v must be finite:
// the parsing below relies on printf's exponent form. For 0.00125 the digits are 125 and the
// exponent is -3.
std::string ShortestNumberText(double v) {
  constexpr int kMaxDigits = 17;  // enough for every double to read back exactly
  char buf[64];
  // The fewest significant digits whose correctly rounded form reads back to v: printf's %e
  // rounds to the nearest, which is the nearest of the candidates with that many digits.
  int digitCount = 1;
  // 17 digits are not tested: when 1 to 16 all fail to read back, the loop ends with digitCount at
  // 17, which is known to suffice.
  for (; digitCount < kMaxDigits; ++digitCount) {
    std::snprintf(buf, sizeof buf, "%.*e", digitCount - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  // Needed after a loop that ran out, since buf then still holds the failed 16-digit attempt.
  std::snprintf(buf, sizeof buf, "%.*e", digitCount - 1, v);
  const std::string scientific(buf);
  // The sign is taken from the text, not from v < 0, so negative zero keeps it and comes out as
  // -0.
  const bool negative = scientific.front() == '-';
  const std::size_t e = scientific.find('e');
  std::string digits;
  // Starts past the sign and stops at the e, so the digits gathered leave out the point and the
  // exponent.
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
  }
  // The power of ten of the first digit; atoi accepts the explicit plus sign that printf writes.
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  // The exponent form as to_chars writes it: no point after a single digit, the exponent's sign
  // and at least two digits.
  std::string exponentForm = digits.substr(0, 1);
  // A lone digit gets no point: 1e+05, but 1.25e-03.
  if (digits.size() > 1) exponentForm += "." + digits.substr(1);
  std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  exponentForm += buf;
  std::string fixedForm;
  const int count = static_cast<int>(digits.size());
  // True when no digit falls after the point. 2^60 needs 16 digits to read back, but its fixed
  // form has to show all 19, 1152921504606846976, and not pad the 16 with zeros.
  if (exponent >= count - 1) {
    // A whole number: written exactly, every digit (the fixed form of that many characters
    // closest to v is v itself).
    char whole[320];  // the largest double has 309 digits
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
    fixedForm = whole;
  } else if (exponent >= 0) {
    // The first digit stands for 10^exponent, so exponent + 1 digits precede the point: 125 with
    // exponent 1 gives 12.5.
    const std::size_t point = static_cast<std::size_t>(exponent) + 1;
    fixedForm = digits.substr(0, point) + "." + digits.substr(point);
  } else {
    // One zero fewer than the exponent's size follows the point: 125 with exponent -3 gives
    // 0.00125.
    fixedForm = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  // Neither form carries the sign yet, so it cannot sway the comparison. On a tie the fixed form
  // wins: 10000 stays as it is against 1e+04, while 100000 becomes 1e+05.
  const std::string& shorter = fixedForm.size() <= exponentForm.size() ? fixedForm : exponentForm;
  return (negative ? "-" : "") + shorter;
}

std::string ToolVersion() {
  return FREEPATH_VERSION;
}

// Builds the object by hand, so the order of the statements is the order of the keys. A scalar
// line ends with its own comma, and "study", the last key, closes the object without one; a key
// added after it would need the comma moved.
std::string WriteJson(const Summary& s) {
  // Which program, of which version, wrote the figures: a reader can tell outputs apart.
  std::string out = std::string("{\n  \"tool\": {\"name\": \"") + kFiguresToolName +
                    "\", \"version\": \"" + ToolVersion() + "\"},\n  \"parameters\": ";
  JsonObject(out, ParameterFigures(s));
  out += ",\n  \"dynamics\": \"" + std::string(DynamicsName(s.parameters.dynamics)) + "\"";
  out += ",\n  \"first_seed\": " + FormatInt(s.totals.FirstSeed()) + ",\n";
  out += "  \"last_seed\": " + FormatInt(s.totals.LastSeed()) + ",\n";
  out += "  \"tracer_points\": " + FormatInt(s.tracerPoints) + ",\n";
  out += "  \"intervals\": " + FormatInt(s.intervals) + ",\n";
  out += "  \"collision_histogram\": [";
  for (std::size_t i = 0; i < s.collisionHistogram.size(); ++i) {
    const CollisionRow& r = s.collisionHistogram[i];
    // A row after the first brings the comma that ends the row before it, so the last row has none
    // after it.
    out += i > 0 ? ",\n    " : "\n    ";
    JsonObject(out, {Integer("collisions", r.collisions), Integer("intervals", r.intervals),
                     Real("poisson", r.poisson)});
  }
  // An empty histogram closes on the same line as [], with no blank line inside.
  out += s.collisionHistogram.empty() ? "],\n" : "\n  ],\n";
  out += "  \"mean_collisions\": " + Optional(s.meanCollisions, "null") + ",\n";
  // The predicted figures are plain doubles, not optionals; FormatNumber still turns one that is
  // not finite into null, as JSON has no notation for it.
  out += "  \"predicted_mean\": " + FormatNumber(s.predictedMean) + ",\n";
  out += "  \"collision_variance\": " + Optional(s.collisionVariance, "null") + ",\n";
  out += "  \"fano\": " + Optional(s.fano, "null") + ",\n";
  out += "  \"disc_collisions_per_interval\": " + Optional(s.discCollisionsPerInterval, "null") +
         ",\n";
  out +=
      "  \"predicted_disc_collisions_per_interval\": " + FormatNumber(s.predictedDiscCollisions) +
      ",\n";
  out += "  \"wall_bounces_per_interval\": " + Optional(s.wallBouncesPerInterval, "null") + ",\n";
  out +=
      "  \"predicted_wall_bounces_per_interval\": " + FormatNumber(s.predictedWallBounces) + ",\n";
  out += "  \"poisson_mean\": " + FormatNumber(s.poissonMean) + ",\n";
  out += "  \"mean_free_path\": " + Optional(s.meanFreePath, "null") + ",\n";
  out += "  \"mean_free_path_theory\": " + FormatNumber(s.meanFreePathTheory) + ",\n";
  out += "  \"path_length_histogram\": [";
  for (std::size_t i = 0; i < s.pathLengthHistogram.size(); ++i) {
    const LengthRow& r = s.pathLengthHistogram[i];
    out += i > 0 ? ",\n    " : "\n    ";
    JsonObject(out, {Integer("bin", r.bin), Real("upper_edge", r.upperEdge),
                     Integer("groups", r.groups), Real("poisson", r.poisson)});
  }
  out += s.pathLengthHistogram.empty() ? "],\n" : "\n  ],\n";
  out += "  \"bin_width\": " + FormatNumber(s.binWidth) + ",\n";
  out += "  \"mean_group_length\": " + Optional(s.meanGroupLength, "null") + ",\n";
  out += "  \"group_length_variance\": " + Optional(s.groupLengthVariance, "null") + ",\n";
  out += "  \"group_length_law_mean\": " + FormatNumber(s.lengthLawMean) + ",\n";
  out += "  \"fit\": {\n";
  // In the order of kFitNames.
  const ChiSquareFit* fits[kFits] = {&s.fitWindowLaw, &s.fitMeasuredMean, &s.fitLengthLaw};
  for (std::size_t i = 0; i < kFits; ++i) {
    out += std::string("    \"") + kFitNames[i] + "\": ";
    JsonObject(out, FitFigures(*fits[i]));
    // The comma is left out after the last fit, where JSON would not allow it.
    out += i + 1 < kFits ? ",\n" : "\n";
  }
  out += "  },\n";
  out += "  \"warnings\": " + JsonList(s.warnings) + ",\n";
  out += "  \"study\": " + StudyJson(s.totals) + "\n}\n";
  return out;
}

std::string WriteCsv(const Summary& s) {
  std::string out;
  // The value is written as it stands, unquoted, so it has to be a single line for the "# " prefix
  // to cover it.
  auto line = [&out](const std::string& name, const std::string& value) {
    out += "# " + name + ": " + value + "\n";
  };
  line("tool.name", kFiguresToolName);
  line("tool.version", ToolVersion());
  for (const Figure& f : ParameterFigures(s)) line("parameters." + f.name, Text(f, "nan"));
  line("dynamics", DynamicsName(s.parameters.dynamics));
  line("first_seed", FormatInt(s.totals.FirstSeed()));
  line("last_seed", FormatInt(s.totals.LastSeed()));
  line("tracer_points", FormatInt(s.tracerPoints));
  line("intervals", FormatInt(s.intervals));
  line("mean_collisions", Optional(s.meanCollisions, "nan"));
  // A plain double converts to an optional here so that a value that is not finite reads nan;
  // FormatNumber would put the JSON word null into the CSV.
  line("predicted_mean", Optional(s.predictedMean, "nan"));
  line("collision_variance", Optional(s.collisionVariance, "nan"));
  line("fano", Optional(s.fano, "nan"));
  line("disc_collisions_per_interval", Optional(s.discCollisionsPerInterval, "nan"));
  line("predicted_disc_collisions_per_interval", Optional(s.predictedDiscCollisions, "nan"));
  line("wall_bounces_per_interval", Optional(s.wallBouncesPerInterval, "nan"));
  line("predicted_wall_bounces_per_interval", Optional(s.predictedWallBounces, "nan"));
  line("poisson_mean", Optional(s.poissonMean, "nan"));
  line("mean_free_path", Optional(s.meanFreePath, "nan"));
  line("mean_free_path_theory", Optional(s.meanFreePathTheory, "nan"));
  line("bin_width", Optional(s.binWidth, "nan"));
  line("mean_group_length", Optional(s.meanGroupLength, "nan"));
  line("group_length_variance", Optional(s.groupLengthVariance, "nan"));
  line("group_length_law_mean", Optional(s.lengthLawMean, "nan"));
  // Every warning has the same name, so a reader has to collect repeated "warning" lines and not
  // let the last replace the others.
  for (const std::string& warning : s.warnings) line("warning", warning);
  const StudyTotals& t = s.totals;
  // The same keys as StudyJson, flattened with a "study." prefix; the sums of lengths are the same
  // HexText, here without quotes.
  line("study.seed", FormatInt(t.seed));
  line("study.first_run", FormatInt(t.firstRun));
  line("study.runs", FormatInt(t.Runs()));
  line("study.fixed_bin_width", t.bins.fixedWidth ? FormatNumber(*t.bins.fixedWidth) : "nan");
  line("study.free_paths", FormatInt(t.freePaths));
  line("study.disc_collisions", FormatInt(t.discCollisions));
  line("study.wall_bounces", FormatInt(t.wallBounces));
  line("study.length_groups", FormatInt(t.groups));
  line("study.path_length", t.pathLength.HexText());
  line("study.group_length_sum", t.groupLengthSum.HexText());
  line("study.group_length_squares", t.groupLengthSquares.HexText());
  // Must keep the order of kFitNames, as in WriteJson.
  const ChiSquareFit* fits[kFits] = {&s.fitWindowLaw, &s.fitMeasuredMean, &s.fitLengthLaw};
  for (std::size_t i = 0; i < kFits; ++i) {
    for (const Figure& f : FitFigures(*fits[i])) {
      // The nesting of the JSON becomes a dotted name, such as fit.window_law.p_value.
      line(std::string("fit.") + kFitNames[i] + "." + f.name, Text(f, "nan"));
    }
  }
  // The header is written even when the histogram has no rows, so both tables can be found in any
  // output.
  out += "collisions,intervals,poisson\n";
  for (const CollisionRow& r : s.collisionHistogram) {
    out += FormatInt(r.collisions) + "," + FormatInt(r.intervals) + "," +
           Optional(r.poisson, "nan") + "\n";
  }
  // The leading newline makes the empty line that tells a reader where the collision table ends.
  out += "\nbin,upper_edge,groups,poisson\n";
  for (const LengthRow& r : s.pathLengthHistogram) {
    out += FormatInt(r.bin) + "," + Optional(r.upperEdge, "nan") + "," + FormatInt(r.groups) + "," +
           Optional(r.poisson, "nan") + "\n";
  }
  return out;
}
