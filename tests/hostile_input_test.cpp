// The CGI program as a process on hostile requests and templates: page names
// that try to leave the page directory, bodies beyond the limit, a thousand
// fields, values that try to become HTML or template code, deeply nested
// blocks and an include cycle. Every request must end (the runner kills a
// program that hangs), exit 0 and write a sound page behind one header.
#include <gtest/gtest.h>

#include <string>

#include "cgi_run_for_tests.h"

namespace {

using namespace hodomex_e2e;

const std::string kHeader = "Content-type: text/html\n\n\n";
const std::string kNoTemplate = "Content-type: text/html\n\n<B>Unable to open template for: ";

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string PercentEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (isalnum(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

class HostileInput : public CgiProcess {
protected:
    Response Post(const std::string& body, const std::string& contentLength) {
        return RunProgram(dir_, {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", contentLength}}, body);
    }
};

TEST_F(HostileInput, PageNamesOutsideThePageDirectoryOpenNoFile) {
    Write("secret.html", "TOP SECRET CONTENT\n");
    Write("pages/sub/inner.html", "INNER PAGE\n");
    // A page that exists in the page directory under a name too long to be
    // asked for: the length bound holds even for a file that is there.
    const std::string longName(65, 'a');
    Write("pages/" + longName + ".html", "LONG NAME PAGE\n");
    const std::string absolute = (dir_ / "secret").string();
    const std::string links[] = {
        "..%2Fsecret",
        "%2E%2E%2Fsecret",
        "pages%2F..%2Fsecret",
        "..%5Csecret",
        "sub%2Finner",
        PercentEncode(absolute),
        PercentEncode(absolute + ".html"),
        "%2Fetc%2Fpasswd",
        "hodomex%00.txt",
        "%00..%2Fsecret",
        "hodomex%00%2F..%2F..%2Fsecret",
        longName,
        std::string(100000, 'b'),
        std::string(5000, '.') + "secret",
    };
    for (const std::string& link : links) {
        const Response response = Get("link=" + link);
        const std::string shown = link.substr(0, 60);
        EXPECT_EQ(response.exitCode, 0) << shown;
        EXPECT_EQ(response.output.rfind(kNoTemplate, 0), 0u) << shown << "\n" << response.output.substr(0, 300);
        for (const char* content : {"TOP SECRET", "INNER PAGE", "LONG NAME PAGE", "Plan a trip", "root:"}) {
            EXPECT_EQ(response.output.find(content), std::string::npos) << shown << " showed " << content;
        }
    }

    // A NUL byte is dropped when the request is decoded, so what is left
    // of the name is checked as a whole: "hodomex%00" names the entry page.
    const Response entry = Get("link=hodomex%00");
    EXPECT_NE(entry.output.find("Plan a trip"), std::string::npos) << entry.output;

    // A NUL byte in the body itself (a query string cannot hold one).
    const std::string body = std::string("link=hodomex\0../secret", 22);
    const Response response = Post(body, std::to_string(body.size()));
    EXPECT_EQ(response.exitCode, 0);
    EXPECT_EQ(response.output.rfind(kNoTemplate, 0), 0u) << response.output;
    EXPECT_EQ(response.output.find("TOP SECRET"), std::string::npos);
    EXPECT_EQ(response.output.find("Plan a trip"), std::string::npos);
}

TEST_F(HostileInput, PostBodyIsReadUpToItsLimit) {
    Write("pages/echo.html", "[$GEO_ECHO_A][$GEO_ECHO_B]\n");
    // 4,999 characters are read: B begins beyond them and is lost, the page
    // and the fields before it are whole.
    std::string body = "link=echo&A=first&pad=";
    body += std::string(4999 - body.size() - 3, 'x');
    body += "&B=second";
    const Response response = Post(body + std::string(1 << 20, 'y'), std::to_string(body.size() + (1 << 20)));
    EXPECT_EQ(response.exitCode, 0);
    EXPECT_EQ(response.output, kHeader + "[first][]\n\n\n\n");

    // Lengths that are no lengths read nothing or what there is.
    struct Case {
        const char* contentLength;
        const char* page;
    } cases[] = {
        {"-5", "<html>\n<p>Plan a trip</p>\n</html>\n\n\n\n"},
        {"", "<html>\n<p>Plan a trip</p>\n</html>\n\n\n\n"},
        {"abc", "<html>\n<p>Plan a trip</p>\n</html>\n\n\n\n"},
        {"1000000", "[1][]\n\n\n\n"},  // more than the body holds: the body
    };
    for (const Case& c : cases) {
        const Response got = Post("link=echo&A=1", c.contentLength);
        EXPECT_EQ(got.exitCode, 0) << c.contentLength;
        EXPECT_EQ(got.output, kHeader + c.page) << c.contentLength;
    }
}

TEST_F(HostileInput, AThousandFieldsAreEachKept) {
    Write("pages/echo.html", "[$GEO_ECHO_F0][$GEO_ECHO_F499][$GEO_ECHO_F999][$GEO_ECHO_F1000]\n");
    std::string query = "link=echo";
    for (int i = 0; i < 1000; ++i) query += "&F" + std::to_string(i) + "=v" + std::to_string(i);
    const Response response = Get(query);
    EXPECT_EQ(response.exitCode, 0);
    EXPECT_EQ(response.output, kHeader + "[v0][v499][v999][]\n\n\n\n");

    // A thousand times the same field: one page, one of the values.
    std::string same = "link=echo";
    for (int i = 0; i < 1000; ++i) same += "&F0=" + std::to_string(i);
    const Response repeated = Get(same);
    EXPECT_EQ(repeated.exitCode, 0);
    EXPECT_EQ(repeated.output.rfind(kHeader + "[", 0), 0u) << repeated.output;
    EXPECT_EQ(Count(repeated.output, "\n"), 7u) << repeated.output;
}

TEST_F(HostileInput, RequestValuesNeverBecomeMarkupOrTemplateCode) {
    Write("secret.html", "TOP SECRET CONTENT\n");
    Write("pages/secret.html", "TOP SECRET CONTENT\n");
    Write("pages/form.html",
          "echo [$GEO_ECHO_CITY_ORIGIN] [$GEO_ECHO_ADDR_DESTINATION]\n"
          "<!$GEO_OUTPUT hidden>\n"
          "<!$GEO_OUTPUT origin_addr>\n<!$GEO_OUTPUT dest_addr>\n"
          "<!$GEO_OUTPUT origin_city>\n<!$GEO_OUTPUT dest_city>\n"
          "<!$GEO_OUTPUT origin_state>\n<!$GEO_OUTPUT dest_state>\n"
          "<!$GEO_OUTPUT origin_zip>\n<!$GEO_OUTPUT dest_zip>\n"
          "end of form\n");
    const std::string hostile =
        "\"'><script>alert(1)</script>$GEO_ECHO_CITY_ORIGIN @GEO_URL_ENCODE(x) <!$GEO_READ_HTML secret> $GEO_READ_HTML secret";
    std::string query = "link=form&linktype=show";
    for (const char* field : {"CITY_ORIGIN", "ADDR_ORIGIN", "STATE_ORIGIN", "ZO", "CITY_DESTINATION", "ADDR_DESTINATION",
                              "STATE_DESTINATION", "ZD"}) {
        query += std::string("&") + field + "=" + PercentEncode(hostile);
    }
    const Response response = Get(query);
    EXPECT_EQ(response.exitCode, 0);
    ASSERT_EQ(response.output.rfind(kHeader, 0), 0u) << response.output;
    // The template's own tag lines stay in the page; the rest must hold no
    // template code.
    std::string page;
    for (size_t at = 0; at < response.output.size();) {
        const size_t end = std::min(response.output.find('\n', at), response.output.size());
        const std::string line = response.output.substr(at, end - at);
        if (line.rfind("<!$GEO_OUTPUT ", 0) != 0) page += line + "\n";
        at = end + 1;
    }
    EXPECT_NE(page.find("end of form\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("TOP SECRET"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    EXPECT_EQ(page.find("<SCRIPT"), std::string::npos) << page;
    EXPECT_EQ(page.find("$GEO_"), std::string::npos) << page;
    EXPECT_EQ(page.find("@GEO_"), std::string::npos) << page;
    EXPECT_EQ(page.find("\"'>"), std::string::npos) << page;
    // The echo shows the value itself, escaped once; the generated fields
    // carry it (upper-cased) escaped too, and so do end up somewhere.
    EXPECT_NE(page.find("echo [&quot;&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&#36;GEO_ECHO_CITY_ORIGIN "
                        "&#64;GEO_URL_ENCODE(x) &lt;!&#36;GEO_READ_HTML secret&gt; &#36;GEO_READ_HTML secret]"),
              std::string::npos)
        << page;
    EXPECT_EQ(Count(page, "&lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt;") + Count(page, "&lt;script&gt;alert(1)&lt;/script&gt;"),
              10u)
        << page;
}

// A NUL byte of the request, raw in a POST body or as %00, reaches neither
// the echo nor the generated fields, GET or POST, in names or values.
TEST_F(HostileInput, NulBytesOfTheRequestNeverReachThePage) {
    using namespace std::string_literals;
    Write("pages/form.html",
          "echo [$GEO_ECHO_CITY_ORIGIN] [$GEO_ECHO_STATE_ORIGIN]\n"
          "<!$GEO_OUTPUT origin_city>\n<!$GEO_OUTPUT origin_state>\n<!$GEO_OUTPUT hidden>\nend of form\n");
    const std::string post = "link=form&linktype=show&CITY_OR\0IGIN=Bos\0ton&STATE_ORIGIN=M%00A\0"s;
    const Response responses[] = {
        Get("link=form&linktype=show&CITY_ORIGIN=Bos%00ton&STATE_ORIGIN=M%00A%00"),
        Post(post, std::to_string(post.size())),
    };
    for (const Response& response : responses) {
        EXPECT_EQ(response.exitCode, 0);
        EXPECT_EQ(response.output.find('\0'), std::string::npos) << response.output;
        EXPECT_NE(response.output.find("echo [Boston] [MA]\n"), std::string::npos) << response.output;
        EXPECT_NE(response.output.find("VALUE=\"BOSTON\""), std::string::npos) << response.output;
        EXPECT_NE(response.output.find("end of form\n"), std::string::npos) << response.output;
    }
}

TEST_F(HostileInput, DeeplyNestedBlocksEndSoundly) {
    // Blocks nest by recursion: a depth far beyond any real page must still
    // end with the page, not overflow the stack. Blocks below the engine's
    // depth bound are passed over whole.
    for (const int depth : {100, 100000}) {
        std::string page;
        for (int i = 0; i < depth; ++i) page += "<!$GEO_IF link==deep>\n";
        page += "inside\n";
        for (int i = 0; i < depth; ++i) page += "<!$GEO_IF END>\n";
        for (int i = 0; i < depth; ++i) page += "<!$GEO_IF NOT link==deep>\n";
        page += "never\n";
        for (int i = 0; i < depth; ++i) page += "<!$GEO_IF END>\n";
        page += "end of page\n";
        Write("pages/deep.html", page);
        const Response response = Get("link=deep");
        EXPECT_EQ(response.exitCode, 0) << depth;
        EXPECT_EQ(response.output.rfind(kHeader, 0), 0u) << depth;
        EXPECT_EQ(Count(response.output, "inside\n"), depth == 100 ? 1u : 0u) << depth;
        EXPECT_EQ(response.output.find("never"), std::string::npos) << depth;
        EXPECT_NE(response.output.find("end of page\n"), std::string::npos) << depth;
    }
}

TEST_F(HostileInput, IncludeCycleStopsAtItsDepthWithATraceComment) {
    Write("pages/cycle.html", "top\n<!$GEO_READ_HTML cycle>\nbottom\n");
    for (const int level : {0, 2}) {
        Write("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = " + std::to_string(level) + "\n");
        const Response response = Get("link=cycle");
        EXPECT_EQ(response.exitCode, 0);
        ASSERT_NE(response.output.find("Content-type: text/html\n\n"), std::string::npos) << response.output;
        // The page and fifteen nested copies; the sixteenth include is refused
        // and, at trace level 2, leaves its trace comment between the last
        // copy's top and bottom.
        EXPECT_EQ(Count(response.output, "top\n"), 16u) << level << response.output;
        EXPECT_EQ(Count(response.output, "bottom\n"), 16u) << level << response.output;
        const std::string comment = "<! Unable to open pages/cycle.html >\n";
        EXPECT_EQ(Count(response.output, comment), level == 2 ? 1u : 0u) << level << response.output;
        if (level == 2) {
            const size_t at = response.output.find(comment);
            EXPECT_GT(at, response.output.rfind("top\n"));
            EXPECT_LT(at, response.output.find("bottom\n"));
        }
    }
}

}  // namespace
