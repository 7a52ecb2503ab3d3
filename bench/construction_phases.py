#!/usr/bin/env python3
"""Splits a perf recording of a model's construction and first start into
phases by the engine function on each sample's call stack, over every thread
of the process (the CPU time, not the wall time, of each phase).

  perf record -F 300 --call-graph dwarf,16384 -o rec.data PROGRAM ...
  bench/construction_phases.py rec.data [samples per second]

A sample belongs to the first phase in PHASES whose function appears on its
stack (the helper threads' jobs come first: their stacks hold no caller of
the construction); the milliseconds are samples over the sampling rate."""
import collections
import subprocess
import sys

# (function on the stack, phase), the innermost phases first.
PHASES = [
    ("page_populator::work", "statements: page faults taken ahead (helper thread)"),
    ("translate_to_sse", "first start's lists: SSE translation (helper threads)"),
    # The translation's own threads (its pieces, its tables).
    ("sse_translation::translate_pieces", "first start's lists: SSE translation (helper threads)"),
    ("sse_translation::translate_segments", "first start's lists: SSE translation (helper threads)"),
    ("interp::built_list_for", "first start's lists: building (helper threads)"),
    ("gen_init", "code generation: initial values"),
    ("gen_flows", "code generation: flows"),
    ("gen_derivs", "code generation: x87 trial"),
    ("gen_step", "code generation: x87 advance"),
    ("trial_flows::of", "trial flows"),
    ("sse_pair_ahead", "first start's lists: the rest"),
    ("model::read_statements", "statements (parse, symbols)"),
    ("model::order_symbols", "ordering"),
    ("model::prepare_data", "data block"),
    ("model::allocate_data", "data block"),
    ("generate_routines", "code generation: the rest"),
    ("model::construct", "construction: the rest"),
    ("model::run", "first start"),
]


def main():
    data = sys.argv[1]
    rate = float(sys.argv[2]) if len(sys.argv) > 2 else 300.0
    script = subprocess.run(["perf", "script", "-i", data, "-F", "tid,ip,sym"],
                            capture_output=True, text=True, check=True).stdout
    counts = collections.Counter()
    total = 0
    for block in script.split("\n\n"):
        lines = [l.strip() for l in block.strip().split("\n") if l.strip()]
        if len(lines) < 2:
            continue
        frames = [l.split(None, 1)[1] if " " in l else "" for l in lines[1:]]
        phase = "outside construction, or a stack perf could not unwind"
        for function, name in PHASES:
            if any(function in f for f in frames):
                phase = name
                break
        counts[phase] += 1
        total += 1
    for phase, n in counts.most_common():
        print(f"{n / rate * 1e3:9.0f} ms {100.0 * n / total:5.1f} %  {phase}")
    print(f"{total / rate * 1e3:9.0f} ms in all ({total} samples)")


if __name__ == "__main__":
    main()
