#pragma once

#include <string>

namespace NivexClient {

// The owner's registration data, sent by REGISTER.
struct stUserInfo {
  std::string Name;
  std::string EMail;
  std::string Password;
  std::string CountryCode;  // two-letter code from CountryCodes
};

}  // namespace NivexClient
