// Sample estates: rows of houses with gable, hip and lean-to roofs, their
// walls, chimneys and roof windows, as project files of the front end.
#ifndef BENCH_ESTATE_HPP
#define BENCH_ESTATE_HPP

#include <nlohmann/json.hpp>

namespace Bench {

// An estate of 'houses' houses (one roof each), four kinds in turn: a gable
// roof with a chimney, a hip roof with a roof window, a lean-to against a
// wall, and a gable roof between eaves walls with a roof window.
nlohmann::json Estate (int houses);

}   // namespace Bench

#endif
