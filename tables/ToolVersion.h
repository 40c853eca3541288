#pragma once

// The tool's own version and the texts built from it.
constexpr const char* kToolVersion = "2.2.1";
constexpr const char* kApplicationTitle = "Corvane Updater";
constexpr const char* kWelcomeLine = "\r\nWelcome to ONLINE UPDATER v2.2.1\r\n";
