/*
 * Keeps two maps in step, request to fingerprint and fingerprint to request, so that Judge can
 * tell a request's own answer from one that belongs to another.
 */
#include "servers/load_client/answer_book.h"

namespace hodomex {

bool AnswerBook::Add(int request, std::string fingerprint) {
    if (fingerprint.empty() || owners_.count(fingerprint) != 0 || answers_.count(request) != 0) return false;
    owners_.emplace(fingerprint, request);
    // The fingerprint may be moved only here, once owners_ holds its copy.
    answers_.emplace(request, std::move(fingerprint));
    requests_.push_back(request);
    return true;
}

LoadOutcome AnswerBook::Judge(int request, const std::string& fingerprint) const {
    const auto own = answers_.find(request);
    if (own != answers_.end() && own->second == fingerprint) return LoadOutcome::Correct;
    return owners_.count(fingerprint) != 0 ? LoadOutcome::Crossed : LoadOutcome::Failed;
}

}  // namespace hodomex
