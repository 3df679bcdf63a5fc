// search_error: raised while a search service sets up its connections; it
// carries one message text. CKXDbSearch::Init catches it, logs the text and
// fails, so a search service never lets it reach the trip.
#pragma once

#include <stdexcept>

namespace hodomex {

class search_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hodomex
