#include "colour/round_trip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "colour/evaluation_texts.h"

namespace {

double DeltaE2000(const double* x, const double* y) {
    const cmsCIELab first{x[0], x[1], x[2]};
    const cmsCIELab second{y[0], y[1], y[2]};
    return cmsCIE2000DeltaE(&first, &second, 1.0, 1.0, 1.0);
}

// The regular Lab grid of the PCS round trip.
std::vector<double> PcsGrid() {
    std::vector<double> labs;
    for (double L = 0; L <= 100.0 + 1e-9; L += kPcsGridLightnessStep)
        for (double a = -kPcsGridChromaLimit; a <= kPcsGridChromaLimit + 1e-9;
             a += kPcsGridChromaStep)
            for (double b = -kPcsGridChromaLimit; b <= kPcsGridChromaLimit + 1e-9;
                 b += kPcsGridChromaStep)
                labs.insert(labs.end(), {L, a, b});
    return labs;
}

// The search for device values that reach a Lab colour: damped Gauss-Newton steps on the
// device-to-PCS transform, kept within the unit cube and the ink limit.
constexpr int kSearchSteps = 40;
// Device step of the finite differences, backwards at the top of the range.
constexpr double kDerivativeStep = 1e-4;
double DerivativeStep(double value) {
    return value + kDerivativeStep > 1 ? -kDerivativeStep : kDerivativeStep;
}
// Steps in a row that each improve the distance by less than this share end the search: the
// colour is as close as the gamut lets it come.
constexpr double kStalledShare = 2e-2;
constexpr int kStalledSteps = 2;
constexpr double kInitialDamping = 1e-4, kMaxDamping = 1e8;

struct SearchPoint {
    std::vector<double> device, jacobian, candidate;
    double lab[3] = {};
    double distance = 0;
    double damping = kInitialDamping;
    int slowSteps = 0;
    int updates = 0;
    bool needsJacobian = true;
    bool done = false;
};

double Distance76(const double* x, const double* y) {
    return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                     (x[2] - y[2]) * (x[2] - y[2]));
}

// The largest system a step solves: every device channel and the total ink's multiplier.
constexpr int kMaxUnknowns = cmsMAXCHANNELS + 1;
using SquareMatrix = std::array<double, kMaxUnknowns * kMaxUnknowns>;
using Vector = std::array<double, kMaxUnknowns>;

// Solves a * x = b for n unknowns (rows of n) by Gaussian elimination with partial pivoting, in
// place; false when singular.
bool Solve(SquareMatrix& a, Vector& b, int n, Vector& x) {
    const auto at = [&](int row, int col) -> double& { return a[size_t(row * n + col)]; };
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(at(row, col)) > std::fabs(at(pivot, col))) pivot = row;
        if (std::fabs(at(pivot, col)) < 1e-300) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(at(col, k), at(pivot, k));
            std::swap(b[size_t(col)], b[size_t(pivot)]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double f = at(row, col) / at(col, col);
            for (int k = col; k < n; ++k) at(row, k) -= f * at(col, k);
            b[size_t(row)] -= f * b[size_t(col)];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = b[size_t(row)];
        for (int k = row + 1; k < n; ++k) sum -= at(row, k) * x[size_t(k)];
        x[size_t(row)] = sum / at(row, row);
    }
    return true;
}

// The Jacobian is taken by differences at the start and every this many accepted steps, and
// between them moved by each step (Broyden's update), which costs no evaluation.
constexpr int kStepsPerJacobian = 8;

