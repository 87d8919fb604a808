/*
 * Computes the gamut figures of one profile and renders them as text or JSON. ComputeGamutFigures
 * gathers the results in a GamutFigures, which GamutText and GamutJson then only read, so both
 * show the same numbers. Its otherNames and others run in parallel: each name is pushed together
 * with its result, and the readers pair them by index. GamutMeshJson stands apart and prints the
 * points and triangles of a mesh result instead of a summary.
 */
#include "cli/gamut_output.h"

#include "cli/evaluation_json.h"
#include "colour/colour_answers.h"
#include "colour/evaluation_texts.h"

GamutFigures ComputeGamutFigures(ColourEvaluator& evaluator, int intent, int steps,
                                 const std::vector<uint8_t>& compareBytes,
                                 const std::string& compareName) {
    GamutFigures figures;
    figures.absoluteWhite = AbsoluteWhiteOf(evaluator);
    if (intent == INTENT_ABSOLUTE_COLORIMETRIC)
        figures.absoluteWhiteNote = AbsoluteWhiteNote(evaluator);
    figures.gamut = ComputeGamut(evaluator, intent);
    // Must follow ComputeGamut, since the mesh is given the slices found there. A failed gamut
    // passes null instead.
    figures.mesh = ComputeGamutMesh(evaluator, intent, steps,
                                    figures.gamut.ok ? &figures.gamut.slices : nullptr);
    // The reference spaces are measured relative colorimetric whatever intent was asked for; only
    // the profile compared with, below, follows the intent.
    for (ReferenceSpace space : kReferenceSpaces) {
        ColourEvaluator reference(ReferenceProfileBytes(space));
        figures.otherNames.push_back(ReferenceSpaceName(space));
        figures.others.push_back(ComputeGamut(reference, INTENT_RELATIVE_COLORIMETRIC));
    }
    if (!compareBytes.empty()) {
        // The other profile takes over the evaluator's black point compensation and absolute
        // white, so the two gamuts differ by profile and not by settings.
        ColourEvaluator other(compareBytes, evaluator.blackPointCompensation(),
                              evaluator.absoluteWhite());
        figures.otherNames.push_back(compareName);
        figures.others.push_back(ComputeGamut(other, intent));
    }
    return figures;
}

std::string GamutText(const std::string& path, const GamutFigures& figures) {
    std::vector<NamedGamut> others;
    // Each NamedGamut points into figures.others, which must therefore stay unchanged until the
    // lines are built.
    for (size_t i = 0; i < figures.others.size(); ++i)
        others.push_back({figures.otherNames[i], &figures.others[i]});
    std::string text = path + "\n";
    if (!figures.absoluteWhiteNote.empty()) text += "  " + figures.absoluteWhiteNote + "\n";
    for (const std::string& line : GamutFigureLines({"Volume", &figures.gamut}, others))
        text += "  " + line + "\n";
    const GamutMeshResult& mesh = figures.mesh;
    if (mesh.ok) {
        text += "  Surface: " + std::to_string(mesh.mesh.vertices.size()) + " vertices, " +
                std::to_string(mesh.mesh.triangles.size()) + " triangles (" +
                std::to_string(mesh.steps) + " steps), encloses " + VolumeText(mesh.volume) + "\n";
        if (!mesh.note.empty()) text += "  Surface: " + mesh.note + "\n";
    } else {
        text += "  Surface: none: " + mesh.reason + "\n";
    }
    return text;
}

Json GamutJson(const std::string& path, const GamutFigures& figures) {
    Json object;
    object["schema"] = kGamutSchema;
    SetPathJson(object, "file", path);
    object["intent"] = IntentShortName(figures.gamut.intent);
    object["volume"] = figures.gamut.volume;
    object["absoluteWhite"] = AbsoluteWhiteJson(figures.absoluteWhite);
    Json coverage = Json::array();
    for (size_t i = 0; i < figures.others.size(); ++i) {
        const GamutResult& other = figures.others[i];
        Json entry;
        entry["name"] = figures.otherNames[i];
        // A space that could not be computed keeps its place in the list, with an error in place
        // of volume and percent.
        if (other.ok) {
            entry["volume"] = other.volume;
            entry["percent"] = OverlapPercent(figures.gamut.slices, other.slices);
        } else {
            entry["error"] = other.reason;
        }
        coverage.push_back(std::move(entry));
    }
    object["coverage"] = std::move(coverage);
    const GamutMeshResult& mesh = figures.mesh;
    Json surface;
    if (mesh.ok) {
        surface["steps"] = mesh.steps;
        surface["vertices"] = mesh.mesh.vertices.size();
        surface["triangles"] = mesh.mesh.triangles.size();
        surface["volume"] = mesh.volume;
        if (!mesh.note.empty()) surface["note"] = mesh.note;
    } else {
        surface["error"] = mesh.reason;
    }
    object["surface"] = std::move(surface);
    return object;
}

// Carries the same schema and file keys as GamutJson, so a reader tells a failure by the "error"
// key at the top level.
Json GamutErrorJson(const std::string& path, const std::string& message) {
    Json object;
    object["schema"] = kGamutSchema;
    SetPathJson(object, "file", path);
    object["error"] = message;
    return object;
}

Json GamutMeshJson(const std::string& path, const GamutMeshResult& result) {
    const GamutMesh& mesh = result.mesh;
    Json object;
    object["schema"] = kGamutMeshSchema;
    SetPathJson(object, "file", path);
    object["intent"] = IntentShortName(result.intent);
    object["volume"] = result.volume;
    Json vertices = Json::array(), colours = Json::array(), devices = Json::array();
    // devices is one flat array with this many values per vertex: with 4 channels, vertex 2 owns
    // the values 8 to 11.
    const size_t channels = size_t(mesh.channels);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const LabPoint& p = mesh.vertices[i];
        vertices.push_back({p.L, p.a, p.b});
        if (i < mesh.colours.size())
            colours.push_back({mesh.colours[i][0], mesh.colours[i][1], mesh.colours[i][2]});
        Json device = Json::array();
        // Values are copied only when the vertex's whole run is present. With 4 channels and 10
        // values, vertex 2 would need 12 and gets an empty array, so the list still has one entry
        // per vertex.
        for (size_t c = 0; c < channels && (i + 1) * channels <= mesh.devices.size(); ++c)
            device.push_back(mesh.devices[i * channels + c]);
        devices.push_back(std::move(device));
    }
    Json triangles = Json::array();
    for (const auto& t : mesh.triangles) triangles.push_back({t[0], t[1], t[2]});
    object["vertices"] = std::move(vertices);
    object["colours"] = std::move(colours);
    // Without device values the list would hold nothing but empty arrays, so the key is left out.
    if (!mesh.devices.empty()) object["devices"] = std::move(devices);
    object["triangles"] = std::move(triangles);
    return object;
}
