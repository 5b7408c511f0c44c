// Applies a JSON object to a Fields() walk, the way content files set settings, and reports every
// member that no field took and every value of the wrong shape. Enough for data assets in tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace test {

std::vector<std::string> ApplyJson(const nlohmann::json& object,
                                   const std::function<void(eng::FieldVisitor&)>& fields);

} // namespace test