// Broyden's rank-one update of the point's Jacobian for the step to its candidate, which gave
// lab: J += (dLab - J dDevice) dDevice' / |dDevice|^2.
void UpdateJacobian(SearchPoint& p, const double* lab, int n) {
    double move[kMaxUnknowns] = {}, length = 0;
    for (int c = 0; c < n; ++c) {
        move[c] = p.candidate[size_t(c)] - p.device[size_t(c)];
        length += move[c] * move[c];
    }
    if (length < 1e-24) return;
    for (int k = 0; k < 3; ++k) {
        double predicted = 0;
        for (int c = 0; c < n; ++c) predicted += p.jacobian[size_t(k * n + c)] * move[c];
        const double miss = (lab[k] - p.lab[k]) - predicted;
        for (int c = 0; c < n; ++c) p.jacobian[size_t(k * n + c)] += miss * move[c] / length;
    }
}

// Lab of count unit-cube points through the evaluator's transform.
bool LabsOfUnitPoints(ColourEvaluator& evaluator, int intent, std::vector<double> units,
                      std::vector<double>& labs) {
    const size_t count = units.size() / size_t(evaluator.channels());
    ScaleUnitToDevice(evaluator, units.data(), count);
    labs.resize(count * 3);
    return count == 0 || evaluator.DevicesToLab(intent, units.data(), labs.data(), count);
}

// Channels within this of a bound or the total ink count as on it.
constexpr double kOnBound = 1e-9;

// The damped step towards target from the point's Jacobian, (J'J + damping diag) step = J'r,
// over the channels free to move: a channel on a bound the step would cross stays, and at the
// total ink limit the step keeps the sum (a Lagrange multiplier in the last row).
void StepTowards(SearchPoint& p, const double* target, int n, const InkLimit& limit) {
    const double residual[3] = {target[0] - p.lab[0], target[1] - p.lab[1], target[2] - p.lab[2]};
    double sum = 0;
    for (const double v : p.device) sum += v;
    const bool atTotal = limit.applies && sum >= limit.total - kOnBound;
    bool held[kMaxUnknowns] = {};
    Vector step{};
    for (int round = 0; round <= n; ++round) {
        int free[kMaxUnknowns];
        int f = 0;
        for (int c = 0; c < n; ++c)
            if (!held[c]) free[f++] = c;
        if (f == 0) break;
        const int size = atTotal ? f + 1 : f;
        SquareMatrix a;
        Vector b, x;
        for (int i = 0; i < f; ++i) {
            const int ci = free[i];
            for (int j = i; j < f; ++j) {
                const int cj = free[j];
                double dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += p.jacobian[size_t(k * n + ci)] * p.jacobian[size_t(k * n + cj)];
                a[size_t(i * size + j)] = a[size_t(j * size + i)] = dot;
            }
            double& diagonal = a[size_t(i * size + i)];
            diagonal += p.damping * (diagonal + 1e-6);
            b[size_t(i)] = 0;
            for (int k = 0; k < 3; ++k)
                b[size_t(i)] += p.jacobian[size_t(k * n + ci)] * residual[k];
            if (atTotal) a[size_t(i * size + f)] = a[size_t(f * size + i)] = 1.0;
        }
        if (atTotal) a[size_t(f * size + f)] = 0, b[size_t(f)] = 0;
        if (!Solve(a, b, size, x)) break;
        step.fill(0.0);
        for (int i = 0; i < f; ++i) step[size_t(free[i])] = x[size_t(i)];
        // A free channel the step takes across its bound is held there next round.
        bool changed = false;
        for (int i = 0; i < f; ++i) {
            const int c = free[i];
            const double v = p.device[size_t(c)];
            const double upper = limit.applies && limit.hasBlack && c == n - 1 ? limit.black : 1.0;
            if ((v <= kOnBound && step[size_t(c)] < 0) ||
                (v >= upper - kOnBound && step[size_t(c)] > 0))
                held[c] = true, changed = true;
        }
        if (!changed) break;
    }
    p.candidate = p.device;
    for (int c = 0; c < n; ++c) p.candidate[size_t(c)] += step[size_t(c)];
    ClampToInkLimit(limit, p.candidate.data(), n);
}

