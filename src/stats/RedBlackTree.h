// Red-black tree that owns its records, keeps links to its smallest and largest node.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

template <class T>
class RedBlackTree;

// One node. Owns its record; releasing a node never touches its children or its parent.
template <class T>
class RedBlackNode {
 public:
  std::unique_ptr<T> data;
  RedBlackNode* left = nullptr;
  RedBlackNode* right = nullptr;
  RedBlackNode* parent = nullptr;  // nullptr only for the root
  bool black = false;              // true = black, false = red
};

// The next node in key order; defined for every node but the tree's last.
template <class T>
RedBlackNode<T>* Successor(RedBlackNode<T>* n);

template <class T>
class RedBlackTree {
 public:
  // Negative when a orders before b, zero for equal keys, positive after; only the sign counts.
  using Compare = int32_t (*)(const T& a, const T& b);
  // Reads the node and may update the caller's integer; never changes the tree.
  using Visitor = void (*)(const RedBlackNode<T>* node, int32_t& userData);

  // Walks the nodes in key order, from first to last; changing the tree ends every walk.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = RedBlackNode<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = RedBlackNode<T>*;
    using reference = RedBlackNode<T>&;

    Iterator() = default;
    Iterator(RedBlackNode<T>* node, RedBlackNode<T>* last) : node_(node), last_(last) {}
    reference operator*() const { return *node_; }
    pointer operator->() const { return node_; }
    Iterator& operator++() {
      node_ = node_ == last_ ? nullptr : Successor(node_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    RedBlackNode<T>* node_ = nullptr;  // nullptr past the last node
    RedBlackNode<T>* last_ = nullptr;
  };

  explicit RedBlackTree(Compare compare);
  ~RedBlackTree();
  RedBlackTree(const RedBlackTree&) = delete;
  RedBlackTree& operator=(const RedBlackTree&) = delete;

  void Clear();
  RedBlackNode<T>* Find(const T& key) const;
  // Takes ownership of data in every case; a present key releases data and returns its node.
  RedBlackNode<T>* Insert(std::unique_ptr<T> data);
  // Unlinks a node of this tree and releases it with its record.
  void Delete(RedBlackNode<T>* z);
  void ForEach(Visitor visitor, int32_t& userData) const;
  int32_t Count() const;

  Iterator begin() const { return Iterator(first, last); }
  Iterator end() const { return Iterator(nullptr, last); }

  RedBlackNode<T>* root = nullptr;
  RedBlackNode<T>* first = nullptr;
  RedBlackNode<T>* last = nullptr;
  const Compare compare;

  // ---- implementation below ----
 private:
  // The only places where nodes are created and released; a node holds its record.
  static RedBlackNode<T>* NewNode(std::unique_ptr<T> data);
  static void FreeNode(RedBlackNode<T>* n);
  static void FreeSubtree(RedBlackNode<T>* n);

  static RedBlackNode<T>* Minimum(RedBlackNode<T>* n);
  static RedBlackNode<T>* Maximum(RedBlackNode<T>* n);
  void RotateLeft(RedBlackNode<T>* x);
  void RotateRight(RedBlackNode<T>* x);
  // The child on the left side when `left`, else on the right; and the rotation towards it.
  static RedBlackNode<T>*& Child(RedBlackNode<T>* n, bool left) {
    return left ? n->left : n->right;
  }
  void Rotate(RedBlackNode<T>* x, bool left) { left ? RotateLeft(x) : RotateRight(x); }
  void InsertFixup(RedBlackNode<T>* x);
  void DeleteFixup(RedBlackNode<T>* x, RedBlackNode<T>* xParent);
  // Points the link that led to `from` (its parent's child link, or root) at `to`.
  void ReplaceInParent(RedBlackNode<T>* from, RedBlackNode<T>* to);
  bool Holds(const RedBlackNode<T>* n) const;
};

template <class T>
RedBlackNode<T>* Successor(RedBlackNode<T>* n) {
  assert(n != nullptr);
  if (n->right != nullptr) {
    n = n->right;
    while (n->left != nullptr) n = n->left;
    return n;
  }
  while (n->parent != nullptr && n == n->parent->right) n = n->parent;
  // Climbing off the root means n was the tree's last node, which has no successor.
  assert(n->parent != nullptr && "Successor of the last node");
  return n->parent;
}

template <class T>
RedBlackTree<T>::RedBlackTree(Compare compare) : compare(compare) {
  assert(compare != nullptr);
}

template <class T>
RedBlackTree<T>::~RedBlackTree() {
  Clear();
}

template <class T>
RedBlackNode<T>* RedBlackTree<T>::NewNode(std::unique_ptr<T> data) {
  auto* n = new RedBlackNode<T>;
  n->data = std::move(data);
  return n;
}

template <class T>
void RedBlackTree<T>::FreeNode(RedBlackNode<T>* n) {
  delete n;  // the node's unique_ptr releases the record
}

template <class T>
void RedBlackTree<T>::FreeSubtree(RedBlackNode<T>* n) {
  // Recursion depth is the tree height, at most 2 log2(count + 1).
  if (n == nullptr) return;
  FreeSubtree(n->left);
  FreeSubtree(n->right);
  FreeNode(n);
}

template <class T>
void RedBlackTree<T>::Clear() {
  FreeSubtree(root);
  root = nullptr;
  first = nullptr;
  last = nullptr;
}

template <class T>
RedBlackNode<T>* RedBlackTree<T>::Minimum(RedBlackNode<T>* n) {
  while (n->left != nullptr) n = n->left;
  return n;
}

template <class T>
RedBlackNode<T>* RedBlackTree<T>::Maximum(RedBlackNode<T>* n) {
  while (n->right != nullptr) n = n->right;
  return n;
}

template <class T>
void RedBlackTree<T>::ReplaceInParent(RedBlackNode<T>* from, RedBlackNode<T>* to) {
  RedBlackNode<T>* p = from->parent;
  if (p == nullptr) {
    root = to;
  } else if (from == p->left) {
    p->left = to;
  } else {
    p->right = to;
  }
}

template <class T>
void RedBlackTree<T>::RotateLeft(RedBlackNode<T>* x) {
  RedBlackNode<T>* y = x->right;
  x->right = y->left;
  if (y->left != nullptr) y->left->parent = x;
  ReplaceInParent(x, y);
  y->parent = x->parent;
  y->left = x;
  x->parent = y;
}

template <class T>
void RedBlackTree<T>::RotateRight(RedBlackNode<T>* x) {
  RedBlackNode<T>* y = x->left;
  x->left = y->right;
  if (y->right != nullptr) y->right->parent = x;
  ReplaceInParent(x, y);
  y->parent = x->parent;
  y->right = x;
  x->parent = y;
}

template <class T>
bool RedBlackTree<T>::Holds(const RedBlackNode<T>* n) const {
  if (n == nullptr) return false;
  while (n->parent != nullptr) n = n->parent;
  return n == root;
}

template <class T>
RedBlackNode<T>* RedBlackTree<T>::Find(const T& key) const {
  RedBlackNode<T>* x = root;
  while (x != nullptr) {
    const int32_t r = compare(*x->data, key);
    if (r < 0) {
      x = x->right;
    } else if (r > 0) {
      x = x->left;
    } else {
      return x;
    }
  }
  return nullptr;
}

template <class T>
RedBlackNode<T>* RedBlackTree<T>::Insert(std::unique_ptr<T> data) {
  assert(data != nullptr);
  RedBlackNode<T>* z = NewNode(std::move(data));
  const T& d = *z->data;
  // On a duplicate key both tests compare equal, so first and last keep pointing into the tree.
  if (first == nullptr || compare(d, *first->data) < 0) first = z;
  if (last == nullptr || compare(*last->data, d) < 0) last = z;

  RedBlackNode<T>* y = nullptr;
  RedBlackNode<T>* x = root;
  while (x != nullptr) {
    y = x;
    const int32_t r = compare(d, *x->data);
    if (r < 0) {
      x = x->left;
    } else if (r > 0) {
      x = x->right;
    } else {
      FreeNode(z);
      return x;
    }
  }
  z->parent = y;
  if (y == nullptr) {
    root = z;
  } else if (compare(d, *y->data) < 0) {
    y->left = z;
  } else {
    y->right = z;
  }

  InsertFixup(z);
  return z;
}

template <class T>
void RedBlackTree<T>::Delete(RedBlackNode<T>* z) {
  assert(Holds(z) && "Delete of a node that is not in this tree");
  RedBlackNode<T>* y = z;
  RedBlackNode<T>* x = nullptr;
  if (z->left == nullptr) {
    x = z->right;
  } else if (z->right == nullptr) {
    x = z->left;
  } else {
    y = Minimum(z->right);
    x = y->right;
  }
  // x may be absent, so the node it hangs from after the unlinking is kept apart.
  RedBlackNode<T>* xParent = nullptr;

  if (y != z) {
    // y takes z's place by relinking; records stay in their nodes so other node pointers hold.
    z->left->parent = y;
    y->left = z->left;
    if (y != z->right) {
      xParent = y->parent;
      if (x != nullptr) x->parent = y->parent;
      y->parent->left = x;
      y->right = z->right;
      z->right->parent = y;
    } else {
      xParent = y;
    }
    ReplaceInParent(z, y);
    y->parent = z->parent;
    std::swap(y->black, z->black);
    // A node with two children is neither first nor last, so both links stay.
  } else {
    xParent = z->parent;
    if (x != nullptr) x->parent = z->parent;
    ReplaceInParent(z, x);
    if (first == z) first = z->right == nullptr ? z->parent : Minimum(x);
    if (last == z) last = z->left == nullptr ? z->parent : Maximum(x);
  }

  // z now carries the colour that left the tree; a lost black is pushed up or absorbed.
  if (z->black) DeleteFixup(x, xParent);
  FreeNode(z);
}

template <class T>
void RedBlackTree<T>::ForEach(Visitor visitor, int32_t& userData) const {
  RedBlackNode<T>* n = first;
  if (n == nullptr) return;
  visitor(n, userData);
  while (n != last) {
    n = Successor(n);
    visitor(n, userData);
  }
}

template <class T>
int32_t RedBlackTree<T>::Count() const {
  int32_t count = 0;
  ForEach([](const RedBlackNode<T>*, int32_t& c) { ++c; }, count);
  return count;
}

// Built once in rbtree.cpp for the two record types of the system.
struct CountRecord;
struct LengthRecord;
extern template class RedBlackTree<CountRecord>;
extern template class RedBlackTree<LengthRecord>;
extern template RedBlackNode<CountRecord>* Successor(RedBlackNode<CountRecord>*);
extern template RedBlackNode<LengthRecord>* Successor(RedBlackNode<LengthRecord>*);

// Restores the red-black rules after z has been linked in red: a red node with a red parent is
// recoloured with its red uncle, or rotated under its grandparent. Written once for both sides:
// `parentIsLeft` picks the side, and the mirror case swaps every left and right.
template <class T>
void RedBlackTree<T>::InsertFixup(RedBlackNode<T>* x) {
  while (x != root && !x->parent->black) {
    RedBlackNode<T>* g = x->parent->parent;  // present: a red parent is never the root
    const bool parentIsLeft = x->parent == g->left;
    RedBlackNode<T>* u = Child(g, !parentIsLeft);
    if (u != nullptr && !u->black) {
      x->parent->black = true;
      u->black = true;
      g->black = false;
      x = g;
      continue;
    }
    if (x == Child(x->parent, !parentIsLeft)) {
      x = x->parent;
      Rotate(x, parentIsLeft);
    }
    x->parent->black = true;
    g->black = false;
    Rotate(g, !parentIsLeft);
  }
  root->black = true;
}

// Pushes a lost black up from x (which may be absent, hence its parent) until a red node or the
// root absorbs it, with the sibling's recolourings and rotations; both sides written once.
template <class T>
void RedBlackTree<T>::DeleteFixup(RedBlackNode<T>* x, RedBlackNode<T>* xParent) {
  const auto isBlack = [](const RedBlackNode<T>* n) { return n == nullptr || n->black; };
  while (x != root && isBlack(x)) {
    const bool isLeft = x == xParent->left;
    RedBlackNode<T>* w = Child(xParent, !isLeft);  // present: x's side is a black short
    if (!w->black) {
      w->black = true;
      xParent->black = false;
      Rotate(xParent, isLeft);
      w = Child(xParent, !isLeft);
    }
    if (isBlack(w->left) && isBlack(w->right)) {
      w->black = false;
      x = xParent;
      xParent = x->parent;
      continue;
    }
    if (isBlack(Child(w, !isLeft))) {
      Child(w, isLeft)->black = true;
      w->black = false;
      Rotate(w, !isLeft);
      w = Child(xParent, !isLeft);
    }
    w->black = xParent->black;
    xParent->black = true;
    if (Child(w, !isLeft) != nullptr) Child(w, !isLeft)->black = true;
    Rotate(xParent, isLeft);
    x = root;
  }
  if (x != nullptr) x->black = true;
}
