// Compiled stateful nodes: the value of the current element's state block,
// the run-start reset and start, and the update, calling the functions the
// interpreter calls.
#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "codegen/nodes/node_code.h"
#include "codegen/routines/fields.h"
#include "engine/enode.h"
#include "engine/symbol.h"

namespace {

using namespace x86;

void reset_node(fpnode* n, int count) { n->reset(count); }

// The block of element e of an array stock: its blocks are in the order its
// element loop walks, which a downward range reverses.
char* stock_element_block(const fpanode* stock, const symbol* s, int e) {
    return stock->state + size_t(s->walk_position(e)) * size_t(stock->state_size);
}

// eax = element * state_size; rax += the node's `state` (read at run time).
void block_to_rax(codegen& cg, const fpanode& n) {
    const bool small = fits8(n.state_size);
    insn imul = insn::of(small ? x86::op::IMUL_R_RM_IMM8 : x86::op::IMUL_R_RM_IMM32, rax).mem(rbp, fields::element());
    cg.emit(small ? imul.imm8(n.state_size) : imul.imm32(n.state_size));
    cg.emit_abs(insn::of(x86::op::ADD_R_RM, rax).wide(), &n.state);  // add rax, [state]
}

// "p" followed by n times "d": the block, then n doubles.
const char* block_and_doubles(size_t n) {
    static const char* const sig[] = {"p", "pd", "pdd", "pddd", "pdddd"};
    return sig[n];
}

// Pushes the current element's block as the first argument and calls f.
void call_with_block(codegen& cg, const fpanode& n, const void* f, const char* sig, int arg_bytes) {
    block_to_rax(cg, n);
    cg.push_reg(rax);
    cg.call_abs(f, sig, arg_bytes + 8);
}

// The stock function's a and b: the second and third update arguments, b
// being 0 without a third.
void stock_a(codegen& cg, fpbnode& q) { q.update_args[1]->gencode(cg); }

void stock_b(codegen& cg, fpbnode& q) {
    if (q.update_args.size() == 3)
        q.update_args[2]->gencode(cg);
    else
        cg.push_const(0.0);
}

// A scalar stock: its one block. b, then a, pushed as call arguments.
void stock_call(codegen& cg, fpbnode& q) {
    stock_b(cg, q);
    cg.push_call_arg();
    stock_a(cg, q);
    cg.push_call_arg();
    cg.emit_abs(insn::of(x86::op::MOV_R_RM, rax).wide(), &q.stock_node->state);  // mov rax, [state]
    cg.push_reg(rax);
    cg.call_value(code_address(q.stock_fn), "pdd", 24);
}

// An array stock: the block of the element the indexes select. The block
// pointer is pushed first, below room for a and b; each is stored into its
// slot once computed, the slot's place taken from the stack bookkeeping,
// since computing an argument may itself push or leave adjustments pending.
void stock_element_call(codegen& cg, fpbnode& q) {
    const fpanode& stock = *q.stock_node;
    element_number(cg, *q.stock, *q.stock_indexes);
    cg.load_address(r11, &stock.count);
    const int in_range = nan_unless_below(cg, insn::of(x86::op::CMP_R_RM, rax).mem(r11, 0));  // cmp eax, [count]
    cg.push_reg(rax);
    cg.push_imm(reinterpret_cast<int64_t>(q.stock));
    cg.push_imm(reinterpret_cast<int64_t>(&stock));
    cg.call_abs(code_address(&stock_element_block), "ppi", 24);  // rax = the element's block
    cg.reserve(16);
    cg.push_reg(rax);
    const int block_at = cg.stack_offset;
    stock_a(cg, q);
    cg.store_based(rsp, cg.stack_offset - block_at + 8);
    stock_b(cg, q);
    cg.store_based(rsp, cg.stack_offset - block_at + 16);
    cg.call_value(code_address(q.stock_fn), "pdd", 24);
    cg.join(in_range, true);
}

}  // namespace

void fpnode::gencode_reset(codegen& cg, int count_where) {
    if (count_where < 0)
        cg.emit(insn::of(x86::op::MOV_R_IMM, rax).imm32(1));  // mov eax, 1
    else
        cg.emit(insn::of(x86::op::MOV_R_RM, rax).mem(rbp, count_where));
    cg.push_reg(rax);
    cg.push_imm(reinterpret_cast<int64_t>(this));
    cg.call_abs(code_address(&reset_node), "pi", 16);
}

void fpanode::gencode(codegen& cg) {
    block_to_rax(cg, *this);
    cg.push_based(rax, 0);
    cg.to_register();
}

void fpanode::gencode_start(codegen& cg) {
    if (init_fn) {
        if (init_args.size() > 3) error("internal error");
        const int bytes = push_args_reversed(cg, init_args);
        call_with_block(cg, *this, code_address(init_fn), block_and_doubles(init_args.size()), bytes);
    }
    gencode_update(cg);
}

void fpanode::gencode_update(codegen& cg) {
    if (!update_fn) return;
    const size_t n = update_args.size();
    if (!array_form && n > 4) error("internal error");
    const int bytes = push_args_reversed(cg, update_args);
    if (!array_form) return call_with_block(cg, *this, code_address(update_fn), block_and_doubles(n), bytes);
    // (block, count, values): the values lie at the deferred stack pointer.
    cg.flush();
    cg.emit(insn::of(x86::op::MOV_RM_R, rsp).wide().rm(rax));  // mov rax, rsp
    cg.push_reg(rax);
    cg.push_imm(int64_t(n));
    call_with_block(cg, *this, code_address(update_fn), "pip", bytes + 16);
}

// The node's value becomes stock_fn(the stock's block, a, b), b being 0
// without a third argument; NaN when the stock's element does not exist.
void fpbnode::gencode_update(codegen& cg) {
    const size_t n = update_args.size();
    if (n < 2 || n > 3) error("internal error");
    if (!stock_node || !stock_fn) {
        cg.push_nan();
        cg.to_register();
    } else if (!stock_indexes) {
        stock_call(cg, *this);
    } else {
        stock_element_call(cg, *this);
    }
    block_to_rax(cg, *this);
    cg.store_based(rax, 0);
}