// Lab in, Lab after one trip out and back; differences per point.
bool LabTrip(ColourEvaluator& evaluator, int intent, const std::vector<double>& labs,
             std::vector<double>& differences) {
    const size_t count = labs.size() / 3;
    std::vector<double> devices(count * size_t(evaluator.channels())), back(count * 3);
    // The second call reads the device values the first one wrote; a failure in either leaves
    // differences untouched.
    if (!evaluator.LabsToDevices(intent, labs.data(), devices.data(), count) ||
        !evaluator.DevicesToLab(intent, devices.data(), back.data(), count))
        return false;
    differences.resize(count);
    for (size_t i = 0; i < count; ++i) differences[i] = DeltaE2000(&labs[3 * i], &back[3 * i]);
    return true;
}

RoundTripFigures DeviceTrip(ColourEvaluator& evaluator, int intent, const InkLimit& limit) {
    RoundTripFigures figures;
    const int channels = evaluator.channels();
    const std::vector<double> grid = DeviceGrid(channels, RoundTripDeviceSteps(channels));
    // Only the ink combinations the profile was made to print.
    std::vector<double> devices;
    devices.reserve(grid.size());
    for (size_t i = 0; i < grid.size(); i += size_t(channels))
        if (WithinInkLimit(limit, &grid[i], channels))
            devices.insert(devices.end(), grid.begin() + ptrdiff_t(i),
                           grid.begin() + ptrdiff_t(i + size_t(channels)));
    const size_t count = devices.size() / size_t(channels);
    ScaleUnitToDevice(evaluator, devices.data(), count);
    std::vector<double> labs(count * 3), differences;
    if (!evaluator.DevicesToLab(intent, devices.data(), labs.data(), count) ||
        !LabTrip(evaluator, intent, labs, differences))
        return figures;
    size_t worst = 0;
    figures = SummariseDifferences(std::move(differences), worst);
    figures.worstPoint.assign(devices.begin() + ptrdiff_t(worst * size_t(channels)),
                              devices.begin() + ptrdiff_t((worst + 1) * size_t(channels)));
    return figures;
}

RoundTripFigures PcsTrip(ColourEvaluator& evaluator, int intent, const InkLimit& limit) {
    RoundTripFigures figures;
    const std::vector<double> grid = PcsGrid();
    // A colour outside the gamut cannot come back and would only measure the gamut mapping.
    const GamutMembership membership = FindInGamut(evaluator, intent, grid, limit);
    if (membership.inside.empty()) return figures;
    std::vector<double> labs;
    for (size_t i = 0; i < membership.inside.size(); ++i)
        if (membership.inside[i])
            labs.insert(labs.end(), grid.begin() + ptrdiff_t(3 * i),
                        grid.begin() + ptrdiff_t(3 * i + 3));
    std::vector<double> differences;
    if (labs.empty() || !LabTrip(evaluator, intent, labs, differences)) return figures;
    size_t worst = 0;
    figures = SummariseDifferences(std::move(differences), worst);
    figures.worstPoint.assign(labs.begin() + ptrdiff_t(worst * 3),
                              labs.begin() + ptrdiff_t(worst * 3 + 3));
    return figures;
}

std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string PointText(const std::vector<double>& point) {
    std::string text = "(";
    for (size_t i = 0; i < point.size(); ++i) text += (i ? ", " : "") + Number(point[i]);
    return text + ")";
}

void AppendFigures(std::string& text, const char* title, const RoundTripFigures& f) {
    text += std::string("  ") + title + ": ";
    if (!f.evaluated) {
        text += "not evaluated\n";
        return;
    }
    text += std::to_string(f.points) + " points, mean " + Number(f.mean) + ", 95th percentile " +
            Number(f.percentile95) + ", maximum " + Number(f.maximum) + " at " +
            PointText(f.worstPoint) + "\n";
}

