// Writers of the JSON object and the CSV tables, in the C locale whatever the user's is.
#include "report/Writers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

template <class Int>
std::string FormatInt(Int v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 32 characters hold every 64-bit integer
  return std::string(buf, end);
}

std::string Optional(const std::optional<double>& v, std::string_view absent) {
  if (!v || !std::isfinite(*v)) return std::string(absent);
  return FormatNumber(*v);
}

// A scalar figure under its dotted JSON path; the JSON writer nests what the CSV flattens.
struct Figure {
  std::string name;
  std::optional<double> value;  // absent: undefined
  bool integer = false;
  int64_t integerValue = 0;
};

Figure Real(std::string name, std::optional<double> v) {
  return Figure{std::move(name), v};
}
Figure Integer(std::string name, int64_t v) {
  return Figure{std::move(name), {}, true, v};
}

std::string Text(const Figure& f, std::string_view absent) {
  return f.integer ? FormatInt(f.integerValue) : Optional(f.value, absent);
}

std::vector<Figure> ParameterFigures(const Summary& s) {
  const RunParameters& p = s.parameters;
  return {Integer("discs", p.discs), Real("radius", p.radius), Real("length", p.length),
          Integer("group", p.group), Real("speed", p.speed),   Real("seconds", s.seconds),
          Integer("steps", p.steps)};
}

std::vector<Figure> FitFigures(const ChiSquareFit& f) {
  return {Real("lambda", f.lambda), Real("chi_square", f.chiSquare),
          Integer("degrees_of_freedom", f.degreesOfFreedom), Real("p_value", f.pValue),
          Integer("bins", f.bins)};
}

const char* const kFitNames[] = {"window_law", "measured_mean"};

void JsonObject(std::string& out, const std::vector<Figure>& figures) {
  out += '{';
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"' + figures[i].name + "\": " + Text(figures[i], "null");
  }
  out += '}';
}

}  // namespace

std::string FormatNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 64 characters hold the shortest form of every double
  return std::string(buf, end);
}

std::string WriteJson(const Summary& s) {
  std::string out = "{\n  \"parameters\": ";
  JsonObject(out, ParameterFigures(s));
  out += ",\n  \"seeds\": [";
  for (std::size_t i = 0; i < s.seeds.size(); ++i) {
    if (i > 0) out += ", ";
    out += FormatInt(s.seeds[i]);
  }
  out += "],\n";
  out += "  \"tracer_points\": " + FormatInt(s.tracerPoints) + ",\n";
  out += "  \"intervals\": " + FormatInt(s.intervals) + ",\n";
  out += "  \"collision_histogram\": [";
  for (std::size_t i = 0; i < s.collisionHistogram.size(); ++i) {
    const CollisionRow& r = s.collisionHistogram[i];
    out += i > 0 ? ",\n    " : "\n    ";
    JsonObject(out, {Integer("collisions", r.collisions), Integer("intervals", r.intervals),
                     Real("poisson", r.poisson)});
  }
  out += s.collisionHistogram.empty() ? "],\n" : "\n  ],\n";
  out += "  \"mean_collisions\": " + Optional(s.meanCollisions, "null") + ",\n";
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
  out += "  \"fit\": {\n";
  const ChiSquareFit* fits[] = {&s.fitWindowLaw, &s.fitMeasuredMean};
  for (std::size_t i = 0; i < 2; ++i) {
    out += std::string("    \"") + kFitNames[i] + "\": ";
    JsonObject(out, FitFigures(*fits[i]));
    out += i == 0 ? ",\n" : "\n";
  }
  out += "  }\n}\n";
  return out;
}

std::string WriteCsv(const Summary& s) {
  std::string out;
  auto line = [&out](const std::string& name, const std::string& value) {
    out += "# " + name + ": " + value + "\n";
  };
  for (const Figure& f : ParameterFigures(s)) line("parameters." + f.name, Text(f, "nan"));
  std::string seeds;
  for (std::size_t i = 0; i < s.seeds.size(); ++i) {
    if (i > 0) seeds += ' ';
    seeds += FormatInt(s.seeds[i]);
  }
  line("seeds", seeds);
  line("tracer_points", FormatInt(s.tracerPoints));
  line("intervals", FormatInt(s.intervals));
  line("mean_collisions", Optional(s.meanCollisions, "nan"));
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
  const ChiSquareFit* fits[] = {&s.fitWindowLaw, &s.fitMeasuredMean};
  for (std::size_t i = 0; i < 2; ++i) {
    for (const Figure& f : FitFigures(*fits[i])) {
      line(std::string("fit.") + kFitNames[i] + "." + f.name, Text(f, "nan"));
    }
  }
  out += "collisions,intervals,poisson\n";
  for (const CollisionRow& r : s.collisionHistogram) {
    out += FormatInt(r.collisions) + "," + FormatInt(r.intervals) + "," +
           Optional(r.poisson, "nan") + "\n";
  }
  out += "\nbin,upper_edge,groups,poisson\n";
  for (const LengthRow& r : s.pathLengthHistogram) {
    out += FormatInt(r.bin) + "," + Optional(r.upperEdge, "nan") + "," + FormatInt(r.groups) + "," +
           Optional(r.poisson, "nan") + "\n";
  }
  return out;
}
