// The load client of any kind of request: an asker sends one request and
// answers its answer's fingerprint (none when no answer came). The book is
// learnt by asking every request alone; under load client `index` asks the
// book's requests in turn, starting at its own, and judges each answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "servers/load_client/answer_book.h"
#include "servers/load_client/load_run.h"

namespace hodomex {

template <typename Request>
using Asker = std::function<std::optional<std::string>(const Request&)>;

template <typename Request>
AnswerBook LearnAnswers(const std::vector<Request>& requests, const Asker<Request>& ask) {
    AnswerBook book;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (std::optional<std::string> answer = ask(requests[i])) book.Add(static_cast<int>(i), std::move(*answer));
    }
    return book;
}

template <typename Request>
class BookClient : public LoadClient {
public:
    // The requests and the book must outlive the client.
    BookClient(int index, const std::vector<Request>& requests, const AnswerBook& book, Asker<Request> ask)
        : index_(index), requests_(requests), book_(book), ask_(std::move(ask)) {}

    LoadOutcome Ask(int64_t n) override {
        if (book_.Size() == 0) return LoadOutcome::Failed;
        const int request = book_.Request(static_cast<size_t>(index_ + n) % book_.Size());
        const std::optional<std::string> answer = ask_(requests_[static_cast<size_t>(request)]);
        if (!answer) return LoadOutcome::Lost;
        return book_.Judge(request, *answer);
    }

private:
    int index_;
    const std::vector<Request>& requests_;
    const AnswerBook& book_;
    Asker<Request> ask_;
};

template <typename Request>
std::unique_ptr<LoadClient> MakeBookClient(int index, const std::vector<Request>& requests, const AnswerBook& book,
                                           Asker<Request> ask) {
    return std::make_unique<BookClient<Request>>(index, requests, book, std::move(ask));
}

}  // namespace hodomex