// The Jacobians the active points' last accepted steps call for, by finite differences in one
// batch.
bool Differentiate(ColourEvaluator& evaluator, int intent, const std::vector<size_t>& active,
                   std::vector<SearchPoint>& points) {
    const int n = evaluator.channels();
    std::vector<double> batch, batchLabs;
    std::vector<size_t> differentiated;
    for (const size_t i : active) {
        if (!points[i].needsJacobian) continue;
        differentiated.push_back(i);
        for (int c = 0; c < n; ++c) {
            const size_t at = batch.size();
            batch.insert(batch.end(), points[i].device.begin(), points[i].device.end());
            batch[at + size_t(c)] += DerivativeStep(points[i].device[size_t(c)]);
        }
    }
    if (!LabsOfUnitPoints(evaluator, intent, batch, batchLabs)) return false;
    for (size_t k = 0; k < differentiated.size(); ++k) {
        SearchPoint& p = points[differentiated[k]];
        p.jacobian.assign(size_t(3 * n), 0.0);
        for (int c = 0; c < n; ++c) {
            const double h = DerivativeStep(p.device[size_t(c)]);
            const double* moved = &batchLabs[3 * (k * size_t(n) + size_t(c))];
            for (int j = 0; j < 3; ++j) p.jacobian[size_t(j * n + c)] = (moved[j] - p.lab[j]) / h;
        }
        p.needsJacobian = false;
    }
    return true;
}

// Takes or refuses the step to the point's candidate, which came to lab at distance.
void Settle(SearchPoint& p, const double* lab, double distance, int n) {
    if (distance >= p.distance) {
        p.damping *= 8;
        p.done = p.damping > kMaxDamping;
        return;
    }
    const bool slow = p.distance - distance < kStalledShare * p.distance;
    p.slowSteps = slow ? p.slowSteps + 1 : 0;
    UpdateJacobian(p, lab, n);
    p.device = p.candidate;
    std::copy(lab, lab + 3, p.lab);
    p.distance = distance;
    p.damping = std::max(p.damping / 4, 1e-9);
    // Differences again now and then, so that the updates cannot drift far.
    p.needsJacobian = ++p.updates % kStepsPerJacobian == 0;
    p.done = distance < kInGamutDeltaE || p.slowSteps >= kStalledSteps;
}

// One search per target from its start (unit device values, channels each); the closest
// point each search found, in the order of targets.
bool Search(ColourEvaluator& evaluator, int intent, const std::vector<double>& labs,
            const std::vector<size_t>& targets, const std::vector<double>& starts,
            const InkLimit& limit, std::vector<SearchPoint>& points) {
    const int n = evaluator.channels();
    const size_t count = targets.size();
    points.assign(count, SearchPoint{});
    std::vector<double> batch, batchLabs;
    for (size_t i = 0; i < count; ++i) {
        points[i].device.assign(starts.begin() + ptrdiff_t(i * size_t(n)),
                                starts.begin() + ptrdiff_t((i + 1) * size_t(n)));
        ClampToInkLimit(limit, points[i].device.data(), n);
        batch.insert(batch.end(), points[i].device.begin(), points[i].device.end());
    }
    if (!LabsOfUnitPoints(evaluator, intent, batch, batchLabs)) return false;
    for (size_t i = 0; i < count; ++i) {
        std::copy(&batchLabs[3 * i], &batchLabs[3 * i + 3], points[i].lab);
        points[i].distance = Distance76(points[i].lab, &labs[3 * targets[i]]);
        points[i].done = points[i].distance < kInGamutDeltaE;
    }
    std::vector<size_t> active;
    for (int step = 0; step < kSearchSteps; ++step) {
        active.clear();
        for (size_t i = 0; i < count; ++i)
            if (!points[i].done) active.push_back(i);
        if (active.empty()) break;
        if (!Differentiate(evaluator, intent, active, points)) return false;
        batch.clear();
        for (const size_t i : active) {
            StepTowards(points[i], &labs[3 * targets[i]], n, limit);
            batch.insert(batch.end(), points[i].candidate.begin(), points[i].candidate.end());
        }
        if (!LabsOfUnitPoints(evaluator, intent, batch, batchLabs)) return false;
        for (size_t k = 0; k < active.size(); ++k) {
            const double* lab = &batchLabs[3 * k];
            Settle(points[active[k]], lab, Distance76(lab, &labs[3 * targets[active[k]]]), n);
        }
    }
    return true;
}

