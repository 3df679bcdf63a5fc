// The map key service as a CGI program under lighttpd, as the demo serves
// it, under 200 concurrent clients: every client posts its own forms of map
// texts, and every answer must hold the keys of its own texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "servers/load_client/book_client.h"
#include "servers/load_client/key_load.h"
#include "servers/load_client/load_report.h"
#include "servers/mapgen/testing/map_web_server.h"

namespace hodomex {
namespace {

TEST(MapKeyServiceUnderLoad, AnswersEveryClientWithTheKeysOfItsOwnTexts) {
    std::string reason;
    const std::unique_ptr<MapWebServer> server =
        MapWebServer::Start("[MAPGEN]\nKeyStore = sqlite\nKeyDatabase = @FOLDER@/keys.sqlite\n", reason);
    ASSERT_TRUE(server) << reason;
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/kxmapgend";
    const std::vector<KeyRequest> forms = MapKeyRequests(25, 8);
    const Asker<KeyRequest> ask = [&](const KeyRequest& form) { return AskKeys(form, url, 30); };
    const AnswerBook book = LearnAnswers(forms, ask);
    // Failures would all look alike and leave one entry.
    ASSERT_EQ(book.Size(), forms.size());
    const std::optional<std::string> first = ask(forms[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rfind("status 200\nSUCCESS", 0), 0u) << *first;

    LoadOptions options;
    options.clients = 200;
    options.duration = std::chrono::milliseconds(1000);
    const LoadResult result = RunLoad([&](int index) { return MakeBookClient(index, forms, book, ask); }, options);
    PrintLoadTable(stdout, "kxmapgend under lighttpd", result, std::nullopt, std::nullopt);
    EXPECT_GE(result.exchanges, 200);
    EXPECT_EQ(result.lost, 0);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.crossed, 0);
}

}  // namespace
}  // namespace hodomex
