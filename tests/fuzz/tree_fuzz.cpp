// Fuzz target of the count tree: a byte string read as inserts, finds, deletes and clears, with
// the tree compared against std::map and checked for every red-black rule after each one.
//
// Input: operations of two bytes, an opcode and a key byte (a signed 8-bit key, so that keys
// repeat); opcode 3 reads a full 32-bit key from the next four bytes instead.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "stats/Records.h"
#include "stats/RedBlackTree.h"
#include "stats/RedBlackTreeCheck.h"

namespace {

using Tree = RedBlackTree<CountRecord>;
using Model = std::map<int32_t, int32_t>;

constexpr int kOpcodes = 8;

std::string KeyText(int32_t key) {
  return " (key " + std::to_string(key) + ")";
}

// The tree holds exactly the model's pairs, in order, with first and last at its ends.
void CheckAgainst(const Tree& tree, const Model& model, const char* after) {
  std::string why;
  FUZZ_CHECK(ValidRBTree(tree, &why), std::string(after) + ": " + why);
  FUZZ_CHECK(tree.Count() == static_cast<int32_t>(model.size()),
             std::string(after) + ": Count() " + std::to_string(tree.Count()) + " for " +
                 std::to_string(model.size()) + " keys");
  auto m = model.begin();
  for (auto n = tree.begin(); n != tree.end(); ++n) {
    FUZZ_CHECK(m != model.end(), std::string(after) + ": more nodes than keys");
    FUZZ_CHECK(n->data->key == m->first && n->data->value == m->second,
               std::string(after) + ": node" + KeyText(n->data->key) + " value " +
                   std::to_string(n->data->value) + " where the model holds" + KeyText(m->first) +
                   " value " + std::to_string(m->second));
    ++m;
  }
  FUZZ_CHECK(m == model.end(), std::string(after) + ": fewer nodes than keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Tree tree(CompareCountRecords);
  Model model;
  int32_t stamp = 0;  // value of the next inserted record, so a kept or replaced one shows
  while (!in.Empty()) {
    const int op = in.Byte() % kOpcodes;
    const int32_t key = op == 3 ? static_cast<int32_t>(in.Word()) : static_cast<int8_t>(in.Byte());
    const CountRecord probe(key, -1);
    ++stamp;
    switch (op) {
      case 0:
      case 1:
      case 2:
      case 3: {
        // A present key keeps its record; the new one is released (ASan reports a leak if not).
        const auto existing = model.find(key);
        RedBlackNode<CountRecord>* n = tree.Insert(std::make_unique<CountRecord>(key, stamp));
        const int32_t want = existing != model.end() ? existing->second : stamp;
        FUZZ_CHECK(n != nullptr && n->data->key == key && n->data->value == want,
                   "Insert returned the wrong node" + KeyText(key));
        model.emplace(key, stamp);
        CheckAgainst(tree, model, "Insert");
        break;
      }
      case 4: {
        RedBlackNode<CountRecord>* n = tree.Find(probe);
        const auto m = model.find(key);
        FUZZ_CHECK((n != nullptr) == (m != model.end()), "Find disagrees" + KeyText(key));
        if (n != nullptr) {
          FUZZ_CHECK(n->data->key == key, "Find returned another key" + KeyText(key));
          // Clients count through the found node, as the histograms do.
          n->data->value += 1;
          m->second += 1;
        }
        CheckAgainst(tree, model, "Find");
        break;
      }
      case 5: {
        if (RedBlackNode<CountRecord>* n = tree.Find(probe)) {
          tree.Delete(n);
          model.erase(key);
        }
        CheckAgainst(tree, model, "Delete");
        break;
      }
      case 6: {
        // The ends are what the path-length histogram deletes and the charts read.
        if (tree.root != nullptr) {
          const bool lastEnd = (key & 1) != 0;
          tree.Delete(lastEnd ? tree.last : tree.first);
          model.erase(lastEnd ? std::prev(model.end()) : model.begin());
        }
        CheckAgainst(tree, model, "Delete of an end");
        break;
      }
      default: {
        if (key == 0) {
          tree.Clear();
          model.clear();
          CheckAgainst(tree, model, "Clear");
        } else {
          const auto m = model.lower_bound(key);
          RedBlackNode<CountRecord>* n = m == model.end() ? nullptr : tree.Find({m->first, 0});
          FUZZ_CHECK((n != nullptr) == (m != model.end()), "Find of a present key failed");
          // Successor from a node in the middle must meet the model's next key.
          if (n != nullptr && n != tree.last) {
            FUZZ_CHECK(Successor(n)->data->key == std::next(m)->first,
                       "Successor skips or repeats" + KeyText(m->first));
          }
        }
        break;
      }
    }
  }
  return 0;
}
