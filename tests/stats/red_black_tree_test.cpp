// Tests of the red-black tree: structure after each operation, node identity and record ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "stats/Records.h"
#include "stats/RedBlackTree.h"
#include "stats/RedBlackTreeCheck.h"

namespace {

using IntTree = RedBlackTree<CountRecord>;
using IntNode = RedBlackNode<CountRecord>;

// The value defaults to 0 for tests that look at keys alone, and the caller's unique_ptr passes
// ownership of the record on to Insert.
std::unique_ptr<CountRecord> Pair(int32_t key, int32_t value = 0) {
  return std::make_unique<CountRecord>(key, value);
}

// Carries the checker's reason into the failure message, so a failed assertion says which rule was
// broken and not just that the result was false.
testing::AssertionResult IsValid(const IntTree& tree) {
  std::string why;
  if (ValidRBTree(tree, &why)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why;
}

// Keys by a recursive walk of the links, independent of Successor and ForEach.
void CollectKeys(const IntNode* n, std::vector<int32_t>& out) {
  // A null link ends the recursion, so an empty tree gives an empty list. Left subtree, node,
  // right subtree is the order that yields rising keys when the tree is correctly ordered.
  if (n == nullptr) return;
  CollectKeys(n->left, out);
  out.push_back(n->data->key);
  CollectKeys(n->right, out);
}
std::vector<int32_t> Keys(const IntTree& tree) {
  std::vector<int32_t> keys;
  CollectKeys(tree.root, keys);
  return keys;
}

// Each value is ten times its key, so later checks can tell a stored record from a probe or a
// rejected duplicate. The product must fit in int32_t, which rules out keys near the type's
// limits.
void Fill(IntTree& tree, const std::vector<int32_t>& keys) {
  for (int32_t k : keys) tree.Insert(Pair(k, 10 * k));
}

// Both ends are included: Range(-5, 30) has 30 + 5 + 1 = 36 keys. The end must not lie more than
// one below the start, or the negative size would turn into a huge one in the cast.
std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> keys(static_cast<size_t>(to - from + 1));
  std::iota(keys.begin(), keys.end(), from);
  return keys;
}

// Order-sensitive digest of a walk over one-digit keys: keys 1..7 visited in order give 1234567.
void AppendDigit(const IntNode* n, int32_t& digest) {
  // Starting from 0, keys 1, 2, 3 give 1, 12, 123. A skipped, repeated or swapped node therefore
  // changes the result, which a plain count or sum could miss.
  digest = digest * 10 + n->data->key;
}
void CountCall(const IntNode*, int32_t& calls) {
  ++calls;
}

TEST(RBTreeTest, EmptyTreeHoldsNothing) {
  IntTree tree(CompareCountRecords);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.first, nullptr);
  EXPECT_EQ(tree.last, nullptr);
  EXPECT_EQ(tree.Find(CountRecord(0, 0)), nullptr);
  EXPECT_EQ(tree.Count(), 0);
  int32_t calls = 0;
  // The callback reaches the counter by reference, so a single call on the empty tree would leave
  // calls at 1.
  tree.ForEach(CountCall, calls);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(IsValid(tree));
}

TEST(RBTreeTest, FirstInsertionIsBlackRootFirstAndLast) {
  IntTree tree(CompareCountRecords);
  auto record = Pair(4, 9);
  // The address is taken before the move, since the unique_ptr is empty afterwards. Comparing it
  // with the node's record shows that Insert took over this very object and made no copy.
  const CountRecord* stored = record.get();
  IntNode* n = tree.Insert(std::move(record));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->data.get(), stored);
  EXPECT_EQ(tree.root, n);
  EXPECT_EQ(tree.first, n);
  EXPECT_EQ(tree.last, n);
  EXPECT_TRUE(n->black);
  EXPECT_EQ(n->parent, nullptr);
  EXPECT_EQ(n->left, nullptr);
  EXPECT_EQ(n->right, nullptr);
  EXPECT_EQ(tree.Find(CountRecord(4, 0)), n);
  EXPECT_EQ(tree.Count(), 1);
}

// Insertion orders that drive both mirror images of every repair case.
struct InsertOrderCase {
  const char* name;
  std::vector<int32_t> keys;
};

class InsertOrderTest : public testing::TestWithParam<InsertOrderCase> {};

