// The tree built once for the two record types that the statistics store.
#include "stats/RedBlackTree.h"

#include "stats/Records.h"

template class RedBlackTree<CountRecord>;
template class RedBlackTree<LengthRecord>;
template RedBlackNode<CountRecord>* Successor(RedBlackNode<CountRecord>*);
template RedBlackNode<LengthRecord>* Successor(RedBlackNode<LengthRecord>*);