// Searches started again from this many of the nearest grid points, for colours the first
// search brought within kRetryWithin (Delta E 1976) or that a grid colour lies nearer to.
constexpr size_t kRetryStarts = 3;
constexpr double kRetryWithin = 3.0;

// Device values on a coarse grid within the ink limit and their Lab, to start searches from.
struct StartGrid {
    std::vector<double> devices, labs;

    // The nodes of the most colours nearest to lab, nearest first.
    std::vector<size_t> Nearest(const double* lab, size_t most) const {
        std::vector<std::pair<double, size_t>> nearest;  // squared distance, node
        for (size_t i = 0; i < labs.size() / 3; ++i) {
            const double* x = &labs[3 * i];
            const double d = (x[0] - lab[0]) * (x[0] - lab[0]) + (x[1] - lab[1]) * (x[1] - lab[1]) +
                             (x[2] - lab[2]) * (x[2] - lab[2]);
            if (nearest.size() == most && d >= nearest.back().first) continue;
            if (nearest.size() == most) nearest.pop_back();
            nearest.insert(std::upper_bound(nearest.begin(), nearest.end(), std::make_pair(d, i)),
                           {d, i});
        }
        std::vector<size_t> nodes;
        for (const auto& [d, node] : nearest) nodes.push_back(node);
        return nodes;
    }
};

int StartGridSteps(int channels) {
    return channels <= 2 ? 17 : channels == 3 ? 9 : channels == 4 ? 6 : 3;
}

StartGrid MakeStartGrid(ColourEvaluator& evaluator, int intent, const InkLimit& limit) {
    const int n = evaluator.channels();
    const std::vector<double> grid = DeviceGrid(n, StartGridSteps(n));
    StartGrid start;
    for (size_t i = 0; i < grid.size(); i += size_t(n))
        if (WithinInkLimit(limit, &grid[i], n))
            start.devices.insert(start.devices.end(), grid.begin() + ptrdiff_t(i),
                                 grid.begin() + ptrdiff_t(i + size_t(n)));
    if (!LabsOfUnitPoints(evaluator, intent, start.devices, start.labs)) start = {};
    return start;
}

}  // namespace

