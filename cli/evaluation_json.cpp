/*
 * Turns a finished round-trip report into the JSON object printed for it, measuring nothing
 * itself. RoundTripJson writes the file and the outcome first and stops there with the reason when
 * the report failed. Otherwise it adds the white, the ink limit when one applies, and an entry per
 * intent holding the figures of both directions of the trip.
 */
#include "cli/evaluation_json.h"

namespace {

Json FiguresJson(const RoundTripFigures& figures) {
    Json j;
    j["evaluated"] = figures.evaluated;
    // A direction that was not evaluated keeps this one key, so no number appears that could be
    // read as a measurement.
    if (!figures.evaluated) return j;
    j["points"] = figures.points;
    j["mean"] = figures.mean;
    j["p95"] = figures.percentile95;
    j["max"] = figures.maximum;
    j["worst"] = figures.worstPoint;
    return j;
}

}  // namespace

Json AbsoluteWhiteJson(const AbsoluteWhiteUsed& white) {
    return {{"convention",
             white.convention == AbsoluteWhite::LittleCms ? "littleCms" : "mediaWhiteTag"},
            {"xyz", white.xyz},
            {"conventionsDiffer", white.conventionsDiffer}};
}

Json RoundTripJson(const RoundTripReport& report, const std::string& path) {
    Json j;
    SetPathJson(j, "file", path);
    j["evaluated"] = report.ok;
    if (!report.ok) {
        j["reason"] = report.reason;
        return j;
    }
    j["channels"] = report.channels;
    j["absoluteWhite"] = AbsoluteWhiteJson(report.absoluteWhite);
    if (report.inkLimit.applies) {
        const InkLimit& limit = report.inkLimit;
        // The limit is held as a fraction and printed as a percentage: 3.2 becomes 320.
        Json ink = {{"total", limit.total * 100.0}, {"totalGiven", limit.totalGiven}};
        if (limit.hasBlack)
            ink["black"] = limit.black * 100.0, ink["blackGiven"] = limit.blackGiven;
        ink["table"] = limit.table;
        j["inkLimit"] = std::move(ink);
    }
    Json intents = Json::array();
    for (const IntentRoundTrip& trip : report.intents) {
        Json t;
        t["intent"] = trip.intent;
        t["name"] = IntentName(trip.intent);
        t["devicePcsDevice"] = FiguresJson(trip.deviceToPcsToDevice);
        t["pcsDevicePcs"] = FiguresJson(trip.pcsToDeviceToPcs);
        intents.push_back(std::move(t));
    }
    j["intents"] = std::move(intents);
    return j;
}