// The tree is checked inside the loop, so a fault appears at the insertion that causes it and
// cannot be hidden by a later rebalancing.
TEST_P(InsertOrderTest, InvariantsHoldAfterEveryInsertion) {
  IntTree tree(CompareCountRecords);
  std::vector<int32_t> seen;
  for (int32_t k : GetParam().keys) {
    IntNode* n = tree.Insert(Pair(k, 10 * k));
    ASSERT_EQ(n->data->key, k);
    ASSERT_EQ(n->data->value, 10 * k);
    ASSERT_TRUE(IsValid(tree)) << "after inserting " << k;
    seen.push_back(k);
    // The expected ends are recomputed from the keys seen so far, without asking the tree, so a
    // stale first or last shows up at once even if the links themselves are right.
    ASSERT_EQ(tree.first->data->key, *std::min_element(seen.begin(), seen.end()));
    ASSERT_EQ(tree.last->data->key, *std::max_element(seen.begin(), seen.end()));
    ASSERT_EQ(tree.Count(), static_cast<int32_t>(seen.size()));
  }
  int32_t digest = 0;
  tree.ForEach(AppendDigit, digest);
  EXPECT_EQ(digest, 1234567);
  for (int32_t k = 1; k <= 7; ++k) {
    // The probe's value of -1 matches no stored value, so the lookup succeeds only if the
    // comparison ignores values.
    const IntNode* n = tree.Find(CountRecord(k, -1));
    ASSERT_NE(n, nullptr) << k;
    EXPECT_EQ(n->data->value, 10 * k);
  }
  // 0 and 8 lie just outside the stored keys, so these two searches run off the left and the right
  // edge of the tree.
  EXPECT_EQ(tree.Find(CountRecord(0, 0)), nullptr);
  EXPECT_EQ(tree.Find(CountRecord(8, 0)), nullptr);
}

