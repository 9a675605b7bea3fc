/*
 * Fits the two curve parameters by damped least squares. It samples the target at evenly spaced
 * distances, then in each round builds the 2x2 normal equations at the current a and b and tries
 * steps until one lowers the squared error. The rounds end when no step helps, the gain becomes
 * negligible or the iteration limit is reached.
 */
#include "core/galaxy/UmapCurve.h"

#include <Eigen/Dense>

#include <cmath>
#include <vector>

namespace
{
constexpr int samples = 300;
constexpr int maxIterations = 200;

struct Sample
{
    double x = 0.0;
    double y = 0.0;
};

double squaredError (const std::vector<Sample>& data, double a, double b)
{
    double sum = 0.0;
    for (const auto& s : data)
    {
        const double r = 1.0 / (1.0 + a * std::pow (s.x, 2.0 * b)) - s.y;
        sum += r * r;
    }
    return sum;
}
} // namespace

UmapCurve UmapCurve::fit (double spread, double minDist)
{
    std::vector<Sample> data ((size_t) samples);
    for (int i = 0; i < samples; ++i)
    {
        // Covers 0 to 3 * spread with both ends included; a spread of 1 gives steps of about 0.01.
        const double x = 3.0 * spread * i / (samples - 1);
        data[(size_t) i] = { x, x < minDist ? 1.0 : std::exp (-(x - minDist) / spread) };
    }

    // Levenberg-Marquardt from (1, 1), as the usual curve fit does.
    double a = 1.0, b = 1.0, damping = 1e-3;
    double error = squaredError (data, a, b);
    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        Eigen::Matrix2d normal = Eigen::Matrix2d::Zero();
        Eigen::Vector2d gradient = Eigen::Vector2d::Zero();
        for (const auto& s : data)
        {
            // Without this skip, the logarithm of 0 times a power of 0 would be NaN and spoil both
            // sums.
            if (s.x <= 0.0)
                continue; // f is 1 there whatever a and b are
            const double power = std::pow (s.x, 2.0 * b);
            const double denominator = 1.0 + a * power;
            const double residual = 1.0 / denominator - s.y;
            // The derivatives of the curve with respect to a and b at this sample.
            const Eigen::Vector2d jacobian (-power / (denominator * denominator),
                                            -a * power * 2.0 * std::log (s.x) / (denominator * denominator));
            normal += jacobian * jacobian.transpose();
            gradient += jacobian * residual;
        }

        bool improved = false;
        while (damping < 1e12)
        {
            // Each try starts from the undamped matrix. Low damping gives nearly the full
            // Gauss-Newton step, high damping a short one.
            Eigen::Matrix2d damped = normal;
            damped.diagonal() *= 1.0 + damping;
            const Eigen::Vector2d step = damped.ldlt().solve (-gradient);
            const double nextA = a + step[0], nextB = b + step[1];
            // A step that makes a or b zero or negative gets an error above the current one, so it
            // is refused without evaluating the curve.
            const double nextError = nextA > 0.0 && nextB > 0.0 ? squaredError (data, nextA, nextB) : error + 1.0;
            if (std::isfinite (nextError) && nextError < error)
            {
                const double change = error - nextError;
                a = nextA;
                b = nextB;
                error = nextError;
                damping = std::max (damping / 10.0, 1e-12);
                // A tiny gain is still kept in a and b, but it ends the outer loop.
                improved = change > 1e-15 * (1.0 + error);
                break;
            }
            // A refused step is retried with ten times the damping; once the limit is reached, the
            // last accepted a and b stand.
            damping *= 10.0;
        }
        if (! improved)
            break;
    }
    return { a, b };
}
