// The tree built once for the two record types that the statistics store.
#include "stats/rbtree.h"

#include "stats/Pairs.h"

template class TRBTree<TPairIntInt>;
template class TRBTree<PairDoubleInt>;
template TRBNode<TPairIntInt>* Successor(TRBNode<TPairIntInt>*);
template TRBNode<PairDoubleInt>* Successor(TRBNode<PairDoubleInt>*);