// The four lists are permutations of 1 to 7, as the fixed digest and the lookup loop require. In
// InnerFirst, 2 arrives as the left child of 7, itself the right child of 1, so the new node lies
// between its parent and grandparent.
INSTANTIATE_TEST_SUITE_P(Orders, InsertOrderTest,
                         testing::Values(InsertOrderCase{"Rising", {1, 2, 3, 4, 5, 6, 7}},
                                         InsertOrderCase{"Falling", {7, 6, 5, 4, 3, 2, 1}},
                                         InsertOrderCase{"ZigZag", {4, 1, 7, 2, 6, 3, 5}},
                                         InsertOrderCase{"InnerFirst", {1, 7, 2, 6, 3, 5, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A present key: the offered record goes, the stored one and every link stay.
class DuplicateTest : public testing::TestWithParam<int32_t> {};

TEST_P(DuplicateTest, ReturnsHoldingNodeAndKeepsTree) {
  IntTree tree(CompareCountRecords);
  Fill(tree, {4, 2, 6, 1, 3, 5, 7});
  const int32_t key = GetParam();
  IntNode* holder = tree.Find(CountRecord(key, 0));
  ASSERT_NE(holder, nullptr);
  // The record's address is kept besides its node, because a duplicate could leave the node in
  // place and still swap the record inside it.
  const CountRecord* kept = holder->data.get();
  IntNode* first = tree.first;
  IntNode* last = tree.last;
  IntNode* root = tree.root;

  // 999 differs from 10 * key for each parameter, so an overwritten value would be noticed below.
  EXPECT_EQ(tree.Insert(Pair(key, 999)), holder);
  EXPECT_EQ(holder->data.get(), kept);
  EXPECT_EQ(holder->data->value, 10 * key);
  EXPECT_EQ(tree.first, first);
  EXPECT_EQ(tree.last, last);
  EXPECT_EQ(tree.root, root);
  EXPECT_EQ(tree.Count(), 7);
  EXPECT_TRUE(IsValid(tree));
}

// In the tree built from 4, 2, 6, 1, 3, 5, 7 these keys are the first node, the root, an inner
// leaf and the last node.
INSTANTIATE_TEST_SUITE_P(Keys, DuplicateTest, testing::Values(1, 4, 5, 7));

// The two flags say which end link must point to the new node; a false flag means that the link
// must keep its earlier node.
struct ExtremeCase {
  const char* name;
  int32_t key;
  bool movesFirst;
  bool movesLast;
};

class ExtremeTest : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeTest, NewExtremeMovesOnlyItsLink) {
  IntTree tree(CompareCountRecords);
  Fill(tree, {10, 20, 30, 40});
  IntNode* first = tree.first;
  IntNode* last = tree.last;
  // The record is made by Pair with value 0 and not by Fill, whose 10 * key would overflow for the
  // smallest and largest int32_t.
  IntNode* n = tree.Insert(Pair(GetParam().key));
  EXPECT_EQ(tree.first, GetParam().movesFirst ? n : first);
  EXPECT_EQ(tree.last, GetParam().movesLast ? n : last);
  EXPECT_TRUE(IsValid(tree));
}

// The starting keys are 10, 20, 30 and 40. Key 11 becomes a child of 10 and 39 a child of 40, so
// both touch an extreme node without replacing it. The int32_t limits also expose a comparison
// that subtracts keys and overflows.
INSTANTIATE_TEST_SUITE_P(
    Keys, ExtremeTest,
    testing::Values(ExtremeCase{"NewMinimum", 5, true, false},
                    ExtremeCase{"NewMaximum", 45, false, true},
                    ExtremeCase{"JustAboveFirst", 11, false, false},
                    ExtremeCase{"JustBelowLast", 39, false, false},
                    ExtremeCase{"MostNegative", std::numeric_limits<int32_t>::min(), true, false},
                    ExtremeCase{"MostPositive", std::numeric_limits<int32_t>::max(), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where each node and its record lived before an operation, to prove nothing was moved.
struct Snapshot {
  // The pointers are kept for comparison; the entry of a deleted key dangles after the deletion
  // and must not be followed.
  std::map<int32_t, std::pair<const IntNode*, const CountRecord*>> byKey;
};
// Must run before the operation under test. Node addresses come from references given by the
// tree's iterator, so they name the real nodes and not copies.
Snapshot Take(const IntTree& tree) {
  Snapshot s;
  for (IntNode& node : tree) s.byKey[node.data->key] = {&node, node.data.get()};
  return s;
}
// Checks that each surviving key is still found at its old node with its old record, and that the
// removed key is gone. Extra nodes would pass unnoticed here, so callers also compare the key list
// or the count.
testing::AssertionResult SameNodes(const IntTree& tree, const Snapshot& before, int32_t removed) {
  for (const auto& [key, where] : before.byKey) {
    const IntNode* n = tree.Find(CountRecord(key, 0));
    if (key == removed) {
      if (n != nullptr) return testing::AssertionFailure() << "deleted key " << key << " found";
      continue;
    }
    // This comparison comes before the record is read because it also catches a null result: saved
    // addresses are never null, so a lost key returns here and is not dereferenced below.
    if (n != where.first) return testing::AssertionFailure() << "node of key " << key << " moved";
    if (n->data.get() != where.second)
      return testing::AssertionFailure() << "record of key " << key << " moved";
  }
  return testing::AssertionSuccess();
}

// The shapes follow the ways a node can leave a binary search tree: with no child, by lifting its
// one child, or by putting its successor in its place. That successor is either the right child
// itself or a node further down.
enum class Shape { kLeaf, kOneChild, kTwoChildrenSuccessorIsRight, kTwoChildrenSuccessorDeeper };

struct DeleteCase {
  const char* name;
  std::vector<int32_t> keys;
  int32_t victim;
  Shape shape;  // what the victim looks like, checked so the case tests what it says
};

class DeleteTest : public testing::TestWithParam<DeleteCase> {};

// The victim's shape is confirmed first, then addresses are saved, then the node is deleted and
// the rest compared with what was saved.
TEST_P(DeleteTest, UnlinksOnlyTheVictim) {
  const DeleteCase& c = GetParam();
  IntTree tree(CompareCountRecords);
  Fill(tree, c.keys);
  ASSERT_TRUE(IsValid(tree));
  IntNode* z = tree.Find(CountRecord(c.victim, 0));
  ASSERT_NE(z, nullptr);
  const int children = (z->left != nullptr) + (z->right != nullptr);
  switch (c.shape) {
    case Shape::kLeaf:
      ASSERT_EQ(children, 0);
      break;
    case Shape::kOneChild:
      ASSERT_EQ(children, 1);
      break;
    case Shape::kTwoChildrenSuccessorIsRight:
      ASSERT_EQ(children, 2);
      // The successor equals the right child exactly when that child has no left child. In the
      // tree of 1 to 7, node 6 has right child 7 and successor 7.
      ASSERT_EQ(Successor(z), z->right);
      break;
    case Shape::kTwoChildrenSuccessorDeeper:
      ASSERT_EQ(children, 2);
      // Here the right child has a left subtree, so the successor must first be taken out of its
      // own place. For victim 4 the right child is 6 but the successor is 5.
      ASSERT_NE(Successor(z), z->right);
      break;
  }
  const Snapshot before = Take(tree);

  // From here on z must not be read; the checks below use the victim's key and the saved addresses
  // of the other nodes.
  tree.Delete(z);

  EXPECT_TRUE(IsValid(tree));
  EXPECT_TRUE(SameNodes(tree, before, c.victim));
  std::vector<int32_t> expected = c.keys;
  std::sort(expected.begin(), expected.end());
  // The victim is certain to be in the list, since Find returned it above; erasing the end
  // iterator would be undefined.
  expected.erase(std::find(expected.begin(), expected.end(), c.victim));
  EXPECT_EQ(Keys(tree), expected);
  EXPECT_EQ(tree.Count(), static_cast<int32_t>(expected.size()));
  if (expected.empty()) {
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_EQ(tree.first, nullptr);
    EXPECT_EQ(tree.last, nullptr);
  } else {
    // Comparing saved addresses, and not just keys, shows that the end link points to the node
    // that already held the new smallest key.
    EXPECT_EQ(tree.first, before.byKey.at(expected.front()).first);
    EXPECT_EQ(tree.last, before.byKey.at(expected.back()).first);
  }
}

// Rising 1..7 builds 2(1, 4(3, 6(5, 7))).
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    testing::Values(
        DeleteCase{"OnlyNode", {5}, 5, Shape::kLeaf},
        DeleteCase{"RootFirstWithRightChild", {1, 2}, 1, Shape::kOneChild},
        DeleteCase{"RootLastWithLeftChild", {2, 1}, 2, Shape::kOneChild},
        DeleteCase{"FirstBlackLeaf", {1, 2, 3, 4, 5, 6, 7}, 1, Shape::kLeaf},
        DeleteCase{"FirstWithRightChild", {10, 20, 30, 40, 50, 60, 70, 15}, 10, Shape::kOneChild},
        DeleteCase{"LastRedLeaf", {1, 2, 3, 4, 5, 6, 7}, 7, Shape::kLeaf},
        DeleteCase{"LastBlackLeaf", {7, 6, 5, 4, 3, 2, 1}, 7, Shape::kLeaf},
        DeleteCase{"LastWithLeftChild", {10, 20, 30, 40, 50, 60, 70, 65}, 70, Shape::kOneChild},
        DeleteCase{"TwoChildrenSuccessorIsRight",
                   {1, 2, 3, 4, 5, 6, 7},
                   6,
                   Shape::kTwoChildrenSuccessorIsRight},
        DeleteCase{"TwoChildrenSuccessorDeeper",
                   {1, 2, 3, 4, 5, 6, 7},
                   4,
                   Shape::kTwoChildrenSuccessorDeeper},
        DeleteCase{
            "RootTwoChildren", {1, 2, 3, 4, 5, 6, 7}, 2, Shape::kTwoChildrenSuccessorDeeper}),
    [](const auto& info) { return std::string(info.param.name); });

// Every node of every tree of 1 to 24 nodes, built in three orders, deleted in turn.
TEST(RBTreeDeleteSweepTest, EveryVictimInManyShapes) {
  // A fixed seed repeats the same shuffles on a given standard library. The generator is shared by
  // the sizes, so each shuffle continues the sequence instead of starting it again.
  std::mt19937 shuffle(7);
  for (int32_t size = 1; size <= 24; ++size) {
    std::vector<std::vector<int32_t>> orders = {Range(1, size), Range(1, size), Range(1, size)};
    std::reverse(orders[1].begin(), orders[1].end());
    std::shuffle(orders[2].begin(), orders[2].end(), shuffle);
    for (const auto& order : orders) {
      // The tree is rebuilt for each victim, so each deletion starts from the complete shape.
      // Sizes 1 to 24 have 300 victims, which the three orders turn into 900 deletions.
      for (int32_t victim = 1; victim <= size; ++victim) {
        IntTree tree(CompareCountRecords);
        Fill(tree, order);
        const Snapshot before = Take(tree);
        tree.Delete(tree.Find(CountRecord(victim, 0)));
        ASSERT_TRUE(IsValid(tree)) << "size " << size << ", victim " << victim;
        ASSERT_TRUE(SameNodes(tree, before, victim)) << "size " << size << ", victim " << victim;
        ASSERT_EQ(tree.Count(), size - 1);
      }
    }
  }
}

TEST(RBTreeTest, SuccessorWalksEveryKeyInOrder) {
  IntTree tree(CompareCountRecords);
  std::vector<int32_t> keys = Range(-20, 40);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  Fill(tree, keys);
  std::vector<int32_t> walked;
  // The loop has no condition because Successor must not be called on the last node; the break
  // comes first. The tree must not be empty, as first is dereferenced at once.
  for (IntNode* n = tree.first;; n = Successor(n)) {
    walked.push_back(n->data->key);
    if (n == tree.last) break;
  }
  EXPECT_EQ(walked, Range(-20, 40));
  int32_t calls = 0;
  tree.ForEach(CountCall, calls);
  // Both ends count: from -20 to 40 there are 40 + 20 + 1 = 61 keys.
  EXPECT_EQ(calls, 61);
}

// The range walk meets every node once in key order, from an empty tree nothing, and a walk
// begun after deletes and a clear sees only what is left.
TEST(RBTreeTest, RangeWalkVisitsEveryNodeInKeyOrder) {
  IntTree tree(CompareCountRecords);
  EXPECT_TRUE(tree.begin() == tree.end());
  std::vector<int32_t> keys = Range(-5, 30);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(11));
  Fill(tree, keys);
  // Removing both ends makes the walk start and stop at nodes that were not the extremes when the
  // tree was filled. Of the 36 keys from -5 to 30, the 34 from -4 to 29 remain.
  tree.Delete(tree.first);
  tree.Delete(tree.last);
  std::vector<int32_t> walked;
  for (const IntNode& node : tree) {
    walked.push_back(node.data->key);
    EXPECT_EQ(node.data->value, 10 * node.data->key);
  }
  EXPECT_EQ(walked, Range(-4, 29));
  auto it = tree.begin();
  // The postfix step must return the old position, -4, while the iterator itself moves on to -3.
  EXPECT_EQ((it++)->data->key, -4);
  EXPECT_EQ(it->data->key, -3);
  EXPECT_EQ(std::distance(tree.begin(), tree.end()), 34);
  tree.Clear();
  EXPECT_TRUE(tree.begin() == tree.end());
}

TEST(RBTreeTest, ClearEmptiesAndTreeCanBeRefilled) {
  IntTree tree(CompareCountRecords);
  Fill(tree, Range(1, 50));
  tree.Clear();
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.first, nullptr);
  EXPECT_EQ(tree.last, nullptr);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.Find(CountRecord(3, 0)), nullptr);
  // Refilling shows that the links left by Clear are those of a usable empty tree, with the
  // comparison function still in place.
  Fill(tree, {9, 3, 6});
  EXPECT_TRUE(IsValid(tree));
  EXPECT_EQ(Keys(tree), (std::vector<int32_t>{3, 6, 9}));
  EXPECT_EQ(tree.first->data->key, 3);
  EXPECT_EQ(tree.last->data->key, 9);
}

// The expected result is compared exactly, so the comparison has to return -1, 0 or 1 and not just
// a number of the right sign.
struct IntCompareCase {
  CountRecord a;
  CountRecord b;
  int32_t sign;
};

class CompareIntPairsTest : public testing::TestWithParam<IntCompareCase> {};

TEST_P(CompareIntPairsTest, OrdersByKeyOnly) {
  const auto& c = GetParam();
  EXPECT_EQ(CompareCountRecords(c.a, c.b), c.sign);
  // Swapping the arguments must negate the result. A comparison that is not symmetric in this way
  // could send a search down a different side than the insertion took.
  EXPECT_EQ(CompareCountRecords(c.b, c.a), -c.sign);
  EXPECT_EQ(CompareInt(c.a.key, c.b.key), c.sign);
}

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Equal keys with different values must give 0, or duplicates would get nodes of their own. For
// the pair of limits, a difference of keys would not fit in int32_t and could come out with the
// wrong sign.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareIntPairsTest,
                         testing::Values(IntCompareCase{{3, 1}, {3, 9}, 0},
                                         IntCompareCase{{2, 9}, {3, 1}, -1},
                                         IntCompareCase{{-1, 0}, {0, 0}, -1},
                                         IntCompareCase{{kIntMin, 0}, {kIntMax, 0}, -1},
                                         IntCompareCase{{kIntMax, 0}, {-1, 0}, 1},
                                         IntCompareCase{{kIntMin, 5}, {kIntMin, -5}, 0}));

struct DoubleCompareCase {
  double a;
  double b;
  int32_t sign;
};

class CompareDoublePairsTest : public testing::TestWithParam<DoubleCompareCase> {};

TEST_P(CompareDoublePairsTest, ComparesKeysExactly) {
  const auto& c = GetParam();
  // The records carry the values 1 and 2 in both calls, so a comparison that fell back on values
  // could not give 0 for equal keys.
  EXPECT_EQ(CompareLengthRecords(LengthRecord(c.a, 1), LengthRecord(c.b, 2)), c.sign);
  EXPECT_EQ(CompareLengthRecords(LengthRecord(c.b, 1), LengthRecord(c.a, 2)), -c.sign);
}

// std::nextafter gives the adjacent double, so a tolerance or a cast to float would wrongly report
// these neighbours as equal. Negative and positive zero compare equal in floating point and must
// therefore share one node.
INSTANTIATE_TEST_SUITE_P(Keys, CompareDoublePairsTest,
                         testing::Values(DoubleCompareCase{1.0, std::nextafter(1.0, 2.0), -1},
                                         DoubleCompareCase{0.3, std::nextafter(0.3, 0.0), 1},
                                         DoubleCompareCase{1e300, std::nextafter(1e300, 0.0), 1},
                                         DoubleCompareCase{0.0, std::nextafter(0.0, 1.0), -1},
                                         DoubleCompareCase{-0.0, 0.0, 0},
                                         DoubleCompareCase{0.6, 0.6, 0},
                                         DoubleCompareCase{-2.5, 2.5, -1}));

TEST(RBTreeTest, DoubleKeysOneBitApartAreSeparateNodes) {
  RedBlackTree<LengthRecord> tree(CompareLengthRecords);
  const double a = 0.7;
  const double b = std::nextafter(a, 1.0);
  // The larger key goes in first, so na holds b and nb holds a. The second insertion must then go
  // to the left and take over first, while last stays.
  RedBlackNode<LengthRecord>* na = tree.Insert(std::make_unique<LengthRecord>(b, 2));
  RedBlackNode<LengthRecord>* nb = tree.Insert(std::make_unique<LengthRecord>(a, 1));
  EXPECT_NE(na, nb);
  EXPECT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.first->data->key, a);
  EXPECT_EQ(tree.last->data->key, b);
  EXPECT_EQ(Successor(tree.first), tree.last);
  EXPECT_EQ(tree.Find(LengthRecord(b, 0))->data->value, 2);
}