GamutMembership FindInGamut(ColourEvaluator& evaluator, int intent, const std::vector<double>& labs,
                            const InkLimit& limit) {
    GamutMembership result;
    const int n = evaluator.channels();
    const size_t count = labs.size() / 3;
    if (n <= 0 || count == 0) return result;
    // First from where the profile's own way back puts each colour.
    std::vector<double> starts(count * size_t(n));
    if (!evaluator.LabsToDevices(intent, labs.data(), starts.data(), count) &&
        !evaluator.LabsToDevices(INTENT_RELATIVE_COLORIMETRIC, labs.data(), starts.data(), count))
        std::fill(starts.begin(), starts.end(), 0.5);
    ScaleDeviceToUnit(evaluator, starts.data(), count);
    std::vector<size_t> targets(count);
    for (size_t i = 0; i < count; ++i) targets[i] = i;
    std::vector<SearchPoint> best;
    if (!Search(evaluator, intent, labs, targets, starts, limit, best)) return result;
    // Then, for the colours not reached, from the device values of a coarse grid nearest to
    // them: with more inks than three the way back may lead to a corner the search cannot
    // leave.
    // A colour is looked for again when it came close, or when a grid colour (which the
    // profile prints) lies nearer to it than the search came: a colour outside whose search
    // found its nearest printable colour has no grid colour nearer.
    std::vector<size_t> again;
    for (size_t i = 0; i < count; ++i)
        if (best[i].distance >= kInGamutDeltaE) again.push_back(i);
    if (!again.empty()) {
        const StartGrid grid = MakeStartGrid(evaluator, intent, limit);
        std::vector<size_t> retryTargets;
        std::vector<double> retryStarts;
        for (const size_t i : again) {
            const std::vector<size_t> nearest = grid.Nearest(&labs[3 * i], kRetryStarts);
            if (nearest.empty() ||
                (best[i].distance > kRetryWithin &&
                 Distance76(&grid.labs[3 * nearest[0]], &labs[3 * i]) >= best[i].distance))
                continue;
            for (const size_t node : nearest) {
                retryTargets.push_back(i);
                retryStarts.insert(retryStarts.end(),
                                   grid.devices.begin() + ptrdiff_t(node * size_t(n)),
                                   grid.devices.begin() + ptrdiff_t((node + 1) * size_t(n)));
            }
        }
        std::vector<SearchPoint> retried;
        if (!Search(evaluator, intent, labs, retryTargets, retryStarts, limit, retried))
            return result;
        for (size_t k = 0; k < retryTargets.size(); ++k)
            if (retried[k].distance < best[retryTargets[k]].distance)
                best[retryTargets[k]] = std::move(retried[k]);
    }
    result.inside.resize(count);
    result.devices.reserve(count * size_t(n));
    for (size_t i = 0; i < count; ++i) {
        result.inside[i] = best[i].distance < kInGamutDeltaE;
        result.devices.insert(result.devices.end(), best[i].device.begin(), best[i].device.end());
    }
    return result;
}

IntentRoundTrip EvaluateIntentRoundTrip(ColourEvaluator& evaluator, int intent,
                                        const InkLimit& limit) {
    IntentRoundTrip trip;
    trip.intent = intent;
    trip.deviceToPcsToDevice = DeviceTrip(evaluator, intent, limit);
    trip.pcsToDeviceToPcs = PcsTrip(evaluator, intent, limit);
    return trip;
}

std::string InkLimitText(const InkLimit& limit) {
    if (!limit.applies) return {};
    const auto source = [&](bool given) {
        return given ? std::string(" (given)")
                     : " (estimated from " + std::string(limit.table) + ")";
    };
    std::string text = "Ink limit: total " + Percent(limit.total) + source(limit.totalGiven);
    if (limit.hasBlack) text += ", black " + Percent(limit.black) + source(limit.blackGiven);
    return text;
}

// A grid has steps to the power of channels points, so the steps fall as channels are added: 33,
// 289, 1331 and 2401 points for 1 to 4 channels, and 1024 for 5.
int RoundTripDeviceSteps(int channels) {
    switch (channels) {
        case 1:
            return 33;
        case 2:
            return 17;
        case 3:
            return 11;
        case 4:
            return 7;
        default:
            return 4;
    }
}

RoundTripFigures SummariseDifferences(std::vector<double> differences, size_t& worst) {
    RoundTripFigures figures;
    worst = 0;
    if (differences.empty()) return figures;
    figures.evaluated = true;
    figures.points = differences.size();
    double sum = 0;
    for (size_t i = 0; i < differences.size(); ++i) {
        sum += differences[i];
        // Strictly greater, so the first of several equal maxima is the one reported.
        if (differences[i] > differences[worst]) worst = i;
    }
    figures.mean = sum / double(differences.size());
    figures.maximum = differences[worst];
    // A copy is sorted because differences has to stay in grid order, which worst indexes.
    std::vector<double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value at or above 95% of the points.
    const size_t rank = size_t(std::ceil(0.95 * double(sorted.size())));
    // For 1331 points 0.95 x 1331 is 1264.45, so the rank is 1265 and the index 1264.
    figures.percentile95 = sorted[std::max<size_t>(rank, 1) - 1];
    figures.differences = std::move(differences);
    return figures;
}

