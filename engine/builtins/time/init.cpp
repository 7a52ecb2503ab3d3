/*
 * Stores INIT's argument at run start; having no update function, the node then keeps that value.
 */
#include "builtins/time/init.h"

void init_store(void* block, double x) { *static_cast<double*>(block) = x; }

fnode_init::fnode_init(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 0, sizeof(double), reinterpret_cast<any_fn>(&init_store), nullptr,
              nullptr) {}