// Random interleaving of inserts, finds and deletes against std::map as the model.
class RBTreeModelTest : public testing::TestWithParam<uint32_t> {};

// The map stores the node pointer as well as the value, so each step checks node identity too.
// Those pointers stay usable over thousands of steps only if deleting one key leaves the nodes of
// the others where they are.
TEST_P(RBTreeModelTest, AgreesWithMapAndStaysValid) {
  constexpr int kOperations = 6000;
  constexpr int32_t kKeyRange = 400;  // small enough that duplicates and deletions hit often
  std::mt19937 random(GetParam());
  std::uniform_int_distribution<int32_t> anyKey(0, kKeyRange - 1);
  std::uniform_int_distribution<int> anyOperation(0, 9);
  IntTree tree(CompareCountRecords);
  std::map<int32_t, std::pair<int32_t, IntNode*>> model;  // key -> (value, node that holds it)

  for (int step = 0; step < kOperations; ++step) {
    // Key and operation are both drawn at each step, before any branch, so the random sequence
    // does not depend on what the tree returned.
    const int32_t key = anyKey(random);
    const int operation = anyOperation(random);
    auto it = model.find(key);
    // Of the ten equally likely numbers, 0 to 4 insert, 5 and 6 search, and 7 to 9 delete if the
    // key is present.
    if (operation < 5) {
      // The step number serves as the value, so each offered record is distinguishable. A
      // duplicate leaves the model unchanged, and the final loop then finds any value that was
      // overwritten.
      IntNode* n = tree.Insert(Pair(key, step));
      if (it == model.end()) {
        model[key] = {step, n};
      } else {
        ASSERT_EQ(n, it->second.second) << "step " << step;
      }
    } else if (operation < 7) {
      IntNode* n = tree.Find(CountRecord(key, -1));
      ASSERT_EQ(n, it == model.end() ? nullptr : it->second.second) << "step " << step;
    } else if (it != model.end()) {
      // The node is deleted before the map entry is erased, because the pointer is read through
      // the iterator, which the erase invalidates.
      tree.Delete(it->second.second);
      model.erase(it);
    }
    ASSERT_TRUE(IsValid(tree)) << "step " << step;
    // An empty map has no first or last entry to dereference, so this case is handled apart.
    if (model.empty()) {
      ASSERT_EQ(tree.first, nullptr);
    } else {
      ASSERT_EQ(tree.first, model.begin()->second.second) << "step " << step;
      ASSERT_EQ(tree.last, model.rbegin()->second.second) << "step " << step;
    }
  }
  ASSERT_EQ(tree.Count(), static_cast<int32_t>(model.size()));
  for (const auto& [key, entry] : model) {
    const IntNode* n = tree.Find(CountRecord(key, -1));
    ASSERT_EQ(n, entry.second);
    EXPECT_EQ(n->data->value, entry.first) << "first insertion's value must be kept";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RBTreeModelTest, testing::Values(1u, 2u, 20240601u, 987654321u));

// A record that logs its releases, to show every stored record is released exactly once.
struct Tracked {
  explicit Tracked(int32_t key) : key(key) { ++alive; }
  ~Tracked() {
    --alive;
    released.push_back(key);
  }
  // An implicit copy would not raise the count but its destruction would lower it, so copying is
  // forbidden to keep the count true. This also rules out implicit moves.
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  int32_t key;
  static inline int alive = 0;
  static inline std::vector<int32_t> released;
};
int32_t CompareTracked(const Tracked& a, const Tracked& b) {
  return CompareInt(a.key, b.key);
}

class RBTreeOwnershipTest : public testing::Test {
 protected:
  // The static counters outlive a single test when several run in one process, so each test starts
  // by resetting them.
  void SetUp() override {
    Tracked::alive = 0;
    Tracked::released.clear();
  }
  // Sorts a copy, so the tests state which records were released and how often, but not in what
  // order the tree releases them.
  static std::vector<int32_t> SortedReleases() {
    std::vector<int32_t> r = Tracked::released;
    std::sort(r.begin(), r.end());
    return r;
  }
  static void FillTracked(RedBlackTree<Tracked>& tree, const std::vector<int32_t>& keys) {
    for (int32_t k : keys) tree.Insert(std::make_unique<Tracked>(k));
  }
};

TEST_F(RBTreeOwnershipTest, DuplicateInsertReleasesOfferedRecordAtOnce) {
  RedBlackTree<Tracked> tree(CompareTracked);
  FillTracked(tree, {1, 2, 3});
  auto offered = std::make_unique<Tracked>(2);
  // The probe is destroyed at the end of this statement and logs a release of key 2. The log must
  // be cleared after it, or the final check would see {2, 2}.
  const Tracked* kept = tree.Find(Tracked(2))->data.get();
  Tracked::released.clear();
  RedBlackNode<Tracked>* n = tree.Insert(std::move(offered));
  EXPECT_EQ(n->data.get(), kept);
  EXPECT_EQ(Tracked::alive, 3);
  EXPECT_EQ(Tracked::released, std::vector<int32_t>{2});
}

TEST_F(RBTreeOwnershipTest, DeleteReleasesOnlyTheVictim) {
  RedBlackTree<Tracked> tree(CompareTracked);
  FillTracked(tree, {1, 2, 3, 4, 5, 6, 7});
  RedBlackNode<Tracked>* victim = tree.Find(Tracked(4));  // two children, successor 5 moves up
  const Tracked* successorRecord = Successor(victim)->data.get();
  // Cleared after the lookup, whose probe with key 4 has already logged a release of its own.
  Tracked::released.clear();
  tree.Delete(victim);
  // The log is checked before the lookup of 5 below, because that probe would add an entry.
  EXPECT_EQ(Tracked::released, std::vector<int32_t>{4});
  EXPECT_EQ(Tracked::alive, 6);
  // The same address under key 5 shows that the successor's record was neither copied nor replaced
  // when the tree was relinked.
  EXPECT_EQ(tree.Find(Tracked(5))->data.get(), successorRecord);
  EXPECT_EQ(successorRecord->key, 5);
}

TEST_F(RBTreeOwnershipTest, ClearReleasesEveryRecordOnce) {
  RedBlackTree<Tracked> tree(CompareTracked);
  FillTracked(tree, Range(1, 40));
  Tracked::released.clear();
  tree.Clear();
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(SortedReleases(), Range(1, 40));
  // Two living records after the refill show that the cleared tree takes ownership again.
  FillTracked(tree, {5, 6});
  EXPECT_EQ(Tracked::alive, 2);
}

TEST_F(RBTreeOwnershipTest, DestructionReleasesEveryRecordOnce) {
  {
    // The inner scope destroys the tree before the checks, so the log then holds the releases made
    // by its destructor.
    RedBlackTree<Tracked> tree(CompareTracked);
    FillTracked(tree, {8, 3, 5, 1, 9, 3, 8});
    // The second 3 and the second 8 were released as duplicates during filling. Clearing here
    // leaves the five stored records to be counted.
    Tracked::released.clear();
  }
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(SortedReleases(), (std::vector<int32_t>{1, 3, 5, 8, 9}));
}

TEST_F(RBTreeOwnershipTest, MixedWorkloadLeavesNothingBehind) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> anyKey(0, 99);
  {
    RedBlackTree<Tracked> tree(CompareTracked);
    for (int step = 0; step < 3000; ++step) {
      const int32_t key = anyKey(random);
      // Two steps insert and the third tries to delete: 2000 insertions against 1000 attempts, so
      // the workload goes on meeting duplicates as well as absent keys.
      if (step % 3 == 2) {
        if (RedBlackNode<Tracked>* n = tree.Find(Tracked(key))) tree.Delete(n);
      } else {
        tree.Insert(std::make_unique<Tracked>(key));
      }
      // Probes are made and released by the test itself, so only stored records stay alive.
      ASSERT_EQ(Tracked::alive, tree.Count()) << "step " << step;
    }
  }
  EXPECT_EQ(Tracked::alive, 0);
}

