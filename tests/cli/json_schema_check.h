// A small JSON Schema checker for the schemas in docs/json-schema: the keywords those schemas
// use (type, const, enum, properties, required, additionalProperties, items, minItems, maxItems,
// pattern, $ref into $defs, anyOf, allOf, not, if/then/else); any other keyword is an error, so
// that a schema cannot use one the checker would pass over.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class JsonSchemaCheck {
public:
    explicit JsonSchemaCheck(nlohmann::json schema) : root_(std::move(schema)) {}

    // The places where value breaks the schema ("/tags/3/value: missing X"); empty when it
    // conforms.
    std::vector<std::string> Problems(const nlohmann::json& value) const;
    // The same against one definition of the schema's $defs.
    std::vector<std::string> Problems(const nlohmann::json& value, const std::string& def) const;

private:
    void Check(const nlohmann::json& schema, const nlohmann::json& value, const std::string& where,
               std::vector<std::string>& problems) const;
    bool Conforms(const nlohmann::json& schema, const nlohmann::json& value) const;
    const nlohmann::json& Resolve(const std::string& ref) const;

    nlohmann::json root_;
};

// The schema file docs/json-schema/name, parsed.
nlohmann::json LoadJsonSchema(const std::string& name);
