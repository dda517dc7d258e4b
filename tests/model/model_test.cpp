// Vectors, discs and the collision pass: contacts, exchanges, flags and walls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/CollisionModel.h"
#include "model/sweep/SweepWide.h"

namespace {

Particle Disc(double x, double y, double vx, double vy, double r, int32_t index) {
  return Particle(MakeVector(x, y), vx, vy, r, index);
}

CollisionModel TwoDiscs(Particle a, Particle b) {
  std::vector<Particle> discs;
  discs.push_back(std::move(a));
  discs.push_back(std::move(b));
  return CollisionModel(std::move(discs));
}

TEST(VectorTest, Operations) {
  EXPECT_EQ(VecLen(MakeVector(3, 4)), 5.0);
  EXPECT_EQ(VecSqrLen(MakeVector(3, 4)), 25.0);
  EXPECT_EQ(VecLen(MakeVector(0, 0)), 0.0);
  const Vector add = VecAdd(MakeVector(1, 2), MakeVector(0.5, -0.5));
  const Vector sub = VecSub(MakeVector(1, 2), MakeVector(0.5, -0.5));
  const Vector scaled = VecScale(MakeVector(1, -2), 0.5);
  EXPECT_EQ(add.x, 1.5);
  EXPECT_EQ(add.y, 1.5);
  EXPECT_EQ(sub.x, 0.5);
  EXPECT_EQ(sub.y, 2.5);
  EXPECT_EQ(scaled.x, 0.5);
  EXPECT_EQ(scaled.y, -1.0);
}

TEST(ParticleTest, ConstructionAndRecordedPointsAreCopies) {
  Particle p(MakeVector(0.1, 0.2), 0.5, -0.25, 0.02, 7);
  EXPECT_EQ(p.pos.x, 0.1);
  EXPECT_EQ(p.vel.y, -0.25);
  EXPECT_EQ(p.radius, 0.02);
  EXPECT_EQ(p.index, 7);
  EXPECT_FALSE(p.isTracer);
  EXPECT_TRUE(p.trajectory.empty());
  p.AddTrajectoryPoint(p.pos, PathPoint::kStart);
  p.pos = MakeVector(0.9, 0.9);
  ASSERT_EQ(p.trajectory.size(), 1u);
  EXPECT_EQ(p.trajectory[0].x, 0.1);

  Vector a = MakeVector(1, 2);
  Segment s(a, MakeVector(3, 4));
  a.x = 100;
  EXPECT_EQ(s.startPoint.x, 1.0);
  EXPECT_EQ(s.endPoint.y, 4.0);
}

// One pass over a pair of discs with radius 0.25, the second starting at (bx, by).
struct PairCase {
  std::string name;
  double bx, by;
  Vector va, vb;
  bool contact;
  Vector wantA, wantB;
};

class PairPassTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairPassTest, ExchangesNormalComponents) {
  const PairCase& c = GetParam();
  CollisionModel m =
      TwoDiscs(Disc(0, 0, c.va.x, c.va.y, 0.25, 0), Disc(c.bx, c.by, c.vb.x, c.vb.y, 0.25, 1));
  m.Update();
  EXPECT_EQ(m.contacts.Get(0, 1), c.contact);
  EXPECT_NEAR(m.discs[0].vel.x, c.wantA.x, 1e-15);
  EXPECT_NEAR(m.discs[0].vel.y, c.wantA.y, 1e-15);
  EXPECT_NEAR(m.discs[1].vel.x, c.wantB.x, 1e-15);
  EXPECT_NEAR(m.discs[1].vel.y, c.wantB.y, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairPassTest,
    ::testing::Values(
        PairCase{"ExactDistanceIsContact", 0.5, 0, {1, 0}, {0, 0}, true, {0, 0}, {1, 0}},
        PairCase{"JustBeyondIsApart", 0.5000001, 0, {1, 0}, {0, 0}, false, {1, 0}, {0, 0}},
        PairCase{"HeadOn", 0.5, 0, {1, 0}, {-1, 0}, true, {-1, 0}, {1, 0}},
        PairCase{"Oblique", 0.5, 0, {1, 1}, {0, 0}, true, {0, 1}, {1, 0}},
        PairCase{
            "AngledLineOfCentres", 0.3, 0.4, {1, 0}, {0, 0}, true, {0.64, -0.48}, {0.36, 0.48}},
        PairCase{"MovingApartStillExchanges", 0.4, 0, {-1, 0}, {1, 0}, true, {1, 0}, {-1, 0}},
        PairCase{"AxisCloseButApart", 0.36, 0.36, {1, 0}, {0, 0}, false, {1, 0}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

// A pair at an exact distance from each other: b = a + d, every coordinate and difference a
// binary fraction, so that the pass computes d exactly; contact distance s = r + r.
struct DistanceCase {
  std::string name;
  double r;
  Vector a;
  Vector d;
  bool contact;
};

void PrintTo(const DistanceCase& c, std::ostream* os) {
  *os << c.name;
}

// One way of finding the pairs in contact.
struct PairWay {
  std::string name;
  CollisionModel::PairSearch search;
  SweepForm form;
  int32_t threads;
};

std::vector<PairWay> EveryPairWay() {
  using Search = CollisionModel::PairSearch;
  std::vector<PairWay> ways{{"AllPairs", Search::kAllPairs, SweepForm::kScalar, 1},
                            {"Grid", Search::kGrid, SweepForm::kScalar, 1},
                            {"GridTwoThreads", Search::kGrid, SweepForm::kScalar, 2}};
  for (const SweepForm form : AvailableSweepForms()) {
    const char* name = form == SweepForm::kScalar ? "SweepScalar"
                       : form == SweepForm::kSse2 ? "SweepSse2"
                                                  : "SweepAvx2";
    ways.push_back({name, Search::kSweep, form, 1});
  }
  return ways;
}

// Exactly the contact distance apart counts as contact, one unit in the last place farther
// does not, one nearer does; along both axes each way, and along a 3-4-5 diagonal on which
// the squared distance is exact too.
const double kHalf = 0.5;
const double kHalfUp = std::nextafter(0.5, 1.0);
const double kHalfDown = std::nextafter(0.5, 0.0);
const DistanceCase kDistanceCases[] = {
    {"RightAtContact", 0.25, {-0.25, 0.1}, {kHalf, 0}, true},
    {"RightOneUlpInside", 0.25, {-0.25, 0.1}, {kHalfDown, 0}, true},
    {"RightOneUlpOutside", 0.25, {-0.25, 0.1}, {kHalfUp, 0}, false},
    {"LeftAtContact", 0.25, {0.25, -0.1}, {-kHalf, 0}, true},
    {"LeftOneUlpOutside", 0.25, {0.25, -0.1}, {-kHalfUp, 0}, false},
    {"UpAtContact", 0.25, {0.1, -0.25}, {0, kHalf}, true},
    {"UpOneUlpInside", 0.25, {0.1, -0.25}, {0, kHalfDown}, true},
    {"UpOneUlpOutside", 0.25, {0.1, -0.25}, {0, kHalfUp}, false},
    {"DownAtContact", 0.25, {-0.1, 0.25}, {0, -kHalf}, true},
    {"DownOneUlpOutside", 0.25, {-0.1, 0.25}, {0, -kHalfUp}, false},
    {"DiagonalAtContact", 0.3125, {-0.1875, -0.25}, {0.375, kHalf}, true},
    {"DiagonalOneUlpInside", 0.3125, {-0.1875, -0.25}, {0.375, kHalfDown}, true},
    {"DiagonalOneUlpOutside", 0.3125, {-0.1875, -0.25}, {0.375, kHalfUp}, false},
    {"OtherDiagonalAtContact", 0.3125, {0.25, 0.1875}, {-kHalf, -0.375}, true},
    {"OtherDiagonalOneUlpOutside", 0.3125, {0.25, 0.1875}, {-kHalfUp, -0.375}, false},
};

class ExactDistanceTest : public ::testing::TestWithParam<std::tuple<DistanceCase, PairWay>> {};

TEST_P(ExactDistanceTest, ContactUpToTheSumOfRadiiInEveryWayOfFindingPairs) {
  const auto& [c, way] = GetParam();
  const Vector b{c.a.x + c.d.x, c.a.y + c.d.y};
  // The pass computes b - a: the case stands for what it says only if that is d exactly.
  ASSERT_EQ(b.x - c.a.x, c.d.x);
  ASSERT_EQ(b.y - c.a.y, c.d.y);
  CollisionModel m = TwoDiscs(Disc(c.a.x, c.a.y, 0, 1, c.r, 0), Disc(b.x, b.y, 0, -1, c.r, 1));
  m.SearchPairsBy(way.search);
  m.UseSweepForm(way.form);
  m.SetThreads(way.threads);
  m.Update();
  EXPECT_EQ(m.contacts.Get(0, 1), c.contact);
  // The normal components exchanged only in contact.
  EXPECT_EQ(m.discs[0].vel.y == 1, !c.contact || c.d.y == 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, ExactDistanceTest,
                         ::testing::Combine(::testing::ValuesIn(kDistanceCases),
                                            ::testing::ValuesIn(EveryPairWay())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(ModelTest, PersistingOverlapExchangesOnceAndReContactExchangesAgain) {
  CollisionModel m = TwoDiscs(Disc(0, 0, 1, 0, 0.25, 0), Disc(0.4, 0, -1, 0, 0.25, 1));
  m.discs[0].isTracer = true;
  m.Update();
  EXPECT_EQ(m.discs[0].vel.x, -1.0);
  EXPECT_EQ(m.discs[0].trajectory.size(), 1u);
  m.Update();  // still overlapping: nothing happens
  EXPECT_EQ(m.discs[0].vel.x, -1.0);
  EXPECT_EQ(m.discs[0].trajectory.size(), 1u);
  EXPECT_TRUE(m.contacts.Get(0, 1));

  m.discs[1].pos.x = 0.6;  // apart for one pass
  m.Update();
  EXPECT_FALSE(m.contacts.Get(0, 1));
  EXPECT_EQ(m.contacts.CountSet(), 0u);
  m.discs[1].pos.x = 0.4;  // a new contact is a new collision
  m.Update();
  EXPECT_EQ(m.discs[0].vel.x, 1.0);
  EXPECT_EQ(m.discs[0].trajectory.size(), 2u);
}

TEST(ModelTest, CoincidentCentresMarkTheContactAndKeepVelocitiesFinite) {
  CollisionModel m = TwoDiscs(Disc(0.2, 0.2, 1, 0, 0.05, 0), Disc(0.2, 0.2, 0, -1, 0.05, 1));
  m.discs[0].isTracer = true;
  m.Update();
  EXPECT_TRUE(m.contacts.Get(0, 1));
  EXPECT_EQ(m.discs[0].trajectory.size(), 1u);
  EXPECT_EQ(m.discs[0].vel.x, 1.0);
  EXPECT_EQ(m.discs[1].vel.y, -1.0);
}

// The walls of one disc with radius 0.25 at (x, y).
struct WallCase {
  std::string name;
  double x, y, vx, vy;
  double wantVx, wantVy;
  std::size_t points;  // recorded by the tracer on this pass
};

void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

// Every way of finding the pairs makes the walls by the same rule; the grid also with its
// pass shared among threads.
struct WallPass {
  const char* name;
  CollisionModel::PairSearch search;
  int32_t threads;
};

class WallTest : public ::testing::TestWithParam<std::tuple<WallCase, WallPass>> {};

TEST_P(WallTest, ReflectsAndRecords) {
  const WallCase& c = std::get<0>(GetParam());
  const WallPass& pass = std::get<1>(GetParam());
  std::vector<Particle> discs;
  discs.push_back(Disc(c.x, c.y, c.vx, c.vy, 0.25, 0));
  CollisionModel m(std::move(discs));
  m.discs[0].isTracer = true;
  m.SearchPairsBy(pass.search);
  m.SetThreads(pass.threads);
  m.Update();
  EXPECT_EQ(m.discs[0].vel.x, c.wantVx);
  EXPECT_EQ(m.discs[0].vel.y, c.wantVy);
  ASSERT_EQ(m.discs[0].trajectory.size(), c.points);
  for (const Vector& p : m.discs[0].trajectory) {
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, WallTest,
    ::testing::Combine(
        // The first rows sit at exactly a wall's reach, |x| or |y| = 1 - r = 0.75 with no rounding
        // on the way: not yet touching.
        ::testing::Values(WallCase{"ExactDistanceLeftIsNotReflected", -0.75, 0, -1, 0, -1, 0, 0},
                          WallCase{"ExactDistanceRightIsNotReflected", 0.75, 0, 1, 0, 1, 0, 0},
                          WallCase{"ExactDistanceTopIsNotReflected", 0, -0.75, 0, -1, 0, -1, 0},
                          WallCase{"ExactDistanceBottomIsNotReflected", 0, 0.75, 0, 1, 0, 1, 0},
                          WallCase{"ExactDistanceCornerIsNotReflected", 0.75, 0.75, 1, 1, 1, 1, 0},
                          WallCase{"LeftWall", -0.8, 0, -1, 0.5, 1, 0.5, 1},
                          WallCase{"RightWall", 0.8, 0, 1, 0.5, -1, 0.5, 1},
                          WallCase{"TopWall", 0, -0.8, 0.5, -1, 0.5, 1, 1},
                          WallCase{"BottomWall", 0, 0.8, 0.5, 1, 0.5, -1, 1},
                          // Within reach but already moving away, or along the wall: the
                          // velocity keeps its sign and nothing is recorded.
                          WallCase{"MovingAwayRecordsNothing", 0.8, 0, -1, 0, -1, 0, 0},
                          WallCase{"AlongTheWallRecordsNothing", -0.8, 0, 0, 1, 0, 1, 0},
                          WallCase{"Corner", -0.9, 0.9, -1, 1, 1, -1, 2},
                          WallCase{"CornerMovingAwayFromOneWall", -0.9, 0.9, -1, -1, 1, -1, 1},
                          WallCase{"CornerMovingAwayFromBoth", -0.9, 0.9, 1, -1, 1, -1, 0},
                          WallCase{"BeyondTheWallComesBack", 1.4, 0, 1, 0, -1, 0, 1},
                          WallCase{"BeyondTwoWallsComesBack", -1.5, -1.5, -2, -3, 2, 3, 2},
                          WallCase{"BeyondTheWallOnItsWayBack", 1.4, 0, -1, 0, -1, 0, 0}),
        ::testing::Values(WallPass{"AllPairs", CollisionModel::PairSearch::kAllPairs, 1},
                          WallPass{"Grid", CollisionModel::PairSearch::kGrid, 1},
                          WallPass{"SharedGrid", CollisionModel::PairSearch::kGrid, 2},
                          WallPass{"Sweep", CollisionModel::PairSearch::kSweep, 1})),
    [](const auto& info) { return std::get<0>(info.param).name + std::get<1>(info.param).name; });

TEST(ModelTest, NonTracerNeverRecords) {
  CollisionModel m = TwoDiscs(Disc(-0.9, -0.9, -1, -1, 0.25, 0), Disc(-0.9, -0.5, 1, 1, 0.25, 1));
  m.Update();
  EXPECT_TRUE(m.discs[0].trajectory.empty());
  EXPECT_TRUE(m.discs[1].trajectory.empty());
  EXPECT_EQ(m.discs[0].vel.x, 1.0);  // it did hit the wall and the other disc
}

TEST(ModelTest, TracerBeginningTwoContactsRecordsTwoEqualPoints) {
  std::vector<Particle> discs;
  discs.push_back(Disc(0, 0, 0, 0, 0.1, 0));
  discs.push_back(Disc(0.15, 0, 0, 0, 0.1, 1));
  discs.push_back(Disc(-0.15, 0, 0, 0, 0.1, 2));
  CollisionModel m(std::move(discs));
  m.discs[0].isTracer = true;
  m.Update();
  ASSERT_EQ(m.discs[0].trajectory.size(), 2u);
  EXPECT_EQ(m.discs[0].trajectory[0].x, 0.0);
  EXPECT_EQ(m.discs[0].trajectory[1].x, 0.0);
  EXPECT_TRUE(m.contacts.Get(0, 1));
  EXPECT_TRUE(m.contacts.Get(0, 2));
  EXPECT_FALSE(m.contacts.Get(1, 2));
}

}  // namespace