// The checker must reject each kind of damage, or the tests above prove nothing.
struct DamageCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing and reach
  // the tree through their argument.
  void (*damage)(IntTree&);
};

class RBTreeCheckTest : public testing::TestWithParam<DamageCase> {};

TEST_P(RBTreeCheckTest, RejectsDamagedTree) {
  IntTree tree(CompareCountRecords);
  Fill(tree, Range(1, 7));  // 2(1, 4(3, 6(5, 7))): 1, 2, 3 and 6 black
  ASSERT_TRUE(IsValid(tree));
  // Keep the links so the tree can be restored and released normally.
  std::vector<IntNode*> nodes;
  // The nodes are collected before the damage, since a walk along broken links might not end or
  // might miss nodes.
  for (IntNode* n = tree.first;; n = Successor(n)) {
    nodes.push_back(n);
    if (n == tree.last) break;
  }
  struct Links {
    IntNode* left;
    IntNode* right;
    IntNode* parent;
    bool black;
    int32_t key;
  };
  std::vector<Links> links;
  // The key is saved with the links because one of the cases changes a key and not a pointer.
  for (IntNode* n : nodes) links.push_back({n->left, n->right, n->parent, n->black, n->data->key});
  IntNode* root = tree.root;
  IntNode* first = tree.first;
  IntNode* last = tree.last;

  GetParam().damage(tree);
  std::string why;
  // A failed expectation does not leave the function, so the restoration below still runs. A fatal
  // assertion here would let the destructor meet a damaged tree.
  EXPECT_FALSE(ValidRBTree(tree, &why));
  EXPECT_FALSE(why.empty());

  // Restoration goes through the saved node pointers and never follows the tree's own links, so it
  // works even when the root is null or a parent link is wrong.
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i]->left = links[i].left;
    nodes[i]->right = links[i].right;
    nodes[i]->parent = links[i].parent;
    nodes[i]->black = links[i].black;
    nodes[i]->data->key = links[i].key;
  }
  tree.root = root;
  tree.first = first;
  tree.last = last;
  // Acceptance after the restoration shows that the damage alone caused the rejection and that the
  // tree is whole again before it is destroyed.
  EXPECT_TRUE(IsValid(tree));
}

