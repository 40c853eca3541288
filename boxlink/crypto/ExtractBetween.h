#pragma once

#include <string>

// The text cutter: the text between two markers.
namespace boxlink {

// Cuts the text between start and end into out; positions count from 1. start is searched from
// position from (from the beginning when from is 0), end from one position after the cut's start; an
// empty start means the beginning of the text, an empty end its end. With include the markers belong
// to the cut. Returns 0 done, 10 start marker not found, 20 end marker not found, 30 end before start;
// out is empty unless the result is 0. startOut (may be null) receives the cut's start position.
int ExtractBetween(const std::string& text, std::string& out, const std::string& start,
                   const std::string& end, bool include, int from, int* startOut);

}  // namespace boxlink
