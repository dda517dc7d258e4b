// Structural check of a RedBlackTree: order, colours, parent links and the first/last links.
#pragma once

#include <cstddef>
#include <string>

#include "stats/RedBlackTree.h"

namespace rbtree_check {

template <class T>
struct Walk {
  const RedBlackTree<T>& tree;
  std::string* why;
  const RedBlackNode<T>* previous = nullptr;  // last node met in order, for the strict-order test
  std::size_t visited = 0;
  // Guards against a cycle in the links: no tree this size is taller than this.
  static constexpr int kMaxDepth = 200;

  bool Fail(const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
  }
  int FailHeight(const std::string& text) {
    Fail(text);
    return -1;
  }

  // Black height of the subtree under n (an absent child counts as one black), or -1 on failure.
  int Check(const RedBlackNode<T>* n, const RedBlackNode<T>* parent, int depth) {
    if (n == nullptr) return 1;
    if (depth > kMaxDepth) return FailHeight("tree deeper than " + std::to_string(kMaxDepth));
    auto where = [this] { return "node #" + std::to_string(visited) + " (in order)"; };
    if (n->parent != parent) return FailHeight("parent link disagrees at " + where());
    if (n->data == nullptr) return FailHeight("node without a record near " + where());
    if (!n->black && parent != nullptr && !parent->black)
      return FailHeight("red node with a red parent near " + where());
    const int leftHeight = Check(n->left, n, depth + 1);
    if (leftHeight < 0) return -1;
    if (previous != nullptr && tree.compare(*previous->data, *n->data) >= 0)
      return FailHeight("keys do not rise strictly at node #" + std::to_string(visited));
    previous = n;
    ++visited;
    const int rightHeight = Check(n->right, n, depth + 1);
    if (rightHeight < 0) return -1;
    if (leftHeight != rightHeight)
      return FailHeight("black heights differ (" + std::to_string(leftHeight) + " vs " +
                        std::to_string(rightHeight) + ") under node #" +
                        std::to_string(visited - 1));
    return leftHeight + (n->black ? 1 : 0);
  }
};

}  // namespace rbtree_check

// True when every red-black and link rule of the tree holds; otherwise false with the first broken
// rule in *why (when why is given).
template <class T>
bool ValidRBTree(const RedBlackTree<T>& tree, std::string* why = nullptr) {
  rbtree_check::Walk<T> walk{tree, why};
  const bool empty = tree.root == nullptr;
  if (empty || tree.first == nullptr || tree.last == nullptr) {
    if (empty && tree.first == nullptr && tree.last == nullptr) return true;
    return walk.Fail("root, first and last are not all absent together");
  }
  if (tree.root->parent != nullptr) return walk.Fail("root has a parent");
  if (!tree.root->black) return walk.Fail("root is red");
  if (walk.Check(tree.root, nullptr, 0) < 0) return false;

  const RedBlackNode<T>* leftmost = tree.root;
  while (leftmost->left != nullptr) leftmost = leftmost->left;
  const RedBlackNode<T>* rightmost = tree.root;
  while (rightmost->right != nullptr) rightmost = rightmost->right;
  if (tree.first != leftmost) return walk.Fail("first is not the leftmost node");
  if (tree.last != rightmost) return walk.Fail("last is not the rightmost node");
  return true;
}
