#pragma once

#include <string_view>

// The key filters of the settings editor's and the registration form's edit fields: which typed
// characters (UTF-16 code units) an edit takes, and the message a refused key shows in a modal box.
// NUL and backspace always pass (they are not text). The panels also check whole texts with
// TextPassesKeyFilter, so that pasted text meets the same rule.
struct KeyFilter {
  bool (*Allows)(char16_t key);
  std::string_view Message;
};

// Registration edits: blank, ! # $ & ( ) , - . : ; @ _, digits, A-Z and a-z. "Character not allowed".
// N with tilde is refused, as the registration texts' own check refuses it.
extern const KeyFilter kRegisterKeyFilter;
// Hexadecimal edits: 0-9, A-F, a-f. "Only hexadecimal digits".
extern const KeyFilter kHexKeyFilter;
// Decimal edits: 0-9. "Only decimal digits".
extern const KeyFilter kDecKeyFilter;
// The menu title: blank, + - ., 0-9, A-Z and a-z. "Character not allowed".
extern const KeyFilter kTitleKeyFilter;

// Every character of text (UTF-16) passes the filter.
bool TextPassesKeyFilter(const KeyFilter& filter, std::u16string_view text);
