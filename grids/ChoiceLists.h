// The fixed choices of the variables that offer a list instead of free text: what the editor
// offers and what the checks of a pending value accept, so that the two cannot drift apart.
#pragma once

#include <span>
#include <string_view>

namespace morvane {

inline constexpr std::string_view kAxisCountChoices[] = {"0", "1", "2", "3", "4", "5", "6"};
inline constexpr std::string_view kAxisTypeChoices[] = {"1", "2", "3", "4", "5"};
inline constexpr std::string_view kAxisDirChoices[] = {"1", "-1"};
inline constexpr std::string_view kBitChoices[] = {"0", "1"};
inline constexpr std::string_view kKinSystemChoices[] = {"NONE",  "EASYS", "EBSYS", "ECSYS",
                                                         "EDSYS", "EESYS", "EFSYS", "ERSYS"};
// The external axes a transformation axis can stand for; the editor offers those up to the
// present axis count.
inline constexpr std::string_view kTransformationAxisChoices[] = {"NONE", "E1", "E2", "E3",
                                                                  "E4",   "E5", "E6"};

using ChoiceList = std::span<const std::string_view>;

} // namespace morvane
