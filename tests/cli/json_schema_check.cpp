/*
 * Walks a schema and a value side by side and collects each mismatch as "path: what is wrong".
 * Problems starts the walk at the root or at one definition; Check handles the keywords of one
 * schema and calls itself for members, items and subschemas, adding to the same list. Conforms
 * runs the same walk with a list of its own where just a yes or no is needed. A schema the checker
 * cannot handle throws instead of adding a problem, so it is not mistaken for a bad value.
 */
#include "tests/cli/json_schema_check.h"

#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>

using nlohmann::json;

namespace {

// The number types overlap: 3 is both "integer" and "number", while 3.5 is only a "number".
bool HasType(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    throw std::invalid_argument("schema names an unknown type " + type);
}

const std::set<std::string> kAnnotations = {"$schema", "$id", "title", "description"};
// Keep this set in step with Check: a keyword listed here without a branch there would pass the
// guard and then be ignored.
const std::set<std::string> kKeywords = {
    "type",  "const",    "enum",     "properties", "required", "additionalProperties",
    "items", "minItems", "maxItems", "pattern",    "$ref",     "anyOf",
    "allOf", "not",      "if",       "then",       "else",     "$defs"};

}  // namespace

// The text after the prefix is one key of $defs: "#/$defs/colour" gives "colour". An absent key
// makes at() throw. The result refers into root_, so it lives as long as the checker.
const json& JsonSchemaCheck::Resolve(const std::string& ref) const {
    const std::string prefix = "#/$defs/";
    if (ref.rfind(prefix, 0) != 0) throw std::invalid_argument("unsupported $ref " + ref);
    return root_.at("$defs").at(ref.substr(prefix.size()));
}

// The separate list keeps the messages of a failed trial, such as one branch of anyOf, out of the
// caller's problems.
bool JsonSchemaCheck::Conforms(const json& schema, const json& value) const {
    std::vector<std::string> problems;
    Check(schema, value, "", problems);
    return problems.empty();
}

void JsonSchemaCheck::Check(const json& schema, const json& value, const std::string& where,
                            std::vector<std::string>& problems) const {
    const auto fail = [&](const std::string& what) {
        problems.push_back((where.empty() ? "/" : where) + ": " + what);
    };
    // The guard runs for each schema the walk reaches, so an unknown keyword in a branch that no
    // value enters goes unnoticed until one does.
    for (const auto& [key, unused] : schema.items())
        if (!kAnnotations.count(key) && !kKeywords.count(key))
            throw std::invalid_argument("schema keyword the checker does not know: " + key);
    // Keywords beside $ref still apply: the value must satisfy the definition and the rest of this
    // schema.
    if (schema.contains("$ref")) Check(Resolve(schema["$ref"]), value, where, problems);
    if (schema.contains("type")) {
        const json& type = schema["type"];
        bool any = false;
        if (type.is_array()) {
            for (const json& t : type) any = any || HasType(value, t);
        } else {
            any = HasType(value, type);
        }
        // A wrong type ends the check of this schema here, so one mistake is not reported again by
        // the keywords below.
        if (!any) return fail("not of type " + type.dump() + ": " + value.dump().substr(0, 80));
    }
    if (schema.contains("const") && value != schema["const"]) fail("not " + schema["const"].dump());
    if (schema.contains("enum")) {
        bool found = false;
        for (const json& option : schema["enum"]) found = found || option == value;
        if (!found) fail("not one of " + schema["enum"].dump());
    }
    // The search accepts a match anywhere in the string, so a pattern needs ^ and $ to bind the
    // whole of it. Values that are not strings pass.
    if (schema.contains("pattern") && value.is_string() &&
        !std::regex_search(value.get<std::string>(),
                           std::regex(schema["pattern"].get<std::string>())))
        fail("does not match " + schema["pattern"].get<std::string>());
    if (value.is_object()) {
        if (schema.contains("required"))
            for (const json& name : schema["required"])
                if (!value.contains(name.get<std::string>()))
                    fail("missing " + name.get<std::string>());
        // Listed members are checked one level deeper, with the key added to the path. An unlisted
        // one is a problem only when additionalProperties is exactly false.
        const json properties = schema.value("properties", json::object());
        for (const auto& [key, member] : value.items()) {
            if (properties.contains(key)) {
                Check(properties[key], member, where + "/" + key, problems);
            } else if (schema.contains("additionalProperties") &&
                       schema["additionalProperties"] == false) {
                fail("unexpected member " + key);
            }
        }
    }
    if (value.is_array()) {
        if (schema.contains("minItems") && value.size() < schema["minItems"].get<size_t>())
            fail("fewer than " + schema["minItems"].dump() + " items");
        if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<size_t>())
            fail("more than " + schema["maxItems"].dump() + " items");
        if (schema.contains("items"))
            for (size_t i = 0; i < value.size(); ++i)
                Check(schema["items"], value[i], where + "/" + std::to_string(i), problems);
    }
    if (schema.contains("allOf"))
        for (const json& part : schema["allOf"]) Check(part, value, where, problems);
    if (schema.contains("anyOf")) {
        bool any = false;
        for (const json& part : schema["anyOf"]) any = any || Conforms(part, value);
        if (!any) fail("matches none of anyOf");
    }
    if (schema.contains("not") && Conforms(schema["not"], value)) fail("matches what is excluded");
    if (schema.contains("if")) {
        // A value that fails "if" is no problem in itself; the outcome only picks the branch to
        // check.
        if (Conforms(schema["if"], value)) {
            if (schema.contains("then")) Check(schema["then"], value, where, problems);
        } else if (schema.contains("else")) {
            Check(schema["else"], value, where, problems);
        }
    }
}

std::vector<std::string> JsonSchemaCheck::Problems(const json& value) const {
    std::vector<std::string> problems;
    Check(root_, value, "", problems);
    return problems;
}

std::vector<std::string> JsonSchemaCheck::Problems(const json& value,
                                                   const std::string& def) const {
    std::vector<std::string> problems;
    Check(Resolve("#/$defs/" + def), value, "", problems);
    return problems;
}

json LoadJsonSchema(const std::string& name) {
    std::ifstream in(std::string(PRISOLT_SOURCE_DIR) + "/docs/json-schema/" + name);
    if (!in) throw std::runtime_error("no schema " + name);
    return json::parse(in);
}
