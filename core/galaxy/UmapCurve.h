#pragma once

// The curve 1 / (1 + a d^(2b)) by which UMAP turns low-dimensional distances into
// membership strengths, with a and b fitted by least squares to the target
// "1 up to the minimum distance, then exp(-(d - minDist) / spread)". Static; any thread.
struct UmapCurve
{
    double a = 1.0;
    double b = 1.0;

    static UmapCurve fit (double spread, double minDist);
};
