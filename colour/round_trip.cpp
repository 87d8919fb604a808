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

// The regular Lab grid of the PCS round trip, kept to the points inside the gamut: a point
// outside cannot come back and would only measure the gamut mapping.
std::vector<double> PcsGrid(const GamutSlices& gamut) {
    std::vector<double> labs;
    for (double L = 0; L <= 100.0 + 1e-9; L += kPcsGridLightnessStep)
        for (double a = -kPcsGridChromaLimit; a <= kPcsGridChromaLimit + 1e-9;
             a += kPcsGridChromaStep)
            for (double b = -kPcsGridChromaLimit; b <= kPcsGridChromaLimit + 1e-9;
                 b += kPcsGridChromaStep) {
                // The grid's ends lie on the gamut's top and bottom; test just inside them.
                const double probe = std::clamp(L, 0.5, 99.5);
                if (InsideGamut(gamut, {probe, a, b})) labs.insert(labs.end(), {L, a, b});
            }
    return labs;
}

// Lab in, Lab after one trip out and back; differences per point.
bool LabTrip(ColourEvaluator& evaluator, int intent, const std::vector<double>& labs,
             std::vector<double>& differences) {
    const size_t count = labs.size() / 3;
    std::vector<double> devices(count * size_t(evaluator.channels())), back(count * 3);
    if (!evaluator.LabsToDevices(intent, labs.data(), devices.data(), count) ||
        !evaluator.DevicesToLab(intent, devices.data(), back.data(), count))
        return false;
    differences.resize(count);
    for (size_t i = 0; i < count; ++i) differences[i] = DeltaE2000(&labs[3 * i], &back[3 * i]);
    return true;
}

RoundTripFigures DeviceTrip(ColourEvaluator& evaluator, int intent) {
    RoundTripFigures figures;
    const int channels = evaluator.channels();
    std::vector<double> devices = DeviceGrid(channels, RoundTripDeviceSteps(channels));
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

RoundTripFigures PcsTrip(ColourEvaluator& evaluator, int intent) {
    RoundTripFigures figures;
    const GamutResult gamut = ComputeGamut(evaluator, intent);
    if (!gamut.ok) return figures;
    const std::vector<double> labs = PcsGrid(gamut.slices);
    std::vector<double> differences;
    if (labs.empty() || !LabTrip(evaluator, intent, labs, differences)) return figures;
    size_t worst = 0;
    figures = SummariseDifferences(std::move(differences), worst);
    figures.worstPoint.assign(labs.begin() + ptrdiff_t(worst * 3),
                              labs.begin() + ptrdiff_t(worst * 3 + 3));
    return figures;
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

}  // namespace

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
        if (differences[i] > differences[worst]) worst = i;
    }
    figures.mean = sum / double(differences.size());
    figures.maximum = differences[worst];
    std::vector<double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value at or above 95% of the points.
    const size_t rank = size_t(std::ceil(0.95 * double(sorted.size())));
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

RoundTripReport EvaluateRoundTrips(ColourEvaluator& evaluator, const ProgressCallback& progress) {
    RoundTripReport report;
    if (!evaluator.usable()) {
        report.reason = evaluator.reason();
        return report;
    }
    report.channels = evaluator.channels();
    report.absoluteWhite = AbsoluteWhiteOf(evaluator);
    report.absoluteWhiteNote = AbsoluteWhiteNote(evaluator);
    // One task an intent: each uses only its own intent's transforms, which Little CMS builds
    // without a cache, so the intents run side by side.
    std::vector<std::future<IntentRoundTrip>> tasks;
    for (int intent = 0; intent < kIntentCount; ++intent) {
        if (!evaluator.SupportsToPcs(intent) || !evaluator.SupportsFromPcs(intent)) continue;
        tasks.push_back(std::async(std::launch::async, [&evaluator, intent] {
            IntentRoundTrip trip;
            trip.intent = intent;
            trip.deviceToPcsToDevice = DeviceTrip(evaluator, intent);
            trip.pcsToDeviceToPcs = PcsTrip(evaluator, intent);
            return trip;
        }));
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        IntentRoundTrip trip = tasks[i].get();
        if (progress && !progress(double(i + 1) / double(tasks.size()))) report.cancelled = true;
        if (trip.deviceToPcsToDevice.evaluated || trip.pcsToDeviceToPcs.evaluated)
            report.intents.push_back(std::move(trip));
    }
    if (report.cancelled) {
        report.intents.clear();
        return report;
    }
    report.ok = !report.intents.empty();
    if (!report.ok) report.reason = "The profile holds no intent in both directions.";
    return report;
}

std::string RoundTripText(const RoundTripReport& report) {
    if (!report.ok) return "Round trip not evaluated: " + report.reason + "\n";
    std::string text = "Round-trip accuracy (Delta E 2000)\n";
    for (const IntentRoundTrip& trip : report.intents) {
        text += std::string(IntentName(trip.intent)) + "\n";
        if (trip.intent == INTENT_ABSOLUTE_COLORIMETRIC && !report.absoluteWhiteNote.empty())
            text += "  " + report.absoluteWhiteNote + "\n";
        AppendFigures(text, "device -> PCS -> device", trip.deviceToPcsToDevice);
        AppendFigures(text, "PCS -> device -> PCS", trip.pcsToDeviceToPcs);
    }
    return text;
}
