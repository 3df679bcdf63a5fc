// The load check against a search server with a shared-state race: it
// keeps the answer it is about to send in one slot for all its threads, so
// under concurrent clients some get another client's places. The check must
// count those as crossed, and see none when the clients come one at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/trovanel.h"
#include "servers/daemon/backend_admission.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/load_client/book_client.h"
#include "servers/load_client/search_load.h"

namespace hodomex {
namespace {

class SharedSlotSearchHandler : public ExchangeHandler {
public:
    const char* Name() const override { return "racy search"; }
    bool ReadsRequest(RecordStream& stream) const override {
        Request request;
        bool goesOn = false;
        Trovanel search;
        return ReadAdmissionRecords(stream, request, goesOn) && goesOn && search.LoadMe(stream) == 0;
    }
    void Serve(ClientStream& stream, ExchangeReport& report) override {
        Request request;
        if (AdmitExchange(stream, gate_, request, report) != Admission::Admitted) return;
        Trovanel search;
        if (search.LoadMe(stream)) return;
        auto place = std::make_unique<Place>();
        place->name = String("Inn at ") + String(static_cast<int>(search.searchPosition.Latitude() * 1000));
        place->position = search.searchPosition;
        {
            std::lock_guard<std::mutex> guard(lock_);
            slot_.places.Reset();
            slot_.places.Append(std::move(place));
        }
        // The race: another thread may fill the slot meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> guard(lock_);
        slot_.SaveMe(stream);
        report.outcome = "answered from the shared slot";
    }

private:
    TicketGate gate_{TicketSettings{}};
    std::mutex lock_;
    Response slot_;
};

TEST(LoadCheck, CountsAnswersOfASharedSlotAsCrossed) {
    SharedSlotSearchHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.threads = 16;
    RunningDaemon daemon({&handler}, settings);
    ServerAddress address;
    address.port = daemon.Port();
    std::vector<SearchRequest> searches;
    for (int i = 0; i < 40; ++i) {
        SearchRequest search;
        search.position = LatLng(41.0 + 0.01 * i, -85.6);
        search.displayTypes = {"LODGING"};
        searches.push_back(search);
    }
    const Asker<SearchRequest> ask = [&](const SearchRequest& search) { return AskSearch(search, address, 10); };
    const AnswerBook book = LearnAnswers(searches, ask);
    ASSERT_EQ(book.Size(), searches.size());

    LoadOptions alone;
    alone.clients = 1;
    alone.exchangesPerClient = 40;
    alone.duration = std::chrono::seconds(10);
    const LoadResult sequential = RunLoad([&](int index) { return MakeBookClient(index, searches, book, ask); }, alone);
    EXPECT_TRUE(sequential.AllCorrect());

    LoadOptions together;
    together.clients = 40;
    together.exchangesPerClient = 5;
    together.duration = std::chrono::seconds(10);
    const LoadResult concurrent =
        RunLoad([&](int index) { return MakeBookClient(index, searches, book, ask); }, together);
    EXPECT_EQ(concurrent.exchanges, 200);
    EXPECT_GT(concurrent.crossed, 0);
    EXPECT_EQ(concurrent.lost, 0);
    EXPECT_EQ(concurrent.failed, 0);
    EXPECT_EQ(concurrent.correct + concurrent.crossed, 200);
}

}  // namespace
}  // namespace hodomex