IntNode* NodeOf(IntTree& tree, int32_t key) {
  return tree.Find(CountRecord(key, 0));
}

// Each case breaks the 1 to 7 tree in one place or along one path. For UnequalBlackHeights, node 1
// turns from black to red, so the path through it has one black node where the others have two.
INSTANTIATE_TEST_SUITE_P(
    Damage, RBTreeCheckTest,
    testing::Values(DamageCase{"RedRoot", [](IntTree& t) { t.root->black = false; }},
                    DamageCase{"KeysOutOfOrder",
                               [](IntTree& t) {
                                 NodeOf(t, 3)->data->key =
                                     4;  // equal to its parent: not strictly rising
                               }},
                    DamageCase{"BrokenParentLink",
                               [](IntTree& t) { NodeOf(t, 5)->parent = NodeOf(t, 1); }},
                    DamageCase{"RedRed",
                               [](IntTree& t) {
                                 IntNode* n = NodeOf(t, 7);
                                 // Node 6 is black between the red nodes 4 and 7, so painting it
                                 // red makes two red pairs, 4 with 6 and 6 with 7.
                                 n->parent->black = false;
                                 n->black = false;
                               }},
                    DamageCase{"UnequalBlackHeights",
                               [](IntTree& t) { NodeOf(t, 1)->black = !NodeOf(t, 1)->black; }},
                    DamageCase{"FirstNotLeftmost", [](IntTree& t) { t.first = NodeOf(t, 2); }},
                    DamageCase{"LastNotRightmost", [](IntTree& t) { t.last = NodeOf(t, 6); }},
                    DamageCase{"FirstAbsentInFullTree", [](IntTree& t) { t.first = nullptr; }},
                    DamageCase{"RootAbsentWithLinks", [](IntTree& t) { t.root = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef NDEBUG
// These tests need assert, which NDEBUG removes. EXPECT_DEATH runs the statement in a child
// process and looks for the given text in its error output, so the tree here is unaffected.
TEST(RBTreeDeathTest, SuccessorOfLastAsserts) {
  IntTree tree(CompareCountRecords);
  Fill(tree, {1, 2, 3});
  EXPECT_DEATH(Successor(tree.last), "Successor");
}

// Both trees hold equal keys, so a check by key would accept the foreign node; it has to be told
// apart by its links or address.
TEST(RBTreeDeathTest, DeleteOfForeignNodeAsserts) {
  IntTree tree(CompareCountRecords);
  IntTree other(CompareCountRecords);
  Fill(tree, {1, 2, 3});
  Fill(other, {1, 2, 3});
  // Key 2 is the root of the other tree and its first node is a leaf, so the check is tried on a
  // node without a parent and on one with a parent.
  EXPECT_DEATH(tree.Delete(other.Find(CountRecord(2, 0))), "not in this tree");
  EXPECT_DEATH(tree.Delete(other.first), "not in this tree");
}
#endif

}  // namespace
