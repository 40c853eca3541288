#pragma once

#include <cstddef>

namespace NivexClient {

// The country table of the registration form: two parallel arrays indexed alike. The window fills
// its country list with the names in array order; the index picked selects the code that REGISTER
// sends as rcountry.
inline constexpr std::size_t CountryCount = 246;
extern const char* const CountryNames[CountryCount];
extern const char* const CountryCodes[CountryCount];  // ISO 3166-1 alpha-2, upper case

}  // namespace NivexClient
