// AnswerBook: the answer each request of a load run must get, as a text
// that identifies it (its fingerprint), learnt once by asking every request
// alone before the load starts. Under load an answer is then judged against
// the book: its own request's answer is correct, another request's is
// crossed, anything else failed.
//
// Requests whose answers cannot be told apart would hide crossed answers,
// so only the first of several requests with the same answer is kept.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "servers/load_client/load_run.h"

namespace hodomex {

class AnswerBook {
public:
    // Adds a request's answer; false (and nothing kept) when another request
    // already has this answer. Answers must not be empty.
    bool Add(int request, std::string fingerprint);
    size_t Size() const { return requests_.size(); }
    // The n-th kept request (in the order added).
    int Request(size_t n) const { return requests_.at(n); }

    LoadOutcome Judge(int request, const std::string& fingerprint) const;

private:
    std::vector<int> requests_;
    std::unordered_map<int, std::string> answers_;
    std::unordered_map<std::string, int> owners_;
};

}  // namespace hodomex
