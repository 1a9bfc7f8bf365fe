// The scenarios every window runs, driven through the Windows window's controls.
#include <gtest/gtest.h>

#include "faces/face_scenarios.h"
#include "win_window_fixture.h"

namespace {

class SharedScenario : public testing::TestWithParam<std::size_t> {};

// Each problem faces::run returns becomes its own failure, prefixed by the scenario's name; an
// empty list passes.
TEST_P(SharedScenario, GoesAsOnEveryWindow) {
    const faces::Scenario& scenario = faces::scenarios()[GetParam()];
    rmtest::TempDir dir;
    // Each call to start builds a fresh wwt::Window, owned by the caller through the unique_ptr.
    const faces::Start start = [] { return std::make_unique<wwt::Window>(); };
    for (const std::string& problem : faces::run(scenario, start, dir.path())) {
        ADD_FAILURE() << scenario.name << ": " << problem;
    }
}

std::string scenarioName(const testing::TestParamInfo<std::size_t>& info) {
    return faces::identifierOf(faces::scenarios()[info.param]);
}

// One test per index from 0 to scenarios().size() minus one, each named by identifierOf.
INSTANTIATE_TEST_SUITE_P(All, SharedScenario,
                         testing::Range<std::size_t>(0, faces::scenarios().size()), scenarioName);

}  // namespace
