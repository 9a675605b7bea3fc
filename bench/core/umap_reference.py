#!/usr/bin/env python3
# Times umap-learn, as a black box, on the vectors the galaxy layout bench hands over:
# arguments: rows file (float32, row-major), dimensions, epochs, output file. Writes the
# 2-D embedding as float32 pairs and prints "seconds <time of the timed fit>".
# Exit code 3: umap-learn is not installed for this interpreter.
import sys
import time

import numpy as np

try:
    import umap
except ImportError:
    sys.exit(3)


def fit(rows, epochs):
    return umap.UMAP(n_neighbors=15, min_dist=0.3, spread=1.0, metric="manhattan", init="random",
                     random_state=42, n_epochs=epochs, learning_rate=1.0, negative_sample_rate=5,
                     local_connectivity=1.0, set_op_mix_ratio=1.0, repulsion_strength=1.0).fit_transform(rows)


def main():
    rows_path, dims, epochs, out_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rows = np.fromfile(rows_path, dtype=np.float32).reshape(-1, dims)
    # Its compiler warms up first, on the same code paths (above 4,096 rows it takes the
    # approximate neighbour search).
    fit(rows[:min(len(rows), 4500)], 10)
    start = time.perf_counter()
    embedding = fit(rows, epochs)
    seconds = time.perf_counter() - start
    embedding.astype(np.float32).tofile(out_path)
    print(f"seconds {seconds:.4f}", flush=True)


if __name__ == "__main__":
    main()