AbsoluteWhiteUsed AbsoluteWhiteOf(const ColourEvaluator& evaluator) {
    const cmsCIEXYZ& white = evaluator.absoluteWhitePoint();
    return {evaluator.absoluteWhite(),
            {white.X, white.Y, white.Z},
            evaluator.absoluteConventionsDiffer()};
}

RoundTripReport EvaluateRoundTrips(ColourEvaluator& evaluator, const ProgressCallback& progress,
                                   const RoundTripSettings& settings) {
    RoundTripReport report;
    if (!evaluator.usable()) {
        report.reason = evaluator.reason();
        return report;
    }
    report.channels = evaluator.channels();
    report.absoluteWhite = AbsoluteWhiteOf(evaluator);
    report.absoluteWhiteNote = AbsoluteWhiteNote(evaluator);
    report.inkLimit =
        WithGivenLimits(EstimateInkLimit(evaluator.handle()), settings.totalInk, settings.blackInk);
    const InkLimit limit = report.inkLimit;
    // An intent whose transforms are those of an earlier one has its figures too; the others
    // run side by side, sharing the evaluator's transforms.
    int sameAs[kIntentCount];
    std::vector<int> evaluated;
    std::vector<std::future<IntentRoundTrip>> tasks;
    for (int intent = 0; intent < kIntentCount; ++intent) {
        sameAs[intent] = -1;
        if (!evaluator.SupportsToPcs(intent) || !evaluator.SupportsFromPcs(intent)) continue;
        for (const int earlier : evaluated)
            if (sameAs[intent] < 0 && evaluator.SameFiguresAs(intent, earlier))
                sameAs[intent] = earlier;
        evaluated.push_back(intent);
        if (sameAs[intent] >= 0) continue;
        sameAs[intent] = intent;
        tasks.push_back(std::async(std::launch::async, [&evaluator, intent, limit] {
            return EvaluateIntentRoundTrip(evaluator, intent, limit);
        }));
    }
    std::vector<IntentRoundTrip> trips(kIntentCount);
    size_t task = 0;
    for (int intent = 0; intent < kIntentCount; ++intent) {
        if (sameAs[intent] != intent) continue;
        trips[size_t(intent)] = tasks[task].get();
        ++task;
        if (progress && !progress(double(task) / double(tasks.size()))) report.cancelled = true;
    }
    if (report.cancelled) return report;
    for (int intent = 0; intent < kIntentCount; ++intent) {
        if (sameAs[intent] < 0) continue;
        IntentRoundTrip trip = trips[size_t(sameAs[intent])];
        trip.intent = intent;
        if (trip.deviceToPcsToDevice.evaluated || trip.pcsToDeviceToPcs.evaluated)
            report.intents.push_back(std::move(trip));
    }
    report.ok = !report.intents.empty();
    if (!report.ok) report.reason = "The profile holds no intent in both directions.";
    return report;
}

std::string RoundTripText(const RoundTripReport& report) {
    if (!report.ok) return "Round trip not evaluated: " + report.reason + "\n";
    std::string text = "Round-trip accuracy (Delta E 2000)\n";
    if (report.inkLimit.applies) text += InkLimitText(report.inkLimit) + "\n";
    for (const IntentRoundTrip& trip : report.intents) {
        text += std::string(IntentName(trip.intent)) + "\n";
        if (trip.intent == INTENT_ABSOLUTE_COLORIMETRIC && !report.absoluteWhiteNote.empty())
            text += "  " + report.absoluteWhiteNote + "\n";
        AppendFigures(text, "device -> PCS -> device", trip.deviceToPcsToDevice);
        AppendFigures(text, "PCS -> device -> PCS", trip.pcsToDeviceToPcs);
    }
    return text;
}
