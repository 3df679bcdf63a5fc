/*
 * Checks that a failing request ends its own page and leaves nothing behind for the next one.
 * FailingApplication throws at a chosen point, and Answer captures what AnswerResponderRequest
 * writes for it. A plain request's page, taken first, is the measure: the same request after a
 * failure has to give the same text.
 */
#include "driver/guarded_request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/log_capture.h"
#include "driver/request_fixture_for_tests.h"
#include "template/function_registry.h"

namespace hodomex {
namespace {

// Fails where its request says: before the page, or at the page's
// "$GEO_OUTPUT boom" after the page's first line has gone out.
class FailingApplication : public TripApplication {
public:
    explicit FailingApplication(bool beforePage) : beforePage_(beforePage) {}
    void BeginRun() override {
        if (beforePage_) throw std::runtime_error("failed before the page");
    }
    int WriteOutput(const String& item) override {
        if (item == "boom") throw std::length_error("failed in the page");
        return TripApplication::WriteOutput(item);
    }

private:
    bool beforePage_;
};

class GuardedRequest : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n");
        WriteFile("pages/hodomex.html", "<p>home @GEO_URL_ENCODE(\"a b\")</p>\n");
        // The line after boom must not appear in the output, as the exception leaves the parser
        // before reaching it.
        WriteFile("pages/failing.html", "<p>first</p>\n<!$GEO_OUTPUT boom>\n<p>never</p>\n");
    }

    std::string Answer(const ApplicationMaker& make) {
        testing::internal::CaptureStdout();
        AnswerResponderRequest(make);
        return testing::internal::GetCapturedStdout();
    }
};

// Fails one request before its page and one within it, both in a process that has served a page
// already. The first gets the status header; the second has sent its header, so the failure text
// just follows the page's first line.
TEST_F(GuardedRequest, AFailureEndsItsOwnPageAndTheNextRequestIsServedAsIfFirst) {
    const ApplicationMaker plain = [] { return std::make_unique<TripApplication>(); };
    Get("");
    const std::string home = Answer(plain);
    ASSERT_EQ(home, "Content-type: text/html\n\n\n<p>home a%20b</p>\n\n\n\n");

    struct Case {
        bool beforePage;
        const char* query;
        std::string page;
        const char* logged;
    } cases[] = {
        {true, "", std::string(kRequestFailedHeader) + kRequestFailedText, "request failed: failed before the page"},
        {false, "link=failing&linktype=show", std::string("Content-type: text/html\n\n\n<p>first</p>\n") +
                                                  kRequestFailedText,
         "request failed: failed in the page"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Get(c.query);
        const std::string failed = Answer([&c] { return std::make_unique<FailingApplication>(c.beforePage); });
        EXPECT_EQ(failed, c.page) << c.query;
        // Behind the configured prefix once the configuration is read.
        const std::vector<std::string> messages = log.Messages();
        // A failure is logged once, where it is caught.
        ASSERT_EQ(messages.size(), 1u) << c.query;
        EXPECT_TRUE(messages[0].ends_with(c.logged)) << messages[0];
        // The failed request's registrations and settings are gone with it.
        EXPECT_EQ(FunctionRegistry::Instance().Size(), 0u) << c.query;
        Get("");
        EXPECT_EQ(Answer(plain), home) << c.query;
    }
}

// The maker throws, so there is no application to ask about a header and the full failure page
// goes out.
TEST_F(GuardedRequest, AnApplicationThatCannotBeMadeStillGetsItsFailurePage) {
    LogCapture log;
    Get("");
    const std::string page = Answer([]() -> std::unique_ptr<TripApplication> { throw std::bad_alloc(); });
    EXPECT_EQ(page, std::string(kRequestFailedHeader) + kRequestFailedText);
    ASSERT_EQ(log.Messages().size(), 1u);
    // Just the prefix is compared, since the text of std::bad_alloc is up to the library.
    EXPECT_EQ(log.Messages()[0].rfind("request failed: ", 0), 0u);
}

}  // namespace
}  // namespace hodomex
